// The orderly shutdown against real parts: a mail sink that answers slowly while a mail is
// being sent, and fifty dongle groups logged in to simulated dongles.
#include "store/smtp_settings_records.h"
#include "tests/alerts/mail_to_sink.h"
#include "tests/core/simulated_bus_fixture.h"
#include "tests/support/database_relay.h"
#include "tests/support/smtp_sink.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>

using namespace vxt;
using namespace vxt::test;

namespace {

constexpr int Long = 180000;

class Closing : public SimulatedBusTest
{
protected:
    void SetUp() override
    {
        SimulatedBusTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        cache = folder.path() + MailCacheSubfolder;
        ASSERT_TRUE(QDir().mkpath(cache));
    }
    void TearDown() override
    {
        simulated.reset();
        SimulatedBusTest::TearDown();
    }

    // A dongle of its own for each of the first `count` groups, its readings standing still,
    // not started yet.
    sim::PopulationSim &donglesFor(int count)
    {
        sim::PopulationPlan plan;
        plan.driftMs = 0;
        for (int g = 0; g < count; ++g) {
            sim::DonglePlan dongle;
            dongle.address = QHostAddress(ownLoopbackAddress(g + 1));
            plan.dongles << dongle;
        }
        simulated = std::make_unique<sim::PopulationSim>(plan);
        return *simulated;
    }

    // The first `count` groups configured on their dongles and polled, as after a start.
    void pollGroups(int count)
    {
        vxt->lbx_GroupDead.clear();
        for (qint16 g = 0; g < count; ++g) {
            configureGroup(g, QStringLiteral("1"), ownLoopbackAddress(g + 1),
                           DoubleMD5Hex(QStringLiteral("admin")));
            ASSERT_TRUE(vxt->database().ToSET_IPDGroup(g, {QStringLiteral("Status")}, 1));
            vxt->createLink(g);
            vxt->lbx_GroupDead << QString::number(g);
        }
        for (qint16 g = 0; g < count; ++g)
            vxt->ToEnableIPDGroup(g);
    }

    // The mail object on the test's database and cache, sending to the sink.
    void openMail(U_Mail &mail, const SmtpSink &sink)
    {
        openMailOnLoopback(mail, db.connectionString(), cache);
        mail.setSMTPPort(QString::number(sink.port()));
        mail.setUserName(QStringLiteral("alarm"));
        mail.setUserPassword(QStringLiteral("-"));
    }

    // Sends what is queued, oldest first, the way a started manager does; false when a mail
    // did not end in time.
    static bool sendQueue(U_Mail &mail)
    {
        for (int turn = 0; turn < 20; ++turn) {
            QString key;
            const QString path = mail.toGetFileName(key);
            if (path.isEmpty())
                return true;
            mail.toSendMail(key, path);
            if (!waitUntil([&] { return !mail.mailInProgress(); }, 60000))
                return false;
        }
        return false;
    }

    static QStringList titles(const SmtpSink &sink)
    {
        QStringList seen;
        for (const SmtpSinkMessage &message : sink.messages())
            seen << message.header("Subject");
        seen.sort();
        return seen;
    }

    // The next start sends what is queued; the titles the sink has taken by then.
    QStringList titlesAfterTheNextStart(const SmtpSink &sink)
    {
        U_Mail next;
        openMail(next, sink);
        EXPECT_TRUE(sendQueue(next)) << "a mail did not end in time";
        next.toCloseConn();
        return titles(sink);
    }

    QStringList mailErrors()
    {
        QStringList lines;
        for (const QString &line : errorLines())
            if (line.contains(QLatin1String("Mail")))
                lines << line;
        return lines;
    }

