#include "decode/pdu_removal.h"

#include "alerts/alarm_mail.h"
#include "decode/column_changes.h"
#include "decode/pdu_identity.h"
#include "foundation/date_text.h"
#include "foundation/device_model.h"
#include "foundation/procedure_boundary.h"

#include <QStringList>

namespace vxt {

namespace {

const QString Dash = QStringLiteral("-");
const QString Zero = QStringLiteral("0");

void setAll(ColumnChanges &changes,
            std::initializer_list<std::pair<ModelText *, const char *>> fields,
            const QString &value)
{
    for (const auto &[field, column] : fields)
        changes.set(*field, value, QString::fromLatin1(column));
}

} // namespace

void ToRemove_PDU(ManagerObjects &objects, qint16 group, qint16 box, qint16 pdu)
{
    runProcedure(procedureSource(u"ToRemove_PDU"), [&](qint16 &step) {
        step = 99;
        // Absent: its held mails go, naming what it told since the swap ("-" for the rest).
        alarmMailTextsRead(group, box, MailDevice::PDU, pdu);
        U_IPD &link = objects.link(group);
        link.ToSET_PDUDisconnected(box, pdu, 0);
        link.ToDELRequestList(box, pdu, QStringLiteral("W"));
        link.ToDELLoopList(box, pdu, QStringLiteral("W"));

        U_Database &store = objects.database();
        store.ToDEL_PDU(group, box, pdu);

        ResetPDU(group, box, pdu);
        setPDUIdentity(group, box, pdu);
        PDURecord &record = pduRecord(group, box, pdu);
        record.Enable = Zero;
        record.LastDateModified = nowText();
        // The row is gone, so the write inserts the whole disabled record.
        store.ToSET_PDU(group, box, pdu, {QStringLiteral("Enable")}, 1);
    });
}

qint16 toAnalyzeData_H00PH00(ManagerObjects &objects, qint16 group, qint16 box, qint16 pdu)
{
    return runProcedure(procedureSource(u"toAnalyzeData_H00PH00"), qint16(0), [&](qint16 &step) {
        step = 1;
        const QString now = nowText();
        U_Database &store = objects.database();
        PDURecord &record = pduRecord(group, box, pdu);
        // A position where no PDU was ever found keeps its reset record: writing it would
        // insert a row for a PDU that does not exist.
        if (record.PDUID == Dash) {
            record.ReplySeen.fill(0);
            step = 0;
            return qint16(-1);
        }
        const PDURecord saved = record;
        setPDUIdentity(group, box, pdu);

        ColumnChanges changes;
        step = 2;
        changes.set(record.RealTimeClock, Dash, QStringLiteral("RealTimeClock"));
        step = 3;
        changes.set(record.Voltage, Dash, QStringLiteral("Voltage"));
        step = 4;
        changes.set(record.Frequency, Dash, QStringLiteral("Frequency"));
        step = 5;
        changes.set(record.PowerFactor, Dash, QStringLiteral("PowerFactor"));
        step = 6;
        changes.set(record.PDUStatus, Zero, QStringLiteral("PDUStatus"));
        step = 7;
        changes.set(record.SearchStatus, Zero, QStringLiteral("SearchStatus"));
        step = 8;
        record.ReplySeen.fill(0);
        step = 9;
        if (!changes.isEmpty())
            record.LastDateModified = now;
        if (!store.ToSET_PDU(group, box, pdu, changes.names(), changes.count()))
            record = saved;

        step = 10;
        for (int c = 0; c < PDUCircuitCount; ++c) {
            PDUCircuitRecord &circuit = pduCircuitRecord(group, box, pdu, c);
            if (circuit.CircuitID == Dash || circuit.CircuitStatus == Zero)
                continue;
            const PDUCircuitRecord copy = circuit;
            changes.clear();
            setAll(changes,
                   {{&circuit.Voltage, "Voltage"},
                    {&circuit.Frequency, "Frequency"},
                    {&circuit.PowerFactor, "PowerFactor"},
                    {&circuit.VoltageImbalance, "VoltageImbalance"},
                    {&circuit.LoadAmp, "LoadAmp"},
                    {&circuit.AlarmAmp, "AlarmAmp"},
                    {&circuit.AlertAmp, "AlertAmp"},
                    {&circuit.LowAmp, "LowAmp"},
                    {&circuit.MaxAmp, "MaxAmp"},
                    {&circuit.kWh, "kWh"},
                    {&circuit.kWhTimestamp, "kWhTimestamp"},
                    {&circuit.PeakAmp, "PeakAmp"},
                    {&circuit.PeakAmpTimestamp, "PeakAmpTimestamp"},
                    {&circuit.ActivePower, "ActivePower"},
                    {&circuit.ApparentPower, "ApparentPower"}},
                   Dash);
            setAll(changes,
                   {{&circuit.CircuitBreakerStatus, "CircuitBreakerStatus"},
                    {&circuit.CircuitLoadAmpStatus, "CircuitLoadAmpStatus"}},
                   Zero);
            if (changes.isEmpty())
                continue;
            circuit.LastDateModified = now;
            if (!store.ToSET_PDUCircuitV1(group, box, pdu, c, changes.names(), changes.count()))
                circuit = copy;
        }

        step = 11;
        for (int s = 0; s < PDUSensorCount; ++s) {
            PDUSensorRecord &sensor = pduSensorRecord(group, box, pdu, s);
            if (sensor.SensorID == Dash)
                continue;
            const PDUSensorRecord copy = sensor;
            changes.clear();
            setAll(changes,
                   {{&sensor.TempReading, "TempReading"},
                    {&sensor.TempAlarm, "TempAlarm"},
                    {&sensor.TempAlert, "TempAlert"},
                    {&sensor.TempLow, "TempLow"},
                    {&sensor.PeakTemp, "PeakTemp"},
                    {&sensor.PeakTempTimestamp, "PeakTempTimestamp"},
                    {&sensor.HumidReading, "HumidReading"},
                    {&sensor.HumidAlarm, "HumidAlarm"},
                    {&sensor.HumidAlert, "HumidAlert"},
                    {&sensor.HumidLow, "HumidLow"},
                    {&sensor.PeakHumid, "PeakHumid"},
                    {&sensor.PeakHumidTimestamp, "PeakHumidTimestamp"}},
                   Dash);
            setAll(changes,
                   {{&sensor.SensorStatus, "SensorStatus"},
                    {&sensor.TempReadingStatus, "TempReadingStatus"},
                    {&sensor.HumidReadingStatus, "HumidReadingStatus"}},
                   Zero);
            if (changes.isEmpty())
                continue;
            sensor.LastDateModified = now;
            if (!store.ToSET_PDUSensor(group, box, pdu, s, changes.names(), changes.count()))
                sensor = copy;
        }

        step = 12;
        for (int o = 0; o < PDUOutletCount; ++o) {
            PDUOutletRecord &outlet = pduOutletRecord(group, box, pdu, o);
            if (outlet.OutletID == Dash)
                continue;
            const PDUOutletRecord copy = outlet;
            changes.clear();
            setAll(changes,
                   {{&outlet.LoadAmp, "LoadAmp"},
                    {&outlet.AlarmAmp, "AlarmAmp"},
                    {&outlet.AlertAmp, "AlertAmp"},
                    {&outlet.LowAmp, "LowAmp"},
                    {&outlet.MaxAmp, "MaxAmp"},
                    {&outlet.kWh, "kWh"},
                    {&outlet.kWhTimestamp, "kWhTimestamp"},
                    {&outlet.PeakAmp, "PeakAmp"},
                    {&outlet.PeakAmpTimestamp, "PeakAmpTimestamp"},
                    {&outlet.OutletOnDelayTime, "OutletOnDelayTime"}},
                   Dash);
            setAll(changes,
                   {{&outlet.OutletLoadAmpStatus, "OutletLoadAmpStatus"},
                    {&outlet.OutletOnOffStatus, "OutletOnOffStatus"}},
                   Zero);
            if (changes.isEmpty())
                continue;
            outlet.LastDateModified = now;
            if (!store.ToSET_PDUOutletV1(group, box, pdu, o, changes.names(), changes.count()))
                outlet = copy;
        }
        step = 0;
        return qint16(-1);
    });
}

} // namespace vxt
