/*
 * Checks the start-up's schema validation against a real PostgreSQL database: tables that are
 * missing, group rows to be added, older tables to be moved to their successors, and failures. A
 * test prepares the database through the fixture's helpers, calls check(), which points the
 * settings at that database and runs toUpgradeDBTablesCheck, then compares the result code, the
 * tables, the captions, the prompts and the error log. 0 stands for success, -1 for a database
 * that is unreachable or has no tables, -2 for group rows that could not be completed. The helper
 * functions that need no full run are called directly.
 */
#include "schema/schema_validation.h"

#include "schema/database_table_list.h"
#include "schema/schema_table_set.h"
#include "tests/schema/schema_check_fixture.h"

namespace vxt {
namespace {

// A variable that is set but empty counts as unset, so PGPORT="" still gives 5432.
QString env(const char *name, const char *fallback)
{
    const QByteArray value = qgetenv(name);
    return value.isEmpty() ? QString::fromLatin1(fallback) : QString::fromLocal8Bit(value);
}

// The braces belong to the value. The expected connection texts below show that a name already in
// braces is taken as it is, while a bare one gets braces added.
const QString driver = QStringLiteral("{PostgreSQL UNICODE}");

class SchemaValidation : public test::SchemaCheck
{
protected:
    // The start-up's call, with the database settings pointing at the given database.
    qint16 check(const QString &database = QString())
    {
        // A reference, so the values stay in the global settings after the call; code that reads
        // the settings and code that takes the arguments see the same database.
        DBConnectionSettings &s = currentSettings().DB;
        s.Host = env("PGHOST", "localhost");
        s.Port = env("PGPORT", "5432");
        s.DatabaseName = database.isEmpty() ? db.name() : database;
        s.UserName = env("PGUSER", "postgres");
        s.UserPassword = env("PGPASSWORD", "");
        s.ConnectionTemplate = QStringLiteral(
            "Driver={PostgreSQL UNICODE};Server=[Host];Port=[Port];Database=[DatabaseName];"
            "Uid=[UserName];Pwd=[UserPassword];");
        // The port comes after the password here, unlike in the settings above. These arguments
        // are all strings, so the compiler does not notice two that are swapped.
        return toUpgradeDBTablesCheck(s.Host, s.DatabaseName, s.UserName, s.UserPassword, s.Port,
                                      driver);
    }
    // Captions pile up over several runs of check(), so a test that wants those of one run has to
    // clear the list before it.
    QStringList migrationCaptions() const
    {
        return captions.filter(QStringLiteral("Migrating database schema for table ["));
    }
};

TEST_F(SchemaValidation, CompleteSchemaPassesUntouched)
{
    VXT_REQUIRE_DATABASE(db);
    // A table whose name only ends like an older one is no older table.
    run(QStringLiteral("CREATE TABLE \"old_tb_PDUCircuit\" (\"CircuitID\" text)"));
    // Taken after the extra table is created, so the comparison below also shows that
    // old_tb_PDUCircuit is neither renamed nor dropped.
    const QStringList before = tables();
    // All group stamps joined in a fixed order: one rewritten row is enough to change the text,
    // even if the number of rows stays at 50.
    const QString stamps = valueOf(QStringLiteral(
        "SELECT string_agg(\"LastDateModified\", ',' ORDER BY \"GroupID\") FROM \"tb_IPDGroup\""));

    EXPECT_EQ(check(), 0);
    EXPECT_EQ(tables(), before);
    EXPECT_EQ(rowsOf(QStringLiteral("tb_IPDGroup")), 50);
    EXPECT_EQ(valueOf(QStringLiteral("SELECT string_agg(\"LastDateModified\", ',' ORDER BY "
                                     "\"GroupID\") FROM \"tb_IPDGroup\"")),
              stamps);
    EXPECT_TRUE(migrationCaptions().isEmpty());
    EXPECT_TRUE(answers.shown.isEmpty());
    EXPECT_EQ(errorLog(), QString());
    EXPECT_EQ(systemState().UnloadAllFlag, 0);
    EXPECT_EQ(captions.mid(0, 2),
              (QStringList {QStringLiteral("Verifying database schema ... "),
                            QStringLiteral("Updating database schema ... ")}));
    // The list of what the database held, each name followed by ",".
    EXPECT_TRUE(DatabaseTableList().endsWith(QLatin1Char(',')));
    // Each name ends with a comma, so commas count names: the 774 tables of the schema and
    // old_tb_PDUCircuit make 775.
    EXPECT_EQ(DatabaseTableList().count(QLatin1Char(',')), 775);
    // The comma put in front lets the first entry match too, and the commas on both sides keep
    // longer names such as tb_MFISensor from matching.
    EXPECT_TRUE((QLatin1Char(',') + DatabaseTableList()).contains(QStringLiteral(",tb_MF,")));
    // This list has commas between the names and none at its end, so 774 names give 773.
    EXPECT_EQ(SchemaTableList().count(QLatin1Char(',')), 773);
}

TEST_F(SchemaValidation, DroppedTablesComeBackAndMissingGroupRowsAreAdded)
{
    VXT_REQUIRE_DATABASE(db);
    for (const char *table : {"tb_Process", "tb_MFLogGroup07", "tb_PDUkWhLogGroup50V1"})
        run(QStringLiteral("DROP TABLE \"%1\"").arg(QLatin1String(table)));
    // Ids are text, but with two digits they sort like numbers: '01' to '10' stay and 40 rows go.
    run(QStringLiteral("DELETE FROM \"tb_IPDGroup\" WHERE \"GroupID\" > '10'"));
    // Ids that name no group are ignored; the groups they seem to name are still added.
    run(QStringLiteral("UPDATE \"tb_IPDGroup\" SET \"IPAddress\" = '10.0.0.1' WHERE \"GroupID\" "
                       "= '01'"));
    for (const char *id : {"ab", "77", " 5"})
        run(QStringLiteral("INSERT INTO \"tb_IPDGroup\" (\"GroupID\", \"GroupLevel\") VALUES (?, "
                           "'x')"),
            {QLatin1String(id)});
    // With '05' gone, the row " 5" is the one left that can stand for group 5.
    run(QStringLiteral("DELETE FROM \"tb_IPDGroup\" WHERE \"GroupID\" = '05'"));

    EXPECT_EQ(check(), 0);
    for (const char *table : {"tb_Process", "tb_MFLogGroup07", "tb_PDUkWhLogGroup50V1"})
        EXPECT_TRUE(tableExists(QLatin1String(table))) << table;
    // A look at the last outlet column shows that the table was rebuilt with its full definition
    // and not merely under its name.
    EXPECT_TRUE(columnsOf(QStringLiteral("tb_PDUkWhLogGroup50V1"))
                    .contains(QStringLiteral("Outlet72_kWh")));
    EXPECT_EQ(tables().size(), 774);

    // 9 rows kept, 3 odd ids, 40 new (" 5" counts as group 5).
    EXPECT_EQ(rowsOf(QStringLiteral("tb_IPDGroup")), 52);
    // The address set above is still there, so completing the rows does not write over a group
    // that exists.
    EXPECT_EQ(valueOf(QStringLiteral("SELECT \"IPAddress\" FROM \"tb_IPDGroup\" WHERE \"GroupID\" "
                                     "= '01'")),
              QStringLiteral("10.0.0.1"));
    // The row " 5" is taken as group 5, so no second row '05' is added for it. This is why the
    // total is 52 and not 53.
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) FROM \"tb_IPDGroup\" WHERE \"GroupID\" = '05'")), 0);
    // concat_ws leaves out nulls, so a null in one of the twelve columns would shorten the text
    // and fail the comparison. The stamp is a constant: the check has to take its time from a
    // clock held at that moment.
    EXPECT_EQ(valueOf(QStringLiteral(
                  "SELECT concat_ws('|', \"GroupID\", \"GroupLevel\", \"Enable\", "
                  "\"CmdPwControl\", \"IPAddress\", \"DevicePw\", \"CmdPw\", \"Status\", "
                  "\"SearchStatus\", \"MaintenanceStatus\", \"PwStatus\", \"LastDateModified\") "
                  "FROM \"tb_IPDGroup\" WHERE \"GroupID\" = '37'")),
              QStringLiteral("37|37|0|0|0.0.0.0|-|0|0|0|0|0|2024/03/15 10:20:30"));
    // Comparing the id with the level leaves out the three odd rows, whose level is 'x', however
    // the database's collation sorts them.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM \"tb_IPDGroup\" WHERE \"GroupID\" = "
                                   "\"GroupLevel\" AND \"GroupID\" BETWEEN '11' AND '50'")),
              40);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM \"tb_IPDGroup\" WHERE "
                                   "\"LastDateModified\" = '2024/03/15 10:20:30'")),
              40);
}

