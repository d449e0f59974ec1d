/*
 * Builds tables and their default rows from the schema template in a real PostgreSQL database and
 * checks what comes out. The fixture gives a test a program folder, which holds the template and
 * the error log, a scripted prompt and a record of the progress captions; its query helpers work
 * on the prepared database until useEmptyDatabase() switches them to a new one without tables.
 * CREATE_TABLES_IFNOTEXIST takes a list of names and a connection string and returns an empty text
 * on success or the failure text. Further tests hold the column order that inserts without column
 * names depend on, and the handling of failing statements.
 */
#include "schema/table_creation.h"

#include "foundation/settings_record.h"
#include "foundation/system_state.h"
#include "platform/profile_string.h"
#include "platform/prompt.h"
#include "schema/progress_label.h"
#include "schema/schema_table_set.h"
#include "schema/schema_template.h"
#include "tests/support/program_folder.h"
#include "tests/support/test_database.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <memory>

namespace vxt {
namespace {

const QString schemaFile = QStringLiteral(VXT_SCHEMA_TEMPLATE_FILE);

// A program folder of the test's own with the shipped schema template (or one of the test's).
class TableCreation : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The resets come first, since they would undo the version, folder and logging values set
        // after them.
        resetSettingsRecords();
        resetSystemState();
        SetAppVersionInfo(settingsIndex());
        currentSettings().ProgramFolder = folder.path();
        // Several tests search the log for failure texts, so writing errors to files has to be
        // switched on; errorLog() reads those files back.
        currentSettings().Debug.log_error_tofile = QStringLiteral("1");
        // The prompt and the caption callback point into this fixture object and have to be taken
        // back in TearDown, before the object is gone.
        setPrompt(&answers);
        ProgressLabel() = [this](const QString &caption) {
            captions << caption;
        };
    }
    void TearDown() override
    {
        // The test's own connection is closed before its database is dropped.
        emptyConnection.reset();
        // Stays empty in tests that did not call useEmptyDatabase(), which then have nothing to
        // drop.
        if (!emptyDatabase.isEmpty()) {
            try {
                DbConnection admin;
                admin.open(
                    test::connectionStringFor(qEnvironmentVariable("PGDATABASE", "postgres")));
                admin.execute(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)")
                                  .arg(emptyDatabase));
            } catch (const Failure &) { }
        }
        ProgressLabel() = nullptr;
        setPrompt(nullptr);
        resetSettingsRecords();
        resetSystemState();
    }

    // QFile::copy does not replace an existing file, so this has to run before anything else puts
    // a template into the folder.
    void useShippedTemplate()
    {
        ASSERT_TRUE(QFile::copy(schemaFile, folder.file(QLatin1String(SchemaTemplateFileName))));
    }
    // Opening for writing empties the file, so an earlier template is replaced. The file is closed
    // when the function returns, and the content is on disk before the code under test reads it.
    void useTemplate(const QByteArray &content)
    {
        QFile file(folder.file(QLatin1String(SchemaTemplateFileName)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    // Joins all files below the Error folder in no particular order, so tests should look for
    // parts of the text and not for positions. The folder path ends with a slash, which is why
    // "Error" is appended directly.
    QString errorLog() const
    {
        QString text;
        QDirIterator it(folder.path() + QStringLiteral("Error"), QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (file.open(QIODevice::ReadOnly))
                text += QString::fromLatin1(file.readAll());
        }
        return text;
    }

    // Switches the test's queries to a new database without tables.
    void useEmptyDatabase()
    {
        // The name is stored before the database is created, so TearDown cleans up even if a later
        // step here throws. IF EXISTS there covers the case that the creation itself failed.
        emptyDatabase = db.name() + QStringLiteral("_empty");
        DbConnection admin;
        admin.open(test::connectionStringFor(qEnvironmentVariable("PGDATABASE", "postgres")));
        admin.execute(QStringLiteral("CREATE DATABASE \"%1\"").arg(emptyDatabase));
        emptyConnection = std::make_unique<DbConnection>();
        emptyConnection->open(test::connectionStringFor(emptyDatabase));
    }
    // The switch for the helpers below: once the empty database is open, count(), tableExists(),
    // columnsOf() and valueOf() all query that one.
    DbConnection &connection() { return emptyConnection ? *emptyConnection : db.connection(); }
    // Has to follow the same choice as connection(). Otherwise the code under test would build in
    // one database while the helpers look into the other.
    QString connectionString() const
    {
        return emptyConnection ? test::connectionStringFor(emptyDatabase) : db.connectionString();
    }

    // Reads the first column of the first row, whatever its name, so the statement has to return a
    // row. Text that is no number comes back as 0.
    int count(const QString &sql)
    {
        DbRowSet rows = connection().query(sql);
        return rows.value(rows.columnNames().first()).toInt();
    }
    int rowsOf(const QString &table)
    {
        return count(QStringLiteral("SELECT COUNT(*) AS n FROM \"%1\"").arg(table));
    }
    bool tableExists(const QString &table) { return connection().tables().contains(table); }
    // Names in the order of the table's columns, which is the order an INSERT without column names
    // fills. An unknown table gives an empty list.
    QStringList columnsOf(const QString &table)
    {
        QStringList names;
        DbRowSet rows = connection().query(
            QStringLiteral("SELECT column_name FROM information_schema.columns WHERE table_name "
                           "= ? ORDER BY ordinal_position"),
            {table});
        for (; !rows.atEnd(); rows.moveNext())
            names << rows.value(QStringLiteral("column_name"));
        return names;
    }
    QString valueOf(const QString &sql, const QVariantList &values = {})
    {
        DbRowSet rows = connection().query(sql, values);
        return rows.atEnd() ? QStringLiteral("<none>") : rows.value(rows.columnNames().first());
    }
    test::TestDatabase db;
    test::ProgramFolder folder;
    // A database without tables, made for one test and dropped with it.
    QString emptyDatabase;
    std::unique_ptr<DbConnection> emptyConnection;
    ScriptedPrompt answers;
    QStringList captions;
};

TEST_F(TableCreation, WholeTableSetFromShippedTemplateWithDefaultRows)
{
    VXT_REQUIRE_DATABASE(db);
    useShippedTemplate();
    // A folder name with a quote and a backslash must still be stored as one literal.
    const QString odd = folder.path() + QStringLiteral("it's\\here/");
    ASSERT_TRUE(QDir().mkpath(odd));
    ASSERT_TRUE(QFile::copy(schemaFile, odd + QLatin1String(SchemaTemplateFileName)));
    currentSettings().ProgramFolder = odd;
    // The prepared database already holds the tables and creating them again fails, so the full
    // set needs a database of its own.
    useEmptyDatabase();
    ASSERT_TRUE(connection().tables().isEmpty());

    EXPECT_EQ(CREATE_TABLES_IFNOTEXIST(BuildSchemaTableList(), connectionString()), QString());
    // The single blank at the end clears the progress label.
    EXPECT_EQ(captions.last(), QStringLiteral(" "));
    EXPECT_TRUE(answers.shown.isEmpty());

    const QStringList expected = BuildSchemaTableList().split(QLatin1Char(','));
    ASSERT_EQ(expected.size(), 774);
    QStringList present = connection().tables();
    // Both lists are sorted because the database need not return its tables in the order of their
    // creation.
    present.sort();
    QStringList sortedExpected = expected;
    sortedExpected.sort();
    EXPECT_EQ(present, sortedExpected);

    EXPECT_EQ(rowsOf(QStringLiteral("tb_IPDGroup")), 50);
    // The number is padded to two digits, giving "01" to "50", the form in which the ids are
    // stored.
    QStringList groups;
    for (int g = 1; g <= 50; ++g)
        groups << QStringLiteral("%1").arg(g, 2, 10, QLatin1Char('0'));
    EXPECT_EQ(valueOf(QStringLiteral("SELECT string_agg(\"GroupID\", ',' ORDER BY \"GroupID\") "
                                     "FROM \"tb_IPDGroup\" WHERE \"GroupID\" = \"GroupLevel\"")),
              groups.join(QLatin1Char(',')));
    // 50 groups with 16 MFID values each make 800, and six schedules for each of those make 4800
    // rows, or 96 per group.
    EXPECT_EQ(rowsOf(QStringLiteral("tb_MFOutletSchedule")), 4800);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(DISTINCT \"MFID\") FROM \"tb_MFOutletSchedule\"")),
              800);
    // The default rows carry the two-digit schedule number in their name.
    EXPECT_EQ(valueOf(QStringLiteral("SELECT \"MFID\" || '|' || \"ScheduleLevel\" || '|' || "
                                     "\"Name\" || '|' || \"Year\" || '|' || \"P4\" || '|' || "
                                     "\"ScheduleStatus\" FROM \"tb_MFOutletSchedule\" WHERE "
                                     "\"ScheduleID\" = '031205'")),
              QStringLiteral("0312|05|OutletSchedule05|-|") + QString(48, QLatin1Char('0'))
                  + QStringLiteral("|0000"));
    EXPECT_EQ(valueOf(QStringLiteral("SELECT \"Password\" FROM \"tb_SystemUser\" WHERE "
                                     "\"SystemUserID\" = '00' AND \"UserID\" = 'admin' AND "
                                     "\"Enable\" = '1' AND \"SystemCreated\" = '1'")),
              QStringLiteral("3B0E81D46C2A95F7E14D08B3C6A29E51"));
    EXPECT_EQ(rowsOf(QStringLiteral("tb_SystemUser")), 5);
    EXPECT_EQ(rowsOf(QStringLiteral("tb_SMTPRecipient")), 5);
    // Compared with the settings and not with fixed texts, so a new model or build code needs no
    // change here.
    EXPECT_EQ(valueOf(QStringLiteral("SELECT \"Value\" FROM \"tb_SystemStatus\" WHERE \"Idx\" = "
                                     "'Model'")),
              currentSettings().Version.ModelCode);
    EXPECT_EQ(valueOf(QStringLiteral("SELECT \"Value\" FROM \"tb_SystemStatus\" WHERE \"Idx\" = "
                                     "'Version'")),
              currentSettings().Version.BuildCode);
    EXPECT_EQ(valueOf(QStringLiteral("SELECT \"Value\" FROM \"tb_SystemStatus\" WHERE \"Idx\" = "
                                     "'NodeNumber'")),
              QStringLiteral("50"));
    EXPECT_EQ(valueOf(QStringLiteral("SELECT \"Value\" FROM \"tb_GeneralSetting\" WHERE \"Idx\" = "
                                     "'AutoDataRefresh'")),
              QStringLiteral("20"));
    // Backslashes are stored as "#SL", so it's\here/ is expected as it's#SLhere/. The quote has to
    // come through unchanged.
    QString path = odd;
    path.replace(QLatin1Char('\\'), QStringLiteral("#SL"));
    EXPECT_EQ(valueOf(QStringLiteral("SELECT \"Path\" FROM \"tb_BackupSetting\" WHERE \"Idx\" = "
                                     "'SystemIndex'")),
              path);
    // Looks at the expected value itself: it makes sure the folder name really held both special
    // characters when the comparison above passed.
    EXPECT_TRUE(path.contains(QStringLiteral("it's#SLhere/")));
    // Every time stamp of the default rows is the one moment of the creation.
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(DISTINCT \"LastDateModified\") FROM \"tb_IPDGroup\"")),
        1);
    // One row is enough here, since the count above shows that all rows share a single stamp.
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^\\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d$"))
            .match(valueOf(QStringLiteral("SELECT \"LastDateModified\" FROM \"tb_IPDGroup\"")))
            .hasMatch());
}

