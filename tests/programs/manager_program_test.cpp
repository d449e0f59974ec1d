#include "platform/db_connection.h"
#include "tests/programs/program_run.h"
#include "tests/support/private_server.h"
#include "tests/support/program_folder.h"
#include "tests/support/smtp_sink.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace vxt::test {
namespace {

const QString Loader = QStringLiteral(VXT_LOADER_PROGRAM);
const QString Manager = QStringLiteral(VXT_MANAGER_PROGRAM);

class ManagerProgram : public ::testing::Test
{
protected:
    QString home() const { return folder.path().chopped(1); }
    QStringList homeArguments() const { return {QStringLiteral("--home"), home()}; }
    void writeConfig(const QByteArray &text)
    {
        QFile file(folder.file(QStringLiteral("Config.ini")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    // A program folder set up on the test's own server by the unattended set-up.
    void setUpOnServer()
    {
        ASSERT_TRUE(server.available()) << server.reason().toStdString();
        const ProgramRun run
            = runProgram(Loader, QStringList {QStringLiteral("--unattended")} + homeArguments(),
                         programEnvironment(QStringLiteral("127.0.0.1"), server.port()), 300000);
        ASSERT_TRUE(run.finished);
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    }
    QString serviceValue() { return serviceValueOn(server); }

    // The manager started on the program folder, once it reports its service running; one
    // that does not within the bound is killed.
    void startRunning(QProcess &manager)
    {
        manager.setProcessEnvironment(programEnvironment({}, 0));
        manager.start(Manager, homeArguments());
        ASSERT_TRUE(manager.waitForStarted(30000));
        if (!waitFor([&] { return serviceValue() == QLatin1String("1"); }, 180000)) {
            manager.kill();
            manager.waitForFinished(30000);
            FAIL() << "the manager did not report its service running";
        }
    }

    ProgramFolder folder;
    PrivateServer server;
};

TEST_F(ManagerProgram, HeadlessWithSetUpIncompleteSaysHowToSetUp)
{
    writeConfig("[VXT]\r\nSetup=0\r\n");
    const ProgramRun run = runProgram(Manager, homeArguments(), programEnvironment({}, 0), 120000);
    ASSERT_TRUE(run.finished) << "the manager waited";
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_TRUE(run.err.contains(QLatin1String("--unattended --home ") + home()))
        << run.err.toStdString();
}

// A wrong command line is refused whatever else it holds, by both programs alike: nothing
// is printed on stdout and nothing is made in the program folder.
TEST(ProgramCommandLine, AWrongLineIsRefusedWhateverElseItHolds)
{
    ProgramFolder folder;
    const QString home = folder.path().chopped(1);
    const struct
    {
        QStringList arguments;
        int exitCode;
        const char *out; // for 0
    } cases[] = {
        {{QStringLiteral("--version"), QStringLiteral("--bogus")}, 2, nullptr},
        {{QStringLiteral("--bogus"), QStringLiteral("--version")}, 2, nullptr},
        {{QStringLiteral("--help"), QStringLiteral("--bogus")}, 2, nullptr},
        {{QStringLiteral("--version"), QStringLiteral("--home")}, 2, nullptr},
        {{QStringLiteral("--version")}, 0, "Ver. "},
        {{QStringLiteral("--help")}, 0, "--home DIR"},
    };
    for (const QString &program : {Manager, Loader}) {
        for (const auto &c : cases) {
            SCOPED_TRACE((QFileInfo(program).fileName() + QLatin1Char(' ')
                          + c.arguments.join(QLatin1Char(' ')))
                             .toStdString());
            const ProgramRun run
                = runProgram(program, QStringList {QStringLiteral("--home"), home} + c.arguments,
                             programEnvironment({}, 0), 60000);
            ASSERT_TRUE(run.finished);
            EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
            if (c.exitCode == 0) {
                EXPECT_TRUE(run.out.contains(QLatin1String(c.out))) << run.out.toStdString();
            } else {
                EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
                EXPECT_TRUE(run.err.contains(QLatin1String("--help"))) << run.err.toStdString();
            }
        }
    }
    EXPECT_TRUE(QDir(home).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

TEST_F(ManagerProgram, AnUnreachableServerEndsTheStartWithItsReason)
{
    setUpOnServer();
    ASSERT_TRUE(server.stop());
    const ProgramRun run = runProgram(Manager, homeArguments(), programEnvironment({}, 0), 180000);
    ASSERT_TRUE(run.finished) << "no end within 180 s";
    EXPECT_EQ(run.exitCode, 5) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QLatin1String("myDBTestError"))) << run.err.toStdString();
    EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral(".VXT.lock"))));
}

TEST_F(ManagerProgram, SigtermClosesInOrder)
{
    setUpOnServer();
    QProcess manager;
    ASSERT_NO_FATAL_FAILURE(startRunning(manager));
    // A second manager on the same program folder gives way.
    const ProgramRun second
        = runProgram(Manager, homeArguments(), programEnvironment({}, 0), 120000);
    ASSERT_TRUE(second.finished);
    EXPECT_EQ(second.exitCode, 4) << second.err.toStdString();
    EXPECT_TRUE(second.err.contains(QLatin1String("another VXT runs")));

    ::kill(static_cast<pid_t>(manager.processId()), SIGTERM);
    ASSERT_TRUE(manager.waitForFinished(120000)) << "no end within 120 s of SIGTERM";
    EXPECT_EQ(manager.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(manager.exitCode(), 0);
    EXPECT_EQ(serviceValue(), u"0");
    EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral(".VXT.lock"))));
    // No web server here: the web files are skipped once, with the reason, and no missing
    // mask is reported.
    const QString err = QString::fromLocal8Bit(manager.readAllStandardError());
    EXPECT_EQ(err.count(QLatin1String("skipped: no web server installed")), 1) << err.toStdString();
    EXPECT_FALSE(err.contains(QLatin1String("ERROR_toUpdateConfigFile"))) << err.toStdString();
    EXPECT_TRUE(err.contains(QLatin1String("signal 15: closing")));
}