    QString cache;
    std::unique_ptr<sim::PopulationSim> simulated;
};

TEST_F(Closing, AMailBeingSentFinishesAndEveryQueuedMailGoesOutOnceOverTheNextStart)
{
    SmtpSink sink;
    ASSERT_TRUE(sink.isListening());
    // Each reply a little late: a send takes a second or two, and the closing's ticks run
    // inside it.
    sink.setReplyDelay(150);
    openMail(vxt->mail(), sink);
    smtpServerRecord().Enable = QStringLiteral("1");
    const QStringList queued {QStringLiteral("mail 1"), QStringLiteral("mail 2"),
                              QStringLiteral("mail 3")};
    for (const QString &title : queued)
        ASSERT_FALSE(queueMailTitled(vxt->mail(), title).isEmpty());

    // The stop comes once the first mail's server has been reached.
    vxt->tmr_SMTP.setInterval(50);
    vxt->tmr_Closing.setInterval(50);
    QTimer stop;
    stop.setInterval(5);
    QObject::connect(&stop, &QTimer::timeout, [&] {
        if (sink.connectionCount() > 0 && !vxt->tmr_Closing.isActive()
            && systemState().ClosedFlag == 0)
            vxt->tmr_Closing.start();
    });
    stop.start();
    vxt->tmr_SMTP.start();
    ASSERT_TRUE(waitUntil([] { return systemState().ClosedFlag != 0; }, Long));
    stop.stop();

    EXPECT_EQ(titles(sink), QStringList {QStringLiteral("mail 1")});
    EXPECT_EQ(countOf(QStringLiteral("tb_SMTPList")), 2) << "the two mails not yet sent";
    EXPECT_EQ(QDir(cache).entryList(QDir::Files).size(), 2);
    EXPECT_EQ(mailErrors(), QStringList());
    EXPECT_EQ(serviceState(), QStringLiteral("0"));

    // The next start takes up the queue.
    U_Mail next;
    openMail(next, sink);
    ASSERT_TRUE(sendQueue(next));
    EXPECT_EQ(titles(sink), queued);
    EXPECT_EQ(countOf(QStringLiteral("tb_SMTPList")), 0);
    EXPECT_TRUE(QDir(cache).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(mailErrors(), QStringList());
    next.toCloseConn();
}

TEST_F(Closing, AMailNotYetSentWhenTheClosingBeginsWaitsForTheNextStart)
{
    SmtpSink sink;
    ASSERT_TRUE(sink.isListening());
    openMail(vxt->mail(), sink);
    const QString path = queueMailTitled(vxt->mail(), QStringLiteral("mail 1"));
    ASSERT_FALSE(path.isEmpty());
    QString key;
    ASSERT_EQ(vxt->mail().toGetFileName(key), path);
    vxt->mail().toSendMail(key, path);
    ASSERT_TRUE(vxt->mail().mailInProgress());

    vxt->tmr_Closing_Timer();
    EXPECT_NE(systemState().ClosedFlag, 0) << "the closing waited for a mail not sent";
    EXPECT_FALSE(vxt->mail().mailInProgress());
    // Once the closing has begun no mail starts.
    vxt->mail().toSendMail(key, path);
    EXPECT_FALSE(vxt->mail().mailInProgress());
    EXPECT_EQ(sink.connectionCount(), 0);
    EXPECT_EQ(countOf(QStringLiteral("tb_SMTPList")), 1);
    EXPECT_TRUE(QFileInfo::exists(path));

    EXPECT_EQ(titlesAfterTheNextStart(sink), QStringList {QStringLiteral("mail 1")});
}

// The closing begins between a send's end and the tick that takes the mail off the queue:
// the closing takes it off, or the next start sends it again.
TEST_F(Closing, AMailSentJustBeforeTheClosingBeginsIsNotSentAgainAtTheNextStart)
{
    SmtpSink sink;
    ASSERT_TRUE(sink.isListening());
    sink.setReplyDelay(50);
    openMail(vxt->mail(), sink);
    const QString path = queueMailTitled(vxt->mail(), QStringLiteral("mail 1"));
    ASSERT_FALSE(path.isEmpty());
    ASSERT_TRUE(sendOldestAndHoldItsEnd(vxt->mail(), sink));
    ASSERT_EQ(countOf(QStringLiteral("tb_SMTPList")), 1) << "sent, not yet off the queue";

    vxt->tmr_Closing_Timer();
    EXPECT_NE(systemState().ClosedFlag, 0);
    EXPECT_EQ(countOf(QStringLiteral("tb_SMTPList")), 0);
    EXPECT_FALSE(QFileInfo::exists(path));

    EXPECT_EQ(titlesAfterTheNextStart(sink), QStringList {QStringLiteral("mail 1")});
    EXPECT_EQ(mailErrors(), QStringList());
}

// Fifty groups, each on a dongle of its own, most of them logged in; the closing's tick may come
// inside a link's step, while the polling pass goes on.
TEST_F(Closing, FiftyGroupsStopWithoutAnErrorLine)
{
    sim::PopulationSim &dongles = donglesFor(GroupCount);
    // A few dongles take the bus connection but never answer the login query: their links
    // keep trying, and let events run inside their steps while they do.
    constexpr int Answering = GroupCount - 5;
    for (int g = Answering; g < GroupCount; ++g)
        dongles.dongle(g).sim->setInfoSilent(true);
    ASSERT_TRUE(dongles.start()) << bindFailureMessage(ownLoopbackAddress(1)).toStdString();
    ASSERT_NO_FATAL_FAILURE(pollGroups(GroupCount));
    const auto connected = [] {
        int count = 0;
        for (qint16 g = 0; g < GroupCount; ++g)
            count += ipdGroupRecord(g).Status == QStringLiteral("1") ? 1 : 0;
        return count;
    };
    ASSERT_TRUE(waitUntil([&] { return connected() == Answering; }, Long))
        << connected() << " groups connected\n"
        << errorLines().join("\n").toStdString();
    ASSERT_EQ(errorLines(), QStringList());

    // On a site the links' replies keep the event loop busy while the links stop: every pass
    // of it takes a while, and the links still running tick while the others stop.
    QTimer load;
    load.setInterval(0);
    QObject::connect(&load, &QTimer::timeout, [] { QThread::msleep(20); });
    load.start();
    vxt->tmr_Closing.start();
    ASSERT_TRUE(waitUntil([] { return systemState().ClosedFlag != 0; }, Long));
    load.stop();
    // Nothing runs on: a link that ticked now would report on the closed connections.
    QStringList running;
    for (qint16 g = 0; g < GroupCount; ++g)
        if (vxt->link(g)->isMainTimerEnabled())
            running << QString::number(g + 1);
    EXPECT_EQ(running, QStringList()) << "groups whose link runs after the closing";
    // The program ends within the unload-all step's second: no error line comes in it.
    EXPECT_FALSE(waitUntil([&] { return !errorLines().isEmpty(); }, 1500))
        << errorLines().join("\n").toStdString();
    EXPECT_EQ(serviceState(), QStringLiteral("0"));
}

// The closing stops the links one after another and lets events run while each one's
// sockets close. The polling pass may end in there: the group that ticks last would start
// again the links already stopped, and they would report their loss on closed connections.
TEST_F(Closing, APassEndingWhileTheLinksStopStartsNoneOfThem)
{
    constexpr int Groups = 2;
    ASSERT_TRUE(donglesFor(Groups).start())
        << bindFailureMessage(ownLoopbackAddress(1)).toStdString();
    ASSERT_NO_FATAL_FAILURE(pollGroups(Groups));
    const auto loggedIn = [&] {
        for (qint16 g = 0; g < Groups; ++g)
            if (ipdGroupRecord(g).Status != QStringLiteral("1")
                || ipdGroupRecord(g).PwStatus != QStringLiteral("0"))
                return false;
        return true;
    };
    ASSERT_TRUE(waitUntil(loggedIn, Long)) << errorLines().join("\n").toStdString();
    const qint64 eventsBefore = countOf(QStringLiteral("tb_EventIPDGroup01"));

    // The pass as the closing meets it: group 1 has ticked, group 2's tick is due and comes
    // in while group 1's sockets close.
    for (qint16 g = 0; g < Groups; ++g)
        vxt->link(g)->ToSET_MainTimerEnabled(false);
    vxt->lbx_GroupAlive = {QStringLiteral("0")};
    vxt->lbx_GroupProcess = {QStringLiteral("1")};
    vxt->link(1)->ToSET_MainTimerEnabled(true);
    QThread::msleep(2 * IPDTimerInterval); // overdue, with no event run
    vxt->tmr_Closing_Timer();
    ASSERT_NE(systemState().ClosedFlag, 0);

    QStringList running;
    for (qint16 g = 0; g < Groups; ++g)
        if (vxt->link(g)->isMainTimerEnabled())
            running << QString::number(g + 1);
    EXPECT_EQ(running, QStringList()) << "groups whose link runs after the closing";
    EXPECT_FALSE(waitUntil([&] { return !errorLines().isEmpty(); }, 4 * IPDTimerInterval))
        << errorLines().join("\n").toStdString();
    EXPECT_EQ(countOf(QStringLiteral("tb_EventIPDGroup01")), eventsBefore)
        << "a stop is no loss of the dongle";
}

// The database cut while the manager runs: a PDU removed and an event written in the outage are
// held. The closing's one attempt finds the server gone and counts them in one line, or finds
// it back and writes them.
class ClosingInADatabaseOutage : public Closing, public ::testing::WithParamInterface<bool>
{
};

TEST_P(ClosingInADatabaseOutage, WritesWhatIsHeldOrCountsItInOneLine)
{
    const bool serverBack = GetParam();
    DatabaseRelay relay(quint16(qEnvironmentVariableIntValue("PGPORT")));
    ASSERT_TRUE(relay.isListening());
    U_Database &store = vxt->database();
    store.toCloseConn();
    store.toOpenConn(db.connectionString().replace(
                         QRegularExpression(QStringLiteral("Server=[^;]*;Port=[^;]*;")),
                         QStringLiteral("Server=127.0.0.1;Port=%1;").arg(relay.port())),
                     QStringLiteral("P"));
    PDURecord &pdu = pduRecord(0, 0, 0);
    pdu.PDUID = QStringLiteral("G010101");
    pdu.MFID = QStringLiteral("G0101");
    pdu.PDULevel = QStringLiteral("01");
    ASSERT_TRUE(store.ToSET_PDU(0, 0, 0, {QStringLiteral("Name")}, 1));
    const qint64 eventsBefore = countOf(QStringLiteral("tb_EventIPDGroup01"));

    ASSERT_TRUE(relay.refuse());
    store.ToDEL_PDU(0, 0, 0);
    store.ToSET_DeviceEvent(0,
                            QStringLiteral("Connection\x1e"
                                           "in the outage\x1e"
                                           "1\x1e-"));
    ASSERT_EQ(store.pendingWriteCount(), 4);
    if (serverBack)
        relay.accept();
    vxt->tmr_Closing_Timer();
    ASSERT_NE(systemState().ClosedFlag, 0);

    QStringList closeLines;
    for (const QString &line : errorLines())
        if (line.contains(QLatin1String("U_DatabaseERROR_toCloseConn")))
            closeLines << line;
    if (serverBack) {
        EXPECT_EQ(closeLines, QStringList());
        EXPECT_EQ(cell(QStringLiteral("tb_PDU"), QStringLiteral("PDUID"), pdu.PDUID,
                       QStringLiteral("PDUID")),
                  QStringLiteral("<no row>"));
        EXPECT_EQ(countOf(QStringLiteral("tb_EventIPDGroup01")), eventsBefore + 1);
    } else {
        ASSERT_EQ(closeLines.size(), 1) << errorLines().join("\n").toStdString();
        EXPECT_TRUE(closeLines[0].contains(QStringLiteral(
            "held and not written at the close (the connection did not come back): deletes 4 "
            "(tb_PDU 1, tb_PDUCircuitV1 1, tb_PDUOutletV1 1, tb_PDUSensor 1), log and event "
            "rows 1 (tb_EventIPDGroup01 1)")))
            << closeLines[0].toStdString();
        EXPECT_EQ(cell(QStringLiteral("tb_PDU"), QStringLiteral("PDUID"), pdu.PDUID,
                       QStringLiteral("PDUID")),
                  pdu.PDUID);
        EXPECT_EQ(countOf(QStringLiteral("tb_EventIPDGroup01")), eventsBefore);
    }
}

INSTANTIATE_TEST_SUITE_P(AtTheClosing, ClosingInADatabaseOutage, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return info.param ? "ServerBack" : "ServerGone";
                         });

} // namespace
