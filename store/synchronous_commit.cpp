#include "store/synchronous_commit.h"

#include "foundation/ini_text_file.h"
#include "foundation/logs.h"
#include "foundation/procedure_boundary.h"

namespace vxt {

QString storeSynchronousCommit(const QString &configFilePath)
{
    QString value;
    toGETIniFile(QStringLiteral("DB"), QStringLiteral("SynchronousCommit"), value, configFilePath,
                 256);
    const QString found = value.trimmed();
    value = found.toLower();
    if (value.isEmpty() || value == IniMissingValue.toLower())
        return QStringLiteral("off");
    static const QStringList known {QStringLiteral("on"), QStringLiteral("off"),
                                    QStringLiteral("local"), QStringLiteral("remote_write"),
                                    QStringLiteral("remote_apply")};
    if (known.contains(value))
        return value;
    // Any other value waits for the disk; the warning tells a misspelt level from a chosen one.
    const QString taken = QStringLiteral("on");
    LogError(databaseSource(u"toOpenConn"), 0,
             QStringLiteral("Config.ini [DB] SynchronousCommit=") + found
                 + QStringLiteral(" is not one of ") + known.join(QStringLiteral(", "))
                 + QStringLiteral(": SynchronousCommit=") + taken + QStringLiteral(" applies"),
             true, true, LinePriority::Warning);
    return taken;
}

DurableCommits::~DurableCommits()
{
    if (!before_)
        return;
    try {
        connection_.setSessionSetting(SynchronousCommit, *before_);
    } catch (...) {
        // A lost session hands the kept value to the next one; a live one stays durable.
    }
}

void DurableCommits::require()
{
    if (before_)
        return;
    // "local" and the standby levels wait for this server's disk as "on" does.
    const QString kept = connection_.sessionSetting(SynchronousCommit);
    if (kept != QLatin1String("off"))
        return;
    // Set first: a session lost on the way still gets "off" back for the next one.
    before_ = kept;
    connection_.setSessionSetting(SynchronousCommit, QStringLiteral("on"));
}

} // namespace vxt