TEST_F(SchemaValidation, OlderTablesMoveToTheirSuccessorsAlsoWhenRunTwice)
{
    VXT_REQUIRE_DATABASE(db);
    run(QStringLiteral("INSERT INTO \"tb_PDU\" (\"PDUID\") VALUES ('p1')"));
    makeOlderTable(test::olderCircuitTable(), {QStringLiteral("c1"), QStringLiteral("c2")});
    // Values that stand out from the defaults, so that the checks below can tell a copied column
    // from one the new table filled in itself.
    run(QStringLiteral("UPDATE \"tb_PDUCircuit\" SET \"LoadAmp\" = '123', \"PDUID\" = 'p1'"));
    makeOlderTable(test::olderOutletTable(), {QStringLiteral("o1")});
    makeOlderTable(test::olderPDULogTable(QStringLiteral("05")), {QStringLiteral("l1")});
    makeOlderTable(test::olderKWhLogTable(QStringLiteral("05")), {QStringLiteral("k1")});
    run(QStringLiteral("UPDATE \"tb_PDUkWhLogGroup05\" SET \"Outlet48_kWh\" = '00001234'"));
    // Groups 05 and 50 are used for the log tables, so the last group is covered as well as one
    // with a leading zero.
    makeOlderTable(test::olderOutletLogTable(QStringLiteral("50")), {QStringLiteral("ol1")});

    EXPECT_EQ(check(), 0);
    EXPECT_TRUE(answers.shown.isEmpty()) << answers.shown.value(0).text.toStdString();
    EXPECT_EQ(systemState().UnloadAllFlag, 0);
    // The whole list is compared, which fixes the order of the moves too: circuits, outlets, then
    // the log tables. The comma inside the brackets is part of the caption.
    EXPECT_EQ(
        migrationCaptions(),
        (QStringList {
            QStringLiteral("Migrating database schema for table [tb_PDUCircuit,] ... "),
            QStringLiteral("Migrating database schema for table [tb_PDUOutlet,] ... "),
            QStringLiteral("Migrating database schema for table [tb_PDULogGroup05,] ... "),
            QStringLiteral("Migrating database schema for table [tb_PDUkWhLogGroup05,] ... "),
            QStringLiteral("Migrating database schema for table [tb_PDUOutletLogGroup50,] ... "),
        }));

    // In SQL, || with a null gives null, so '123p1' needs both columns to have been copied.
    EXPECT_EQ(valueOf(QStringLiteral("SELECT \"LoadAmp\" || \"PDUID\" FROM \"tb_PDUCircuitV1\" "
                                     "WHERE \"CircuitID\" = 'c2'")),
              QStringLiteral("123p1"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM \"tb_PDUOutletV1\" WHERE \"OutletID\" = "
                                   "'o1'")),
              1);
    EXPECT_EQ(rowsOf(QStringLiteral("tb_PDULogGroup05V1")), 1);
    // Outlet48_kWh brings its old reading along; Outlet49_kWh was given no value and reads "-".
    EXPECT_EQ(valueOf(QStringLiteral("SELECT \"Outlet48_kWh\" || '|' || \"Outlet49_kWh\" FROM "
                                     "\"tb_PDUkWhLogGroup05V1\" WHERE \"Idx\" = 'k1'")),
              QStringLiteral("00001234|-"));
    EXPECT_EQ(rowsOf(QStringLiteral("tb_PDUOutletLogGroup50V1")), 1);

    // Each older table is kept under its backup name with a key of its own and a note.
    for (const char *older : {"tb_PDUCircuit", "tb_PDUOutlet", "tb_PDULogGroup05",
                              "tb_PDUkWhLogGroup05", "tb_PDUOutletLogGroup50"})
        EXPECT_FALSE(tableExists(QLatin1String(older))) << older;
    // The name is built from BK, a running number, the older table's name and the day of the move.
    const QString backup = QStringLiteral("BK1_tb_PDUCircuit_20240315");
    ASSERT_TRUE(tableExists(backup));
    EXPECT_EQ(rowsOf(backup), 2);
    // The key has to be renamed with the table. PostgreSQL keeps index names unique within a
    // schema, so a key left as tb_PDUCircuit_pkey would be in the way when a table of the old name
    // is created again.
    EXPECT_EQ(constraintsOf(backup), QStringList {backup + QStringLiteral("_pkey:p")});
    EXPECT_EQ(primaryKeyColumnOf(backup), QStringLiteral("CircuitID"));
    EXPECT_EQ(commentOf(backup),
              QStringLiteral("Migrated to tb_PDUCircuitV1 on 2024/03/15 10:20:30"));
    EXPECT_EQ(constraintsOf(QStringLiteral("BK1_tb_PDUkWhLogGroup05_20240315")),
              QStringList {QStringLiteral("BK1_tb_PDUkWhLogGroup05_20240315_pkey:p")});
    EXPECT_EQ(primaryKeyColumnOf(QStringLiteral("BK1_tb_PDUOutletLogGroup50_20240315")),
              QStringLiteral("Idx"));

    // Nothing older left: a second run migrates nothing.
    captions.clear();
    EXPECT_EQ(check(), 0);
    EXPECT_TRUE(migrationCaptions().isEmpty());

    // An older table that turns up again the same day: its rows join those already moved, and
    // its backup takes the next number.
    makeOlderTable(test::olderCircuitTable(), {QStringLiteral("c2"), QStringLiteral("c3")});
    run(QStringLiteral("UPDATE \"tb_PDUCircuit\" SET \"LoadAmp\" = '999'"));
    EXPECT_EQ(check(), 0);
    EXPECT_TRUE(answers.shown.isEmpty());
    // c1 and c2 from the first move and c3 from this one.
    EXPECT_EQ(rowsOf(QStringLiteral("tb_PDUCircuitV1")), 3);
    // On a duplicate key the row already in the new table wins: 123 stays and 999 is not taken
    // over.
    EXPECT_EQ(valueOf(QStringLiteral("SELECT \"LoadAmp\" FROM \"tb_PDUCircuitV1\" WHERE "
                                     "\"CircuitID\" = 'c2'")),
              QStringLiteral("123"));
    EXPECT_EQ(rowsOf(backup), 2);
    // The second backup holds both rows, so the c2 with 999 that was not taken over can still be
    // found there.
    EXPECT_EQ(rowsOf(QStringLiteral("BK2_tb_PDUCircuit_20240315")), 2);
    EXPECT_EQ(constraintsOf(QStringLiteral("BK2_tb_PDUCircuit_20240315")),
              QStringList {QStringLiteral("BK2_tb_PDUCircuit_20240315_pkey:p")});
}

