#include "commands/global_walk.h"

#include "commands/command_pipeline.h"
#include "foundation/device_model.h"
#include "foundation/model_values.h"
#include "link/device_request_entry.h"

namespace vxt {

namespace {

bool isOn(const QString &flag)
{
    return flag == u"1";
}

} // namespace

void forEachReachableBox(const std::function<void(qint16, qint16)> &visit)
{
    for (qint16 group = 0; group < GroupCount; ++group) {
        const IPDGroupRecord &dongleGroup = ipdGroupRecord(group);
        if (!isOn(dongleGroup.Enable) || !isOn(dongleGroup.Status))
            continue;
        for (qint16 box = 0; box < BoxCount; ++box) {
            const MFRecord &mf = mfRecord(group, box);
            if (isOn(mf.Enable) && isOn(mf.MFStatus))
                visit(group, box);
        }
    }
}

void forEachReachablePDU(const std::function<void(qint16, qint16, qint16)> &visit)
{
    forEachReachableBox([&](qint16 group, qint16 box) {
        for (qint16 pdu = 0; pdu < UnitCount; ++pdu) {
            const PDURecord &record = pduRecord(group, box, pdu);
            // A PDU that has not answered since its reset has no known protocol yet.
            if (isOn(record.Enable) && isOn(record.PDUStatus)
                && (record.ReplySeen[0] != 0 || record.ReplySeen[1] != 0))
                visit(group, box, pdu);
        }
    });
}

void forEachReachableFanUnit(const std::function<void(qint16, qint16, qint16)> &visit)
{
    forEachReachableBox([&](qint16 group, qint16 box) {
        for (qint16 unit = 0; unit < UnitCount; ++unit) {
            const FanUnitRecord &record = fanUnitRecord(group, box, unit);
            if (isOn(record.Enable) && isOn(record.FanUnitStatus))
                visit(group, box, unit);
        }
    });
}

void queueGlobalEntry(ManagerObjects &objects, qint16 group, qint16 box, const QString &processId,
                      const QString &entry)
{
    queueCommandEntry(objects, group, box, entry);
    objects.database().ToSET_Process(processId, levelText(group), levelText(box), noValueText());
}

void queueGlobalCommand(ManagerObjects &objects, qint16 group, qint16 box, const QString &processId,
                        const QString &userId, const QString &key, qint16 unit, const QString &item,
                        const QString &value)
{
    queueGlobalEntry(objects, group, box, processId,
                     commandEntry(processId, userId, key, box, unit, item, value, noValueText()));
}

} // namespace vxt
