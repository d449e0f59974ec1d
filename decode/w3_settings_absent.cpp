// Absent records of the settings reply of function 0x0028: the item's settings become "-";
// readings, states and pending slots are left alone.
#include "decode/decoder_support.h"
#include "decode/w3_absent_record.h"
#include "decode/w3_reply.h"
#include "decode/w3_settings.h"
#include "foundation/device_model.h"

namespace vxt {

namespace {

const QString Dash = QStringLiteral("-");

// A circuit or an outlet with an id, within its PDU's count of them.
template<typename Record>
W3AbsentItemRecord<Record> countedItem(qint16 &step, Record &(*lookup)(int, int, int, int),
                                       ModelText Record::*id, ModelText &(*count)(PDURecord &),
                                       qint16 group, qint16 box, qint16 pdu, qint16 item)
{
    step = 2;
    Record &record = lookup(group, box, pdu, item);
    if (record.*id == Dash)
        return {};
    step = 3;
    if (item >= w3Number(count(pduRecord(group, box, pdu))))
        return {};
    step = 4;
    return {&record, item};
}

} // namespace

qint16 toUpdateData_H73PDUFn0028_S_Circuit_Null(ManagerObjects &objects, qint16 group, qint16 box,
                                                qint16 pdu, qint16 circuit)
{
    using R = PDUCircuitRecord;
    return clearW3AbsentRecord<R>(
        u"toUpdateData_H73PDUFn0028_S_Circuit_Null",
        {objects, group, box, pdu, &U_Database::ToSET_PDUCircuitV1},
        [&](qint16 &step) {
            return countedItem(step, pduCircuitRecord, &R::CircuitID, CircuitCount, group, box, pdu,
                               circuit);
        },
        {{&R::MaxAmp, "MaxAmp"},
         {&R::AlarmAmp, "AlarmAmp"},
         {&R::AlertAmp, "AlertAmp"},
         {&R::LowAmp, "LowAmp"}},
        5);
}

qint16 toUpdateData_H73PDUFn0028_S_Sensor_Null(ManagerObjects &objects, qint16 group, qint16 box,
                                               qint16 pdu, qint16 number)
{
    using R = PDUSensorRecord;
    return clearW3AbsentRecord<R>(
        u"toUpdateData_H73PDUFn0028_S_Sensor_Null",
        {objects, group, box, pdu, &U_Database::ToSET_PDUSensor},
        [&](qint16 &step) -> W3AbsentItemRecord<R> {
            step = 1;
            const int sensor = w3SensorOfNumber(number, step);
            step = 3;
            R &record = pduSensorRecord(group, box, pdu, sensor);
            if (record.SensorLevel == Dash)
                return {};
            step = 4;
            return {&record, qint16(sensor)};
        },
        {{&R::Location, "Location"},
         {&R::TempAlarm, "TempAlarm", "-", 5},
         {&R::TempAlert, "TempAlert", "-", 6},
         {&R::HumidAlarm, "HumidAlarm", "-", 7},
         {&R::HumidAlert, "HumidAlert", "-", 8}},
        9);
}

qint16 toUpdateData_H73PDUFn0028_S_Outlet_Null(ManagerObjects &objects, qint16 group, qint16 box,
                                               qint16 pdu, qint16 outlet)
{
    using R = PDUOutletRecord;
    return clearW3AbsentRecord<R>(
        u"toUpdateData_H73PDUFn0028_S_Outlet_Null",
        {objects, group, box, pdu, &U_Database::ToSET_PDUOutletV1},
        [&](qint16 &step) {
            return countedItem(step, pduOutletRecord, &R::OutletID, OutletCount, group, box, pdu,
                               outlet);
        },
        {{&R::Name, "Name"},
         {&R::OutletType, "OutletType"},
         {&R::OutletNumber, "OutletNumber"},
         {&R::OutletCircuitType, "OutletCircuitType"},
         {&R::OutletMesureStatus, "OutletMesureStatus"},
         {&R::OutletControl, "OutletControl"},
         {&R::OutletOnDelayTime, "OutletOnDelayTime"},
         {&R::MaxAmp, "MaxAmp"},
         {&R::AlarmAmp, "AlarmAmp"},
         {&R::AlertAmp, "AlertAmp"},
         {&R::LowAmp, "LowAmp"}},
        5);
}

} // namespace vxt
