/*
 * Checks how the product's PostgreSQL role and database are set up, from quoting names and
 * choosing SQL statements to runs against a live server. The tests of CreateDatabaseAndRole
 * prepare roles and databases over the admin connection, put a mode and the product's names into
 * activeConfig(), make the call, then read prompt.shown for what was reported and the server's
 * catalogs for what was left behind. The mode decides the role's fate: "new" drops and recreates
 * it, "update" sets its password, "inuse" leaves the password alone. Configuration and recorded
 * boxes outlive one pass of a loop, so the loops set their values again and clear the boxes first.
 */
#include "foundation/sql_quoting.h"
#include "loader/builtin_tables.h"
#include "loader/database_creation.h"
#include "loader/database_probe.h"
#include "loader/default_rows.h"
#include "loader/identifier_length.h"
#include "loader/manager_tables.h"
#include "loader/product_role_rights.h"
#include "schema/progress_label.h"
#include "tests/loader/provisioning_fixture.h"
#include "tests/support/private_server.h"

using namespace vxt;
using namespace vxt::loader;

namespace {

// Adds to the shared fixture two ways to name a connection, as administrator or as a given role,
// and a one-value query for looking into the server's catalogs.
class Provisioning : public test::ProvisioningTest
{
protected:
    QString adminString(const QString &database = QStringLiteral("postgres"))
    {
        return test::connectionStringFor(database);
    }
    // Builds the string from the product's own template, so a login test with it also exercises
    // how BuildConnectionString carries quotes and semicolons in a password. Host and port are
    // read from activeConfig() at the time of the call and follow whatever the test set last.
    QString roleString(const QString &database, const QString &role, const QString &password)
    {
        const auto &r = activeConfig();
        return BuildConnectionString(DefaultConnectionTemplate, r.DbHost, r.DbPort, database, role,
                                     password);
    }
    QString single(const QString &sql)
    {
        DbRowSet rows = admin.query(sql);
        return rows.atEnd() ? QStringLiteral("<none>") : rows.value(rows.columnNames().first());
    }
};

} // namespace

TEST(SqlQuoting, QuotesAreDoubledAndNulRefused)
{
    // The literal's outer quotes are part of the result: it's has one quote inside, which becomes
    // two, so the text can be put into a statement as it stands.
    EXPECT_EQ(sqlTextLiteral(QStringLiteral("it's")), QStringLiteral("'it''s'"));
    EXPECT_EQ(sqlTextLiteral(QString()), QStringLiteral("''"));
    EXPECT_EQ(sqlQuotedIdentifier(QStringLiteral("a\"b")), QStringLiteral("\"a\"\"b\""));
    // Quotes next to each other and at either end are each doubled.
    EXPECT_EQ(sqlTextLiteral(QStringLiteral("''x'")), QStringLiteral("'''''x'''"));
    // With a backtick as the quote character, the one before the a becomes two and the two after
    // it become four. The enclosing pair makes that three in front and five behind.
    EXPECT_EQ(sqlQuotedIdentifier(QStringLiteral("`a``"), QStringLiteral("`")),
              QStringLiteral("```a`````"));
    QString statement = QStringLiteral("UPDATE ");
    // The appending form adds to the statement and keeps what is already there. The name t\" ends
    // in a quote, so three quotes close it: two for the doubled one and one for the end.
    appendSqlQuotedIdentifier(statement, u"t\"", u"\"");
    EXPECT_EQ(statement, QStringLiteral("UPDATE \"t\"\"\""));
    // An empty text is a valid literal, but an empty identifier is refused, since PostgreSQL has
    // no zero-length names. A NUL is refused because the server cannot store one in a text.
    EXPECT_THROW(sqlQuotedIdentifier(QString()), Failure);
    EXPECT_THROW(sqlTextLiteral(QStringLiteral("a") + QChar(0)), Failure);
}

TEST_F(Provisioning, ConnectionTemplateComesFromPostgreSQLSectionOrIsBuiltIn)
{
    // A key in another section, an empty value and the value #NULL all lead to the built-in
    // template. A real value loses the blanks around it but keeps its braces and the [Host]
    // placeholder unchanged.
    const struct
    {
        QByteArray content;
        QString expected;
    } cases[] = {
        {"[DB]\r\nConnectionString=x\r\n", DefaultConnectionTemplate},
        {"[PostgreSQL]\r\nConnectionString=\r\n", DefaultConnectionTemplate},
        {"[PostgreSQL]\r\nConnectionString=#NULL\r\n", DefaultConnectionTemplate},
        {"[PostgreSQL]\r\nConnectionString=  Driver={X};Server=[Host];  \r\n",
         QStringLiteral("Driver={X};Server=[Host];")},
    };
    for (const auto &c : cases) {
        write(config(), c.content);
        EXPECT_EQ(ReadConnectionStringTemplate(config()), c.expected) << c.content.constData();
    }
}