TEST_F(SchemaValidation, UnreachableOrEmptyDatabaseFailsTheValidation)
{
    // No server at that port: the list is empty and the start-up is to end.
    EXPECT_EQ(toUpgradeDBTablesCheck(QStringLiteral("127.0.0.1"), QStringLiteral("x"),
                                     QStringLiteral("u"), QStringLiteral("secret-pw"),
                                     QStringLiteral("1"), driver),
              -1);
    QString log = errorLog();
    EXPECT_TRUE(log.contains(QStringLiteral("ERROR_myDB_getTableList erro_code(0) : ")));
    EXPECT_TRUE(log.contains(QStringLiteral("myDBTestError erro_code(0) : myDBTestError :(0)")));
    EXPECT_TRUE(log.contains(QStringLiteral("ERROR_toUpgradeDBTablesCheck erro_code(-1) : 0, ")));
    // Failed connections are logged, but the password handed in above must not get into the log.
    EXPECT_FALSE(log.contains(QStringLiteral("secret-pw")));

    VXT_REQUIRE_DATABASE(db);
    // A database without any table is not provisioned here.
    const QString empty = db.name() + QStringLiteral("_empty");
    DbConnection admin;
    admin.open(test::connectionStringFor(env("PGDATABASE", "postgres")));
    admin.execute(QStringLiteral("CREATE DATABASE \"%1\"").arg(empty));
    // The outcome is stored first and judged after the database is dropped. The probe looks into
    // the database itself, since -1 alone would not show whether tables had been created on the
    // way.
    const qint16 result = check(empty);
    DbConnection probe;
    probe.open(test::connectionStringFor(empty));
    const QStringList created = probe.tables();
    probe.close();
    // FORCE ends sessions that are still connected; without it PostgreSQL refuses to drop a
    // database in use.
    admin.execute(QStringLiteral("DROP DATABASE \"%1\" WITH (FORCE)").arg(empty));
    EXPECT_EQ(result, -1);
    EXPECT_TRUE(created.isEmpty());
}

