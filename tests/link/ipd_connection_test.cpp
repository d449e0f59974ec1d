#include "foundation/encryption.h"
#include "foundation/system_state.h"
#include "link/u_ipd.h"
#include "tests/link/link_fixture.h"
#include "tools/dongle-sim/dongle_sim.h"

#include <gtest/gtest.h>

using namespace vxt;
using namespace vxt::test;

namespace {

class IPDConnection : public ::testing::Test
{
protected:
    void SetUp() override { resetSystemState(); }
    void TearDown() override { resetSystemState(); }

    // The dongle's password is "admin"; the group holds its digest.
    static QString groupDigest() { return DoubleMD5Hex(QStringLiteral("admin")); }
};

} // namespace

TEST_F(IPDConnection, LogsInAndOpensBothBusChannelsOnTheRunningMainTimer)
{
    sim::DongleSim dongle(QHostAddress(loopbackAddress(21)));
    ASSERT_TRUE(dongle.start()) << bindFailureMessage(dongle.address().toString()).toStdString();
    RecordingListener owner;
    U_IPD link(7, &owner);
    owner.link = &link;
    owner.rearmMainTimer = true;

    link.ToStart_IPD(loopbackAddress(21), groupDigest());
    ASSERT_TRUE(waitUntil(
        [&] { return link.isChannelTimerEnabled(2) && link.isChannelTimerEnabled(3); }, 30000));
    EXPECT_TRUE(link.isChannelConnected(2));
    EXPECT_TRUE(link.isChannelConnected(3));
    EXPECT_EQ(dongle.connectionCount(sim::EvenChannelPort), 1);
    EXPECT_EQ(dongle.connectionCount(sim::OddChannelPort), 1);
    EXPECT_EQ(dongle.queryCount(), 1);
    link.ToSET_MainTimerEnabled(false);

    // The login events in their order, then the logged-in step's reports.
    const QStringList expected
        = {"Search:1", "Pw:0", "IPDData", "GETDatabase", "CreateMF", "Search:0", "Conn:1"};
    ASSERT_GE(owner.events.size(), expected.size());
    EXPECT_EQ(owner.events.mid(0, expected.size()), expected);
    EXPECT_EQ(owner.count("CreateMF"), 1);
    EXPECT_TRUE(owner.modes.count(qint16(0)) == owner.modes.size());
    // Every slot taken for a connect came back once the channels were up.
    EXPECT_EQ(owner.queueIn, 2);
    EXPECT_EQ(owner.queueOut, 2);
    EXPECT_EQ(systemState().ConnectingCount, 0);

    EXPECT_EQ(link.IPDName(), "SIM-IPD");
    EXPECT_EQ(link.IPDPw(), groupDigest());
    EXPECT_EQ(link.IPDLocation(), "Rack room");
    EXPECT_EQ(link.IPDDHCP(), "0");
    EXPECT_EQ(link.IPDIPAddress(), "192.168.1.20");
    EXPECT_EQ(link.IPDSubnet(), "255.255.255.0");
    EXPECT_EQ(link.IPDGateway(), "192.168.1.1");
    EXPECT_EQ(link.IPDPort(), "4000");
    EXPECT_EQ(link.IPDSerialNumber(), "SN0001");
    EXPECT_EQ(link.IPDMACAddress(), "00:1A:2B:3C:4D:5E");
    EXPECT_EQ(link.IPDFirmware(), "V1.2.3-IPD-FW");

    link.ToStop_IPD();
    EXPECT_FALSE(link.isMainTimerEnabled());
    EXPECT_FALSE(link.isChannelTimerEnabled(2));
    EXPECT_FALSE(link.isChannelConnected(2));
    EXPECT_FALSE(link.isChannelConnected(3));
}

