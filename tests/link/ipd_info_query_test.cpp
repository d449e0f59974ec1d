#include "foundation/encryption.h"
#include "foundation/frame_notation.h"
#include "foundation/system_state.h"
#include "link/ipd_info_reply.h"
#include "link/u_ipd.h"
#include "tests/link/link_fixture.h"
#include "tools/dongle-sim/dongle_sim.h"

#include <gtest/gtest.h>

using namespace vxt;
using namespace vxt::test;

TEST(IPDInfoQuery, TheQueryIsItsTextAndAZeroByte)
{
    EXPECT_EQ(ipdQueryBytes(), sim::infoQuery());
    EXPECT_EQ(ipdQueryBytes().size(), 23);
}

TEST(IPDInfoQuery, ThreeDatagramsInOrderGiveEveryProperty)
{
    sim::DongleInfo info;
    info.dhcp = 1;
    info.port = 40001;
    info.location = "A location longer than sixteen";
    info.name = "Name;with#reserved";
    const QList<QByteArray> datagrams = sim::infoDatagrams(info);
    QString mac;
    IPDInfoFieldArray fields;
    for (int type = 0; type < 3; ++type) {
        EXPECT_EQ(ipdDatagramType(datagrams.at(type).size()), type);
        EXPECT_TRUE(toAnalysis_IPDReply(type, BytesToMixText(datagrams.at(type)), mac, fields));
    }
    const IPDProperties p = ipdPropertiesFromFields(fields);
    EXPECT_EQ(p.IPDDHCP, "1");
    // Cut to its 16 bytes, then filtered.
    EXPECT_EQ(p.IPDName, "Namewithreserv");
    EXPECT_EQ(p.IPDPw, DoubleMD5Hex("admin"));
    EXPECT_EQ(p.IPDLocation, "A location longe");
    EXPECT_EQ(p.IPDMACAddress, "00:1A:2B:3C:4D:5E");
    EXPECT_EQ(p.IPDFirmware, "V1.2.3-IPD-FW");
    // The word converter reads 0 to 32767.
    EXPECT_EQ(p.IPDPort, "0");
    EXPECT_TRUE(fields[31].isEmpty());
    EXPECT_TRUE(fields[36].isEmpty());
}

TEST(IPDInfoQuery, DatagramsMustComeFromTheFirstOnesMacAddress)
{
    const QList<QByteArray> datagrams = sim::infoDatagrams({});
    sim::DongleInfo other;
    other.mac = QByteArray::fromHex("AABBCCDDEEFF");
    const QList<QByteArray> foreign = sim::infoDatagrams(other);
    QString mac;
    IPDInfoFieldArray fields;
    // Before any type 0 datagram, no MAC address matches.
    EXPECT_FALSE(toAnalysis_IPDReply(1, BytesToMixText(datagrams.at(1)), mac, fields));
    EXPECT_TRUE(toAnalysis_IPDReply(0, BytesToMixText(datagrams.at(0)), mac, fields));
    EXPECT_FALSE(toAnalysis_IPDReply(2, BytesToMixText(foreign.at(2)), mac, fields));
    QByteArray wrongType = datagrams.at(1);
    wrongType[7] = 2;
    EXPECT_FALSE(toAnalysis_IPDReply(1, BytesToMixText(wrongType), mac, fields));
    QByteArray notP = datagrams.at(0);
    notP[0] = 'Q';
    EXPECT_FALSE(toAnalysis_IPDReply(0, BytesToMixText(notP), mac, fields));
    EXPECT_EQ(ipdDatagramType(1990), 0);
    EXPECT_EQ(ipdDatagramType(1827), 1);
    EXPECT_EQ(ipdDatagramType(1000), -1);
}

TEST(IPDInfoQuery, ABadReplyEndsTheQueryWithoutALogin)
{
    struct Case
    {
        const char *name;
        int address;
        std::function<void(sim::DongleSim &)> setUp;
        int steps;
    };
    const Case cases[] = {
        {"other size", 32, [](sim::DongleSim &d) { d.setInfoDatagrams({QByteArray(500, 'P')}); },
         6},
        {"other MAC address", 33,
         [](sim::DongleSim &d) {
             QList<QByteArray> datagrams = sim::infoDatagrams({});
             datagrams[2][3] = 0x7F;
             d.setInfoDatagrams(datagrams);
         },
         6},
        // Silence: the wait of 3000 ms passes, 200 ms per step.
        {"silence", 34, [](sim::DongleSim &d) { d.setInfoSilent(true); }, 22},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        resetSystemState();
        sim::DongleSim dongle(QHostAddress(loopbackAddress(c.address)));
        ASSERT_TRUE(dongle.start())
            << bindFailureMessage(dongle.address().toString()).toStdString();
        c.setUp(dongle);
        RecordingListener owner;
        U_IPD link(0, &owner);
        link.ToStart_IPD(loopbackAddress(c.address), DoubleMD5Hex("admin"));
        link.ToSET_MainTimerEnabled(false);
        for (int i = 0; i < c.steps && link.disconnectedFlag() == 0; ++i)
            stepMain(link, 30);
        EXPECT_EQ(link.disconnectedFlag(), -1);
        EXPECT_EQ(owner.count("Pw:0") + owner.count("Pw:1"), 0);
        EXPECT_EQ(dongle.queryCount(), 1);
        EXPECT_FALSE(link.isLoggedIn());
        link.ToStop_IPD();
    }
}
