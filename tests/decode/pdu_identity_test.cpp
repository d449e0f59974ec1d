#include "decode/pdu_identity.h"
#include "foundation/device_model.h"

#include <gtest/gtest.h>

namespace vxt {
namespace {

TEST(PartIdentity, AnIdIsThePDUsIdFollowedByTheOneBasedLevel)
{
    // Ids of every length, around the joining buffer's 32 characters too.
    for (const QString &pduId : {QStringLiteral("010203"), QString(30, u'7'), QString(31, u'7'),
                                 QString(32, u'7'), QString(40, u'7')}) {
        pduRecord(0, 0, 0).PDUID = pduId;
        setOutletIdentity(0, 0, 0, 0);
        setOutletIdentity(0, 0, 0, PDUOutletCount - 1);
        setCircuitIdentity(0, 0, 0, 2);
        setSensorIdentity(0, 0, 0, 1);
        const PDUOutletRecord &first = pduOutletRecord(0, 0, 0, 0);
        EXPECT_EQ(first.PDUID, pduId);
        EXPECT_EQ(first.OutletLevel, "01");
        EXPECT_EQ(first.OutletID, pduId + QStringLiteral("01")) << pduId.size();
        EXPECT_EQ(pduOutletRecord(0, 0, 0, PDUOutletCount - 1).OutletID,
                  pduId + QStringLiteral("72"))
            << pduId.size();
        EXPECT_EQ(pduCircuitRecord(0, 0, 0, 2).CircuitID, pduId + QStringLiteral("03"));
        EXPECT_EQ(pduSensorRecord(0, 0, 0, 1).SensorID, pduId + QStringLiteral("02"));
    }
}

} // namespace
} // namespace vxt
