/*
 * Drives SetupDatabase against the run's PostgreSQL server and looks at the outcome through
 * separate connections. The fixture puts a database name, a role and a password into
 * currentSettings().DB, which the setup works from; the admin connection arranges what should
 * already exist, inspects the catalogs and drops both at the end. Outcomes show in the return
 * values, in the succeeded flag that the fixture shares with SetupDatabase, and in prompts or the
 * error log. For the complete builder a small template is generated in code, with the same section
 * names but very simple tables.
 */
#include "foundation/sql_quoting.h"
#include "shell/setup_database.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/test_database.h"

#include <QCoreApplication>
#include <QFile>

namespace vxt {
namespace {

// A variable that is set but empty counts as unset and gives the fallback.
QString env(const char *name, const char *fallback)
{
    const QByteArray value = qgetenv(name);
    return value.isEmpty() ? QString::fromLatin1(fallback) : QString::fromLocal8Bit(value);
}

// The setup window's database side against the run's server, as its administrator "postgres".
// Every database and role the test makes is dropped at the end.
class SetupDatabaseTest : public test::ShellTest
{
protected:
    // Without a server this returns early and leaves admin closed; the tests then skip, and
    // TearDown makes no attempt to drop anything.
    void SetUp() override
    {
        ShellTest::SetUp();
        if (!probe.available())
            return;
        // Connects to the postgres database and not to the one under test, because a session
        // cannot drop the database it is in.
        admin.open(test::connectionStringFor(QStringLiteral("postgres")));
        DBConnectionSettings &db = currentSettings().DB;
        db.Host = env("PGHOST", "localhost");
        db.Port = env("PGPORT", "5432");
        db.DatabaseTypeLetter = QStringLiteral("P");
        // The process id keeps runs that share a server apart.
        const QString suffix = QString::number(QCoreApplication::applicationPid());
        db.DatabaseName = QStringLiteral("db_Setup_") + suffix;
        // The blanks and double quotes in the role name, and the single quote and semicolon in the
        // password, would break an SQL statement or a connection string that inserted them
        // unquoted. The log check in a later test searches for the word secret from this password.
        db.UserName = QStringLiteral("VXT \"setup\" ") + suffix;
        db.UserPassword = QStringLiteral("it's;secret");
        superPassword = env("PGPASSWORD", "");
        // The first section of the schema template only: the handover to the table creation
        // is shown by its 50 tables, without the minutes that the whole schema takes.
        QFile full(QStringLiteral(VXT_SCHEMA_TEMPLATE_FILE));
        ASSERT_TRUE(full.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = full.readAll().split('\n');
        QByteArray first;
        bool inSection = false;
        // Copies from the wanted header up to the next line that starts with a bracket. inSection
        // is decided anew at each header, so the wanted header is included and the one after it is
        // not.
        for (const QByteArray &line : lines) {
            if (line.startsWith('['))
                inSection = line.startsWith("[tb_3PHPDULogGroup]");
            if (inSection)
                first += line + '\n';
        }
        ASSERT_FALSE(first.isEmpty());
        writeFile(QStringLiteral("VXT-03_DBSchema.ini"), first);
    }
    void TearDown() override
    {
        if (admin.isOpen()) {
            const DBConnectionSettings &db = currentSettings().DB;
            // The database goes first, since PostgreSQL refuses to drop a role that still owns
            // one. FORCE ends sessions that are still connected, which would otherwise block the
            // drop.
            admin.execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)")
                              .arg(sqlQuotedIdentifier(db.DatabaseName)));
            admin.execute(
                QStringLiteral("DROP ROLE IF EXISTS %1").arg(sqlQuotedIdentifier(db.UserName)));
            admin.close();
        }
        ShellTest::TearDown();
    }
    // The setup calls take only the administrator's password, and the tests pass postgres as the
    // name, so a run with another PGUSER is skipped.
    bool administratorIsPostgres() const { return env("PGUSER", "postgres") == u"postgres"; }

