#include "foundation/sql_quoting.h"
#include "loader/builtin_tables.h"
#include "loader/default_rows.h"
#include "loader/manager_tables.h"
#include "tests/loader/provisioning_fixture.h"

using namespace vxt;
using namespace vxt::loader;

namespace {

class ManagerTables : public test::ProvisioningTest
{
protected:
    // The product database is the test's full copy of the manager's schema.
    void useFullSchema()
    {
        useProductDatabase(probe.name(), env("PGUSER", "postgres"), env("PGPASSWORD", ""));
    }
    void run(DbConnection &c, const QString &sql) { c.execute(sql); }
    QString single(DbConnection &c, const QString &sql)
    {
        DbRowSet rows = c.query(sql);
        return rows.atEnd() ? QStringLiteral("<none>") : rows.value(rows.columnNames().first());
    }
    QStringList columnsOf(DbConnection &c, const QString &table)
    {
        QStringList names;
        DbRowSet rows = c.query(QStringLiteral("SELECT column_name FROM information_schema.columns "
                                               "WHERE table_name = ? ORDER BY ordinal_position"),
                                {table});
        while (!rows.atEnd()) {
            names << rows.value(QStringLiteral("column_name"));
            rows.moveNext();
        }
        return names;
    }
};

} // namespace

TEST(ManagerTableNames, CharactersNameTablesAndFamilies)
{
    EXPECT_EQ(DoGet_TableNames_For_VXT(QStringLiteral("1")), QStringLiteral("tb_GeneralSetting"));
    EXPECT_EQ(DoGet_TableNames_For_VXT(QStringLiteral("p")), QStringLiteral("tb_PDUSensor"));
    const QStringList e = DoGet_TableNames_For_VXT(QStringLiteral("E")).split(QLatin1Char(','));
    ASSERT_EQ(e.size(), 50);
    EXPECT_EQ(e.first(), QStringLiteral("tb_PDULogGroup01V1"));
    EXPECT_EQ(e.at(6), QStringLiteral("tb_PDULogGroup07V1"));
    EXPECT_EQ(e.last(), QStringLiteral("tb_PDULogGroup50V1"));
    EXPECT_EQ(DoGet_TableNames_For_VXT(QStringLiteral("O")).split(QLatin1Char(',')).last(),
              QStringLiteral("tb_FanUnitLogGroup50"));
    for (const char *outside : {"z", "2", "P", "", "ab"})
        EXPECT_TRUE(DoGet_TableNames_For_VXT(QLatin1String(outside)).isEmpty()) << outside;
    int tables = 0;
    for (const QChar c : ManagerTableSelection)
        tables += DoGet_TableNames_For_VXT(QString(c)).split(QLatin1Char(',')).size();
    EXPECT_EQ(tables, 774);
    EXPECT_EQ(ManagerTableSelectionInUse, ManagerTableSelection.chopped(2));
}

TEST_F(ManagerTables, ExistenceTestFindsTheWholeSchemaAndNamesWhatIsMissing)
{
    VXT_REQUIRE_DATABASE(probe);
    useFullSchema();
    QString all = ManagerTableSelection;
    EXPECT_TRUE(DoDB_TablesExistingTest_For_VXT(all));
    EXPECT_TRUE(all.isEmpty());

    DbConnection &c = probe.connection();
    // One table of family E missing: its chain (E, F, G) stays, whatever exists of F and G.
    run(c, QStringLiteral("DROP TABLE \"tb_PDULogGroup07V1\""));
    // Look-alikes count for nothing: a view of a listed name, other group numbers, other case.
    run(c, QStringLiteral("CREATE VIEW \"tb_PDULogGroup07V1\" AS SELECT 1 AS x"));
    run(c, QStringLiteral("DROP TABLE \"tb_MF\""));
    run(c, QStringLiteral("CREATE TABLE \"tb_mf\" (x int)"));
    run(c, QStringLiteral("CREATE TABLE \"tb_PDULogGroup00V1\" (x int)"));
    run(c, QStringLiteral("CREATE TABLE \"tb_PDULogGroup51V1\" (x int)"));
    QString result = ManagerTableSelection;
    EXPECT_FALSE(DoDB_TablesExistingTest_For_VXT(result));
    EXPECT_EQ(result, QStringLiteral("fEFG"));
    EXPECT_TRUE(prompt.shown.isEmpty());
}

