/*
 * Runs TABLE_MIGRATION_to_V1 on a live database and checks what it leaves behind. A test arranges
 * the older table and, where needed, a template of its own, then calls listDatabaseTables, and
 * then migrates. That order matters, because the backup name is chosen from the list and not from
 * the tables as they are later. The result is an empty string when the program may go on and an
 * error text when it is to end. Captions, questions, the error log, UnloadAllFlag and the tables
 * themselves are compared afterwards.
 */
#include "schema/table_migration.h"

#include "tests/schema/schema_check_fixture.h"

namespace vxt {
namespace {

using Answer = Prompt::Answer;

const QString migrateFailure = QStringLiteral(
    "ERROR_TABLE_MIGRATION_to_V1:Fail to migrate data to table [tb_PDUCircuitV1]!");
// Questions are compared exactly, so both wordings are needed: this one follows a failed copy or
// rename, the next one a failed creation.
const QString termianteQuestion
    = QStringLiteral("\r\n\r\nContinue the migration? ([Yes] to continue migration, [No] to "
                     "termiante the migration and close application now.)");
const QString terminateQuestion
    = QStringLiteral("\r\n\r\nContinue the migration? ([Yes] to continue migration, [No] to "
                     "terminate the migration and close application now.)");

class TableMigration : public test::SchemaCheck
{
protected:
    // A template whose circuit section builds the real table but copies with the given text.
    void useCircuitTemplate(const QString &create, const QString &migrate)
    {
        useTemplate((QStringLiteral("[tb_PDUCircuitV1]\nSQL_CREATE=") + create
                     + QStringLiteral("\nSQL_MIGRATE=") + migrate + QStringLiteral("\n"))
                        .toUtf8());
    }
};

// The group number goes in front of the V1 ending: section tb_PDUkWhLogGroupV1 with group 05 reads
// tb_PDUkWhLogGroup05 and fills tb_PDUkWhLogGroup05V1.
TEST_F(TableMigration, MissingSuccessorIsBuiltFilledAndTheOlderTableKept)
{
    VXT_REQUIRE_DATABASE(db);
    makeOlderTable(test::olderKWhLogTable(QStringLiteral("05")),
                   {QStringLiteral("a"), QStringLiteral("b")});
    run(QStringLiteral("DROP TABLE \"tb_PDUkWhLogGroup05V1\""));
    // Both rows get the same value in one late column, so the count of 2 below shows that the copy
    // carried this column over for each row.
    run(QStringLiteral("UPDATE \"tb_PDUkWhLogGroup05\" SET \"Outlet48_kWh\" = '00000042'"));
    listDatabaseTables();

    EXPECT_EQ(TABLE_MIGRATION_to_V1(QStringLiteral("tb_PDUkWhLogGroupV1"), QStringLiteral("05"),
                                    db.connectionString()),
              QString());
    // The list fixes the order of the steps: both statements are read before anything is built,
    // and the older table is renamed last, after its rows were copied. The spelling is part of the
    // comparison.
    EXPECT_EQ(captions,
              (QStringList {
                  QStringLiteral("Reading table creation template [tb_PDUkWhLogGroupV1] ... "),
                  QStringLiteral("Reading table migration template [tb_PDUkWhLogGroupV1] ... "),
                  QStringLiteral("Bulding table [tb_PDUkWhLogGroup05V1] ... "),
                  QStringLiteral("migrating data to table [tb_PDUkWhLogGroup05V1] ... "),
                  QStringLiteral("Updating table [tb_PDUkWhLogGroup05] to "
                                 "[BK1_tb_PDUkWhLogGroup05_20240315] ... "),
              }));
    EXPECT_EQ(columnsOf(QStringLiteral("tb_PDUkWhLogGroup05V1")),
              columnsOf(QStringLiteral("tb_PDUkWhLogGroup06V1")));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM \"tb_PDUkWhLogGroup05V1\" WHERE "
                                   "\"Outlet48_kWh\" = '00000042'")),
              2);
    // The backup name is made of BK with the first free number, the older name and the date. The
    // older name is gone afterwards because the table is renamed, not copied.
    EXPECT_EQ(rowsOf(QStringLiteral("BK1_tb_PDUkWhLogGroup05_20240315")), 2);
    EXPECT_FALSE(tableExists(QStringLiteral("tb_PDUkWhLogGroup05")));
    EXPECT_TRUE(answers.shown.isEmpty());
    EXPECT_EQ(errorLog(), QString());
}

