#pragma once

#include "foundation/procedure_boundary.h"
#include "platform/db_connection.h"
#include "store/device_table.h"

#include <QAnyStringView>
#include <QLatin1StringView>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtGlobal>
#include <initializer_list>
#include <memory>

namespace vxt {

// The manager's one gateway to its database: one connection and one shared row set. Every
// member runs to its end on the one thread, so the row set serves one read at a time.
//
// Statements carry their values as bound parameters; table and column names come from the
// code's own lists and are written between identifier quotes.
class U_Database
{
public:
    U_Database();
    ~U_Database();
    U_Database(const U_Database &) = delete;
    U_Database &operator=(const U_Database &) = delete;

    // Connection
    void toOpenConn(const QString &ConnectionStr, const QString &LG_DatabaseStr);
    void toCloseConn();

    // Reads: the rows under a parent into the model records (a failure ends the read quietly)
    void ToGET_IPDGroup(qint16 M_GroupLevel = 99);
    void ToGET_IPDongle(qint16 M_GroupLevel);
    void ToGET_MF(qint16 M_GroupLevel);
    void ToGET_MFISensor(qint16 M_GroupLevel, qint16 M_MFLevel);
    void ToGET_MFOSensor(qint16 M_GroupLevel, qint16 M_MFLevel);

    // Writes: the named columns of one record, the whole row when it is missing
    bool ToSET_IPDGroup(qint16 M_GroupLevel, const QStringList &M_FieldChanged, qint16 M_FieldNum);
    bool ToSET_IPDongle(qint16 M_GroupLevel, const QStringList &M_FieldChanged, qint16 M_FieldNum);
    bool ToSET_MF(qint16 M_GroupLevel, qint16 M_MFLevel, const QStringList &M_FieldChanged,
                  qint16 M_FieldNum);
    bool ToSET_MFISensor(qint16 M_GroupLevel, qint16 M_MFLevel, qint16 M_MFISensorLevel,
                         const QStringList &M_FieldChanged, qint16 M_FieldNum);
    bool ToSET_MFOSensor(qint16 M_GroupLevel, qint16 M_MFLevel, qint16 M_OSensorLevel,
                         const QStringList &M_FieldChanged, qint16 M_FieldNum);

    // Deletes, keyed by the ids in the model records (the model is not changed)
    void ToDEL_IPDongle(qint16 M_GroupLevel);
    void ToDEL_MF(qint16 M_GroupLevel, qint16 M_MFLevel);
    void ToDEL_MFISensor(qint16 M_GroupLevel, qint16 M_MFLevel);
    void ToDEL_MFOSensor(qint16 M_GroupLevel, qint16 M_MFLevel);

    // Start-up markings of every row
    void ToSET_IPDGroupDisconnected();
    void ToSET_MFDisconnected();

    // One-column updates: failures pass to the caller
    bool ToSendCmd_MFISensorTempAlert(qint16 M_GroupLevel, qint16 M_MFLevel, qint16 M_SensorLevel,
                                      const QString &M_TempAlert);
    bool ToSendCmd_MFISensorHumidAlert(qint16 M_GroupLevel, qint16 M_MFLevel, qint16 M_SensorLevel,
                                       const QString &M_HumidAlert);
    bool ToSendCmd_LampEnableDisable(qint16 M_GroupLevel, qint16 M_MFLevel, qint16 M_SensorLevel,
                                     const QString &M_Enable);
    bool ToSendCmd_EnableDisableMF(qint16 M_GroupLevel, qint16 M_MFLevel, const QString &M_Enable);

    // The 16 default box rows of a group that has none
    void ToInitial_MF(const QString &M_GroupLevel);

    // The quote written around every table and column name.
    const QString &IdentifierQuote() const { return identifierQuote_; }

private:
    // --- connection and shared row set -------------------------------------------------
    // The connection; a failure when the object was never opened or has been closed.
    DbConnection &connection();
    // Runs a statement with bound values; the count of affected rows.
    qint64 execute(const QString &sql, const QVariantList &values = {});
    // Opens the shared row set on a query, forward and read-only.
    DbRowSet &openRowSet(const QString &sql, const QVariantList &values = {});
    void closeRowSet() noexcept;

