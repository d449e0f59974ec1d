/*
 * Tests the store's writes, reads, deletes and disconnected marking for PDUs and their circuits,
 * outlets and sensors against live tables. A test fills elements of the global device model
 * through the build helpers, calls a store member with zero-based positions, then checks the table
 * rows, the model or the error log. Model, settings and log folder are shared state, which the
 * fixture sets up around each test. The PDU must be built before its items, because their ids
 * start with its PDUID. The column lists drive the whole-record comparisons in both directions,
 * row against record and record against earlier copy.
 */
#include "foundation/settings_record.h"
#include "tests/store/store_fixture.h"
#include "tests/support/program_folder.h"

#include <QDirIterator>
#include <functional>

namespace vxt {
namespace {

using test::awkwardText;
using test::ColumnField;
using test::fillDistinct;

using test::Stamp;
using test::two;

// The columns in table order.
const std::vector<ColumnField<PDURecord>> pduColumns = {
    VXT_COLUMN(PDURecord, PDUID),
    VXT_COLUMN(PDURecord, MFID),
    VXT_COLUMN(PDURecord, PDULevel),
    VXT_COLUMN(PDURecord, ManufacturingCode),
    VXT_COLUMN(PDURecord, Enable),
    VXT_COLUMN(PDURecord, Firmware),
    VXT_COLUMN(PDURecord, RealTimeClock),
    VXT_COLUMN(PDURecord, Model),
    VXT_COLUMN(PDURecord, Name),
    VXT_COLUMN(PDURecord, Location),
    VXT_COLUMN(PDURecord, Voltage),
    VXT_COLUMN(PDURecord, Frequency),
    VXT_COLUMN(PDURecord, PowerFactor),
    VXT_COLUMN(PDURecord, GroupLabel),
    VXT_COLUMN(PDURecord, TotalNumberOfOutlet),
    VXT_COLUMN(PDURecord, LogInterval),
    VXT_COLUMN(PDURecord, PDUStatus),
    VXT_COLUMN(PDURecord, SearchStatus),
    VXT_COLUMN(PDURecord, MaintenanceStatus),
    VXT_COLUMN(PDURecord, RTCStatus),
    VXT_COLUMN(PDURecord, LastDateModified),
    VXT_COLUMN(PDURecord, OverdueData),
    VXT_COLUMN(PDURecord, OverdueSetting),
};
// No LogInterval here, unlike the other three lists, so expectReadBack compares each circuit
// column with the written value.
const std::vector<ColumnField<PDUCircuitRecord>> circuitColumns = {
    VXT_COLUMN(PDUCircuitRecord, CircuitID),
    VXT_COLUMN(PDUCircuitRecord, PDUID),
    VXT_COLUMN(PDUCircuitRecord, CircuitLevel),
    VXT_COLUMN(PDUCircuitRecord, Voltage),
    VXT_COLUMN(PDUCircuitRecord, Frequency),
    VXT_COLUMN(PDUCircuitRecord, PowerFactor),
    VXT_COLUMN(PDUCircuitRecord, VoltageImbalance),
    VXT_COLUMN(PDUCircuitRecord, LoadAmp),
    VXT_COLUMN(PDUCircuitRecord, AlarmAmp),
    VXT_COLUMN(PDUCircuitRecord, AlertAmp),
    VXT_COLUMN(PDUCircuitRecord, LowAmp),
    VXT_COLUMN(PDUCircuitRecord, MaxAmp),
    VXT_COLUMN(PDUCircuitRecord, kWh),
    VXT_COLUMN(PDUCircuitRecord, kWhTimestamp),
    VXT_COLUMN(PDUCircuitRecord, PeakAmp),
    VXT_COLUMN(PDUCircuitRecord, PeakAmpTimestamp),
    VXT_COLUMN(PDUCircuitRecord, ActivePower),
    VXT_COLUMN(PDUCircuitRecord, ApparentPower),
    VXT_COLUMN(PDUCircuitRecord, CircuitStatus),
    VXT_COLUMN(PDUCircuitRecord, CircuitBreakerStatus),
    VXT_COLUMN(PDUCircuitRecord, CircuitLoadAmpStatus),
    VXT_COLUMN(PDUCircuitRecord, LastDateModified),
    VXT_COLUMN(PDUCircuitRecord, OverdueData),
    VXT_COLUMN(PDUCircuitRecord, OverdueSetting),
};
// The field names double as column names, so a spelling such as OutletMesureStatus has to stay as
// the table has it.
const std::vector<ColumnField<PDUOutletRecord>> outletColumns = {
    VXT_COLUMN(PDUOutletRecord, OutletID),
    VXT_COLUMN(PDUOutletRecord, PDUID),
    VXT_COLUMN(PDUOutletRecord, OutletLevel),
    VXT_COLUMN(PDUOutletRecord, Name),
    VXT_COLUMN(PDUOutletRecord, OutletType),
    VXT_COLUMN(PDUOutletRecord, OutletControl),
    VXT_COLUMN(PDUOutletRecord, OutletNumber),
    VXT_COLUMN(PDUOutletRecord, OutletCircuitType),
    VXT_COLUMN(PDUOutletRecord, LoadAmp),
    VXT_COLUMN(PDUOutletRecord, AlarmAmp),
    VXT_COLUMN(PDUOutletRecord, AlertAmp),
    VXT_COLUMN(PDUOutletRecord, LowAmp),
    VXT_COLUMN(PDUOutletRecord, MaxAmp),
    VXT_COLUMN(PDUOutletRecord, kWh),
    VXT_COLUMN(PDUOutletRecord, kWhTimestamp),
    VXT_COLUMN(PDUOutletRecord, PeakAmp),
    VXT_COLUMN(PDUOutletRecord, PeakAmpTimestamp),
    VXT_COLUMN(PDUOutletRecord, ActivePower),
    VXT_COLUMN(PDUOutletRecord, ApparentPower),
    VXT_COLUMN(PDUOutletRecord, OutletOnDelayTime),
    VXT_COLUMN(PDUOutletRecord, OutletOffDelayTime),
    VXT_COLUMN(PDUOutletRecord, LogInterval),
    VXT_COLUMN(PDUOutletRecord, OutletMesureStatus),
    VXT_COLUMN(PDUOutletRecord, OutletLoadAmpStatus),
    VXT_COLUMN(PDUOutletRecord, OutletOnOffStatus),
    VXT_COLUMN(PDUOutletRecord, LastDateModified),
    VXT_COLUMN(PDUOutletRecord, OverdueData),
    VXT_COLUMN(PDUOutletRecord, OverdueSetting),
};
// LogInterval is in this list because the insert writes it, although a read does not bring it
// back.
const std::vector<ColumnField<PDUSensorRecord>> sensorColumns = {
    VXT_COLUMN(PDUSensorRecord, SensorID),
    VXT_COLUMN(PDUSensorRecord, PDUID),
    VXT_COLUMN(PDUSensorRecord, SensorLevel),
    VXT_COLUMN(PDUSensorRecord, SensorControl),
    VXT_COLUMN(PDUSensorRecord, Location),
    VXT_COLUMN(PDUSensorRecord, TempReading),
    VXT_COLUMN(PDUSensorRecord, TempAlarm),
    VXT_COLUMN(PDUSensorRecord, TempAlert),
    VXT_COLUMN(PDUSensorRecord, TempLow),
    VXT_COLUMN(PDUSensorRecord, PeakTemp),
    VXT_COLUMN(PDUSensorRecord, PeakTempTimestamp),
    VXT_COLUMN(PDUSensorRecord, HumidReading),
    VXT_COLUMN(PDUSensorRecord, HumidAlarm),
    VXT_COLUMN(PDUSensorRecord, HumidAlert),
    VXT_COLUMN(PDUSensorRecord, HumidLow),
    VXT_COLUMN(PDUSensorRecord, PeakHumid),
    VXT_COLUMN(PDUSensorRecord, PeakHumidTimestamp),
    VXT_COLUMN(PDUSensorRecord, LogInterval),
    VXT_COLUMN(PDUSensorRecord, SensorStatus),
    VXT_COLUMN(PDUSensorRecord, TempReadingStatus),
    VXT_COLUMN(PDUSensorRecord, HumidReadingStatus),
    VXT_COLUMN(PDUSensorRecord, LastDateModified),
    VXT_COLUMN(PDUSensorRecord, OverdueData),
    VXT_COLUMN(PDUSensorRecord, OverdueSetting),
};

// Every column field but LogInterval, which the reads leave to the model.
template<class Record>
void expectReadBack(const Record &read, const Record &written,
                    const std::vector<ColumnField<Record>> &columns)
{
    // The field is a pointer to member, so one loop serves all four record types, and the column
    // name in the message tells which comparison failed.
    for (const ColumnField<Record> &c : columns) {
        // 600 is what the element holds after a reset. The written record carries a fill value
        // here, so a read that did copy the column would fail this check. The caller must
        // therefore reset the element before reading.
        if (QLatin1StringView(c.name) == QLatin1StringView("LogInterval"))
            EXPECT_EQ(read.*(c.field), "600") << c.name;
        else
            EXPECT_EQ(read.*(c.field), written.*(c.field)) << c.name;
    }
}

// Points the global settings at a folder of the test's own, so that the error log can be read back
// line by line, and offers builders for model elements whose ids match their position.
class PduTables : public test::StoreTest
{
protected:
    // The settings are reset before the three values are set, so nothing left by an earlier test
    // takes part. The reset has to come first, or it would undo the folder and the log switches.
    void SetUp() override
    {
        StoreTest::SetUp();
        resetSettingsRecords();
        currentSettings().ProgramFolder = folder.path();
        // The tests count log lines, so logging to file has to be on.
        currentSettings().Debug.log_error_tofile = QStringLiteral("1");
        currentSettings().Debug.show_error_popmsg = QStringLiteral("0");
    }
    // The base class finishes while the settings still name this test's folder. The reset then
    // keeps that path from reaching the next test through the global settings.
    void TearDown() override
    {
        StoreTest::TearDown();
        resetSettingsRecords();
    }