// The successor already holds o1, and the older table holds o1 and o2. The copy has to add o2 and
// leave o1 alone, and with BK1 taken the older table must go to BK2.
TEST_F(TableMigration, EarlierBrokenRunIsCompletedUnderTheNextFreeBackupName)
{
    VXT_REQUIRE_DATABASE(db);
    makeOlderTable(test::olderOutletTable(), {QStringLiteral("o1"), QStringLiteral("o2")});
    run(QStringLiteral("UPDATE \"tb_PDUOutlet\" SET \"Name\" = 'older'"));
    // The earlier run had copied one row and left its first backup behind.
    run(QStringLiteral("INSERT INTO \"tb_PDUOutletV1\" (\"OutletID\", \"Name\") VALUES ('o1', "
                       "'kept')"));
    run(QStringLiteral("CREATE TABLE \"BK1_tb_PDUOutlet_20240315\" (\"OutletID\" text)"));
    listDatabaseTables();

    EXPECT_EQ(
        TABLE_MIGRATION_to_V1(QStringLiteral("tb_PDUOutletV1"), QString(), db.connectionString()),
        QString());
    // Ordering inside the aggregate gives one fixed string: o1 keeps its name from the earlier
    // run, and only o2 arrives as 'older'.
    EXPECT_EQ(valueOf(QStringLiteral("SELECT string_agg(\"OutletID\" || '=' || \"Name\", ',' "
                                     "ORDER BY \"OutletID\") FROM \"tb_PDUOutletV1\"")),
              QStringLiteral("o1=kept,o2=older"));
    const QString backup = QStringLiteral("BK2_tb_PDUOutlet_20240315");
    EXPECT_EQ(rowsOf(backup), 2);
    // The foreign key to tb_PDU went with the old key.
    EXPECT_EQ(constraintsOf(backup), QStringList {backup + QStringLiteral("_pkey:p")});
    EXPECT_EQ(primaryKeyColumnOf(backup), QStringLiteral("OutletID"));
    EXPECT_EQ(commentOf(backup),
              QStringLiteral("Migrated to tb_PDUOutletV1 on 2024/03/15 10:20:30"));
}