    // A table or column name between identifier quotes (a quote inside it doubled).
    QString quoted(QAnyStringView name) const;

    // Runs a member's body; a failure ends it with the shared row set closed, unreported.
    template<class Body> void quietly(Body &&body) noexcept;

    // --- statement shapes ------------------------------------------------------------
    // "SELECT * FROM t WHERE parent = ? ORDER BY level ASC "; an empty level column leaves
    // out the ORDER BY.
    QString selectStatement(QLatin1StringView table, QLatin1StringView parentColumn,
                            QLatin1StringView levelColumn) const;
    // "UPDATE t SET a = '0', b = '0' ", the start-up marking of every row.
    QString markingStatement(QLatin1StringView table,
                             std::initializer_list<QLatin1StringView> columns) const;
    // "DELETE FROM t WHERE (key = ?) "; the count of deleted rows.
    qint64 deleteRows(QLatin1StringView table, QLatin1StringView keyColumn, const QString &key);
    // "UPDATE t SET column = ? WHERE key = ? "; the count of changed rows.
    qint64 updateColumn(QLatin1StringView table, QLatin1StringView column, const QString &value,
                        QLatin1StringView keyColumn, const QString &key);

    // --- common read and write -------------------------------------------------------
    // Walks the open shared row set: each row goes to the element its own level column
    // names (level - 1, checked against elementCount) and its columns are copied into the
    // fields of the same name. A level that is no number, a missing column or a NULL value
    // fails; what was copied before stays. skipNonNumericLevel passes over a row whose level
    // is no number instead. Closes the row set after the last row.
    template<class Record, class ElementAt>
    void readRows(const DeviceTable<Record> &table, QLatin1StringView levelColumn, int elementCount,
                  ElementAt &&elementAt, bool skipNonNumericLevel = false);

    // The common write. recordAt() gives the model record (range-checked, so it is only
    // called once a column is to be written). Updates the named columns and
    // LastDateModified; when no row changed, inserts the whole record. True when the last
    // statement changed exactly one row. Throws on failure, with `stage` telling how far
    // it came. A name that is no column of the table fails at RunUpdate, before anything
    // reaches the server.
    template<class Record, class RecordAt>
    bool writeRow(const DeviceTable<Record> &table, RecordAt &&recordAt,
                  const QStringList &M_FieldChanged, qint16 M_FieldNum, WriteStage &stage);
    // The common write as a member that reports nothing: false on any failure.
    template<class Record, class RecordAt>
    bool writeRowQuietly(const DeviceTable<Record> &table, RecordAt &&recordAt,
                         const QStringList &M_FieldChanged, qint16 M_FieldNum) noexcept;

    // The common write as a member that logs its failure under "U_DatabaseERROR_" and the
    // member's name, with the member's own step for the stage reached.
    template<class Record, class RecordAt>
    bool writeRowLogged(const DeviceTable<Record> &table, RecordAt &&recordAt,
                        const QStringList &M_FieldChanged, qint16 M_FieldNum, QStringView member,
                        const WriteSteps &steps) noexcept;

    // A row's value as text; NULL is a failure.
    static QString columnText(const DbRowSet &rows, QLatin1StringView column);
    // A model text as a bound value (never NULL).
    static QVariant bindable(const QString &text);

