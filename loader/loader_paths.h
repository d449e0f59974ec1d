#pragma once

#include <QString>
#include <QStringList>

namespace vxt::loader {

// Paths, versions and program starts. Folders end with "/"; a "\" in a path given to them
// counts as a "/", so a path written the Windows way still finds its parts.

// The executable's version ("2.4.57"); empty when it has none.
QString GetExeFileVersion(const QString &filePath);
// The path up to and including its last "/"; empty when it has none.
QString GetFolderPart(const QString &path);
// The part after the last "/"; the whole path when it has none; empty for a path ending
// with "/".
QString GetFilePart(const QString &path);
// The program of a command line: a quoted first word up to its closing quote, else the
// first word up to a blank or a quote. folder: its folder (GetFolderPart), else its file name
// (GetFilePart). Empty for an empty command line.
QString ExtractExePath(const QString &commandLine, bool folder);

// Starts the program (argv, never a shell) and waits while letting the events run; true when
// it was started and has ended. verb "runas" asks for elevated rights through pkexec.
bool ShellExecuteAndWait(const QString &file, const QStringList &parameters, const QString &verb);
// 0 when the program was started and has ended, 1 when it could not be started.
int ShellExecuteAndWaitResult(const QString &file, const QStringList &parameters,
                              const QString &verb);

// A command line from Config.ini as an argument vector: split at blanks, quotes grouping;
// every placeholder is then filled inside its own argument, so a value never adds one.
QStringList commandArguments(const QString &commandLine, const QString &placeholder,
                             const QString &value);

} // namespace vxt::loader