TEST_F(Provisioning, ProbeTellsWhichOfDatabaseAndRoleExist)
{
    VXT_REQUIRE_DATABASE(probe);
    const QString role = unique(QStringLiteral("vxt-Probe"));
    admin.execute(QStringLiteral("CREATE ROLE %1").arg(sqlQuotedIdentifier(role)));
    roles << role;
    const QString database = probe.name();
    const QString upper = database.toUpper();
    // The expected number is a sum: 1 if the role exists plus 2 if the database exists. An
    // existing database with an unknown role therefore gives 2, and both together give 3.
    const struct
    {
        QString database;
        QString role;
        qint16 expected;
    } cases[] = {
        {QStringLiteral("no_such_db"), QStringLiteral("no_such_role"), 0},
        {QStringLiteral("no_such_db"), role, 1},
        {upper, role, 1}, // names compare with case
        {database, QStringLiteral("no_such_role"), 2},
        {database, role, 3},
    };
    for (const auto &c : cases) {
        QString databaseList, roleList;
        EXPECT_EQ(DoGet_dbname_and_role(adminString(), c.database, c.role, databaseList, roleList),
                  c.expected)
            << c.database.toStdString() << " " << c.role.toStdString();
        // The lists have a comma before the first name as well, so a search for a comma followed
        // by the name works for the first entry in the same way as for the others.
        EXPECT_TRUE(databaseList.startsWith(QLatin1Char(',')));
        EXPECT_TRUE(databaseList.contains(QLatin1Char(',') + database));
        EXPECT_TRUE(roleList.contains(QLatin1Char(',') + role));
    }
    // A refused login is a failed probe: 3, as if both existed.
    QString databaseList, roleList;
    // Because 3 also stands for a failed login, the number alone does not prove that anything
    // exists; here the database list stays empty, which tells the two apart. The case relies on a
    // server that checks passwords for this login.
    EXPECT_EQ(DoGet_dbname_and_role(roleString(QStringLiteral("postgres"),
                                               env("PGUSER", "postgres"), QStringLiteral("wrong")),
                                    QStringLiteral("x"), QStringLiteral("y"), databaseList,
                                    roleList),
              3);
    EXPECT_TRUE(databaseList.isEmpty());
    // This function answers whether a connection string logs in. The later tests use it in that
    // sense to find out which password a role currently has.
    EXPECT_TRUE(DoVerify_db_schemaFrom_connectionStr(adminString()));
    EXPECT_FALSE(DoVerify_db_schemaFrom_connectionStr(roleString(
        QStringLiteral("postgres"), env("PGUSER", "postgres"), QStringLiteral("wrong"))));
}

