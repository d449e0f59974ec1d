#include "foundation/encryption.h"
#include "foundation/frame_notation.h"
#include "foundation/settings_record.h"
#include "foundation/system_state.h"
#include "link/clock_token.h"
#include "link/fan_command.h"
#include "link/relay_frame.h"
#include "link/reply_framing.h"
#include "link/u_ipd.h"
#include "platform/clock.h"
#include "tests/link/link_fixture.h"
#include "tests/support/program_folder.h"
#include "tools/dongle-sim/dongle_sim.h"

#include <QDirIterator>
#include <QFile>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>

using namespace vxt;
using namespace vxt::test;

namespace {

// A logged-in link to a simulated dongle; the channel timers run on real time.
class IPDBusChannel : public ::testing::Test
{
protected:
    void open(int address)
    {
        resetSystemState();
        dongle = std::make_unique<sim::DongleSim>(QHostAddress(loopbackAddress(address)));
        ASSERT_TRUE(dongle->start())
            << bindFailureMessage(dongle->address().toString()).toStdString();
        dongle->addBox(0);
        dongle->addBox(1);
        dongle->addPdu(0, 1);
        dongle->addFanUnit(0, 2);
        link = std::make_unique<U_IPD>(0, &owner);
        owner.link = link.get();
        link->toSETMax_CmdCount(1);
        link->toSETMax_CmdTime(600);
        link->ToStart_IPD(loopbackAddress(address), DoubleMD5Hex(QStringLiteral("admin")));
        link->ToSET_MainTimerEnabled(false);
        ASSERT_TRUE(logIn(*link));
        dongle->clearRequests();
    }
    void TearDown() override
    {
        if (link)
            link->ToStop_IPD();
        Clock::reset();
        resetSettingsRecords();
    }

    // Queues one request and waits for its completion; the wait is generous because a loaded
    // machine runs the sanitized link and simulator slowly.
    RecordingListener::Returned complete(qint16 level, const QString &entry, int timeoutMs = 10000)
    {
        const qsizetype before = owner.returned.size();
        link->ToSETRequestList(level, entry);
        if (!waitUntil([&] { return owner.returned.size() > before; }, timeoutMs))
            return {};
        return owner.returned.last();
    }

    int sends() const { return int(dongle->requests().size()); }

    std::unique_ptr<sim::DongleSim> dongle;
    RecordingListener owner;
    std::unique_ptr<U_IPD> link;
};

} // namespace

TEST_F(IPDBusChannel, BoxPduAndFanUnitRequestsGoOutOnTheirChannelAndComeBackAnswered)
{
    open(42);
    const auto box = complete(0, requestEntry("0x03M", "00"));
    EXPECT_EQ(box.reply, BytesToMixText(sim::boxReply("00", "MFGN", 29)));
    const auto odd = complete(1, requestEntry("0x02M", "01"));
    EXPECT_EQ(odd.reply.size(), 132);
    ASSERT_EQ(sends(), 2);
    EXPECT_EQ(dongle->requests().at(0).port, sim::EvenChannelPort);
    EXPECT_EQ(dongle->requests().at(1).port, sim::OddChannelPort);

    const QString pdu = requestEntry("0x01W", "00", "01", "05", "1");
    EXPECT_EQ(complete(0, pdu).reply, BytesToMixText(sim::unitReply("PH", "01", 0x02, 12)));
    const sim::SimRequest relayed = dongle->requests().last();
    EXPECT_EQ(relayed.kind, sim::SimRequest::Kind::Pdu);
    EXPECT_EQ(relayed.unit, "01");
    // The PDU keeps the wait of its command; the box's own record is not touched.
    EXPECT_EQ(link->pduLink(0, 1).WaitTenths, 15);
    EXPECT_EQ(link->mfLink(0).WaitTenths, 0);

    const auto fan = complete(0, requestEntry("0x22F", "00", "02"));
    EXPECT_EQ(fan.reply.size(), 128);
    EXPECT_EQ(dongle->requests().last().kind, sim::SimRequest::Kind::Fan);
    EXPECT_EQ(systemState().ConnectingCount, 0);
}