// The other tests rely on the prepared database having the tables and default rows that a creation
// from the template gives. If it falls behind the table list, this test says so directly.
TEST_F(TableCreation, TemplateDatabaseOfTheRunHoldsTheSystemsSchema)
{
    VXT_REQUIRE_DATABASE(db);
    QStringList present = db.connection().tables();
    present.sort();
    QStringList expected = BuildSchemaTableList().split(QLatin1Char(','));
    expected.sort();
    EXPECT_EQ(present, expected);
    EXPECT_EQ(rowsOf(QStringLiteral("tb_IPDGroup")), 50);
    EXPECT_EQ(rowsOf(QStringLiteral("tb_MFOutletSchedule")), 4800);
}

// The inserts that name no columns rely on these orders and counts.
TEST_F(TableCreation, ColumnsStandInTheOrderTheWritersUse)
{
    VXT_REQUIRE_DATABASE(db);
    struct Case
    {
        const char *table;
        int columns;
        int position; // 1-based
        const char *column;
    };
    // A column that is added, removed or moved shifts the values of inserts without column names,
    // so such a change has to be made here and in the writers together. One group stands for each
    // family of log tables. The numbers can be checked by hand: in tb_PDUkWhLogGroup07V1,
    // Outlet01_kWh at 31 leaves places 31 to 102, exactly 72, for the outlets up to Outlet72_kWh.
    const Case cases[] = {
        {"tb_IPDGroup", 12, 12, "LastDateModified"},
        {"tb_IPDongle", 14, 3, "Name"},
        {"tb_IPDongle", 14, 4, "Pw"},
        {"tb_MF", 14, 14, "OverdueSetting"},
        {"tb_MFISensor", 20, 18, "LastDateModified"},
        {"tb_MFOSensor", 24, 21, "Evt12"},
        {"tb_PDU", 23, 16, "LogInterval"},
        {"tb_PDUCircuitV1", 24, 4, "Voltage"},
        {"tb_PDUOutletV1", 28, 18, "ActivePower"},
        {"tb_PDUOutletV1", 28, 22, "LogInterval"},
        {"tb_PDUSensor", 24, 18, "LogInterval"},
        {"tb_FanUnit", 21, 14, "LogInterval"},
        {"tb_FanUnitFan", 11, 8, "LogInterval"},
        {"tb_FanUnitSensor", 15, 5, "CFMDriven"},
        {"tb_MFOutletSchedule", 19, 18, "ScheduleStatus"},
        {"tb_Process", 4, 2, "GroupLevel"},
        {"tb_Request", 7, 6, "UserID"},
        {"tb_SMTPServer", 11, 9, "UserPw"},
        {"tb_SMTPList", 3, 2, "FileName"},
        {"tb_SystemEvent", 7, 4, "Event"},
        {"tb_EventIPDGroup01", 7, 7, "Remark"},
        {"tb_MFLogGroup07", 65, 4, "MFLevel"},
        {"tb_DoorLogGroup07", 27, 27, "ISensor10_SubStatus01"},
        {"tb_FanUnitLogGroup07", 35, 12, "FanUnit_FanUnitLevel"},
        {"tb_FanUnitFanLogGroup07", 31, 27, "Fan_FanLevel"},
        {"tb_PDULogGroup07V1", 64, 12, "PDU_PDULevel"},
        {"tb_63APDULogGroup07", 100, 100, "Circuit04_CircuitLoadAmpStatus"},
        {"tb_3PHPDULogGroup07", 136, 29, "Circuit01_Voltage"},
        {"tb_PDUSensorLogGroup07", 62, 62, "Sensor02_HumidReadingStatus"},
        {"tb_PDUOutletLogGroup07V1", 50, 29, "Outlet_OutletLevel"},
        {"tb_63APDUOutletLogGroup07", 50, 50, "Outlet_OutletOnOffStatus"},
        {"tb_3PHPDUOutletLogGroup50", 50, 44, "Outlet_ActivePower"},
        {"tb_PDUkWhLogGroup07V1", 102, 31, "Outlet01_kWh"},
        {"tb_63APDUkWhLogGroup07", 104, 32, "Circuit04_kWh"},
        {"tb_3PHPDUkWhLogGroup07", 106, 106, "Outlet72_kWh"},
    };
    for (const Case &c : cases) {
        const QStringList columns = columnsOf(QLatin1String(c.table));
        EXPECT_EQ(columns.size(), c.columns) << c.table;
        // Must end the test on failure: with an unknown table or too few columns, the index below
        // would run past the end of the list.
        ASSERT_GE(columns.size(), c.position) << c.table;
        EXPECT_EQ(columns[c.position - 1], QLatin1String(c.column)) << c.table;
    }
    EXPECT_EQ(columnsOf(QStringLiteral("tb_MFISensor")).mid(0, 3),
              (QStringList {QStringLiteral("ISensorID"), QStringLiteral("MFID"),
                            QStringLiteral("ISensorLevel")}));
}

