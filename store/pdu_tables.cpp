// The PDU table (four per box) and its circuits (six per PDU), with the start-up marking of
// every PDU table.
#include "foundation/device_model.h"
#include "foundation/model_array.h"
#include "store/u_database.h"

namespace vxt {

using namespace Qt::StringLiterals;

namespace {

// LastLogTime follows LogInterval in the record but is no column. LogInterval is written
// but never read back: after a load the model keeps its own.
constexpr DeviceColumn<PDURecord> pduColumns[] = {
    {"PDUID"_L1, &PDURecord::PDUID},
    {"MFID"_L1, &PDURecord::MFID},
    {"PDULevel"_L1, &PDURecord::PDULevel},
    {"ManufacturingCode"_L1, &PDURecord::ManufacturingCode},
    {"Enable"_L1, &PDURecord::Enable},
    {"Firmware"_L1, &PDURecord::Firmware},
    {"RealTimeClock"_L1, &PDURecord::RealTimeClock},
    {"Model"_L1, &PDURecord::Model},
    {"Name"_L1, &PDURecord::Name},
    {"Location"_L1, &PDURecord::Location},
    {"Voltage"_L1, &PDURecord::Voltage},
    {"Frequency"_L1, &PDURecord::Frequency},
    {"PowerFactor"_L1, &PDURecord::PowerFactor},
    {"GroupLabel"_L1, &PDURecord::GroupLabel},
    {"TotalNumberOfOutlet"_L1, &PDURecord::TotalNumberOfOutlet},
    {"LogInterval"_L1, &PDURecord::LogInterval, false},
    {"PDUStatus"_L1, &PDURecord::PDUStatus},
    {"SearchStatus"_L1, &PDURecord::SearchStatus},
    {"MaintenanceStatus"_L1, &PDURecord::MaintenanceStatus},
    {"RTCStatus"_L1, &PDURecord::RTCStatus},
    {"LastDateModified"_L1, &PDURecord::LastDateModified},
    {"OverdueData"_L1, &PDURecord::OverdueData},
    {"OverdueSetting"_L1, &PDURecord::OverdueSetting},
};
// PDUID is the key here and the parent link in the circuit, outlet and sensor tables; MFID plays
// that parent part for the PDU rows.
constexpr DeviceTable<PDURecord> tb_PDU {"tb_PDU"_L1, "PDUID"_L1, pduColumns};

// The table keeps the four supply readings right after the level; the record has them last.
constexpr DeviceColumn<PDUCircuitRecord> circuitColumns[] = {
    {"CircuitID"_L1, &PDUCircuitRecord::CircuitID},
    {"PDUID"_L1, &PDUCircuitRecord::PDUID},
    {"CircuitLevel"_L1, &PDUCircuitRecord::CircuitLevel},
    {"Voltage"_L1, &PDUCircuitRecord::Voltage},
    {"Frequency"_L1, &PDUCircuitRecord::Frequency},
    {"PowerFactor"_L1, &PDUCircuitRecord::PowerFactor},
    {"VoltageImbalance"_L1, &PDUCircuitRecord::VoltageImbalance},
    {"LoadAmp"_L1, &PDUCircuitRecord::LoadAmp},
    {"AlarmAmp"_L1, &PDUCircuitRecord::AlarmAmp},
    {"AlertAmp"_L1, &PDUCircuitRecord::AlertAmp},
    {"LowAmp"_L1, &PDUCircuitRecord::LowAmp},
    {"MaxAmp"_L1, &PDUCircuitRecord::MaxAmp},
    {"kWh"_L1, &PDUCircuitRecord::kWh},
    {"kWhTimestamp"_L1, &PDUCircuitRecord::kWhTimestamp},
    {"PeakAmp"_L1, &PDUCircuitRecord::PeakAmp},
    {"PeakAmpTimestamp"_L1, &PDUCircuitRecord::PeakAmpTimestamp},
    {"ActivePower"_L1, &PDUCircuitRecord::ActivePower},
    {"ApparentPower"_L1, &PDUCircuitRecord::ApparentPower},
    {"CircuitStatus"_L1, &PDUCircuitRecord::CircuitStatus},
    {"CircuitBreakerStatus"_L1, &PDUCircuitRecord::CircuitBreakerStatus},
    {"CircuitLoadAmpStatus"_L1, &PDUCircuitRecord::CircuitLoadAmpStatus},
    {"LastDateModified"_L1, &PDUCircuitRecord::LastDateModified},
    {"OverdueData"_L1, &PDUCircuitRecord::OverdueData},
    {"OverdueSetting"_L1, &PDUCircuitRecord::OverdueSetting},
};
// A circuit row has its own CircuitID, so a write of one circuit and a delete of all circuits of a
// PDU go by different columns.
constexpr DeviceTable<PDUCircuitRecord> tb_PDUCircuitV1 {"tb_PDUCircuitV1"_L1, "CircuitID"_L1,
                                                         circuitColumns};

// The logged step of each write stage (Begin, NamedColumns, KeyClause, RunUpdate, TestCount,
// BuildInsert, RunInsert).
constexpr WriteSteps pduSteps {1, 2, 3, 4, 5, 6, 7};
// Begin and the named columns are both logged as 1, the update and the count test both as 3. A
// failing insert is logged as 5 for a circuit but as 7 for a PDU.
constexpr WriteSteps circuitSteps {1, 1, 2, 3, 3, 4, 5};

} // namespace

// Loads the PDUs of one box. The box's record must already hold its MFID, and this load in turn
// supplies the PDUIDs that the circuit, outlet and sensor loads select by, so the order is box,
// PDU, then the children.
void U_Database::ToGET_PDU(qint16 M_GroupLevel, qint16 M_MFLevel)
{
    quietly([&] {
        const QString &mfId = mfRecord(M_GroupLevel, M_MFLevel).MFID;
        openRowSet(selectStatement(tb_PDU.name, "MFID"_L1, "PDULevel"_L1), {bindable(mfId)});
        // The lambda gets the PDU number from readRows and adds the group and box of this call, so
        // rows can only reach records of this box.
        readRows(tb_PDU, "PDULevel"_L1, UnitCount,
                 [&](int pdu) -> PDURecord & { return pduRecord(M_GroupLevel, M_MFLevel, pdu); });
    });
}

// Follows the same path as the PDU load one level down: parent key from the model, rows matched on
// it, each put into the record of its circuit number.
void U_Database::ToGET_PDUCircuitV1(qint16 M_GroupLevel, qint16 M_MFLevel, qint16 M_PDULevel)
{
    quietly([&] {
        const QString &pduId = pduRecord(M_GroupLevel, M_MFLevel, M_PDULevel).PDUID;
        openRowSet(selectStatement(tb_PDUCircuitV1.name, "PDUID"_L1, "CircuitLevel"_L1),
                   {bindable(pduId)});
        readRows(tb_PDUCircuitV1, "CircuitLevel"_L1, PDUCircuitCount,
                 [&](int circuit) -> PDUCircuitRecord & {
                     // Returns a reference to the record in the model, which readRows fills in
                     // place.
                     return pduCircuitRecord(M_GroupLevel, M_MFLevel, M_PDULevel, circuit);
                 });
    });
}

// Writes the PDU's own row only; circuits, outlets and sensors have their own ToSET methods and
// are not touched by this one.
bool U_Database::ToSET_PDU(qint16 M_GroupLevel, qint16 M_MFLevel, qint16 M_PDULevel,
                           const QStringList &M_FieldChanged, qint16 M_FieldNum)
{
    return writeRowLogged(
        tb_PDU, [&]() -> PDURecord & { return pduRecord(M_GroupLevel, M_MFLevel, M_PDULevel); },
        M_FieldChanged, M_FieldNum, u"ToSET_PDU", pduSteps);
}

// Needs the circuit's level besides the three that name the PDU, since a call writes a single
// circuit. The field list is passed on unchanged.
bool U_Database::ToSET_PDUCircuitV1(qint16 M_GroupLevel, qint16 M_MFLevel, qint16 M_PDULevel,
                                    qint16 M_CircuitLevel, const QStringList &M_FieldChanged,
                                    qint16 M_FieldNum)
{
    return writeRowLogged(
        tb_PDUCircuitV1,
        [&]() -> PDUCircuitRecord & {
            // Evaluated within writeRowLogged, so a level that cannot be resolved fails there and
            // not before the logged write has begun.
            return pduCircuitRecord(M_GroupLevel, M_MFLevel, M_PDULevel, M_CircuitLevel);
        },
        M_FieldChanged, M_FieldNum, u"ToSET_PDUCircuitV1", circuitSteps);
}

// Deletes by the parent's PDUID, so one call clears the circuits of the PDU whatever their levels.
void U_Database::ToDEL_PDUCircuitV1(qint16 M_GroupLevel, qint16 M_MFLevel, qint16 M_PDULevel)
{
    quietly([&] {
        deleteDeviceRows(tb_PDUCircuitV1.name, "PDUID"_L1,
                         pduRecord(M_GroupLevel, M_MFLevel, M_PDULevel).PDUID);
    });
}

// Deletes a PDU with all that hangs on it, children first. All four deletes read the PDUID from
// the model's record, so a caller that clears or reuses that record must do so after this returns.
void U_Database::ToDEL_PDU(qint16 M_GroupLevel, qint16 M_MFLevel, qint16 M_PDULevel)
{
    // Each child delete fails on its own; the PDU row goes in any case.
    ToDEL_PDUCircuitV1(M_GroupLevel, M_MFLevel, M_PDULevel);
    ToDEL_PDUOutletV1(M_GroupLevel, M_MFLevel, M_PDULevel);
    ToDEL_PDUSensor(M_GroupLevel, M_MFLevel, M_PDULevel);
    // The PDU's own row goes last: until then the rows of its children still have a parent to
    // point to.
    quietly([&] {
        deleteDeviceRows(tb_PDU.name, "PDUID"_L1,
                         pduRecord(M_GroupLevel, M_MFLevel, M_PDULevel).PDUID);
    });
}

// Marks status columns in four tables without any level or key, working from the sensors up to the
// PDUs. The model's records are not changed here.
void U_Database::ToSET_PDUDisconnected()
{
    // Every row of every group; a failing statement leaves the later tables unmarked. The
    // counts run past 16 bits on a large site and are not used.
    runProcedure(databaseSource(u"ToSET_PDUDisconnected"), [&](qint16 &step) {
        // The step is a reference set ahead of each statement, so after a failure it still tells
        // which table was being marked: 1 sensors, 2 outlets, 3 circuits, 4 PDUs.
        step = 1;
        // The table name is written out because the sensor and outlet table constants sit in the
        // unnamed namespace of another source file. A renamed table has to be changed in both
        // places.
        execute(markingStatement("tb_PDUSensor"_L1,
                                 {"SensorControl"_L1, "SensorStatus"_L1, "TempReadingStatus"_L1,
                                  "HumidReadingStatus"_L1}));
        step = 2;
        execute(markingStatement(
            "tb_PDUOutletV1"_L1,
            {"OutletMesureStatus"_L1, "OutletLoadAmpStatus"_L1, "OutletOnOffStatus"_L1}));
        step = 3;
        // Only the listed columns are handed over; CircuitStatus is not among them.
        execute(markingStatement(tb_PDUCircuitV1.name,
                                 {"CircuitBreakerStatus"_L1, "CircuitLoadAmpStatus"_L1}));
        step = 4;
        // Likewise MaintenanceStatus and RTCStatus are left out for the PDU rows.
        execute(markingStatement(tb_PDU.name, {"PDUStatus"_L1, "SearchStatus"_L1}));
    });
    closeRowSet();
}

} // namespace vxt
