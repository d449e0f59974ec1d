#include "decode/pdu_identity.h"

#include "foundation/device_model.h"
#include "link/device_request_entry.h"

namespace vxt {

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
    record.PDUID = pduRecord(group, box, unit).PDUID;
    record.CircuitLevel = levelText(circuit + 1);
    record.CircuitID = record.PDUID + record.CircuitLevel;
}

void setOutletIdentity(int group, int box, int unit, int outlet)
{
    PDUOutletRecord &record = pduOutletRecord(group, box, unit, outlet);
    record.PDUID = pduRecord(group, box, unit).PDUID;
    record.OutletLevel = levelText(outlet + 1);
    record.OutletID = record.PDUID + record.OutletLevel;
}

void setSensorIdentity(int group, int box, int unit, int sensor)
{
    PDUSensorRecord &record = pduSensorRecord(group, box, unit, sensor);
    record.PDUID = pduRecord(group, box, unit).PDUID;
    record.SensorLevel = levelText(sensor + 1);
    record.SensorID = record.PDUID + record.SensorLevel;
}

} // namespace vxt