TEST_F(TableCreation, RowsLeavingColumnsOutTakeDefaultsOrNull)
{
    VXT_REQUIRE_DATABASE(db);
    DbConnection &c = db.connection();
    // The schedule write's insert gives 18 values; the time stamp comes from the table.
    QVariantList values;
    for (int i = 0; i < 18; ++i)
        values << QStringLiteral("v");
    // An id outside the default rows, whose groups end at 50, so the key is free.
    values[0] = QStringLiteral("999901");
    QStringList marks;
    for (int i = 0; i < 18; ++i)
        marks << QStringLiteral("?");
    c.execute(QStringLiteral("INSERT INTO \"tb_MFOutletSchedule\" VALUES(%1)").arg(marks.join(',')),
              values);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d$"))
                    .match(valueOf(QStringLiteral("SELECT \"LastDateModified\" FROM "
                                                  "\"tb_MFOutletSchedule\" WHERE \"ScheduleID\" "
                                                  "= '999901'")))
                    .hasMatch());
    // A request row as the front end might write it, and a kWh row without its outlets.
    c.execute(QStringLiteral("INSERT INTO \"tb_Request\" (\"RequestID\", \"Input\") VALUES (?, ?)"),
              {QStringLiteral("R1"), QStringLiteral("x")});
    c.execute(QStringLiteral("INSERT INTO \"tb_PDUkWhLogGroup03V1\" (\"Idx\") VALUES ('k')"));
    EXPECT_EQ(valueOf(QStringLiteral("SELECT \"Outlet72_kWh\" FROM \"tb_PDUkWhLogGroup03V1\"")),
              QStringLiteral("-"));
    // A process id is a request id of 64 characters and nine digits.
    c.execute(QStringLiteral("INSERT INTO \"tb_Process\" VALUES (?, '01', '01', '-')"),
              {QString(64, QLatin1Char('r')) + QStringLiteral("123456789")});
    // The key is required and unique.
    EXPECT_THROW(c.execute(QStringLiteral("INSERT INTO \"tb_Request\" (\"Input\") VALUES ('x')")),
                 Failure);
    // The default rows already contain group '01', so this one breaks the key's uniqueness.
    EXPECT_THROW(
        c.execute(QStringLiteral("INSERT INTO \"tb_IPDGroup\" (\"GroupID\") VALUES ('01')")),
        Failure);
}

