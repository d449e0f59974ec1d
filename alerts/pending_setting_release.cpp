#include "alerts/pending_setting_release.h"

#include "alerts/event_key.h"
#include "foundation/pending_marks.h"

#include <QHash>
#include <exception>

namespace vxt {

namespace {

// The slot array a completion key points into.
enum class MarkArray {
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
    OutputAlarmSource, // MFOSensor slot 3 + item, item 0-11
};

struct Release
{
    MarkArray array;
    int slot;
};

// Outputs keep one slot per alarm source after their three own slots.
constexpr int AlarmSourceCount = 12;

const QHash<QString, Release> &releases()
{
    static const QHash<QString, Release> table = {
        {QStringLiteral("PPS01"), {MarkArray::PDUCircuit, 4}},
        {QStringLiteral("PPS02"), {MarkArray::PDUCircuit, 3}},
        {QStringLiteral("PPS03"), {MarkArray::PDUOutlet, 8}},
        {QStringLiteral("PPS04"), {MarkArray::PDUOutlet, 8}},
        {QStringLiteral("PPS05"), {MarkArray::PDU, 2}},
        {QStringLiteral("PPS06"), {MarkArray::PDU, 3}},
        {QStringLiteral("PPS07"), {MarkArray::PDUCircuit, 0}},
        {QStringLiteral("PPS08"), {MarkArray::PDUCircuit, 1}},
        {QStringLiteral("PPS09"), {MarkArray::PDUCircuit, 2}},
        {QStringLiteral("POS01"), {MarkArray::PDUOutlet, 5}},
        {QStringLiteral("POS02"), {MarkArray::PDUOutlet, 4}},
        {QStringLiteral("POS03"), {MarkArray::PDUOutlet, 0}},
        {QStringLiteral("POS04"), {MarkArray::PDUOutlet, 6}},
        {QStringLiteral("POS05"), {MarkArray::PDUOutlet, 1}},
        {QStringLiteral("POS06"), {MarkArray::PDUOutlet, 2}},
        {QStringLiteral("POS07"), {MarkArray::PDUOutlet, 3}},
        {QStringLiteral("PSS01"), {MarkArray::PDUSensor, 0}},
        {QStringLiteral("PSS02"), {MarkArray::PDUSensor, 0}},
        {QStringLiteral("PSS03"), {MarkArray::PDUSensor, 1}},
        {QStringLiteral("PSS04"), {MarkArray::PDUSensor, 2}},
        {QStringLiteral("PSS05"), {MarkArray::PDUSensor, 3}},
        {QStringLiteral("PSS06"), {MarkArray::PDUSensor, 5}},
        {QStringLiteral("PSS07"), {MarkArray::PDUSensor, 6}},
        {QStringLiteral("FFS01"), {MarkArray::FanUnitFan, 0}},
        {QStringLiteral("FFS02"), {MarkArray::FanUnitFan, 0}},
        {QStringLiteral("FFS08"), {MarkArray::FanUnitFan, 0}},
        {QStringLiteral("FFS09"), {MarkArray::FanUnitFan, 0}},
        {QStringLiteral("FFS03"), {MarkArray::FanUnit, 4}},
        {QStringLiteral("FFS04"), {MarkArray::FanUnit, 4}},
        {QStringLiteral("FFS05"), {MarkArray::FanUnit, 4}},
        {QStringLiteral("FFS06"), {MarkArray::FanUnit, 2}},
        {QStringLiteral("FFS07"), {MarkArray::FanUnit, 3}},
        {QStringLiteral("FSS01"), {MarkArray::FanUnitSensor, 0}},
        {QStringLiteral("FSS02"), {MarkArray::FanUnitSensor, 0}},
        {QStringLiteral("FSS03"), {MarkArray::FanUnitSensor, 2}},
        {QStringLiteral("FSS04"), {MarkArray::FanUnitSensor, 1}},
        {QStringLiteral("FSS05"), {MarkArray::FanUnitSensor, 1}},
        {QStringLiteral("FSS06"), {MarkArray::FanUnitSensor, 3}},
        {QStringLiteral("FSS07"), {MarkArray::FanUnitSensor, 4}},
        {QStringLiteral("DRS01"), {MarkArray::MFISensor, 1}},
        {QStringLiteral("SSS01"), {MarkArray::MFISensor, 1}},
        {QStringLiteral("SSS02"), {MarkArray::MFISensor, 2}},
        {QStringLiteral("SSS03"), {MarkArray::MFISensor, 4}},
        {QStringLiteral("SSS04"), {MarkArray::MFISensor, 3}},
        {QStringLiteral("SSS05"), {MarkArray::MFISensor, 5}},
        {QStringLiteral("SSS06"), {MarkArray::MFOSensor, 2}},
        {QStringLiteral("MFS01"), {MarkArray::MF, 1}},
        {QStringLiteral("MFS02"), {MarkArray::MF, 2}},
        {QStringLiteral("MFS10"), {MarkArray::MFISensor, 0}},
        {QStringLiteral("MFS11"), {MarkArray::MFISensor, 0}},
        {QStringLiteral("MFS20"), {MarkArray::PDU, 0}},
        {QStringLiteral("MFS21"), {MarkArray::PDU, 0}},
        {QStringLiteral("MFS30"), {MarkArray::FanUnit, 0}},
        {QStringLiteral("MFS31"), {MarkArray::FanUnit, 0}},
        {QStringLiteral("MFS40"), {MarkArray::MFOSensor, 0}},
        {QStringLiteral("MFS41"), {MarkArray::MFOSensor, 1}},
        {QStringLiteral("MFS42"), {MarkArray::MFOSensor, 1}},
        {QStringLiteral("MFS43"), {MarkArray::MFOSensor, 1}},
        {QStringLiteral("MSO01"), {MarkArray::OutputAlarmSource, 3}},
        {QStringLiteral("MSO02"), {MarkArray::OutputAlarmSource, 3}},
        // Outlet schedules (MSS01-MSS04) keep no pending slots.
    };
    return table;
}

ModelText &slotOf(const Release &release, int group, const EventKeyParts &k)
{
    switch (release.array) {
    case MarkArray::MF:
        return MFPendingMarks(group, k.box)[release.slot];
    case MarkArray::MFISensor:
        return MFISensorPendingMarks(group, k.box, k.unit)[release.slot];
    case MarkArray::MFOSensor:
        return MFOSensorPendingMarks(group, k.box, k.unit)[release.slot];
    case MarkArray::PDU:
        return PDUPendingMarks(group, k.box, k.unit)[release.slot];
    case MarkArray::PDUCircuit:
        return PDUCircuitPendingMarks(group, k.box, k.unit, k.item)[release.slot];
    case MarkArray::PDUOutlet:
        return PDUOutletPendingMarks(group, k.box, k.unit, k.item)[release.slot];
    case MarkArray::PDUSensor:
        return PDUSensorPendingMarks(group, k.box, k.unit, k.item)[release.slot];
    case MarkArray::FanUnit:
        return FanUnitPendingMarks(group, k.box, k.unit)[release.slot];
    case MarkArray::FanUnitFan:
        return FanUnitFanPendingMarks(group, k.box, k.unit, k.item)[release.slot];
    case MarkArray::FanUnitSensor:
        return FanUnitSensorPendingMarks(group, k.box, k.unit, k.item)[release.slot];
    case MarkArray::OutputAlarmSource:
        // A negative item must not reach the output's own slots below slot 3.
        return MFOSensorPendingMarks(group, k.box,
                                     k.unit)[release.slot + checkedIndex(k.item, AlarmSourceCount)];
    }
    throw IndexOutOfRange();
}

} // namespace

void ClearPendingSetting(qint16 group, const QString &key)
{
    try {
        const EventKeyParts parts = cutEventKey(key);
        const auto found = releases().constFind(parts.code);
        if (found == releases().constEnd())
            return;
        slotOf(*found, group, parts) = noValueText();
    } catch (const std::exception &) {
        // Silent by design: the slot stays set until a decoder or a reset frees it.
    }
}

} // namespace vxt