// One broken copy statement is run twice. Yes goes on to the rename and returns an empty string
// although no row was copied; No returns the error text, raises UnloadAllFlag and leaves the older
// table in place.
TEST_F(TableMigration, FailedCopyAsksAndTheAnswerDecides)
{
    VXT_REQUIRE_DATABASE(db);
    const QString create = shipped("tb_PDUCircuitV1", "SQL_CREATE");
    // The copy breaks; the value in it must not reach the log.
    useCircuitTemplate(create,
                       QStringLiteral("INSERT INTO \"tb_PDUCircuitV1\" (\"CircuitID\", "
                                      "\"NoSuchColumn\") VALUES ('secret-value', 'x');"));
    const QString backup = QStringLiteral("BK1_tb_PDUCircuit_20240315");

    // "Yes": the older table still moves to its backup name and the migration ends normally.
    makeOlderTable(test::olderCircuitTable(), {QStringLiteral("c1")});
    listDatabaseTables();
    answers.answers = {Answer::Yes};
    EXPECT_EQ(
        TABLE_MIGRATION_to_V1(QStringLiteral("tb_PDUCircuitV1"), QString(), db.connectionString()),
        QString());
    ASSERT_EQ(answers.shown.size(), 1);
    EXPECT_EQ(answers.shown[0].text, migrateFailure + termianteQuestion);
    EXPECT_EQ(systemState().UnloadAllFlag, 0);
    EXPECT_TRUE(tableExists(backup));
    EXPECT_FALSE(tableExists(QStringLiteral("tb_PDUCircuit")));
    const QString log = errorLog();
    // The failed statement itself is logged, with its quoted literals masked: 'secret-value' and
    // 'x' both come out as '***'.
    EXPECT_TRUE(log.contains(QStringLiteral("ERROR_myEXECUTE_SQL erro_code(0) : myEXECUTE_SQL, "
                                            "error_code=4, ")));
    EXPECT_TRUE(log.contains(QStringLiteral("VALUES ('***', '***');")));
    EXPECT_FALSE(log.contains(QStringLiteral("secret-value")));
    // After Yes the migration adds no error line of its own; after No, at the end of the test, it
    // does.
    EXPECT_FALSE(log.contains(QStringLiteral("ERROR_TABLE_MIGRATION_to_V1 erro_code")));

    // "No": the program is to end; the older table stays where it was.
    makeOlderTable(test::olderCircuitTable(), {QStringLiteral("c2")});
    // The list is taken again and now contains BK1 from the first half, so a rename would go to
    // BK2. That name is checked below to be absent.
    listDatabaseTables();
    answers.shown.clear();
    answers.answers = {Answer::No};
    EXPECT_EQ(
        TABLE_MIGRATION_to_V1(QStringLiteral("tb_PDUCircuitV1"), QString(), db.connectionString()),
        migrateFailure);
    EXPECT_EQ(answers.shown.size(), 1);
    EXPECT_EQ(systemState().UnloadAllFlag, -1);
    EXPECT_TRUE(tableExists(QStringLiteral("tb_PDUCircuit")));
    EXPECT_FALSE(tableExists(QStringLiteral("BK2_tb_PDUCircuit_20240315")));
    EXPECT_EQ(captions.last(), migrateFailure);
    EXPECT_TRUE(errorLog().contains(QStringLiteral("ERROR_TABLE_MIGRATION_to_V1 erro_code(0) : ")
                                    + migrateFailure));
}

// Each step that fails asks its own question. In the first half creation and copy fail in turn; in
// the second both work and the rename fails.
TEST_F(TableMigration, FailedCreationAndFailedRenameAsk)
{
    VXT_REQUIRE_DATABASE(db);
    makeOlderTable(test::olderCircuitTable(), {QStringLiteral("c1")});
    run(QStringLiteral("DROP TABLE \"tb_PDUCircuitV1\""));
    // The unfinished statement makes creation fail. The copy statement is the shipped one and
    // fails only because its target table does not exist.
    useCircuitTemplate(QStringLiteral("CREATE TABLE broken ("),
                       shipped("tb_PDUCircuitV1", "SQL_MIGRATE"));
    listDatabaseTables();
    // Creation fails ("Yes"), so the copy fails too ("No").
    answers.answers = {Answer::Yes, Answer::No};
    EXPECT_EQ(
        TABLE_MIGRATION_to_V1(QStringLiteral("tb_PDUCircuitV1"), QString(), db.connectionString()),
        migrateFailure);
    ASSERT_EQ(answers.shown.size(), 2);
    EXPECT_EQ(answers.shown[0].text,
              QStringLiteral("ERROR_TABLE_MIGRATION_to_V1:Fail to create table [tb_PDUCircuitV1]!")
                  + terminateQuestion);
    EXPECT_EQ(answers.shown[1].text, migrateFailure + termianteQuestion);
    EXPECT_TRUE(tableExists(QStringLiteral("tb_PDUCircuit")));

    // The backup name is chosen against the list taken at the start: a table made since
    // blocks the rename.
    resetSystemState();
    // Both statements are the shipped ones again, so creation and copy succeed and the rename is
    // the step left to fail.
    useCircuitTemplate(shipped("tb_PDUCircuitV1", "SQL_CREATE"),
                       shipped("tb_PDUCircuitV1", "SQL_MIGRATE"));
    run(QStringLiteral("CREATE TABLE \"BK1_tb_PDUCircuit_20240315\" (\"CircuitID\" text)"));
    answers.shown.clear();
    answers.answers = {Answer::No};
    const QString alterFailure = QStringLiteral("ERROR_TABLE_MIGRATION_to_V1:Fail to alter table "
                                                "[tb_PDUCircuit] to [BK1_tb_PDUCircuit_20240315]!");
    EXPECT_EQ(
        TABLE_MIGRATION_to_V1(QStringLiteral("tb_PDUCircuitV1"), QString(), db.connectionString()),
        alterFailure);
    ASSERT_EQ(answers.shown.size(), 1);
    EXPECT_EQ(answers.shown[0].text, alterFailure + termianteQuestion);
    EXPECT_EQ(systemState().UnloadAllFlag, -1);
    // The copy before it stays: there is no transaction around the steps.
    EXPECT_EQ(rowsOf(QStringLiteral("tb_PDUCircuitV1")), 1);
    EXPECT_TRUE(tableExists(QStringLiteral("tb_PDUCircuit")));
}