TEST_F(TableCreation, ExistingTableStopsTheListWithItsFailureText)
{
    VXT_REQUIRE_DATABASE(db);
    useShippedTemplate();
    // tb_MF stays and makes the first name fail. tb_Process is removed so that its absence
    // afterwards shows that the list ended at the failure.
    db.connection().execute(QStringLiteral("DROP TABLE \"tb_Process\""));

    const QString result
        = CREATE_TABLES_IFNOTEXIST(QStringLiteral("tb_MF,tb_Process"), db.connectionString());
    EXPECT_EQ(result, QStringLiteral("Error:Fail to create table [tb_MF]!"));
    EXPECT_FALSE(tableExists(QStringLiteral("tb_Process")));
    const QString log = errorLog();
    EXPECT_TRUE(log.contains(QStringLiteral("ERROR_CREATE_TABLES_IFNOTEXIST")));
    EXPECT_TRUE(log.contains(QStringLiteral("Error:Fail to create table [tb_MF]!")));
    // The statement runner's own line, with the stage of the execution.
    EXPECT_TRUE(log.contains(QStringLiteral("ERROR_myEXECUTE_SQL")));
    // The code tells how far the statement got: 4 when the database refuses it, 1 in the last test
    // below, where no connection can be made.
    EXPECT_TRUE(log.contains(QStringLiteral("myEXECUTE_SQL, error_code=4, ")));

    // A name without a section is passed over; the next one is built.
    EXPECT_EQ(CREATE_TABLES_IFNOTEXIST(QStringLiteral("tb_NoSuchTable,,tb_Process,"),
                                       db.connectionString()),
              QString());
    EXPECT_TRUE(tableExists(QStringLiteral("tb_Process")));
}