    // Every line the error log holds.
    QStringList errorLines()
    {
        // Stays empty when there is no Error folder or no file in it, which is how tests see that
        // nothing was logged.
        QStringList lines;
        QDirIterator it(folder.file(QStringLiteral("Error")), {QStringLiteral("*.txt")},
                        QDir::Files, QDirIterator::Subdirectories);
        // Lines keep their order within one file, but the order of several files is not fixed.
        // Callers that use last() or mid() rely on new lines landing at the end of the list.
        while (it.hasNext()) {
            QFile file(it.next());
            // Skipping empty parts matters because a closing line break would otherwise count as
            // one more line.
            if (file.open(QIODevice::ReadOnly))
                lines << QString::fromLatin1(file.readAll())
                             .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        }
        return lines;
    }

    // PDU p + 1 of box b + 1 of group 02, with its ids formed as the decoders form them.
    PDURecord &buildPdu(int box, int pdu)
    {
        // Only group index 1 is used, and the ids spell it as 02. The positions are zero-based and
        // the levels in the ids start at 1: box 15, PDU 3 gives MFID 0216, PDULevel 04 and PDUID
        // 021604.
        ipdGroupRecord(1).GroupID = QStringLiteral("02");
        mfRecord(1, box).MFID = QStringLiteral("02") + two(box + 1);
        // The result is a reference into the model, so a later change through it is what the store
        // writes next, and a reset of the element changes it too.
        PDURecord &r = pduRecord(1, box, pdu);
        r.MFID = mfRecord(1, box).MFID;
        r.PDULevel = two(pdu + 1);
        r.PDUID = r.MFID + r.PDULevel;
        r.Enable = QStringLiteral("1");
        r.LastDateModified = Stamp;
        return r;
    }
    // Takes the PDUID from the model, so buildPdu must have run for the same box and PDU. Circuit
    // 2 of PDU 020101 becomes level 03 with id 02010103.
    PDUCircuitRecord &buildCircuit(int box, int pdu, int circuit)
    {
        PDUCircuitRecord &r = pduCircuitRecord(1, box, pdu, circuit);
        r.PDUID = pduRecord(1, box, pdu).PDUID;
        r.CircuitLevel = two(circuit + 1);
        r.CircuitID = r.PDUID + r.CircuitLevel;
        r.LastDateModified = Stamp;
        return r;
    }
    // Needs buildPdu first, as the circuits do. Outlet 71 of PDU 021604 becomes level 72 with id
    // 02160472.
    PDUOutletRecord &buildOutlet(int box, int pdu, int outlet)
    {
        PDUOutletRecord &r = pduOutletRecord(1, box, pdu, outlet);
        r.PDUID = pduRecord(1, box, pdu).PDUID;
        r.OutletLevel = two(outlet + 1);
        r.OutletID = r.PDUID + r.OutletLevel;
        r.LastDateModified = Stamp;
        return r;
    }
    // Needs buildPdu first as well. Sensor 1 of PDU 020101 becomes level 02 with id 02010102, the
    // same text a circuit or outlet at that level has, which is possible because each kind has its
    // own table.
    PDUSensorRecord &buildSensor(int box, int pdu, int sensor)
    {
        PDUSensorRecord &r = pduSensorRecord(1, box, pdu, sensor);
        r.PDUID = pduRecord(1, box, pdu).PDUID;
        r.SensorLevel = two(sensor + 1);
        r.SensorID = r.PDUID + r.SensorLevel;
        r.LastDateModified = Stamp;
        return r;
    }
    // A PDU with one circuit, outlet and sensor, all in the tables.
    void storePduWithItems(int box, int pdu)
    {
        // The PDU goes first since the three items copy its PDUID.
        buildPdu(box, pdu);
        buildCircuit(box, pdu, 0);
        buildOutlet(box, pdu, 0);
        buildSensor(box, pdu, 0);
        // With no row yet, the named column does not limit what is stored: the write falls through
        // to an insert of the whole record. A failing ASSERT leaves this helper but not the
        // calling test.
        ASSERT_TRUE(store.ToSET_PDU(1, box, pdu, {QStringLiteral("Enable")}, 1));
        ASSERT_TRUE(store.ToSET_PDUCircuitV1(1, box, pdu, 0, {QStringLiteral("LoadAmp")}, 1));
        ASSERT_TRUE(store.ToSET_PDUOutletV1(1, box, pdu, 0, {QStringLiteral("LoadAmp")}, 1));
        ASSERT_TRUE(store.ToSET_PDUSensor(1, box, pdu, 0, {QStringLiteral("Location")}, 1));
    }
    // Leaves out tb_PDU, so tests add its count where they want all rows: one PDU stored with its
    // items gives 1 + 3 = 4. It needs all three item tables to exist.
    qint64 itemRows()
    {
        return countOf("tb_PDUCircuitV1") + countOf("tb_PDUOutletV1") + countOf("tb_PDUSensor");
    }

