// The common steps of every log and event row writer: a free key, the count and the trim of
// the device's rows, the insert.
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

QString U_Database::drawLogIdx(const QDateTime &moment, const QString &table)
{
    QString key = ToMake_LogIdx(moment);
    while (ToCheck_LogIdxExists(table, key))
        key = ToMake_LogIdx(moment);
    return key;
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

void U_Database::trimLogRows(const QString &table, const LogKeys &keys)
{
    const qint64 count = countLogRows(table, keys);
    if (count > LogRowLimit)
        deleteOldestLogRows(table, keys, count - LogRowLimit);
}

QString U_Database::prepareLogRow(const QDateTime &moment, const QString &table,
                                  const LogKeys &keys)
{
    const QString key = drawLogIdx(moment, table);
    trimLogRows(table, keys);
    return key;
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

} // namespace vxt