TEST_F(TableCreation, EmptyListOrOnlyCommasDoesNothing)
{
    for (const QString &names : {QString(), QStringLiteral(",,,")}) {
        captions.clear();
        // This connection string leads to no database, so the empty result shows that none was
        // needed. The label is cleared all the same.
        EXPECT_EQ(CREATE_TABLES_IFNOTEXIST(names, QStringLiteral("Driver={none};")), QString());
        EXPECT_EQ(captions, QStringList {QStringLiteral(" ")});
    }
}

TEST_F(TableCreation, MissingTemplateIsAFailure)
{
    // Neither template helper was called, so the folder holds no template. The rest of the text
    // depends on the folder and is not compared.
    const QString result
        = CREATE_TABLES_IFNOTEXIST(QStringLiteral("tb_MF"), QStringLiteral("Driver={none};"));
    EXPECT_TRUE(result.startsWith(QStringLiteral("Error:Fail to read table template [")));
    EXPECT_TRUE(errorLog().contains(QStringLiteral("ERROR_CREATE_TABLES_IFNOTEXIST")));
}

// A template the reader refuses builds nothing and is no success: the failure is the reader's
// reason, which names the file.
TEST_F(TableCreation, ATemplateOverTheReadersBoundIsAFailureWithItsReason)
{
    const QString path = folder.file(QLatin1String(SchemaTemplateFileName));
    {
        // The inner block closes the file before it is read. It starts with a valid section and is
        // then stretched to one byte over the limit, so its size is the reason for the refusal and
        // not its content.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[tb_MF]\r\nSQL_CREATE=CREATE TABLE \"tb_MF\" (\"k\" text);\r\n");
        ASSERT_TRUE(file.resize(ProfileFileLimit + 1));
    }
    const QString expected
        = QStringLiteral("Error:") + path + QStringLiteral(" is larger than 1 MiB");
    EXPECT_EQ(CREATE_TABLES_IFNOTEXIST(QStringLiteral("tb_MF"), QStringLiteral("Driver={none};")),
              expected);
    EXPECT_TRUE(errorLog().contains(expected));
}

