#include "store/synchronous_commit.h"

#include "foundation/ini_text_file.h"

namespace vxt {

QString storeSynchronousCommit(const QString &configFilePath)
{
    QString value;
    toGETIniFile(QStringLiteral("DB"), QStringLiteral("SynchronousCommit"), value, configFilePath,
                 256);
    value = value.trimmed().toLower();
    if (value.isEmpty() || value == IniMissingValue.toLower())
        return QStringLiteral("off");
    static const QStringList known {QStringLiteral("on"), QStringLiteral("off"),
                                    QStringLiteral("local"), QStringLiteral("remote_write"),
                                    QStringLiteral("remote_apply")};
    return known.contains(value) ? value : QStringLiteral("on");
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
