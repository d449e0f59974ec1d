#include "foundation/system_state.h"
#include "link/u_ipd.h"
#include "platform/clock.h"
#include "platform/failure.h"
#include "tests/link/link_fixture.h"

#include <gtest/gtest.h>

using namespace vxt;
using namespace vxt::test;

namespace {

// The queues and the scheduler without a dongle: the channel sockets stay closed, so every
// send is lost and each entry runs into its resends and its give-up.
class IPDScheduler : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetSystemState();
        Clock::setFixed(QDateTime(QDate(2024, 5, 6), QTime(10, 0, 0)));
        owner.link = &link;
    }
    void TearDown() override { Clock::reset(); }

    RecordingListener owner;
    U_IPD link {3, &owner};
};

} // namespace

TEST_F(IPDScheduler, NothingHappensOnEmptyLists)
{
    link.tmr_Ch02_Timer();
    link.tmr_Ch03_Timer();
    EXPECT_EQ(link.sendCount(2), 0);
    EXPECT_TRUE(owner.returned.isEmpty());
    EXPECT_TRUE(owner.deleted.isEmpty());
}

TEST_F(IPDScheduler, RequestsGoFrontFirstAndOnTheirLevelsChannel)
{
    const QString first = requestEntry("0x03M", "04");
    const QString second = requestEntry("0x05M", "04");
    const QString appended = requestEntry("0x07M", "04");
    link.ToSETRequestList(4, first);
    link.ToSETRequestList(4, second);
    link.ToSETRequestList(4, appended, true);
    link.ToSETRequestList(5, requestEntry("0x03M", "05"));
    EXPECT_EQ(link.requestOrder(2), QStringList({"04", "04", "04"}));
    EXPECT_EQ(link.requestOrder(3), QStringList({"05"}));

    link.tmr_Ch02_Timer();
    EXPECT_EQ(link.currentEntry(2), second);
    EXPECT_EQ(link.sendCount(2), 1);
    EXPECT_TRUE(link.isAwaitingReply(2));
    EXPECT_EQ(link.deviceRequests(4), QStringList({first, appended}));
    EXPECT_EQ(link.requestOrder(2), QStringList({"04", "04"}));
    EXPECT_EQ(link.sendCount(3), 0);
}

TEST_F(IPDScheduler, AnUnansweredEntryIsSentOnePlusMaxCmdCountTimesThenReturnedWithADash)
{
    struct Case
    {
        qint32 cmdCount;
        qint32 cmdTime;
        QList<int> sendTicks; // ticks after the first send at which a resend goes
        int returnTick;
    };
    // 200 ms per tick: with 1000 ms the resend goes on the sixth tick after the send.
    const Case cases[] = {
        {0, 1000, {}, 6},
        {1, 1000, {6}, 12},
        {2, 1000, {6, 12}, 18},
        {2, 200, {2, 4}, 6},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.cmdCount * 100000 + c.cmdTime);
        RecordingListener listener;
        U_IPD channelOwner(0, &listener);
        channelOwner.toSETMax_CmdCount(c.cmdCount);
        channelOwner.toSETMax_CmdTime(c.cmdTime);
        const QString entry = requestEntry("0x03M", "02", {}, {}, {}, "-", "P17");
        channelOwner.ToSETRequestList(2, entry);
        channelOwner.tmr_Ch02_Timer();
        ASSERT_EQ(channelOwner.sendCount(2), 1);
        QList<int> resends;
        int returnedAt = 0;
        for (int tick = 1; tick <= 40 && returnedAt == 0; ++tick) {
            const qint16 before = channelOwner.sendCount(2);
            channelOwner.tmr_Ch02_Timer();
            if (channelOwner.sendCount(2) > before)
                resends << tick;
            if (!listener.returned.isEmpty())
                returnedAt = tick;
        }
        EXPECT_EQ(resends, c.sendTicks);
        EXPECT_EQ(returnedAt, c.returnTick);
        ASSERT_EQ(listener.returned.size(), 1);
        EXPECT_EQ(listener.returned.first().entry, entry);
        EXPECT_EQ(listener.returned.first().reply, "-");
        EXPECT_EQ(channelOwner.sendCount(2), 0);
        EXPECT_FALSE(channelOwner.isAwaitingReply(2));
    }
}

