// The fan units (four per box), their fans (nine per unit) and their one temperature sensor.
#include "foundation/device_model.h"
#include "foundation/model_array.h"
#include "store/u_database.h"

namespace vxt {

using namespace Qt::StringLiterals;

namespace {

// FanUnitInfoText and LastLogTime sit between columns in the record but are no columns.
constexpr DeviceColumn<FanUnitRecord> fanUnitColumns[] = {
    {"FanUnitID"_L1, &FanUnitRecord::FanUnitID},
    {"MFID"_L1, &FanUnitRecord::MFID},
    {"FanUnitLevel"_L1, &FanUnitRecord::FanUnitLevel},
    {"ManufacturingCode"_L1, &FanUnitRecord::ManufacturingCode},
    {"Enable"_L1, &FanUnitRecord::Enable},
    {"Firmware"_L1, &FanUnitRecord::Firmware},
    {"RealTimeClock"_L1, &FanUnitRecord::RealTimeClock},
    {"Model"_L1, &FanUnitRecord::Model},
    {"Name"_L1, &FanUnitRecord::Name},
    {"Location"_L1, &FanUnitRecord::Location},
    {"CFM"_L1, &FanUnitRecord::CFM},
    {"TotalNumberOfFan"_L1, &FanUnitRecord::TotalNumberOfFan},
    {"FanUnitLayout"_L1, &FanUnitRecord::FanUnitLayout},
    {"LogInterval"_L1, &FanUnitRecord::LogInterval},
    {"FanUnitStatus"_L1, &FanUnitRecord::FanUnitStatus},
    {"SearchStatus"_L1, &FanUnitRecord::SearchStatus},
    {"MaintenanceStatus"_L1, &FanUnitRecord::MaintenanceStatus},
    {"RTCStatus"_L1, &FanUnitRecord::RTCStatus},
    {"LastDateModified"_L1, &FanUnitRecord::LastDateModified},
    {"OverdueData"_L1, &FanUnitRecord::OverdueData},
    {"OverdueSetting"_L1, &FanUnitRecord::OverdueSetting},
};
// FanUnitID ties the three tables together: it is the key here and the column by which a unit's
// fans and sensor are found.
constexpr DeviceTable<FanUnitRecord> tb_FanUnit {"tb_FanUnit"_L1, "FanUnitID"_L1, fanUnitColumns};

// FanAuxText and LastLogTime are no columns.
constexpr DeviceColumn<FanUnitFanRecord> fanColumns[] = {
    {"FanID"_L1, &FanUnitFanRecord::FanID},
    {"FanUnitID"_L1, &FanUnitFanRecord::FanUnitID},
    {"FanLevel"_L1, &FanUnitFanRecord::FanLevel},
    {"FanConnection"_L1, &FanUnitFanRecord::FanConnection},
    {"FanStatus"_L1, &FanUnitFanRecord::FanStatus},
    {"FanOnOff"_L1, &FanUnitFanRecord::FanOnOff},
    {"FanSpeed"_L1, &FanUnitFanRecord::FanSpeed},
    {"LogInterval"_L1, &FanUnitFanRecord::LogInterval},
    {"LastDateModified"_L1, &FanUnitFanRecord::LastDateModified},
    {"OverdueData"_L1, &FanUnitFanRecord::OverdueData},
    {"OverdueSetting"_L1, &FanUnitFanRecord::OverdueSetting},
};
// FanID is the key of one fan's row, while ToGET_FanUnitFan and ToDEL_FanUnitFan search by the
// FanUnitID in that row.
constexpr DeviceTable<FanUnitFanRecord> tb_FanUnitFan {"tb_FanUnitFan"_L1, "FanID"_L1, fanColumns};

// Some of these names are written again further down: three in ToSET_FanUnitDisconnected and
// TempAlert in ToSendCmd_FanUnitSensorTempAlert. A renamed column has to be changed there as well.
constexpr DeviceColumn<FanUnitSensorRecord> fanSensorColumns[] = {
    {"SensorID"_L1, &FanUnitSensorRecord::SensorID},
    {"FanUnitID"_L1, &FanUnitSensorRecord::FanUnitID},
    {"SensorLevel"_L1, &FanUnitSensorRecord::SensorLevel},
    {"SensorControl"_L1, &FanUnitSensorRecord::SensorControl},
    {"CFMDriven"_L1, &FanUnitSensorRecord::CFMDriven},
    {"Location"_L1, &FanUnitSensorRecord::Location},
    {"TempReading"_L1, &FanUnitSensorRecord::TempReading},
    {"TempAlarm"_L1, &FanUnitSensorRecord::TempAlarm},
    {"TempAlert"_L1, &FanUnitSensorRecord::TempAlert},
    {"TempLow"_L1, &FanUnitSensorRecord::TempLow},
    {"SensorStatus"_L1, &FanUnitSensorRecord::SensorStatus},
    {"TempReadingStatus"_L1, &FanUnitSensorRecord::TempReadingStatus},
    {"LastDateModified"_L1, &FanUnitSensorRecord::LastDateModified},
    {"OverdueData"_L1, &FanUnitSensorRecord::OverdueData},
    {"OverdueSetting"_L1, &FanUnitSensorRecord::OverdueSetting},
};
constexpr DeviceTable<FanUnitSensorRecord> tb_FanUnitSensor {"tb_FanUnitSensor"_L1, "SensorID"_L1,
                                                             fanSensorColumns};

} // namespace

// The middle step of a chain: ToGET_MF puts MFID into the box record, this read finds the units by
// it and fills in their FanUnitID, and the fan and sensor reads search by that. Out of order, a
// read searches by whatever id the record holds at that moment.
void U_Database::ToGET_FanUnit(qint16 M_GroupLevel, qint16 M_MFLevel)
{
    quietly([&] {
        const QString &mfId = mfRecord(M_GroupLevel, M_MFLevel).MFID;
        openRowSet(selectStatement(tb_FanUnit.name, "MFID"_L1, "FanUnitLevel"_L1),
                   {bindable(mfId)});
        readRows(tb_FanUnit, "FanUnitLevel"_L1, UnitCount, [&](int unit) -> FanUnitRecord & {
            return fanUnitRecord(M_GroupLevel, M_MFLevel, unit);
        });
    });
}

// The three levels serve only to find the unit's record in memory; the query itself gets just the
// FanUnitID held there, so ToGET_FanUnit has to come first.
void U_Database::ToGET_FanUnitFan(qint16 M_GroupLevel, qint16 M_MFLevel, qint16 M_FanUnitLevel)
{
    quietly([&] {
        const QString &unitId = fanUnitRecord(M_GroupLevel, M_MFLevel, M_FanUnitLevel).FanUnitID;
        openRowSet(selectStatement(tb_FanUnitFan.name, "FanUnitID"_L1, "FanLevel"_L1),
                   {bindable(unitId)});
        // Three levels are captured and fixed, and only the fan number varies, so the rows can
        // land in no other unit's records.
        readRows(tb_FanUnitFan, "FanLevel"_L1, FanUnitFanCount, [&](int fan) -> FanUnitFanRecord & {
            return fanUnitFanRecord(M_GroupLevel, M_MFLevel, M_FanUnitLevel, fan);
        });
    });
}

// A unit has one sensor, yet it is read by level column, count and lambda just like the fans, so
// its record is still addressed by a level.
void U_Database::ToGET_FanUnitSensor(qint16 M_GroupLevel, qint16 M_MFLevel, qint16 M_FanUnitLevel)
{
    quietly([&] {
        const QString &unitId = fanUnitRecord(M_GroupLevel, M_MFLevel, M_FanUnitLevel).FanUnitID;
        openRowSet(selectStatement(tb_FanUnitSensor.name, "FanUnitID"_L1, "SensorLevel"_L1),
                   {bindable(unitId)});
        readRows(tb_FanUnitSensor, "SensorLevel"_L1, FanUnitSensorCount,
                 [&](int sensor) -> FanUnitSensorRecord & {
                     return fanUnitSensorRecord(M_GroupLevel, M_MFLevel, M_FanUnitLevel, sensor);
                 });
    });
}

// The lambda puts off the record lookup until writeRowQuietly asks for it, and that call's result
// is returned unchanged.
bool U_Database::ToSET_FanUnit(qint16 M_GroupLevel, qint16 M_MFLevel, qint16 M_FanUnitLevel,
                               const QStringList &M_FieldChanged, qint16 M_FieldNum)
{
    return writeRowQuietly(
        tb_FanUnit,
        [&]() -> FanUnitRecord & { return fanUnitRecord(M_GroupLevel, M_MFLevel, M_FanUnitLevel); },
        M_FieldChanged, M_FieldNum);
}

// M_FanLevel only picks the record; the row's own key is the FanID held in it, not the level.
bool U_Database::ToSET_FanUnitFan(qint16 M_GroupLevel, qint16 M_MFLevel, qint16 M_FanUnitLevel,
                                  qint16 M_FanLevel, const QStringList &M_FieldChanged,
                                  qint16 M_FieldNum)
{
    return writeRowQuietly(
        tb_FanUnitFan,
        [&]() -> FanUnitFanRecord & {
            return fanUnitFanRecord(M_GroupLevel, M_MFLevel, M_FanUnitLevel, M_FanLevel);
        },
        M_FieldChanged, M_FieldNum);
}

bool U_Database::ToSET_FanUnitSensor(qint16 M_GroupLevel, qint16 M_MFLevel, qint16 M_FanUnitLevel,
                                     qint16 M_SensorLevel, const QStringList &M_FieldChanged,
                                     qint16 M_FieldNum)
{
    return writeRowQuietly(
        tb_FanUnitSensor,
        [&]() -> FanUnitSensorRecord & {
            return fanUnitSensorRecord(M_GroupLevel, M_MFLevel, M_FanUnitLevel, M_SensorLevel);
        },
        M_FieldChanged, M_FieldNum);
}

// Goes by FanUnitID, so all the unit's fans are meant. If the connection is gone, the delete is
// held and the held writes of these fans are dropped; a fan written after that is held behind the
// delete and so is not removed by it.
void U_Database::ToDEL_FanUnitFan(qint16 M_GroupLevel, qint16 M_MFLevel, qint16 M_FanUnitLevel)
{
    quietly([&] {
        deleteDeviceRows(tb_FanUnitFan.name, "FanUnitID"_L1,
                         fanUnitRecord(M_GroupLevel, M_MFLevel, M_FanUnitLevel).FanUnitID);
    });
}

// The id is read from the unit's record at the call. A held delete keeps its own copy of it, so a
// later change of the record does not turn the delete on another unit.
void U_Database::ToDEL_FanUnitSensor(qint16 M_GroupLevel, qint16 M_MFLevel, qint16 M_FanUnitLevel)
{
    quietly([&] {
        deleteDeviceRows(tb_FanUnitSensor.name, "FanUnitID"_L1,
                         fanUnitRecord(M_GroupLevel, M_MFLevel, M_FanUnitLevel).FanUnitID);
    });
}

void U_Database::ToDEL_FanUnit(qint16 M_GroupLevel, qint16 M_MFLevel, qint16 M_FanUnitLevel)
{
    // Each child delete fails on its own; the unit row goes in any case.
    ToDEL_FanUnitFan(M_GroupLevel, M_MFLevel, M_FanUnitLevel);
    ToDEL_FanUnitSensor(M_GroupLevel, M_MFLevel, M_FanUnitLevel);
    // The unit's FanUnitID is looked up again here; the two deletes before it leave the record
    // alone, so all three work with the same id.
    quietly([&] {
        deleteDeviceRows(tb_FanUnit.name, "FanUnitID"_L1,
                         fanUnitRecord(M_GroupLevel, M_MFLevel, M_FanUnitLevel).FanUnitID);
    });
}

// Takes no levels, so it is not tied to one box or unit. The sensor and fan tables come before the
// unit table.
void U_Database::ToSET_FanUnitDisconnected()
{
    // A failing statement leaves the later tables unmarked.
    quietly([&] {
        execute(markingStatement(tb_FanUnitSensor.name,
                                 {"SensorControl"_L1, "SensorStatus"_L1, "TempReadingStatus"_L1}));
        // FanSpeed is listed along with the status columns, whereas the sensor's TempReading is
        // missing from the list above and only its TempReadingStatus is marked.
        execute(
            markingStatement(tb_FanUnitFan.name,
                             {"FanConnection"_L1, "FanStatus"_L1, "FanOnOff"_L1, "FanSpeed"_L1}));
        execute(markingStatement(tb_FanUnit.name, {"FanUnitStatus"_L1, "SearchStatus"_L1}));
    });
}

// The fan unit's sensor has a single alert column, TempAlert, unlike the inside sensors of a box
// with their Alert01 and Alert02.
bool U_Database::ToSendCmd_FanUnitSensorTempAlert(qint16 M_GroupLevel, qint16 M_MFLevel,
                                                  qint16 M_FanUnitLevel, qint16 M_SensorLevel,
                                                  const QString &M_TempAlert)
{
    // The record is looked up while the arguments are built, before sendOneColumn starts, unlike
    // the lambdas of the ToSET methods.
    return sendOneColumn(
        tb_FanUnitSensor,
        fanUnitSensorRecord(M_GroupLevel, M_MFLevel, M_FanUnitLevel, M_SensorLevel), "TempAlert"_L1,
        M_TempAlert, u"ToSendCmd_FanUnitSensorTempAlert");
}

} // namespace vxt
