// The whole system on the demo's road: a program folder set up by the loader's unattended
// set-up on a database of its own, the manager program headless, simulated dongles on this
// process's loopback addresses and a mail sink. Everything is checked where the web front end
// looks: the database, and the mail.
#include "tests/support/loopback_address.h"
#include "tests/support/smtp_sink.h"
#include "tests/support/test_database.h"
#include "tools/demo/demo_setup.h"
#include "tools/dongle-sim/population_sim.h"

#include "foundation/ini_text_file.h"
#include "platform/db_connection.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>

namespace {

using namespace vxt;
using namespace vxt::sim;

// Both limits are in milliseconds. They bound how long a poll or a process may take; a poll ends
// as soon as its condition holds.
constexpr int Long = 120000; // a first scan on a loaded machine, a dongle given up
constexpr int Short = 60000;

// The fallback stands in for an unset variable; one that is set but empty gives an empty text.
QString env(const char *name, const char *fallback)
{
    return qEnvironmentVariable(name, QString::fromLatin1(fallback));
}

// What the web front end writes: request records, ended by character 30, arguments by 31.
QString requestInput(const QString &code, const QStringList &arguments)
{
    // For example, SET08 with the arguments "1" and a mask gives "0001SET08", "e2e", "1" and the
    // mask with character 31 between them and character 30 at the end. Nothing is escaped, so an
    // argument must not hold either character.
    return (QStringList {QStringLiteral("0001") + code, QStringLiteral("e2e")} + arguments)
               .join(QChar(31))
        + QChar(30);
}

// Each test gets its own folder, database, role, sink, simulator and manager process. SetUp builds
// them in dependency order and TearDown takes them apart; the helpers between are polls on the
// database, because the manager works in another process and gives no other signal of its
// progress.
class DemoRoad : public ::testing::Test
{
protected:
    // The order matters: set-up creates the database and fills in Config.ini, the settings and the
    // mail port go into the folder, the trigger goes onto the product's table, the simulator binds
    // its addresses, and the manager starts last. An assertion or a skip leaves this method early,
    // yet googletest still calls TearDown.
    void SetUp() override
    {
        // The process id in both names keeps test processes that run at the same time on one
        // server apart.
        const QString pid = QString::number(QCoreApplication::applicationPid());
        database_ = QStringLiteral("db_e2e_") + pid;
        role_ = QStringLiteral("vxt_e2e_") + pid;
        try {
            admin_.open(test::connectionStringFor(env("PGDATABASE", "postgres")));
        } catch (const Failure &failure) {
            // Without a server the test is skipped on a developer's machine but fails under CI,
            // where a skip would go unnoticed.
            if (test::runningUnderCI())
                FAIL() << "database unreachable under CI: " << failure.description().toStdString();
            GTEST_SKIP() << "no database server: " << failure.description().toStdString();
        }
        // Set before the set-up runs, so that a set-up that fails halfway still has its database
        // and role dropped in TearDown.
        provisioned_ = true;
        // A fatal assertion in a helper returns from that helper alone; this wrapper makes SetUp
        // stop as well.
        ASSERT_NO_FATAL_FAILURE(runUnattendedSetup());
        QString error;
        ASSERT_TRUE(demo::writeDebugSettings(
            home_.path(),
            {
                {QStringLiteral("log_error_tofile"), QStringLiteral("1")},
                {QStringLiteral("log_track_tofile"), QStringLiteral("1")},
                {QStringLiteral("debug_set_mf_disconnect_interval"), QStringLiteral("10")},
                {QStringLiteral("debug_set_pdu_disconnect_interval"), QStringLiteral("10")},
                {QStringLiteral("debug_mf_log_todb_interval"), QStringLiteral("5")},
                {QStringLiteral("debug_pdu_log_todb_interval"), QStringLiteral("5")},
                {QStringLiteral("debug_outlet_log_todb_interval"), QStringLiteral("5")},
                {QStringLiteral("debug_fanunit_log_todb_interval"), QStringLiteral("5")},
                {QStringLiteral("debug_kwh_log_todb_interval"), QStringLiteral("10")},
            },
            error))
            << error.toStdString();
        // The port is passed on in the next step, so the sink has to be listening by now.
        ASSERT_TRUE(sink_.isListening());
        ASSERT_TRUE(demo::pointAlarmMailAt(home_.path(), sink_.port(), 60, error))
            << error.toStdString();
        // The connection string is taken from the folder the set-up has just completed. From here
        // on there are two connections: admin_ on the administrative database and db_ on the new
        // one.
        const QString product = demo::productConnectionString(home_.path(), error);
        ASSERT_FALSE(product.isEmpty()) << error.toStdString();
        db_.open(product);
        // Rows of tb_Process can come and go between two polls, so a trigger notes every insert
        // and delete here. The serial column n keeps their order, which the test uses to skip
        // older rows.
        db_.execute(QStringLiteral("CREATE TABLE e2e_process_seen (n serial, op text, idx text)"));
        db_.execute(QStringLiteral(
            "CREATE FUNCTION e2e_note_process() RETURNS trigger AS $$ BEGIN "
            "IF TG_OP = 'DELETE' THEN INSERT INTO e2e_process_seen (op, idx) VALUES ('D', "
            "OLD.\"Idx\"); "
            "ELSE INSERT INTO e2e_process_seen (op, idx) VALUES ('I', NEW.\"Idx\"); END IF; "
            "RETURN NULL; END $$ LANGUAGE plpgsql"));
        // The trigger is in place before the manager starts, so its first rows are noted too.
        db_.execute(
            QStringLiteral("CREATE TRIGGER e2e_process AFTER INSERT OR DELETE ON "
                           "\"tb_Process\" FOR EACH ROW EXECUTE FUNCTION e2e_note_process()"));

        PopulationPlan plan;
        plan.driftMs = 0; // still readings: the stored texts must be the sent ones
        // Each dongle takes an address of its own, numbered from 1, while the plan and the
        // simulator count from 0.
        for (int d = 0; d < 2; ++d) {
            DonglePlan dongle;
            dongle.address = QHostAddress(test::ownLoopbackAddress(d + 1));
            dongle.password = "e2e-dongle";
            plan.dongles.append(dongle);
        }
        BoxPlan box0;
        box0.level = 0;
        box0.doors = 2;
        box0.waterSensors = 1;
        // The test body uses pdu(0), fanUnit(0) and the outlets 0 to 3 of this box, so a changed
        // plan must keep them.
        box0.pdus = {PduPlan {0, PduProtocol::Newer, 8, 2, 0}};
        box0.fanUnits = {FanUnitPlan {0, 4}};
        BoxPlan box1;
        box1.level = 1;
        box1.thSensors = 1;
        plan.dongles[0].boxes = {box0, box1};
        BoxPlan other;
        other.level = 0;
        plan.dongles[1].boxes = {other};
        sim_ = std::make_unique<PopulationSim>(plan);
        sim_->setExcursions(false);
        OutletState &watched = sim_->dongle(0).box(0)->pdu(0)->outlets[0];
        // In tenths, the outlet starts at 2.0 with its alarm at 5.0, well below the threshold. The
        // test later raises it to 6.4 to cross it.
        watched.currentTenths = 20;
        watched.alarmTenths = 50;
        QString bindError;
        // The database exists by now; the skip still leads to TearDown, which drops it.
        if (!sim_->start(&bindError))
            GTEST_SKIP()
                << test::bindFailureMessage(plan.dongles[0].address.toString()).toStdString();

        manager_.setProgram(QStringLiteral(VXT_MANAGER_PROGRAM));
        manager_.setArguments({QStringLiteral("--home"), home_.path()});
        // Standard error joins standard output, so the one console file that dumpLogs prints holds
        // both.
        manager_.setProcessChannelMode(QProcess::MergedChannels);
        manager_.setStandardOutputFile(home_.filePath(QStringLiteral("manager-console.txt")));
        // The manager goes with this process, also when a time-out kills the test.
        manager_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
        manager_.start();
        ASSERT_TRUE(manager_.waitForStarted(30000)) << manager_.errorString().toStdString();
    }

