/*
 * Checks the unit, fan and sensor tables: whole-record writes and reads, refused writes, reads
 * that stop early, deletes, the disconnected marking and the temperature alert command. Lists that
 * pair a column name with a record member drive the filling with distinct values, the row check
 * and the read-back check. Ids nest by level, so box "0216" holds unit "021604", which holds fan
 * "02160409". A unit has to be built or read before its fans and sensor, because their ids and
 * their selection depend on the unit's id in the model.
 */
#include "tests/store/store_fixture.h"

namespace vxt {
namespace {

using test::awkwardText;
using test::ColumnField;
using test::fillDistinct;

using test::Stamp;
using test::two;

// The columns in table order.
const std::vector<ColumnField<FanUnitRecord>> unitColumns = {
    VXT_COLUMN(FanUnitRecord, FanUnitID),
    VXT_COLUMN(FanUnitRecord, MFID),
    VXT_COLUMN(FanUnitRecord, FanUnitLevel),
    VXT_COLUMN(FanUnitRecord, ManufacturingCode),
    VXT_COLUMN(FanUnitRecord, Enable),
    VXT_COLUMN(FanUnitRecord, Firmware),
    VXT_COLUMN(FanUnitRecord, RealTimeClock),
    VXT_COLUMN(FanUnitRecord, Model),
    VXT_COLUMN(FanUnitRecord, Name),
    VXT_COLUMN(FanUnitRecord, Location),
    VXT_COLUMN(FanUnitRecord, CFM),
    VXT_COLUMN(FanUnitRecord, TotalNumberOfFan),
    VXT_COLUMN(FanUnitRecord, FanUnitLayout),
    VXT_COLUMN(FanUnitRecord, LogInterval),
    VXT_COLUMN(FanUnitRecord, FanUnitStatus),
    VXT_COLUMN(FanUnitRecord, SearchStatus),
    VXT_COLUMN(FanUnitRecord, MaintenanceStatus),
    VXT_COLUMN(FanUnitRecord, RTCStatus),
    VXT_COLUMN(FanUnitRecord, LastDateModified),
    VXT_COLUMN(FanUnitRecord, OverdueData),
    VXT_COLUMN(FanUnitRecord, OverdueSetting),
};
// Drives the filling as well as both checks: a column left out would get no distinct value and
// would not be compared. FanAuxText is not listed, and a write test below expects the store to
// refuse that name.
const std::vector<ColumnField<FanUnitFanRecord>> fanColumns = {
    VXT_COLUMN(FanUnitFanRecord, FanID),
    VXT_COLUMN(FanUnitFanRecord, FanUnitID),
    VXT_COLUMN(FanUnitFanRecord, FanLevel),
    VXT_COLUMN(FanUnitFanRecord, FanConnection),
    VXT_COLUMN(FanUnitFanRecord, FanStatus),
    VXT_COLUMN(FanUnitFanRecord, FanOnOff),
    VXT_COLUMN(FanUnitFanRecord, FanSpeed),
    VXT_COLUMN(FanUnitFanRecord, LogInterval),
    VXT_COLUMN(FanUnitFanRecord, LastDateModified),
    VXT_COLUMN(FanUnitFanRecord, OverdueData),
    VXT_COLUMN(FanUnitFanRecord, OverdueSetting),
};
// The order matters to the NULL test below: CFMDriven stands before Location and TempReading after
// it.
const std::vector<ColumnField<FanUnitSensorRecord>> sensorColumns = {
    VXT_COLUMN(FanUnitSensorRecord, SensorID),
    VXT_COLUMN(FanUnitSensorRecord, FanUnitID),
    VXT_COLUMN(FanUnitSensorRecord, SensorLevel),
    VXT_COLUMN(FanUnitSensorRecord, SensorControl),
    VXT_COLUMN(FanUnitSensorRecord, CFMDriven),
    VXT_COLUMN(FanUnitSensorRecord, Location),
    VXT_COLUMN(FanUnitSensorRecord, TempReading),
    VXT_COLUMN(FanUnitSensorRecord, TempAlarm),
    VXT_COLUMN(FanUnitSensorRecord, TempAlert),
    VXT_COLUMN(FanUnitSensorRecord, TempLow),
    VXT_COLUMN(FanUnitSensorRecord, SensorStatus),
    VXT_COLUMN(FanUnitSensorRecord, TempReadingStatus),
    VXT_COLUMN(FanUnitSensorRecord, LastDateModified),
    VXT_COLUMN(FanUnitSensorRecord, OverdueData),
    VXT_COLUMN(FanUnitSensorRecord, OverdueSetting),
};

// Every column comes back, LogInterval included.
template<class Record>
void expectReadBack(const Record &read, const Record &written,
                    const std::vector<ColumnField<Record>> &columns)
{
    // c.field is a pointer to member, so the same loop serves the three record types. The column
    // name in the message tells which field differs.
    for (const ColumnField<Record> &c : columns)
        EXPECT_EQ(read.*(c.field), written.*(c.field)) << c.name;
}

// The builders fill the model and write no rows. Call buildUnit first: buildFan and buildSensor
// copy the unit's id from the model, and after a reset they would form ids that start with "-".
class FanUnitTables : public test::StoreTest
{
protected:
    // Unit u + 1 of box b + 1 of group 02, with its ids formed as the decoders form them.
    FanUnitRecord &buildUnit(int box, int unit)
    {
        // The group and box ids are set in the model alone. No box row is stored, and the unit
        // writes do not need one.
        ipdGroupRecord(1).GroupID = QStringLiteral("02");
        mfRecord(1, box).MFID = QStringLiteral("02") + two(box + 1);
        FanUnitRecord &r = fanUnitRecord(1, box, unit);
        r.MFID = mfRecord(1, box).MFID;
        r.FanUnitLevel = two(unit + 1);
        // Box 15 and unit 3 give "0216" + "04" = "021604".
        r.FanUnitID = r.MFID + r.FanUnitLevel;
        r.Enable = QStringLiteral("1");
        r.LastDateModified = Stamp;
        return r;
    }
    // Fan 8 of unit "021604" gets level "09" and the id "02160409". Fields not set here keep what
    // the model holds.
    FanUnitFanRecord &buildFan(int box, int unit, int fan)
    {
        FanUnitFanRecord &r = fanUnitFanRecord(1, box, unit, fan);
        r.FanUnitID = fanUnitRecord(1, box, unit).FanUnitID;
        r.FanLevel = two(fan + 1);
        r.FanID = r.FanUnitID + r.FanLevel;
        r.LastDateModified = Stamp;
        return r;
    }
    // A unit has a single sensor, so index 0 and level "01" are fixed.
    FanUnitSensorRecord &buildSensor(int box, int unit)
    {
        FanUnitSensorRecord &r = fanUnitSensorRecord(1, box, unit, 0);
        r.FanUnitID = fanUnitRecord(1, box, unit).FanUnitID;
        r.SensorLevel = QStringLiteral("01");
        r.SensorID = r.FanUnitID + r.SensorLevel;
        r.LastDateModified = Stamp;
        return r;
    }
    // Stores four rows: one unit, its first and last fan, and its sensor. A failing ASSERT leaves
    // this helper but not the test that called it, so later failures there may have their cause
    // here.
    void storeUnitWithItems(int box, int unit)
    {
        buildUnit(box, unit);
        buildFan(box, unit, 0);
        buildFan(box, unit, 8);
        buildSensor(box, unit);
        // The rows do not exist yet, so each of these writes inserts the whole record, and the
        // named column just makes the change list non-empty.
        ASSERT_TRUE(store.ToSET_FanUnit(1, box, unit, {QStringLiteral("Enable")}, 1));
        ASSERT_TRUE(store.ToSET_FanUnitFan(1, box, unit, 0, {QStringLiteral("FanSpeed")}, 1));
        ASSERT_TRUE(store.ToSET_FanUnitFan(1, box, unit, 8, {QStringLiteral("FanSpeed")}, 1));
        ASSERT_TRUE(store.ToSET_FanUnitSensor(1, box, unit, 0, {QStringLiteral("TempAlert")}, 1));
    }
};

TEST_F(FanUnitTables, EveryTableInsertsTheWholeRecordAndReadsItBack)
{
    // Box 15 and unit 3 are the last of their arrays, so the highest levels "16" and "04" are
    // covered.
    FanUnitRecord &unit = buildUnit(15, 3);
    // Gives each listed member a text of its own, so that two swapped columns cannot pass. This
    // also overwrites the ids and the level from buildUnit, which is why they are set again next.
    fillDistinct(unit, unitColumns, QStringLiteral("unit"));
    unit.MFID = QStringLiteral("0216");
    // The level must be a real one again, since the read turns "04" into element 3. The MFID must
    // match the box record, by which the read selects its rows.
    unit.FanUnitLevel = QStringLiteral("04");
    unit.FanUnitID = QStringLiteral("021604");
    unit.Name = awkwardText();
    // This member has no column, so its text must be lost on the round trip; the read-back below
    // finds "-".
    unit.FanUnitInfoText = QStringLiteral("no column");
    ASSERT_TRUE(store.ToSET_FanUnit(1, 15, 3, {QStringLiteral("Enable")}, 1));

    FanUnitFanRecord &fan = buildFan(15, 3, 8);
    fillDistinct(fan, fanColumns, QStringLiteral("fan"));
    // The ids are restored after the fill, as for the unit. The fan read looks for the unit's id
    // in this column.
    fan.FanUnitID = unit.FanUnitID;
    fan.FanLevel = QStringLiteral("09");
    fan.FanID = QStringLiteral("02160409");
    ASSERT_TRUE(store.ToSET_FanUnitFan(1, 15, 3, 8, {QStringLiteral("FanOnOff")}, 1));

    FanUnitSensorRecord &sensor = buildSensor(15, 3);
    fillDistinct(sensor, sensorColumns, QStringLiteral("sensor"));
    sensor.FanUnitID = unit.FanUnitID;
    sensor.SensorLevel = QStringLiteral("01");
    sensor.SensorID = QStringLiteral("02160401");
    sensor.Location = awkwardText();
    // Two names with a count of 2 take the same path as one: no row exists, so the record goes in
    // whole.
    ASSERT_TRUE(store.ToSET_FanUnitSensor(1, 15, 3, 0, {"TempReading", "SensorStatus"}, 2));

    // The rows are compared directly before any read. Otherwise a write and a read that swap the
    // same two columns would cancel out and pass.
    expectRowHolds("tb_FanUnit", unit, unitColumns);
    expectRowHolds("tb_FanUnitFan", fan, fanColumns);
    expectRowHolds("tb_FanUnitSensor", sensor, sensorColumns);

    // The copies are needed because unit, fan and sensor refer to the elements that the reset
    // clears.
    const FanUnitRecord writtenUnit = unit;
    const FanUnitFanRecord writtenFan = fan;
    const FanUnitSensorRecord writtenSensor = sensor;
    ResetFanUnit(1, 15, 3); // with its fans and sensor
    // The unit has to be read first: the reset cleared its id, and the fan and sensor reads select
    // by it. The box id was not reset, so this read can still find the unit.
    store.ToGET_FanUnit(1, 15);
    store.ToGET_FanUnitFan(1, 15, 3);
    store.ToGET_FanUnitSensor(1, 15, 3);
    expectReadBack(fanUnitRecord(1, 15, 3), writtenUnit, unitColumns);
    expectReadBack(fanUnitFanRecord(1, 15, 3, 8), writtenFan, fanColumns);
    expectReadBack(fanUnitSensorRecord(1, 15, 3, 0), writtenSensor, sensorColumns);
    EXPECT_EQ(fanUnitRecord(1, 15, 3).FanUnitInfoText, "-");
    // The neighbouring fan and unit stay "-", so each row went to the element of its own level and
    // to no other checked here.
    EXPECT_EQ(fanUnitFanRecord(1, 15, 3, 7).FanID, "-");
    EXPECT_EQ(fanUnitRecord(1, 15, 2).FanUnitID, "-");

    // An update sets the named columns and LastDateModified only.
    FanUnitRecord &r = fanUnitRecord(1, 15, 3);
    r.CFM = QStringLiteral("2");
    // Changed but not named, so the row must keep the value of the first write.
    r.Model = QStringLiteral("not written");
    r.LastDateModified = QStringLiteral("2024/03/07 15:00:00");
    ASSERT_TRUE(store.ToSET_FanUnit(1, 15, 3, {QStringLiteral("CFM")}, 1));
    EXPECT_EQ(cell("tb_FanUnit", "FanUnitID", "021604", "CFM"), "2");
    EXPECT_EQ(cell("tb_FanUnit", "FanUnitID", "021604", "Model"), writtenUnit.Model);
    EXPECT_EQ(cell("tb_FanUnit", "FanUnitID", "021604", "LastDateModified"), "2024/03/07 15:00:00");
    // Still one row: the update found it, so no insert followed.
    EXPECT_EQ(countOf("tb_FanUnit"), 1);
}

TEST_F(FanUnitTables, WritesThatFailChangeNothing)
{
    storeUnitWithItems(0, 0);
    // The unit and fan records now differ from their rows, so a write that should be refused would
    // be visible.
    fanUnitRecord(1, 0, 0).Name = QStringLiteral("changed");
    fanUnitFanRecord(1, 0, 0, 0).FanSpeed = QStringLiteral("changed");

    // Names, count and unit level are separate inputs, so a case can make just one of them wrong.
    struct Case
    {
        const char *what;
        QStringList names;
        qint16 count;
        qint16 unit;
    };
    // FanUnitInfoText is a member of the record, yet it is refused: names are checked against the
    // table's columns and not against the record's members.
    const Case cases[] = {
        {"a name that is no column", {"Name", "Voltage"}, 2, 0},
        {"a name in another letter case", {"name"}, 1, 0},
        {"a name that is no column in the record", {"FanUnitInfoText"}, 1, 0},
        {"LastDateModified named", {"Name", "LastDateModified"}, 2, 0},
        {"more entries than the list", {"Name"}, 2, 0},
        {"a unit level out of range", {"Name"}, 1, 4},
    };
    for (const Case &c : cases) {
        EXPECT_FALSE(store.ToSET_FanUnit(1, 0, c.unit, c.names, c.count)) << c.what;
        // The row of unit 0 is checked in the case with unit 4 as well, so a write diverted to it
        // would be found.
        EXPECT_EQ(cell("tb_FanUnit", "FanUnitID", "020101", "Name"), "-") << c.what;
    }
    // Fans have indexes 0 to 8, so 9 is one past the end; for the sensor below, 1 already is.
    EXPECT_FALSE(store.ToSET_FanUnitFan(1, 0, 0, 9, {QStringLiteral("FanSpeed")}, 1));
    EXPECT_FALSE(store.ToSET_FanUnitFan(1, 0, 0, 0, {QStringLiteral("FanAuxText")}, 1));
    EXPECT_FALSE(store.ToSET_FanUnitSensor(1, 0, 0, 1, {QStringLiteral("TempAlert")}, 1));
    EXPECT_EQ(cell("tb_FanUnitFan", "FanID", "02010101", "FanSpeed"), "-");
    // Four rows are the unit, its two fans and the sensor; the refused writes added none.
    EXPECT_EQ(countOf("tb_FanUnit") + countOf("tb_FanUnitFan") + countOf("tb_FanUnitSensor"), 4);

    // An empty change list writes nothing, whatever the levels.
    EXPECT_TRUE(store.ToSET_FanUnit(1, 0, 7, {QStringLiteral("Voltage")}, 0));
    // Group -1 is out of range and the count is negative, yet the result is true, because the
    // count is judged before levels and names. "Voltage" above passes for the same reason,
    // although a positive count gets it refused.
    EXPECT_TRUE(store.ToSET_FanUnitFan(-1, 0, 0, 0, {}, -1));
    EXPECT_TRUE(store.ToSET_FanUnitSensor(1, 0, 0, 5, {}, 0));

    // Two rows with one key: the update changes both, the result is false and nothing is
    // inserted.
    db.connection().execute(
        QStringLiteral("ALTER TABLE \"tb_FanUnitFan\" DROP CONSTRAINT \"tb_FanUnitFan_pkey\""));
    // The row repeats the key of a stored fan, so the constraint has to be dropped first or the
    // insert would fail.
    insertRow("tb_FanUnitFan", {{"FanID", "02010101"}, {"FanUnitID", "020101"}});
    EXPECT_FALSE(store.ToSET_FanUnitFan(1, 0, 0, 0, {QStringLiteral("FanSpeed")}, 1));
    // Two stored fans plus the row added by hand.
    EXPECT_EQ(countOf("tb_FanUnitFan"), 3);

    // A plain write still works after the refusals and carries the name that was set at the start.
    EXPECT_TRUE(store.ToSET_FanUnit(1, 0, 0, {QStringLiteral("Name")}, 1));
    EXPECT_EQ(cell("tb_FanUnit", "FanUnitID", "020101", "Name"), "changed");
}

TEST_F(FanUnitTables, ReadsStopAtABadLevelOrANullValue)
{
    // badLevel is a level text that the table's read must not accept.
    struct Case
    {
        const char *table;
        const char *badLevel;
        bool earlierCopied; // false when the bad level sorts first
    };
    // "05", "10" and "02" are one above the four units, nine fans and one sensor, and "00" is one
    // below the first. Rows come in text order, so "00" ends the read before any good row, while
    // "05", "10" and "x" come after "01" and "02".
    const Case cases[] = {
        {"tb_FanUnit", "05", true},   {"tb_FanUnit", "00", false},
        {"tb_FanUnit", "x", true},    {"tb_FanUnitFan", "10", true},
        {"tb_FanUnitFan", "x", true}, {"tb_FanUnitSensor", "02", true},
    };
    for (const Case &c : cases) {
        // Tables and model start afresh for each case, so rows and elements of the previous one
        // cannot influence the result.
        test::prepareDeviceTables(db.connection());
        resetDeviceModel();
        // Supplies the ids the reads select by: "0201" for units, "020101" for fans and the
        // sensor.
        buildUnit(0, 0);
        const QString table = QString::fromLatin1(c.table);
        // These defaults fit the sensor table; the branches below replace what differs for units
        // and fans.
        QString parentColumn = QStringLiteral("FanUnitID");
        QString parent = QStringLiteral("020101");
        QString key = QStringLiteral("SensorID");
        QString level = QStringLiteral("SensorLevel");
        if (table == "tb_FanUnit") {
            parentColumn = QStringLiteral("MFID");
            parent = QStringLiteral("0201");
            key = QStringLiteral("FanUnitID");
            level = QStringLiteral("FanUnitLevel");
        } else if (table == "tb_FanUnitFan") {
            key = QStringLiteral("FanID");
            level = QStringLiteral("FanLevel");
        }
        // The sensor has one element: its good row is "01" only.
        QStringList levels {QStringLiteral("01"), QStringLiteral("02"), c.badLevel};
        // "02" is itself the bad level here, because the sensor array ends at element 0. The "03"
        // after it stands for a row the read should no longer reach.
        if (table == "tb_FanUnitSensor")
            levels = QStringList {QStringLiteral("01"), c.badLevel, QStringLiteral("03")};
        // The dash makes keys such as "020101-01", which the builders would not form. Finding one
        // in the model proves that it came from the row.
        for (const QString &l : levels)
            insertRow(table, {{parentColumn, parent}, {key, parent + "-" + l}, {level, l}});

        if (table == "tb_FanUnit") {
            // buildUnit left "020101" in element 0, which has to go before "-" can mean that
            // nothing was read. The box id stays and still selects the rows.
            ResetFanUnit(1, 0, 0);
            store.ToGET_FanUnit(1, 0);
            EXPECT_EQ(fanUnitRecord(1, 0, 0).FanUnitID, c.earlierCopied ? "0201-01" : "-")
                << c.badLevel;
            EXPECT_EQ(fanUnitRecord(1, 0, 1).FanUnitID, c.earlierCopied ? "0201-02" : "-")
                << c.badLevel;
        } else if (table == "tb_FanUnitFan") {
            // The unit is not reset on this path, since its id selects the fan rows.
            store.ToGET_FanUnitFan(1, 0, 0);
            EXPECT_EQ(fanUnitFanRecord(1, 0, 0, 0).FanID, "020101-01") << c.badLevel;
            EXPECT_EQ(fanUnitFanRecord(1, 0, 0, 1).FanID, "020101-02") << c.badLevel;
            // Fans from index 2 up stay "-", so the bad row was not put into any of them.
            for (int fan = 2; fan < FanUnitFanCount; ++fan)
                EXPECT_EQ(fanUnitFanRecord(1, 0, 0, fan).FanID, "-") << c.badLevel;
        } else {
            store.ToGET_FanUnitSensor(1, 0, 0);
            EXPECT_EQ(fanUnitSensorRecord(1, 0, 0, 0).SensorID, "020101-01");
        }
    }

    // A NULL column ends the read there, the earlier columns of the row copied.
    test::prepareDeviceTables(db.connection());
    resetDeviceModel();
    buildUnit(0, 0);
    // CFMDriven gets a value of its own because it is read before Location and so must arrive in
    // spite of the NULL.
    insertRow(
        "tb_FanUnitSensor",
        {{"SensorID", "s"}, {"FanUnitID", "020101"}, {"SensorLevel", "01"}, {"CFMDriven", "1"}});
    db.connection().execute(QStringLiteral("UPDATE \"tb_FanUnitSensor\" SET \"Location\" = NULL"));
    store.ToGET_FanUnitSensor(1, 0, 0);
    EXPECT_EQ(fanUnitSensorRecord(1, 0, 0, 0).CFMDriven, "1");
    // The NULL is not turned into an empty text: the field keeps the "-" it had from the reset.
    EXPECT_EQ(fanUnitSensorRecord(1, 0, 0, 0).Location, "-");
    EXPECT_EQ(fanUnitSensorRecord(1, 0, 0, 0).TempReading, "-");

    // The next member finds the shared row set closed.
    EXPECT_TRUE(store.ToSET_FanUnit(1, 0, 0, {QStringLiteral("Enable")}, 1));
}

TEST_F(FanUnitTables, UnitDeleteTakesItsFansAndSensorAlong)
{
    // Units "020501" and "020504" share a box, so the delete of one must tell them apart by their
    // full id.
    storeUnitWithItems(4, 0);
    storeUnitWithItems(4, 3);
    ASSERT_EQ(countOf("tb_FanUnitFan"), 4);

    // Removes the unit, its two fans and its sensor by the id in the model record, without reading
    // anything first.
    store.ToDEL_FanUnit(1, 4, 0);
    EXPECT_EQ(rowsOf("tb_FanUnit", "FanUnitID", "FanUnitID"), QStringList({"020504"}));
    EXPECT_EQ(rowsOf("tb_FanUnitFan", "FanUnitID", "FanID"), QStringList({"020504", "020504"}));
    EXPECT_EQ(rowsOf("tb_FanUnitSensor", "FanUnitID", "SensorID"), QStringList({"020504"}));
    EXPECT_EQ(fanUnitRecord(1, 4, 0).FanUnitID, "020501"); // the model is not changed

    // A unit keyed "-" deletes only rows keyed "-"; a level out of range deletes nothing.
    insertRow("tb_FanUnitFan", {{"FanID", "stray"}, {"FanUnitID", "-"}});
    // Unit 1 was not built, so its key is "-". The delete is still carried out and takes the stray
    // fan row with it, leaving two fans.
    store.ToDEL_FanUnit(1, 4, 1);
    store.ToDEL_FanUnit(1, 4, 4);
    // Box 16 is out of range, and the sensor delete ignores it without throwing.
    store.ToDEL_FanUnitSensor(1, 16, 3);
    EXPECT_EQ(countOf("tb_FanUnitFan"), 2);
    EXPECT_EQ(countOf("tb_FanUnit") + countOf("tb_FanUnitSensor"), 2);

    // The fan delete alone, and a failing child delete does not keep the unit row.
    store.ToDEL_FanUnitFan(1, 4, 3);
    EXPECT_EQ(countOf("tb_FanUnitFan"), 0);
    // Without its table the fan delete inside the next call fails.
    db.connection().execute(QStringLiteral("DROP TABLE \"tb_FanUnitFan\""));
    store.ToDEL_FanUnit(1, 4, 3);
    EXPECT_EQ(countOf("tb_FanUnit"), 0);
    // The sensor row is gone as well, so the failed fan delete held back neither of the other two
    // deletes.
    EXPECT_EQ(countOf("tb_FanUnitSensor"), 0);
}

TEST_F(FanUnitTables, DisconnectedMarkingClearsEveryStatusOfEveryGroup)
{
    store.ToSET_FanUnitDisconnected(); // empty tables
    // The ids stand for unit 01 of box 01 in group 01 and unit 04 of box 16 in group 50, the two
    // ends of the range. Neither is in the model, so the marking does not depend on loaded
    // records.
    for (const char *unit : {"010101", "501604"}) {
        const QString id = QString::fromLatin1(unit);
        insertRow("tb_FanUnit",
                  {{"FanUnitID", id},
                   {"FanUnitStatus", "1"},
                   {"SearchStatus", "2"},
                   {"RTCStatus", "3"},
                   {"LastDateModified", "d"}});
        insertRow("tb_FanUnitFan",
                  {{"FanID", id + "01"},
                   {"FanConnection", "1"},
                   {"FanStatus", "2"},
                   {"FanOnOff", "1"},
                   {"FanSpeed", "1500"},
                   {"LogInterval", "300"}});
        insertRow("tb_FanUnitSensor",
                  {{"SensorID", id + "01"},
                   {"SensorControl", "1"},
                   {"SensorStatus", "1"},
                   {"TempReadingStatus", "2"},
                   {"CFMDriven", "1"}});
    }
    store.ToSET_FanUnitDisconnected();
    const QStringList zeros {"0", "0"};
    for (const char *column : {"FanUnitStatus", "SearchStatus"})
        EXPECT_EQ(rowsOf("tb_FanUnit", column, "FanUnitID"), zeros) << column;
    // RTCStatus is not among the cleared columns in spite of its name, and the marking does not
    // stamp the unit rows.
    EXPECT_EQ(rowsOf("tb_FanUnit", "RTCStatus", "FanUnitID"), QStringList({"3", "3"}));
    EXPECT_EQ(rowsOf("tb_FanUnit", "LastDateModified", "FanUnitID"), QStringList({"d", "d"}));
    // FanSpeed goes to "0" together with the fan's states, so the old 1500 does not outlive the
    // connection; LogInterval keeps its 300.
    for (const char *column : {"FanConnection", "FanStatus", "FanOnOff", "FanSpeed"})
        EXPECT_EQ(rowsOf("tb_FanUnitFan", column, "FanID"), zeros) << column;
    EXPECT_EQ(rowsOf("tb_FanUnitFan", "LogInterval", "FanID"), QStringList({"300", "300"}));
    // SensorControl is cleared along with the two status columns, while CFMDriven keeps its "1".
    for (const char *column : {"SensorControl", "SensorStatus", "TempReadingStatus"})
        EXPECT_EQ(rowsOf("tb_FanUnitSensor", column, "SensorID"), zeros) << column;
    EXPECT_EQ(rowsOf("tb_FanUnitSensor", "CFMDriven", "SensorID"), QStringList({"1", "1"}));

    // A failing statement leaves the later tables unmarked: sensors, fans, then units.
    db.connection().execute(QStringLiteral("UPDATE \"tb_FanUnit\" SET \"FanUnitStatus\" = '1'"));
    // Units and sensors go back to '1' so that a cleared table can again be told from one the
    // marking did not reach.
    db.connection().execute(
        QStringLiteral("UPDATE \"tb_FanUnitSensor\" SET \"SensorStatus\" = '1'"));
    db.connection().execute(QStringLiteral("DROP TABLE \"tb_FanUnitFan\""));
    // Returns normally although the fan statement fails, so the caller learns nothing of it.
    store.ToSET_FanUnitDisconnected();
    // The sensors were marked before the failure and stay marked, so the earlier statement is not
    // rolled back.
    EXPECT_EQ(rowsOf("tb_FanUnitSensor", "SensorStatus", "SensorID"), zeros);
    EXPECT_EQ(rowsOf("tb_FanUnit", "FanUnitStatus", "FanUnitID"), QStringList({"1", "1"}));
}

TEST_F(FanUnitTables, TempAlertChangesOneColumnAndTheRecordOnlyWhenARowChanged)
{
    storeUnitWithItems(0, 2);
    // A reference, so the checks on s below see what the command does to the model record.
    FanUnitSensorRecord &s = fanUnitSensorRecord(1, 0, 2, 0);
    // The record now differs from the row in Location. The command must write its one column and
    // not carry this text along.
    s.Location = QStringLiteral("not written");
    db.connection().execute(
        QStringLiteral("UPDATE \"tb_FanUnitSensor\" SET \"LastDateModified\" = 'kept'"));

    // The new value comes as an argument. Its quote would break a statement that had the text
    // pasted in.
    EXPECT_TRUE(store.ToSendCmd_FanUnitSensorTempAlert(1, 0, 2, 0, QStringLiteral("35'5")));
    EXPECT_EQ(s.TempAlert, "35'5");
    EXPECT_EQ(cell("tb_FanUnitSensor", "SensorID", "02010301", "TempAlert"), "35'5");
    EXPECT_EQ(cell("tb_FanUnitSensor", "SensorID", "02010301", "LastDateModified"), "kept");
    EXPECT_EQ(cell("tb_FanUnitSensor", "SensorID", "02010301", "Location"), "-");

    // No row: false and the record as it was.
    buildUnit(0, 1);
    // The sensor "02010201" exists in the model but has no row, and the command does not insert
    // one.
    FanUnitSensorRecord &other = buildSensor(0, 1);
    EXPECT_FALSE(store.ToSendCmd_FanUnitSensorTempAlert(1, 0, 1, 0, QStringLiteral("30")));
    EXPECT_EQ(other.TempAlert, "-");

    // Failures reach the caller and leave the record alone.
    EXPECT_THROW(store.ToSendCmd_FanUnitSensorTempAlert(1, 0, 2, 1, QStringLiteral("30")),
                 IndexOutOfRange);
    // Units end at index 3. A bad level throws in this command, while the list writes return false
    // for it.
    EXPECT_THROW(store.ToSendCmd_FanUnitSensorTempAlert(1, 0, 4, 0, QStringLiteral("30")),
                 IndexOutOfRange);
    // With the table gone the statement itself fails, which reaches the caller as Failure and not
    // as the false that stands for a missing row.
    db.connection().execute(QStringLiteral("DROP TABLE \"tb_FanUnitSensor\""));
    EXPECT_THROW(store.ToSendCmd_FanUnitSensorTempAlert(1, 0, 2, 0, QStringLiteral("30")), Failure);
    // The record still holds the value of the last successful call, because it is set after the
    // row has changed.
    EXPECT_EQ(s.TempAlert, "35'5");
}

} // namespace
} // namespace vxt
