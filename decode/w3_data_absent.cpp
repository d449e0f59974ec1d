// Absent records of the data reply of function 0x0028: the item's readings and states are
// cleared; its settings and the energy bookkeeping are left alone.
#include "decode/column_changes.h"
#include "decode/decoder_support.h"
#include "decode/pdu_identity.h"
#include "decode/w3_data.h"
#include "decode/w3_reply.h"
#include "foundation/date_text.h"
#include "foundation/device_model.h"
#include "foundation/procedure_boundary.h"

namespace vxt {

namespace {

const QString Dash = QStringLiteral("-");

struct Cleared
{
    ModelText *field;
    const char *column;
    const char *value;
};

void clearFields(ColumnChanges &changes, std::initializer_list<Cleared> fields)
{
    for (const Cleared &f : fields)
        changes.set(*f.field, QString::fromLatin1(f.value), QString::fromLatin1(f.column));
}

} // namespace

qint16 toUpdateData_H73PDUFn0028_D_Circuit_Null(ManagerObjects &objects, qint16 group, qint16 box,
                                                qint16 pdu, qint16 circuit)
{
    return runProcedure(procedureSource(u"toUpdateData_H73PDUFn0028_D_Circuit_Null"), qint16(0),
                        [&](qint16 &step) {
                            step = 99;
                            const QString now = nowText();

                            step = 1;
                            PDURecord &unit = pduRecord(group, box, pdu);
                            if (unit.PDUID == Dash || circuit >= w3Number(CircuitCount(unit)))
                                return qint16(-1);

                            step = 2;
                            ColumnChanges changes;
                            PDUCircuitRecord &r = pduCircuitRecord(group, box, pdu, circuit);
                            const PDUCircuitRecord saved = r;
                            setCircuitIdentity(group, box, pdu, circuit);
                            clearFields(changes,
                                        {{&r.CircuitStatus, "CircuitStatus", "0"},
                                         {&r.Voltage, "Voltage", "-"},
                                         {&r.Frequency, "Frequency", "-"},
                                         {&r.PowerFactor, "PowerFactor", "-"},
                                         {&r.CircuitBreakerStatus, "CircuitBreakerStatus", "-"},
                                         {&r.LoadAmp, "LoadAmp", "-"},
                                         {&r.PeakAmpTimestamp, "PeakAmpTimestamp", "-"},
                                         {&r.PeakAmp, "PeakAmp", "-"},
                                         {&r.kWhTimestamp, "kWhTimestamp", "-"},
                                         {&r.kWh, "kWh", "-"},
                                         {&r.ActivePower, "ActivePower", "-"},
                                         {&r.ApparentPower, "ApparentPower", "-"},
                                         {&r.CircuitLoadAmpStatus, "CircuitLoadAmpStatus", "-"}});

                            step = 3;
                            if (!changes.isEmpty())
                                r.LastDateModified = now;
                            if (!objects.database().ToSET_PDUCircuitV1(
                                    group, box, pdu, circuit, changes.names(), changes.count()))
                                r = saved;
                            step = 0;
                            return qint16(-1);
                        });
}

qint16 toUpdateData_H73PDUFn0028_D_Sensor_Null(ManagerObjects &objects, qint16 group, qint16 box,
                                               qint16 pdu, qint16 number)
{
    return runProcedure(procedureSource(u"toUpdateData_H73PDUFn0028_D_Sensor_Null"), qint16(0),
                        [&](qint16 &step) {
                            step = 99;
                            const QString now = nowText();

                            step = 1;
                            const int sensor = w3SensorOfNumber(number, step);

                            step = 3;
                            if (pduRecord(group, box, pdu).PDUID == Dash)
                                return qint16(-1);

                            step = 4;
                            ColumnChanges changes;
                            PDUSensorRecord &r = pduSensorRecord(group, box, pdu, sensor);
                            const PDUSensorRecord saved = r;
                            setSensorIdentity(group, box, pdu, sensor);
                            clearFields(changes,
                                        {{&r.TempReading, "TempReading", "-"},
                                         {&r.HumidReading, "HumidReading", "-"},
                                         {&r.SensorControl, "SensorControl", "0"},
                                         {&r.SensorStatus, "SensorStatus", "-"},
                                         {&r.TempReadingStatus, "TempReadingStatus", "-"},
                                         {&r.HumidReadingStatus, "HumidReadingStatus", "-"}});
                            if (!changes.isEmpty())
                                r.LastDateModified = now;
                            if (!objects.database().ToSET_PDUSensor(
                                    group, box, pdu, sensor, changes.names(), changes.count()))
                                r = saved;
                            step = 0;
                            return qint16(-1);
                        });
}

qint16 toUpdateData_H73PDUFn0028_D_Outlet_Null(ManagerObjects &objects, qint16 group, qint16 box,
                                               qint16 pdu, qint16 outlet)
{
    return runProcedure(procedureSource(u"toUpdateData_H73PDUFn0028_D_Outlet_Null"), qint16(0),
                        [&](qint16 &step) {
                            step = 99;
                            const QString now = nowText();

                            step = 1;
                            PDURecord &unit = pduRecord(group, box, pdu);
                            step = 2;
                            if (unit.PDUID == Dash || outlet >= w3Number(OutletCount(unit)))
                                return qint16(-1);

                            step = 3;
                            ColumnChanges changes;
                            PDUOutletRecord &r = pduOutletRecord(group, box, pdu, outlet);
                            const PDUOutletRecord saved = r;
                            setOutletIdentity(group, box, pdu, outlet);
                            // Dash texts as long as the reply's fields.
                            clearFields(changes,
                                        {{&r.LoadAmp, "LoadAmp", "---"},
                                         {&r.PeakAmpTimestamp, "PeakAmpTimestamp", "------------"},
                                         {&r.PeakAmp, "PeakAmp", "---"},
                                         {&r.kWhTimestamp, "kWhTimestamp", "------------"},
                                         {&r.kWh, "kWh", "--------"},
                                         {&r.ActivePower, "ActivePower", "-------"},
                                         {&r.ApparentPower, "ApparentPower", "-------"},
                                         {&r.OutletLoadAmpStatus, "OutletLoadAmpStatus", "-"},
                                         {&r.OutletOnOffStatus, "OutletOnOffStatus", "-"}});
                            if (!changes.isEmpty())
                                r.LastDateModified = now;
                            if (!objects.database().ToSET_PDUOutletV1(
                                    group, box, pdu, outlet, changes.names(), changes.count()))
                                r = saved;
                            step = 0;
                            return qint16(-1);
                        });
}

} // namespace vxt