    std::unique_ptr<DbConnection> connection_;
    std::unique_ptr<DbRowSet> rowSet_;
    QString identifierQuote_ = QStringLiteral("`");
};

// --- template members ------------------------------------------------------------------

template<class Body> void U_Database::quietly(Body &&body) noexcept
{
    try {
        body();
    } catch (const std::exception &) {
        closeRowSet();
    }
}

template<class Record, class ElementAt>
void U_Database::readRows(const DeviceTable<Record> &table, QLatin1StringView levelColumn,
                          int elementCount, ElementAt &&elementAt, bool skipNonNumericLevel)
{
    DbRowSet &rows = *rowSet_;
    while (!rows.atEnd()) {
        const QString levelName(levelColumn);
        if (skipNonNumericLevel
            && (rows.isNull(levelName) || !isNumericText(rows.value(levelName)))) {
            rows.moveNext();
            continue;
        }
        const int index = int(levelToInt16(columnText(rows, levelColumn))) - 1;
        if (index < 0 || index >= elementCount)
            throw IndexOutOfRange();
        Record &element = elementAt(index);
        for (const DeviceColumn<Record> &column : table.columns) {
            if (column.readBack)
                element.*(column.field) = columnText(rows, column.name);
        }
        rows.moveNext();
    }
    closeRowSet();
}

template<class Record, class RecordAt>
bool U_Database::writeRow(const DeviceTable<Record> &table, RecordAt &&recordAt,
                          const QStringList &M_FieldChanged, qint16 M_FieldNum, WriteStage &stage)
{
    if (M_FieldNum < 1)
        return true;

    stage = WriteStage::Begin;
    QString sql = QStringLiteral("UPDATE ") + quoted(table.name) + QStringLiteral(" SET ");

    stage = WriteStage::NamedColumns;
    const Record &record = recordAt();
    QVariantList values;
    QString unknownName;
    bool unknown = false;
    for (int i = 0; i < M_FieldNum; ++i) {
        if (i >= M_FieldChanged.size())
            throw IndexOutOfRange();
        const QString &name = M_FieldChanged.at(i);
        sql += quoted(name) + QLatin1Char(' ');
        if (const DeviceColumn<Record> *column = table.find(name)) {
            sql += QStringLiteral("= ? , ");
            values << bindable(record.*(column->field));
        } else if (!unknown) {
            unknown = true;
            unknownName = name;
        }
    }

    stage = WriteStage::KeyClause;
    const DeviceColumn<Record> *modified = table.find(QLatin1StringView("LastDateModified"));
    if (!modified)
        throw Failure(QStringLiteral("3265"), QStringLiteral("Item not found: LastDateModified"));
    sql += quoted(modified->name) + QStringLiteral(" = ? WHERE ") + quoted(table.keyColumn)
        + QStringLiteral(" = ? ");
    values << bindable(record.*(modified->field)) << bindable(table.key(record));

    stage = WriteStage::RunUpdate;
    // The statement would name a column the table lacks: the server would refuse it, so it
    // is not sent at all.
    if (unknown)
        throw Failure(QStringLiteral("-2147217900"),
                      QStringLiteral("column \"%1\" of relation \"%2\" does not exist")
                          .arg(unknownName, table.name));
    qint64 count = execute(sql, values);

    stage = WriteStage::TestCount;
    if (count == 0) {
        stage = WriteStage::BuildInsert;
        QString insert
            = QStringLiteral("INSERT INTO ") + quoted(table.name) + QStringLiteral(" VALUES( ");
        QVariantList row;
        for (const DeviceColumn<Record> &column : table.columns) {
            if (!row.isEmpty())
                insert += QStringLiteral(", ");
            insert += QLatin1Char('?');
            row << bindable(record.*(column.field));
        }
        insert += QStringLiteral(") ");

        stage = WriteStage::RunInsert;
        count = execute(insert, row);
    }
    return count == 1;
}

template<class Record, class RecordAt>
bool U_Database::writeRowQuietly(const DeviceTable<Record> &table, RecordAt &&recordAt,
                                 const QStringList &M_FieldChanged, qint16 M_FieldNum) noexcept
{
    bool result = false;
    WriteStage stage = WriteStage::Begin;
    quietly([&] { result = writeRow(table, recordAt, M_FieldChanged, M_FieldNum, stage); });
    return result;
}

template<class Record, class RecordAt>
bool U_Database::writeRowLogged(const DeviceTable<Record> &table, RecordAt &&recordAt,
                                const QStringList &M_FieldChanged, qint16 M_FieldNum,
                                QStringView member, const WriteSteps &steps) noexcept
{
    WriteStage stage = WriteStage::Begin;
    try {
        return writeRow(table, recordAt, M_FieldChanged, M_FieldNum, stage);
    } catch (const std::exception &failure) {
        closeRowSet();
        logFailure(databaseSource(member), steps[int(stage)], failure);
    }
    return false;
}

} // namespace vxt
