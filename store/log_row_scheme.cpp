// The common steps of every log and event row writer: a free key, the count and the trim of
// the device's rows, the insert.
#include "foundation/date_text.h"
#include "foundation/procedure_boundary.h"
#include "store/log_idx.h"
#include "store/log_rows.h"
#include "store/u_database.h"

namespace vxt {

using namespace Qt::StringLiterals;

namespace {

// " WHERE a = ? AND b = ?" for the key columns, nothing for a whole table.
QString keyCondition(const QStringList &quotedColumns)
{
    if (quotedColumns.isEmpty())
        return {};
    QString sql = u" WHERE "_s;
    for (qsizetype i = 0; i < quotedColumns.size(); ++i) {
        if (i > 0)
            sql += u" AND "_s;
        sql += quotedColumns.at(i) + u" = ?"_s;
    }
    return sql;
}

} // namespace

bool U_Database::ToCheck_LogIdxExists(const QString &table, const QString &key)
{
    const DbRowSet rows
        = connection().query("SELECT "_L1 + quoted(u"Idx") + " FROM "_L1 + quoted(table)
                                 + " WHERE "_L1 + quoted(u"Idx") + " = ?"_L1,
                             {bindable(key)});
    return !rows.atEnd();
}

qint64 U_Database::countLogRows(const QString &table, const LogKeys &keys)
{
    QStringList columns;
    QVariantList values;
    for (const auto &[column, value] : keys) {
        columns << quoted(column);
        values << bindable(value);
    }
    try {
        DbRowSet &rows
            = openRowSet("SELECT COUNT("_L1 + quoted(u"Idx") + ") AS "_L1 + quoted(u"TotalLog")
                             + " FROM "_L1 + quoted(table) + keyCondition(columns),
                         values);
        bool ok = false;
        const qint64 count = rows.atEnd() ? 0 : rows.value(u"TotalLog"_s).toLongLong(&ok);
        if (!ok)
            throw Failure(u"13"_s, u"Type mismatch"_s);
        closeRowSet();
        return count;
    } catch (...) {
        closeRowSet();
        throw;
    }
}

qint64 U_Database::deleteOldestLogRows(const QString &table, const LogKeys &keys, qint64 n)
{
    QStringList columns;
    QVariantList values;
    for (const auto &[column, value] : keys) {
        columns << quoted(column);
        values << bindable(value);
    }
    // Idx last keeps the choice among rows of one second the same on every run. n stands as
    // its digits: the server then plans for the rows it takes, not for an unknown share. The
    // keys are chosen once, ahead of the delete, so no plan runs the choice again for each row
    // of the table.
    return execute("DELETE FROM "_L1 + quoted(table) + " WHERE "_L1 + quoted(u"Idx")
                       + " = ANY (ARRAY(SELECT "_L1 + quoted(u"Idx") + " FROM "_L1 + quoted(table)
                       + keyCondition(columns) + " ORDER BY "_L1 + quoted(u"Date") + " ASC, "_L1
                       + quoted(u"Time") + " ASC, "_L1 + quoted(u"Idx") + " ASC LIMIT "_L1
                       + QString::number(n) + "))"_L1,
                   values);
}

qint64 U_Database::insertLogRow(const QString &table, const QStringList &values)
{
    QString sql = "INSERT INTO "_L1 + quoted(table) + " VALUES ("_L1;
    QVariantList bound;
    bound.reserve(values.size());
    for (const QString &value : values) {
        sql += bound.isEmpty() ? "?"_L1 : ", ?"_L1;
        bound << bindable(value);
    }
    return execute(sql + u')', bound);
}

std::optional<U_Database::KnownCount> U_Database::knownCount(const LogRow &row, qint64 rowSeconds,
                                                             std::pair<quint64, quint32> &key)
{
    const quint64 session = connection().sessionNumber();
    if (session != knownCountsSession_) {
        knownCounts_.clear();
        takenKeys_.clear();
        knownCountsSession_ = session;
    }
    QString device = row.table;
    for (const auto &[column, value] : row.keys)
        device += QChar(0x1f) + column + QChar(0x1f) + value;
    key = {quint64(qHash(device, size_t(0x9e3779b97f4a7c15ULL))),
           quint32(qHash(device, size_t(0x51afd7ed558ccd03ULL)))};
    const auto known = knownCounts_.constFind(key.first);
    if (known == knownCounts_.cend() || known->check != key.second)
        return std::nullopt;
    const qint64 age = rowSeconds - qint64(known->readAt);
    if (age < 0 || age > KnownCountSeconds)
        return std::nullopt;
    return *known;
}

qint64 U_Database::runLogRow(LogRow &row, qint16 &step, const LogRowSteps &steps)
{
    step = steps.key;
    // A local moment's seconds cost a time zone conversion: taken once.
    qint64 readAt = row.moment.toSecsSinceEpoch();
    std::pair<quint64, quint32> device;
    const std::optional<KnownCount> known = knownCount(row, readAt, device);
    // Until its statements are through, what the device holds is in doubt.
    knownCounts_.remove(device.first);
    qint64 count = 0;
    if (row.key.isEmpty()) {
        // The keys of the second and the count the store keeps answer the key check and the
        // count; what it does not know yet it reads in one statement.
        const QString second = DateDigitsText(row.moment);
        if (second != takenKeysSecond_) {
            takenKeys_.clear();
            takenKeysSecond_ = second;
        }
        auto taken = takenKeys_.find(row.table);
        if (taken == takenKeys_.end()) {
            QSet<QString> keys
                = readTakenKeys(row.table, second, row.keys, known ? nullptr : &count);
            taken = takenKeys_.insert(row.table, std::move(keys));
        } else if (!known) {
            step = steps.count;
            count = countLogRows(row.table, row.keys);
        }
        if (known) {
            count = known->rows;
            readAt = known->readAt;
        }
        step = steps.key;
        do {
            row.key = ToMake_LogIdx(row.moment);
        } while (taken->contains(row.key));
    } else {
        if (ToCheck_LogIdxExists(row.table, row.key))
            return 1; // the insert reached the table before the connection went
        step = steps.count;
        count = countLogRows(row.table, row.keys);
    }
    step = steps.trim;
    if (count > LogRowLimit)
        count -= deleteOldestLogRows(row.table, row.keys, count - LogRowLimit);
    step = steps.insert;
    row.values[0] = row.key;
    qint64 added = 0;
    // The table's keys of the second are in doubt until the insert is through.
    QSet<QString> taken = takenKeys_.take(row.table);
    if (steps.onInsert == InsertFailure::Passes) {
        added = insertLogRow(row.table, row.values);
    } else {
        try {
            added = insertLogRow(row.table, row.values);
        } catch (const DbConnectionLost &) {
            throw;
        } catch (const std::exception &failure) {
            // The server refused the row: the table is as it was.
            if (steps.onInsert == InsertFailure::Logged)
                logFailure(databaseSource(steps.insertSource), steps.insertStep, failure);
            knownCounts_.insert(device.first, {device.second, qint32(count), quint32(readAt)});
            return 0;
        }
    }
    knownCounts_.insert(device.first, {device.second, qint32(count + added), quint32(readAt)});
    if (row.key.startsWith(takenKeysSecond_)) {
        taken.insert(row.key);
        takenKeys_.insert(row.table, std::move(taken));
    }
    return added;
}

QSet<QString> U_Database::readTakenKeys(const QString &table, const QString &second,
                                        const LogKeys &keys, qint64 *count)
{
    QStringList columns;
    QVariantList values;
    for (const auto &[column, value] : keys) {
        columns << quoted(column);
        values << bindable(value);
    }
    QString sql = u"SELECT "_s;
    if (count) {
        sql += "(SELECT COUNT("_L1 + quoted(u"Idx") + ") FROM "_L1 + quoted(table)
            + keyCondition(columns) + ") AS "_L1 + quoted(u"TotalLog") + ", "_L1;
    } else {
        values.clear();
    }
    // Keys are digits only: every key of the second lies between these two.
    sql += "(SELECT string_agg("_L1 + quoted(u"Idx") + ", ',') FROM "_L1 + quoted(table)
        + " WHERE "_L1 + quoted(u"Idx") + " BETWEEN ? AND ?) AS "_L1 + quoted(u"Taken");
    values << QVariant(second + QString(LogIdxLength - second.size(), u'0'))
           << QVariant(second + QString(LogIdxLength - second.size(), u'9'));
    const DbRowSet rows = connection().query(sql, values);
    if (rows.atEnd())
        throw Failure(u"3021"_s, u"No current record"_s);
    if (count) {
        bool ok = false;
        *count = rows.value(u"TotalLog"_s).toLongLong(&ok);
        if (!ok)
            throw Failure(u"13"_s, u"Type mismatch"_s);
    }
    QSet<QString> taken;
    const QString list = rows.value(u"Taken"_s);
    if (!list.isEmpty())
        for (const QString &key : list.split(u','))
            taken.insert(key);
    return taken;
}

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
    qint64 &kept = keptPerTable_[row.table];
    if (kept >= KeptRowLimit) {
        ++droppedPerTable_[row.table];
        return 0;
    }
    ++kept;
    keptRows_.push_back(std::move(row));
    return 1;
}

bool U_Database::writeKeptRows() noexcept
{
    while (!keptRows_.empty()) {
        LogRow &row = keptRows_.front();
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
        if (--keptPerTable_[row.table] <= 0)
            keptPerTable_.remove(row.table);
        keptRows_.pop_front();
    }
    if (!droppedPerTable_.isEmpty()) {
        QStringList counts;
        for (auto it = droppedPerTable_.cbegin(); it != droppedPerTable_.cend(); ++it)
            counts << it.key() + u' ' + QString::number(it.value());
        droppedPerTable_.clear();
        logFailureMessage(databaseSource(u"writeKeptRows"), 0,
                          u"rows lost while the connection was gone, over the bound of "_s
                              + QString::number(KeptRowLimit) + u" a table: "_s
                              + counts.join(u", "_s));
    }
    return true;
}

} // namespace vxt
