#pragma once

#include <QDateTime>
#include <QLatin1StringView>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>

namespace vxt {

// Rows a device keeps (an event table as a whole) before a write; the write adds one more.
inline constexpr qint64 LogRowLimit = 2000;

// The suffix of a group's log and event tables from the 0-based group number, "01".."50".
// It is never taken from stored text, so a table name holds only the code's own characters.
QString groupLevelText(int group);

// A group's table: the prefix, the group's text and the suffix.
QString logTableName(QLatin1StringView prefix, int group, QLatin1StringView suffix = {});

// The PDU log tables of one type code and the circuits its rows carry.
struct PDULogTables
{
    QLatin1StringView log;
    QLatin1StringView outlet;
    QLatin1StringView kWh;
    QLatin1StringView suffix; // after the group's text
    int circuits;
};

// "0" or "1" the older tables, "2" the 63 A tables, "3" to "6" the three-phase tables; any
// other text has no tables.
std::optional<PDULogTables> pduLogTablesOf(const QString &M_PDUType);

// Columns 1 to 3 of every row: the key, then the moment's date and time.
QStringList logRowStart(const QDateTime &moment, const QString &key);

// Columns 4 to 11 of every device row: the box block of the EC box (group, box).
void appendBoxBlock(QStringList &values, int group, int box);

} // namespace vxt
