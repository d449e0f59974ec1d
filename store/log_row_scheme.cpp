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
    // Idx last keeps the choice among rows of one second the same on every run. n stands as
    // its digits: the server then plans for the rows it takes, not for an unknown share. The
    // keys are chosen once, ahead of the delete, so no plan runs the choice again for each row
    // of the table.
    execute("DELETE FROM "_L1 + quoted(table) + " WHERE "_L1 + quoted(u"Idx")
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

bool U_Database::insertLogRowAtOnce(const LogRow &row)
{
    QStringList columns;
    QVariantList keyValues;
    for (const auto &[column, value] : row.keys) {
        columns << quoted(column);
        keyValues << bindable(value);
    }
    const QString table = quoted(row.table);
    const QString device = " FROM "_L1 + table + keyCondition(columns);
    // The count, the trim of what lies over the limit and the insert of a free key, as the
    // steps one by one would make them, in one statement and so on one view of the table.
    QString sql = "WITH "_L1 + quoted(u"Trim") + " AS (DELETE FROM "_L1 + table + " WHERE "_L1
        + quoted(u"Idx") + " = ANY (ARRAY(SELECT "_L1 + quoted(u"Idx") + device + " ORDER BY "_L1
        + quoted(u"Date") + " ASC, "_L1 + quoted(u"Time") + " ASC, "_L1 + quoted(u"Idx")
        + " ASC LIMIT GREATEST((SELECT COUNT("_L1 + quoted(u"Idx") + ")"_L1 + device + ") - "_L1
        + QString::number(LogRowLimit) + ", 0)))) INSERT INTO "_L1 + table + " SELECT "_L1;
    QVariantList bound = keyValues + keyValues;
    bound.reserve(bound.size() + row.values.size() + 1);
    for (qsizetype i = 0; i < row.values.size(); ++i) {
        sql += i == 0 ? "?"_L1 : ", ?"_L1;
        bound << bindable(i == 0 ? row.key : row.values.at(i));
    }
    sql += " WHERE NOT EXISTS (SELECT 1 FROM "_L1 + table + " WHERE "_L1 + quoted(u"Idx")
        + " = ?)"_L1;
    bound << bindable(row.key);
    try {
        return execute(sql, bound) == 1;
    } catch (const DbConnectionLost &) {
        throw;
    } catch (const std::exception &) {
        return false;
    }
}

qint64 U_Database::runLogRow(LogRow &row, qint16 &step, const LogRowSteps &steps)
{
    step = steps.key;
    if (row.key.isEmpty()) {
        row.key = ToMake_LogIdx(row.moment);
        if (insertLogRowAtOnce(row))
            return 1;
        while (ToCheck_LogIdxExists(row.table, row.key))
            row.key = ToMake_LogIdx(row.moment);
    } else if (ToCheck_LogIdxExists(row.table, row.key)) {
        return 1; // the insert reached the table before the connection went
    }
    step = steps.count;
    // What the table holds at this moment, whoever wrote it: the trim rests on it.
    const qint64 count = countLogRows(row.table, row.keys);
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
        // The server refused the row: the table is as it was.
        if (steps.onInsert == InsertFailure::Logged)
            logFailure(databaseSource(steps.insertSource), steps.insertStep, failure);
        return 0;
    }
}

} // namespace vxt
