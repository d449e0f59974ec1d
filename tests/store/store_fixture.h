#pragma once

#include "foundation/device_model.h"
#include "foundation/model_array.h"
#include "platform/clock.h"
#include "store/u_database.h"
#include "tests/support/test_database.h"

#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>
#include <ostream>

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
    const QStringList tables {QStringLiteral("tb_IPDGroup"), QStringLiteral("tb_IPDongle"),
                              QStringLiteral("tb_MF"), QStringLiteral("tb_MFISensor"),
                              QStringLiteral("tb_MFOSensor")};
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

// A store opened on a test database of its own with the device tables empty, the model
// reset and the clock frozen.
class StoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        VXT_REQUIRE_DATABASE(db);
        prepareDeviceTables(db.connection());
        if (HasFatalFailure())
            return;
        Clock::setFixed(QDateTime(QDate(2024, 3, 7), QTime(14, 5, 9)));
        resetDeviceModel();
        store.toOpenConn(db.connectionString(), QStringLiteral("P"));
    }
    void TearDown() override
    {
        store.toCloseConn();
        Clock::reset();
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

    TestDatabase db;
    U_Database store;
};

// A text with every character that could end a literal or a statement early, and some that
// are not ASCII.
inline QString awkwardText()
{
    return QStringLiteral("O'Brien \\ ; \"Zürich\" 東京 --'");
}

} // namespace vxt::test