TEST_F(TableCreation, FailingScheduleGroupAsksAndGoesOnWithTheNext)
{
    VXT_REQUIRE_DATABASE(db);
    // Needed because creating a table that exists fails, and the run would end before it came to
    // the default rows.
    db.connection().execute(QStringLiteral("DROP TABLE \"tb_MFOutletSchedule\""));
    // Group 03 breaks the table's check.
    useTemplate(
        "[tb_MFOutletSchedule]\n"
        "SQL_CREATE=CREATE TABLE \"tb_MFOutletSchedule\" (\"ScheduleID\" character varying(16) "
        "NOT NULL CHECK (left(\"ScheduleID\", 2) <> '03'), \"Stamp\" character varying(32), "
        "PRIMARY KEY (\"ScheduleID\"));\n"
        "SQL_INSERT=INSERT INTO \"tb_MFOutletSchedule\" VALUES "
        "('{$GroupLevel}{$MFLevel}{$MFOutletSchedule}', '{$MPCClock}');\n");
    // A single answer is enough, as one group fails and each failing group asks once.
    answers.answers = {Prompt::Answer::Yes};

    // An empty result although group 03 is missing: a group the user chose to pass over does not
    // count as a failure of the whole.
    EXPECT_EQ(
        CREATE_TABLES_IFNOTEXIST(QStringLiteral("tb_MFOutletSchedule"), db.connectionString()),
        QString());
    ASSERT_EQ(answers.shown.size(), 1);
    EXPECT_TRUE(answers.shown[0].text.contains(QStringLiteral("(GroupLevel=03)!")));
    // Group 03 leaves no rows at all, not even a part of its 96, so 49 * 96 = 4704 remain.
    EXPECT_EQ(rowsOf(QStringLiteral("tb_MFOutletSchedule")), 49 * 96);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM \"tb_MFOutletSchedule\" WHERE "
                                   "\"ScheduleID\" LIKE '04%'")),
              96);
    EXPECT_EQ(systemState().UnloadAllFlag, 0);
    EXPECT_TRUE(captions.contains(QStringLiteral(
        "Inserting default row data to table [tb_MFOutletSchedule] ... (GroupLevel=50)!")));
}