TEST_F(IPDScheduler, ThePolledLevelLosesItsLineUntilTheOwnerPutsTheEntryBack)
{
    link.toSETMax_CmdCount(0);
    link.toSETMax_CmdTime(200);
    const QString pollA = requestEntry("0x07M", "00", {}, {}, {}, "0");
    const QString pollB = requestEntry("0x07M", "02", {}, {}, {}, "0");
    link.ToSETLoopList(0, pollA);
    link.ToSETLoopList(0, pollA);
    link.ToSETLoopList(2, pollB);
    EXPECT_EQ(link.deviceLoop(0), QStringList({pollA}));
    EXPECT_EQ(link.loopOrder(2), QStringList({"00", "02"}));
    // The owner re-queues every polling entry it gets back, like the dispatcher.
    owner.onReturn = [&](const QString &entry, const QString &) {
        link.ToSETLoopList(qint16(entry.split(QChar(30)).at(3).toInt()), entry);
    };
    QStringList sent;
    for (int tick = 0; tick < 12; ++tick) {
        link.tmr_Ch02_Timer();
        if (link.sendCount(2) == 1 && (sent.isEmpty() || sent.last() != link.currentEntry(2)))
            sent << link.currentEntry(2);
    }
    EXPECT_EQ(sent, QStringList({pollA, pollB, pollA, pollB}));
}

TEST_F(IPDScheduler, APollWaitsWhileARequestIsQueuedOnItsChannel)
{
    link.toSETMax_CmdCount(0);
    link.toSETMax_CmdTime(200);
    const QString poll = requestEntry("0x07M", "02", {}, {}, {}, "0");
    const QString request = requestEntry("0x03M", "00");
    link.ToSETLoopList(2, poll);
    link.ToSETRequestList(0, request);
    link.tmr_Ch02_Timer();
    EXPECT_EQ(link.currentEntry(2), request);
    // A level line whose list ran empty is dropped when the scan meets it.
    link.ToSETRequestList(4, requestEntry("0x03M", "04"));
    link.ToDELRequestList(4, 0, "M");
    EXPECT_EQ(link.requestOrder(2), QStringList());
}

TEST_F(IPDScheduler, RequestsOfDisconnectedDevicesAreDroppedButTheirPollsGo)
{
    const QString fanCommand = requestEntry("0x16F", "06", "02", "1", "1", "-", "P1", "FAS030602");
    const QString fanPoll = requestEntry("0x22F", "06", "02", {}, {}, "0");
    const QString boxCommand = requestEntry("0x03M", "06");
    link.ToSET_FanUnitDisconnected(6, 2, -1);
    link.ToSETRequestList(6, boxCommand);
    link.ToSETRequestList(6, fanCommand);
    link.ToSETLoopList(6, fanPoll);

    link.tmr_Ch02_Timer();
    EXPECT_EQ(owner.deleted, QStringList({fanCommand}));
    EXPECT_EQ(link.currentEntry(2), boxCommand);

    link.toSETMax_CmdCount(0);
    link.toSETMax_CmdTime(200);
    for (int i = 0; i < 3; ++i)
        link.tmr_Ch02_Timer();
    ASSERT_EQ(owner.returned.size(), 1);
    link.tmr_Ch02_Timer();
    EXPECT_EQ(link.currentEntry(2), fanPoll);
    EXPECT_EQ(link.sendCount(2), 1);
}

