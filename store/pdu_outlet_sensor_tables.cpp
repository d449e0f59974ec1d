// The outlets (72 per PDU) and the temperature and humidity sensors (2 per PDU) of the PDUs.
#include "foundation/device_model.h"
#include "foundation/model_array.h"
#include "store/u_database.h"

namespace vxt {

using namespace Qt::StringLiterals;

namespace {

// The table keeps the two power readings after the peak; the record has them last. LogInterval
// is written but never read back.
constexpr DeviceColumn<PDUOutletRecord> outletColumns[] = {
    {"OutletID"_L1, &PDUOutletRecord::OutletID},
    {"PDUID"_L1, &PDUOutletRecord::PDUID},
    {"OutletLevel"_L1, &PDUOutletRecord::OutletLevel},
    {"Name"_L1, &PDUOutletRecord::Name},
    {"OutletType"_L1, &PDUOutletRecord::OutletType},
    {"OutletControl"_L1, &PDUOutletRecord::OutletControl},
    {"OutletNumber"_L1, &PDUOutletRecord::OutletNumber},
    {"OutletCircuitType"_L1, &PDUOutletRecord::OutletCircuitType},
    {"LoadAmp"_L1, &PDUOutletRecord::LoadAmp},
    {"AlarmAmp"_L1, &PDUOutletRecord::AlarmAmp},
    {"AlertAmp"_L1, &PDUOutletRecord::AlertAmp},
    {"LowAmp"_L1, &PDUOutletRecord::LowAmp},
    {"MaxAmp"_L1, &PDUOutletRecord::MaxAmp},
    {"kWh"_L1, &PDUOutletRecord::kWh},
    {"kWhTimestamp"_L1, &PDUOutletRecord::kWhTimestamp},
    {"PeakAmp"_L1, &PDUOutletRecord::PeakAmp},
    {"PeakAmpTimestamp"_L1, &PDUOutletRecord::PeakAmpTimestamp},
    {"ActivePower"_L1, &PDUOutletRecord::ActivePower},
    {"ApparentPower"_L1, &PDUOutletRecord::ApparentPower},
    {"OutletOnDelayTime"_L1, &PDUOutletRecord::OutletOnDelayTime},
    {"OutletOffDelayTime"_L1, &PDUOutletRecord::OutletOffDelayTime},
    {"LogInterval"_L1, &PDUOutletRecord::LogInterval, false},
    {"OutletMesureStatus"_L1, &PDUOutletRecord::OutletMesureStatus},
    {"OutletLoadAmpStatus"_L1, &PDUOutletRecord::OutletLoadAmpStatus},
    {"OutletOnOffStatus"_L1, &PDUOutletRecord::OutletOnOffStatus},
    {"LastDateModified"_L1, &PDUOutletRecord::LastDateModified},
    {"OverdueData"_L1, &PDUOutletRecord::OverdueData},
    {"OverdueSetting"_L1, &PDUOutletRecord::OverdueSetting},
};
// OutletID identifies the row itself, while PDUID names the PDU it belongs to. The load and the
// delete below match on PDUID, because they handle the outlets of a PDU as one set.
constexpr DeviceTable<PDUOutletRecord> tb_PDUOutletV1 {"tb_PDUOutletV1"_L1, "OutletID"_L1,
                                                       outletColumns};

// The table keeps LogInterval before the statuses; the record after them.
constexpr DeviceColumn<PDUSensorRecord> sensorColumns[] = {
    {"SensorID"_L1, &PDUSensorRecord::SensorID},
    {"PDUID"_L1, &PDUSensorRecord::PDUID},
    {"SensorLevel"_L1, &PDUSensorRecord::SensorLevel},
    {"SensorControl"_L1, &PDUSensorRecord::SensorControl},
    {"Location"_L1, &PDUSensorRecord::Location},
    {"TempReading"_L1, &PDUSensorRecord::TempReading},
    {"TempAlarm"_L1, &PDUSensorRecord::TempAlarm},
    {"TempAlert"_L1, &PDUSensorRecord::TempAlert},
    {"TempLow"_L1, &PDUSensorRecord::TempLow},
    {"PeakTemp"_L1, &PDUSensorRecord::PeakTemp},
    {"PeakTempTimestamp"_L1, &PDUSensorRecord::PeakTempTimestamp},
    {"HumidReading"_L1, &PDUSensorRecord::HumidReading},
    {"HumidAlarm"_L1, &PDUSensorRecord::HumidAlarm},
    {"HumidAlert"_L1, &PDUSensorRecord::HumidAlert},
    {"HumidLow"_L1, &PDUSensorRecord::HumidLow},
    {"PeakHumid"_L1, &PDUSensorRecord::PeakHumid},
    {"PeakHumidTimestamp"_L1, &PDUSensorRecord::PeakHumidTimestamp},
    {"LogInterval"_L1, &PDUSensorRecord::LogInterval, false},
    {"SensorStatus"_L1, &PDUSensorRecord::SensorStatus},
    {"TempReadingStatus"_L1, &PDUSensorRecord::TempReadingStatus},
    {"HumidReadingStatus"_L1, &PDUSensorRecord::HumidReadingStatus},
    {"LastDateModified"_L1, &PDUSensorRecord::LastDateModified},
    {"OverdueData"_L1, &PDUSensorRecord::OverdueData},
    {"OverdueSetting"_L1, &PDUSensorRecord::OverdueSetting},
};
// As with the outlets, SensorID is the row's own key and PDUID the link to the parent that the
// load and the delete go by.
constexpr DeviceTable<PDUSensorRecord> tb_PDUSensor {"tb_PDUSensor"_L1, "SensorID"_L1,
                                                     sensorColumns};

// The logged step of each write stage (Begin, NamedColumns, KeyClause, RunUpdate, TestCount,
// BuildInsert, RunInsert).
constexpr WriteSteps outletSteps {99, 1, 2, 3, 4, 5, 6};
// Some stages share a number here: a logged 3 means the key clause or the update, a logged 4 the
// count test or the building of the insert. For an outlet 3 is the update alone, so a step can
// only be read together with the procedure name logged with it.
constexpr WriteSteps sensorSteps {1, 2, 3, 3, 4, 4, 5};

} // namespace

// Loads the outlets of one PDU into the model. The PDU's own record must hold its PDUID by then;
// ToGET_PDU reads that column, so the PDU load has to come before this one.
void U_Database::ToGET_PDUOutletV1(qint16 M_GroupLevel, qint16 M_MFLevel, qint16 M_PDULevel)
{
    quietly([&] {
        // Looked up inside the quietly body, so that a failure to reach the record is handled like
        // a failure of the statement.
        const QString &pduId = pduRecord(M_GroupLevel, M_MFLevel, M_PDULevel).PDUID;
        openRowSet(selectStatement(tb_PDUOutletV1.name, "PDUID"_L1, "OutletLevel"_L1),
                   {bindable(pduId)});
        // Takes its rows from the row set the call above left open in this object, so nothing that
        // opens or closes a row set may come between the two.
        readRows(tb_PDUOutletV1, "OutletLevel"_L1, PDUOutletCount,
                 [&](int outlet) -> PDUOutletRecord & {
                     // The return type is spelled out because a lambda without it returns by
                     // value: the columns would then land in a copy and not in the model's record.
                     return pduOutletRecord(M_GroupLevel, M_MFLevel, M_PDULevel, outlet);
                 });
    });
}

// Has its own row set and its own quietly body, so sensors and outlets can be loaded in either
// order, as long as the PDU itself came first.
void U_Database::ToGET_PDUSensor(qint16 M_GroupLevel, qint16 M_MFLevel, qint16 M_PDULevel)
{
    quietly([&] {
        const QString &pduId = pduRecord(M_GroupLevel, M_MFLevel, M_PDULevel).PDUID;
        openRowSet(selectStatement(tb_PDUSensor.name, "PDUID"_L1, "SensorLevel"_L1),
                   {bindable(pduId)});
        readRows(tb_PDUSensor, "SensorLevel"_L1, PDUSensorCount,
                 [&](int sensor) -> PDUSensorRecord & {
                     // The three levels of the PDU are fixed for the whole load; only the sensor
                     // number changes from call to call.
                     return pduSensorRecord(M_GroupLevel, M_MFLevel, M_PDULevel, sensor);
                 });
    });
}

// Writes one outlet from the model to its row, so the new values must be in the record before the
// call. The changed field names and their number are handed on as they came, and the result is
// that of writeRowLogged.
bool U_Database::ToSET_PDUOutletV1(qint16 M_GroupLevel, qint16 M_MFLevel, qint16 M_PDULevel,
                                   qint16 M_PDUOutletLevel, const QStringList &M_FieldChanged,
                                   qint16 M_FieldNum)
{
    return writeRowLogged(
        tb_PDUOutletV1,
        [&]() -> PDUOutletRecord & {
            // Passed as a function and not as a record, so the lookup happens inside
            // writeRowLogged, under the procedure name and steps given below.
            return pduOutletRecord(M_GroupLevel, M_MFLevel, M_PDULevel, M_PDUOutletLevel);
        },
        M_FieldChanged, M_FieldNum, u"ToSET_PDUOutletV1", outletSteps);
}

// The sensor counterpart of ToSET_PDUOutletV1. It differs in the table, the record and the step
// numbers, which must be those of sensorSteps for the log to be read correctly.
bool U_Database::ToSET_PDUSensor(qint16 M_GroupLevel, qint16 M_MFLevel, qint16 M_PDULevel,
                                 qint16 M_PDUSensorLevel, const QStringList &M_FieldChanged,
                                 qint16 M_FieldNum)
{
    return writeRowLogged(
        tb_PDUSensor,
        [&]() -> PDUSensorRecord & {
            return pduSensorRecord(M_GroupLevel, M_MFLevel, M_PDULevel, M_PDUSensorLevel);
        },
        M_FieldChanged, M_FieldNum, u"ToSET_PDUSensor", sensorSteps);
}

// Removes all outlet rows of the PDU with one match on PDUID, not one outlet at a time. The model
// is only read for the key; its outlet records stay as they are.
void U_Database::ToDEL_PDUOutletV1(qint16 M_GroupLevel, qint16 M_MFLevel, qint16 M_PDULevel)
{
    quietly([&] {
        deleteDeviceRows(tb_PDUOutletV1.name, "PDUID"_L1,
                         pduRecord(M_GroupLevel, M_MFLevel, M_PDULevel).PDUID);
    });
}

void U_Database::ToDEL_PDUSensor(qint16 M_GroupLevel, qint16 M_MFLevel, qint16 M_PDULevel)
{
    quietly([&] {
        // The key comes from the PDU's record, not from a sensor's, so the sensors need not have
        // been loaded for their rows to go.
        deleteDeviceRows(tb_PDUSensor.name, "PDUID"_L1,
                         pduRecord(M_GroupLevel, M_MFLevel, M_PDULevel).PDUID);
    });
}

} // namespace vxt