TEST_F(ManagerTables, UseExistingTestLeavesOutTheFanUnitLogFamilies)
{
    VXT_REQUIRE_DATABASE(probe);
    useFullSchema();
    DbConnection &c = probe.connection();
    for (const char *family : {"N", "O"})
        for (const QString &table :
             DoGet_TableNames_For_VXT(QLatin1String(family)).split(QLatin1Char(',')))
            run(c, QStringLiteral("DROP TABLE ") + sqlQuotedIdentifier(table));
    QString inUse = ManagerTableSelectionInUse;
    EXPECT_TRUE(DoDB_TablesExistingTest_For_VXT(inUse));
    QString all = ManagerTableSelection;
    EXPECT_FALSE(DoDB_TablesExistingTest_For_VXT(all));
    EXPECT_EQ(all, QStringLiteral("NO"));
}

TEST_F(ManagerTables, ExistenceTestReportsAConnectionThatFails)
{
    VXT_REQUIRE_DATABASE(probe);
    useProductDatabase(probe.name(), env("PGUSER", "postgres"), QStringLiteral("wrong"));
    QString result = QStringLiteral("1E");
    EXPECT_FALSE(DoDB_TablesExistingTest_For_VXT(result));
    ASSERT_EQ(prompt.shown.size(), 1);
    EXPECT_TRUE(prompt.shown.first().text.startsWith(QStringLiteral(
        "ERROR_DoDB_TablesExistingTest_For_VXT.DBCheckResult=1Eerror_code=2, Err=")));
    EXPECT_FALSE(prompt.shown.first().text.contains(QStringLiteral("wrong")));
}

TEST_F(ManagerTables, BuilderStopsAtACharacterOutsideTheList)
{
    VXT_REQUIRE_DATABASE(probe);
    schemaTemplate();
    const QString database = emptyProductDatabase();
    EXPECT_FALSE(DoDB_CreateNewTables_For_VXT(0, QStringLiteral("7z8")));
    const QStringList tables = tablesOf(database);
    EXPECT_TRUE(tables.contains(QStringLiteral("tb_SystemStatus")));
    EXPECT_FALSE(tables.contains(QStringLiteral("tb_SystemUser")));
    // The template's own default rows, with the profile's model and build code.
    DbConnection c;
    c.open(test::connectionStringFor(database));
    EXPECT_EQ(single(c,
                     QStringLiteral(
                         "SELECT \"Value\" FROM \"tb_SystemStatus\" WHERE \"Idx\" = 'Version'")),
              QStringLiteral("K817T2"));
}