    // A new fixture object is made for each test, so each one starts with its own folder. As a
    // member it outlives TearDown.
    test::ProgramFolder folder;
};

// A missing row takes the whole record, every column by its name and in table order; the reads
// bring back every column but LogInterval.
TEST_F(PduTables, EveryTableInsertsTheWholeRecordAndReadsItBack)
{
    PDURecord &pdu = buildPdu(15, 3);
    // The fill runs over the whole column list, ids and level included, so these must be set again
    // afterwards or the read would not find the row under its parent.
    fillDistinct(pdu, pduColumns, QStringLiteral("pdu"));
    pdu.MFID = QStringLiteral("0216");
    pdu.PDULevel = QStringLiteral("04");
    pdu.PDUID = QStringLiteral("021604");
    pdu.Name = awkwardText();
    ASSERT_TRUE(store.ToSET_PDU(1, 15, 3, {QStringLiteral("Enable")}, 1));

    PDUCircuitRecord &circuit = buildCircuit(15, 3, 5);
    // Copied as a value before the fill, since circuit refers to the element that the fill
    // overwrites.
    const QString circuitId = circuit.CircuitID;
    fillDistinct(circuit, circuitColumns, QStringLiteral("circuit"));
    circuit.CircuitID = circuitId;
    circuit.PDUID = pdu.PDUID;
    circuit.CircuitLevel = QStringLiteral("06");
    ASSERT_TRUE(store.ToSET_PDUCircuitV1(1, 15, 3, 5, {QStringLiteral("Voltage")}, 1));

    PDUOutletRecord &outlet = buildOutlet(15, 3, 71);
    const QString outletId = outlet.OutletID;
    fillDistinct(outlet, outletColumns, QStringLiteral("outlet"));
    outlet.OutletID = outletId;
    // The items must carry the PDU's real id again, because they are read back as children of that
    // PDU.
    outlet.PDUID = pdu.PDUID;
    outlet.OutletLevel = QStringLiteral("72");
    outlet.Name = awkwardText();
    ASSERT_TRUE(store.ToSET_PDUOutletV1(1, 15, 3, 71, {QStringLiteral("OutletOnOffStatus")}, 1));

    PDUSensorRecord &sensor = buildSensor(15, 3, 1);
    const QString sensorId = sensor.SensorID;
    fillDistinct(sensor, sensorColumns, QStringLiteral("sensor"));
    sensor.SensorID = sensorId;
    sensor.PDUID = pdu.PDUID;
    sensor.SensorLevel = QStringLiteral("02");
    ASSERT_TRUE(store.ToSET_PDUSensor(1, 15, 3, 1, {"TempReading", "SensorStatus"}, 2));

    // Checks the rows while the references still show what was written, which is no longer so
    // after the reset below.
    expectRowHolds("tb_PDU", pdu, pduColumns);
    expectRowHolds("tb_PDUCircuitV1", circuit, circuitColumns);
    expectRowHolds("tb_PDUOutletV1", outlet, outletColumns);
    expectRowHolds("tb_PDUSensor", sensor, sensorColumns);

    // These must be copies: pdu, circuit, outlet and sensor refer to model elements, and the reset
    // and the reads change those in place.
    const PDURecord writtenPdu = pdu;
    const PDUCircuitRecord writtenCircuit = circuit;
    const PDUOutletRecord writtenOutlet = outlet;
    const PDUSensorRecord writtenSensor = sensor;
    ResetPDU(1, 15, 3); // with its circuits, outlets and sensors
    // The PDU is read first so that its element holds its PDUID again before its items are read.
    store.ToGET_PDU(1, 15);
    store.ToGET_PDUCircuitV1(1, 15, 3);
    store.ToGET_PDUSensor(1, 15, 3);
    store.ToGET_PDUOutletV1(1, 15, 3);
    expectReadBack(pduRecord(1, 15, 3), writtenPdu, pduColumns);
    expectReadBack(pduCircuitRecord(1, 15, 3, 5), writtenCircuit, circuitColumns);
    expectReadBack(pduOutletRecord(1, 15, 3, 71), writtenOutlet, outletColumns);
    expectReadBack(pduSensorRecord(1, 15, 3, 1), writtenSensor, sensorColumns);
    // Elements without a row keep their values.
    EXPECT_EQ(pduRecord(1, 15, 0).PDUID, "-");
    // The three items checked here sit directly before a stored one, such as circuit 4 before
    // circuit 5. Level 06 must land in element 5, so a slip of one in turning a level into a
    // position would show.
    EXPECT_EQ(pduCircuitRecord(1, 15, 3, 4).CircuitID, "-");
    EXPECT_EQ(pduOutletRecord(1, 15, 3, 70).OutletID, "-");
    EXPECT_EQ(pduSensorRecord(1, 15, 3, 0).SensorID, "-");
    EXPECT_TRUE(errorLines().isEmpty());
}

TEST_F(PduTables, UpdateSetsTheNamedColumnsAndLastDateModifiedOnly)
{
    buildPdu(0, 0);
    PDUCircuitRecord &c = buildCircuit(0, 0, 2);
    // The table is empty, so this call inserts the record, and AlarmAmp gets its "-" here. The
    // next call finds the row and takes the update path.
    ASSERT_TRUE(store.ToSET_PDUCircuitV1(1, 0, 0, 2, {QStringLiteral("LoadAmp")}, 1));
    c.Voltage = QStringLiteral("230.5");
    // The quote character must arrive in the cell unchanged rather than end the value in the
    // statement.
    c.LoadAmp = QStringLiteral("12'3");
    c.AlarmAmp = QStringLiteral("not written");
    c.LastDateModified = QStringLiteral("2024/03/07 15:00:00");
    // The count decides how many names are used, not the length of the list. With 2 of 3 names,
    // AlarmAmp keeps "-" although the model has a new value, while LastDateModified is written
    // without being named.
    ASSERT_TRUE(store.ToSET_PDUCircuitV1(1, 0, 0, 2, {"Voltage", "LoadAmp", "AlarmAmp"}, 2));
    EXPECT_EQ(cell("tb_PDUCircuitV1", "CircuitID", "02010103", "Voltage"), "230.5");
    EXPECT_EQ(cell("tb_PDUCircuitV1", "CircuitID", "02010103", "LoadAmp"), "12'3");
    EXPECT_EQ(cell("tb_PDUCircuitV1", "CircuitID", "02010103", "AlarmAmp"), "-");
    EXPECT_EQ(cell("tb_PDUCircuitV1", "CircuitID", "02010103", "LastDateModified"),
              "2024/03/07 15:00:00");
    // Still one row, so the second call changed the existing row and did not add another.
    EXPECT_EQ(countOf("tb_PDUCircuitV1"), 1);

    // LogInterval is a name the writes accept.
    PDUOutletRecord &o = buildOutlet(0, 0, 0);
    // Inserts the row first, so that the next call tests LogInterval as a named column of an
    // update.
    ASSERT_TRUE(store.ToSET_PDUOutletV1(1, 0, 0, 0, {QStringLiteral("Name")}, 1));
    o.LogInterval = QStringLiteral("300");
    ASSERT_TRUE(store.ToSET_PDUOutletV1(1, 0, 0, 0, {QStringLiteral("LogInterval")}, 1));
    EXPECT_EQ(cell("tb_PDUOutletV1", "OutletID", "02010101", "LogInterval"), "300");
}

// Each failing write leaves its table as it was and logs one line with the step it reached.
TEST_F(PduTables, FailingWritesLogTheStepReached)
{
    // The rows are stored with "-" in the columns checked later. The changes that follow are made
    // in the model alone, so any refused write that still got through would leave "changed" in a
    // cell.
    storePduWithItems(0, 0);
    pduRecord(1, 0, 0).Name = QStringLiteral("changed");
    pduCircuitRecord(1, 0, 0, 0).LoadAmp = QStringLiteral("changed");
    pduOutletRecord(1, 0, 0, 0).Name = QStringLiteral("changed");
    pduSensorRecord(1, 0, 0, 0).Location = QStringLiteral("changed");
    using Write = std::function<bool(const QStringList &, qint16)>;
    // The four lambdas fix the positions and leave names and count open, so that one table of
    // cases can drive four different members.
    const Write pdu = [&](const QStringList &n, qint16 c) {
        return store.ToSET_PDU(1, 0, 0, n, c);
    };
    const Write circuit = [&](const QStringList &n, qint16 c) {
        return store.ToSET_PDUCircuitV1(1, 0, 0, 0, n, c);
    };
    const Write outlet = [&](const QStringList &n, qint16 c) {
        return store.ToSET_PDUOutletV1(1, 0, 0, 0, n, c);
    };
    const Write sensor = [&](const QStringList &n, qint16 c) {
        return store.ToSET_PDUSensor(1, 0, 0, 0, n, c);
    };
    // Builds the full expected text after the step. The column name is quoted back exactly as
    // given, so the case with "name" expects lower case in the message.
    const auto refused = [](const char *column, const char *table) {
        return QStringLiteral("-2147217900, column \"%1\" of relation \"%2\" does not exist")
            .arg(column, table);
    };
    const QString subscript = QStringLiteral("9, Subscript out of range");

    // One refused write and the log line it must leave. The count is kept apart from the names
    // because several cases ask for more names than the list has.
    struct Case
    {
        const char *what;
        Write write;
        QStringList names;
        qint16 count;
        const char *member; // after "ToSET_"
        int step;
        QString message; // empty: the server's own text, not checked
    };
    // A list that is too short fails while the names are gathered, so its step is lower than that
    // of a refused statement: 2 against 4 for the PDU, 1 against 3 for the circuit. Quoted column
    // names are case-sensitive in PostgreSQL, so "name" is not "Name". Naming LastDateModified is
    // refused because the write sets that column itself and a column may be assigned only once in
    // an UPDATE; naming LoadAmp twice fails in the same way.
    const Case cases[] = {
        {"no column", pdu, {"Name", "Outlet"}, 2, "PDU", 4, refused("Outlet", "tb_PDU")},
        {"other case", pdu, {"name"}, 1, "PDU", 4, refused("name", "tb_PDU")},
        {"list too short", pdu, {"Name"}, 2, "PDU", 2, subscript},
        {"LastDateModified", pdu, {"Name", "LastDateModified"}, 2, "PDU", 4, {}},
        {"no column", circuit, {"Name"}, 1, "PDUCircuitV1", 3, refused("Name", "tb_PDUCircuitV1")},
        {"list too short", circuit, {}, 1, "PDUCircuitV1", 1, subscript},
        {"same column twice", circuit, {"LoadAmp", "LoadAmp"}, 2, "PDUCircuitV1", 3, {}},
        {"no column", outlet, {"Outlet"}, 1, "PDUOutletV1", 3, refused("Outlet", "tb_PDUOutletV1")},
        {"list too short", outlet, {"Name"}, 3, "PDUOutletV1", 1, subscript},
        {"LastDateModified", outlet, {"LastDateModified"}, 1, "PDUOutletV1", 3, {}},
        {"no column", sensor, {"Outlet"}, 1, "PDUSensor", 3, refused("Outlet", "tb_PDUSensor")},
        {"list too short", sensor, {"Location"}, 2, "PDUSensor", 2, subscript},
    };
    for (const Case &c : cases) {
        // The log grows over the whole loop, so each case is judged by the increase and by the
        // last line.
        const qsizetype before = errorLines().size();
        EXPECT_FALSE(c.write(c.names, c.count)) << c.member << ", " << c.what;
        const QStringList lines = errorLines();
        // Has to be an ASSERT, because last() below must not be called on an empty list.
        ASSERT_EQ(lines.size(), before + 1) << c.member << ", " << c.what;
        // For the first case this gives the stamp followed by "=U_DatabaseERROR_ToSET_PDU
        // erro_code(4) : ".
        const QString head = Stamp + QStringLiteral("=U_DatabaseERROR_ToSET_") + c.member
            + QStringLiteral(" erro_code(%1) : ").arg(c.step);
        if (c.message.isEmpty())
            EXPECT_TRUE(lines.last().startsWith(head))
                << c.what << ": " << lines.last().toStdString();
        else
            EXPECT_EQ(lines.last(), head + c.message) << c.what;
    }
    // The first case named the valid column Name together with an unknown one. The cell still
    // holds "-", so a refused statement changes none of its columns.
    EXPECT_EQ(cell("tb_PDU", "PDUID", "020101", "Name"), "-");
    EXPECT_EQ(cell("tb_PDUCircuitV1", "CircuitID", "02010101", "LoadAmp"), "-");
    EXPECT_EQ(cell("tb_PDUOutletV1", "OutletID", "02010101", "Name"), "-");
    EXPECT_EQ(cell("tb_PDUSensor", "SensorID", "02010101", "Location"), "-");
    // One PDU and three items, as stored at the start: a refused update is not followed by an
    // insert.
    EXPECT_EQ(countOf("tb_PDU") + itemRows(), 4);

    // Levels out of range fail before any statement, with a line of their own.
    const qsizetype before = errorLines().size();
    // Positions 4, 6 and 72 are one past the highest PDU, circuit and outlet that the first test
    // stores. The last call uses a group out of range instead, so the outer positions are checked
    // too.
    EXPECT_FALSE(store.ToSET_PDU(1, 0, 4, {QStringLiteral("Name")}, 1));
    EXPECT_FALSE(store.ToSET_PDUCircuitV1(1, 0, 0, 6, {QStringLiteral("LoadAmp")}, 1));
    EXPECT_FALSE(store.ToSET_PDUOutletV1(1, 0, 0, 72, {QStringLiteral("Name")}, 1));
    EXPECT_FALSE(store.ToSET_PDUSensor(50, 0, 0, 0, {QStringLiteral("Location")}, 1));
    // Cuts off the lines of the cases above, leaving one line for each of the four calls in call
    // order.
    const QStringList lines = errorLines().mid(before);
    ASSERT_EQ(lines.size(), 4);
    // The space after each name is needed: without it "ToSET_PDU" would also match the lines of
    // the three longer names.
    const char *members[]
        = {"ToSET_PDU ", "ToSET_PDUCircuitV1 ", "ToSET_PDUOutletV1 ", "ToSET_PDUSensor "};
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(lines[i].startsWith(Stamp + "=U_DatabaseERROR_" + members[i]))
            << lines[i].toStdString();
        EXPECT_TRUE(lines[i].endsWith(" : " + subscript)) << lines[i].toStdString();
    }

