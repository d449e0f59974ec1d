/*
 * Hands out the pending-setting slots of each model element from one lazily allocated array per
 * kind of element. An accessor picks the array by type and indexes it by the element's
 * coordinates; it returns a reference, so writes through it change the shared state directly. The
 * per-element resets go through the same accessors, and the full reset walks each array. That full
 * reset is registered during static initialization, so resetProcessState() clears these marks too.
 */
#include "foundation/pending_marks.h"

#include "foundation/process_state.h"

namespace vxt {

namespace {

// Every mark array is allocated at its first use and lives to the end of the run.
template<typename Array> Array &marks()
{
    // One array exists per type, not per alias name, so two aliases of the same type would share
    // their marks. The array is never deleted, so it outlasts the destruction of static objects at
    // exit.
    static Array *const array = new Array;
    return *array;
}

using MFMarks = BoxArray<MarkSlots<3>>;
using MFISensorMarks = BoxItemArray<MarkSlots<8>, 10>;
using MFOSensorMarks = BoxItemArray<MarkSlots<15>, 5>;
using PDUMarks = UnitArray<MarkSlots<5>>;
using PDUCircuitMarks = UnitItemArray<MarkSlots<5>, 6>;
using PDUOutletMarks = UnitItemArray<MarkSlots<9>, 72>;
using PDUSensorMarks = UnitItemArray<MarkSlots<8>, 2>;
using FanUnitMarks = UnitArray<MarkSlots<5>>;
using FanUnitFanMarks = UnitItemArray<MarkSlots<1>, 9>;
using FanUnitSensorMarks = UnitItemArray<MarkSlots<6>, 1>;

// The fan unit marks have the PDU marks' shape; a tag keeps the two arrays apart.
struct FanUnitMarksArray : FanUnitMarks
{
};

template<typename Array> void clearAll()
{
    // An array that was not used before is allocated here; its elements then start out free, since
    // MarkSlots clears itself on construction.
    for (auto &element : marks<Array>())
        element.clear();
}

} // namespace

MarkSlots<3> &MFPendingMarks(int group, int box)
{
    return marks<MFMarks>()(group, box);
}

MarkSlots<8> &MFISensorPendingMarks(int group, int box, int sensor)
{
    return marks<MFISensorMarks>()(group, box, sensor);
}

MarkSlots<15> &MFOSensorPendingMarks(int group, int box, int sensor)
{
    return marks<MFOSensorMarks>()(group, box, sensor);
}

MarkSlots<5> &PDUPendingMarks(int group, int box, int unit)
{
    return marks<PDUMarks>()(group, box, unit);
}

MarkSlots<5> &PDUCircuitPendingMarks(int group, int box, int unit, int circuit)
{
    return marks<PDUCircuitMarks>()(group, box, unit, circuit);
}

MarkSlots<9> &PDUOutletPendingMarks(int group, int box, int unit, int outlet)
{
    return marks<PDUOutletMarks>()(group, box, unit, outlet);
}

MarkSlots<8> &PDUSensorPendingMarks(int group, int box, int unit, int sensor)
{
    return marks<PDUSensorMarks>()(group, box, unit, sensor);
}

MarkSlots<5> &FanUnitPendingMarks(int group, int box, int unit)
{
    // The tagged type is needed: FanUnitMarks and PDUMarks name the same UnitArray type, so with
    // the plain alias a fan unit and a PDU at the same coordinates would overwrite each other's
    // slots.
    return marks<FanUnitMarksArray>()(group, box, unit);
}

MarkSlots<1> &FanUnitFanPendingMarks(int group, int box, int unit, int fan)
{
    return marks<FanUnitFanMarks>()(group, box, unit, fan);
}

MarkSlots<6> &FanUnitSensorPendingMarks(int group, int box, int unit, int sensor)
{
    return marks<FanUnitSensorMarks>()(group, box, unit, sensor);
}

void ResetMFSettingMarks(int group, int box)
{
    MFPendingMarks(group, box).clear();
}

void ResetMFISensorSettingMarks(int group, int box, int sensor)
{
    MFISensorPendingMarks(group, box, sensor).clear();
}

void ResetMFOSensorSettingMarks(int group, int box, int sensor)
{
    MFOSensorPendingMarks(group, box, sensor).clear();
}

void ResetPDUSettingMarks(int group, int box, int unit)
{
    // Frees the unit's own five slots only; the marks of its circuits, outlets and sensors sit in
    // separate arrays and stay.
    PDUPendingMarks(group, box, unit).clear();
}

void ResetPDUCircuitSettingMarks(int group, int box, int unit, int circuit)
{
    PDUCircuitPendingMarks(group, box, unit, circuit).clear();
}

void ResetPDUOutletSettingMarks(int group, int box, int unit, int outlet)
{
    PDUOutletPendingMarks(group, box, unit, outlet).clear();
}

void ResetPDUSensorSettingMarks(int group, int box, int unit, int sensor)
{
    PDUSensorPendingMarks(group, box, unit, sensor).clear();
}

void ResetFanUnitSettingMarks(int group, int box, int unit)
{
    FanUnitPendingMarks(group, box, unit).clear();
}

void ResetFanUnitFanSettingMarks(int group, int box, int unit, int fan)
{
    FanUnitFanPendingMarks(group, box, unit, fan).clear();
}

void ResetFanUnitSensorSettingMarks(int group, int box, int unit, int sensor)
{
    FanUnitSensorPendingMarks(group, box, unit, sensor).clear();
}

void resetAllPendingMarks()
{
    // Each mark array needs its own line here, or its marks would survive a process reset.
    clearAll<MFMarks>();
    clearAll<MFISensorMarks>();
    clearAll<MFOSensorMarks>();
    clearAll<PDUMarks>();
    clearAll<PDUCircuitMarks>();
    clearAll<PDUOutletMarks>();
    clearAll<PDUSensorMarks>();
    clearAll<FanUnitMarksArray>();
    clearAll<FanUnitFanMarks>();
    clearAll<FanUnitSensorMarks>();
}

namespace {
// The constant exists only so that its initializer makes the registration call; nothing reads it.
[[maybe_unused]] const bool resetAllPendingMarksRegistered
    = registerProcessReset(resetAllPendingMarks);
} // namespace

} // namespace vxt
