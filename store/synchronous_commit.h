#pragma once

#include "platform/db_connection.h"

#include <QString>
#include <optional>

namespace vxt {

// The server session setting that decides whether a commit waits for its WAL record to reach
// the disk.
inline const QString SynchronousCommit = QStringLiteral("synchronous_commit");

// [DB] SynchronousCommit of Config.ini: how the store's own connection commits. Missing,
// "#NULL" or empty gives "off": a server crash can then lose the commits of about the last
// 0.6 s (three times the server's wal_writer_delay), each whole, never part of one; the data
// stays consistent. "on", "off", "local", "remote_write" and "remote_apply" (any letter case,
// blanks around them allowed) are taken as they are; any other value gives "on", with a
// warning line in the error log naming the value found and the value taken.
QString storeSynchronousCommit(const QString &configFilePath);

// Commits that wait for the disk on the connection for as long as the object lives, from the
// first call of require() on: what the store writes inside it survives a server crash once
// the statement has returned. Gives the connection its kept value back at the end.
class DurableCommits
{
public:
    explicit DurableCommits(DbConnection &connection) : connection_(connection) { }
    ~DurableCommits();
    DurableCommits(const DurableCommits &) = delete;
    DurableCommits &operator=(const DurableCommits &) = delete;

    // Before a write; runs a statement only the first time, and only when the connection's
    // commits do not wait ("off"). A failure throws as a statement's does.
    void require();

private:
    DbConnection &connection_;
    std::optional<QString> before_;
};

} // namespace vxt