// These inputs are refused with an error text and a raised flag, but no question. The connection
// string names no usable driver and no database is required, since the cases end before one is
// needed.
TEST_F(TableMigration, WhatCannotStartEndsTheProgramWithoutAQuestion)
{
    struct Case
    {
        const char *templateText;
        const char *section;
        const char *group;
        const char *errorText;
    };
    // A missing SQL_CREATE or an empty SQL_MIGRATE gives Error:(0), while a section that the
    // migration does not accept or a group that does not fit the table gives error 5. The last
    // case is a well-formed group for a table that takes none.
    const Case cases[] = {
        {"[tb_PDUCircuitV1]\nSQL_MIGRATE=SELECT 1;\n", "tb_PDUCircuitV1", "", "Error:(0)"},
        {"[tb_PDUCircuitV1]\nSQL_CREATE=SELECT 1;\nSQL_MIGRATE=\n", "tb_PDUCircuitV1", "",
         "Error:(0)"},
        {"", "tb_PDUSensor", "", "Error:Invalid procedure call or argument(5)"},
        // The group goes into table names: two digits or nothing at all.
        {"", "tb_PDULogGroupV1", "5\"; DROP TABLE x; --",
         "Error:Invalid procedure call or argument(5)"},
        {"", "tb_PDUOutletV1", "07", "Error:Invalid procedure call or argument(5)"},
    };
    for (const Case &c : cases) {
        resetSystemState();
        useTemplate(c.templateText);
        const QString result = TABLE_MIGRATION_to_V1(
            QLatin1String(c.section), QString::fromUtf8(c.group), QStringLiteral("Driver={none};"));
        EXPECT_EQ(result, QLatin1String(c.errorText)) << c.section;
        EXPECT_EQ(systemState().UnloadAllFlag, -1) << c.section;
        EXPECT_EQ(captions.last(), QLatin1String(c.errorText)) << c.section;
    }
    EXPECT_TRUE(answers.shown.isEmpty());
    EXPECT_TRUE(errorLog().contains(
        QStringLiteral("ERROR_TABLE_MIGRATION_to_V1 erro_code(0) : Error:(0)")));
}

// A quote inside a name is doubled so that it cannot end the name early: a"b turns into "a""b". An
// empty name still gets its pair of quotes.
TEST_F(TableMigration, NamesAreQuotedWithTheSystemsQuote)
{
    EXPECT_EQ(QuoteName(QStringLiteral("tb_PDUCircuit")), QStringLiteral("\"tb_PDUCircuit\""));
    EXPECT_EQ(QuoteName(QStringLiteral("a\"b")), QStringLiteral("\"a\"\"b\""));
    EXPECT_EQ(QuoteName(QString()), QStringLiteral("\"\""));
}

} // namespace
} // namespace vxt
