// What the store holds while the connection is gone: the log and event rows of the outage,
// within one bound for the whole process, and the device-table changes it held back, which
// no bound drops; and the close's last try to write them.
#include "foundation/procedure_boundary.h"
#include "foundation/settings_record.h"
#include "store/u_database.h"

namespace vxt {

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 Megabyte = 1024 * 1024;

// The memory a text takes: its place in a list, its header and its characters. Texts that
// several rows share count in each of them, so the bound errs on the safe side.
qint64 textBytes(const QString &text)
{
    return qint64(sizeof(QString)) + 16 + (text.capacity() + 1) * qint64(sizeof(QChar));
}

// "tb_A 2, tb_B 1", for the lines that count rows.
QString tableCounts(const QMap<QString, qint64> &counts)
{
    QStringList parts;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        parts << it.key() + u' ' + QString::number(it.value());
    return parts.join(u", "_s);
}

// "device writes 3 (tb_MF 1, tb_PDU 2)"; empty for no row.
QString heldKindText(const QString &kind, const QMap<QString, qint64> &counts)
{
    if (counts.isEmpty())
        return {};
    qint64 total = 0;
    for (const qint64 count : counts)
        total += count;
    return kind + u' ' + QString::number(total) + u" ("_s + tableCounts(counts) + u')';
}

// The close's one attempt to reach the server waits this long for its login, and the close
// writes what is held for this long in all: well within the service's stop time, which a
// mail being sent may already have used in part.
constexpr int ClosingLoginSeconds = 5;
constexpr qint64 ClosingWritesMs = 20000;

} // namespace

qint64 U_Database::writeLogRow(LogRow row, qint16 &step, const LogRowSteps &steps)
{
    if (!writeKeptRows())
        return keepLogRow(std::move(row));
    try {
        return runLogRow(row, step, steps);
    } catch (const DbConnectionLost &) {
        closeRowSet();
        return keepLogRow(std::move(row));
    }
}

qint64 U_Database::keepLogRow(LogRow &&row)
{
    qint64 bytes = qint64(sizeof(KeptRow)) + textBytes(row.member) + textBytes(row.table)
        + textBytes(row.key);
    for (const auto &[column, value] : row.keys)
        bytes += qint64(sizeof(column)) + textBytes(value);
    for (const QString &value : row.values)
        bytes += textBytes(value);
    const qint64 bound = qint64(qMax(currentSettings().DB.KeptRowsMB, 0)) * Megabyte;
    if (keptBytes_ + bytes > bound) {
        ++droppedPerTable_[row.table];
        return 0;
    }
    keptBytes_ += bytes;
    keptRows_.push_back({std::move(row), bytes});
    return 1;
}

bool U_Database::writeKeptRows(QDeadlineTimer until) noexcept
{
    while (!keptRows_.empty()) {
        if (until.hasExpired())
            return false;
        LogRow &row = keptRows_.front().row;
        qint16 step = 0;
        try {
            runLogRow(row, step, {});
        } catch (const DbConnectionLost &) {
            closeRowSet();
            return false;
        } catch (const std::exception &failure) {
            // Refused for good: the row goes, like a row that fails on its first try.
            closeRowSet();
            logFailure(databaseSource(row.member), step, failure);
        }
        keptBytes_ -= keptRows_.front().bytes;
        keptRows_.pop_front();
    }
    // Said once the connection is back, not while rows are still being lost.
    if (!droppedPerTable_.isEmpty() && connection_ && !connection_->isLost())
        logFailureMessage(databaseSource(u"writeKeptRows"), 0, takeDroppedRowsText());
    return writePendingWrites(until);
}

QString U_Database::takeDroppedRowsText()
{
    if (droppedPerTable_.isEmpty())
        return {};
    const QString text = u"rows lost while the connection was gone, over the bound of "_s
        + QString::number(currentSettings().DB.KeptRowsMB) + u" MB of kept rows: "_s
        + tableCounts(droppedPerTable_);
    droppedPerTable_.clear();
    return text;
}

bool U_Database::writePendingWrites(const QDeadlineTimer &until) noexcept
{
    while (!pendingWrites_.empty()) {
        if (until.hasExpired())
            return false;
        const auto first = pendingWrites_.begin();
        PendingWrite &write = first->second;
        WriteStage stage = WriteStage::Begin;
        try {
            if (!write.record) {
                // A statement refused for good ends as it does when the connection is there.
                try {
                    execute(write.sql, write.values);
                } catch (const DbConnectionLost &) {
                    throw;
                } catch (const std::exception &) {
                    closeRowSet();
                }
            } else if (write.currentKey() != write.key) {
                // The record holds another device now and has no values left for this row.
                dropPendingWrite(first, u"its record holds another device"_s);
                continue;
            } else if (!write.write(write.columns, stage)) {
                logFailureMessage(databaseSource(write.member), write.steps[int(stage)],
                                  u"row "_s + write.key
                                      + u" not written after the connection was back"_s);
            }
        } catch (const DbConnectionLost &) {
            closeRowSet();
            return false;
        } catch (const std::exception &failure) {
            // Refused for good: the decoder took the write as done, so it is at least logged.
            closeRowSet();
            logFailure(databaseSource(write.member), write.steps[int(stage)], failure);
        }
        erasePending(first);
    }
    return true;
}

