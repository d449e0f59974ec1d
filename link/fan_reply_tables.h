#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace vxt {

// Field widths in bytes of the replies to the fan unit reading commands "0x22F", "0x24F",
// "0x25F", "0x28F", "0x29F" and "0x31F", element 0 first. Built once at start-up.
void InitFanCommandTable();

// Cuts an accepted fan unit reply into the fields of the table of key. Keys without a table
// (and every key before the tables are built) leave fields untouched.
void GetFanReplyLength(const QString &key, const QString &reply, QStringList &fields);

// The widths of key's table; empty for a key without one or before InitFanCommandTable.
QList<qint16> fanReplyFieldWidths(const QString &key);

// Forgets the tables, as before start-up (for tests).
void resetFanCommandTables();

} // namespace vxt
