/*
 * Checks the device arrays, the pending marks kept beside them and the resets that return both to
 * their start values. Records are reached by group, box, unit and item index, and each access is
 * checked against its bounds. The fixture fixes the clock and resets the model and the system
 * state before each test, since all of them work on the same shared arrays. The reset tests write
 * traces into a device and its neighbours, reset one device, then check that it is back at its
 * defaults while the others keep their traces. The last test covers the sub-address lookup, which
 * needs none of this state.
 */
#include "foundation/device_model.h"
#include "foundation/kwh_counters.h"
#include "foundation/mf_sub_address.h"
#include "foundation/pending_marks.h"
#include "foundation/system_state.h"
#include "platform/clock.h"
#include "platform/failure.h"

#include <gtest/gtest.h>

using namespace vxt;

namespace {

// The text of the fixed clock time set in SetUp; a reset must write exactly this into LastLogTime.
// It changes together with the time in SetUp.
const QString Now = QStringLiteral("2023/03/01 00:00:07");
// One day before Now at the same time of day. Resets write it into the reply and mail times.
const QString Yesterday = QStringLiteral("2023/02/28 00:00:07");

class DeviceModel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The first second of March: yesterday lies in February.
        Clock::setFixed(QDateTime(QDate(2023, 3, 1), QTime(0, 0, 7)));
        // Runs after setFixed because the reset stamps records with the clock's time; in the other
        // order they would hold the real time and the comparisons with Now would fail.
        resetDeviceModel();
        resetSystemState();
    }
    void TearDown() override { Clock::reset(); }
};

// Leaves a visible trace in a PDU, its items and all their marks.
void dirtyPDU(int g, int b, int u)
{
    PDURecord &pdu = pduRecord(g, b, u);
    pdu.PDUID = QStringLiteral("X");
    pdu.LogInterval = QStringLiteral("5");
    pdu.LastLogTime = QStringLiteral("old");
    pdu.LastReplyTime = QStringLiteral("old");
    pdu.PrevState = 0;
    // StatusSeen and PrevState get values that differ from their defaults, which are 0 and -1, so
    // a reset that skips either one is noticed.
    pdu.StatusSeen = -1;
    pdu.ReplySeen = {1, 1, 1, 1};
    pdu.OlderProtocol = 1;
    pdu.ModelCodeChar6 = QStringLiteral("Z");
    PDUPendingMarks(g, b, u)[4] = QStringLiteral("v");
    for (int c = 0; c < PDUCircuitCount; ++c) {
        pduCircuitRecord(g, b, u, c).CircuitLabel = QStringLiteral("B1");
        pduCircuitRecord(g, b, u, c).LastMailTime2 = QStringLiteral("old");
        PDUCircuitPendingMarks(g, b, u, c)[3] = QStringLiteral("v");
    }
    for (int o = 0; o < PDUOutletCount; ++o) {
        pduOutletRecord(g, b, u, o).Name = QStringLiteral("n");
        pduOutletRecord(g, b, u, o).LogInterval = QStringLiteral("5");
        pduOutletRecord(g, b, u, o).LastLogTime = QStringLiteral("old");
        // Slot 8 is the last mark of an outlet, as index 9 throws, so a reset that stops one slot
        // early leaves this one behind.
        PDUOutletPendingMarks(g, b, u, o)[8] = QStringLiteral("v");
    }
    for (int s = 0; s < PDUSensorCount; ++s) {
        pduSensorRecord(g, b, u, s).PrevState = 0;
        pduSensorRecord(g, b, u, s).LogInterval = QStringLiteral("5");
        PDUSensorPendingMarks(g, b, u, s)[7] = QStringLiteral("v");
    }
}