TEST_F(TableCreation, ScheduleDefaultsOfOneGroup)
{
    VXT_REQUIRE_DATABASE(db);
    // Empty statements: nothing runs, nothing is asked.
    EXPECT_EQ(INSERT_DEFAULT_TO_tb_MFOutletSchedule_by_Group(db.connectionString(), 3, QString()),
              QString());
    // The statement runs as it is given, whatever its kind. It changes the six schedule rows of
    // MFID 0301, and the count below would be higher if other rows had "Enable" set by default.
    EXPECT_EQ(INSERT_DEFAULT_TO_tb_MFOutletSchedule_by_Group(
                  db.connectionString(), 3,
                  QStringLiteral("UPDATE \"tb_MFOutletSchedule\" SET \"Enable\" = '1' WHERE "
                                 "\"MFID\" = '0301';")),
              QString());
    EXPECT_TRUE(answers.shown.isEmpty());
    EXPECT_EQ(count(QStringLiteral(
                  "SELECT COUNT(*) FROM \"tb_MFOutletSchedule\" WHERE \"Enable\" = '1'")),
              6);

    // Rows that exist already: the user is asked; "Yes" goes on.
    const QString existing
        = QStringLiteral("INSERT INTO \"tb_MFOutletSchedule\" (\"ScheduleID\") VALUES ('030101');");
    answers.answers = {Prompt::Answer::Yes};
    EXPECT_EQ(INSERT_DEFAULT_TO_tb_MFOutletSchedule_by_Group(db.connectionString(), 3, existing),
              QString());
    ASSERT_EQ(answers.shown.size(), 1);
    // The text is compared letter by letter, so its wording has to be changed here and in the
    // program together. The prompt shows the error followed by the question.
    EXPECT_EQ(answers.shown[0].text,
              QStringLiteral("ERROR_INSERT_DEFAULT_TO_tb_MFOutletSchedule_by_Group:Fail to insert "
                             "defautl row data to table [tb_MFOutletSchedule] ... \r\n"
                             "(GroupLevel=03)!\r\n\r\nContinue the migration? ([Yes] to continue "
                             "migration, [No] to termiante the migration and close application "
                             "now.)"));
    EXPECT_EQ(systemState().UnloadAllFlag, 0);

    // "No": the program is to end and the error text comes back.
    answers.answers = {Prompt::Answer::No};
    // Group 7 is passed with a statement about a row of group 03. The number shows up in the
    // message as 07, while the statement stays as it is.
    const QString result
        = INSERT_DEFAULT_TO_tb_MFOutletSchedule_by_Group(db.connectionString(), 7, existing);
    // The caller gets the error without the question that the prompt added to it.
    EXPECT_EQ(result,
              QStringLiteral("ERROR_INSERT_DEFAULT_TO_tb_MFOutletSchedule_by_Group:Fail to "
                             "insert defautl row data to table [tb_MFOutletSchedule] ... "
                             "\r\n(GroupLevel=07)!"));
    // -1 is the request to end the program; after "Yes" the flag stayed at 0.
    EXPECT_EQ(systemState().UnloadAllFlag, -1);
    EXPECT_TRUE(errorLog().contains(
        QStringLiteral("ERROR_INSERT_DEFAULT_TO_tb_MFOutletSchedule_by_Group")));
}

TEST_F(TableCreation, StatementRunnerRunsBatchesAndLogsWithoutLiterals)
{
    VXT_REQUIRE_DATABASE(db);
    // Two statements in one call, both of which must take effect. The table has no default rows,
    // so the count below is 2.
    EXPECT_TRUE(myEXECUTE_SQL(db.connectionString(),
                              QStringLiteral("INSERT INTO \"tb_Process\" VALUES ('a', '01', '01', "
                                             "'-'); INSERT INTO \"tb_Process\" VALUES ('b', '01', "
                                             "'01', '-');")));
    EXPECT_EQ(rowsOf(QStringLiteral("tb_Process")), 2);

    // The key 'a' is taken, so the statement fails after its text, with the literal, has reached
    // the database.
    EXPECT_FALSE(myEXECUTE_SQL(db.connectionString(),
                               QStringLiteral("INSERT INTO \"tb_Process\" VALUES ('a', 'secret', "
                                              "'01', '-');")));
    EXPECT_FALSE(myEXECUTE_SQL(QStringLiteral("Driver={PostgreSQL UNICODE};Server=127.0.0.1;"
                                              "Port=1;Database=x;Uid=x;Pwd=x;"),
                               QStringLiteral("SELECT 1")));
    const QString log = errorLog();
    EXPECT_TRUE(log.contains(QStringLiteral("myEXECUTE_SQL, error_code=4, ")));
    EXPECT_TRUE(log.contains(QStringLiteral("myEXECUTE_SQL, error_code=1, ")));
    // The log may name the error and its stage, but values from the statement must stay out of it,
    // since they can be user data.
    EXPECT_FALSE(log.contains(QStringLiteral("secret")));
}

} // namespace
} // namespace vxt