TEST_F(SchemaValidation, GroupRowsThatCannotBeCompletedGiveMinusTwo)
{
    VXT_REQUIRE_DATABASE(db);
    // The table is gone and the template cannot build it: the rows cannot be read.
    run(QStringLiteral("DROP TABLE \"tb_IPDGroup\""));
    // The other tables stay, so the run gets past the table list, which would give -1, and fails
    // at the group rows.
    useTemplate("; nothing\n");
    EXPECT_EQ(check(), -2);
    EXPECT_TRUE(
        errorLog().contains(QStringLiteral("ERROR_toUpgradeDBTablesCheck erro_code(-2) : 0, ")));
}

TEST_F(SchemaValidation, DriverConnectionTextFillsEachPlaceholderOnce)
{
    EXPECT_EQ(BuildDriverConnectionString(QStringLiteral("db.example"), QStringLiteral("db_VXT_03"),
                                          QStringLiteral("VXT_03"), QStringLiteral("pw"),
                                          QStringLiteral("5432"), driver),
              QStringLiteral("Driver={PostgreSQL UNICODE};Server=db.example;Port=5432;"
                             "Database=db_VXT_03;Uid=VXT_03;Pwd=pw;"));
    // A value can add no attribute, and a value that looks like a placeholder stays as it is.
    EXPECT_EQ(BuildDriverConnectionString(QStringLiteral("[Port]"), QStringLiteral("d"),
                                          QStringLiteral("u"), QStringLiteral("a;Server=evil}"),
                                          QStringLiteral("1"), QStringLiteral("x;Uid=root")),
              QStringLiteral("Driver={x;Uid=root};Server=[Port];Port=1;Database=d;Uid=u;"
                             "Pwd={a;Server=evil}}};"));
}

