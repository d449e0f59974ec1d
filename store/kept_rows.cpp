// What the store holds while the connection is gone: the log and event rows of the outage,
// within one bound for the whole process, and the device-table writes it held back, which
// no bound drops.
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

bool U_Database::writeKeptRows() noexcept
{
    while (!keptRows_.empty()) {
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
    if (!droppedPerTable_.isEmpty()) {
        QStringList counts;
        for (auto it = droppedPerTable_.cbegin(); it != droppedPerTable_.cend(); ++it)
            counts << it.key() + u' ' + QString::number(it.value());
        droppedPerTable_.clear();
        logFailureMessage(databaseSource(u"writeKeptRows"), 0,
                          u"rows lost while the connection was gone, over the bound of "_s
                              + QString::number(currentSettings().DB.KeptRowsMB)
                              + u" MB of kept rows: "_s + counts.join(u", "_s));
    }
    return writePendingWrites();
}

bool U_Database::writePendingWrites() noexcept
{
    while (!pendingWrites_.empty()) {
        const auto first = pendingWrites_.begin();
        PendingWrite &write = first->second;
        WriteStage stage = WriteStage::Begin;
        try {
            // A record that holds another device now has no values left for this row.
            if (write.currentKey() == write.key && !write.write(write.columns, stage))
                logFailureMessage(databaseSource(write.member), write.steps[int(stage)],
                                  u"row "_s + write.key
                                      + u" not written after the connection was back"_s);
        } catch (const DbConnectionLost &) {
            closeRowSet();
            return false;
        } catch (const std::exception &failure) {
            // Refused for good: the decoder took the write as done, so it is at least logged.
            closeRowSet();
            logFailure(databaseSource(write.member), write.steps[int(stage)], failure);
        }
        pendingRows_.remove(write.row);
        pendingWrites_.erase(first);
    }
    return true;
}

} // namespace vxt
