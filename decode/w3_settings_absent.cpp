// Absent records of the settings reply of function 0x0028: the item's settings become "-";
// readings, states and pending slots are left alone.
#include "decode/column_changes.h"
#include "decode/decoder_support.h"
#include "decode/w3_reply.h"
#include "decode/w3_settings.h"
#include "foundation/date_text.h"
#include "foundation/device_model.h"
#include "foundation/procedure_boundary.h"

namespace vxt {

namespace {

const QString Dash = QStringLiteral("-");

void clearField(ColumnChanges &changes, ModelText &field, const char *column)
{
    changes.set(field, Dash, QString::fromLatin1(column));
}

} // namespace

qint16 toUpdateData_H73PDUFn0028_S_Circuit_Null(ManagerObjects &objects, qint16 group, qint16 box,
                                                qint16 pdu, qint16 circuit)
{
    return runProcedure(procedureSource(u"toUpdateData_H73PDUFn0028_S_Circuit_Null"), qint16(0),
                        [&](qint16 &step) {
                            step = 99;
                            const QString now = nowText();

                            step = 2;
                            PDUCircuitRecord &record = pduCircuitRecord(group, box, pdu, circuit);
                            if (record.CircuitID == Dash)
                                return qint16(-1);

                            step = 3;
                            if (circuit >= w3Number(CircuitCount(pduRecord(group, box, pdu))))
                                return qint16(-1);

                            step = 4;
                            ColumnChanges changes;
                            const PDUCircuitRecord saved = record;
                            clearField(changes, record.MaxAmp, "MaxAmp");
                            clearField(changes, record.AlarmAmp, "AlarmAmp");
                            clearField(changes, record.AlertAmp, "AlertAmp");
                            clearField(changes, record.LowAmp, "LowAmp");

                            step = 5;
                            if (!changes.isEmpty())
                                record.LastDateModified = now;
                            if (!objects.database().ToSET_PDUCircuitV1(
                                    group, box, pdu, circuit, changes.names(), changes.count()))
                                record = saved;
                            step = 0;
                            return qint16(-1);
                        });
}

qint16 toUpdateData_H73PDUFn0028_S_Sensor_Null(ManagerObjects &objects, qint16 group, qint16 box,
                                               qint16 pdu, qint16 number)
{
    return runProcedure(procedureSource(u"toUpdateData_H73PDUFn0028_S_Sensor_Null"), qint16(0),
                        [&](qint16 &step) {
                            step = 99;
                            const QString now = nowText();

                            step = 1;
                            const int sensor = w3SensorOfNumber(number, step);

                            step = 3;
                            PDUSensorRecord &record = pduSensorRecord(group, box, pdu, sensor);
                            if (record.SensorLevel == Dash)
                                return qint16(-1);

                            step = 4;
                            ColumnChanges changes;
                            const PDUSensorRecord saved = record;
                            clearField(changes, record.Location, "Location");
                            step = 5;
                            clearField(changes, record.TempAlarm, "TempAlarm");
                            step = 6;
                            clearField(changes, record.TempAlert, "TempAlert");
                            step = 7;
                            clearField(changes, record.HumidAlarm, "HumidAlarm");
                            step = 8;
                            clearField(changes, record.HumidAlert, "HumidAlert");

                            step = 9;
                            if (!changes.isEmpty())
                                record.LastDateModified = now;
                            if (!objects.database().ToSET_PDUSensor(
                                    group, box, pdu, sensor, changes.names(), changes.count()))
                                record = saved;
                            step = 0;
                            return qint16(-1);
                        });
}

qint16 toUpdateData_H73PDUFn0028_S_Outlet_Null(ManagerObjects &objects, qint16 group, qint16 box,
                                               qint16 pdu, qint16 outlet)
{
    return runProcedure(procedureSource(u"toUpdateData_H73PDUFn0028_S_Outlet_Null"), qint16(0),
                        [&](qint16 &step) {
                            step = 99;
                            const QString now = nowText();

                            step = 2;
                            PDUOutletRecord &record = pduOutletRecord(group, box, pdu, outlet);
                            if (record.OutletID == Dash)
                                return qint16(-1);

                            step = 3;
                            if (outlet >= w3Number(OutletCount(pduRecord(group, box, pdu))))
                                return qint16(-1);

                            step = 4;
                            ColumnChanges changes;
                            const PDUOutletRecord saved = record;
                            clearField(changes, record.Name, "Name");
                            clearField(changes, record.OutletType, "OutletType");
                            clearField(changes, record.OutletNumber, "OutletNumber");
                            clearField(changes, record.OutletCircuitType, "OutletCircuitType");
                            clearField(changes, record.OutletMesureStatus, "OutletMesureStatus");
                            clearField(changes, record.OutletControl, "OutletControl");
                            clearField(changes, record.OutletOnDelayTime, "OutletOnDelayTime");
                            clearField(changes, record.MaxAmp, "MaxAmp");
                            clearField(changes, record.AlarmAmp, "AlarmAmp");
                            clearField(changes, record.AlertAmp, "AlertAmp");
                            clearField(changes, record.LowAmp, "LowAmp");

                            step = 5;
                            if (!changes.isEmpty())
                                record.LastDateModified = now;
                            if (!objects.database().ToSET_PDUOutletV1(
                                    group, box, pdu, outlet, changes.names(), changes.count()))
                                record = saved;
                            step = 0;
                            return qint16(-1);
                        });
}

} // namespace vxt
