/*
 * Checks which pending mark ClearPendingSetting frees for a given group and key. The tests fill a
 * region of the marks with a known text, clear by one key, and walk the same region again to list
 * the slots that changed. A table pairs keys with the slot expected, and further tests cover keys
 * that match nothing, keys cut short and repeated calls. The marks are shared by the whole
 * process, so the fixture resets them before and after each test.
 */
#include "alerts/pending_setting_release.h"
#include "foundation/device_model.h"
#include "foundation/pending_marks.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace vxt;

namespace {

// Names the array a slot belongs to, so that places in different arrays can be compared and
// printed.
enum class Marks {
    MF,
    MFISensor,
    MFOSensor,
    PDU,
    PDUCircuit,
    PDUOutlet,
    PDUSensor,
    FanUnit,
    FanUnitFan,
    FanUnitSensor,
};

// The address of one slot. Equality compares all three fields, so the right slot number on the
// wrong item still fails.
struct SlotPlace
{
    Marks marks;
    int item; // sensor or point for box-level arrays, the item for unit-level ones; else 0
    int slot;
    bool operator==(const SlotPlace &) const = default;
};

// Every slot of group 0, box 1, unit 2 (with all items), where the fixture's keys point.
const int G = 0, Bx = 1, U = 2;

// Marking and checking both go through this walk, so they cover the same slots. An array left out
// here would be neither marked nor checked, and a change in another group, box or unit is not
// seen. The visitor gets a reference and may write to the slot.
void forEachSlot(const std::function<void(const SlotPlace &, ModelText &)> &visit)
{
    // The lambda is generic because the arrays are passed as they are; the slot count comes from
    // the element itself.
    auto walk = [&](Marks marks, int item, auto &element) {
        for (int s = 0; s < element.size(); ++s)
            visit({marks, item, s}, element[s]);
    };
    walk(Marks::MF, 0, MFPendingMarks(G, Bx));
    for (int i = 0; i < MFISensorCount; ++i)
        walk(Marks::MFISensor, i, MFISensorPendingMarks(G, Bx, i));
    for (int i = 0; i < MFOSensorCount; ++i)
        walk(Marks::MFOSensor, i, MFOSensorPendingMarks(G, Bx, i));
    walk(Marks::PDU, 0, PDUPendingMarks(G, Bx, U));
    for (int i = 0; i < PDUCircuitCount; ++i)
        walk(Marks::PDUCircuit, i, PDUCircuitPendingMarks(G, Bx, U, i));
    for (int i = 0; i < PDUOutletCount; ++i)
        walk(Marks::PDUOutlet, i, PDUOutletPendingMarks(G, Bx, U, i));
    for (int i = 0; i < PDUSensorCount; ++i)
        walk(Marks::PDUSensor, i, PDUSensorPendingMarks(G, Bx, U, i));
    walk(Marks::FanUnit, 0, FanUnitPendingMarks(G, Bx, U));
    for (int i = 0; i < FanUnitFanCount; ++i)
        walk(Marks::FanUnitFan, i, FanUnitFanPendingMarks(G, Bx, U, i));
    for (int i = 0; i < FanUnitSensorCount; ++i)
        walk(Marks::FanUnitSensor, i, FanUnitSensorPendingMarks(G, Bx, U, i));
}

class PendingSettingRelease : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The reset also clears marks outside the region, which markRegion does not touch.
        resetAllPendingMarks();
        markRegion();
    }
    void TearDown() override { resetAllPendingMarks(); }

    static void markRegion()
    {
        forEachSlot([](const SlotPlace &, ModelText &slot) { slot = QStringLiteral("v"); });
    }
    static std::vector<SlotPlace> freedSlots()
    {
        std::vector<SlotPlace> freed;
        // Any text other than the marker counts as freed. That the new text is "-" is checked by
        // the later tests, which read the slot itself.
        forEachSlot([&](const SlotPlace &place, ModelText &slot) {
            if (slot != u"v")
                freed.push_back(place);
        });
        return freed;
    }
};

// A key and the slot it frees. PPS01010203 reads as PPS01, box 01, unit 02, item 03, and frees
// slot 4 of circuit 3. In the MSO keys the unit field gives the point and the last field is added
// to 3: MSO01010406 frees slot 9 of point 4, and MSO02010211 slot 14 of point 2.
struct Case
{
    const char *key;
    SlotPlace freed;
};

