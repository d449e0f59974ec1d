/*
 * Finds a program's version by running it and reading its output. fileVersionQuery() hands out the
 * installed query or a built-in ComponentVersionQuery, which picks an option by file name, runs
 * the program with a time limit and passes the text to firstDottedVersion(). Each obstacle on the
 * way ends in the empty text, not in an error.
 */
#include "platform/file_version.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

namespace vxt {

namespace {

FileVersionQuery *current = nullptr;

// The version option of each component executable.
QString versionOption(const QString &fileName)
{
    // Names are compared whole and by case, so "php8.2" gets no option; for a link it is the
    // link's own name that counts.
    if (fileName == QLatin1String("httpd") || fileName == QLatin1String("apache2")
        || fileName == QLatin1String("php"))
        return QStringLiteral("-v");
    if (fileName == QLatin1String("pg_ctl") || fileName == QLatin1String("postgres"))
        return QStringLiteral("--version");
    return {};
}

} // namespace

QString firstDottedVersion(const QString &text)
{
    static const QRegularExpression dotted(QStringLiteral("(\\d+(?:\\.\\d+){1,3})"));
    const QRegularExpressionMatch match = dotted.match(text);
    return match.hasMatch() ? match.captured(1) : QString();
}

QString ComponentVersionQuery::version(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile() || !info.isExecutable())
        return {};
    const QString option = versionOption(info.fileName());
    if (option.isEmpty())
        return {};
    QProcess program;
    program.setProgram(info.absoluteFilePath());
    program.setArguments({option});
    // A program that reads its input meets the end at once and does not wait for the caller's
    // terminal.
    program.setStandardInputFile(QProcess::nullDevice());
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start();
    // Also false when the program could not be started. The second wait lets the killed process be
    // collected.
    if (!program.waitForFinished(5000)) {
        program.kill();
        program.waitForFinished(1000);
        return {};
    }
    if (program.exitStatus() != QProcess::NormalExit || program.exitCode() != 0)
        return {};
    return firstDottedVersion(QString::fromLocal8Bit(program.readAll()));
}

FileVersionQuery &fileVersionQuery()
{
    static ComponentVersionQuery components;
    return current ? *current : components;
}

void setFileVersionQuery(FileVersionQuery *replacement)
{
    // Only the pointer is kept, so the query must outlive its use here.
    current = replacement;
}

} // namespace vxt
