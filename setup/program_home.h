#pragma once

#include <QString>
#include <QStringList>

namespace vxt::loader {

// The program folder: "--home DIR" of the arguments, else the environment's VXT_HOME, else
// the executable's folder. Given without a closing "/".
QString resolveProgramFolder(const QStringList &arguments, const QString &executableFolder);

} // namespace vxt::loader