// True while all the traces it looks at are still there, so a single cleared one is enough for
// false. It does not read back everything dirtyPDU writes: circuit labels, sensor records and log
// intervals are left out.
bool pduIsDirty(int g, int b, int u)
{
    bool dirty = pduRecord(g, b, u).PDUID == QStringLiteral("X")
        && PDUPendingMarks(g, b, u)[4] == QStringLiteral("v");
    for (int c = 0; c < PDUCircuitCount; ++c)
        dirty = dirty && PDUCircuitPendingMarks(g, b, u, c)[3] == QStringLiteral("v");
    for (int o = 0; o < PDUOutletCount; ++o)
        dirty = dirty && pduOutletRecord(g, b, u, o).Name == QStringLiteral("n")
            && PDUOutletPendingMarks(g, b, u, o)[8] == QStringLiteral("v");
    for (int s = 0; s < PDUSensorCount; ++s)
        dirty = dirty && PDUSensorPendingMarks(g, b, u, s)[7] == QStringLiteral("v");
    return dirty;
}

// A free slot holds "-", not an empty text. N is deduced from the marks, so one helper checks the
// full row of slots for each kind of device and item.
template<int N> void expectFree(const MarkSlots<N> &marks)
{
    for (int slot = 0; slot < N; ++slot)
        EXPECT_EQ(marks[slot], QStringLiteral("-")) << "slot " << slot;
}

} // namespace

TEST_F(DeviceModel, ElementNumbersPutTheGroupFastest)
{
    EXPECT_EQ(groupElement(49), 49);
    // A step in box moves 50 elements, one for each group, so group 1 in box 2 is element 101.
    EXPECT_EQ(boxElement(1, 2), 1 + 50 * 2);
    // A step in unit moves 800 elements, 50 groups times 16 boxes: 1 + 100 + 2400 gives 2501.
    EXPECT_EQ(unitElement(1, 2, 3), 1 + 50 * 2 + 800 * 3);
    // The items of one device lie side by side, for the passes over a device's items.
    EXPECT_EQ(&pduOutletRecord(49, 15, 3, 71), &pduOutletRecord(49, 15, 3, 0) + 71);
    // Comparing addresses shows that the sensors of a box are contiguous in memory, unlike the
    // boxes, whose neighbours in the array belong to the next group.
    EXPECT_EQ(&mfISensorRecord(1, 2, 9), &mfISensorRecord(1, 2, 0) + 9);

    // Neighbouring indexes land on distinct elements.
    pduOutletRecord(1, 0, 0, 0).Name = QStringLiteral("a");
    pduOutletRecord(0, 1, 0, 0).Name = QStringLiteral("b");
    pduOutletRecord(0, 0, 1, 0).Name = QStringLiteral("c");
    pduOutletRecord(0, 0, 0, 1).Name = QStringLiteral("d");
    // Element 0 still has its default name, so none of the four writes, each with one index raised
    // by 1, fell back onto it.
    EXPECT_EQ(pduOutletRecord(0, 0, 0, 0).Name, QStringLiteral("-"));
    EXPECT_EQ(pduOutletRecord(1, 0, 0, 0).Name, QStringLiteral("a"));
    EXPECT_EQ(pduOutletRecord(0, 1, 0, 0).Name, QStringLiteral("b"));
    EXPECT_EQ(pduOutletRecord(0, 0, 1, 0).Name, QStringLiteral("c"));
    EXPECT_EQ(pduOutletRecord(0, 0, 0, 1).Name, QStringLiteral("d"));
}