std::map<quint64, U_Database::PendingWrite>::iterator
U_Database::erasePending(std::map<quint64, PendingWrite>::iterator at)
{
    const PendingWrite &write = at->second;
    if (const auto row = pendingRows_.constFind(write.row);
        row != pendingRows_.cend() && *row == at->first)
        pendingRows_.erase(row);
    if (write.record) {
        const auto held = heldRecords_.find(write.record);
        if (held != heldRecords_.end() && --*held <= 0)
            heldRecords_.erase(held);
    }
    return pendingWrites_.erase(at);
}

void U_Database::dropPendingWrite(std::map<quint64, PendingWrite>::iterator at, const QString &why)
{
    const PendingWrite &write = at->second;
    logFailureMessage(databaseSource(write.member), 0,
                      u"row "_s + write.table + u' ' + write.key
                          + u" held while the connection was gone is dropped: "_s + why);
    // The device found there next is written as a new one, so that no column keeps a value
    // of the one before.
    wholeRecords_.insert(write.record);
    erasePending(at);
}

void U_Database::dropHeldWritesOfResetRecords()
{
    for (auto it = pendingWrites_.begin(); it != pendingWrites_.end();) {
        const auto next = std::next(it);
        if (it->second.record && it->second.currentKey() != it->second.key)
            dropPendingWrite(it, u"its record was reset"_s);
        it = next;
    }
}

void U_Database::changeDeviceRows(QLatin1StringView table, QLatin1StringView column,
                                  const QString &key, const QString &sql,
                                  const QVariantList &values) noexcept
{
    try {
        // After what is held, so a row's writes and its delete keep their order.
        if (writeKeptRows()) {
            try {
                execute(sql, values);
                return;
            } catch (const DbConnectionLost &) {
                closeRowSet();
            }
        }
        // The held writes of the rows it covers would be undone by it, so they go, and a
        // later write of such a row is held after it; an earlier same statement is repeated
        // by it. The held writes of the table's other rows stay joined by later writes: the
        // statement does not reach those rows, so their place before or after it changes
        // nothing.
        for (auto it = pendingWrites_.begin(); it != pendingWrites_.end();) {
            const PendingWrite &write = it->second;
            const bool undone = write.table == table
                && (write.record ? write.columnValue(column) == key
                                 : write.key == key && write.sql == sql);
            it = undone ? erasePending(it) : std::next(it);
        }
        PendingWrite &change = pendingWrites_[nextPendingWrite_++];
        change.table = QString(table);
        change.key = key;
        change.sql = sql;
        change.values = values;
    } catch (const std::exception &) {
        closeRowSet();
    }
}

void U_Database::deleteDeviceRows(QLatin1StringView table, QLatin1StringView column,
                                  const QString &key)
{
    changeDeviceRows(table, column, key, deleteStatement(table, column), {bindable(key)});
}

void U_Database::writeOrCountHeldAtClose() noexcept
{
    if (keptRows_.empty() && pendingWrites_.empty() && droppedPerTable_.isEmpty())
        return;
    const QDeadlineTimer until(ClosingWritesMs);
    if (connection_ && connection_->comeBackNow(ClosingLoginSeconds))
        writeKeptRows(until);

    QMap<QString, qint64> writes;
    QMap<QString, qint64> deletes;
    QMap<QString, qint64> updates;
    QMap<QString, qint64> rows;
    for (const auto &[order, write] : pendingWrites_) {
        QMap<QString, qint64> &kind = write.record ? writes
            : write.sql.startsWith(u"DELETE ")     ? deletes
                                                   : updates;
        ++kind[write.table];
    }
    for (const KeptRow &kept : keptRows_)
        ++rows[kept.row.table];
    QStringList held;
    for (const QString &kind :
         {heldKindText(u"device writes"_s, writes), heldKindText(u"deletes"_s, deletes),
          heldKindText(u"updates"_s, updates), heldKindText(u"log and event rows"_s, rows)})
        if (!kind.isEmpty())
            held << kind;
    QStringList unsaid;
    if (!held.isEmpty()) {
        const bool gone = !connection_ || !connection_->isOpen() || connection_->isLost();
        unsaid << u"held and not written at the close ("_s
                + (gone ? u"the connection did not come back"_s
                        : u"its "_s + QString::number(ClosingWritesMs / 1000) + u" s ran out"_s)
                + u"): "_s + held.join(u", "_s);
    }
    if (const QString dropped = takeDroppedRowsText(); !dropped.isEmpty())
        unsaid << dropped;
    if (!unsaid.isEmpty())
        logFailureMessage(databaseSource(u"toCloseConn"), 0, unsaid.join(u"; "_s));

    // Said once: a second close has nothing left to say.
    keptRows_.clear();
    keptBytes_ = 0;
    pendingWrites_.clear();
    pendingRows_.clear();
    heldRecords_.clear();
    wholeRecords_.clear();
}

} // namespace vxt
