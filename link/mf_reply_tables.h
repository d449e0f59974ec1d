#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace vxt {

// Field widths in bytes of the replies to the EC box reading commands "0x02M" to "0x07M",
// element 0 first. Built once at start-up and never changed afterwards.
void InitMFCommandTable();

// Cuts an accepted EC box reply into the fields of the table of key. Keys without a table
// (and every key before the tables are built) leave fields untouched.
void GetMFReplyLength(const QString &key, const QString &reply, QStringList &fields);

// The widths of key's table; empty for a key without one or before InitMFCommandTable.
QList<qint16> mfReplyFieldWidths(const QString &key);

// Loaded beside InitMFCommandTable; there is no table behind it.
void InitLMCommandTable();

// Forgets the tables, as before start-up (for tests).
void resetMFCommandTables();

} // namespace vxt