TEST_F(DeviceModel, EveryIndexIsCheckedAgainstItsBound)
{
    // Each index one past its bound, and negative, on every kind of array.
    EXPECT_THROW(ipdGroupRecord(50), IndexOutOfRange);
    // A negative index has to be caught by a check of its own or by an unsigned comparison; a test
    // against the upper bound alone would let it through.
    EXPECT_THROW(ipDongleRecord(-1), IndexOutOfRange);
    EXPECT_THROW(mfRecord(0, 16), IndexOutOfRange);
    EXPECT_THROW(mfRecord(50, 0), IndexOutOfRange);
    EXPECT_THROW(mfISensorRecord(0, 0, 10), IndexOutOfRange);
    EXPECT_THROW(mfOSensorRecord(0, 0, 5), IndexOutOfRange);
    EXPECT_THROW(mfOutletScheduleRecord(0, 0, 6), IndexOutOfRange);
    EXPECT_THROW(pduRecord(0, 0, 4), IndexOutOfRange);
    EXPECT_THROW(pduCircuitRecord(0, 0, 0, 6), IndexOutOfRange);
    EXPECT_THROW(pduOutletRecord(0, 0, 0, 72), IndexOutOfRange);
    // The box is negative while the other indexes are good. Each index has to be checked by
    // itself, because a combined element number could still land inside the array.
    EXPECT_THROW(pduOutletRecord(0, -1, 0, 0), IndexOutOfRange);
    EXPECT_THROW(pduSensorRecord(0, 0, 0, 2), IndexOutOfRange);
    EXPECT_THROW(fanUnitRecord(0, 0, -1), IndexOutOfRange);
    EXPECT_THROW(fanUnitFanRecord(0, 0, 0, 9), IndexOutOfRange);
    EXPECT_THROW(fanUnitSensorRecord(0, 0, 0, 1), IndexOutOfRange);
    // The highest valid index in each position: group 49, box 15, unit 3, outlet 71. It guards
    // against a bound that is one too strict.
    EXPECT_NO_THROW(pduOutletRecord(49, 15, 3, 71));
    EXPECT_NO_THROW(fanUnitSensorRecord(49, 15, 3, 0));

    // The marks check the element and the slot.
    EXPECT_THROW(PDUOutletPendingMarks(0, 0, 0, 72), IndexOutOfRange);
    // The element is valid here, so the failure comes from the slot operator and not from the
    // lookup of the marks.
    EXPECT_THROW(PDUOutletPendingMarks(0, 0, 0, 0)[9], IndexOutOfRange);
    // A fan has a single slot, so index 1 is already out of range.
    EXPECT_THROW(FanUnitFanPendingMarks(0, 0, 0, 0)[1], IndexOutOfRange);
    EXPECT_THROW(MFOSensorPendingMarks(0, 0, 0)[-1], IndexOutOfRange);

    // A reset with a bad index fails before it changes anything.
    pduRecord(0, 0, 0).Name = QStringLiteral("kept");
    // Box 16 is one past the end. The record named above shares group 0 and unit 0 with this call,
    // so an early write to the wrong element there would show.
    EXPECT_THROW(ResetPDU(0, 16, 0), IndexOutOfRange);
    EXPECT_THROW(ResetMFOutletSchedule(0, 0, 6), IndexOutOfRange);
    EXPECT_THROW(ResetPDUOutlet(0, 0, 0, 72), IndexOutOfRange);
    EXPECT_EQ(pduRecord(0, 0, 0).Name, QStringLiteral("kept"));

    // The failure carries the run-time's number for it.
    try {
        mfRecord(0, 99);
        // Reached when the access did not throw; without it the test would pass silently in that
        // case.
        FAIL() << "no failure";
    } catch (const Failure &failure) {
        // The code is caught through the general type Failure, so handlers that know nothing of
        // indexes can still read the number, which is a text.
        EXPECT_EQ(failure.number(), QStringLiteral("9"));
    }
}

