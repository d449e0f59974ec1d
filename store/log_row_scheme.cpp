// The common steps of every log and event row writer: a free key, the count and the trim of
// the device's rows, the insert.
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

void U_Database::deleteOldestLogRows(const QString &table, const LogKeys &keys, qint64 n)
{
    QStringList columns;
    QVariantList values;
    for (const auto &[column, value] : keys) {
        columns << quoted(column);
        values << bindable(value);
    }
    values << QVariant(n);
    // Idx last keeps the choice among rows of one second the same on every run.
    execute("DELETE FROM "_L1 + quoted(table) + " WHERE "_L1 + quoted(u"Idx") + " IN (SELECT "_L1
                + quoted(u"Idx") + " FROM "_L1 + quoted(table) + keyCondition(columns)
                + " ORDER BY "_L1 + quoted(u"Date") + " ASC, "_L1 + quoted(u"Time") + " ASC, "_L1
                + quoted(u"Idx") + " ASC LIMIT ?)"_L1,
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

qint64 U_Database::drawLogIdxAndCount(const QDateTime &moment, const QString &table,
                                      const LogKeys &keys, QString &key)
{
    QStringList columns;
    QVariantList values;
    for (const auto &[column, value] : keys) {
        columns << quoted(column);
        values << bindable(value);
    }
    // The key check and the count read the table in one statement: one round trip a row
    // less, and nothing written differs.
    const QString sql = "SELECT (SELECT COUNT("_L1 + quoted(u"Idx") + ") FROM "_L1 + quoted(table)
        + keyCondition(columns) + ") AS "_L1 + quoted(u"TotalLog") + ", (SELECT COUNT(*) FROM "_L1
        + quoted(table) + " WHERE "_L1 + quoted(u"Idx") + " = ?) AS "_L1 + quoted(u"Taken");
    values << QVariant();
    for (;;) {
        key = ToMake_LogIdx(moment);
        values.last() = bindable(key);
        const DbRowSet rows = connection().query(sql, values);
        bool ok = !rows.atEnd();
        const qint64 count = ok ? rows.value(u"TotalLog"_s).toLongLong(&ok) : 0;
        if (!ok)
            throw Failure(u"13"_s, u"Type mismatch"_s);
        if (rows.value(u"Taken"_s) == "0"_L1)
            return count;
    }
}

qint64 U_Database::runLogRow(LogRow &row, qint16 &step, const LogRowSteps &steps)
{
    step = steps.key;
    qint64 count = 0;
    if (row.key.isEmpty()) {
        count = drawLogIdxAndCount(row.moment, row.table, row.keys, row.key);
    } else {
        if (ToCheck_LogIdxExists(row.table, row.key))
            return 1; // the insert reached the table before the connection went
        step = steps.count;
        count = countLogRows(row.table, row.keys);
    }
    step = steps.trim;
    if (count > LogRowLimit)
        deleteOldestLogRows(row.table, row.keys, count - LogRowLimit);
    step = steps.insert;
    row.values[0] = row.key;
    if (steps.onInsert == InsertFailure::Passes)
        return insertLogRow(row.table, row.values);
    try {
        return insertLogRow(row.table, row.values);
    } catch (const DbConnectionLost &) {
        throw;
    } catch (const std::exception &failure) {
        if (steps.onInsert == InsertFailure::Logged)
            logFailure(databaseSource(steps.insertSource), steps.insertStep, failure);
        return 0;
    }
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