TEST_F(IPDBusChannel, ADevicesWaitHoldsItsNextRequestAndThePollsBehindIt)
{
    open(43);
    Clock::setFixed(QDateTime(QDate(2024, 5, 6), QTime(10, 0, 0)));
    ASSERT_EQ(complete(0, requestEntry("0x01W", "00", "01", "05", "1")).reply.size(), 48);
    const QString next = requestEntry("0x02W", "00", "01", "05", "1");
    link->ToSETRequestList(0, next);
    link->ToSETLoopList(2, requestEntry("0x07M", "02", {}, {}, {}, "0"));
    runEventsFor(600);
    EXPECT_EQ(sends(), 1);
    // 15 tenths: one whole second is not enough.
    Clock::advance(1000);
    runEventsFor(600);
    EXPECT_EQ(sends(), 1);
    Clock::advance(1000);
    ASSERT_TRUE(waitUntil([&] { return sends() >= 3; }));
    EXPECT_EQ(dongle->requests().at(1).command, QByteArray(1, 0x03));
    EXPECT_EQ(dongle->requests().at(2).command, "MFIO");
}

TEST_F(IPDBusChannel, AResendRebuildsTheFrameWithTheTimeOfTheResend)
{
    open(44);
    dongle->setResponder([](const sim::SimRequest &) { return sim::SimResponse {}; });
    const QDateTime start(QDate(2024, 5, 6), QTime(10, 0, 0));
    Clock::setFixed(start);
    link->ToSETRequestList(0, requestEntry("0x06W", "00", "01"));
    ASSERT_TRUE(waitUntil([&] { return sends() == 1; }));
    Clock::advance(1000);
    ASSERT_TRUE(waitUntil([&] { return !owner.returned.isEmpty(); }));
    ASSERT_EQ(sends(), 2);
    EXPECT_TRUE(dongle->requests().at(0).raw.contains(pduClockText(start).toLatin1()));
    EXPECT_TRUE(dongle->requests().at(1).raw.contains(pduClockText(start.addSecs(1)).toLatin1()));
    EXPECT_EQ(owner.returned.first().reply, "-");
}

