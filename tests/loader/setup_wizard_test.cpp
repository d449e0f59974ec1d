/*
 * Drives the setup wizard through its click handlers, VerifyConfiguration and DoSave, and checks
 * the fields, captions, prompts and Config.ini that result. SetUp builds a machine out of files, a
 * service list and program versions, then fills the page with settings that should verify; each
 * test spoils or changes part of that. Questions are answered from prompt.answers, which must be
 * filled before the call that asks, and what was asked is read back from prompt.shown. The
 * database side is real: admin and probe work on a live PostgreSQL server, whose login comes from
 * the PG environment variables. An apply started by click runs on timers, so those tests pump
 * events until onUnload has counted or the page is enabled again.
 */
#include "foundation/sql_quoting.h"
#include "loader/database_probe.h"
#include "loader/loader_config_file.h"
#include "loader/manager_tables.h"
#include "loader/product_role_rights.h"
#include "loader/setup_wizard.h"
#include "platform/component_installer.h"
#include "schema/progress_label.h"
#include "setup/component_conf_readers.h"
#include "setup/loader_files.h"
#include "tests/loader/provisioning_fixture.h"

#include <QElapsedTimer>

using namespace vxt;
using namespace vxt::loader;

namespace {

// A machine in the program folder: the web server with its engine and the database server,
// both listed as running services; the database server's port is the test server's.
class SetupWizardTest : public test::ProvisioningTest
{
protected:
    // The order matters: the program files and Config.ini must exist before the configuration is
    // loaded, and the record must be loaded before the wizard is made and its boxes are filled.
    void SetUp() override
    {
        ProvisioningTest::SetUp();
        apache = at(QStringLiteral("AppServ/Apache2.4/"));
        pgsql = at(QStringLiteral("AppServ/pg/"));
        httpd = apache + QStringLiteral("bin/httpd");
        pgCtl = pgsql + QStringLiteral("bin/pg_ctl");
        installed(httpd, QStringLiteral("2.4.57"));
        installed(at(QStringLiteral("AppServ/php8/php")), QStringLiteral("8.2.7"));
        write(at(QStringLiteral("AppServ/php8/php.ini")), "");
        installed(pgCtl, QStringLiteral("15.5"));
        httpdConf(QStringLiteral("80"));
        // The trailing comment on the port line is deliberate: whatever reads the port has to stop
        // at the number. The port is the one the page gets in Text[6], so file and page agree at
        // the start.
        write(pgsql + QStringLiteral("data/postgresql.conf"),
              "port = " + env("PGPORT", "5432").toUtf8() + " # the port\n");
        // Tests address these entries by position: index 1 is the web server and index 2 the
        // database server. The cron entry matches neither program and must stay out of every pick
        // list, so insert new services at the end.
        services.statusList = QList<ServiceStatus> {
            {QStringLiteral("cron.service"), QStringLiteral("/usr/sbin/cron -f"), 300, 0,
             QStringLiteral("Running")},
            {QStringLiteral("apache2.service"), httpd + QStringLiteral(" -k start"), 1234, 0,
             QStringLiteral("Running")},
            {QStringLiteral("postgresql.service"), pgCtl + QStringLiteral(" start -D data"), 2345,
             0, QStringLiteral("Running")},
        };
        // Setup=0 is the starting point that later checks compare with: a finished apply turns it
        // to 1, a failed one leaves it at 0.
        write(config(), "[VXT]\r\nSetup=0\r\n");
        ASSERT_TRUE(DoSet_default_CFG(config(), 0));
        ASSERT_TRUE(InitConfigVariables());
        auto &r = activeConfig();
        r.Apache.VerMajor = QStringLiteral("2");
        r.Apache.VerMinor = QStringLiteral("4");
        wizard = std::make_unique<SetupWizard>(0);
        // A short interval keeps the timer-driven apply sequence from slowing the tests; the steps
        // still run only while events are processed.
        wizard->setTimerInterval(10);
        // Each caption is stored twice: captions keeps the whole sequence, while state().progress
        // holds only the latest text. Checks on intermediate steps therefore have to use captions.
        ProgressLabel() = [this](const QString &text) {
            captions << text;
            wizard->state().progress = text;
        };
        auto &s = wizard->state();
        s.Label42 = QStringLiteral("VXT-03 database name :");
        s.Label43 = QStringLiteral("VXT-03 database user :");
        s.Label44 = QStringLiteral("VXT-03 database password :");
        // The indexes are those of the page's boxes and are not in reading order: 1 and 2 are the
        // web server's folder and port, 4, 5, 3 and 6 the database server's folder, superuser,
        // password and port, and 7, 8 and 9 the product's database, role and role password.
        s.Text[1] = apache;
        s.Text[2] = QStringLiteral("80");
        s.Text[4] = pgsql;
        s.Text[5] = env("PGUSER", "postgres");
        s.Text[3] = env("PGPASSWORD", "");
        s.Text[6] = env("PGPORT", "5432");
        // Unique names let the default page find neither a database nor a role of that name on a
        // shared server, so no question is asked unless a test creates one first.
        s.Text[7] = unique(QStringLiteral("db_VXT-03"));
        s.Text[8] = unique(QStringLiteral("vxt-03"));
        // The quote in the password makes any place that puts it into SQL or a connection string
        // unescaped fail. In SQL literals of these tests it is doubled, as 'role''pw'.
        s.Text[9] = QStringLiteral("role'pw");
        databases << s.Text[7];
        roles << s.Text[8];
        // Counting the unloads, instead of keeping a flag, lets a test tell one unload from two.
        wizard->onUnload = [this] {
            ++unloads;
        };
    }
    void TearDown() override
    {
        // The wizard goes first, while the objects of the base fixture that it may still use are
        // alive.
        wizard.reset();
        ProvisioningTest::TearDown();
    }
    // Makes a program both present on disk and known by version: the file satisfies path checks,
    // the map entry answers the version lookup for exactly this path.
    void installed(const QString &exe, const QString &version)
    {
        executable(exe);
        versions.versions.insert(exe, version);
    }
    // Writes the port behind a variable: with "8080" the file defines CFG_Apache_Listen as 8080
    // and says Listen ${CFG_Apache_Listen}, so a reader must expand the definition to get the
    // number. The document root is nested one level deeper, through CFG_AppServ_root. Calling it
    // again replaces the file.
    void httpdConf(const QString &listen)
    {
        write(apache + QStringLiteral("conf/httpd.conf"),
              "Define CFG_AppServ_root " + at(QStringLiteral("AppServ")).toUtf8()
                  + "\nDefine CFG_Apache_Listen " + listen.toUtf8()
                  + "\nListen ${CFG_Apache_Listen}\n"
                    "Define CFG_Apache_DocumentRoot ${CFG_AppServ_root}/www\n"
                    "DocumentRoot \"${CFG_Apache_DocumentRoot}\"\n"
                    "PHPIniDir \"${CFG_AppServ_root}/php8\"\n");
    }
    // Runs the events until the window unloads (the apply sequence's two timers).
    void waitForUnload()
    {
        // Gives up silently after 60 seconds, so callers must assert on unloads before they trust
        // any result. It returns at once if an unload has already been counted, which makes it
        // good for one apply per test.
        QElapsedTimer clock;
        clock.start();
        while (unloads == 0 && clock.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    // Reads the file anew on each call, so it shows what was really saved and not what the active
    // record holds in memory.
    QString key(const char *section, const char *name) const
    {
        return ini(config(), QString::fromLatin1(section), QString::fromLatin1(name));
    }

    QString apache, pgsql, httpd, pgCtl;
    std::unique_ptr<SetupWizard> wizard;
    QStringList captions;
    int unloads = 0;
};

} // namespace

TEST_F(SetupWizardTest, VerificationPassesOnAMachineThatIsReady)
{
    VXT_REQUIRE_DATABASE(probe);
    EXPECT_TRUE(wizard->VerifyConfiguration(config(), 0, 0));
    // A reference, not a copy: it shows the state after whichever verification ran last.
    const auto &s = wizard->state();
    EXPECT_EQ(s.labVersion[0], QStringLiteral("Ver. 2.4.57"));
    EXPECT_FALSE(s.labVersionRed[0]);
    EXPECT_EQ(s.labStage[0], QStringLiteral("Running"));
    // The port in the tip is the one from postgresql.conf, which SetUp wrote from the same
    // variable as the page's box.
    EXPECT_EQ(s.labStageTip[1], QStringLiteral("Port ") + env("PGPORT", "5432"));
    EXPECT_EQ(s.result[0], ResultMark::Success);
    EXPECT_EQ(s.result[1], ResultMark::Success);
    EXPECT_FALSE(s.progressRed);
    EXPECT_EQ(s.progress, QStringLiteral("Verifying Apache configuration ... success"));
    // This step's caption has been overwritten in progress by the time the call returns, so it is
    // looked for in the recorded sequence.
    EXPECT_TRUE(captions.contains(
        QStringLiteral("Verifying PostgreSQL database and role (creating new)... ")));
    EXPECT_TRUE(prompt.shown.isEmpty());
}

TEST_F(SetupWizardTest, FailingChecksColourTheirFieldsAndFailTheirComponent)
{
    VXT_REQUIRE_DATABASE(probe);
    // The web server listens on 8080 while the page says 80; the database service is stopped.
    httpdConf(QStringLiteral("8080"));
    (*services.statusList)[2].state = QStringLiteral("Stopped");
    EXPECT_FALSE(wizard->VerifyConfiguration(config(), 0, 0));
    const auto &s = wizard->state();
    EXPECT_TRUE(s.TextRed[2]);
    // The tag carries the port found in httpd.conf, 8080, while the box is marked red for its 80.
    EXPECT_EQ(s.Text2Tag, QStringLiteral("8080"));
    EXPECT_EQ(s.labStage[1], QStringLiteral("Stopped"));
    // No connection was tried: the login boxes stay black and nothing is shown.
    EXPECT_FALSE(s.TextRed[5]);
    // Together with the check above, this tells a stopped service from a refused login: only the
    // latter puts the blame on the user and password boxes.
    EXPECT_FALSE(s.TextRed[3]);
    EXPECT_TRUE(prompt.shown.isEmpty());
    EXPECT_EQ(s.result[0], ResultMark::Failure);
    EXPECT_EQ(s.result[1], ResultMark::Failure);
    EXPECT_TRUE(s.frmConfigVisible[1]);
    EXPECT_TRUE(s.progressRed);
    EXPECT_EQ(s.progress, QStringLiteral("Verifying PostgreSQL configuration ... failed"));

    // An empty web server folder: no path check, "Ver. ---" in red.
    wizard->state().Text[1].clear();
    // The state is reused from the failed run, so this also shows that the version label is worked
    // out afresh: it read a version before and must now fall back to the dashes.
    EXPECT_FALSE(wizard->VerifyConfiguration(config(), 0, 0));
    EXPECT_EQ(s.labVersion[0], QStringLiteral("Ver. ---"));
    EXPECT_TRUE(s.labVersionRed[0]);
}

TEST_F(SetupWizardTest, RefusedSuperuserShowsTheStringWithItsPasswordMasked)
{
    VXT_REQUIRE_DATABASE(probe);
    // The test depends on the server asking for a password on this connection; under trust
    // authentication the wrong one would be accepted.
    wizard->state().Text[3] = QStringLiteral("not-the-password");
    EXPECT_FALSE(wizard->VerifyConfiguration(config(), 0, 0));
    ASSERT_EQ(prompt.shown.size(), 1);
    const QString text = prompt.shown.first().text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("db_connection_str=Driver={PostgreSQL UNICODE};")));
    // The server's own words follow the code.
    const qsizetype code = text.indexOf(QStringLiteral("\r\nerror_code=12: "));
    // indexOf gives -1 when the code is missing; stopping here keeps the next check from searching
    // text that has no error part.
    ASSERT_GT(code, 0) << text.toStdString();
    EXPECT_TRUE(text.mid(code).contains(QStringLiteral("authentication failed")))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("not-the-password")));
    // The user box turns red along with the password box, since a refused login does not settle
    // which of the two is wrong.
    EXPECT_TRUE(wizard->state().TextRed[5]);
    EXPECT_TRUE(wizard->state().TextRed[3]);
}