TEST_F(ManagerProgram, ASecondSignalEndsAtOnce)
{
    setUpOnServer();
    QProcess manager;
    ASSERT_NO_FATAL_FAILURE(startRunning(manager));
    // The second signal comes while the closing of the first one runs.
    ::kill(static_cast<pid_t>(manager.processId()), SIGTERM);
    QString err;
    const bool closing = waitFor(
        [&] {
            manager.waitForReadyRead(100);
            err += QString::fromLocal8Bit(manager.readAllStandardError());
            return err.contains(QLatin1String("signal 15: closing"));
        },
        60000);
    ASSERT_TRUE(closing) << err.toStdString();
    ::kill(static_cast<pid_t>(manager.processId()), SIGINT);
    ASSERT_TRUE(manager.waitForFinished(60000));
    EXPECT_EQ(manager.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(manager.exitCode(), 128 + SIGINT);
}

// Config.ini turned into a FIFO while the manager runs: its reads each second go on without
// waiting, one error line says that the settings read before stay, and a good file put back
// is read again at the next tick.
TEST_F(ManagerProgram, AConfigTurnedIntoAFifoIsSaidOnceAndTheManagerGoesOn)
{
    setUpOnServer();
    QProcess manager;
    ASSERT_NO_FATAL_FAILURE(startRunning(manager));
    const QString config = folder.file(QStringLiteral("Config.ini"));
    QByteArray text;
    {
        QFile file(config);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        text = file.readAll();
    }
    ASSERT_TRUE(text.contains("close_app_now=0"));
    ASSERT_TRUE(QFile::remove(config));
    ASSERT_EQ(::mkfifo(QFile::encodeName(config).constData(), 0600), 0);

    QString err;
    const auto collect = [&] {
        manager.waitForReadyRead(100);
        err += QString::fromLocal8Bit(manager.readAllStandardError());
    };
    const QString said = config
        + QStringLiteral(" is a FIFO, not a regular file: the settings read before stay in use");
    ASSERT_TRUE(waitFor(
        [&] {
            collect();
            return err.contains(said);
        },
        60000))
        << err.toStdString();
    // The ticks that follow while it stays so say nothing more.
    for (QDeadlineTimer ticks(3000); !ticks.hasExpired();)
        collect();

    // A good file with the close switch on, put in place in one step.
    text.replace("close_app_now=0", "close_app_now=1");
    const QString next = folder.file(QStringLiteral("Config.new"));
    {
        QFile file(next);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(text), text.size());
    }
    ASSERT_EQ(::rename(QFile::encodeName(next).constData(), QFile::encodeName(config).constData()),
              0);
    ASSERT_TRUE(manager.waitForFinished(120000)) << "the close switch was not read";
    EXPECT_EQ(manager.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(manager.exitCode(), 0);
    err += QString::fromLocal8Bit(manager.readAllStandardError());
    EXPECT_EQ(err.count(said), 1) << err.toStdString();
    EXPECT_EQ(serviceValue(), u"0");
}

// SIGTERM while a mail is being sent to a server that answers slowly: the stop lets that mail
// finish and leave the queue, the next start sends the others, and every mail reaches the
// server once.
TEST_F(ManagerProgram, AStopDuringASendDeliversEveryQueuedMailOnceOverTheNextStart)
{
    setUpOnServer();
    SmtpSink sink;
    ASSERT_TRUE(sink.isListening());
    sink.setReplyDelay(300);
    DbConnection site;
    site.open(server.connectionString(QStringLiteral("db_VXT-03")));
    site.execute(QStringLiteral("UPDATE \"tb_SMTPServer\" SET \"Enable\" = '1', \"SMTPServer\" = "
                                "'127.0.0.1', \"SMTPPort\" = ?, \"POP3Server\" = '0', "
                                "\"POP3Port\" = '0'"),
                 {QString::number(sink.port())});
    // Three mails queued as the manager queues them: a file in the cache and a row naming it.
    const QString cache = home() + QStringLiteral("/EmailServ/Cache/");
    ASSERT_TRUE(QDir().mkpath(cache));
    const QStringList titles {QStringLiteral("mail 1"), QStringLiteral("mail 2"),
                              QStringLiteral("mail 3")};
    for (int i = 0; i < titles.size(); ++i) {
        const QString path = cache + QStringLiteral("2027010110000%1.ini").arg(i);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Mail]\r\nDATETIME=2027/01/01 10:00:0" + QByteArray::number(i)
                   + "\r\nTO=ops@corvane.test\r\nCC=\r\nBCC=\r\nTITLE=" + titles.at(i).toLatin1()
                   + "\r\nBODY=" + titles.at(i).toLatin1() + "\r\nATT=\r\n");
        file.close();
        site.execute(
            QStringLiteral("INSERT INTO \"tb_SMTPList\" VALUES (?, ?, ?)"),
            {QStringLiteral("k%1").arg(i), path, QStringLiteral("2027/01/01 10:00:0%1").arg(i)});
    }
    const auto queued = [&] {
        DbRowSet rows = site.query(QStringLiteral("SELECT COUNT(*) AS n FROM \"tb_SMTPList\""));
        const int n = rows.value(QStringLiteral("n")).toInt();
        rows.close();
        return n;
    };
    const auto sent = [&] {
        QStringList seen;
        for (const SmtpSinkMessage &message : sink.messages())
            seen << message.header("Subject");
        seen.sort();
        return seen;
    };
    const auto stop = [&](QProcess &manager) {
        ::kill(static_cast<pid_t>(manager.processId()), SIGTERM);
        ASSERT_TRUE(manager.waitForFinished(120000)) << "no end within 120 s of SIGTERM";
        EXPECT_EQ(manager.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(manager.exitCode(), 0);
        const QString err = QString::fromLocal8Bit(manager.readAllStandardError());
        EXPECT_FALSE(err.contains(QLatin1String("UMailERROR"))) << err.toStdString();
    };

    {
        QProcess manager;
        ASSERT_NO_FATAL_FAILURE(startRunning(manager));
        ASSERT_TRUE(waitFor([&] { return sink.connectionCount() > 0; }, 120000))
            << "the manager sent no mail";
        stop(manager);
    }
    EXPECT_EQ(sent(), QStringList {QStringLiteral("mail 1")})
        << "the mail being sent; sent: " << sent().join(", ").toStdString();
    EXPECT_EQ(queued(), 2);

    {
        QProcess manager;
        ASSERT_NO_FATAL_FAILURE(startRunning(manager));
        EXPECT_TRUE(waitFor([&] { return queued() == 0; }, 120000));
        stop(manager);
    }
    EXPECT_EQ(sent(), titles) << "sent: " << sent().join(", ").toStdString();
    EXPECT_TRUE(QDir(cache).entryList(QDir::Files).isEmpty());
}

} // namespace
} // namespace vxt::test