TEST_F(IPDBusChannel, RepliesThatDoNotFitAreDroppedAndTheRequestIsResentThenGivenUp)
{
    open(45);
    struct Case
    {
        const char *name;
        QList<QByteArray> chunks;
    };
    const QByteArray good = sim::boxReply("00", "MFGN", 29);
    const Case cases[] = {
        {"wrong length", {sim::boxReply("00", "MFGN", 30)}},
        {"refused", {sim::boxReply("00", "MFGN", 29, 0x15)}},
        {"other box", {sim::boxReply("02", "MFGN", 29)}},
        {"other command", {sim::boxReply("00", "MFGC", 33)}},
        {"garbage",
         {QByteArray("XY\x06"
                     "00abcdefgh\x03\r\n")}},
        {"text item reply cut short", {sim::boxTextItemPieces("00").mid(0, 5)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        dongle->clearRequests();
        dongle->setResponder([&](const sim::SimRequest &) { return sim::SimResponse {c.chunks}; });
        const bool textItems = QByteArrayView(c.name) == "text item reply cut short";
        const auto done = complete(0, requestEntry(textItems ? "0x06M" : "0x03M", "00"));
        EXPECT_EQ(done.reply, "-");
        EXPECT_EQ(sends(), 2);
    }
    // Afterwards a good reply is taken again, the leftovers of the last one thrown away.
    dongle->setResponder([&](const sim::SimRequest &) { return sim::SimResponse {{good}}; });
    EXPECT_EQ(complete(0, requestEntry("0x03M", "00")).reply, BytesToMixText(good));
}

TEST_F(IPDBusChannel, SplitStrayAndLateBytesAreFramedIntoOneReply)
{
    open(46);
    const QByteArray good = sim::boxReply("00", "MFGN", 29);
    // Pieces of 6 and 23 bytes; then a reply followed by stray bytes; then a duplicate that
    // comes when nothing is out.
    dongle->setResponder([&](const sim::SimRequest &) {
        sim::SimResponse r;
        r.chunks = {good.left(6), good.mid(6)};
        r.gapMs = 80;
        return r;
    });
    EXPECT_EQ(complete(0, requestEntry("0x03M", "00")).reply, BytesToMixText(good));
    dongle->setResponder([&](const sim::SimRequest &) {
        return sim::SimResponse {{good
                                  + QByteArray("MF\x06"
                                               "00zz")}};
    });
    EXPECT_EQ(complete(0, requestEntry("0x03M", "00")).reply, BytesToMixText(good));
    bool duplicateWritten = false;
    dongle->setResponder([&](const sim::SimRequest &) {
        sim::SimResponse r;
        r.chunks = {good, good};
        r.gapMs = 150;
        // Falls due after the simulator's own write of the duplicate.
        QTimer::singleShot(r.gapMs + 100, [&] { duplicateWritten = true; });
        return r;
    });
    EXPECT_EQ(complete(0, requestEntry("0x03M", "00")).reply, BytesToMixText(good));
    ASSERT_TRUE(waitUntil([&] { return duplicateWritten; }));
    runEventsFor(50);
    EXPECT_EQ(owner.returned.size(), 3);
    dongle->setResponder({});
    EXPECT_EQ(complete(0, requestEntry("0x02M", "00")).reply.size(), 132);
}

TEST_F(IPDBusChannel, MultiFrameReplies)
{
    open(47);
    // The text item reply comes in 16 pieces with stray bytes in front of one of them.
    dongle->setResponder([](const sim::SimRequest &request) -> std::optional<sim::SimResponse> {
        if (request.command != "MFGT")
            return std::nullopt;
        QList<QByteArray> pieces = sim::boxTextItemPieces("00");
        pieces[3].prepend("\x01\x02");
        QByteArray all;
        for (const QByteArray &piece : pieces)
            all += piece;
        return sim::SimResponse {{all}};
    });
    EXPECT_EQ(complete(0, requestEntry("0x06M", "00")).reply.size(), 1920);
    // PDU schedules: nothing is taken before the "OK" frame arrives.
    dongle->setResponder([](const sim::SimRequest &request) -> std::optional<sim::SimResponse> {
        if (request.command != "g")
            return std::nullopt;
        const QByteArray all = sim::pduScheduleReply(request.unit);
        sim::SimResponse r;
        r.chunks = {all.left(100), all.mid(100, all.size() - 104), all.right(4)};
        r.gapMs = 100;
        return r;
    });
    const auto schedules = complete(0, requestEntry("0x62W", "00", "01"));
    EXPECT_EQ(schedules.reply, BytesToMixText(sim::pduScheduleReply("01")));
    EXPECT_EQ(sends(), 2);
    dongle->setResponder({});
    const auto status = complete(0, requestEntry("0x60W", "00", "01"));
    EXPECT_EQ(status.reply, BytesToMixText(sim::pduMultiFrameReply("01", 'h', 2, 60)));
}

TEST_F(IPDBusChannel, AFanUnitInTheVariantLayoutGetsItsCommandsInTheVariantForm)
{
    open(48);
    QByteArray variant = sim::unitReply("FA", "02", 0x25, 69);
    variant.replace(41, 4, QByteArray::fromHex("090001C7"));
    variant.replace(45, 10, QByteArray::fromHex("0102030405060708090A"));
    dongle->setResponder([&](const sim::SimRequest &request) -> std::optional<sim::SimResponse> {
        if (request.command == "\x25")
            return sim::SimResponse {{variant}};
        return std::nullopt;
    });
    const auto status = complete(0, requestEntry("0x25F", "00", "02"));
    EXPECT_EQ(status.reply.mid(164, 16), "<06><00><00><3F>");
    // "000", digits 1-14 and digits 18-20 of the ten fan bytes.
    EXPECT_EQ(status.reply.mid(180, 40), "<00><00><10><20><30><40><50><60><79><0A>");
    EXPECT_EQ(link->fanUnitLink(0, 2).FanVariant, -1);

    complete(0, requestEntry("0x19F", "00", "02", "04", "1"));
    const QString expected = buildRelayFrame(
        "0x12M", "00", "02", BuildFanCommand("0x19F", "02", "04", "1", FanVariantMode, 1));
    EXPECT_EQ(dongle->requests().last().raw, MixTextToPlainText(expected.mid(5)).toLatin1());

    dongle->setResponder({});
    ASSERT_EQ(complete(0, requestEntry("0x25F", "00", "02")).reply.size(), 69 * 4);
    EXPECT_EQ(link->fanUnitLink(0, 2).FanVariant, 0);
}

// A box that answers with a reply head and then bytes without end: the channel keeps no more
// than the longest reply, drops them with a line in the disconnect log and gives the entry up;
// the other channel and the next requests are answered.
TEST_F(IPDBusChannel, AReplyThatNeverEndsIsDroppedAtTheLongestReplyAndTheEntryGivenUp)
{
    ProgramFolder folder;
    currentSettings().ProgramFolder = folder.path();
    currentSettings().Debug.disconnect_debug_log_tofile = "1";
    open(49);
    dongle->setResponder([](const sim::SimRequest &request) -> std::optional<sim::SimResponse> {
        if (request.box != "00" || request.command != "MFGN")
            return std::nullopt;
        sim::SimResponse r;
        r.chunks = {QByteArray("MF\x06"
                               "00MFGN")};
        r.endless = QByteArray(4096, 'A');
        return r;
    });
    // Long enough that only the bound can end the wait, however loaded the machine.
    link->toSETMax_CmdTime(20000);
    const QString endless = requestEntry("0x03M", "00");
    link->ToSETRequestList(0, endless);
    link->ToSETRequestList(1, requestEntry("0x02M", "01"));
    qint64 mostWaiting = 0;
    ASSERT_TRUE(waitUntil([&] {
        mostWaiting = std::max(mostWaiting, link->waitingBytes(2));
        return owner.returned.size() >= 2;
    }));
    const auto answerOf = [&](const QString &entry) {
        for (const auto &r : owner.returned)
            if (r.entry == entry)
                return r.reply;
        return QStringLiteral("<none>");
    };
    EXPECT_EQ(answerOf(endless), "-");
    EXPECT_EQ(answerOf(requestEntry("0x02M", "01")).size(), 132);
    EXPECT_GT(dongle->endlessBytes(), MaxReplyBytes);
    EXPECT_LE(mostWaiting, MaxReplyBytes + 1);
    // Given up at once, without the resend that a silent box gets.
    const auto sentToBox0 = [&](const QByteArray &command) {
        return std::count_if(
            dongle->requests().begin(), dongle->requests().end(),
            [&](const sim::SimRequest &r) { return r.box == "00" && r.command == command; });
    };
    EXPECT_EQ(sentToBox0("MFGN"), 1);

    // The stream goes on until the next request; that one and the ones after it are answered
    // (a reply behind the last of the stream's bytes is lost with them, and resent).
    link->toSETMax_CmdTime(600);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(complete(0, requestEntry("0x02M", "00")).reply.size(), 132);
    }
    QStringList lines;
    QDirIterator it(folder.file("Debug"), {"disconnect_IP_G0_M0_T*.txt"}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        lines << QString::fromLatin1(file.readAll()).split("\r\n", Qt::SkipEmptyParts);
    }
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].contains(" U_IPD.wsk_TCPCh02_DataArrival = MF Level 0-Unit - 0x03M: "))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[0].endsWith(
        QStringLiteral(" %1 bytes without a whole reply dropped").arg(MaxReplyBytes + 1)))
        << lines[0].toStdString();
}
