/*
 * Gives this process a private copy of the unixODBC configuration with the drivers' log settings
 * at 0. The version without arguments runs once, picks the two folders and calls the other, which
 * edits the driver list line by line, writes both ini files and only then sets ODBCSYSINI. To have
 * an effect it must run before unixODBC reads its configuration.
 */
#include "platform/odbc_driver_logs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <mutex>

#include <sys/stat.h>
#include <unistd.h>

namespace vxt {

namespace {

const QRegularExpression &logSetting()
{
    // Group 1 is all up to the value, with its spacing, and group 3 the value, so "CommLog = 1"
    // becomes "CommLog = 0". A line that starts with a comment sign does not match.
    static const QRegularExpression re(QStringLiteral(R"(^(\s*(CommLog|Debug)\s*=\s*)(.*)$)"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}

// The folder must be a real folder of this user that nobody else can write to.
bool ownFolder(const QString &path)
{
    // The result of mkdir() is ignored because the folder usually exists from an earlier run; the
    // checks below decide.
    const QByteArray name = QFile::encodeName(path);
    ::mkdir(name.constData(), 0700);
    struct stat st
    {
    };
    // lstat() does not follow a link, so a link put in the folder's place is refused. So is any
    // access for group or others: 0700 passes, 0755 does not.
    return ::lstat(name.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid()
        && (st.st_mode & 0077) == 0;
}

bool writeWhole(const QString &path, const QByteArray &content)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size()
        && file.commit();
}

} // namespace

bool quietOdbcDriverLogs(const QString &systemFolder, const QString &copyFolder)
{
    QFile drivers(QDir(systemFolder).filePath(QStringLiteral("odbcinst.ini")));
    if (!drivers.open(QIODevice::ReadOnly))
        return false;
    QStringList lines = QString::fromUtf8(drivers.readAll()).split(QLatin1Char('\n'));
    bool anyOn = false;
    for (QString &line : lines) {
        const auto match = logSetting().match(line);
        // Any value but 0 counts as on, an empty one included. Sections are not tracked, so the
        // change reaches every driver in the list.
        if (!match.hasMatch() || match.captured(3).trimmed() == u"0")
            continue;
        anyOn = true;
        line = match.captured(1) + QLatin1Char('0');
    }
    if (!anyOn || !ownFolder(copyFolder))
        return false;
    if (!writeWhole(QDir(copyFolder).filePath(QStringLiteral("odbcinst.ini")),
                    lines.join(QLatin1Char('\n')).toUtf8()))
        return false;
    // unixODBC reads the system data sources from the same folder: they come along unchanged.
    QFile sources(QDir(systemFolder).filePath(QStringLiteral("odbc.ini")));
    // Without a readable odbc.ini an empty one is written, which also replaces a copy left by an
    // earlier run.
    const QByteArray sourceText
        = sources.open(QIODevice::ReadOnly) ? sources.readAll() : QByteArray();
    if (!writeWhole(QDir(copyFolder).filePath(QStringLiteral("odbc.ini")), sourceText))
        return false;
    // Set last: after any failure above, the variable keeps its former value.
    return qputenv("ODBCSYSINI", QFile::encodeName(copyFolder));
}

void quietOdbcDriverLogs()
{
    static std::once_flag once;
    std::call_once(once, [] {
        const QString systemFolder = qEnvironmentVariableIsSet("ODBCSYSINI")
            ? qEnvironmentVariable("ODBCSYSINI")
            : QStringLiteral("/etc");
        const QString copyFolder
            = QDir::tempPath() + QStringLiteral("/vxt-odbc-") + QString::number(::geteuid());
        // A process started by one that already did this inherits ODBCSYSINI pointing at the copy,
        // which must not become its own source.
        if (QFileInfo(systemFolder).canonicalFilePath()
            != QFileInfo(copyFolder).canonicalFilePath())
            quietOdbcDriverLogs(systemFolder, copyFolder);
    });
}

} // namespace vxt