TEST_F(IPDScheduler, EntriesThatNameNoDeviceAreDropped)
{
    const QString noLetter = requestEntry("0x99X", "08");
    const QString badUnit = requestEntry("0x60W", "08", "07");
    const QString badFanPoll = requestEntry("0x22F", "08", "-1", {}, {}, "0");
    link.ToSETRequestList(8, noLetter);
    link.ToSETRequestList(8, badUnit, true);
    link.tmr_Ch02_Timer();
    EXPECT_EQ(owner.deleted, QStringList({noLetter, badUnit}));
    EXPECT_EQ(link.sendCount(2), 0);
    link.ToSETLoopList(8, badFanPoll);
    link.tmr_Ch02_Timer();
    EXPECT_EQ(owner.deleted.last(), badFanPoll);
    EXPECT_TRUE(link.loopOrder(2).isEmpty());
    EXPECT_THROW(link.ToSETRequestList(16, noLetter), IndexOutOfRange);
    EXPECT_THROW(link.ToSETLoopList(-1, noLetter), IndexOutOfRange);
}

TEST_F(IPDScheduler, RemovalByLevelOrByUnitAndDeviceLetter)
{
    const QString a = requestEntry("0x01W", "01", "02", "1", "", "-", "P1");
    const QString b = requestEntry("0x16F", "01", "02", "1", "", "-", "P2");
    const QString c = requestEntry("1T03W", "01", "02", "1", "", "-", "P3");
    const QString d = requestEntry("0x01W", "01", "01", "1", "", "-", "P4");
    for (const QString &e : {a, b, c, d})
        link.ToSETRequestList(1, e, true);
    link.ToSETRequestList(3, requestEntry("0x03M", "03"));
    EXPECT_EQ(link.requestOrder(3), QStringList({"03", "01", "01", "01", "01"}));

    link.ToDELRequestList(1, 2, "W");
    EXPECT_EQ(owner.deleted, QStringList({a, c}));
    EXPECT_EQ(link.deviceRequests(1), QStringList({b, d}));
    EXPECT_EQ(link.requestOrder(3), QStringList({"03", "01", "01"}));

    owner.deleted.clear();
    link.ToSETRequestList(1, a);
    link.ToDELRequestList(1, 0);
    EXPECT_EQ(owner.deleted, QStringList({a, b, d}));
    EXPECT_EQ(link.requestOrder(3), QStringList({"03"}));

    // Polling entries: removal by target leaves the level's line.
    owner.deleted.clear();
    link.ToSETLoopList(1, b);
    link.ToSETLoopList(1, d);
    link.ToDELLoopList(1, 2, "F");
    EXPECT_EQ(owner.deleted, QStringList({b}));
    EXPECT_EQ(link.loopOrder(3), QStringList({"01"}));
    link.ToDELLoopList(1, 0);
    EXPECT_EQ(owner.deleted, QStringList({b, d}));
    EXPECT_TRUE(link.loopOrder(3).isEmpty());
}

TEST_F(IPDScheduler, AStartEmptiesEveryListAndResetsTheDeviceRecords)
{
    const QString request = requestEntry("0x03M", "00");
    const QString poll = requestEntry("0x07M", "09", {}, {}, {}, "0");
    link.ToSETRequestList(0, request);
    link.ToSETLoopList(9, poll);
    link.ToSET_PDUDisconnected(9, 3, -1);
    link.ToStart_IPD(loopbackAddress(41), QStringLiteral("digest"));
    link.ToSET_MainTimerEnabled(false);
    EXPECT_EQ(owner.deleted, QStringList({request, poll}));
    EXPECT_TRUE(link.requestOrder(2).isEmpty());
    EXPECT_TRUE(link.loopOrder(3).isEmpty());
    EXPECT_EQ(link.pduLink(9, 3).Disconnected, 0);
    EXPECT_EQ(link.pduLink(9, 3).LastSendTime, QDateTime(QDate(2024, 5, 5), QTime(10, 0, 0)));
    link.ToStop_IPD();
}
