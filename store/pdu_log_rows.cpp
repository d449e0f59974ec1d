// Log rows of the PDUs: the PDU with its circuits, its two sensors, one outlet, and the
// energy counted since its last kWh row. These writers catch their own failures and log them
// with the step reached; a row that failed is missing.
#include "foundation/device_model.h"
#include "foundation/system_state.h"
#include "platform/clock.h"
#include "store/log_rows.h"
#include "store/u_database.h"

namespace vxt {

using namespace Qt::StringLiterals;

namespace {

// Columns 1 to 28 of every PDU row: key, date, time, the box block and the PDU block.
QStringList ToBuild_PDULogHead(const QDateTime &moment, const QString &key, int group, int box,
                               int pdu)
{
    QStringList values = logRowStart(moment, key);
    appendBoxBlock(values, group, box);
    const PDURecord &r = pduRecord(group, box, pdu);
    values << r.PDULevel << r.ManufacturingCode << r.Enable << r.Firmware << r.RealTimeClock
           << r.Model << r.Name << r.Location << r.Voltage << r.Frequency << r.PowerFactor
           << r.GroupLabel << r.TotalNumberOfOutlet << r.PDUStatus << r.SearchStatus
           << r.MaintenanceStatus << r.RTCStatus;
    return values;
}

void ToBuild_PDULogCircuit(int group, int box, int pdu, int circuit, QStringList &values)
{
    const PDUCircuitRecord &c = pduCircuitRecord(group, box, pdu, circuit);
    values << c.Voltage << c.Frequency << c.PowerFactor << c.VoltageImbalance << c.LoadAmp
           << c.AlarmAmp << c.AlertAmp << c.LowAmp << c.MaxAmp << c.kWh << c.kWhTimestamp
           << c.PeakAmp << c.PeakAmpTimestamp << c.ActivePower << c.ApparentPower << c.CircuitStatus
           << c.CircuitBreakerStatus << c.CircuitLoadAmpStatus;
}

void ToBuild_PDULogSensor(int group, int box, int pdu, int sensor, QStringList &values)
{
    const PDUSensorRecord &s = pduSensorRecord(group, box, pdu, sensor);
    values << s.SensorControl << s.Location << s.TempReading << s.TempAlarm << s.TempAlert
           << s.TempLow << s.PeakTemp << s.PeakTempTimestamp << s.HumidReading << s.HumidAlarm
           << s.HumidAlert << s.HumidLow << s.PeakHumid << s.PeakHumidTimestamp << s.SensorStatus
           << s.TempReadingStatus << s.HumidReadingStatus;
}

void ToBuild_PDULogOutlet(int group, int box, int pdu, int outlet, QStringList &values)
{
    const PDUOutletRecord &o = pduOutletRecord(group, box, pdu, outlet);
    values << o.OutletLevel << o.Name << o.OutletType << o.OutletControl << o.OutletNumber
           << o.OutletCircuitType << o.LoadAmp << o.AlarmAmp << o.AlertAmp << o.LowAmp << o.MaxAmp
           << o.kWh << o.kWhTimestamp << o.PeakAmp << o.PeakAmpTimestamp << o.ActivePower
           << o.ApparentPower << o.OutletOnDelayTime << o.OutletOffDelayTime << o.OutletMesureStatus
           << o.OutletLoadAmpStatus << o.OutletOnOffStatus;
}

} // namespace

void U_Database::ToSET_PDULog(qint16 M_GroupLevel, qint16 M_MFLevel, qint16 M_PDULevel,
                              const QString &M_PDUType)
{
    runProcedure(databaseSource(u"ToSET_PDULog"), [&](qint16 &step) {
        step = 99;
        const QDateTime moment = Clock::now();
        step = 1;
        const std::optional<PDULogTables> tables = pduLogTablesOf(M_PDUType);
        if (!tables)
            return;
        const QString table = logTableName(tables->log, M_GroupLevel, tables->suffix);
        const LogKeys keys {
            {"MFLevel"_L1, mfRecord(M_GroupLevel, M_MFLevel).MFLevel},
            {"PDU_PDULevel"_L1, pduRecord(M_GroupLevel, M_MFLevel, M_PDULevel).PDULevel}};
        // The row's values are taken with the moment; a failure here logs as the insert's.
        QStringList values;
        const bool built
            = runProcedure(databaseSource(u"ToInsert_PDULog"), false, [&](qint16 &insertStep) {
                  insertStep = 1;
                  values = ToBuild_PDULogHead(moment, {}, M_GroupLevel, M_MFLevel, M_PDULevel);
                  insertStep = 2;
                  const int circuits = tables->circuits;
                  insertStep = 3;
                  for (int circuit = 0; circuit < circuits; ++circuit)
                      ToBuild_PDULogCircuit(M_GroupLevel, M_MFLevel, M_PDULevel, circuit, values);
                  return true;
              });
        if (!built)
            return;
        // The insert logs its own failure; the row is then missing.
        writeLogRow({u"ToSET_PDULog"_s, moment, table, keys, values, {}}, step,
                    {2, 3, 4, 5, InsertFailure::Logged, u"ToInsert_PDULog", 6});
    });
}

void U_Database::ToSET_PDUSensorLog(qint16 M_GroupLevel, qint16 M_MFLevel, qint16 M_PDULevel)
{
    runProcedure(databaseSource(u"ToSET_PDUSensorLog"), [&](qint16 &step) {
        step = 99;
        const QDateTime moment = Clock::now();
        const QString table = logTableName("tb_PDUSensorLogGroup"_L1, M_GroupLevel);
        const LogKeys keys {
            {"MFLevel"_L1, mfRecord(M_GroupLevel, M_MFLevel).MFLevel},
            {"PDU_PDULevel"_L1, pduRecord(M_GroupLevel, M_MFLevel, M_PDULevel).PDULevel}};
        QStringList values = ToBuild_PDULogHead(moment, {}, M_GroupLevel, M_MFLevel, M_PDULevel);
        for (int sensor = 0; sensor < PDUSensorCount; ++sensor)
            ToBuild_PDULogSensor(M_GroupLevel, M_MFLevel, M_PDULevel, sensor, values);
        writeLogRow({u"ToSET_PDUSensorLog"_s, moment, table, keys, values, {}}, step, {1, 2, 2, 3});
    });
}

void U_Database::ToSET_PDUOutletLog(qint16 M_GroupLevel, qint16 M_MFLevel, qint16 M_PDULevel,
                                    qint16 M_OutletLevel, const QString &M_PDUType)
{
    runProcedure(databaseSource(u"ToSET_PDUOutletLog"), [&](qint16 &step) {
        step = 99;
        const QDateTime moment = Clock::now();
        const std::optional<PDULogTables> tables = pduLogTablesOf(M_PDUType);
        if (!tables)
            return;
        const QString table = logTableName(tables->outlet, M_GroupLevel, tables->suffix);
        const LogKeys keys {
            {"MFLevel"_L1, mfRecord(M_GroupLevel, M_MFLevel).MFLevel},
            {"PDU_PDULevel"_L1, pduRecord(M_GroupLevel, M_MFLevel, M_PDULevel).PDULevel},
            {"Outlet_OutletLevel"_L1,
             pduOutletRecord(M_GroupLevel, M_MFLevel, M_PDULevel, M_OutletLevel).OutletLevel}};
        QStringList values = ToBuild_PDULogHead(moment, {}, M_GroupLevel, M_MFLevel, M_PDULevel);
        ToBuild_PDULogOutlet(M_GroupLevel, M_MFLevel, M_PDULevel, M_OutletLevel, values);
        writeLogRow({u"ToSET_PDUOutletLog"_s, moment, table, keys, values, {}}, step, {1, 2, 3, 4});
    });
}

bool U_Database::ToSET_PDUkWhLog(qint16 M_GroupLevel, qint16 M_MFLevel, qint16 M_PDULevel,
                                 const QString &M_PDUType)
{
    return runProcedure(databaseSource(u"ToSET_PDUkWhLog"), false, [&](qint16 &step) {
        step = 99;
        const QDateTime moment = Clock::now();
        step = 1;
        const std::optional<PDULogTables> tables = pduLogTablesOf(M_PDUType);
        if (!tables)
            return false;
        const QString table = logTableName(tables->kWh, M_GroupLevel, tables->suffix);
        const LogKeys keys {
            {"MFLevel"_L1, mfRecord(M_GroupLevel, M_MFLevel).MFLevel},
            {"PDU_PDULevel"_L1, pduRecord(M_GroupLevel, M_MFLevel, M_PDULevel).PDULevel}};
        // The counters are taken with the moment: a row kept while the connection is gone
        // carries them, so the caller may start counting again.
        QStringList values;
        try {
            values = ToBuild_PDULogHead(moment, {}, M_GroupLevel, M_MFLevel, M_PDULevel);
            const SystemState &state = systemState();
            for (int circuit = 0; circuit < tables->circuits; ++circuit)
                values << state.CircuitKWhTotal(M_GroupLevel, M_MFLevel, M_PDULevel, circuit);
            for (int outlet = 0; outlet < PDUOutletCount; ++outlet)
                values << state.OutletKWhTotal(M_GroupLevel, M_MFLevel, M_PDULevel, outlet);
        } catch (const std::exception &) {
            return false;
        }
        // A failed insert is not logged; the answer tells the caller to keep its counters.
        return writeLogRow({u"ToSET_PDUkWhLog"_s, moment, table, keys, values, {}}, step,
                           {2, 3, 4, 5, InsertFailure::Quiet})
            == 1;
    });
}

} // namespace vxt