    // The road of a new machine: the loader's unattended set-up, the superuser from the PG*
    // variables and the role's password on its standard input. The database and the role get
    // names of this process, in Config.ini before the set-up reads it.
    void runUnattendedSetup()
    {
        const QString config = home_.filePath(QStringLiteral("Config.ini"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(VXT_BUILD_FOLDER "/Config.x64"), config));
        // An empty result counts as a failed write. Going on after one would let the set-up work
        // with the names in the template and not with those that TearDown drops.
        ASSERT_FALSE(
            toSETIniFile(QStringLiteral("DB"), QStringLiteral("DatabaseName"), database_, config)
                .isEmpty());
        ASSERT_FALSE(toSETIniFile(QStringLiteral("DB"), QStringLiteral("UserName"), role_, config)
                         .isEmpty());
        // Characters that would add attributes to a connection string left unquoted.
        const QString password = QStringLiteral("e2e;Pwd={x}=")
            + QString::number(QRandomGenerator::system()->generate64(), 36);
        QProcess loader;
        loader.setProgram(QStringLiteral(VXT_LOADER_PROGRAM));
        loader.setArguments({QStringLiteral("--unattended"), QStringLiteral("--home"), home_.path(),
                             QStringLiteral("--password-file"), QStringLiteral("-")});
        // The modifier runs in the child between fork and exec, and the death signal it asks for
        // stays in force across the exec.
        loader.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
        loader.start();
        ASSERT_TRUE(loader.waitForStarted(30000)) << loader.errorString().toStdString();
        // The password goes in as one line, and closing the channel afterwards gives the loader an
        // end of input, so it can't wait for more.
        loader.write((password + QLatin1Char('\n')).toUtf8());
        loader.closeWriteChannel();
        const bool finished = loader.waitForFinished(Long);
        if (!finished) {
            // The second wait collects the killed process, so that its remaining output can be
            // read and shown below.
            loader.kill();
            loader.waitForFinished(10000);
        }
        const QByteArray out = loader.readAllStandardOutput();
        const QByteArray err = loader.readAllStandardError();
        const std::string shown
            = "--- stdout ---\n" + out.toStdString() + "--- stderr ---\n" + err.toStdString();
        // The exit code has a meaning only after a normal exit, so a time-out and a crash are
        // ruled out first.
        ASSERT_TRUE(finished && loader.exitStatus() == QProcess::NormalExit
                    && loader.exitCode() == 0)
            << "the unattended set-up failed (exit " << loader.exitCode() << ")\n"
            << shown;
        EXPECT_TRUE(out.contains("Set-up complete.")) << shown;
        // Both streams are searched for the password as it was sent. The output is not added to
        // this message, since that would print the password again.
        EXPECT_FALSE(out.contains(password.toUtf8()) || err.contains(password.toUtf8()))
            << "the role's password was shown";
        // Config.ini is read again as raw bytes after the loader has ended, so the search covers
        // the whole file, whatever key the password might be under.
        QFile written(config);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_FALSE(written.readAll().contains(password.toUtf8()))
            << "the role's password is stored in the clear";
    }

