#pragma once

#include "foundation/device_model.h"
#include "foundation/model_array.h"
#include "foundation/process_state.h"
#include "platform/clock.h"
#include "store/u_database.h"
#include "tests/support/test_database.h"

#include <QFile>
#include <QMap>
#include <QStringList>
#include <gtest/gtest.h>
#include <ostream>
#include <vector>

// Failure messages show texts as texts.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace vxt::test {

// The schema template: the build's copy when there is one, else the shipped file.
inline QString schemaTemplateFile()
{
#ifdef VXT_SCHEMA_TEMPLATE_FILE
    return QStringLiteral(VXT_SCHEMA_TEMPLATE_FILE);
#else
    QString here = QString::fromUtf8(__FILE__);
    return here.left(here.lastIndexOf(QStringLiteral("/tests/"))) + "/data/VXT-03_DBSchema.ini";
#endif
}

// The SQL_CREATE statement of a table's section in the template.
inline QString createStatementOf(const QString &table)
{
    QFile file(schemaTemplateFile());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    bool inSection = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('[')))
            inSection = line == QLatin1Char('[') + table + QLatin1Char(']');
        else if (inSection && line.startsWith(QStringLiteral("SQL_CREATE=")))
            return line.mid(11);
    }
    return {};
}

// The device tables the store tests use, present and empty whatever the template database
// holds.
inline void prepareDeviceTables(DbConnection &conn)
{
    const QStringList tables {QStringLiteral("tb_IPDGroup"),
                              QStringLiteral("tb_IPDongle"),
                              QStringLiteral("tb_MF"),
                              QStringLiteral("tb_MFISensor"),
                              QStringLiteral("tb_MFOSensor"),
                              QStringLiteral("tb_PDU"),
                              QStringLiteral("tb_PDUCircuitV1"),
                              QStringLiteral("tb_PDUOutletV1"),
                              QStringLiteral("tb_PDUSensor"),
                              QStringLiteral("tb_FanUnit"),
                              QStringLiteral("tb_FanUnitFan"),
                              QStringLiteral("tb_FanUnitSensor"),
                              QStringLiteral("tb_MFOutletSchedule")};
    const QStringList existing = conn.tables();
    for (const QString &table : tables) {
        if (existing.contains(table)) {
            conn.execute(QStringLiteral("DELETE FROM \"%1\"").arg(table));
            continue;
        }
        const QString create = createStatementOf(table);
        ASSERT_FALSE(create.isEmpty()) << "no SQL_CREATE for " << table.toStdString();
        conn.execute(create);
    }
}

// A table column and the model field of the same name, as a test states them.
template<class Record> struct ColumnField
{
    const char *name;
    ModelText Record::*field;
};

// One column of a record type, named as its field.
#define VXT_COLUMN(Record, name) ::vxt::test::ColumnField<Record>(#name, &Record::name)

// Gives every listed field a text of its own, so that a value in the wrong column shows.
template<class Record>
void fillDistinct(Record &record, const std::vector<ColumnField<Record>> &columns,
                  const QString &tag)
{
    for (const ColumnField<Record> &c : columns)
        record.*(c.field) = tag + QLatin1Char(':') + QString::fromLatin1(c.name);
}

// A store opened on a test database of its own with the device tables empty, the model
// reset and the clock frozen.
class StoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        VXT_REQUIRE_DATABASE(db);
        resetProcessState();
        prepareDeviceTables(db.connection());
        if (HasFatalFailure())
            return;
        Clock::setFixed(QDateTime(QDate(2024, 3, 7), QTime(14, 5, 9)));
        store.toOpenConn(db.connectionString(), QStringLiteral("P"));
    }
    void TearDown() override
    {
        store.toCloseConn();
        resetProcessState();
    }

    // Every row of a table as "column=value" texts, ordered by the given column.
    QStringList rowsOf(const QString &table, const QString &column, const QString &orderBy)
    {
        QStringList values;
        DbRowSet rows = db.connection().query(
            QStringLiteral("SELECT * FROM \"%1\" ORDER BY \"%2\"").arg(table, orderBy));
        for (; !rows.atEnd(); rows.moveNext())
            values << (rows.isNull(column) ? QStringLiteral("<null>") : rows.value(column));
        return values;
    }
    // The table's columns in table order, as the server holds them.
    QStringList columnsOf(const QString &table)
    {
        QStringList names;
        DbRowSet rows = db.connection().query(
            QStringLiteral("SELECT column_name FROM information_schema.columns WHERE "
                           "table_schema = current_schema() AND table_name = ? "
                           "ORDER BY ordinal_position"),
            {table});
        for (; !rows.atEnd(); rows.moveNext())
            names << rows.value(QStringLiteral("column_name"));
        return names;
    }
    // Inserts a row holding the given values and "-" in every other column.
    void insertRow(const QString &table, const QMap<QString, QString> &values)
    {
        QStringList names;
        QStringList marks;
        QVariantList row;
        for (const QString &column : columnsOf(table)) {
            names << QLatin1Char('"') + column + QLatin1Char('"');
            marks << QStringLiteral("?");
            row << values.value(column, QStringLiteral("-"));
        }
        db.connection().execute(
            QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                .arg(table, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
            row);
    }
    qint64 countOf(const QString &table)
    {
        DbRowSet rows
            = db.connection().query(QStringLiteral("SELECT COUNT(*) AS n FROM \"%1\"").arg(table));
        return rows.value(QStringLiteral("n")).toLongLong();
    }
    // One column of the row keyed by the value.
    QString cell(const QString &table, const QString &keyColumn, const QString &key,
                 const QString &column)
    {
        DbRowSet rows = db.connection().query(
            QStringLiteral("SELECT * FROM \"%1\" WHERE \"%2\" = ?").arg(table, keyColumn), {key});
        if (rows.atEnd())
            return QStringLiteral("<no row>");
        return rows.isNull(column) ? QStringLiteral("<null>") : rows.value(column);
    }

    // The row keyed by the record's first column holds every listed field, and the table's
    // columns are exactly the listed ones in the listed order.
    template<class Record>
    void expectRowHolds(const QString &table, const Record &record,
                        const std::vector<ColumnField<Record>> &columns)
    {
        QStringList names;
        for (const ColumnField<Record> &c : columns)
            names << QString::fromLatin1(c.name);
        EXPECT_EQ(columnsOf(table), names) << "column order of " << table.toStdString();
        const QString key = record.*(columns.front().field);
        for (const ColumnField<Record> &c : columns)
            EXPECT_EQ(cell(table, names.front(), key, QString::fromLatin1(c.name)),
                      record.*(c.field))
                << table.toStdString() << "." << c.name;
    }

    TestDatabase db;
    U_Database store;
};

// The LastDateModified the tests write.
inline const QString Stamp = QStringLiteral("2024/03/07 14:05:09");

// A level as its two-digit column text.
inline QString two(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// A text with every character that could end a literal or a statement early, and some that
// are not ASCII.
inline QString awkwardText()
{
    return QStringLiteral("O'Brien \\ ; \"Zürich\" 東京 --'");
}

} // namespace vxt::test