TEST_F(DeviceModel, ResetPDUResetsTheWholePDUAndNothingElse)
{
    // All four units of the box are marked, then the same unit in the neighbouring group and box.
    // In unitElement numbering the target is 49 + 750 + 2400 = 3199, the last element; group 48 is
    // 3198, box 14 is 3149 and unit 2 is 2399. A reset with a wrong step would hit one of these.
    for (int u = 0; u < UnitCount; ++u)
        dirtyPDU(49, 15, u);
    dirtyPDU(48, 15, 3);
    dirtyPDU(49, 14, 3);
    systemState().OutletKWhLast(49, 15, 3, 0) = QStringLiteral("00000012");

    ResetPDU(49, 15, 3);

    const PDURecord &pdu = pduRecord(49, 15, 3);
    EXPECT_EQ(pdu.PDUID, QStringLiteral("-"));
    EXPECT_EQ(pdu.ModelCodeChar6, QStringLiteral("-"));
    EXPECT_EQ(pdu.LogInterval, QStringLiteral("600"));
    // The two kinds of time start differently: logging counts from the reset, so its first
    // interval of 600 still has to pass, while reply and mail times start a day back.
    EXPECT_EQ(pdu.LastLogTime, Now);
    EXPECT_EQ(pdu.LastReplyTime, Yesterday);
    EXPECT_EQ(pdu.LastMailTime, Yesterday);
    EXPECT_EQ(pdu.OlderProtocol, 0);
    // -1 stands apart from 0, which is a state dirtyPDU uses, so a freshly reset device does not
    // look as if it had already been in state 0.
    EXPECT_EQ(pdu.PrevState, -1);
    EXPECT_EQ(pdu.StatusSeen, 0);
    EXPECT_EQ(pdu.ReplySeen, (std::array<qint16, 4> {0, 0, 0, 0}));
    expectFree(PDUPendingMarks(49, 15, 3));
    // The reset cascades: circuits, outlets and sensors go back to their defaults with their PDU,
    // records and marks alike.
    for (int c = 0; c < PDUCircuitCount; ++c) {
        EXPECT_EQ(pduCircuitRecord(49, 15, 3, c).CircuitLabel, QStringLiteral("-"));
        EXPECT_EQ(pduCircuitRecord(49, 15, 3, c).LastMailTime2, Yesterday);
        expectFree(PDUCircuitPendingMarks(49, 15, 3, c));
    }
    for (int o = 0; o < PDUOutletCount; ++o) {
        const PDUOutletRecord &outlet = pduOutletRecord(49, 15, 3, o);
        EXPECT_EQ(outlet.Name, QStringLiteral("-"));
        EXPECT_EQ(outlet.LogInterval, QStringLiteral("600"));
        EXPECT_EQ(outlet.LastLogTime, Now);
        EXPECT_EQ(outlet.LastMailTime, Yesterday);
        expectFree(PDUOutletPendingMarks(49, 15, 3, o));
    }
    for (int s = 0; s < PDUSensorCount; ++s) {
        EXPECT_EQ(pduSensorRecord(49, 15, 3, s).PrevState, -1);
        EXPECT_EQ(pduSensorRecord(49, 15, 3, s).LogInterval, QStringLiteral("600"));
        EXPECT_EQ(pduSensorRecord(49, 15, 3, s).LastLogTime, Now);
        expectFree(PDUSensorPendingMarks(49, 15, 3, s));
    }

    // Units 0 to 2 share group and box with the unit that was reset, so this shows that the reset
    // is limited to one unit.
    for (int u = 0; u < 3; ++u)
        EXPECT_TRUE(pduIsDirty(49, 15, u)) << "unit " << u;
    EXPECT_TRUE(pduIsDirty(48, 15, 3));
    EXPECT_TRUE(pduIsDirty(49, 14, 3));
    // The kWh counters belong to the program-wide state.
    EXPECT_EQ(systemState().OutletKWhLast(49, 15, 3, 0), QStringLiteral("00000012"));
}