TEST_F(SetupWizardTest, AnExistingRoleAsksHowToTreatIt)
{
    VXT_REQUIRE_DATABASE(probe);
    // A copy of the name, used unquoted in the expected message and quoted as an identifier in
    // SQL, because the name contains a hyphen.
    const QString role = wizard->state().Text[8];
    admin.execute(QStringLiteral("CREATE ROLE %1 LOGIN").arg(sqlQuotedIdentifier(role)));
    using A = Prompt::Answer;
    // The answers pick the mode: Yes to the drop gives "new"; No and then Yes to the second
    // question gives "update"; No twice gives "inuse". The second question comes only after a No,
    // which is why the first case has a single answer.
    const struct
    {
        QList<A> answers;
        QString mode;
    } cases[] = {{{A::Yes}, QStringLiteral("new")},
                 {{A::No, A::Yes}, QStringLiteral("update")},
                 {{A::No, A::No}, QStringLiteral("inuse")}};
    for (const auto &c : cases) {
        prompt.shown.clear();
        prompt.answers = c.answers;
        // Cleared so that a mode left by the case before cannot satisfy the check below.
        activeConfig().DatabaseInitialMode.clear();
        EXPECT_TRUE(wizard->VerifyConfiguration(config(), 0, 0)) << c.mode.toStdString();
        EXPECT_EQ(activeConfig().DatabaseInitialMode, c.mode);
        ASSERT_FALSE(prompt.shown.isEmpty());
        EXPECT_EQ(prompt.shown.first().text,
                  QStringLiteral("VXT-03 database user :") + role
                      + QStringLiteral(" already exists!\r\nDrop it and create new?"));
        if (c.answers.size() > 1) {
            // The entered password must show as seven stars, which is also the number of
            // characters in role'pw; this check alone does not tell a fixed mask from one that
            // follows the length.
            EXPECT_TRUE(prompt.shown.at(1).text.endsWith(
                QStringLiteral("VXT-03 database password :*******")));
            EXPECT_FALSE(prompt.shown.at(1).text.contains(QStringLiteral("role'pw")));
        }
    }
}