TEST_F(ManagerTables, DefaultRowsFillEmptyTablesAndKeepExistingRows)
{
    VXT_REQUIRE_DATABASE(probe);
    schemaTemplate();
    const QString database = emptyProductDatabase();
    ASSERT_TRUE(DoDB_CreateNewTables(0)); // the built-in definitions: no rows of their own
    DbConnection c;
    c.open(test::connectionStringFor(database));
    run(c, QStringLiteral("INSERT INTO \"tb_SystemStatus\" VALUES ('Version', 'X1')"));
    // A program folder with a quote and a backslash in its name.
    activeConfig().AppFolder = QStringLiteral("/opt/it's\\here");
    ASSERT_TRUE(DoDB_InitialTables(0));
    EXPECT_TRUE(prompt.shown.isEmpty());
    EXPECT_EQ(single(c,
                     QStringLiteral(
                         "SELECT \"Value\" FROM \"tb_SystemStatus\" WHERE \"Idx\" = 'Version'")),
              QStringLiteral("X1"));
    EXPECT_EQ(
        single(c,
               QStringLiteral("SELECT \"Value\" FROM \"tb_SystemStatus\" WHERE \"Idx\" = 'Model'")),
        QStringLiteral("VXT-03"));
    EXPECT_EQ(single(c, QStringLiteral("SELECT count(*) FROM \"tb_SystemStatus\"")),
              QStringLiteral("7"));
    EXPECT_EQ(single(c,
                     QStringLiteral("SELECT \"Password\" || '|' || \"LastDateModified\" FROM "
                                    "\"tb_SystemUser\" WHERE \"SystemUserID\" = '00'")),
              ShippedAdminPasswordDigest + QStringLiteral("|2011/01/01 00:00:00"));
    EXPECT_EQ(
        single(c, QStringLiteral("SELECT count(*) FROM \"tb_SystemUser\" WHERE \"Enable\" = '0'")),
        QStringLiteral("4"));
    EXPECT_EQ(
        single(c,
               QStringLiteral(
                   "SELECT \"Path\" || '|' || \"LastDateModified\" FROM \"tb_BackupSetting\"")),
        QStringLiteral("/opt/it's#SLhere/|2026/12/31 10:20:30"));
    EXPECT_EQ(single(c, QStringLiteral("SELECT count(*) FROM \"tb_SMTPRecipient\"")),
              QStringLiteral("5"));
    // A second run changes nothing.
    Clock::setFixed(QDateTime(QDate(2027, 1, 2), QTime(1, 2, 3)));
    ASSERT_TRUE(DoDB_InitialTables(0));
    EXPECT_EQ(single(c, QStringLiteral("SELECT \"LastDateModified\" FROM \"tb_SMTPServer\"")),
              QStringLiteral("2026/12/31 10:20:30"));
}

TEST_F(ManagerTables, DefaultRowsStopAtAMissingTable)
{
    VXT_REQUIRE_DATABASE(probe);
    const QString database = emptyProductDatabase();
    // A digest set in Config.ini is what the administrator's row gets.
    write(config(), "[DATABASE_CFG]\r\ndefault_admin_digest=00112233445566778899AABBCCDDEEFF\r\n");
    ASSERT_TRUE(DoDB_CreateNewTables(0));
    DbConnection c;
    c.open(test::connectionStringFor(database));
    run(c, QStringLiteral("DROP TABLE \"tb_SMTPServer\""));
    EXPECT_FALSE(DoDB_InitialTables(0));
    ASSERT_EQ(prompt.shown.size(), 2);
    EXPECT_EQ(prompt.shown.at(0).text, QStringLiteral("ERROR_DoDB_InitialTables error_code=7"));
    EXPECT_TRUE(prompt.shown.at(1).text.startsWith(
        QStringLiteral("ERROR_DoDB_InitialTables SQLStr=INSERT INTO \"tb_SMTPServer\" VALUES "
                       "('SystemIndex', '0', ")));
    // The rows before it were written.
    EXPECT_EQ(
        single(c,
               QStringLiteral(
                   "SELECT \"Password\" FROM \"tb_SystemUser\" WHERE \"SystemUserID\" = '00'")),
        QStringLiteral("00112233445566778899AABBCCDDEEFF"));
    EXPECT_EQ(single(c, QStringLiteral("SELECT count(*) FROM \"tb_BackupSetting\"")),
              QStringLiteral("1"));
}

TEST(BuiltinTables, StatementsFollowTheColumnTables)
{
    EXPECT_EQ(
        uses_tb_SMTPRecipient(),
        QStringLiteral("CREATE TABLE IF NOT EXISTS \"tb_SMTPRecipient\"( \"RecipientID\" "
                       "VARCHAR(2) NOT NULL, \"EmailAddress\" VARCHAR(256) NOT NULL, "
                       "\"LastDateModified\" VARCHAR(19) NOT NULL, PRIMARY KEY(\"RecipientID\"))"));
    const QStringList all = builtinTableStatements();
    ASSERT_EQ(all.size(), 569);
    EXPECT_TRUE(all.at(12).contains(
        QStringLiteral("FOREIGN KEY(\"GroupID\") REFERENCES \"tb_IPDGroup\"(\"GroupID\")")));
    EXPECT_TRUE(all.at(19).startsWith(
        QStringLiteral("CREATE TABLE IF NOT EXISTS \"tb_EventIPDGroup01\"(")));
    EXPECT_TRUE(all.last().startsWith(
        QStringLiteral("CREATE TABLE IF NOT EXISTS \"tb_3PHkWhLogGroup50\"(")));
}

