// Log rows of the EC boxes (with their sensors and outside points), their doors, fan units
// and fans. These writers catch nothing: a failure ends the row and reaches the log timer,
// except the loss of the connection, which keeps the row for its return.
#include "foundation/device_model.h"
#include "platform/clock.h"
#include "store/log_rows.h"
#include "store/u_database.h"

namespace vxt {

using namespace Qt::StringLiterals;

namespace {

// Inside sensors 0 and 1 (temperature and humidity): both quantities with their thresholds.
void appendThSensor(QStringList &values, const MFISensorRecord &s)
{
    // Gives 14 values. As in the other helpers, they go on without column names, so their order
    // has to be that of the table's columns.
    values << s.Enable << s.Status << s.Type << s.Location << s.SubStatus01 << s.SubStatus02
           << s.Reading01 << s.Reading02 << s.Alarm01 << s.Alarm02 << s.Alert01 << s.Alert02
           << s.Low01 << s.Low02;
}

// Smoke and shock sensors 2 and 3 carry their type.
void appendTypedSensor(QStringList &values, const MFISensorRecord &s)
{
    values << s.Enable << s.Status << s.Type << s.Location << s.SubStatus01;
}

// Water (4, 5) and door (6 to 9) sensors.
void appendStateSensor(QStringList &values, const MFISensorRecord &s)
{
    values << s.Enable << s.Status << s.Location << s.SubStatus01;
}

// The 15 values shared by the fan unit log and the fan log; a change here alters the rows of both
// tables.
void appendFanUnitBlock(QStringList &values, const FanUnitRecord &u)
{
    values << u.FanUnitLevel << u.ManufacturingCode << u.Enable << u.Firmware << u.RealTimeClock
           << u.Model << u.Name << u.Location << u.CFM << u.TotalNumberOfFan << u.FanUnitLayout
           << u.FanUnitStatus << u.SearchStatus << u.MaintenanceStatus << u.RTCStatus;
}

} // namespace

// Writes one row with the box, its inside sensors 0 to 5 and its two outside points. The door
// sensors 6 to 9 are left to ToSET_DoorLog.
void U_Database::ToSET_MFLog(qint16 M_GroupLevel, qint16 M_MFLevel)
{
    // Taken once and used for both the row's start and the write, so the two cannot fall on
    // different sides of midnight.
    const QDateTime moment = Clock::now();
    const QString table = logTableName("tb_MFLogGroup"_L1, M_GroupLevel);
    const MFRecord &box = mfRecord(M_GroupLevel, M_MFLevel);

    QStringList values = logRowStart(moment, {});
    appendBoxBlock(values, M_GroupLevel, M_MFLevel);
    // The sensors follow in index order, and after the box block they add 28, 10 and 8 values.
    // With 8 more from the outside points that makes 54.
    for (int sensor : {0, 1})
        appendThSensor(values, mfISensorRecord(M_GroupLevel, M_MFLevel, sensor));
    for (int sensor : {2, 3})
        appendTypedSensor(values, mfISensorRecord(M_GroupLevel, M_MFLevel, sensor));
    for (int sensor : {4, 5})
        appendStateSensor(values, mfISensorRecord(M_GroupLevel, M_MFLevel, sensor));
    for (int point : {0, 1}) {
        const MFOSensorRecord &p = mfOSensorRecord(M_GroupLevel, M_MFLevel, point);
        values << p.Enable << p.Status << p.Location << p.SubStatus;
    }
    qint16 step = 0;
    // The key is the level text held by the record, not the number passed in. ToGET_Log_Date later
    // looks for a two-digit text such as 01, so the record must hold that form for the row to be
    // found.
    writeLogRow({u"ToSET_MFLog"_s, moment, table, {{"MFLevel"_L1, box.MFLevel}}, values, {}}, step,
                {});
}

// Built like the box log but with the door sensors alone: four sensors of four values, so 16 after
// the box block.
void U_Database::ToSET_DoorLog(qint16 M_GroupLevel, qint16 M_MFLevel)
{
    const QDateTime moment = Clock::now();
    const QString table = logTableName("tb_DoorLogGroup"_L1, M_GroupLevel);
    const MFRecord &box = mfRecord(M_GroupLevel, M_MFLevel);

    QStringList values = logRowStart(moment, {});
    appendBoxBlock(values, M_GroupLevel, M_MFLevel);
    for (int sensor = 6; sensor <= 9; ++sensor)
        appendStateSensor(values, mfISensorRecord(M_GroupLevel, M_MFLevel, sensor));
    // Starts at zero for each row and is not read again here once the call returns.
    qint16 step = 0;
    writeLogRow({u"ToSET_DoorLog"_s, moment, table, {{"MFLevel"_L1, box.MFLevel}}, values, {}},
                step, {});
}

// One row for a fan unit: the box block, the 15 unit values and 9 values of its sensor.
void U_Database::ToSET_FanUnitLog(qint16 M_GroupLevel, qint16 M_MFLevel, qint16 M_FanUnitLevel)
{
    const QDateTime moment = Clock::now();
    const QString table = logTableName("tb_FanUnitLogGroup"_L1, M_GroupLevel);
    const MFRecord &box = mfRecord(M_GroupLevel, M_MFLevel);
    const FanUnitRecord &unit = fanUnitRecord(M_GroupLevel, M_MFLevel, M_FanUnitLevel);

    QStringList values = logRowStart(moment, {});
    appendBoxBlock(values, M_GroupLevel, M_MFLevel);
    appendFanUnitBlock(values, unit);
    // Only sensor 0 of the unit goes into the log.
    const FanUnitSensorRecord &s = fanUnitSensorRecord(M_GroupLevel, M_MFLevel, M_FanUnitLevel, 0);
    values << s.SensorControl << s.CFMDriven << s.Location << s.TempReading << s.TempAlarm
           << s.TempAlert << s.TempLow << s.SensorStatus << s.TempReadingStatus;
    qint16 step = 0;
    // Both levels are needed as keys, because a unit is numbered within its box and the table
    // holds all boxes of the group.
    writeLogRow({u"ToSET_FanUnitLog"_s,
                 moment,
                 table,
                 {{"MFLevel"_L1, box.MFLevel}, {"FanUnit_FanUnitLevel"_L1, unit.FanUnitLevel}},
                 values,
                 {}},
                step, {});
}

// One row for a single fan, repeating the data of its box and unit so that the row can be read
// without the other logs.
void U_Database::ToSET_FanUnitFanLog(qint16 M_GroupLevel, qint16 M_MFLevel, qint16 M_FanUnitLevel,
                                     qint16 M_FanLevel)
{
    const QDateTime moment = Clock::now();
    const QString table = logTableName("tb_FanUnitFanLogGroup"_L1, M_GroupLevel);
    const MFRecord &box = mfRecord(M_GroupLevel, M_MFLevel);
    const FanUnitRecord &unit = fanUnitRecord(M_GroupLevel, M_MFLevel, M_FanUnitLevel);
    // The fan is addressed by all four levels, and a failing lookup here ends the call before
    // anything is written.
    const FanUnitFanRecord &fan
        = fanUnitFanRecord(M_GroupLevel, M_MFLevel, M_FanUnitLevel, M_FanLevel);

    QStringList values = logRowStart(moment, {});
    appendBoxBlock(values, M_GroupLevel, M_MFLevel);
    appendFanUnitBlock(values, unit);
    // Five values of the fan itself close the row, 20 after the box block together with those of
    // the unit.
    values << fan.FanLevel << fan.FanConnection << fan.FanStatus << fan.FanOnOff << fan.FanSpeed;
    qint16 step = 0;
    // These three keys are the columns ToGET_Log_Date filters on for FanUnitFanLog, so their names
    // must stay the same in both places.
    writeLogRow({u"ToSET_FanUnitFanLog"_s,
                 moment,
                 table,
                 {{"MFLevel"_L1, box.MFLevel},
                  {"FanUnit_FanUnitLevel"_L1, unit.FanUnitLevel},
                  {"Fan_FanLevel"_L1, fan.FanLevel}},
                 values,
                 {}},
                step, {});
}

} // namespace vxt