TEST_F(IPDConnection, ADroppedFirstChannelIsConnectedAndLoggedInAgainWithoutANewCreate)
{
    sim::DongleSim dongle(QHostAddress(loopbackAddress(22)));
    ASSERT_TRUE(dongle.start()) << bindFailureMessage(dongle.address().toString()).toStdString();
    RecordingListener owner;
    U_IPD link(0, &owner);
    link.ToStart_IPD(loopbackAddress(22), groupDigest());
    link.ToSET_MainTimerEnabled(false);
    ASSERT_TRUE(logIn(link));

    dongle.dropConnections();
    ASSERT_TRUE(waitUntil([&] { return !link.isChannelConnected(2); }));
    owner.events.clear();
    ASSERT_TRUE(logIn(link));
    EXPECT_EQ(owner.events.first(), "Search:1");
    EXPECT_EQ(owner.count("Pw:0"), 1);
    EXPECT_EQ(owner.count("CreateMF"), 0);
    EXPECT_EQ(dongle.queryCount(), 2);
    link.ToStop_IPD();
    EXPECT_EQ(systemState().ConnectingCount, 0);
}

TEST_F(IPDConnection, AWrongPasswordIsRejectedFourTimesAndThenGivenUp)
{
    sim::DongleSim dongle(QHostAddress(loopbackAddress(23)));
    ASSERT_TRUE(dongle.start()) << bindFailureMessage(dongle.address().toString()).toStdString();
    RecordingListener owner;
    U_IPD link(0, &owner);
    link.ToStart_IPD(loopbackAddress(23), DoubleMD5Hex(QStringLiteral("other")));
    link.ToSET_MainTimerEnabled(false);

    int steps = 0;
    while (owner.count("Conn:0") == 0 && steps < 400) {
        stepMain(link, 30);
        ++steps;
    }
    EXPECT_EQ(owner.count("Pw:1"), 4);
    EXPECT_EQ(owner.count("Pw:0"), 0);
    EXPECT_EQ(owner.count("IPDData"), 0);
    EXPECT_EQ(owner.count("CreateMF"), 0);
    EXPECT_EQ(owner.count("Search:0"), 1);
    EXPECT_EQ(owner.count("Conn:0"), 1);
    EXPECT_EQ(link.retryCycles(), 3);
    EXPECT_EQ(systemState().ConnectingCount, 0);
    link.ToStop_IPD();
}

TEST_F(IPDConnection, ADongleThatRefusesIsFailedAfterFifteenWaitsAndGivenUpInTheFourthCycle)
{
    // Nothing listens on this address: every connect is refused.
    RecordingListener owner;
    U_IPD link(0, &owner);
    link.ToStart_IPD(loopbackAddress(24), QStringLiteral("digest"));
    link.ToSET_MainTimerEnabled(false);

    int firstGiveUp = 0;
    for (int step = 1; step <= 80 && firstGiveUp == 0; ++step) {
        stepMain(link, 2);
        // The attempt, fifteen waits of 200 ms, then the failure.
        if (step == 17) {
            EXPECT_EQ(link.disconnectedFlag(), -1);
            EXPECT_EQ(link.retryCycles(), 0);
        }
        if (owner.count("Conn:0") > 0)
            firstGiveUp = step;
    }
    // Four cycles of 17 steps, each but the last followed by its retry step.
    EXPECT_EQ(firstGiveUp, 72);
    EXPECT_EQ(owner.count("Search:1"), 4);
    EXPECT_EQ(owner.queueIn, 4);
    EXPECT_EQ(owner.queueOut, 4);
    EXPECT_EQ(owner.count("Search:0"), 1);

    // Given up: "0", "0" on every step, no attempt, until the owner clears the flag.
    stepMain(link);
    stepMain(link);
    EXPECT_EQ(owner.count("Conn:0"), 3);
    EXPECT_EQ(owner.queueIn, 4);
    link.ToSET_IPDongleDisconnected(0);
    stepMain(link);
    EXPECT_EQ(owner.count("Search:1"), 5);
    EXPECT_EQ(owner.count("Conn:0"), 3);
    link.ToStop_IPD();
    EXPECT_EQ(systemState().ConnectingCount, 0);
}

TEST_F(IPDConnection, StartedDisconnectedGivesUpOnTheFirstStep)
{
    RecordingListener owner;
    U_IPD link(0, &owner);
    link.ToStart_IPD(loopbackAddress(25), QStringLiteral("digest"), true);
    link.ToSET_MainTimerEnabled(false);
    stepMain(link);
    EXPECT_EQ(owner.events, QStringList({"Search:0", "Conn:0"}));
    EXPECT_EQ(owner.modes, QList<qint16>({0}));
    EXPECT_EQ(owner.queueIn, 0);
}