TEST_F(ManagerTables, BuiltinTablesAreCreatedOnceWithTheirColumns)
{
    VXT_REQUIRE_DATABASE(probe);
    const QString database = emptyProductDatabase();
    DbConnection c;
    c.open(test::connectionStringFor(database));
    // A table already there stays as it is.
    run(c, QStringLiteral("CREATE TABLE \"tb_Process\" (\"Other\" int)"));
    ASSERT_TRUE(DoDB_CreateNewTables(0));
    EXPECT_EQ(tablesOf(database).size(), 569);
    EXPECT_EQ(columnsOf(c, QStringLiteral("tb_Process")), QStringList {QStringLiteral("Other")});
    const QStringList kwh3 = columnsOf(c, QStringLiteral("tb_3PHkWhLogGroup01"));
    ASSERT_EQ(kwh3.size(), 68);
    EXPECT_EQ(kwh3.at(9), QStringLiteral("EventPointer"));
    EXPECT_EQ(columnsOf(c, QStringLiteral("tb_kWhLogGroup01")).size(), 63);
    EXPECT_EQ(columnsOf(c, QStringLiteral("tb_63AkWhLogGroup01")).size(), 65);
    EXPECT_EQ(columnsOf(c, QStringLiteral("tb_PDULogGroup01")).size(), 54);
    EXPECT_EQ(columnsOf(c, QStringLiteral("tb_63ALogGroup01")).size(), 100);
    EXPECT_EQ(columnsOf(c, QStringLiteral("tb_3PHLogGroup01")).size(), 138);
    EXPECT_EQ(columnsOf(c, QStringLiteral("tb_SensorLogGroup01")).size(), 47);
    EXPECT_EQ(columnsOf(c, QStringLiteral("tb_OutletLogGroup01")).size(), 35);
    EXPECT_EQ(
        single(
            c,
            QStringLiteral(
                "SELECT character_maximum_length FROM information_schema.columns "
                "WHERE table_name = 'tb_SystemUserLoggedin' AND column_name = 'LastDateModified'")),
        QStringLiteral("32"));
    // Again: nothing to make, still true.
    EXPECT_TRUE(DoDB_CreateNewTables(0));
    // A login the server refuses: false before any table is made.
    const QString other = emptyProductDatabase();
    activeConfig().DbUserPassword = QStringLiteral("wrong");
    EXPECT_FALSE(DoDB_CreateNewTables(0));
    EXPECT_TRUE(tablesOf(other).isEmpty());
}

TEST_F(ManagerTables, TheAdministratorDigestSettingIsReadInEitherCase)
{
    const QString lower = QStringLiteral("0123456789abcdef0123456789abcdef");
    const struct
    {
        QString value;
        QString expected; // empty: the shipped digest, and one line in the error log
    } cases[] = {
        {lower, lower.toUpper()},
        {QStringLiteral("  0123456789ABCDEF0123456789abcdef "), lower.toUpper()},
        {lower.left(31), {}},
        {lower + QLatin1Char('0'), {}},
        {QLatin1Char('"') + lower + QLatin1Char('"') + QLatin1Char('"'), {}},
        {QStringLiteral("0123456789abcdef0123456789abcdeg"), {}},
    };
    for (const auto &c : cases) {
        write(config(), "[DATABASE_CFG]\r\ndefault_admin_digest=" + c.value.toLatin1() + "\r\n");
        const qsizetype before = errorLog().count("default_admin_digest");
        // The set-up reads it twice: an invalid value is said once.
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(defaultAdminPasswordDigest(config()),
                      c.expected.isEmpty() ? ShippedAdminPasswordDigest : c.expected)
                << c.value.toStdString();
        EXPECT_EQ(errorLog().count("default_admin_digest") - before, c.expected.isEmpty() ? 1 : 0)
            << c.value.toStdString() << "\n"
            << errorLog().toStdString();
    }
}
