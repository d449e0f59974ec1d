// Absent records of the data reply of function 0x0028: the item's readings and states are
// cleared; its settings and the energy bookkeeping are left alone.
#include "decode/decoder_support.h"
#include "decode/pdu_identity.h"
#include "decode/w3_absent_record.h"
#include "decode/w3_data.h"
#include "decode/w3_reply.h"
#include "foundation/device_model.h"

namespace vxt {

namespace {

const QString Dash = QStringLiteral("-");

// A circuit or an outlet of a known PDU, within the PDU's count of them; the count is read at
// checkStep and the record taken at the step after it. Before the identity reply the count is
// not known: the absent item is then left as it is, not taken for a failed reply.
template<typename Record>
W3AbsentItemRecord<Record>
countedItem(qint16 &step, qint16 checkStep, Record &(*lookup)(int, int, int, int),
            ModelText &(*count)(PDURecord &), qint16 group, qint16 box, qint16 pdu, qint16 item)
{
    step = 1;
    PDURecord &unit = pduRecord(group, box, pdu);
    step = checkStep;
    if (unit.PDUID == Dash)
        return {};
    const std::optional<qint16> counted = w3KnownCount(count(unit));
    if (!counted || item >= *counted)
        return {};
    step = qint16(checkStep + 1);
    return {&lookup(group, box, pdu, item), item};
}

} // namespace

qint16 toUpdateData_H73PDUFn0028_D_Circuit_Null(ManagerObjects &objects, qint16 group, qint16 box,
                                                qint16 pdu, qint16 circuit)
{
    using R = PDUCircuitRecord;
    return clearW3AbsentRecord<R>(
        u"toUpdateData_H73PDUFn0028_D_Circuit_Null",
        {objects, group, box, pdu, &U_Database::ToSET_PDUCircuitV1, setCircuitIdentity},
        [&](qint16 &step) {
            return countedItem(step, 1, pduCircuitRecord, CircuitCount, group, box, pdu, circuit);
        },
        {{&R::CircuitStatus, "CircuitStatus", "0"},
         {&R::Voltage, "Voltage"},
         {&R::Frequency, "Frequency"},
         {&R::PowerFactor, "PowerFactor"},
         {&R::CircuitBreakerStatus, "CircuitBreakerStatus"},
         {&R::LoadAmp, "LoadAmp"},
         {&R::PeakAmpTimestamp, "PeakAmpTimestamp"},
         {&R::PeakAmp, "PeakAmp"},
         {&R::kWhTimestamp, "kWhTimestamp"},
         {&R::kWh, "kWh"},
         {&R::ActivePower, "ActivePower"},
         {&R::ApparentPower, "ApparentPower"},
         {&R::CircuitLoadAmpStatus, "CircuitLoadAmpStatus"}},
        3);
}

qint16 toUpdateData_H73PDUFn0028_D_Sensor_Null(ManagerObjects &objects, qint16 group, qint16 box,
                                               qint16 pdu, qint16 number)
{
    using R = PDUSensorRecord;
    return clearW3AbsentRecord<R>(
        u"toUpdateData_H73PDUFn0028_D_Sensor_Null",
        {objects, group, box, pdu, &U_Database::ToSET_PDUSensor, setSensorIdentity},
        [&](qint16 &step) -> W3AbsentItemRecord<R> {
            step = 1;
            const int sensor = w3SensorOfNumber(number, step);
            step = 3;
            if (pduRecord(group, box, pdu).PDUID == Dash)
                return {};
            step = 4;
            return {&pduSensorRecord(group, box, pdu, sensor), qint16(sensor)};
        },
        {{&R::TempReading, "TempReading"},
         {&R::HumidReading, "HumidReading"},
         {&R::SensorControl, "SensorControl", "0"},
         {&R::SensorStatus, "SensorStatus"},
         {&R::TempReadingStatus, "TempReadingStatus"},
         {&R::HumidReadingStatus, "HumidReadingStatus"}},
        0);
}

qint16 toUpdateData_H73PDUFn0028_D_Outlet_Null(ManagerObjects &objects, qint16 group, qint16 box,
                                               qint16 pdu, qint16 outlet)
{
    using R = PDUOutletRecord;
    // Dash texts as long as the reply's fields.
    return clearW3AbsentRecord<R>(
        u"toUpdateData_H73PDUFn0028_D_Outlet_Null",
        {objects, group, box, pdu, &U_Database::ToSET_PDUOutletV1, setOutletIdentity},
        [&](qint16 &step) {
            return countedItem(step, 2, pduOutletRecord, OutletCount, group, box, pdu, outlet);
        },
        {{&R::LoadAmp, "LoadAmp", "---"},
         {&R::PeakAmpTimestamp, "PeakAmpTimestamp", "------------"},
         {&R::PeakAmp, "PeakAmp", "---"},
         {&R::kWhTimestamp, "kWhTimestamp", "------------"},
         {&R::kWh, "kWh", "--------"},
         {&R::ActivePower, "ActivePower", "-------"},
         {&R::ApparentPower, "ApparentPower", "-------"},
         {&R::OutletLoadAmpStatus, "OutletLoadAmpStatus"},
         {&R::OutletOnOffStatus, "OutletOnOffStatus"}},
        0);
}

} // namespace vxt
