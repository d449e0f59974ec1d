#include "loader/loader_paths.h"

#include "platform/file_version.h"
#include "platform/path_text.h"

#include <QCoreApplication>
#include <QProcess>

namespace vxt::loader {

QString GetExeFileVersion(const QString &filePath)
{
    return fileVersionQuery().version(slashed(filePath));
}

QString GetFolderPart(const QString &path)
{
    const QString p = slashed(path);
    const qsizetype last = p.lastIndexOf(QLatin1Char('/'));
    return last < 0 ? QString() : p.left(last + 1);
}

QString GetFilePart(const QString &path)
{
    const QString p = slashed(path);
    return p.mid(p.lastIndexOf(QLatin1Char('/')) + 1);
}

QString ExtractExePath(const QString &commandLine, bool folder)
{
    const bool quoted = commandLine.startsWith(QLatin1Char('"'));
    const qsizetype start = quoted ? 1 : 0;
    qsizetype end = start;
    while (end < commandLine.size()) {
        const QChar c = commandLine.at(end);
        if (c == QLatin1Char('"') || (!quoted && (c == QLatin1Char(' ') || c == QLatin1Char('\t'))))
            break;
        ++end;
    }
    const QString program = commandLine.mid(start, end - start);
    if (program.isEmpty())
        return {};
    return folder ? GetFolderPart(program) : GetFilePart(program);
}

int ShellExecuteAndWaitResult(const QString &file, const QStringList &parameters,
                              const QString &verb)
{
    QProcess process;
    if (verb.compare(QLatin1String("runas"), Qt::CaseInsensitive) == 0) {
        process.setProgram(QStringLiteral("pkexec"));
        process.setArguments(QStringList {file} + parameters);
    } else {
        process.setProgram(file);
        process.setArguments(parameters);
    }
    process.setStandardInputFile(QProcess::nullDevice());
    process.start();
    if (!process.waitForStarted())
        return 1;
    while (process.state() != QProcess::NotRunning) {
        QCoreApplication::processEvents();
        process.waitForFinished(50);
    }
    return 0;
}

bool ShellExecuteAndWait(const QString &file, const QStringList &parameters, const QString &verb)
{
    try {
        return ShellExecuteAndWaitResult(file, parameters, verb) == 0;
    } catch (...) {
        return false;
    }
}

QStringList commandArguments(const QString &commandLine, const QString &placeholder,
                             const QString &value)
{
    QStringList argv = QProcess::splitCommand(commandLine);
    if (!placeholder.isEmpty())
        for (QString &argument : argv)
            argument.replace(placeholder, value);
    return argv;
}

} // namespace vxt::loader