TEST_F(SetupWizardTest, AnExistingRoleWithMoreRightsThanTheProductsIsNotTakenOn)
{
    VXT_REQUIRE_DATABASE(probe);
    auto &s = wizard->state();
    // Copied before the loop because road() overwrites Text[7] with the probe's name, while the
    // check that no database was made needs the new one.
    const QString newDatabase = s.Text[7];
    const QString role = sqlQuotedIdentifier(s.Text[8]);
    admin.execute(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD 'other-pw'").arg(role));
    // A superuser that cannot log in itself is still dangerous to inherit from: a member of it can
    // take on its rights with SET ROLE. The refusal has to name it for that reason.
    const QString super = unique(QStringLiteral("su"));
    admin.execute(
        QStringLiteral("CREATE ROLE %1 SUPERUSER NOLOGIN").arg(sqlQuotedIdentifier(super)));
    roles << super;
    // Joins the CREATEROLE flag and the stored password hash into one string, such as "false"
    // followed by the hash, so a change to either shows up in one comparison. Reading pg_authid
    // takes superuser rights. A missing role gives a null string.
    const auto digest = [this, &s] {
        DbRowSet rows = admin.query(
            QStringLiteral("SELECT rolcreaterole::text || rolpassword AS d FROM pg_authid WHERE "
                           "rolname = ?"),
            {s.Text[8]});
        return rows.atEnd() ? QString() : rows.value(QStringLiteral("d"));
    };
    // "Create new" finds the role and asks; "Use existing" takes the database and the role as
    // they are, the role logging in with the password entered.
    const auto road = [&](bool createNew) {
        s.createNew = createNew;
        s.Text[7] = createNew ? newDatabase : probe.name();
        s.Text[9] = createNew ? QStringLiteral("role'pw") : QStringLiteral("other-pw");
    };
    using A = Prompt::Answer;
    const QString executes = QStringLiteral("\"pg_execute_server_program\" (which runs programs "
                                            "on the database server)");
    // Each case adds one excessive right and names the statement that takes it away again, so the
    // cases stay independent. The expected reason must appear in the refusal.
    const struct
    {
        bool createNew;
        QString grant, revoke;
        QList<A> answers; // "use this role" or "update its password"
        QString reason;
    } cases[] = {
        {true,
         QStringLiteral("GRANT pg_execute_server_program TO ") + role,
         QStringLiteral("REVOKE pg_execute_server_program FROM ") + role,
         {A::No, A::No},
         executes},
        {true,
         QStringLiteral("GRANT %1 TO %2").arg(sqlQuotedIdentifier(super), role),
         QStringLiteral("REVOKE %1 FROM %2").arg(sqlQuotedIdentifier(super), role),
         {A::No, A::Yes},
         QStringLiteral("is a member of \"") + super + QStringLiteral("\" (a superuser)")},
        // Neither the password entered nor the one kept logs it in: not the system's own.
        {true,
         QStringLiteral("ALTER ROLE %1 CREATEROLE").arg(role),
         QStringLiteral("ALTER ROLE %1 NOCREATEROLE").arg(role),
         {A::No, A::Yes},
         QStringLiteral("has CREATEROLE")},
        {false,
         QStringLiteral("GRANT pg_execute_server_program TO ") + role,
         QStringLiteral("REVOKE pg_execute_server_program FROM ") + role,
         {},
         executes},
    };
    // Taken once before the loop: no case, including the one that calls DoSave, may change a byte
    // of the file.
    const QByteArray configBefore = read(config());
    for (const auto &c : cases) {
        road(c.createNew);
        admin.execute(c.grant);
        // Read after the grant, because the CREATEROLE case itself turns the leading "false" into
        // "true"; what is measured is only what the wizard does.
        const QString before = digest();
        prompt.shown.clear();
        prompt.answers = c.answers;
        EXPECT_FALSE(wizard->VerifyConfiguration(config(), 0, 0)) << c.reason.toStdString();
        EXPECT_TRUE(s.TextRed[8]);
        // One message beyond the questions, the refusal: three for a case with two answers, one
        // for the case that asks nothing.
        ASSERT_EQ(prompt.shown.size(), c.answers.size() + 1)
            << shownTexts().join(QLatin1Char('|')).toStdString();
        const QString refusal = prompt.shown.last().text;
        EXPECT_TRUE(refusal.contains(c.reason)) << refusal.toStdString();
        EXPECT_TRUE(refusal.contains(QStringLiteral("name another role in the box \"VXT-03 "
                                                    "database user\"")))
            << refusal.toStdString();
        // The apply looks again before it writes anything.
        if (!c.createNew) {
            // DoSave is called directly, past the failed verification, to show that it makes the
            // rights check itself. Its message is the same refusal behind error code 99.
            EXPECT_FALSE(wizard->DoSave());
            EXPECT_TRUE(
                shownTexts().contains(QStringLiteral("ERROR_DoSave error_code=99: ") + refusal))
                << shownTexts().join(QLatin1Char('|')).toStdString();
        }
        // Nothing changed: the role, the server's databases, Config.ini.
        EXPECT_EQ(digest(), before);
        QString databaseList, roleList;
        // The result 1 means that the role exists and the database does not; with both present the
        // function gives 3, as the failed-step test expects. A database created by a refused run
        // would show here.
        EXPECT_EQ(DoGet_dbname_and_role(test::connectionStringFor(QStringLiteral("postgres")),
                                        newDatabase, s.Text[8], databaseList, roleList),
                  1);
        EXPECT_EQ(read(config()), configBefore);
        admin.execute(c.revoke);
    }
    // The role an earlier set-up made logs in with the password entered: it is taken on, and
    // loses its CREATEROLE when the role and the database are made, or, in "Use existing",
    // as the apply's first step.
    admin.execute(QStringLiteral("ALTER ROLE %1 CREATEROLE PASSWORD 'role''pw'").arg(role));
    road(true);
    prompt.shown.clear();
    prompt.answers = {A::No, A::No};
    EXPECT_TRUE(wizard->VerifyConfiguration(config(), 0, 0))
        << shownTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(s.TextRed[8]);
    // Just the two questions: the extra CREATEROLE is forgiven without a message, because the
    // entered password proves the role to be the product's own.
    EXPECT_EQ(prompt.shown.size(), 2);

    road(false);
    // road(false) has just put "other-pw" into the box, but the role's password was changed above
    // to role'pw, so the box must follow or the login fails.
    s.Text[9] = QStringLiteral("role'pw");
    prompt.shown.clear();
    wizard->cmdApply_Click();
    waitForUnload();
    ASSERT_EQ(unloads, 1);
    EXPECT_TRUE(wizard->SetupResultFlag()) << shownTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(prompt.shown.isEmpty()) << shownTexts().join(QLatin1Char('|')).toStdString();
    // The digest begins with the CREATEROLE flag, so "false" here means the apply has taken the
    // right away.
    EXPECT_TRUE(digest().startsWith(QStringLiteral("false")));
    const qsizetype line = captions.indexOf(dropCreateRoleLine(s.Text[8]));
    ASSERT_GE(line, 0) << captions.join(QLatin1Char('|')).toStdString();
    // The caption directly before it pins the position: the right is dropped as soon as saving
    // starts, ahead of any other captioned step.
    EXPECT_EQ(captions.at(line - 1), QStringLiteral("Saving configuration ... "));
    EXPECT_EQ(captions.count(dropCreateRoleLine(s.Text[8])), 1);
    EXPECT_EQ(key("VXT", "Setup"), QStringLiteral("1"));
}

TEST_F(SetupWizardTest, AnExistingDatabaseWithoutRoleFailsUnlessDropped)
{
    VXT_REQUIRE_DATABASE(probe);
    wizard->state().Text[7] = probe.name();
    // Declines to drop the existing database. It then stays in use with no role to go with it, so
    // the role's box turns red and the database's does not.
    prompt.answers = {Prompt::Answer::No};
    EXPECT_FALSE(wizard->VerifyConfiguration(config(), 0, 0));
    EXPECT_FALSE(wizard->state().TextRed[7]);
    EXPECT_TRUE(wizard->state().TextRed[8]);
    // Both there: red, no question; "Use existing" with a login that works passes.
    admin.execute(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD 'role''pw'")
                      .arg(sqlQuotedIdentifier(wizard->state().Text[8])));
    prompt.shown.clear();
    EXPECT_FALSE(wizard->VerifyConfiguration(config(), 0, 0));
    // With both names taken, "create new" is refused outright. Answers prepared for a question
    // would go unused here.
    EXPECT_TRUE(prompt.shown.isEmpty());
    EXPECT_TRUE(wizard->state().TextRed[7] && wizard->state().TextRed[8]);
    // Only the mode changes between the failing and the passing run; database, role and password
    // stay the same.
    wizard->state().createNew = false;
    EXPECT_TRUE(wizard->VerifyConfiguration(config(), 0, 0))
        << shownTexts().join(QLatin1Char('|')).toStdString();
}

TEST_F(SetupWizardTest, ApplyOfAnotherProfileCreatesItsSchemaAndMarksSetupComplete)
{
    VXT_REQUIRE_DATABASE(probe);
    // The built-in schema of another profile: the whole road, within a test's time.
    SelectProductProfile(0);
    // Must follow the choice of profile, so that the application's identity is set for the profile
    // just selected and the results land in its section.
    loader::SetAppVersionInfo(0);
    const auto &s = wizard->state();
    wizard->cmdApply_Click();
    // Checked before any events are processed: the click itself locks the page, so nothing can be
    // edited while the timers carry out the rest.
    EXPECT_FALSE(s.setupFrameEnabled);
    EXPECT_EQ(captions.first(), QStringLiteral("Verifying configuration ... "));
    waitForUnload();
    ASSERT_EQ(unloads, 1);
    EXPECT_TRUE(wizard->SetupResultFlag()) << shownTexts().join(QLatin1Char('|')).toStdString();
    // The section follows the selected profile: the mark goes to [QMR], not to the [VXT] section
    // that SetUp wrote.
    EXPECT_EQ(key("QMR", "Setup"), QStringLiteral("1"));
    EXPECT_EQ(activeConfig().WindowStates[1], 2);
    // The 3 sets a finished setup apart: a failed apply and a confirmed cancel both leave this
    // entry at 0.
    EXPECT_EQ(activeConfig().WindowStates[2], 3);
    for (const char *caption :
         {"Saving configuration ... ", "Creating new database schema and role ... ",
          "Building database tables ... ", "Initializing database tables... ",
          "Finising setup... "})
        EXPECT_TRUE(captions.contains(QLatin1String(caption))) << caption;
    // The role logs into its new database with the password entered, and owns the tables.
    DbConnection product;
    // Logs in as the new role and not as the admin, so the password, the login right and access to
    // the tables are tested together.
    product.open(BuildConnectionString(DefaultConnectionTemplate, activeConfig().DbHost,
                                       activeConfig().DbPort, s.Text[7], s.Text[8], s.Text[9]));
    // An exact count of the built-in schema's tables for this profile; it has to be changed along
    // with that schema.
    EXPECT_EQ(product.tables().size(), 569);
    DbRowSet createRole = product.query(
        QStringLiteral("SELECT rolcreaterole::text AS c FROM pg_roles WHERE rolname = ?"),
        {s.Text[8]});
    ASSERT_FALSE(createRole.atEnd());
    EXPECT_EQ(createRole.value(QStringLiteral("c")), QStringLiteral("false"));
    createRole.close();
    DbRowSet rows = product.query(
        QStringLiteral("SELECT \"Value\" FROM \"tb_SystemStatus\" WHERE \"Idx\" = 'Model'"));
    ASSERT_FALSE(rows.atEnd());
    EXPECT_EQ(rows.value(QStringLiteral("Value")), QStringLiteral("QMR-04"));
    // The passwords are kept scrambled in Config.ini, never in the clear.
    EXPECT_FALSE(read(config()).contains("role'pw"));
}

TEST_F(SetupWizardTest, AFailedStepReportsItsCodeAndLeavesSetupIncomplete)
{
    VXT_REQUIRE_DATABASE(probe);
    // A schema template that builds one table only: the builder passes over the tables it has
    // no statement for, and the test after the build finds them missing.
    write(at(QStringLiteral("VXT-03_DBSchema.ini")),
          "[tb_SystemStatus]\r\nSQL_CREATE=CREATE TABLE \"tb_SystemStatus\" (\"Idx\" character "
          "varying(32) NOT NULL, \"Value\" character varying(255), PRIMARY KEY (\"Idx\"));\r\n");
    wizard->cmdApply_Click();
    waitForUnload();
    ASSERT_EQ(unloads, 1);
    // The window unloads after a failure too, so the unload alone says nothing about success; the
    // flag does.
    EXPECT_FALSE(wizard->SetupResultFlag());
    const QStringList failed = shownTexts().filter(QStringLiteral("ERROR_DoSave error_code=58: "));
    // Exactly one report: a failed step must end the sequence and not set off further failures.
    ASSERT_EQ(failed.size(), 1) << shownTexts().join(QLatin1Char('|')).toStdString();
    // The reason names the tables missing and the template that lacks them.
    EXPECT_TRUE(failed.first().contains(
        QStringLiteral("tables missing in the database: tb_GeneralSetting, ")))
        << failed.first().toStdString();
    EXPECT_TRUE(failed.first().contains(at(QStringLiteral("VXT-03_DBSchema.ini"))));
    EXPECT_EQ(key("VXT", "Setup"), QStringLiteral("0"));
    EXPECT_EQ(activeConfig().WindowStates[2], 0);
    // What was made before the failure stays: the role and its database.
    QString databaseList, roleList;
    // Failure does not roll back: 3 means that both the database and the role are still there, so
    // a repeated setup will meet them as existing.
    EXPECT_EQ(DoGet_dbname_and_role(test::connectionStringFor(QStringLiteral("postgres")),
                                    wizard->state().Text[7], wizard->state().Text[8], databaseList,
                                    roleList),
              3);
}

TEST_F(SetupWizardTest, UseExistingOnlyTestsTheTables)
{
    VXT_REQUIRE_DATABASE(probe);
    auto &s = wizard->state();
    s.createNew = false;
    s.Text[7] = probe.name();
    // The role is created here with the password in the box, since "Use existing" expects a role
    // that can already log in.
    admin.execute(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD 'role''pw'")
                      .arg(sqlQuotedIdentifier(s.Text[8])));
    // Runs on the calling thread without timers, so the result can be checked right away and no
    // events need to be pumped.
    EXPECT_TRUE(wizard->DoSave()) << shownTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(key("VXT", "Setup"), QStringLiteral("1"));
    EXPECT_FALSE(captions.contains(QStringLiteral("Creating new database schema and role ... ")));
    // One table of the selection missing: failure 61, Setup as it was.
    toSETIniFile(QStringLiteral("VXT"), QStringLiteral("Setup"), QStringLiteral("0"), config());
    // The drop goes through the probe's own connection, because tables belong to one database and
    // the admin may be connected to another.
    probe.connection().execute(QStringLiteral("DROP TABLE \"tb_SMTPServer\""));
    EXPECT_FALSE(wizard->DoSave());
    // The whole text is compared, so the list must hold this one table and nothing else. It also
    // shows that "Use existing" reports a missing table without building it.
    EXPECT_TRUE(shownTexts().contains(QStringLiteral(
        "ERROR_DoSave error_code=61: tables missing in the database: tb_SMTPServer")))
        << shownTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(key("VXT", "Setup"), QStringLiteral("0"));
}

TEST_F(SetupWizardTest, FailedVerificationKeepsTheWindowOpenAndEnabled)
{
    VXT_REQUIRE_DATABASE(probe);
    // No programs in the folder and nothing on the port to ask for them.
    wizard->state().Text[4] = at(QStringLiteral("nowhere/"));
    wizard->state().Text[6] = QStringLiteral("1");
    wizard->cmdApply_Click();
    QElapsedTimer clock;
    clock.start();
    // The click disables the page, so the page being enabled again marks the end of the failed
    // verification. The three-second limit keeps a stuck sequence from hanging the run.
    while (!wizard->state().setupFrameEnabled && clock.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(wizard->state().setupFrameEnabled);
    EXPECT_EQ(captions.last(), QStringLiteral("Invalid configuration ... "));
    EXPECT_TRUE(wizard->state().TextRed[4]);
    EXPECT_EQ(unloads, 0);
    // With the timer stopped and no unload counted, no later step of the apply is still waiting to
    // run.
    EXPECT_FALSE(wizard->timer3().isActive());
    EXPECT_EQ(key("VXT", "Setup"), QStringLiteral("0"));
}

TEST_F(SetupWizardTest, PickListTakesOverTheChosenServiceOnly)
{
    // A second database service of the same program, on another folder.
    const QString other = at(QStringLiteral("other/"));
    installed(other + QStringLiteral("bin/pg_ctl"), QStringLiteral("14.1"));
    write(other + QStringLiteral("data/postgresql.conf"), "port = 5999\n");
    // Appended last, which leaves the web server at index 1 for the removal further down.
    services.statusList->append({QStringLiteral("postgresql-14.service"),
                                 other + QStringLiteral("bin/pg_ctl start"), 0, 0,
                                 QStringLiteral("Stopped")});
    auto &s = wizard->state();
    const QString web = s.Text[1];
    wizard->cmdScan_Click(1);
    EXPECT_FALSE(s.setupFrameEnabled);
    ASSERT_EQ(s.serviceLines.size(), 2);
    EXPECT_TRUE(s.serviceLines.at(0).startsWith(QStringLiteral("postgresql.service (")));
    wizard->lstServices_Click(1);
    // The folder is the program's path without bin/pg_ctl, and the port comes from
    // data/postgresql.conf below that folder. Showing the details has not touched the page's boxes
    // yet.
    EXPECT_EQ(s.txtServiceNameTip, other);
    EXPECT_EQ(s.txtServicePort, QStringLiteral("5999"));
    EXPECT_EQ(s.txtServiceStatus, QStringLiteral("Stopped"));
    wizard->cmdApplySelectedService_Click();
    EXPECT_EQ(s.Text[4], other);
    EXPECT_EQ(s.Text[6], QStringLiteral("5999"));
    // Compared with the value saved before the scan: applying a database service must not reach
    // into the web server's boxes.
    EXPECT_EQ(s.Text[1], web);
    EXPECT_TRUE(s.setupFrameEnabled);
    EXPECT_FALSE(s.showServiceVisible);

    // The web server's listen port comes through its variable.
    wizard->cmdScan_Click(0);
    ASSERT_EQ(s.serviceLines.size(), 1);
    // No line was clicked after this scan, and the field last showed 5999, so the scan itself
    // fills in the details of the entry it found.
    EXPECT_EQ(s.txtServicePort, QStringLiteral("80"));
    // Nothing of another program: a message and an empty list; Cancel changes no field.
    services.statusList->removeAt(1);
    // Refresh keeps looking for the program of the last scan, here httpd, whose only service has
    // just been removed.
    wizard->cmdRefreshListService_Click();
    EXPECT_TRUE(s.serviceLines.isEmpty());
    EXPECT_TRUE(shownTexts().contains(QStringLiteral("Not found any macthing service for httpd")));
    wizard->cmdExitShowService_Click();
    EXPECT_EQ(s.Text[4], other);
    EXPECT_TRUE(s.setupFrameEnabled);
}

TEST_F(SetupWizardTest, CancelButtonsLeaveWithOrWithoutAQuestion)
{
    // Declining must leave everything as it is, so the same button is pressed again below with a
    // Yes and only that press may unload.
    prompt.answers = {Prompt::Answer::No};
    wizard->cmd_Close1_Click();
    EXPECT_EQ(unloads, 0);
    ASSERT_EQ(prompt.shown.size(), 1);
    EXPECT_TRUE(prompt.shown.first().text.startsWith(QStringLiteral("Are you sure to exist ")));
    prompt.answers = {Prompt::Answer::Yes};
    wizard->cmd_Close1_Click();
    EXPECT_EQ(unloads, 1);
    // Leaving by cancel sets this entry to 2 just as a finished setup does; only the next entry
    // tells them apart.
    EXPECT_EQ(activeConfig().WindowStates[1], 2);
    EXPECT_EQ(activeConfig().WindowStates[2], 0);
}

TEST_F(SetupWizardTest, InstallButtonsRunTheConfiguredCommandOrSayNoneIsConfigured)
{
    RecordingComponentInstaller installer;
    setComponentInstaller(&installer);
    // Replaces the whole file: there is no [APACHE_INSTALLER] section, and the database command
    // has a quoted argument with a space in it.
    write(config(),
          "[VXT]\r\nSetup=0\r\n[PGSQL_INSTALLER]\r\n"
          "postgresql_installer_cmd=/opt/pg-install --port \"5 433\"\r\n"
          "postgresql_config_skip=1\r\n");
    // The web server has none: no package is looked for and nothing runs.
    wizard->state().Text[1] = at(QStringLiteral("AppServ/none/"));
    prompt.answers = {Prompt::Answer::Yes};
    wizard->cmdInstall_Click(0);
    EXPECT_TRUE(installer.commands.isEmpty());
    // The confirmation and the error: the missing command is reported only after the user has
    // agreed to install.
    ASSERT_EQ(prompt.shown.size(), 2) << shownTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(prompt.shown.at(1).text,
              QStringLiteral("ERROR_DoInstall_ApacheMsi, error_code=2, no installer command is "
                             "configured ([APACHE_INSTALLER] apache_installer_cmd in ")
                  + config() + QStringLiteral(")!"));
    EXPECT_TRUE(wizard->state().setupFrameEnabled);

    // The database server's command runs as it is configured, without the shipped package;
    // the driver without a command of its own is skipped in words.
    prompt.shown.clear();
    prompt.answers = {Prompt::Answer::Yes};
    wizard->cmdInstall_Click(1);
    ASSERT_EQ(installer.commands.size(), 1);
    // The quotes must group and then vanish: --port "5 433" becomes two arguments, the second
    // being 5 433 with its space. Splitting on spaces alone would give three.
    EXPECT_EQ(QStringList {installer.commands.first().program}
                  + installer.commands.first().arguments,
              (QStringList {QStringLiteral("/opt/pg-install"), QStringLiteral("--port"),
                            QStringLiteral("5 433")}));
    EXPECT_TRUE(shownTexts().filter(QStringLiteral("ERROR_DoInstall")).isEmpty())
        << shownTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(captions.contains(QStringLiteral("ODBC driver: no installer command is configured "
                                                 "([PGSQL_INSTALLER] psqlodbc_installer_cmd), "
                                                 "skipped")));
    // The installer is a local of this test, so the global pointer to it must be cleared before it
    // goes out of scope.
    setComponentInstaller(nullptr);
}

TEST_F(SetupWizardTest, WithoutAWebServerOnlyTheDatabaseServerIsVerified)
{
    VXT_REQUIRE_DATABASE(probe);
    auto &s = wizard->state();
    // Nothing was installed in this folder, so there is no web server to check. That counts as a
    // reason to skip it and not as a failure.
    s.Text[1] = at(QStringLiteral("AppServ/none/"));
    EXPECT_TRUE(wizard->VerifyConfiguration(config(), 0, 0))
        << shownTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(s.progress,
              QStringLiteral("No web server at ") + s.Text[1]
                  + QStringLiteral(": its checks and its installation are skipped"));
    EXPECT_FALSE(s.progressRed);
    // None is a third outcome beside Success and Failure: the component was not judged, and the
    // overall result rests on the database server alone.
    EXPECT_EQ(s.result[0], ResultMark::None);
    EXPECT_FALSE(s.frmConfigVisible[0]);
    EXPECT_FALSE(s.TextRed[1]);
    EXPECT_EQ(s.result[1], ResultMark::Success);
    // The heading names the database server's version found, not the record's.
    EXPECT_EQ(s.Label36, QStringLiteral("( 2 ) PostgreSQL 15.5"));
}