    test::TestDatabase probe;
    DbConnection admin;
    QString superPassword;
    bool succeeded = true;
};

// GTEST_SKIP returns from the function it stands in, so this belongs directly in a test body; in a
// helper it would leave only the helper.
#define REQUIRE_SERVER()                                                                           \
    VXT_REQUIRE_DATABASE(probe);                                                                   \
    if (!administratorIsPostgres())                                                                \
        GTEST_SKIP() << "the server's administrator is not \"postgres\"";

// The checks ask the server each time: on the same connection both answers turn from false to true
// after admin creates the database and the role.
TEST_F(SetupDatabaseTest, ChecksFindOnlyWhatExists)
{
    REQUIRE_SERVER();
    SetupDatabase setup(succeeded);
    ASSERT_TRUE(setup.toOpenConn(u"postgres"_qs, superPassword, u"postgres"_qs));
    EXPECT_EQ(setup.identifierQuote(), u"\"");
    EXPECT_TRUE(setup.connectionText().startsWith(u"Driver={PostgreSQL UNICODE};"));
    EXPECT_FALSE(setup.isDatabaseExist());
    EXPECT_FALSE(setup.isUserExist());

    admin.execute(QStringLiteral("CREATE DATABASE %1")
                      .arg(sqlQuotedIdentifier(currentSettings().DB.DatabaseName)));
    admin.execute(
        QStringLiteral("CREATE ROLE %1").arg(sqlQuotedIdentifier(currentSettings().DB.UserName)));
    EXPECT_TRUE(setup.isDatabaseExist());
    EXPECT_TRUE(setup.isUserExist());
    EXPECT_TRUE(prompts.shown.isEmpty());
    EXPECT_TRUE(succeeded);

    setup.toReleaseConn();
    EXPECT_TRUE(setup.connectionText().isEmpty());
    // Without a connection the checks report and fail.
    EXPECT_FALSE(setup.isDatabaseExist());
    // A missing connection and a missing database both return false. What tells them apart is the
    // prompt, which names the calling method, and succeeded, which only the missing connection
    // turns false.
    ASSERT_EQ(prompts.shown.size(), 1);
    EXPECT_EQ(prompts.shown[0].text, u"Progress isDatabaseExist - Cannot connect to database");
    EXPECT_FALSE(succeeded);
}

// A failed open leaves no connection behind, so a later check reports the problem again under its
// own name.
TEST_F(SetupDatabaseTest, UnreachableServerIsReported)
{
    REQUIRE_SERVER();
    currentSettings().DB.Port = QStringLiteral("1"); // nothing listens there
    SetupDatabase setup(succeeded);
    EXPECT_FALSE(setup.toOpenConn(u"postgres"_qs, superPassword, u"postgres"_qs));
    ASSERT_EQ(prompts.shown.size(), 1);
    EXPECT_EQ(prompts.shown[0].text, u"Progress toOpenConn - Cannot connect to database");
    EXPECT_FALSE(succeeded);
    EXPECT_FALSE(setup.isUserExist());
    EXPECT_EQ(prompts.shown.last().text, u"Progress isUserExist - Cannot connect to database");
}

TEST_F(SetupDatabaseTest, WrongAdministratorPasswordIsReported)
{
    REQUIRE_SERVER();
    if (superPassword.isEmpty())
        GTEST_SKIP() << "the server takes any password";
    SetupDatabase setup(succeeded);
    EXPECT_FALSE(setup.toOpenConn(u"postgres"_qs, superPassword + u"x"_qs, u"postgres"_qs));
    EXPECT_FALSE(succeeded);
}

// One call makes the role, then the database, then the tables of the template. The captions prove
// the order of the first steps; more may follow from the table creation.
TEST_F(SetupDatabaseTest, InitialSetupMakesRoleDatabaseAndTables)
{
    REQUIRE_SERVER();
    QStringList captions;
    SetupDatabase setup(succeeded);
    setup.progressCaption = [&](const QString &text) {
        captions << text;
    };

    ASSERT_TRUE(setup.toInitial_DatabaseSetup(superPassword));
    EXPECT_TRUE(succeeded);
    const DBConnectionSettings &db = currentSettings().DB;
    ASSERT_GE(captions.size(), 3);
    EXPECT_EQ(captions[0], u"Connecting database ... ");
    EXPECT_EQ(captions[1],
              QStringLiteral("Creating user role user = [") + db.UserName
                  + QStringLiteral("] ... "));
    EXPECT_EQ(captions[2],
              QStringLiteral("Creating database [") + db.DatabaseName + QStringLiteral("] ... "));

    // The flags are cast to text so that they compare as true or false. The role may log in and
    // create databases but is neither a superuser nor allowed to create roles.
    DbRowSet role = admin.query(
        QStringLiteral(
            "SELECT rolcanlogin::text AS l, rolsuper::text AS s, rolcreatedb::text AS d, "
            "rolcreaterole::text AS r FROM pg_roles WHERE rolname = ?"),
        {db.UserName});
    ASSERT_FALSE(role.atEnd());
    EXPECT_EQ(role.value(u"l"_qs), u"true");
    EXPECT_EQ(role.value(u"s"_qs), u"false");
    EXPECT_EQ(role.value(u"d"_qs), u"true");
    EXPECT_EQ(role.value(u"r"_qs), u"false");
    role.close();
    DbRowSet owner = admin.query(
        QStringLiteral("SELECT pg_get_userbyid(datdba) AS o FROM pg_database WHERE datname = ?"),
        {db.DatabaseName});
    ASSERT_FALSE(owner.atEnd());
    EXPECT_EQ(owner.value(u"o"_qs), db.UserName);
    owner.close();

    // The role logs in with its password, and the tables are there.
    DbConnection product;
    // The password holds a quote and a semicolon, so this login works only if the statement that
    // made the role and the connection string both carry it unchanged.
    product.open(BuildConnectionString(
        QStringLiteral("Driver={PostgreSQL UNICODE};Server=[Host];Port=[Port];"
                       "Database=[DatabaseName];Uid=[UserName];Pwd=[UserPassword];"),
        db.Host, db.Port, db.DatabaseName, db.UserName, db.UserPassword));
    const QStringList tables = product.tables();
    EXPECT_TRUE(tables.contains(u"tb_3PHPDULogGroup01"_qs));
    EXPECT_TRUE(tables.contains(u"tb_3PHPDULogGroup50"_qs));
    // The tables must belong to the new role and not to postgres, because in PostgreSQL altering
    // or dropping a table takes its owner or a superuser.
    DbRowSet tableOwner = product.query(
        QStringLiteral("SELECT tableowner FROM pg_tables WHERE tablename = 'tb_3PHPDULogGroup07'"));
    ASSERT_FALSE(tableOwner.atEnd());
    EXPECT_EQ(tableOwner.value(u"tableowner"_qs), db.UserName);
    tableOwner.close();
    product.close();
    EXPECT_TRUE(setup.connectionText().isEmpty());
}

// Creating the role fails on the existing name and the setup stops there: the database, which
// would come next, is not made.
TEST_F(SetupDatabaseTest, ExistingRoleEndsTheSetupAtItsCreation)
{
    REQUIRE_SERVER();
    logToFiles();
    const DBConnectionSettings &db = currentSettings().DB;
    admin.execute(QStringLiteral("CREATE ROLE %1").arg(sqlQuotedIdentifier(db.UserName)));
    SetupDatabase setup(succeeded);

    EXPECT_FALSE(setup.toInitial_DatabaseSetup(superPassword));

    EXPECT_FALSE(succeeded);
    EXPECT_TRUE(logHas(u"Error"_qs, u"ERROR_toInitial_DatabaseSetup erro_code(99) : "_qs));
    DbRowSet rows = admin.query(QStringLiteral("SELECT datname FROM pg_database WHERE datname = ?"),
                                {db.DatabaseName});
    EXPECT_TRUE(rows.atEnd());
    // The password never reaches the log.
    for (const QString &line : logLines(u"Error"_qs))
        EXPECT_FALSE(line.contains(u"secret"));
}

// A small template for the complete builder: every section with a table of text columns,
// as many as its default rows have values.
QByteArray builderTemplate(const QString &leaveOut = QString())
{
    // The number is the count of columns. leaveOut drops one of these sections, to show how the
    // builder behaves without it; the sections per group cannot be left out.
    const QList<std::pair<const char *, int>> single = {
        {"tb_IPDGroup", 12},     {"tb_IPDongle", 1},       {"tb_MF", 1},
        {"tb_MFISensor", 1},     {"tb_MFOSensor", 1},      {"tb_PDU", 1},
        {"tb_PDUCircuitV1", 1},  {"tb_PDUOutletV1", 1},    {"tb_PDUSensor", 1},
        {"tb_FanUnit", 1},       {"tb_FanUnitFan", 1},     {"tb_FanUnitSensor", 1},
        {"tb_SystemStatus", 2},  {"tb_GeneralSetting", 2}, {"tb_Request", 1},
        {"tb_Process", 1},       {"tb_SystemUser", 6},     {"tb_SystemUserLoggedin", 1},
        {"tb_SMTPServer", 11},   {"tb_SMTPRecipient", 3},  {"tb_SMTPList", 1},
        {"tb_BackupSetting", 5}, {"tb_SystemEvent", 1},    {"tb_MFOutletSchedule", 19},
    };
    const char *const perGroup[] = {
        "tb_MFLogGroup",           "tb_DoorLogGroup",         "tb_PDULogGroupV1",
        "tb_63APDULogGroup",       "tb_3PHPDULogGroup",       "tb_PDUOutletLogGroupV1",
        "tb_63APDUOutletLogGroup", "tb_3PHPDUOutletLogGroup", "tb_PDUSensorLogGroup",
        "tb_PDUkWhLogGroupV1",     "tb_63APDUkWhLogGroup",    "tb_3PHPDUkWhLogGroup",
        "tb_FanUnitLogGroup",      "tb_FanUnitFanLogGroup",   "tb_EventIPDGroup",
    };
    auto columns = [](int count) {
        QByteArray text;
        for (int i = 1; i <= count; ++i)
            text += (i > 1 ? ", " : "") + QByteArray("\"c") + QByteArray::number(i) + "\" text";
        return text;
    };
    QByteArray ini;
    for (const auto &[name, count] : single)
        if (leaveOut != QLatin1String(name))
            ini += "[" + QByteArray(name) + "]\r\nSQL_CREATE=CREATE TABLE \"" + name + "\" ("
                + columns(count) + ");\r\n";
    // The group placeholder goes in front of a V1 ending and at the end otherwise.
    // tb_PDULogGroupV1 becomes tb_PDULogGroup{$GID}V1, which for group 07 makes
    // tb_PDULogGroup07V1, while tb_EventIPDGroup becomes tb_EventIPDGroup{$GID} and ends with
    // tb_EventIPDGroup50.
    for (const char *name : perGroup) {
        QByteArray table = name;
        if (table.endsWith("V1"))
            table.insert(table.size() - 2, "{$GID}");
        else
            table += "{$GID}";
        ini += "[" + QByteArray(name) + "]\r\nSQL_CREATE=CREATE TABLE \"" + table + "\" ("
            + columns(1) + ");\r\n";
    }
    return ini;
}

TEST_F(SetupDatabaseTest, CompleteBuilderMakesEveryTableWithItsDefaultRows)
{
    REQUIRE_SERVER();
    writeFile(u"builder.ini"_qs, builderTemplate());
    QStringList captions;
    SetupDatabase setup(succeeded);
    setup.progressCaption = [&](const QString &text) {
        captions << text;
    };

    ASSERT_TRUE(setup.toExecuteSQL_FROMFILE(folder.file(u"builder.ini"_qs), superPassword));
    EXPECT_TRUE(succeeded);
    EXPECT_TRUE(captions.contains(u"Bulding table [tb_SystemStatus] ... "_qs));
    EXPECT_TRUE(captions.contains(u"Building table [tb_GeneralSetting] ... "_qs));
    EXPECT_TRUE(captions.contains(u"Building table [tb_PDULogGroup07V1] ... "_qs));

    const DBConnectionSettings &db = currentSettings().DB;
    DbConnection product;
    product.open(BuildConnectionString(
        QStringLiteral("Driver={PostgreSQL UNICODE};Server=[Host];Port=[Port];"
                       "Database=[DatabaseName];Uid=[UserName];Pwd=[UserPassword];"),
        db.Host, db.Port, db.DatabaseName, db.UserName, db.UserPassword));
    const QStringList tables = product.tables();
    // The template has 24 single tables, written here as 22 + 2, and 15 sections that give 50
    // tables each: 24 + 750 = 774. A section added to builderTemplate has to be counted here as
    // well.
    EXPECT_EQ(tables.size(), 22 + 15 * 50 + 2);
    EXPECT_TRUE(tables.contains(u"tb_PDUkWhLogGroup07V1"_qs));
    EXPECT_TRUE(tables.contains(u"tb_EventIPDGroup50"_qs));

    // The query has to name its column v. No row gives a null string, which matches none of the
    // values expected below.
    auto scalar = [&](const QString &sql) {
        DbRowSet rows = product.query(sql);
        const QString value = rows.atEnd() ? QString() : rows.value(u"v"_qs);
        rows.close();
        return value;
    };
    EXPECT_EQ(scalar(u"SELECT count(*)::text AS v FROM \"tb_IPDGroup\""_qs), u"50");
    EXPECT_EQ(scalar(u"SELECT \"c7\" AS v FROM \"tb_IPDGroup\" WHERE \"c1\" = '07'"_qs),
              u"3B0E81D46C2A95F7E14D08B3C6A29E51");
    EXPECT_EQ(scalar(u"SELECT count(*)::text AS v FROM \"tb_MFOutletSchedule\""_qs), u"4800");
    // The key 031205 splits into 0312, the content of c2, and 05, the number at the end of c4.
    EXPECT_EQ(scalar(u"SELECT \"c2\" || '|' || \"c4\" AS v FROM \"tb_MFOutletSchedule\" "
                     "WHERE \"c1\" = '031205'"_qs),
              u"0312|OutletSchedule05");
    EXPECT_EQ(scalar(u"SELECT \"c2\" AS v FROM \"tb_SystemStatus\" WHERE \"c1\" = 'Model'"_qs),
              u"VXT-03");
    EXPECT_EQ(scalar(u"SELECT \"c4\" AS v FROM \"tb_BackupSetting\""_qs), folder.path());
    EXPECT_EQ(scalar(u"SELECT count(*)::text AS v FROM \"tb_SystemUser\" WHERE \"c3\" = ''"_qs),
              u"4");
}

// The builder takes the sections in a fixed order and undoes nothing when it stops: tb_MFOSensor
// comes before the missing tb_PDU and exists, while tb_PDUCircuitV1 comes after it and does not.
TEST_F(SetupDatabaseTest, CompleteBuilderStopsAtASectionWithoutStatement)
{
    REQUIRE_SERVER();
    logToFiles();
    writeFile(u"builder.ini"_qs, builderTemplate(u"tb_PDU"_qs));
    SetupDatabase setup(succeeded);
    EXPECT_FALSE(setup.toExecuteSQL_FROMFILE(folder.file(u"builder.ini"_qs), superPassword));
    EXPECT_FALSE(succeeded);
    EXPECT_TRUE(logHas(u"Error"_qs, u"ERROR_toExecuteSQL_FROMFILE erro_code(99) : "_qs));
    // What was made before stays.
    const DBConnectionSettings &db = currentSettings().DB;
    DbConnection product;
    product.open(test::connectionStringFor(db.DatabaseName));
    const QStringList tables = product.tables();
    EXPECT_TRUE(tables.contains(u"tb_MFOSensor"_qs));
    EXPECT_FALSE(tables.contains(u"tb_PDUCircuitV1"_qs));
}

} // namespace
} // namespace vxt