// Keys for box 01, unit 02; box-level arrays take the sensor or point from the unit field.
const Case Cases[] = {
    {"PPS01010203", {Marks::PDUCircuit, 3, 4}},
    {"PPS02010205", {Marks::PDUCircuit, 5, 3}},
    {"PPS03010271", {Marks::PDUOutlet, 71, 8}},
    {"PPS04010200", {Marks::PDUOutlet, 0, 8}},
    {"PPS050102", {Marks::PDU, 0, 2}},
    {"PPS060102", {Marks::PDU, 0, 3}},
    {"PPS07010201", {Marks::PDUCircuit, 1, 0}},
    {"PPS08010201", {Marks::PDUCircuit, 1, 1}},
    {"PPS09010201", {Marks::PDUCircuit, 1, 2}},
    {"POS01010205", {Marks::PDUOutlet, 5, 5}},
    {"POS02010205", {Marks::PDUOutlet, 5, 4}},
    {"POS03010205", {Marks::PDUOutlet, 5, 0}},
    {"POS04010205", {Marks::PDUOutlet, 5, 6}},
    {"POS05010205", {Marks::PDUOutlet, 5, 1}},
    {"POS06010205", {Marks::PDUOutlet, 5, 2}},
    {"POS07010205", {Marks::PDUOutlet, 5, 3}},
    {"PSS01010201", {Marks::PDUSensor, 1, 0}},
    {"PSS02010200", {Marks::PDUSensor, 0, 0}},
    {"PSS03010201", {Marks::PDUSensor, 1, 1}},
    {"PSS04010201", {Marks::PDUSensor, 1, 2}},
    {"PSS05010201", {Marks::PDUSensor, 1, 3}},
    {"PSS06010201", {Marks::PDUSensor, 1, 5}},
    {"PSS07010201", {Marks::PDUSensor, 1, 6}},
    {"FFS01010208", {Marks::FanUnitFan, 8, 0}},
    {"FFS02010203", {Marks::FanUnitFan, 3, 0}},
    {"FFS08010200", {Marks::FanUnitFan, 0, 0}},
    {"FFS09010204", {Marks::FanUnitFan, 4, 0}},
    {"FFS030102", {Marks::FanUnit, 0, 4}},
    {"FFS040102", {Marks::FanUnit, 0, 4}},
    {"FFS050102", {Marks::FanUnit, 0, 4}},
    {"FFS060102", {Marks::FanUnit, 0, 2}},
    {"FFS070102", {Marks::FanUnit, 0, 3}},
    {"FSS01010200", {Marks::FanUnitSensor, 0, 0}},
    {"FSS02010200", {Marks::FanUnitSensor, 0, 0}},
    {"FSS03010200", {Marks::FanUnitSensor, 0, 2}},
    {"FSS04010200", {Marks::FanUnitSensor, 0, 1}},
    {"FSS05010200", {Marks::FanUnitSensor, 0, 1}},
    {"FSS06010200", {Marks::FanUnitSensor, 0, 3}},
    {"FSS07010200", {Marks::FanUnitSensor, 0, 4}},
    {"DRS010107", {Marks::MFISensor, 7, 1}},
    {"SSS010104", {Marks::MFISensor, 4, 1}},
    {"SSS020100", {Marks::MFISensor, 0, 2}},
    {"SSS030101", {Marks::MFISensor, 1, 4}},
    {"SSS040100", {Marks::MFISensor, 0, 3}},
    {"SSS050101", {Marks::MFISensor, 1, 5}},
    {"SSS060101", {Marks::MFOSensor, 1, 2}},
    {"MFS0101", {Marks::MF, 0, 1}},
    {"MFS0201", {Marks::MF, 0, 2}},
    {"MFS100109", {Marks::MFISensor, 9, 0}},
    {"MFS110102", {Marks::MFISensor, 2, 0}},
    {"MFS200102", {Marks::PDU, 0, 0}},
    {"MFS210102", {Marks::PDU, 0, 0}},
    {"MFS300102", {Marks::FanUnit, 0, 0}},
    {"MFS310102", {Marks::FanUnit, 0, 0}},
    {"MFS400100", {Marks::MFOSensor, 0, 0}},
    {"MFS410101", {Marks::MFOSensor, 1, 1}},
    {"MFS420100", {Marks::MFOSensor, 0, 1}},
    {"MFS430104", {Marks::MFOSensor, 4, 1}},
    {"MSO01010200", {Marks::MFOSensor, 2, 3}},
    {"MSO02010211", {Marks::MFOSensor, 2, 14}},
    {"MSO01010406", {Marks::MFOSensor, 4, 9}},
};