    // This also runs after a SetUp that stopped early, hence the checks on the manager's state,
    // sim_ and provisioned_. The manager ends first, while its dongles and database still exist,
    // so that the logs printed next are complete and hold no errors caused by the dismantling.
    void TearDown() override
    {
        if (manager_.state() != QProcess::NotRunning) {
            manager_.terminate();
            // The manager gets 20 seconds to end on the polite signal before it is killed.
            if (!manager_.waitForFinished(20000)) {
                manager_.kill();
                manager_.waitForFinished(10000);
            }
        }
        // The logs lie in the temporary folder, which is removed with the fixture, so a failure
        // has to print them now.
        if (HasFailure())
            dumpLogs();
        if (sim_)
            sim_->stop();
        db_.close();
        if (provisioned_) {
            try {
                // The drop runs on admin_, because PostgreSQL refuses to drop the database a
                // session is connected to. FORCE ends sessions that a killed manager may have left
                // behind.
                admin_.execute(
                    QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(database_));
                // The role goes after the database, as PostgreSQL refuses to drop a role while
                // objects still depend on it. A failure of either drop is swallowed and does not
                // change the test's result.
                admin_.execute(QStringLiteral("DROP ROLE IF EXISTS \"%1\"").arg(role_));
            } catch (const Failure &) { }
        }
    }