TEST_F(SchemaValidation, MissingNamesKeepTheExpectedOrder)
{
    struct Case
    {
        const char *present;
        const char *expected;
        const char *missing;
    };
    // The result follows the order of the expected list and puts a comma after each name, the last
    // one included. In the fourth case "A" does not match "a", and the single "b" present covers
    // just the first of the two expected, which leaves "a,b,". Empty entries are not reported as
    // missing.
    const Case cases[] = {
        {"", "a,b,c", "a,b,c,"},
        {"c,a,", "a,b,c", "b,"},
        {"a,b,c,x,", "a,b,c", ""},
        // Exact and case-sensitive; an entry is taken once.
        {"A,b,", "a,b,b", "a,b,"},
        {"tb_PDUCircuitV1,", "tb_PDUCircuit,tb_PDUCircuitV1", "tb_PDUCircuit,"},
        {"a,,b", ",a,,", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CheckDBSchema_For_NotExist(QLatin1String(c.present), QLatin1String(c.expected)),
                  QLatin1String(c.missing))
            << c.present << " / " << c.expected;
}

TEST_F(SchemaValidation, TableListAndCheckSeeOnlyBaseTables)
{
    VXT_REQUIRE_DATABASE(db);
    // The view gets into neither result below: the count stays at 774 and the check by name says
    // false.
    run(QStringLiteral("CREATE VIEW \"v_Groups\" AS SELECT * FROM \"tb_IPDGroup\""));
    const QString list = myDB_getTableList(db.connectionString());
    EXPECT_EQ(list.count(QLatin1Char(',')), 774);
    EXPECT_FALSE(list.contains(QStringLiteral("v_Groups")));
    EXPECT_TRUE(myDB_CheckTableExists(db.connectionString(), QStringLiteral("tb_PDUOutletV1")));
    // Tables created with quoted names keep their case in PostgreSQL, so the lower-case spelling
    // is another name.
    EXPECT_FALSE(myDB_CheckTableExists(db.connectionString(), QStringLiteral("tb_pduoutletv1")));
    EXPECT_FALSE(myDB_CheckTableExists(db.connectionString(), QStringLiteral("v_Groups")));

    // Without a server, both functions report through their result and the log, and no exception
    // reaches the caller.
    const QString nowhere = QStringLiteral("Driver={PostgreSQL UNICODE};Server=127.0.0.1;Port=1;"
                                           "Database=x;Uid=x;Pwd=x;");
    EXPECT_EQ(myDB_getTableList(nowhere), QString());
    EXPECT_FALSE(myDB_CheckTableExists(nowhere, QStringLiteral("tb_MF")));
    EXPECT_TRUE(errorLog().contains(QStringLiteral("ERROR_myDB_CheckTableExists erro_code(0) : ")));
}

} // namespace
} // namespace vxt