TEST_F(PendingSettingRelease, EveryKeyFreesItsOneSlot)
{
    for (const Case &c : Cases) {
        SCOPED_TRACE(c.key);
        // Marked again for each key, or the slot freed by the key before would be counted too.
        markRegion();
        ClearPendingSetting(G, QString::fromLatin1(c.key));
        const std::vector<SlotPlace> freed = freedSlots();
        // Fatal, because freed[0] below needs an element. The size check also catches a key that
        // frees its own slot and another one.
        ASSERT_EQ(freed.size(), 1u);
        EXPECT_EQ(freed[0], c.freed) << "freed marks " << int(freed[0].marks) << " item "
                                     << freed[0].item << " slot " << freed[0].slot;
    }
}

// Unknown kinds, items past the end and fields that are not numbers. The limits sit right beside
// valid keys of the table: outlet 71 is freed there and 72 is refused here, circuit 5 is freed and
// 6 is not.
TEST_F(PendingSettingRelease, KeysThatFreeNothing)
{
    for (const char *key : {
             "MSS02010203", "MSS010100",
             "MSS03",       "MSS04", // schedules keep no slots
             "SXS",         "",
             "XXXXX010203",
             "FSS03010201", // the fan unit has one sensor
             "PPS01010206", "PPS03010272",
             "PSS01010202", "FFS01010209",
             "PPS050104",   "DRS010110",
             "SSS060105",   "MFS400105",
             "MSO01010212", "MSO010102-1", // alarm sources 0-11 only
             "PPS01160203", "PPS011A0203",
             "POS030102x5",
         }) {
        SCOPED_TRACE(key);
        markRegion();
        ClearPendingSetting(G, QString::fromLatin1(key));
        EXPECT_TRUE(freedSlots().empty());
    }
    // Bad groups free nothing either, and nothing escapes.
    markRegion();
    // The region lies in group 0, so this also shows that a bad group does not fall back to the
    // first one.
    ClearPendingSetting(50, QStringLiteral("PPS050102"));
    ClearPendingSetting(-1, QStringLiteral("PPS050102"));
    EXPECT_TRUE(freedSlots().empty());
}

TEST_F(PendingSettingRelease, ShortKeysCountMissingFieldsAsZero)
{
    // Box 3 is outside the marked region, so the slot gets its own text first; the "-" below can
    // then be put down to the call.
    MFPendingMarks(0, 3)[1] = QStringLiteral("name");
    ClearPendingSetting(0, QStringLiteral("MFS0103"));
    EXPECT_EQ(MFPendingMarks(0, 3)[1], QStringLiteral("-"));

    // POS0301 ends after the box, so unit and outlet both read as 0. The full key POS03010205
    // frees the same slot number on outlet 5 of unit 2.
    PDUOutletPendingMarks(0, 1, 0, 0)[0] = QStringLiteral("name");
    ClearPendingSetting(0, QStringLiteral("POS0301"));
    EXPECT_EQ(PDUOutletPendingMarks(0, 1, 0, 0)[0], QStringLiteral("-"));

    // Other groups are other elements.
    PDUPendingMarks(7, 1, 2)[2] = QStringLiteral("n");
    // The group comes from the argument alone: the same key with group 0 frees a slot inside the
    // region.
    ClearPendingSetting(7, QStringLiteral("PPS050102"));
    EXPECT_EQ(PDUPendingMarks(7, 1, 2)[2], QStringLiteral("-"));
    // None of the three calls above points into the region, so it must still be fully marked.
    EXPECT_TRUE(freedSlots().empty());
}

// The region is not marked again between the calls, so the second one meets a slot that already
// holds "-". The count of 1 shows that it does not move on to another slot.
TEST_F(PendingSettingRelease, FreeingAFreeSlotKeepsItFree)
{
    ClearPendingSetting(G, QStringLiteral("PPS050102"));
    ClearPendingSetting(G, QStringLiteral("PPS050102"));
    EXPECT_EQ(PDUPendingMarks(G, Bx, U)[2], QStringLiteral("-"));
    EXPECT_EQ(freedSlots().size(), 1u);
}

} // namespace