TEST_F(DeviceModel, AnItemResetLeavesItsParentAndSiblings)
{
    dirtyPDU(3, 4, 1);
    ResetPDUOutlet(3, 4, 1, 10);
    EXPECT_EQ(pduOutletRecord(3, 4, 1, 10).Name, QStringLiteral("-"));
    expectFree(PDUOutletPendingMarks(3, 4, 1, 10));
    // Outlets 9 and 11 lie directly beside outlet 10 in memory and would be the first to suffer
    // from a reset that runs over its element.
    EXPECT_EQ(pduOutletRecord(3, 4, 1, 9).Name, QStringLiteral("n"));
    EXPECT_EQ(pduOutletRecord(3, 4, 1, 11).Name, QStringLiteral("n"));
    EXPECT_EQ(pduRecord(3, 4, 1).PDUID, QStringLiteral("X"));
    EXPECT_EQ(PDUPendingMarks(3, 4, 1)[4], QStringLiteral("v"));

    // Works one level down from ResetPDU: both sensors are reset, while the PDU record and the
    // circuits keep what dirtyPDU wrote.
    ResetPDUSensors(3, 4, 1);
    expectFree(PDUSensorPendingMarks(3, 4, 1, 1));
    EXPECT_EQ(pduRecord(3, 4, 1).PDUID, QStringLiteral("X"));
    EXPECT_EQ(PDUCircuitPendingMarks(3, 4, 1, 0)[3], QStringLiteral("v"));
}

TEST_F(DeviceModel, ResetMFResetsTheBoxWithItsSensorsButNotItsSchedules)
{
    // The reference is read again after ResetMF, so the reset has to write into the existing
    // element; replacing the storage would leave this reference dangling.
    MFRecord &box = mfRecord(7, 9);
    box.Name = QStringLiteral("box");
    box.LogInterval = QStringLiteral("30");
    box.PrevState = 0;
    box.ReplySeen.fill(1);
    MFPendingMarks(7, 9)[1] = QStringLiteral("v");
    for (int s = 0; s < MFISensorCount; ++s) {
        mfISensorRecord(7, 9, s).Location = QStringLiteral("rack");
        mfISensorRecord(7, 9, s).PrevState = 0;
        MFISensorPendingMarks(7, 9, s)[7] = QStringLiteral("v");
    }
    for (int s = 0; s < MFOSensorCount; ++s) {
        mfOSensorRecord(7, 9, s).Evt12 = QStringLiteral("1");
        MFOSensorPendingMarks(7, 9, s)[14] = QStringLiteral("v");
    }
    // Schedules are indexed by the same group and box but are not part of what ResetMF clears, so
    // this name has to survive.
    mfOutletScheduleRecord(7, 9, 0).Name = QStringLiteral("mine");
    // A neighbouring box and, below, a neighbouring group are marked to catch a reset that reaches
    // too far.
    mfRecord(7, 10).Name = QStringLiteral("other");
    MFISensorPendingMarks(8, 9, 0)[0] = QStringLiteral("v");

    ResetMF(7, 9);

    EXPECT_EQ(box.Name, QStringLiteral("-"));
    EXPECT_EQ(box.LogInterval, QStringLiteral("600"));
    EXPECT_EQ(box.LastLogTime, Now);
    EXPECT_EQ(box.LastReplyTime, Yesterday);
    EXPECT_EQ(box.LastMailTime, Yesterday);
    EXPECT_EQ(box.PrevState, -1);
    for (qint16 seen : box.ReplySeen)
        EXPECT_EQ(seen, 0);
    expectFree(MFPendingMarks(7, 9));
    for (int s = 0; s < MFISensorCount; ++s) {
        // Items are read through fresh lookups. Both the sensor records and their marks must be
        // back, since they are held in separate arrays and a reset has to clear each.
        EXPECT_EQ(mfISensorRecord(7, 9, s).Location, QStringLiteral("-"));
        EXPECT_EQ(mfISensorRecord(7, 9, s).PrevState, -1);
        EXPECT_EQ(mfISensorRecord(7, 9, s).LastMailTime3, Yesterday);
        expectFree(MFISensorPendingMarks(7, 9, s));
    }
    for (int s = 0; s < MFOSensorCount; ++s) {
        EXPECT_EQ(mfOSensorRecord(7, 9, s).Evt12, QStringLiteral("-"));
        expectFree(MFOSensorPendingMarks(7, 9, s));
    }
    EXPECT_EQ(mfOutletScheduleRecord(7, 9, 0).Name, QStringLiteral("mine"));
    EXPECT_EQ(mfRecord(7, 10).Name, QStringLiteral("other"));
    EXPECT_EQ(MFISensorPendingMarks(8, 9, 0)[0], QStringLiteral("v"));
}

