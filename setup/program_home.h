#pragma once

#include <QString>
#include <QStringList>

namespace vxt::loader {

// The program folder: "--home DIR" of the arguments, else the environment's VXT_HOME, else
// the executable's folder. Given without a closing "/".
QString resolveProgramFolder(const QStringList &arguments, const QString &executableFolder);

// The folders where the files shipped with the programs (the templates, the loader) are looked
// for when the program folder lacks them: the executable's folder, then the installed data
// folder beside it (<prefix>/share/corvane-manager).
QStringList shippedFolders(const QString &executableFolder);
// The first of the program folder and the shipped folders that holds the file; "" for none.
QString findShippedFile(const QString &name, const QString &programFolder,
                        const QString &executableFolder);
// Makes a shipped file that the program folder lacks reachable there: a link to the one found
// beside the programs for a file that is only read (it follows an upgrade), else a copy (a
// template that is copied in turn must not bring a link along). False, with the reason, when
// neither has it.
bool provideShippedFile(const QString &name, const QString &programFolder,
                        const QString &executableFolder, bool link, QString &reason);

} // namespace vxt::loader
