/*
 * Finds the program folder and makes sure that a file shipped with the programs can be reached in
 * it. The search goes through the program folder first and the shipped folders after it, so a file
 * placed in the program folder wins over the shipped one. provideShippedFile links or copies only
 * when that folder lacks the file.
 */
#include "setup/program_home.h"

#include "platform/failure.h"
#include "platform/profile_string.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vxt::loader {

QString resolveProgramFolder(const QStringList &arguments, const QString &executableFolder)
{
    QString folder = executableFolder;
    const qsizetype at = arguments.indexOf(QStringLiteral("--home"));
    // Only the first "--home" counts; when it is the last argument or its value is empty, VXT_HOME
    // is tried next.
    if (at >= 0 && at + 1 < arguments.size() && !arguments.at(at + 1).isEmpty())
        folder = arguments.at(at + 1);
    else if (const QString home = qEnvironmentVariable("VXT_HOME"); !home.isEmpty())
        folder = home;
    QString clean = QDir::cleanPath(QDir(folder).absolutePath());
    // Callers append "/" and a name, so the root folder is given as "": "" + "/" + "x" is "/x",
    // not "//x".
    return clean == QLatin1String("/") ? QString() : clean;
}

QStringList shippedFolders(const QString &executableFolder)
{
    const QString folder = QDir::cleanPath(executableFolder);
    return {folder, QDir::cleanPath(folder + QStringLiteral("/../share/corvane-manager"))};
}

QString findShippedFile(const QString &name, const QString &programFolder,
                        const QString &executableFolder)
{
    QStringList folders {programFolder};
    folders += shippedFolders(executableFolder);
    for (const QString &folder : folders) {
        const QString path = folder + QLatin1Char('/') + name;
        if (QFileInfo(path).isFile())
            return path;
    }
    return {};
}

bool provideShippedFile(const QString &name, const QString &programFolder,
                        const QString &executableFolder, bool link, QString &reason)
{
    const QString here = programFolder + QLatin1Char('/') + name;
    if (QFileInfo(here).isFile())
        return true;
    const QString found = findShippedFile(name, programFolder, executableFolder);
    if (found.isEmpty()) {
        reason = name + QStringLiteral(" is neither in the program folder ") + programFolder
            + QStringLiteral(" nor in ")
            + shippedFolders(executableFolder).join(QStringLiteral(" or "));
        return false;
    }
    // A dangling link left by an older installation gives way.
    if (QFileInfo(here).isSymLink())
        QFile::remove(here);
    // A relative link target would be resolved from the link's own folder, not from the current
    // one, hence the absolute path.
    QFile shipped(link ? QFileInfo(found).absoluteFilePath() : found);
    if (!(link ? shipped.link(here) : shipped.copy(here))) {
        // What stands in its place says more than the system's word for it.
        QString why = shipped.errorString();
        try {
            // If reading the obstacle raises no Failure, the system's error text stays.
            if (QFileInfo::exists(here))
                readProfileFile(here);
        } catch (const Failure &obstacle) {
            why = obstacle.description();
        }
        reason = QStringLiteral("cannot put ") + found + QStringLiteral(" into ") + programFolder
            + QStringLiteral(": ") + why;
        return false;
    }
    return true;
}

} // namespace vxt::loader