    // Files are cut to their last 6000 bytes, where the latest entries are, and mails to their
    // first 2000. A file that can't be opened is passed over.
    void dumpLogs()
    {
        QFile console(home_.filePath(QStringLiteral("manager-console.txt")));
        if (console.open(QIODevice::ReadOnly))
            std::fprintf(stderr, "--- manager console (end) ---\n%s\n",
                         console.readAll().right(6000).constData());
        for (const test::SmtpSinkMessage &message : sink_.messages())
            std::fprintf(stderr, "--- mail: %s\n%s\n", qPrintable(message.header("Subject")),
                         bodyText(message).left(2000).constData());
        for (const QString &folder : {QStringLiteral("Error")}) {
            QDirIterator it(home_.filePath(folder), QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                QFile file(it.next());
                if (file.open(QIODevice::ReadOnly))
                    std::fprintf(stderr, "--- %s (end) ---\n%s\n", qPrintable(file.fileName()),
                                 file.readAll().right(6000).constData());
            }
        }
    }

    // The first column of the first row, "" without a row; failures read as "".
    QString value(const QString &sql, const QVariantList &values = {})
    {
        // Swallowing the failure lets a poll simply try again, for instance while a table does not
        // exist yet. The price is that a mistyped query shows up as "" until the time runs out,
        // not as an error.
        try {
            DbRowSet rows = db_.query(sql, values);
            if (rows.atEnd())
                return {};
            return rows.value(rows.columnNames().first());
        } catch (const Failure &) {
            return {};
        }
    }
    QString column(const QString &table, const QString &column, const QString &idColumn,
                   const QString &id)
    {
        // Table and column names can't be bound as parameters, so they are put into the text in
        // quotes, which also keeps their mixed case. The id is bound.
        return value(QStringLiteral("SELECT \"%1\" FROM \"%2\" WHERE \"%3\" = ?")
                         .arg(column, table, idColumn),
                     {id});
    }
    int count(const QString &sql, const QVariantList &values = {})
    {
        // The empty text of a missing row or a failed query converts to 0.
        return value(sql, values).toInt();
    }
    // Waits until the column holds the expected text; gives the last text seen.
    QString waitForColumn(const QString &table, const QString &name, const QString &idColumn,
                          const QString &id, const QString &expected, int timeoutMs = Long)
    {
        // The last text outlives the poll, so after a time-out the caller's EXPECT_EQ shows what
        // the column really held.
        QString seen;
        test::waitUntil(
            [&] {
                seen = column(table, name, idColumn, id);
                return seen == expected;
            },
            timeoutMs);
        return seen;
    }
    void placeRequest(const QString &id, const QString &input)
    {
        // The values go in by position and must follow the column order of tb_Request.
        db_.execute(QStringLiteral("INSERT INTO \"tb_Request\" VALUES (?, ?, '', '1', '0', 'e2e', "
                                   "to_char(now(), 'YYYY/MM/DD HH24:MI:SS'))"),
                    {id, input});
    }
    // Places the request until the manager has taken it: requests placed before it has
    // loaded are cleared by its start.
    bool requestTaken(const QString &id, const QString &input, int timeoutMs = Long)
    {
        return test::waitUntil(
            [&] {
                const QString status
                    = column(QStringLiteral("tb_Request"), QStringLiteral("Status"),
                             QStringLiteral("RequestID"), id);
                // An empty status means there is no row, either because this is the first pass or
                // because the manager's start cleared it; the request is then placed under the
                // same id. Success comes on a later pass, once the status reads "0".
                if (status.isEmpty())
                    placeRequest(id, input);
                return status == QLatin1String("0");
            },
            timeoutMs);
    }
    // Enables a group on its dongle's address and gives it the boxes of the mask.
    void configureGroup(int group, const QString &mask)
    {
        // The group counts from 0 here and from 1 in the database: group 0 becomes "01", the form
        // GroupID has.
        const QString level = QStringLiteral("%1").arg(group + 1, 2, 10, QLatin1Char('0'));
        ASSERT_TRUE(requestTaken(QStringLiteral("set02-") + level,
                                 requestInput(QStringLiteral("SET02"),
                                              {QString::number(group + 1), QStringLiteral("1"),
                                               sim_->dongle(group).plan.address.toString(),
                                               QStringLiteral("e2e-dongle")})));
        // The group's 16 box rows must exist before the mask is sent, which has one character for
        // each of them.
        ASSERT_TRUE(test::waitUntil(
            [&] {
                return count(QStringLiteral("SELECT count(*) FROM \"tb_MF\" WHERE \"GroupID\" = ?"),
                             {level})
                    == 16;
            },
            Long))
            << "no box rows for group " << level.toStdString();
        ASSERT_TRUE(requestTaken(
            QStringLiteral("set08-") + level,
            requestInput(QStringLiteral("SET08"), {QString::number(group + 1), mask})));
    }
    // The mail bodies come base64-encoded.
    static QByteArray bodyText(const test::SmtpSinkMessage &message)
    {
        // Line breaks inside the encoded text are first turned into spaces and then removed, so
        // the whole body decodes as one piece.
        return QByteArray::fromBase64(message.body().simplified().replace(' ', ""));
    }
    int mailsContaining(const QByteArray &text)
    {
        int n = 0;
        // A mail counts once, however often the text occurs in it.
        for (const test::SmtpSinkMessage &message : sink_.messages())
            n += bodyText(message).contains(text) ? 1 : 0;
        return n;
    }