TEST(ServerStoredName, ALongerNameIsCutAtTheStartOfACharacter)
{
    // The limit counts UTF-8 bytes, not characters. A name that fits exactly is kept whole;
    // otherwise the cut moves back to the last complete character, so the result can be shorter
    // than the limit. For "éé" with limit 3, one byte would remain for the second character, and
    // only the first is kept.
    const struct
    {
        QString name;
        qsizetype limit;
        QString kept;
    } cases[] = {
        {QStringLiteral("abc"), 3, QStringLiteral("abc")},
        {QStringLiteral("abcd"), 3, QStringLiteral("abc")},
        {QStringLiteral("a\u00e9"), 2, QStringLiteral("a")}, // "é" is two bytes
        {QStringLiteral("\u00e9\u00e9"), 3, QStringLiteral("\u00e9")},
        {QStringLiteral("\u00e9\u00e9"), 4, QStringLiteral("\u00e9\u00e9")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(serverStoredName(c.name, c.limit), c.kept) << c.name.toStdString() << c.limit;
    // A name of exactly the limit is no problem: the empty text means that it may be used.
    EXPECT_TRUE(
        nameLengthProblem(QStringLiteral("[DB] UserName"), QStringLiteral("abc"), 3).isEmpty());
    // Forty characters of two bytes make 80 bytes. Of the 63 that the server keeps, 31 characters
    // fill 62, and the last byte would be half of the next one, so the message shows 31
    // characters.
    EXPECT_EQ(nameLengthProblem(QStringLiteral("[DB] UserName"), QString(40, QChar(0xe9)), 63),
              QStringLiteral("[DB] UserName is 80 bytes long (UTF-8); the database server keeps "
                             "at most 63 bytes of a name and would take it for \"")
                  + QString(31, QChar(0xe9)) + QStringLiteral("\", which may be another site's"));
}

// Another site's database and role whose names are as long as the server keeps a name: the
// product's names one byte longer would reach them under their cut names.
TEST_F(Provisioning, NamesTheServerWouldCutReachNothingOfAnotherSite)
{
    VXT_REQUIRE_DATABASE(probe);
    // The limit is asked of the server instead of being written here as a number, so the names
    // below fit exactly whatever it was built with.
    const qsizetype limit = serverNameLimit(admin);
    // Fills a unique name with x up to the limit, counted in bytes. The unique part must come
    // first and must itself fit within the limit: the server keeps the front of a name, and there
    // the names have to differ.
    const auto fullLength = [&](const QString &base) {
        const QString name = unique(base);
        return name + QString(limit - name.toUtf8().size(), QLatin1Char('x'));
    };
    const QString otherDatabase = fullLength(QStringLiteral("db_site"));
    const QString otherRole = fullLength(QStringLiteral("site"));
    admin.execute(QStringLiteral("CREATE DATABASE %1").arg(sqlQuotedIdentifier(otherDatabase)));
    databases << otherDatabase;
    admin.execute(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD 'site-pw'")
                      .arg(sqlQuotedIdentifier(otherRole)));
    roles << otherRole;
    {
        DbConnection site;
        site.open(adminString(otherDatabase));
        // The table with its one row marks the database. If it were dropped and created again
        // under the same name, the table would be gone, though a look at the names alone would
        // show no change.
        site.execute(QStringLiteral("CREATE TABLE kept (a int)"));
        site.execute(QStringLiteral("INSERT INTO kept VALUES (7)"));
    }
    // Opens a fresh connection for each look. PostgreSQL refuses to drop a database that has
    // sessions in it, so one held across the cases could hide the very drop that this test looks
    // for.
    const auto siteRows = [&] {
        DbConnection site;
        site.open(adminString(otherDatabase));
        DbRowSet rows = site.query(QStringLiteral("SELECT count(*) AS n FROM kept"));
        return rows.value(QStringLiteral("n"));
    };
    // The stored digest shows whether the other site's password was replaced, without needing a
    // login. Setting 'product-pw' in place of 'site-pw' would change it.
    const QString digest = QStringLiteral("SELECT rolpassword FROM pg_authid WHERE rolname = ")
        + sqlTextLiteral(otherRole);
    const QString passwordBefore = single(digest);

    // The probe finds them as the server keeps the names.
    QString databaseList, roleList;
    // With the X appended, both names are one byte over the limit. The server would cut the X off
    // and reach the existing names, so the probe has to report 3 and not 0.
    EXPECT_EQ(DoGet_dbname_and_role(adminString(), otherDatabase + QLatin1Char('X'),
                                    otherRole + QLatin1Char('X'), databaseList, roleList),
              3);

    // A database name of acceptable length, for the cases in which the role's name is the one at
    // fault. It is looked up at the end to see that nothing was created under it.
    const QString free = unique(QStringLiteral("db_free"));
    databases << free;
    // The cases put the overlong name on the database or on the role, in each of the three modes.
    // In "inuse" the role exists and is valid, so the refusal can come only from the database's
    // name.
    const struct
    {
        QString mode;
        QString database;
        QString role;
        // The beginning of the expected message, with %1 for the length of the refused name and %2
        // for the server's limit. The shorter texts have no %2, and the second arg() then leaves
        // them as they are.
        const char *said;
    } cases[] = {
        {QStringLiteral("new"), otherDatabase + QLatin1Char('X'), unique(QStringLiteral("r")),
         "[DB] DatabaseName is %1 bytes long (UTF-8); the database server keeps at most %2 bytes"},
        {QStringLiteral("inuse"), otherDatabase + QLatin1Char('X'), otherRole,
         "[DB] DatabaseName is %1 bytes long"},
        {QStringLiteral("new"), free, otherRole + QLatin1Char('X'),
         "[DB] UserName is %1 bytes long"},
        {QStringLiteral("update"), free, otherRole + QLatin1Char('X'),
         "[DB] UserName is %1 bytes long"},
    };
    for (const auto &c : cases) {
        // The boxes of the previous case are removed, so that the size check below counts the ones
        // this case showed.
        prompt.shown.clear();
        activeConfig().DatabaseInitialMode = c.mode;
        useProductDatabase(c.database, c.role, QStringLiteral("product-pw"));
        EXPECT_FALSE(CreateDatabaseAndRole(0)) << c.mode.toStdString();
        ASSERT_EQ(prompt.shown.size(), 1) << c.mode.toStdString();
        EXPECT_TRUE(prompt.shown.first().text.contains(
            QString::fromLatin1(c.said).arg(limit + 1).arg(limit)))
            << prompt.shown.first().text.toStdString();
        // Checked after each case and not once at the end, so that a failure names the mode that
        // did the damage.
        EXPECT_EQ(siteRows(), QStringLiteral("1")) << c.mode.toStdString();
        EXPECT_EQ(single(digest), passwordBefore) << c.mode.toStdString();
    }
    EXPECT_EQ(single(QStringLiteral("SELECT count(*) AS n FROM pg_database WHERE datname = ")
                     + sqlTextLiteral(free)),
              QStringLiteral("0"));
}

// Compares the statement lists without a server. The order matters to PostgreSQL: a role cannot be
// dropped while it owns a database, so the database goes first, and the role has to exist before
// CREATE DATABASE can name it as owner.
TEST(RoleAndDatabaseStatements, EachModeRunsItsStatementsInOrder)
{
    // template0 is named because PostgreSQL accepts an encoding or collation that differs from the
    // template's only when copying from template0.
    const QString create = QStringLiteral(
        "CREATE DATABASE \"db_VXT-03\" WITH OWNER = \"vxt-03\" TEMPLATE = template0 ENCODING = "
        "'UTF8' TABLESPACE = pg_default LC_COLLATE = 'C' LC_CTYPE = 'C' CONNECTION LIMIT = -1;");
    const QString drop = QStringLiteral("DROP DATABASE IF EXISTS \"db_VXT-03\";");
    const QString dropRole = QStringLiteral("DROP ROLE IF EXISTS \"vxt-03\";");
    // The password p'w appears with its quote doubled. The role gets CREATEDB, which it needs to
    // create databases itself, while CREATEROLE and REPLICATION are explicitly denied.
    const QString createRole = QStringLiteral(
        "CREATE ROLE \"vxt-03\" LOGIN PASSWORD 'p''w'  CREATEDB NOCREATEROLE NOREPLICATION;");
    const QString noCreateRole = QStringLiteral("ALTER ROLE \"vxt-03\" NOCREATEROLE;");
    const QString password = QStringLiteral("ALTER ROLE \"vxt-03\" WITH PASSWORD 'p''w';");
    // An empty or unknown mode gives the same list as "new", including DROP ROLE. Taking
    // CREATEROLE away adds one statement to "update" and "inuse", placed before the password and
    // before the new database.
    const struct
    {
        QString mode;
        bool dropCreateRole;
        QStringList expected;
    } cases[] = {
        {QString(), false, {drop, dropRole, createRole, create}},
        {QStringLiteral("odd"), false, {drop, dropRole, createRole, create}},
        // A new role has no CREATEROLE to take away.
        {QStringLiteral("new"), true, {drop, dropRole, createRole, create}},
        {QStringLiteral("update"), false, {drop, password, create}},
        {QStringLiteral("update"), true, {drop, noCreateRole, password, create}},
        {QStringLiteral("inuse"), false, {drop, create}},
        {QStringLiteral("inuse"), true, {drop, noCreateRole, create}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(roleAndDatabaseStatements(QStringLiteral("db_VXT-03"), QStringLiteral("vxt-03"),
                                            QStringLiteral("p'w"), c.mode, QStringLiteral("\""),
                                            c.dropCreateRole),
                  c.expected)
            << c.mode.toStdString() << c.dropCreateRole;
}

TEST_F(Provisioning, NewRoleAndDatabaseKeepQuotesHyphensAndCapitals)
{
    VXT_REQUIRE_DATABASE(probe);
    const QString role = unique(QStringLiteral("vxt\"03"));
    const QString database = unique(QStringLiteral("db_VXT\"03"));
    roles << role;
    databases << database;
    // The password holds a quote, a semicolon and a blank. The quote must survive the SQL literal,
    // and the semicolon must survive the connection string, where it normally ends a value.
    useProductDatabase(database, role, QStringLiteral("it's; pw"));
    ASSERT_TRUE(CreateDatabaseAndRole(0));
    EXPECT_TRUE(prompt.shown.isEmpty());
    // The owner is compared with the unquoted name: the catalog has to hold the quote inside the
    // name once, as given, and neither doubled nor lost.
    EXPECT_EQ(single(QStringLiteral("SELECT pg_get_userbyid(datdba) AS o FROM pg_database WHERE "
                                    "datname = ")
                     + sqlTextLiteral(database)),
              role);
    // The collation is read back because it comes from the statement and not from the server's
    // default, which may be a different locale.
    EXPECT_EQ(single(QStringLiteral("SELECT datcollate FROM pg_database WHERE datname = ")
                     + sqlTextLiteral(database)),
              QStringLiteral("C"));
    // Three flags are joined into one text, in the order CREATEDB, CREATEROLE, REPLICATION.
    // "truefalsefalse" therefore means that the first is granted and the other two are not.
    EXPECT_EQ(single(QStringLiteral("SELECT rolcreatedb::text || rolcreaterole::text || "
                                    "rolreplication::text AS f FROM pg_roles WHERE rolname = ")
                     + sqlTextLiteral(role)),
              QStringLiteral("truefalsefalse"));
    // The role logs into its database with the password as given.
    EXPECT_TRUE(DoVerify_db_schemaFrom_connectionStr(
        roleString(database, role, QStringLiteral("it's; pw"))));
}

TEST_F(Provisioning, UpdateSetsThePasswordAndInUseLeavesIt)
{
    VXT_REQUIRE_DATABASE(probe);
    const QString role = unique(QStringLiteral("vxt-03"));
    const QString database = unique(QStringLiteral("db_VXT-03"));
    roles << role;
    databases << database;
    // The role exists with a known old password before the product is set up, so that a login with
    // one password or the other shows whether the mode touched it.
    admin.execute(
        QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD 'old'").arg(sqlQuotedIdentifier(role)));
    useProductDatabase(database, role, QStringLiteral("new'pw"));

    // "inuse" has to run before "update", since after the update the old password would no longer
    // be there to check. The login with the old password must work and the one with the configured
    // password must fail.
    activeConfig().DatabaseInitialMode = QStringLiteral("inuse");
    ASSERT_TRUE(CreateDatabaseAndRole(0));
    EXPECT_TRUE(
        DoVerify_db_schemaFrom_connectionStr(roleString(database, role, QStringLiteral("old"))));
    EXPECT_FALSE(
        DoVerify_db_schemaFrom_connectionStr(roleString(database, role, QStringLiteral("new'pw"))));

    // The database now exists from the first run, so this one also passes through dropping and
    // recreating it while the role stays.
    activeConfig().DatabaseInitialMode = QStringLiteral("update");
    ASSERT_TRUE(CreateDatabaseAndRole(0));
    EXPECT_TRUE(
        DoVerify_db_schemaFrom_connectionStr(roleString(database, role, QStringLiteral("new'pw"))));
}

// Lets the creation fail at four different points and compares the step number in the message,
// then checks that the cleanup removed nothing that it had not made.
TEST_F(Provisioning, FailedCreationStopsAtItsStepAndSaysWhich)
{
    VXT_REQUIRE_DATABASE(probe);
    const QString role = unique(QStringLiteral("vxt-fail"));
    const QString busy = unique(QStringLiteral("db_template"));
    admin.execute(QStringLiteral("CREATE DATABASE %1").arg(sqlQuotedIdentifier(busy)));
    databases << busy;
    roles << role;
    // A template database cannot be dropped: the first statement fails.
    admin.execute(
        QStringLiteral("ALTER DATABASE %1 IS_TEMPLATE true").arg(sqlQuotedIdentifier(busy)));
    // PostgreSQL reserves role names that begin with pg_, so CREATE ROLE fails for this one even
    // though the administrator has the rights and the quoting is correct.
    const QString reserved = unique(QStringLiteral("pg_reserved"));
    const QString free = unique(QStringLiteral("db_free"));
    databases << free;
    // The wrong administrator password stops at step 3, before any statement. The template
    // database fails at 6 with its DROP, the missing role at 7 with its ALTER ROLE, and the
    // reserved name at 8 with CREATE ROLE.
    const struct
    {
        QString mode;
        QString database;
        QString role;
        QString adminPassword;
        int step;
    } cases[] = {
        {QStringLiteral("new"), free, role, QStringLiteral("wrong"), 3},
        {QStringLiteral("new"), busy, role, env("PGPASSWORD", ""), 6},
        {QStringLiteral("update"), free, role, env("PGPASSWORD", ""), 7}, // no such role
        {QStringLiteral("new"), free, reserved, env("PGPASSWORD", ""), 8},
    };
    for (const auto &c : cases) {
        prompt.shown.clear();
        auto &r = activeConfig();
        r.DatabaseInitialMode = c.mode;
        // Set in each pass, because the wrong password of the first case would otherwise stay in
        // the configuration and stop the later cases at step 3 too.
        r.PgsqlAdminPassword = c.adminPassword;
        useProductDatabase(c.database, c.role, QStringLiteral("secret-pw"));
        EXPECT_FALSE(CreateDatabaseAndRole(0)) << c.step;
        // One box; the cleanup stays silent even when it cannot connect either.
        ASSERT_EQ(prompt.shown.size(), 1) << c.step;
        const QString text = prompt.shown.first().text;
        EXPECT_TRUE(text.startsWith(QStringLiteral("Error :"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("error_code = %1,(").arg(c.step)))
            << text.toStdString();
        EXPECT_TRUE(text.endsWith(QStringLiteral("),myDBSchema"))) << text.toStdString();
        // In the last case the failing statement is the CREATE ROLE that contains the password as
        // a literal. The message must therefore not carry it along with the server's error.
        EXPECT_FALSE(text.contains(QStringLiteral("secret-pw")));
    }
    // The role is missing after all cases: with the template database the run had already ended at
    // the first statement, before CREATE ROLE.
    EXPECT_EQ(single(QStringLiteral("SELECT count(*) AS n FROM pg_roles WHERE rolname = ")
                     + sqlTextLiteral(role)),
              QStringLiteral("0"));
    // The cleanup after the failed DROP must leave the database that was there before the run.
    EXPECT_EQ(single(QStringLiteral("SELECT count(*) AS n FROM pg_database WHERE datname = ")
                     + sqlTextLiteral(busy)),
              QStringLiteral("1"));
}

// A server of the test's own whose template0 is held open: every CREATE DATABASE then fails
// after the statements before it have run.
TEST_F(Provisioning, AFailedCreationLeavesWhatItsModeFoundBefore)
{
    // A private server is needed because the test changes template0 and blocks CREATE DATABASE for
    // everyone who copies it, which would disturb other users of a shared server.
    test::PrivateServer server;
    ASSERT_TRUE(server.available()) << server.reason().toStdString();
    DbConnection own;
    own.open(server.connectionString());
    // PostgreSQL does not allow connections to template0 by default, so the session that holds it
    // could not be opened without this.
    own.execute(QStringLiteral("ALTER DATABASE template0 ALLOW_CONNECTIONS true"));
    // PostgreSQL refuses to copy a template while another session is connected to it. This
    // connection must therefore stay open until the last case has run.
    DbConnection holder;
    holder.open(server.connectionString(QStringLiteral("template0")));
    // Does for the private server what single() does over the admin connection, which leads to a
    // different server. The name is passed as a parameter and needs no quoting.
    const auto value = [&own](const QString &sql, const QString &name) {
        DbRowSet rows = own.query(sql, {name});
        return rows.atEnd() ? QStringLiteral("<none>") : rows.value(rows.columnNames().first());
    };
    // In "new" an earlier role of that name is gone afterwards too: it was dropped and created
    // again, and the cleanup removes the new one. In "update" the password is set before CREATE
    // DATABASE fails, and it stays set. The step of that failure depends on the mode: 9 for "new",
    // 7 for the other two.
    const struct
    {
        QString mode;
        bool roleBefore;
        int step;
        QString roleAfter; // its password digest as before, "new", or "<none>"
    } cases[] = {
        {QStringLiteral("new"), false, 9, QStringLiteral("<none>")},
        {QStringLiteral("new"), true, 9, QStringLiteral("<none>")},
        {QStringLiteral("update"), true, 7, QStringLiteral("new")},
        {QStringLiteral("inuse"), true, 7, QStringLiteral("before")},
    };
    int n = 0;
    for (const auto &c : cases) {
        const QString role = QStringLiteral("vxt-%1").arg(++n);
        const QString database = QStringLiteral("db_VXT-%1").arg(n);
        if (c.roleBefore)
            own.execute(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD 'old'")
                            .arg(sqlQuotedIdentifier(role)));
        const QString digest = QStringLiteral("SELECT coalesce(rolpassword, '') FROM pg_authid "
                                              "WHERE rolname = ?");
        const QString before = value(digest, role);
        auto &r = activeConfig();
        // CreateDatabaseAndRole takes its server from the configuration, so host, port and
        // administrator are pointed at the private one. The connections opened above play no part
        // in that.
        r.DbHost = QStringLiteral("127.0.0.1");
        r.DbPort = QString::number(server.port());
        r.PgsqlAdminName = QStringLiteral("postgres");
        r.PgsqlAdminPassword = QString();
        r.DatabaseInitialMode = c.mode;
        useProductDatabase(database, role, QStringLiteral("pw-new"));
        prompt.shown.clear();
        EXPECT_FALSE(CreateDatabaseAndRole(0)) << c.mode.toStdString();
        ASSERT_EQ(prompt.shown.size(), 1) << c.mode.toStdString();
        EXPECT_TRUE(
            prompt.shown.first().text.contains(QStringLiteral("error_code = %1,(").arg(c.step)))
            << prompt.shown.first().text.toStdString();
        EXPECT_EQ(
            value(QStringLiteral("SELECT count(*) FROM pg_database WHERE datname = ?"), database),
            QStringLiteral("0"))
            << c.mode.toStdString();
        // Read again for comparison with the digest taken before the run. An equal digest means
        // that the password was not set; for "new" it has to differ while the role still exists.
        const QString after = value(digest, role);
        if (c.roleAfter == QLatin1String("<none>"))
            EXPECT_EQ(after.toStdString(), c.roleAfter.toStdString()) << c.mode.toStdString();
        else if (c.roleAfter == QLatin1String("before"))
            EXPECT_EQ(after.toStdString(), before.toStdString()) << c.mode.toStdString();
        else
            EXPECT_TRUE(after != before && after != QLatin1String("<none>"))
                << c.mode.toStdString();
    }
    holder.close();
}

// The product's password reaches whatever the role is or may become with SET ROLE.
TEST_F(Provisioning, AnExistingRoleWithRightsBeyondTheProductsIsRefused)
{
    VXT_REQUIRE_DATABASE(probe);
    // Creates a role under a unique name and returns that name for the grants. The options are SQL
    // keywords and go in unquoted; both places are filled in one arg() call, so a place marker
    // inside a name would not be replaced.
    const auto role = [this](const QString &base, const QString &options) {
        const QString name = unique(base);
        admin.execute(QStringLiteral("CREATE ROLE %1 %2").arg(sqlQuotedIdentifier(name), options));
        roles << name;
        return name;
    };
    const auto grant = [this](const QString &granted, const QString &to) {
        admin.execute(QStringLiteral("GRANT %1 TO %2")
                          .arg(sqlQuotedIdentifier(granted), sqlQuotedIdentifier(to)));
    };
    const QString super = role(QStringLiteral("su"), QStringLiteral("SUPERUSER NOLOGIN"));
    const QString admins = role(QStringLiteral("admins"), QStringLiteral("CREATEROLE NOLOGIN"));
    // An ordinary role between two others: "via" is a member of middle, and middle is a member of
    // admins. The right is reached in two steps, so looking at direct memberships alone would miss
    // it.
    const QString middle = role(QStringLiteral("middle"), QStringLiteral("NOLOGIN"));
    grant(admins, middle);
    const QString plain = role(QStringLiteral("plain"), QStringLiteral("LOGIN CREATEDB"));
    const QString ownCreateRole = role(QStringLiteral("own"), QStringLiteral("LOGIN CREATEROLE"));
    const QString ofSuper = role(QStringLiteral("of-su"), QStringLiteral("LOGIN"));
    grant(super, ofSuper);
    const QString throughMiddle = role(QStringLiteral("via"), QStringLiteral("LOGIN"));
    grant(middle, throughMiddle);
    const QString programs = role(QStringLiteral("exec"), QStringLiteral("LOGIN"));
    grant(QStringLiteral("pg_execute_server_program"), programs);
    // SET ROLE needs no INHERIT.
    const QString reader = role(QStringLiteral("read"), QStringLiteral("LOGIN NOINHERIT"));
    grant(QStringLiteral("pg_read_server_files"), reader);
    // Has a right that can simply be taken away and a membership that cannot be accepted. The
    // second must decide, even when the role logs in as expected.
    const QString both = role(QStringLiteral("both"), QStringLiteral("LOGIN CREATEROLE"));
    grant(QStringLiteral("pg_write_server_files"), both);
    const QString replicator = role(QStringLiteral("repl"), QStringLiteral("LOGIN REPLICATION"));
    // The server's predefined roles reach other databases, sessions and settings.
    const QString readsAll = role(QStringLiteral("read-all"), QStringLiteral("LOGIN"));
    grant(QStringLiteral("pg_read_all_data"), readsAll);
    const QString writesAll = role(QStringLiteral("write-all"), QStringLiteral("LOGIN"));
    grant(QStringLiteral("pg_write_all_data"), writesAll);
    const QString monitor = role(QStringLiteral("monitor"), QStringLiteral("LOGIN"));
    grant(QStringLiteral("pg_monitor"), monitor);
    const QString signaller = role(QStringLiteral("signals"), QStringLiteral("LOGIN"));
    grant(QStringLiteral("pg_signal_backend"), signaller);

    const auto q = [](const QString &name) {
        return sqlQuotedIdentifier(name);
    };
    const struct
    {
        QString role;
        // What the callback passed to checkProductRole answers. It makes the difference for a role
        // whose one excess right is its own CREATEROLE: with true it passes and loses the right,
        // with false it is refused.
        bool logsInKnown;
        bool passes;
        // Expected true for one case, the accepted role with its own CREATEROLE. A refused role is
        // not to be changed, so the flag stays false there even if the role has that right.
        bool dropCreateRole;
        // The refusal names the role that holds the right, but the REVOKE names the membership to
        // end. For "via" that is admins, which has CREATEROLE, and middle, which was granted
        // directly.
        QStringList said; // parts of the refusal
    } cases[] = {
        {plain, false, true, false, {}},
        {QStringLiteral("no-such-role"), false, true, false, {}},
        {ownCreateRole, true, true, true, {}},
        {ownCreateRole,
         false,
         false,
         false,
         {QStringLiteral(" has CREATEROLE "), QStringLiteral("logs in with neither"),
          QStringLiteral("ALTER ROLE ") + q(ownCreateRole) + QStringLiteral(" NOCREATEROLE;")}},
        {ofSuper,
         true,
         false,
         false,
         {QStringLiteral("is a member of \"") + super + QStringLiteral("\" (a superuser):"),
          QStringLiteral("REVOKE ") + q(super) + QStringLiteral(" FROM ") + q(ofSuper)
              + QLatin1Char(';')}},
        {throughMiddle,
         true,
         false,
         false,
         {QStringLiteral("is a member of \"") + admins
              + QStringLiteral("\" (which has CREATEROLE):"),
          QStringLiteral("REVOKE ") + q(middle) + QStringLiteral(" FROM ") + q(throughMiddle)
              + QLatin1Char(';')}},
        {programs,
         true,
         false,
         false,
         {QStringLiteral("\"pg_execute_server_program\" (which runs programs on the database "
                         "server)"),
          QStringLiteral("REVOKE \"pg_execute_server_program\" FROM ") + q(programs)}},
        {reader,
         true,
         false,
         false,
         {QStringLiteral("\"pg_read_server_files\" (which reads files on the database server)")}},
        // Its own CREATEROLE is not the only right beyond the product's.
        {both,
         true,
         false,
         false,
         {QStringLiteral("\"pg_write_server_files\" (which writes files on the database "
                         "server)")}},
        {replicator,
         true,
         false,
         false,
         {QStringLiteral("may replicate (REPLICATION)"),
          QStringLiteral("ALTER ROLE ") + q(replicator) + QStringLiteral(" NOREPLICATION;")}},
        {readsAll,
         true,
         false,
         false,
         {QStringLiteral("\"pg_read_all_data\" (which reads every table of every database)"),
          QStringLiteral("REVOKE \"pg_read_all_data\" FROM ") + q(readsAll)}},
        {writesAll,
         true,
         false,
         false,
         {QStringLiteral("\"pg_write_all_data\" (which writes every table of every database)"),
          QStringLiteral("REVOKE \"pg_write_all_data\" FROM ") + q(writesAll)}},
        // Each role it reaches is named; one REVOKE ends them all.
        {monitor,
         true,
         false,
         false,
         {QStringLiteral("\"pg_monitor\" (which reads the server's statistics"),
          QStringLiteral("\"pg_read_all_settings\" (which reads every setting of the server)"),
          QStringLiteral("\"pg_read_all_stats\" ("), QStringLiteral("\"pg_stat_scan_tables\" ("),
          QStringLiteral("REVOKE \"pg_monitor\" FROM ") + q(monitor) + QLatin1Char(';')}},
        {signaller,
         true,
         false,
         false,
         {QStringLiteral("\"pg_signal_backend\" (which ends other roles' sessions)")}},
    };
    for (const auto &c : cases) {
        const std::string name = c.role.toStdString() + (c.logsInKnown ? " known" : " unknown");
        const ProductRoleVerdict verdict = checkProductRole(
            admin, c.role, [&c] { return c.logsInKnown; }, QStringLiteral("[DB] UserName of X"));
        // An empty refusal means that the role may be used. A role that does not exist passes as
        // well, since it has no rights to object to.
        EXPECT_EQ(verdict.refusal.isEmpty(), c.passes) << name << verdict.refusal.toStdString();
        EXPECT_EQ(verdict.dropCreateRole, c.dropCreateRole) << name;
        for (const QString &part : c.said)
            EXPECT_TRUE(verdict.refusal.contains(part))
                << name << "\n"
                << verdict.refusal.toStdString() << "\nlacks " << part.toStdString();
        // The way out names where another role goes.
        EXPECT_EQ(verdict.refusal.contains(QStringLiteral(" in [DB] UserName of X")), !c.passes)
            << name;
    }

    // The creation takes an earlier set-up's CREATEROLE away and says so, and refuses a member
    // of a superuser before any statement runs.
    QStringList captions;
    // Records the progress texts, because taking CREATEROLE away is announced there and not in a
    // box: the creation goes on and succeeds.
    ProgressLabel() = [&captions](const QString &text) {
        captions << text;
    };
    // Puts the CREATEROLE flag and the password digest into one text such as "false:" followed by
    // the digest, so that a single comparison notices a change to either.
    const auto flags = [this](const QString &name) {
        DbRowSet rows = admin.query(
            QStringLiteral("SELECT rolcreaterole::text || ':' || coalesce(rolpassword, '') AS f "
                           "FROM pg_authid WHERE rolname = ?"),
            {name});
        return rows.atEnd() ? QStringLiteral("<none>") : rows.value(QStringLiteral("f"));
    };
    const QString database = unique(QStringLiteral("db_own"));
    databases << database;
    useProductDatabase(database, ownCreateRole, QStringLiteral("pw"));
    // With "inuse" the password is not set, yet the right is still taken away: the mode protects
    // the password and not the excess right.
    activeConfig().DatabaseInitialMode = QStringLiteral("inuse");
    ASSERT_TRUE(CreateDatabaseAndRole(0))
        << (prompt.shown.isEmpty() ? QString() : prompt.shown.first().text).toStdString();
    EXPECT_TRUE(flags(ownCreateRole).startsWith(QStringLiteral("false:")));
    EXPECT_TRUE(captions.contains(QStringLiteral("The role ") + ownCreateRole
                                  + QStringLiteral(" had CREATEROLE, which the product never "
                                                   "uses: it is taken away (ALTER ROLE ")
                                  + q(ownCreateRole) + QStringLiteral(" NOCREATEROLE;)")))
        << captions.join(QLatin1Char('|')).toStdString();

    const QString refusedDatabase = unique(QStringLiteral("db_of_su"));
    databases << refusedDatabase;
    const QString before = flags(ofSuper);
    useProductDatabase(refusedDatabase, ofSuper, QStringLiteral("pw"));
    // "update" would set the password of this role if the check let it through, so an unchanged
    // digest shows that the refusal came first.
    activeConfig().DatabaseInitialMode = QStringLiteral("update");
    prompt.shown.clear();
    EXPECT_FALSE(CreateDatabaseAndRole(0));
    ASSERT_EQ(prompt.shown.size(), 1);
    EXPECT_TRUE(prompt.shown.first().text.contains(QStringLiteral("(a superuser)")))
        << prompt.shown.first().text.toStdString();
    // Step 5 lies before 6, the number reported when the first statement fails.
    EXPECT_TRUE(prompt.shown.first().text.contains(QStringLiteral("error_code = 5,(")));
    EXPECT_EQ(flags(ofSuper), before);
    EXPECT_EQ(single(QStringLiteral("SELECT count(*) AS n FROM pg_database WHERE datname = ")
                     + sqlTextLiteral(refusedDatabase)),
              QStringLiteral("0"));
    ProgressLabel() = nullptr;
}
