#include "setup/program_home.h"

#include <QDir>

namespace vxt::loader {

QString resolveProgramFolder(const QStringList &arguments, const QString &executableFolder)
{
    QString folder = executableFolder;
    const qsizetype at = arguments.indexOf(QStringLiteral("--home"));
    if (at >= 0 && at + 1 < arguments.size() && !arguments.at(at + 1).isEmpty())
        folder = arguments.at(at + 1);
    else if (const QString home = qEnvironmentVariable("VXT_HOME"); !home.isEmpty())
        folder = home;
    QString clean = QDir::cleanPath(QDir(folder).absolutePath());
    return clean == QLatin1String("/") ? QString() : clean;
}

} // namespace vxt::loader
