#include "decode/pdu_identity.h"

#include "foundation/device_model.h"
#include "link/device_request_entry.h"

#include <array>

namespace vxt {

namespace {

// Every decoded record sets its identity, so the level texts are made once and the id is joined
// in a buffer.
ModelText positionLevel(int position)
{
    static const std::array<ModelText, PDUOutletCount> levels = [] {
        std::array<ModelText, PDUOutletCount> texts;
        for (int i = 0; i < PDUOutletCount; ++i)
            texts[size_t(i)] = levelText(i + 1);
        return texts;
    }();
    if (position >= 0 && position < PDUOutletCount)
        return levels[size_t(position)];
    return levelText(position + 1);
}

void setPartIdentity(ModelText &pduId, ModelText &level, ModelText &id, const ModelText &ofPDU,
                     int position)
{
    pduId = ofPDU;
    level = positionLevel(position);
    constexpr qsizetype Capacity = 32;
    QChar joined[Capacity];
    const qsizetype head = pduId.copyTo(joined, Capacity);
    if (head <= Capacity) {
        const qsizetype tail = level.copyTo(joined + head, Capacity - head);
        if (head + tail <= Capacity) {
            // Mostly the id it had: compared, it is not encoded again.
            const QStringView joinedId(joined, head + tail);
            if (!id.equals(joinedId))
                id = joinedId;
            return;
        }
    }
    id = pduId + level;
}

} // namespace

void setPDUIdentity(int group, int box, int unit)
{
    PDURecord &pdu = pduRecord(group, box, unit);
    pdu.MFID = mfRecord(group, box).MFID;
    pdu.PDULevel = levelText(unit + 1);
    pdu.PDUID = pdu.MFID + pdu.PDULevel;
}

void setCircuitIdentity(int group, int box, int unit, int circuit)
{
    PDUCircuitRecord &record = pduCircuitRecord(group, box, unit, circuit);
    setPartIdentity(record.PDUID, record.CircuitLevel, record.CircuitID,
                    pduRecord(group, box, unit).PDUID, circuit);
}

void setOutletIdentity(int group, int box, int unit, int outlet)
{
    PDUOutletRecord &record = pduOutletRecord(group, box, unit, outlet);
    setPartIdentity(record.PDUID, record.OutletLevel, record.OutletID,
                    pduRecord(group, box, unit).PDUID, outlet);
}

void setSensorIdentity(int group, int box, int unit, int sensor)
{
    PDUSensorRecord &record = pduSensorRecord(group, box, unit, sensor);
    setPartIdentity(record.PDUID, record.SensorLevel, record.SensorID,
                    pduRecord(group, box, unit).PDUID, sensor);
}

} // namespace vxt
