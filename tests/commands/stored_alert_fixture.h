#pragma once

#include "tests/commands/command_fixture.h"

namespace vxt::test {

// Commands whose alerts are kept in the device tables: the sensor tables and the event table
// of group 1, present and empty.
class StoredAlertTest : public CommandTest
{
protected:
    void SetUp() override
    {
        CommandTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        emptyTable(QStringLiteral("tb_FanUnitSensor"), createStatementOf("tb_FanUnitSensor"));
        emptyTable(QStringLiteral("tb_MFISensor"), createStatementOf("tb_MFISensor"));
        emptyTable(QStringLiteral("tb_EventIPDGroup01"),
                   createStatementOf("tb_EventIPDGroup").replace("{$GID}", "01"));
        ipdGroupRecord(0).GroupLevel = QStringLiteral("01");
    }

    void emptyTable(const QString &table, const QString &create)
    {
        DbConnection &conn = db.connection();
        if (conn.tables().contains(table)) {
            conn.execute(QStringLiteral("DELETE FROM \"%1\"").arg(table));
            return;
        }
        ASSERT_FALSE(create.isEmpty()) << table.toStdString();
        conn.execute(create);
    }

    // One column of the row whose key column holds id; "<none>" without such a row.
    QString columnOf(const QString &table, const QString &keyColumn, const QString &id,
                     const QString &column)
    {
        DbRowSet set
            = db.connection().query(QStringLiteral("SELECT \"%1\" FROM \"%2\" WHERE \"%3\" = ?")
                                        .arg(column, table, keyColumn),
                                    {id});
        return set.atEnd() ? QStringLiteral("<none>") : set.value(column);
    }

    // Every event row of group 1 as "Event | Description | Result | Remark".
    QStringList eventRows()
    {
        QStringList rows;
        DbRowSet set = db.connection().query(
            QStringLiteral("SELECT * FROM \"tb_EventIPDGroup01\" ORDER BY \"Idx\""));
        for (; !set.atEnd(); set.moveNext())
            rows << QStringList {set.value(QStringLiteral("Event")),
                                 set.value(QStringLiteral("Description")),
                                 set.value(QStringLiteral("Result")),
                                 set.value(QStringLiteral("Remark"))}
                        .join(QStringLiteral(" | "));
        return rows;
    }
};

} // namespace vxt::test