TEST_F(IPDConnection, RefusedSlotsNeitherCountNorWait)
{
    sim::DongleSim dongle(QHostAddress(loopbackAddress(26)));
    ASSERT_TRUE(dongle.start()) << bindFailureMessage(dongle.address().toString()).toStdString();
    RecordingListener owner;
    owner.grantSlots = false;
    U_IPD link(0, &owner);
    link.ToStart_IPD(loopbackAddress(26), groupDigest());
    link.ToSET_MainTimerEnabled(false);
    for (int i = 0; i < 20; ++i)
        stepMain(link, 2);
    EXPECT_EQ(owner.queueIn, 20);
    EXPECT_EQ(owner.count("Search:1"), 0);
    EXPECT_EQ(link.disconnectedFlag(), 0);
    EXPECT_EQ(dongle.connectionCount(sim::EvenChannelPort), 0);

    // The first granted request connects at once.
    owner.grantSlots = true;
    ASSERT_TRUE(logIn(link));
    EXPECT_EQ(owner.queueIn, 22);
    link.ToStop_IPD();
}

TEST_F(IPDConnection, AtMostThreeConnectsAreUnderWayAcrossDongles)
{
    // Four dongles that refuse: each attempt holds its slot until its attempts are used up.
    RecordingListener owners[4];
    std::vector<std::unique_ptr<U_IPD>> links;
    for (int i = 0; i < 4; ++i) {
        links.push_back(std::make_unique<U_IPD>(qint16(i), &owners[i]));
        links.back()->ToStart_IPD(loopbackAddress(27 + i), QStringLiteral("digest"));
        links.back()->ToSET_MainTimerEnabled(false);
    }
    int fourthConnectedAt = 0;
    for (int pass = 1; pass <= 20 && fourthConnectedAt == 0; ++pass) {
        for (auto &link : links)
            stepMain(*link);
        runEventsFor(2);
        EXPECT_LE(systemState().ConnectingCount, 3);
        if (owners[3].count("Search:1") > 0)
            fourthConnectedAt = pass;
    }
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(owners[i].count("Search:1"), 1);
    // The first three give their slots back when their attempt is used up, in pass 17.
    EXPECT_EQ(fourthConnectedAt, 17);
    EXPECT_EQ(owners[3].queueIn, 17);
    for (auto &link : links)
        link->ToStop_IPD();
    EXPECT_EQ(systemState().ConnectingCount, 0);
}

TEST_F(IPDConnection, PendingOperationsAndSpecialModeAreReportedByTheNextStep)
{
    RecordingListener owner;
    U_IPD link(0, &owner);
    // Never started: the step only reports.
    stepMain(link);
    EXPECT_EQ(owner.modes, QList<qint16>({0}));

    link.ToStart_IPDSpecial(loopbackAddress(31), QStringLiteral("digest"));
    link.ToSET_MainTimerEnabled(false);
    stepMain(link);
    link.ToSTOP_IPDongle();
    stepMain(link);
    stepMain(link);
    link.ToCYCLE_IPDongle();
    stepMain(link);
    link.ToChange_IPDongleConf();
    stepMain(link);
    EXPECT_EQ(owner.modes, QList<qint16>({0, 0, 1, 0, 2, 3}));
    EXPECT_TRUE(owner.events.isEmpty());
    EXPECT_EQ(owner.queueIn, 0);
    EXPECT_FALSE(link.isMainTimerEnabled());
}

TEST_F(IPDConnection, LimitsAreSixteenBit)
{
    U_IPD link(0, nullptr);
    EXPECT_NO_THROW(link.toSETMax_CmdTime(32767));
    EXPECT_THROW(link.toSETMax_CmdTime(32768), Failure);
    EXPECT_THROW(link.toSETMax_TCPTime(100000), Failure);
    EXPECT_NO_THROW(link.toSETColdDown(-32768));
}