TEST_F(DeviceModel, ResetFanUnitResetsNineFansAndOneSensor)
{
    // Unit 2 of group 0 and box 0 is neither the first nor the last element, so a reset that
    // ignores the unit index would miss it.
    FanUnitRecord &unit = fanUnitRecord(0, 0, 2);
    unit.FanUnitInfoText = QStringLiteral("info");
    unit.ReplySeen.fill(1);
    unit.PrevState = 0;
    FanUnitPendingMarks(0, 0, 2)[4] = QStringLiteral("v");
    for (int f = 0; f < FanUnitFanCount; ++f) {
        fanUnitFanRecord(0, 0, 2, f).FanAuxText = QStringLiteral("aux");
        FanUnitFanPendingMarks(0, 0, 2, f)[0] = QStringLiteral("v");
    }
    fanUnitSensorRecord(0, 0, 2, 0).CFMDriven = QStringLiteral("1");
    FanUnitSensorPendingMarks(0, 0, 2, 0)[5] = QStringLiteral("v");
    // The PDU of the same position has its own marks.
    PDUPendingMarks(0, 0, 2)[4] = QStringLiteral("pdu");

    ResetFanUnit(0, 0, 2);

    EXPECT_EQ(unit.FanUnitInfoText, QStringLiteral("-"));
    EXPECT_EQ(unit.LogInterval, QStringLiteral("600"));
    EXPECT_EQ(unit.LastLogTime, Now);
    EXPECT_EQ(unit.LastReplyTime, Yesterday);
    EXPECT_EQ(unit.PrevState, -1);
    // An empty initializer makes a std::array of zeros, so all six entries are compared, not just
    // the first.
    EXPECT_EQ(unit.ReplySeen, (std::array<qint16, 6> {}));
    expectFree(FanUnitPendingMarks(0, 0, 2));
    for (int f = 0; f < FanUnitFanCount; ++f) {
        EXPECT_EQ(fanUnitFanRecord(0, 0, 2, f).FanAuxText, QStringLiteral("-"));
        EXPECT_EQ(fanUnitFanRecord(0, 0, 2, f).LogInterval, QStringLiteral("600"));
        EXPECT_EQ(fanUnitFanRecord(0, 0, 2, f).PrevState, -1);
        expectFree(FanUnitFanPendingMarks(0, 0, 2, f));
    }
    EXPECT_EQ(fanUnitSensorRecord(0, 0, 2, 0).CFMDriven, QStringLiteral("-"));
    EXPECT_EQ(fanUnitSensorRecord(0, 0, 2, 0).LastMailTime2, Yesterday);
    expectFree(FanUnitSensorPendingMarks(0, 0, 2, 0));
    EXPECT_EQ(PDUPendingMarks(0, 0, 2)[4], QStringLiteral("pdu"));
}

TEST_F(DeviceModel, GroupAndDongleResets)
{
    ipdGroupRecord(5).PwStatus = QStringLiteral("1");
    // Now is a recent mail time, so the check below fails if the reset leaves the field alone.
    ipdGroupRecord(5).LastMailTime = Now;
    ipDongleRecord(5).MACAddress = QStringLiteral("00:11");
    ResetIPDGroup(5);
    EXPECT_EQ(ipdGroupRecord(5).PwStatus, QStringLiteral("-"));
    // An alarm mail about the group is never held back right after start-up.
    EXPECT_EQ(ipdGroupRecord(5).LastMailTime, Yesterday);
    // Group and dongle share the index 5 but are separate records with separate resets; resetting
    // one must leave the other.
    EXPECT_EQ(ipDongleRecord(5).MACAddress, QStringLiteral("00:11"));
    ResetIPDongle(5);
    EXPECT_EQ(ipDongleRecord(5).MACAddress, QStringLiteral("-"));
}