    // The store stays usable after each refusal.
    EXPECT_TRUE(pdu({QStringLiteral("Name")}, 1));
    EXPECT_EQ(cell("tb_PDU", "PDUID", "020101", "Name"), "changed");
}

// The update finds no row and the insert is refused: the last steps of each write.
TEST_F(PduTables, RefusedInsertLogsTheInsertStep)
{
    DbConnection &conn = db.connection();
    // The constraint accepts any other value, so nothing but the records marked below is refused.
    // An update that matches no row does not trip it, which leaves the insert as the failing step.
    for (const char *table : {"tb_PDU", "tb_PDUCircuitV1", "tb_PDUOutletV1", "tb_PDUSensor"})
        conn.execute(QStringLiteral("ALTER TABLE \"%1\" ADD CONSTRAINT \"refuse\" CHECK "
                                    "(\"OverdueSetting\" <> 'refused')")
                         .arg(table));
    // The builders return the element itself, so the marker is set in the model before the write.
    // It is not among the named columns, yet it reaches the server because the insert sends the
    // whole record.
    buildPdu(0, 0).OverdueSetting = QStringLiteral("refused");
    buildCircuit(0, 0, 0).OverdueSetting = QStringLiteral("refused");
    buildOutlet(0, 0, 0).OverdueSetting = QStringLiteral("refused");
    buildSensor(0, 0, 0).OverdueSetting = QStringLiteral("refused");

    EXPECT_FALSE(store.ToSET_PDU(1, 0, 0, {QStringLiteral("Enable")}, 1));
    EXPECT_FALSE(store.ToSET_PDUCircuitV1(1, 0, 0, 0, {QStringLiteral("LoadAmp")}, 1));
    EXPECT_FALSE(store.ToSET_PDUOutletV1(1, 0, 0, 0, {QStringLiteral("LoadAmp")}, 1));
    EXPECT_FALSE(store.ToSET_PDUSensor(1, 0, 0, 0, {QStringLiteral("Location")}, 1));
    const QStringList lines = errorLines();
    ASSERT_EQ(lines.size(), 4);
    // The step of the insert differs between the members: 7 for the PDU, 5 for circuit and sensor,
    // 6 for the outlet. These numbers are part of the logged text, so adding a step to a member
    // changes them.
    EXPECT_TRUE(lines[0].startsWith(Stamp + "=U_DatabaseERROR_ToSET_PDU erro_code(7) : "));
    EXPECT_TRUE(lines[1].startsWith(Stamp + "=U_DatabaseERROR_ToSET_PDUCircuitV1 erro_code(5) : "));
    EXPECT_TRUE(lines[2].startsWith(Stamp + "=U_DatabaseERROR_ToSET_PDUOutletV1 erro_code(6) : "));
    EXPECT_TRUE(lines[3].startsWith(Stamp + "=U_DatabaseERROR_ToSET_PDUSensor erro_code(5) : "));
    // PostgreSQL names the violated constraint in its message, which ties the line to the insert
    // and not to some other failure.
    for (const QString &line : lines)
        EXPECT_TRUE(line.contains("refuse")) << line.toStdString();
    EXPECT_EQ(countOf("tb_PDU") + itemRows(), 0);
}

TEST_F(PduTables, EmptyChangeListWritesAndLogsNothingWhateverTheLevels)
{
    // A count of zero or less returns true before positions or names are looked at. PDU 9, group
    // -1, outlet 99 and box 16 would be out of range, and "Outlet" is no column, but none of this
    // is reported. With a count of 1, positions like these fail and are logged.
    EXPECT_TRUE(store.ToSET_PDU(1, 0, 9, {QStringLiteral("Name")}, 0));
    EXPECT_TRUE(store.ToSET_PDUCircuitV1(-1, 0, 0, 0, {}, -1));
    EXPECT_TRUE(store.ToSET_PDUOutletV1(1, 0, 0, 99, {QStringLiteral("Outlet")}, 0));
    EXPECT_TRUE(store.ToSET_PDUSensor(1, 16, 0, 0, {}, 0));
    EXPECT_EQ(countOf("tb_PDU") + itemRows(), 0);
    EXPECT_TRUE(errorLines().isEmpty());
}

TEST_F(PduTables, UpdateOfTwoRowsWithOneKeyGivesFalseWithoutALogLine)
{
    DbConnection &conn = db.connection();
    buildPdu(0, 0);
    buildCircuit(0, 0, 0).LoadAmp = QStringLiteral("5");
    buildSensor(0, 0, 1).TempReading = QStringLiteral("21");
    for (const char *table : {"tb_PDUCircuitV1", "tb_PDUSensor"}) {
        // With the primary key gone the table accepts two rows with one id. The name is the one
        // PostgreSQL gives by default, the table name followed by _pkey.
        conn.execute(QStringLiteral("ALTER TABLE \"%1\" DROP CONSTRAINT \"%1_pkey\"").arg(table));
    }
    for (int i = 0; i < 2; ++i) {
        // The ids match the elements built above: circuit 0 is 02010101 and sensor 1 is 02010102,
        // so each update hits two rows.
        insertRow("tb_PDUCircuitV1", {{"CircuitID", "02010101"}, {"PDUID", "020101"}});
        insertRow("tb_PDUSensor", {{"SensorID", "02010102"}, {"PDUID", "020101"}});
    }
    // An update that touches more than one row is a failure known from the return value alone. The
    // counts below stay at 2, so it does not lead to an insert either.
    EXPECT_FALSE(store.ToSET_PDUCircuitV1(1, 0, 0, 0, {QStringLiteral("LoadAmp")}, 1));
    EXPECT_FALSE(store.ToSET_PDUSensor(1, 0, 0, 1, {QStringLiteral("TempReading")}, 1));
    EXPECT_EQ(countOf("tb_PDUCircuitV1"), 2);
    EXPECT_EQ(countOf("tb_PDUSensor"), 2);
    EXPECT_TRUE(errorLines().isEmpty());
}

// A level outside the elements ends a read at its row; the rows before it stay copied and
// the next member finds the shared row set closed.
TEST_F(PduTables, ReadsStopAtALevelOutsideTheElements)
{
    // One table with a level that has no element. The parent column selects the rows to read, and
    // the level column says which element a row belongs to.
    struct Case
    {
        const char *table;
        const char *parentColumn;
        const char *keyColumn;
        const char *levelColumn;
        const char *badLevel;
        bool earlierCopied; // false when the bad level sorts first
    };
    // The bad levels lie just outside the ranges: 05 after four PDUs, 07 after six circuits, 73
    // after 72 outlets, 03 after two sensors, and 00 before the first. An "x" is no number and
    // sorts after the digits, whereas 00 sorts before 01 and ends the read before anything is
    // copied.
    const Case cases[] = {
        {"tb_PDU", "MFID", "PDUID", "PDULevel", "05", true},
        {"tb_PDU", "MFID", "PDUID", "PDULevel", "00", false},
        {"tb_PDU", "MFID", "PDUID", "PDULevel", "x", true},
        {"tb_PDUCircuitV1", "PDUID", "CircuitID", "CircuitLevel", "07", true},
        {"tb_PDUOutletV1", "PDUID", "OutletID", "OutletLevel", "73", true},
        {"tb_PDUOutletV1", "PDUID", "OutletID", "OutletLevel", "00", false},
        {"tb_PDUOutletV1", "PDUID", "OutletID", "OutletLevel", "x", true},
        {"tb_PDUSensor", "PDUID", "SensorID", "SensorLevel", "03", true},
    };
    for (const Case &c : cases) {
        // The same keys are inserted again for each case, so tables and model both have to start
        // fresh.
        test::prepareDeviceTables(db.connection());
        resetDeviceModel();
        buildPdu(0, 0);
        // PDUs are found by the MFID of their box, items by the PDUID, so the parent is one level
        // shorter for tb_PDU.
        const QString parent = QLatin1StringView(c.table) == QLatin1StringView("tb_PDU")
            ? QStringLiteral("0201")
            : QStringLiteral("020101");
        // The level forms the end of the key, as in 0201-05, so the order of the keys is also the
        // order of the levels.
        for (const char *level : {"01", "02", c.badLevel})
            insertRow(c.table,
                      {{c.parentColumn, parent},
                       {c.keyColumn, parent + QLatin1Char('-') + level},
                       {c.levelColumn, level}});
        // buildPdu has put an id into PDU 0, so it must be cleared for the "-" check to mean
        // anything. The item branch keeps it, as the item reads need that PDUID.
        if (QLatin1StringView(c.table) == QLatin1StringView("tb_PDU")) {
            ResetPDU(1, 0, 0);
            store.ToGET_PDU(1, 0);
        } else {
            // All three reads run in every item case, so a read that stopped early is followed by
            // others on the shared row set. The two tables without rows copy nothing.
            store.ToGET_PDUCircuitV1(1, 0, 0);
            store.ToGET_PDUOutletV1(1, 0, 0);
            store.ToGET_PDUSensor(1, 0, 0);
        }
        const auto idAt = [&](int index) -> QString {
            const QString table = QString::fromLatin1(c.table);
            if (table == "tb_PDU")
                return pduRecord(1, 0, index).PDUID;
            if (table == "tb_PDUCircuitV1")
                return pduCircuitRecord(1, 0, 0, index).CircuitID;
            if (table == "tb_PDUOutletV1")
                return pduOutletRecord(1, 0, 0, index).OutletID;
            return pduSensorRecord(1, 0, 0, index).SensorID;
        };
        const QString none = QStringLiteral("-");
        // With bad level 05 elements 0 and 1 hold 0201-01 and 0201-02; with 00 both still hold
        // "-".
        EXPECT_EQ(idAt(0), c.earlierCopied ? parent + "-01" : none) << c.table << c.badLevel;
        EXPECT_EQ(idAt(1), c.earlierCopied ? parent + "-02" : none) << c.table << c.badLevel;
    }
    // A write after the last stopped read shows that the store can still be used. The empty log
    // also covers all cases above: a read that stops at a bad level says nothing.
    buildPdu(0, 0);
    EXPECT_TRUE(store.ToSET_PDU(1, 0, 0, {QStringLiteral("Enable")}, 1));
    EXPECT_TRUE(errorLines().isEmpty());
}

TEST_F(PduTables, ReadStopsAtANullColumnWithTheEarlierColumnsCopied)
{
    // Sets the MFID that the read looks for. The PDU itself is cleared again before the read, so a
    // column that was not copied shows "-".
    buildPdu(0, 0);
    insertRow("tb_PDU",
              {{"PDUID", "020101"},
               {"MFID", "0201"},
               {"PDULevel", "01"},
               {"Model", "M1"},
               {"Location", "L1"}});
    insertRow("tb_PDU", {{"PDUID", "020102"}, {"MFID", "0201"}, {"PDULevel", "02"}});
    // Name lies between Model and Location in the table, so the checks can tell the columns before
    // the null from those after it.
    db.connection().execute(QStringLiteral("UPDATE \"tb_PDU\" SET \"Name\" = NULL WHERE "
                                           "\"PDUID\" = '020101'"));
    ResetPDU(1, 0, 0);
    store.ToGET_PDU(1, 0);
    EXPECT_EQ(pduRecord(1, 0, 0).Model, "M1");
    EXPECT_EQ(pduRecord(1, 0, 0).Name, "-");
    EXPECT_EQ(pduRecord(1, 0, 0).Location, "-");
    // The second row has no null, but the read ended in the first one and did not reach it.
    EXPECT_EQ(pduRecord(1, 0, 1).PDUID, "-");
}

TEST_F(PduTables, PduDeleteTakesItsCircuitsOutletsAndSensorsAlong)
{
    // Two PDUs in one box, so the delete of the first can be seen to spare its neighbour.
    storePduWithItems(2, 0);
    storePduWithItems(2, 1);
    ASSERT_EQ(countOf("tb_PDU"), 2);
    ASSERT_EQ(itemRows(), 6);

    store.ToDEL_PDU(1, 2, 0);
    // The rows left in all four tables belong to 020302, which shows that the children are
    // selected by PDUID.
    EXPECT_EQ(rowsOf("tb_PDU", "PDUID", "PDUID"), QStringList({"020302"}));
    EXPECT_EQ(rowsOf("tb_PDUCircuitV1", "PDUID", "PDUID"), QStringList({"020302"}));
    EXPECT_EQ(rowsOf("tb_PDUOutletV1", "PDUID", "PDUID"), QStringList({"020302"}));
    EXPECT_EQ(rowsOf("tb_PDUSensor", "PDUID", "PDUID"), QStringList({"020302"}));
    EXPECT_EQ(pduRecord(1, 2, 0).PDUID, "020301"); // the model is not changed
    EXPECT_EQ(pduOutletRecord(1, 2, 0, 0).OutletID, "02030101");

    // A record keyed "-" deletes only rows keyed "-"; a level out of range deletes nothing.
    insertRow("tb_PDUSensor", {{"SensorID", "stray"}, {"PDUID", "-"}});
    // PDU 3 was never built, so its PDUID is "-" and the delete takes the stray sensor: two sensor
    // rows become one. The two calls after it are out of range, by PDU and by box, and leave the
    // remaining 1 + 3 rows alone.
    store.ToDEL_PDU(1, 2, 3);
    store.ToDEL_PDU(1, 2, 4);
    store.ToDEL_PDUOutletV1(1, 16, 0);
    EXPECT_EQ(countOf("tb_PDUSensor"), 1);
    EXPECT_EQ(countOf("tb_PDU") + itemRows(), 4);

    // The item deletes alone, and each child delete fails on its own.
    store.ToDEL_PDUSensor(1, 2, 1);
    EXPECT_EQ(countOf("tb_PDUSensor"), 0);
    // Makes the outlet delete fail inside the next call. The PDU and circuit rows must go all the
    // same, and the failure is not logged. The tables are counted one by one because itemRows
    // would query the dropped table.
    db.connection().execute(QStringLiteral("DROP TABLE \"tb_PDUOutletV1\""));
    store.ToDEL_PDU(1, 2, 1);
    EXPECT_EQ(countOf("tb_PDU"), 0);
    EXPECT_EQ(countOf("tb_PDUCircuitV1"), 0);
    EXPECT_TRUE(errorLines().isEmpty());
}

TEST_F(PduTables, DisconnectedMarkingClearsEveryPduStatusOfEveryGroup)
{
    store.ToSET_PDUDisconnected(); // empty tables: nothing to do, nothing to report
    // The two ids lie in different groups and neither is built in the model, so the marking is
    // seen to work on whole tables and not on loaded elements.
    for (const char *pdu : {"010101", "491604"}) {
        const QString id = QString::fromLatin1(pdu);
        // Each row mixes columns that must become 0 with others that must stay. MaintenanceStatus,
        // CircuitStatus, the readings and LastDateModified belong to the second kind.
        insertRow("tb_PDU",
                  {{"PDUID", id},
                   {"PDUStatus", "1"},
                   {"SearchStatus", "2"},
                   {"MaintenanceStatus", "3"},
                   {"LastDateModified", "d"}});
        insertRow("tb_PDUCircuitV1",
                  {{"CircuitID", id + "01"},
                   {"CircuitBreakerStatus", "1"},
                   {"CircuitLoadAmpStatus", "2"},
                   {"CircuitStatus", "3"}});
        insertRow("tb_PDUOutletV1",
                  {{"OutletID", id + "01"},
                   {"OutletMesureStatus", "1"},
                   {"OutletLoadAmpStatus", "2"},
                   {"OutletOnOffStatus", "1"},
                   {"LoadAmp", "4.5"}});
        insertRow("tb_PDUSensor",
                  {{"SensorID", id + "01"},
                   {"SensorControl", "1"},
                   {"SensorStatus", "1"},
                   {"TempReadingStatus", "2"},
                   {"HumidReadingStatus", "3"},
                   {"TempReading", "22"}});
    }
    store.ToSET_PDUDisconnected();
    // One value for each of the two rows. rowsOf lists a column ordered by the key given last.
    const QStringList zeros {"0", "0"};
    EXPECT_EQ(rowsOf("tb_PDU", "PDUStatus", "PDUID"), zeros);
    EXPECT_EQ(rowsOf("tb_PDU", "SearchStatus", "PDUID"), zeros);
    EXPECT_EQ(rowsOf("tb_PDU", "MaintenanceStatus", "PDUID"), QStringList({"3", "3"}));
    EXPECT_EQ(rowsOf("tb_PDU", "LastDateModified", "PDUID"), QStringList({"d", "d"}));
    EXPECT_EQ(rowsOf("tb_PDUCircuitV1", "CircuitBreakerStatus", "CircuitID"), zeros);
    EXPECT_EQ(rowsOf("tb_PDUCircuitV1", "CircuitLoadAmpStatus", "CircuitID"), zeros);
    EXPECT_EQ(rowsOf("tb_PDUCircuitV1", "CircuitStatus", "CircuitID"), QStringList({"3", "3"}));
    // The on/off state is cleared with the other outlet statuses, but the last load reading stays.
    for (const char *column : {"OutletMesureStatus", "OutletLoadAmpStatus", "OutletOnOffStatus"})
        EXPECT_EQ(rowsOf("tb_PDUOutletV1", column, "OutletID"), zeros) << column;
    EXPECT_EQ(rowsOf("tb_PDUOutletV1", "LoadAmp", "OutletID"), QStringList({"4.5", "4.5"}));
    // SensorControl is cleared too, although its name does not mark it as a status.
    for (const char *column :
         {"SensorControl", "SensorStatus", "TempReadingStatus", "HumidReadingStatus"})
        EXPECT_EQ(rowsOf("tb_PDUSensor", column, "SensorID"), zeros) << column;
    EXPECT_EQ(rowsOf("tb_PDUSensor", "TempReading", "SensorID"), QStringList({"22", "22"}));
    EXPECT_EQ(rowsOf("tb_PDUSensor", "LastDateModified", "SensorID"), QStringList({"-", "-"}));
    EXPECT_TRUE(errorLines().isEmpty());
}

// The marking runs sensors, outlets, circuits, PDUs; a failing statement stops it there and
// logs its number.
TEST_F(PduTables, MarkingStopsAtTheFailingStatementAndLogsItsNumber)
{
    // The three arrays run in parallel and in statement order, so position t stands for statement
    // t + 1.
    const char *order[] = {"tb_PDUSensor", "tb_PDUOutletV1", "tb_PDUCircuitV1", "tb_PDU"};
    const char *status[]
        = {"SensorStatus", "OutletOnOffStatus", "CircuitBreakerStatus", "PDUStatus"};
    const char *key[] = {"SensorID", "OutletID", "CircuitID", "PDUID"};
    for (int failing = 0; failing < 4; ++failing) {
        // Brings back the table dropped in the round before and sets the rows to "1" again.
        test::prepareDeviceTables(db.connection());
        for (int t = 0; t < 4; ++t)
            insertRow(order[t], {{key[t], "k"}, {status[t], "1"}});
        db.connection().execute(QStringLiteral("DROP TABLE \"%1\"").arg(order[failing]));
        const qsizetype before = errorLines().size();
        store.ToSET_PDUDisconnected();
        for (int t = 0; t < 4; ++t) {
            // The dropped table has no cell to read.
            if (t == failing)
                continue;
            // Statements before the failing one keep their effect. With the outlet table missing,
            // the sensor is at "0", circuit and PDU are still at "1", and the log says
            // erro_code(2).
            EXPECT_EQ(cell(order[t], key[t], "k", status[t]), t < failing ? "0" : "1")
                << order[failing] << " refused; " << order[t];
        }
        const QStringList lines = errorLines();
        ASSERT_EQ(lines.size(), before + 1);
        EXPECT_TRUE(lines.last().startsWith(
            Stamp
            + QStringLiteral("=U_DatabaseERROR_ToSET_PDUDisconnected erro_code(%1) : ")
                  .arg(failing + 1)))
            << lines.last().toStdString();
        // The server's message names the missing table, which confirms that the step number
        // belongs to that statement.
        EXPECT_TRUE(lines.last().contains(order[failing])) << lines.last().toStdString();
    }
}

// The count of a marking can pass 32,767 rows: it must not end the marking.
TEST_F(PduTables, MarkingOverMoreThan32767OutletsGoesOnToCircuitsAndPdus)
{
    DbConnection &conn = db.connection();
    // One statement creates all 33000 rows on the server, which is far quicker than single
    // inserts. The integer division n / 72 spreads them over parent ids, p0 for n up to 71, then
    // 72 rows for each full id.
    conn.execute(QStringLiteral(
        "INSERT INTO \"tb_PDUOutletV1\" (\"OutletID\", \"PDUID\", \"OutletMesureStatus\", "
        "\"OutletLoadAmpStatus\", \"OutletOnOffStatus\") SELECT 'o' || n, 'p' || (n / 72), "
        "'1', '1', '1' FROM generate_series(1, 33000) AS n"));
    // Circuits and PDUs are marked after the outlets, so their cells change only if the marking
    // got past the large count.
    insertRow("tb_PDUCircuitV1",
              {{"CircuitID", "c"}, {"CircuitBreakerStatus", "1"}, {"CircuitLoadAmpStatus", "1"}});
    insertRow("tb_PDU", {{"PDUID", "p"}, {"PDUStatus", "1"}, {"SearchStatus", "1"}});
    store.ToSET_PDUDisconnected();
    DbRowSet rows = conn.query(QStringLiteral(
        "SELECT COUNT(*) AS n FROM \"tb_PDUOutletV1\" WHERE \"OutletMesureStatus\" = '0' AND "
        "\"OutletLoadAmpStatus\" = '0' AND \"OutletOnOffStatus\" = '0'"));
    // Counts rows with all three statuses cleared, so one missed row or column would lower the
    // number.
    EXPECT_EQ(rows.value(QStringLiteral("n")), "33000");
    EXPECT_EQ(cell("tb_PDUCircuitV1", "CircuitID", "c", "CircuitBreakerStatus"), "0");
    EXPECT_EQ(cell("tb_PDUCircuitV1", "CircuitID", "c", "CircuitLoadAmpStatus"), "0");
    EXPECT_EQ(cell("tb_PDU", "PDUID", "p", "PDUStatus"), "0");
    EXPECT_EQ(cell("tb_PDU", "PDUID", "p", "SearchStatus"), "0");
    EXPECT_TRUE(errorLines().isEmpty());
}

} // namespace
} // namespace vxt
