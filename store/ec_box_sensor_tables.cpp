// The inside sensors (10 per box) and outside points (5 per box) of the EC boxes.
#include "foundation/device_model.h"
#include "foundation/model_array.h"
#include "store/u_database.h"

namespace vxt {

using namespace Qt::StringLiterals;

namespace {

// Each entry pairs a column name with the member that holds its value. The members all fit the one
// pointer type of DeviceColumn, so a name paired with the wrong member would still compile; check
// both halves when adding an entry.
constexpr DeviceColumn<MFISensorRecord> mfISensorColumns[] = {
    {"ISensorID"_L1, &MFISensorRecord::ISensorID},
    {"MFID"_L1, &MFISensorRecord::MFID},
    {"ISensorLevel"_L1, &MFISensorRecord::ISensorLevel},
    {"Enable"_L1, &MFISensorRecord::Enable},
    {"Status"_L1, &MFISensorRecord::Status},
    {"Type"_L1, &MFISensorRecord::Type},
    {"Location"_L1, &MFISensorRecord::Location},
    {"SubStatus01"_L1, &MFISensorRecord::SubStatus01},
    {"SubStatus02"_L1, &MFISensorRecord::SubStatus02},
    {"Reading01"_L1, &MFISensorRecord::Reading01},
    {"Reading02"_L1, &MFISensorRecord::Reading02},
    {"Alarm01"_L1, &MFISensorRecord::Alarm01},
    {"Alarm02"_L1, &MFISensorRecord::Alarm02},
    {"Alert01"_L1, &MFISensorRecord::Alert01},
    {"Alert02"_L1, &MFISensorRecord::Alert02},
    {"Low01"_L1, &MFISensorRecord::Low01},
    {"Low02"_L1, &MFISensorRecord::Low02},
    {"LastDateModified"_L1, &MFISensorRecord::LastDateModified},
    {"OverdueData"_L1, &MFISensorRecord::OverdueData},
    {"OverdueSetting"_L1, &MFISensorRecord::OverdueSetting},
};
// Reads, writes and one-column sends share this name, key and column list. ToSET_MFDisconnected
// spells the table name out as text, since this constant is local to the file, so a rename has to
// reach both places.
constexpr DeviceTable<MFISensorRecord> tb_MFISensor {"tb_MFISensor"_L1, "ISensorID"_L1,
                                                     mfISensorColumns};

constexpr DeviceColumn<MFOSensorRecord> mfOSensorColumns[] = {
    {"OSensorID"_L1, &MFOSensorRecord::OSensorID},
    {"MFID"_L1, &MFOSensorRecord::MFID},
    {"OSensorLevel"_L1, &MFOSensorRecord::OSensorLevel},
    {"Enable"_L1, &MFOSensorRecord::Enable},
    {"OperationMode"_L1, &MFOSensorRecord::OperationMode},
    {"Status"_L1, &MFOSensorRecord::Status},
    {"SubStatus"_L1, &MFOSensorRecord::SubStatus},
    {"Type"_L1, &MFOSensorRecord::Type},
    {"Location"_L1, &MFOSensorRecord::Location},
    {"Evt01"_L1, &MFOSensorRecord::Evt01},
    {"Evt02"_L1, &MFOSensorRecord::Evt02},
    {"Evt03"_L1, &MFOSensorRecord::Evt03},
    {"Evt04"_L1, &MFOSensorRecord::Evt04},
    {"Evt05"_L1, &MFOSensorRecord::Evt05},
    {"Evt06"_L1, &MFOSensorRecord::Evt06},
    {"Evt07"_L1, &MFOSensorRecord::Evt07},
    {"Evt08"_L1, &MFOSensorRecord::Evt08},
    {"Evt09"_L1, &MFOSensorRecord::Evt09},
    {"Evt10"_L1, &MFOSensorRecord::Evt10},
    {"Evt11"_L1, &MFOSensorRecord::Evt11},
    {"Evt12"_L1, &MFOSensorRecord::Evt12},
    {"LastDateModified"_L1, &MFOSensorRecord::LastDateModified},
    {"OverdueData"_L1, &MFOSensorRecord::OverdueData},
    {"OverdueSetting"_L1, &MFOSensorRecord::OverdueSetting},
};
// OSensorID is the key of one point's row, while the read and the delete below go by MFID and so
// cover all the points of a box. This table name, too, is repeated as text in
// ToSET_MFDisconnected.
constexpr DeviceTable<MFOSensorRecord> tb_MFOSensor {"tb_MFOSensor"_L1, "OSensorID"_L1,
                                                     mfOSensorColumns};

} // namespace

// Finds the rows through the MFID in the box's record in memory, so that record has to be filled
// first, as ToGET_MF does. Nothing is returned, so the call itself does not tell whether rows were
// read.
void U_Database::ToGET_MFISensor(qint16 M_GroupLevel, qint16 M_MFLevel)
{
    quietly([&] {
        const QString &mfId = mfRecord(M_GroupLevel, M_MFLevel).MFID;
        openRowSet(selectStatement(tb_MFISensor.name, "MFID"_L1, "ISensorLevel"_L1),
                   {bindable(mfId)});
        // The lambda turns a sensor number into the record to fill. Group and box are fixed by the
        // captured arguments, so only records of this one box are reached.
        readRows(tb_MFISensor, "ISensorLevel"_L1, MFISensorCount,
                 [&](int sensor) -> MFISensorRecord & {
                     return mfISensorRecord(M_GroupLevel, M_MFLevel, sensor);
                 });
    });
}

void U_Database::ToGET_MFOSensor(qint16 M_GroupLevel, qint16 M_MFLevel)
{
    quietly([&] {
        const QString &mfId = mfRecord(M_GroupLevel, M_MFLevel).MFID;
        openRowSet(selectStatement(tb_MFOSensor.name, "MFID"_L1, "OSensorLevel"_L1),
                   {bindable(mfId)});
        readRows(tb_MFOSensor, "OSensorLevel"_L1, MFOSensorCount,
                 [&](int point) -> MFOSensorRecord & {
                     return mfOSensorRecord(M_GroupLevel, M_MFLevel, point);
                 });
    });
}

// The record goes over as a lambda, so mfISensorRecord runs when writeRowQuietly calls it and not
// while the arguments are built.
bool U_Database::ToSET_MFISensor(qint16 M_GroupLevel, qint16 M_MFLevel, qint16 M_MFISensorLevel,
                                 const QStringList &M_FieldChanged, qint16 M_FieldNum)
{
    return writeRowQuietly(
        tb_MFISensor,
        [&]() -> MFISensorRecord & {
            return mfISensorRecord(M_GroupLevel, M_MFLevel, M_MFISensorLevel);
        },
        M_FieldChanged, M_FieldNum);
}

bool U_Database::ToSET_MFOSensor(qint16 M_GroupLevel, qint16 M_MFLevel, qint16 M_OSensorLevel,
                                 const QStringList &M_FieldChanged, qint16 M_FieldNum)
{
    return writeRowQuietly(
        tb_MFOSensor,
        [&]() -> MFOSensorRecord & {
            return mfOSensorRecord(M_GroupLevel, M_MFLevel, M_OSensorLevel);
        },
        M_FieldChanged, M_FieldNum);
}

// Goes by MFID and takes no sensor level, so the rows of all the box's inside sensors are meant.
// If the connection is gone, changeDeviceRows holds the delete and drops the held writes of this
// table with the same MFID, which the delete would undo. The records in memory stay as they are.
void U_Database::ToDEL_MFISensor(qint16 M_GroupLevel, qint16 M_MFLevel)
{
    quietly([&] {
        deleteDeviceRows(tb_MFISensor.name, "MFID"_L1, mfRecord(M_GroupLevel, M_MFLevel).MFID);
    });
}

void U_Database::ToDEL_MFOSensor(qint16 M_GroupLevel, qint16 M_MFLevel)
{
    quietly([&] {
        deleteDeviceRows(tb_MFOSensor.name, "MFID"_L1, mfRecord(M_GroupLevel, M_MFLevel).MFID);
    });
}

// Alert01 takes the temperature alert and Alert02, in the method below, the humidity alert.
// Exchanging the two names would compile and put each value in the other's column.
bool U_Database::ToSendCmd_MFISensorTempAlert(qint16 M_GroupLevel, qint16 M_MFLevel,
                                              qint16 M_SensorLevel, const QString &M_TempAlert)
{
    return sendOneColumn(tb_MFISensor, mfISensorRecord(M_GroupLevel, M_MFLevel, M_SensorLevel),
                         "Alert01"_L1, M_TempAlert, u"ToSendCmd_MFISensorTempAlert");
}

bool U_Database::ToSendCmd_MFISensorHumidAlert(qint16 M_GroupLevel, qint16 M_MFLevel,
                                               qint16 M_SensorLevel, const QString &M_HumidAlert)
{
    return sendOneColumn(tb_MFISensor, mfISensorRecord(M_GroupLevel, M_MFLevel, M_SensorLevel),
                         "Alert02"_L1, M_HumidAlert, u"ToSendCmd_MFISensorHumidAlert");
}

// M_SensorLevel counts outside points here, not inside sensors: both the record and the table are
// those of the outside points.
bool U_Database::ToSendCmd_LampEnableDisable(qint16 M_GroupLevel, qint16 M_MFLevel,
                                             qint16 M_SensorLevel, const QString &M_Enable)
{
    return sendOneColumn(tb_MFOSensor, mfOSensorRecord(M_GroupLevel, M_MFLevel, M_SensorLevel),
                         "Enable"_L1, M_Enable, u"ToSendCmd_LampEnableDisable");
}

} // namespace vxt