TEST_F(DeviceModel, ResetMFOutletScheduleBuildsACompleteRow)
{
    ResetMFOutletSchedule(49, 15, 5);
    const MFOutletScheduleRecord &r = mfOutletScheduleRecord(49, 15, 5);
    // The ID joins group, box and schedule, each as index plus 1 in two digits: 49, 15 and 5 give
    // 50, 16 and 06. MFID is the first four digits and ScheduleLevel the last two.
    EXPECT_EQ(r.ScheduleID, QStringLiteral("501606"));
    EXPECT_EQ(r.MFID, QStringLiteral("5016"));
    EXPECT_EQ(r.ScheduleLevel, QStringLiteral("06"));
    // The number in the name is also the index plus 1, but without a leading zero, unlike the one
    // in the ID.
    EXPECT_EQ(r.Name, QStringLiteral("OutletSchedule_6"));
    EXPECT_EQ(r.Enable, QStringLiteral("0"));
    EXPECT_EQ(r.OutletControl, QStringLiteral("0"));
    EXPECT_EQ(r.Action, QStringLiteral("0"));
    EXPECT_EQ(r.Year, QStringLiteral("-"));
    EXPECT_EQ(r.Month, QStringLiteral("01"));
    EXPECT_EQ(r.Date, QStringLiteral("01"));
    EXPECT_EQ(r.Hour, QStringLiteral("00"));
    EXPECT_EQ(r.Minute, QStringLiteral("00"));
    EXPECT_EQ(r.Weekday, QStringLiteral("0"));
    // Each of the four fields must hold exactly 48 zeros; a shorter text fails, and so does the
    // "-" used as the default elsewhere.
    for (const ModelText *p : {&r.P1, &r.P2, &r.P3, &r.P4})
        EXPECT_EQ(*p, QString(48, QLatin1Char('0')));
    EXPECT_EQ(r.ScheduleStatus, QStringLiteral("0000"));
    EXPECT_EQ(r.LastDateModified, Now);

    ResetMFOutletSchedule(0, 2, 0);
    // Low indexes show the padding: 0, 2 and 0 become 01, 03 and 01. Without it the ID would be
    // 131 and could no longer be split into its parts.
    EXPECT_EQ(mfOutletScheduleRecord(0, 2, 0).ScheduleID, QStringLiteral("010301"));
    EXPECT_EQ(mfOutletScheduleRecord(0, 2, 0).Name, QStringLiteral("OutletSchedule_1"));
}