    // Members are destroyed in reverse order, so the folder outlives the manager process and the
    // simulator declared below it.
    QTemporaryDir home_;
    QString database_;
    QString role_;
    DbConnection admin_;
    DbConnection db_;
    bool provisioned_ = false;
    test::SmtpSink sink_;
    std::unique_ptr<PopulationSim> sim_;
    QProcess manager_;
};

// The phases build on one another: both groups are configured, the first readings and logs
// checked, commands sent, then an alarm, a silent box and a lost dongle provoked. Expected texts
// are taken from the simulator's own state, so the test compares what the device holds with what
// reached the database.
TEST_F(DemoRoad, ManagerServesTheSimulatedPopulation)
{
    configureGroup(0, QStringLiteral("1100000000000000"));
    configureGroup(1, QStringLiteral("1000000000000000"));
    // The assertions in configureGroup leave only that helper, so the test has to stop itself
    // here.
    if (HasFatalFailure())
        return;
    // These references point into the simulator, so later changes through them alter what the
    // device answers.
    BoxState &box = *sim_->dongle(0).box(0);
    PduState &pdu = *box.pdu(0);
    FanUnitState &fan = *box.fanUnit(0);

    // Every simulated device has its row with the texts as the devices sent them.
    EXPECT_EQ(waitForColumn("tb_MF", "MFStatus", "MFID", "0101", "1"), "1");
    // The ids are two-digit numbers from 1, strung together: box "0101" is dongle 0, box 0, and
    // outlet "01010102" is dongle 0, box 0, PDU 0, outlets[1].
    EXPECT_EQ(column("tb_MF", "Name", "MFID", "0101"), QString::fromLatin1(box.name));
    EXPECT_EQ(column("tb_MF", "ManufacturingCode", "MFID", "0101"),
              QString::fromLatin1(box.manufacturingCode));
    EXPECT_EQ(waitForColumn("tb_MF", "MFStatus", "MFID", "0102", "1"), "1");
    EXPECT_EQ(waitForColumn("tb_MF", "MFStatus", "MFID", "0201", "1"), "1");
    EXPECT_EQ(column("tb_MFISensor", "Reading01", "ISensorID", "010101"),
              QString::fromLatin1(temperatureText(box.th[0].temperature)));
    EXPECT_EQ(column("tb_MFISensor", "Reading02", "ISensorID", "010101"),
              QString::fromLatin1(humidityText(box.th[0].humidity)));
    // A box can be connected before its PDU has been read, so the PDU's name is waited for. The
    // column lookups without a wait follow a wait on the same device.
    EXPECT_EQ(waitForColumn("tb_PDU", "Name", "PDUID", "010101", QString::fromLatin1(pdu.name)),
              QString::fromLatin1(pdu.name));
    EXPECT_EQ(waitForColumn("tb_PDUOutletV1", "LoadAmp", "OutletID", "01010102",
                            QString::fromLatin1(currentText(pdu.outlets[1].currentTenths))),
              QString::fromLatin1(currentText(pdu.outlets[1].currentTenths)));
    EXPECT_EQ(column("tb_PDUOutletV1", "Name", "OutletID", "01010102"),
              QString::fromLatin1(pdu.outlets[1].name));
    EXPECT_EQ(
        waitForColumn("tb_FanUnit", "Name", "FanUnitID", "010101", QString::fromLatin1(fan.name)),
        QString::fromLatin1(fan.name));

    // Periodic log rows and kWh rows.
    EXPECT_TRUE(test::waitUntil(
        [&] { return count(QStringLiteral("SELECT count(*) FROM \"tb_MFLogGroup01\"")) > 0; },
        Long));
    EXPECT_TRUE(test::waitUntil(
        [&] {
            return count(QStringLiteral("SELECT count(*) FROM \"tb_PDULogGroup01V1\"")) > 0
                && count(QStringLiteral("SELECT count(*) FROM \"tb_PDUkWhLogGroup01V1\"")) > 0;
        },
        Long));

    // An outlet switched and an outlet renamed through the request queue reach the PDU.
    const int processRowsBefore = count(QStringLiteral("SELECT count(*) FROM e2e_process_seen"));
    // The fourth argument is the outlet counted from 1 and the last the wanted state: "3" and "0"
    // switch off outlets[2], which is row "01010103".
    ASSERT_TRUE(
        requestTaken(QStringLiteral("pps03-e2e"),
                     requestInput(QStringLiteral("PPS03"),
                                  {QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"),
                                   QStringLiteral("3"), QStringLiteral("0")})));
    // The device is checked first and the database second, which shows that the command went out
    // and that its result was read back.
    EXPECT_TRUE(test::waitUntil([&] { return !pdu.outlets[2].on; }, Short));
    EXPECT_EQ(waitForColumn("tb_PDUOutletV1", "OutletOnOffStatus", "OutletID", "01010103", "0"),
              "0");
    // Outlet "4" is outlets[3], with row "01010104".
    ASSERT_TRUE(
        requestTaken(QStringLiteral("pos03-e2e"),
                     requestInput(QStringLiteral("POS03"),
                                  {QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"),
                                   QStringLiteral("4"), QStringLiteral("Web server 4")})));
    EXPECT_TRUE(test::waitUntil([&] { return pdu.outlets[3].name == "Web server 4"; }, Short));
    EXPECT_EQ(waitForColumn("tb_PDUOutletV1", "Name", "OutletID", "01010104", "Web server 4"),
              "Web server 4");
    // Each command's row and its re-read's row came and went.
    EXPECT_TRUE(test::waitUntil(
        [&] { return count(QStringLiteral("SELECT count(*) FROM \"tb_Process\"")) == 0; }, Short));
    // OFFSET leaves out what was noted before the two commands, and DISTINCT counts an idx once
    // even if it was used again.
    const QString seen = QStringLiteral("SELECT count(DISTINCT idx) FROM (SELECT op, idx FROM "
                                        "e2e_process_seen ORDER BY n OFFSET %1) s WHERE op = ?")
                             .arg(processRowsBefore);
    // Two commands with a row and a re-read's row each make four. Other work of the manager may
    // add more, so this is a lower bound.
    EXPECT_GE(count(seen, {QStringLiteral("I")}), 4);
    EXPECT_EQ(count(seen, {QStringLiteral("I")}), count(seen, {QStringLiteral("D")}));
    EXPECT_GE(count(QStringLiteral("SELECT count(*) FROM e2e_process_seen WHERE op = 'I' AND "
                                   "(idx LIKE 'xxx001%' OR idx LIKE 'xxx002%')")),
              2);

    // A reading pushed past its threshold: its event row, and its mail with the reading
    // converted.
    const int eventsBefore = count(QStringLiteral("SELECT count(*) FROM \"tb_EventIPDGroup01\""));
    // 64 tenths lie above the alarm value of 50. The database keeps the tenths as the three digits
    // "064", while the mail shows "6.4".
    pdu.outlets[0].currentTenths = 64;
    EXPECT_EQ(waitForColumn("tb_PDUOutletV1", "LoadAmp", "OutletID", "01010101", "064"), "064");
    EXPECT_TRUE(test::waitUntil(
        [&] {
            return count(QStringLiteral("SELECT count(*) FROM \"tb_EventIPDGroup01\""))
                > eventsBefore;
        },
        Short));
    EXPECT_TRUE(test::waitUntil([&] { return mailsContaining("6.4") > 0; }, Short))
        << sink_.messages().size() << " mails taken";

    // A box that stops answering is marked disconnected, and comes back.
    sim_->setBoxSilent(0, 1, true);
    // Box 1 of dongle 0 is row "0102"; its status must fall to "0" and return to "1" with no
    // request placed.
    EXPECT_EQ(waitForColumn("tb_MF", "MFStatus", "MFID", "0102", "0"), "0");
    sim_->setBoxSilent(0, 1, false);
    EXPECT_EQ(waitForColumn("tb_MF", "MFStatus", "MFID", "0102", "1"), "1");

    // A dongle that goes away is given up, and is back after a connection start request.
    ASSERT_TRUE(sim_->setDongleDown(1, true));
    // Dongle 1 is group "02".
    EXPECT_EQ(waitForColumn("tb_IPDGroup", "Status", "GroupID", "02", "0"), "0");
    EXPECT_TRUE(test::waitUntil(
        [&] {
            return count(QStringLiteral(
                       "SELECT count(*) FROM \"tb_EventIPDGroup02\" WHERE "
                       "\"Event\" || ' ' || \"Description\" ILIKE '%disconnection%'"))
                > 0;
        },
        Short));
    // The dongle has to answer again before the request goes out, or the new connection would have
    // nothing to reach.
    ASSERT_TRUE(sim_->setDongleDown(1, false));
    ASSERT_TRUE(requestTaken(QStringLiteral("sys01-e2e"),
                             requestInput(QStringLiteral("SYS01"), {QStringLiteral("2")})));
    EXPECT_EQ(waitForColumn("tb_IPDGroup", "Status", "GroupID", "02", "1"), "1");
    EXPECT_TRUE(test::waitUntil(
        [&] {
            // "disconnection" does not contain "reconnection", so the event of the loss above
            // can't satisfy this wait.
            return count(
                       QStringLiteral("SELECT count(*) FROM \"tb_EventIPDGroup02\" WHERE "
                                      "\"Event\" || ' ' || \"Description\" ILIKE '%reconnection%'"))
                > 0;
        },
        Short));
}

} // namespace
