#pragma once

#include "foundation/model_array.h"
#include "foundation/model_text.h"
#include "foundation/model_values.h"

#include <QString>
#include <array>

namespace vxt {

// The pending-setting slots of one model element. A slot holds the requested value while
// the command that sets it is under way, and "-" when free.
template<int Slots> class MarkSlots
{
public:
    MarkSlots() { clear(); }
    static constexpr int size() { return Slots; }
    ModelText &operator[](int slot) { return slots_[checkedIndex(slot, Slots)]; }
    const ModelText &operator[](int slot) const { return slots_[checkedIndex(slot, Slots)]; }
    void clear()
    {
        static const ModelText free = noValueText();
        slots_.fill(free);
    }

private:
    std::array<ModelText, Slots> slots_;
};

// The mark of each element, in the shape of its record array.
MarkSlots<3> &MFPendingMarks(int group, int box);
MarkSlots<8> &MFISensorPendingMarks(int group, int box, int sensor);
MarkSlots<15> &MFOSensorPendingMarks(int group, int box, int sensor);
MarkSlots<5> &PDUPendingMarks(int group, int box, int unit);
MarkSlots<5> &PDUCircuitPendingMarks(int group, int box, int unit, int circuit);
MarkSlots<9> &PDUOutletPendingMarks(int group, int box, int unit, int outlet);
MarkSlots<8> &PDUSensorPendingMarks(int group, int box, int unit, int sensor);
MarkSlots<5> &FanUnitPendingMarks(int group, int box, int unit);
MarkSlots<1> &FanUnitFanPendingMarks(int group, int box, int unit, int fan);
MarkSlots<6> &FanUnitSensorPendingMarks(int group, int box, int unit, int sensor);

// Frees every slot of the element.
void ResetMFSettingMarks(int group, int box);
void ResetMFISensorSettingMarks(int group, int box, int sensor);
void ResetMFOSensorSettingMarks(int group, int box, int sensor);
void ResetPDUSettingMarks(int group, int box, int unit);
void ResetPDUCircuitSettingMarks(int group, int box, int unit, int circuit);
void ResetPDUOutletSettingMarks(int group, int box, int unit, int outlet);
void ResetPDUSensorSettingMarks(int group, int box, int unit, int sensor);
void ResetFanUnitSettingMarks(int group, int box, int unit);
void ResetFanUnitFanSettingMarks(int group, int box, int unit, int fan);
void ResetFanUnitSensorSettingMarks(int group, int box, int unit, int sensor);

// Frees every slot of every element (part of the whole model's reset).
void resetAllPendingMarks();

} // namespace vxt