TEST_F(DeviceModel, ResetDeviceModelResetsEveryKindAndEveryMark)
{
    // The traces sit mostly at the highest index of each array, so a loop that ends one element
    // early is found.
    dirtyPDU(49, 15, 3);
    ipdGroupRecord(49).Status = QStringLiteral("x");
    ipDongleRecord(0).Pw = QStringLiteral("x");
    mfRecord(49, 15).PrevState = 0;
    mfISensorRecord(49, 15, 9).Type = QStringLiteral("x");
    mfOSensorRecord(49, 15, 4).Type = QStringLiteral("x");
    mfOutletScheduleRecord(49, 15, 5).Enable = QStringLiteral("1");
    fanUnitRecord(49, 15, 3).Name = QStringLiteral("x");
    fanUnitFanRecord(49, 15, 3, 8).FanSpeed = QStringLiteral("x");
    fanUnitSensorRecord(49, 15, 3, 0).TempAlarm = QStringLiteral("x");
    MFPendingMarks(49, 15)[0] = QStringLiteral("v");
    MFISensorPendingMarks(49, 15, 9)[7] = QStringLiteral("v");
    MFOSensorPendingMarks(49, 15, 4)[14] = QStringLiteral("v");
    FanUnitPendingMarks(49, 15, 3)[4] = QStringLiteral("v");
    FanUnitFanPendingMarks(49, 15, 3, 8)[0] = QStringLiteral("v");
    FanUnitSensorPendingMarks(49, 15, 3, 0)[5] = QStringLiteral("v");
    // Moves the clock one second on, so the stamps below can come only from the second reset and
    // not from the one in SetUp.
    Clock::advance(1000);

    resetDeviceModel();

    const QString later = QStringLiteral("2023/03/01 00:00:08");
    // False needs just one missing trace, so single fields and marks are checked as well.
    EXPECT_FALSE(pduIsDirty(49, 15, 3));
    EXPECT_EQ(pduRecord(49, 15, 3).OlderProtocol, 0);
    EXPECT_EQ(pduOutletRecord(49, 15, 3, 71).LastLogTime, later);
    expectFree(PDUOutletPendingMarks(49, 15, 3, 71));
    EXPECT_EQ(ipdGroupRecord(49).Status, QStringLiteral("-"));
    EXPECT_EQ(ipDongleRecord(0).Pw, QStringLiteral("-"));
    EXPECT_EQ(mfRecord(49, 15).PrevState, -1);
    EXPECT_EQ(mfRecord(49, 15).LastLogTime, later);
    EXPECT_EQ(mfISensorRecord(49, 15, 9).Type, QStringLiteral("-"));
    EXPECT_EQ(mfOSensorRecord(49, 15, 4).Type, QStringLiteral("-"));
    EXPECT_EQ(mfOutletScheduleRecord(49, 15, 5).Enable, QStringLiteral("0"));
    EXPECT_EQ(mfOutletScheduleRecord(49, 15, 5).ScheduleID, QStringLiteral("501606"));
    // This row was not touched by the test. Its ID, built from 12, 3 and 2, shows that the reset
    // fills each row from its own indexes instead of copying one template.
    EXPECT_EQ(mfOutletScheduleRecord(12, 3, 2).ScheduleID, QStringLiteral("130403"));
    EXPECT_EQ(fanUnitRecord(49, 15, 3).Name, QStringLiteral("-"));
    EXPECT_EQ(fanUnitFanRecord(49, 15, 3, 8).FanSpeed, QStringLiteral("-"));
    EXPECT_EQ(fanUnitSensorRecord(49, 15, 3, 0).TempAlarm, QStringLiteral("-"));
    expectFree(MFPendingMarks(49, 15));
    expectFree(MFISensorPendingMarks(49, 15, 9));
    expectFree(MFOSensorPendingMarks(49, 15, 4));
    expectFree(FanUnitPendingMarks(49, 15, 3));
    expectFree(FanUnitFanPendingMarks(49, 15, 3, 8));
    expectFree(FanUnitSensorPendingMarks(49, 15, 3, 0));
}

// MF gives its index for 0 and 1, ISensor adds 2 for indexes 0 to 9, and OSensor adds 12 for 0 and
// 1, so ISensor 7 is 09 and OSensor 1 is 13. Everything else gives 00, including a wrong letter
// case. That is also the answer for MF 0, so a caller cannot tell an unknown part from it. The
// model holds five OSensor records per box, but just the first two have an address here.
TEST(MFSubAddress, GivesTheSubAddressOfEachPartOfABox)
{
    const struct
    {
        const char *kind;
        int index;
        const char *address;
    } cases[] = {
        {"MF", 0, "00"},       {"MF", 1, "01"},      {"MF", 2, "00"},      {"ISensor", 0, "02"},
        {"ISensor", 7, "09"},  {"ISensor", 8, "10"}, {"ISensor", 9, "11"}, {"ISensor", 10, "00"},
        {"ISensor", -1, "00"}, {"OSensor", 0, "12"}, {"OSensor", 1, "13"}, {"OSensor", 2, "00"},
        {"Door", 0, "00"},     {"", 1, "00"},        {"isensor", 3, "00"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GetMFSubAddress(QString::fromLatin1(c.kind), c.index),
                  QString::fromLatin1(c.address))
            << c.kind << " " << c.index;
}
