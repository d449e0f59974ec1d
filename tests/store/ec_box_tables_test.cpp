/*
 * Checks the box table and the two sensor tables below it: whole-record writes, reads, deletes,
 * one-column commands, the disconnected marking and the creation of initial rows. Ids nest by
 * appending two-digit levels, so group "02" holds box "0204", which holds sensor "020410". A list
 * write first updates the row and inserts the whole record if no row matched, while a command
 * changes an existing row and then the model record. The builders fill the model alone, and
 * parents must be built before children because a child copies its parent's id.
 */
#include "tests/store/store_fixture.h"

namespace vxt {
namespace {

using test::awkwardText;

using test::Stamp;
using test::two;

class EcBoxTables : public test::StoreTest
{
protected:
    // Box b + 1 of group 02, built as the box entry creation does.
    MFRecord &buildBox(int box)
    {
        // The box read selects rows by the id of the group record, so element 1 needs "02" before
        // ToGET_MF(1) can find anything.
        ipdGroupRecord(1).GroupID = QStringLiteral("02");
        MFRecord &r = mfRecord(1, box);
        r.GroupID = QStringLiteral("02");
        r.MFLevel = two(box + 1);
        // Box index 2 gives level "03" and the id "0203".
        r.MFID = r.GroupID + r.MFLevel;
        r.Enable = QStringLiteral("0");
        r.LastDateModified = Stamp;
        return r;
    }
    // Needs buildBox for the same box first, because the id starts with the box record's MFID. Box
    // 3 and sensor 9 give "0204" + "10" = "020410".
    MFISensorRecord &buildISensor(int box, int sensor)
    {
        MFISensorRecord &r = mfISensorRecord(1, box, sensor);
        r.MFID = mfRecord(1, box).MFID;
        r.ISensorLevel = two(sensor + 1);
        r.ISensorID = r.MFID + r.ISensorLevel;
        r.LastDateModified = Stamp;
        return r;
    }
    // Works like buildISensor and has the same need for a built box: box 3 and point 4 give "0204"
    // + "05" = "020405".
    MFOSensorRecord &buildOSensor(int box, int point)
    {
        MFOSensorRecord &r = mfOSensorRecord(1, box, point);
        r.MFID = mfRecord(1, box).MFID;
        r.OSensorLevel = two(point + 1);
        r.OSensorID = r.MFID + r.OSensorLevel;
        r.LastDateModified = Stamp;
        return r;
    }
};

TEST_F(EcBoxTables, BoxWriteReadBackUpdateAndEnableRoundTrip)
{
    MFRecord &r = buildBox(2);
    r.Name = awkwardText();
    // The literal yields two backslashes, which have to come back unchanged together with the
    // semicolon and the non-ASCII letter.
    r.Location = QStringLiteral("Rack \\\\ 7; Ünit");
    r.LogInterval = QStringLiteral("300");
    r.OverdueData = QStringLiteral("od");
    ASSERT_TRUE(store.ToSET_MF(1, 2, {QStringLiteral("Enable")}, 1));
    EXPECT_EQ(countOf("tb_MF"), 1);

    // Copied before the reset, because r refers to the element that ResetMF clears.
    const MFRecord written = r;
    ResetMF(1, 2);
    store.ToGET_MF(1);
    const MFRecord &read = mfRecord(1, 2);
    EXPECT_EQ(read.MFID, "0203");
    EXPECT_EQ(read.Name, written.Name);
    EXPECT_EQ(read.Location, written.Location);
    EXPECT_EQ(read.LogInterval, "300"); // the box table brings it back
    EXPECT_EQ(read.OverdueData, "od");
    EXPECT_EQ(read.OverdueSetting, "-");
    EXPECT_EQ(read.LastDateModified, Stamp);

    mfRecord(1, 2).OverdueData = QStringLiteral("new'");
    // Changed in the model without being named in the write, so the row must keep the earlier
    // name.
    mfRecord(1, 2).Name = QStringLiteral("not written");
    ASSERT_TRUE(store.ToSET_MF(1, 2, {QStringLiteral("OverdueData")}, 1));
    EXPECT_EQ(cell("tb_MF", "MFID", "0203", "OverdueData"), "new'");
    EXPECT_EQ(cell("tb_MF", "MFID", "0203", "Name"), awkwardText());

    // The enable update changes one column and the record only after the row changed.
    db.connection().execute(QStringLiteral("UPDATE \"tb_MF\" SET \"LastDateModified\" = 'kept'"));
    EXPECT_TRUE(store.ToSendCmd_EnableDisableMF(1, 2, QStringLiteral("1")));
    EXPECT_EQ(mfRecord(1, 2).Enable, "1");
    EXPECT_EQ(cell("tb_MF", "MFID", "0203", "Enable"), "1");
    EXPECT_EQ(cell("tb_MF", "MFID", "0203", "LastDateModified"), "kept");

    // Box 5 exists in the model but has no row. The command then returns false and leaves Enable
    // at "0"; unlike a list write, it does not insert.
    buildBox(5);
    EXPECT_FALSE(store.ToSendCmd_EnableDisableMF(1, 5, QStringLiteral("1")));
    EXPECT_EQ(mfRecord(1, 5).Enable, "0");
    // Index 16 is one past the last box. The command throws here, while ToSET_MF answers the same
    // index with false.
    EXPECT_THROW(store.ToSendCmd_EnableDisableMF(1, 16, QStringLiteral("1")), IndexOutOfRange);
}

// Every way a write fails leaves the table as it was.
TEST_F(EcBoxTables, WritesThatFailChangeNothing)
{
    buildBox(0);
    ASSERT_TRUE(store.ToSET_MF(1, 0, {QStringLiteral("Enable")}, 1));
    // Name and stamp now both differ from the row, so even a write that touched just one of them
    // would show in the checks below.
    mfRecord(1, 0).Name = QStringLiteral("changed");
    mfRecord(1, 0).LastDateModified = QStringLiteral("2024/03/07 15:00:00");

    // The count is held apart from the names so that a case can claim more entries than its list
    // has.
    struct Case
    {
        const char *what;
        QStringList names;
        qint16 count;
        qint16 box;
    };
    // Several cases put a valid "Name" before the bad entry. They would expose a write that sets
    // the good column before it notices the bad one.
    const Case cases[] = {
        {"a name that is no column", {"Name", "Type"}, 2, 0},
        {"a name in another letter case", {"name"}, 1, 0},
        {"LastDateModified named", {"Name", "LastDateModified"}, 2, 0},
        {"the same column twice", {"Name", "Name"}, 2, 0},
        {"more entries than the list", {"Name"}, 2, 0},
        {"a box level out of range", {"Name"}, 1, 16},
    };
    for (const Case &c : cases) {
        EXPECT_FALSE(store.ToSET_MF(1, c.box, c.names, c.count)) << c.what;
        // The row of box 0 is checked in the out-of-range case too, so a write diverted to another
        // box's row would be seen.
        EXPECT_EQ(cell("tb_MF", "MFID", "0201", "Name"), "-") << c.what;
        EXPECT_EQ(cell("tb_MF", "MFID", "0201", "LastDateModified"), Stamp) << c.what;
    }
    EXPECT_EQ(countOf("tb_MF"), 1);

    // The store stays usable after each refusal.
    EXPECT_TRUE(store.ToSET_MF(1, 0, {QStringLiteral("Name")}, 1));
    EXPECT_EQ(cell("tb_MF", "MFID", "0201", "Name"), "changed");
}

TEST_F(EcBoxTables, EmptyChangeListWritesNothingWhateverTheLevels)
{
    buildBox(0);
    EXPECT_TRUE(store.ToSET_MF(1, 0, {}, 0));
    // Both levels are far outside the model and the list holds a real column, yet a count of 0
    // settles the result as true before either matters.
    EXPECT_TRUE(store.ToSET_MF(77, -3, {QStringLiteral("Name")}, 0));
    // A negative count is treated like 0, even with sensor level 42.
    EXPECT_TRUE(store.ToSET_MFISensor(1, 0, 42, {QStringLiteral("Status")}, -1));
    EXPECT_TRUE(store.ToSET_IPDGroup(50, {QStringLiteral("Status")}, 0));
    EXPECT_EQ(countOf("tb_MF"), 0);
    EXPECT_EQ(countOf("tb_MFISensor"), 0);
    EXPECT_EQ(countOf("tb_IPDGroup"), 0);
}

TEST_F(EcBoxTables, UpdateOfTwoRowsWithOneKeyGivesFalseAndInsertsNothing)
{
    DbConnection &conn = db.connection();
    // Without the primary key two rows can share the id "020102", which the table would otherwise
    // refuse.
    conn.execute(QStringLiteral("ALTER TABLE \"tb_MFOSensor\" DROP CONSTRAINT IF EXISTS "
                                "\"tb_MFOSensor_pkey\""));
    buildBox(0);
    MFOSensorRecord &p = buildOSensor(0, 1);
    for (int i = 0; i < 2; ++i)
        conn.execute(QStringLiteral("INSERT INTO \"tb_MFOSensor\" (\"OSensorID\", \"MFID\", "
                                    "\"OSensorLevel\") VALUES ('020102', '0201', '02')"));
    p.Location = QStringLiteral("door");
    // Two changed rows are neither a success, which needs exactly one, nor a missing row, which
    // would lead to an insert. The result is false and the count stays at 2.
    EXPECT_FALSE(store.ToSET_MFOSensor(1, 0, 1, {QStringLiteral("Location")}, 1));
    EXPECT_EQ(countOf("tb_MFOSensor"), 2);
    // The one-column update needs only one changed row.
    EXPECT_TRUE(store.ToSendCmd_LampEnableDisable(1, 0, 1, QStringLiteral("1")));
    EXPECT_EQ(p.Enable, "1");
}

TEST_F(EcBoxTables, BoxReadStopsAtALevelOutsideTheBoxes)
{
    ipdGroupRecord(1).GroupID = QStringLiteral("02");
    // Read in text order, these levels come as "01", "02", "17", "3". Level 17 lies past the 16
    // boxes and ends the read, so the valid level 3 is not reached and element 2 stays "-".
    for (const char *level : {"01", "02", "17", "3"})
        db.connection().execute(
            QStringLiteral("INSERT INTO \"tb_MF\" VALUES (?, '02', ?, '-', '1', 'n', '-', '600', "
                           "'0', '0', '-', '-', '-', '-')"),
            {QStringLiteral("02") + QString::fromLatin1(level), QString::fromLatin1(level)});
    store.ToGET_MF(1);
    EXPECT_EQ(mfRecord(1, 0).MFID, "0201");
    EXPECT_EQ(mfRecord(1, 1).MFID, "0202");
    EXPECT_EQ(mfRecord(1, 2).MFID, "-"); // "3" sorts after "17"

    // The next member finds the shared row set closed.
    buildBox(4);
    // This write would suffer if the stopped read had left its row set open.
    EXPECT_TRUE(store.ToSET_MF(1, 4, {QStringLiteral("Enable")}, 1));
}

TEST_F(EcBoxTables, SensorsRoundTripAndBoxDeleteTakesThemAlong)
{
    buildBox(3);
    ASSERT_TRUE(store.ToSET_MF(1, 3, {QStringLiteral("Enable")}, 1));
    // Index 9 is the last of the ten sensors and gives the two-digit level "10"; index 4 below is
    // the last of the five points. The round trip thus covers the upper end of both arrays.
    MFISensorRecord &s = buildISensor(3, 9);
    s.Type = QStringLiteral("7");
    s.Location = awkwardText();
    s.Low02 = QStringLiteral("10");
    s.Status = QStringLiteral("2");
    // Just Status is named, but there is no row yet, so Type, Location and Low02 go in as well.
    ASSERT_TRUE(store.ToSET_MFISensor(1, 3, 9, {QStringLiteral("Status")}, 1));
    MFOSensorRecord &p = buildOSensor(3, 4);
    p.Evt01 = QStringLiteral("1");
    p.Evt12 = QStringLiteral("12");
    p.Location = awkwardText();
    p.Status = QStringLiteral("1");
    ASSERT_TRUE(store.ToSET_MFOSensor(1, 3, 4, {QStringLiteral("Evt12")}, 1));

    // Both records are copied because s and p refer to the elements that the two resets clear.
    const MFISensorRecord sensor = s;
    const MFOSensorRecord point = p;
    ResetMFISensors(1, 3);
    ResetMFOSensors(1, 3);
    store.ToGET_MFISensor(1, 3);
    store.ToGET_MFOSensor(1, 3);
    EXPECT_EQ(mfISensorRecord(1, 3, 9).ISensorID, "020410");
    EXPECT_EQ(mfISensorRecord(1, 3, 9).Location, sensor.Location);
    EXPECT_EQ(mfISensorRecord(1, 3, 9).Low02, "10");
    EXPECT_EQ(mfISensorRecord(1, 3, 9).Type, "7");
    EXPECT_EQ(mfOSensorRecord(1, 3, 4).Evt12, point.Evt12);
    EXPECT_EQ(mfOSensorRecord(1, 3, 4).Location, point.Location);
    EXPECT_EQ(mfOSensorRecord(1, 3, 4).OSensorID, "020405");

    // A name of the other sensor table is no column here.
    p.Location = QStringLiteral("changed");
    // Location is valid and comes first, yet it must not reach the row when the second name is
    // refused.
    EXPECT_FALSE(store.ToSET_MFOSensor(1, 3, 4, {"Location", "Reading01"}, 2));
    EXPECT_EQ(cell("tb_MFOSensor", "OSensorID", "020405", "Location"), awkwardText());

    // The marking reaches the sensor and point rows too, and it leaves the sensor's
    // LastDateModified as it was.
    store.ToSET_MFDisconnected();
    EXPECT_EQ(cell("tb_MFISensor", "ISensorID", "020410", "Status"), "0");
    EXPECT_EQ(cell("tb_MFOSensor", "OSensorID", "020405", "Status"), "0");
    EXPECT_EQ(cell("tb_MFISensor", "ISensorID", "020410", "LastDateModified"), Stamp);

    // A delete keyed "-" touches nothing; the box delete removes sensors, points and box.
    ResetMF(1, 7);
    store.ToDEL_MFISensor(1, 7);
    // An index outside the boxes makes the delete do nothing, and it does not throw.
    store.ToDEL_MF(1, 16);
    // Three rows are one box, one sensor and one point.
    EXPECT_EQ(countOf("tb_MFISensor") + countOf("tb_MFOSensor") + countOf("tb_MF"), 3);
    // The key "0204" comes from the model record, which has not been reset in this test.
    store.ToDEL_MF(1, 3);
    EXPECT_EQ(countOf("tb_MFISensor") + countOf("tb_MFOSensor") + countOf("tb_MF"), 0);
    EXPECT_EQ(mfRecord(1, 3).MFID, "0204"); // the model is not changed
}

TEST_F(EcBoxTables, DisconnectedMarkingClearsEveryStatusOfEveryGroup)
{
    DbConnection &conn = db.connection();
    // The rows belong to groups 01 and 49, and no model record is built for either. The marking
    // therefore works on the tables as a whole and does not depend on what is loaded.
    conn.execute(QStringLiteral(
        "INSERT INTO \"tb_MF\" VALUES ('0101', '01', '01', 'c', '1', 'n', 'l', '600', '1', '2', "
        "'3', 'd1', '-', '-'), ('4916', '49', '16', 'c', '1', 'n', 'l', '600', '1', '2', '3', "
        "'d2', '-', '-')"));
    conn.execute(QStringLiteral("INSERT INTO \"tb_MFISensor\" (\"ISensorID\", \"MFID\", "
                                "\"Status\", \"SubStatus01\", \"SubStatus02\", \"Reading01\") "
                                "VALUES ('010101', '0101', '1', '1', '1', '22.5')"));
    conn.execute(QStringLiteral("INSERT INTO \"tb_MFOSensor\" (\"OSensorID\", \"MFID\", "
                                "\"Status\", \"SubStatus\") VALUES ('491601', '4916', '1', '1')"));
    store.ToSET_MFDisconnected();
    EXPECT_EQ(rowsOf("tb_MF", "MFStatus", "MFID"), QStringList({"0", "0"}));
    EXPECT_EQ(rowsOf("tb_MF", "SearchStatus", "MFID"), QStringList({"0", "0"}));
    EXPECT_EQ(rowsOf("tb_MF", "MaintenanceStatus", "MFID"), QStringList({"3", "3"}));
    EXPECT_EQ(rowsOf("tb_MF", "LastDateModified", "MFID"), QStringList({"d1", "d2"}));
    EXPECT_EQ(cell("tb_MFISensor", "ISensorID", "010101", "SubStatus01"), "0");
    EXPECT_EQ(cell("tb_MFISensor", "ISensorID", "010101", "SubStatus02"), "0");
    // The reading is kept: the marking clears the sensor's Status and its two SubStatus columns.
    EXPECT_EQ(cell("tb_MFISensor", "ISensorID", "010101", "Reading01"), "22.5");
    EXPECT_EQ(cell("tb_MFOSensor", "OSensorID", "491601", "Status"), "0");
    // A point's SubStatus stays "1", unlike the sensor's SubStatus01 and SubStatus02, which are
    // cleared.
    EXPECT_EQ(cell("tb_MFOSensor", "OSensorID", "491601", "SubStatus"), "1");
}

TEST_F(EcBoxTables, MarkingStopsAtTheFirstFailingStatement)
{
    DbConnection &conn = db.connection();
    conn.execute(QStringLiteral("INSERT INTO \"tb_MF\" (\"MFID\", \"MFStatus\") "
                                "VALUES ('0101', '1')"));
    // Without this table the marking's statement for the points fails.
    conn.execute(QStringLiteral("DROP TABLE \"tb_MFOSensor\""));
    store.ToSET_MFDisconnected();
    // The box status is still "1", so the boxes are marked after the points. The call itself
    // returned normally, so a caller gets no sign of the failure.
    EXPECT_EQ(cell("tb_MF", "MFID", "0101", "MFStatus"), "1");
}

TEST_F(EcBoxTables, AlertUpdatesChangeOneColumnAndTheRecordOnlyWhenARowChanged)
{
    buildBox(0);
    MFISensorRecord &s = buildISensor(0, 0);
    // Gives the commands a row to change. The insert takes the whole record, so both alert columns
    // start as "-".
    ASSERT_TRUE(store.ToSET_MFISensor(1, 0, 0, {QStringLiteral("Enable")}, 1));
    db.connection().execute(
        QStringLiteral("UPDATE \"tb_MFISensor\" SET \"LastDateModified\" = 'kept'"));

    // The temperature command writes Alert01 and the humidity command Alert02. The quote in "35'"
    // would break the statement if the text were pasted into it.
    EXPECT_TRUE(store.ToSendCmd_MFISensorTempAlert(1, 0, 0, QStringLiteral("35'")));
    EXPECT_TRUE(store.ToSendCmd_MFISensorHumidAlert(1, 0, 0, QStringLiteral("70")));
    EXPECT_EQ(s.Alert01, "35'");
    EXPECT_EQ(s.Alert02, "70");
    EXPECT_EQ(cell("tb_MFISensor", "ISensorID", "020101", "Alert01"), "35'");
    EXPECT_EQ(cell("tb_MFISensor", "ISensorID", "020101", "Alert02"), "70");
    EXPECT_EQ(cell("tb_MFISensor", "ISensorID", "020101", "LastDateModified"), "kept");

    // No row: false and the record as it was.
    MFISensorRecord &other = buildISensor(0, 1);
    EXPECT_FALSE(store.ToSendCmd_MFISensorTempAlert(1, 0, 1, QStringLiteral("30")));
    EXPECT_FALSE(store.ToSendCmd_MFISensorHumidAlert(1, 0, 1, QStringLiteral("30")));
    // No point was built in this test, so the key is still "-" and matches no row.
    EXPECT_FALSE(store.ToSendCmd_LampEnableDisable(1, 0, 0, QStringLiteral("1")));
    EXPECT_EQ(other.Alert01, "-");
    EXPECT_EQ(other.Alert02, "-");
    EXPECT_EQ(mfOSensorRecord(1, 0, 0).Enable, "-");

    // Failures reach the caller.
    EXPECT_THROW(store.ToSendCmd_MFISensorTempAlert(1, 0, 10, QStringLiteral("30")),
                 IndexOutOfRange);
    // Points have indexes 0 to 4 and sensors 0 to 9, so 5 here and 10 above are each one past the
    // end.
    EXPECT_THROW(store.ToSendCmd_LampEnableDisable(1, 0, 5, QStringLiteral("1")), IndexOutOfRange);
    db.connection().execute(QStringLiteral("DROP TABLE \"tb_MFISensor\""));
    EXPECT_THROW(store.ToSendCmd_MFISensorHumidAlert(1, 0, 0, QStringLiteral("1")), Failure);
    // The failed command leaves the earlier "70" in place, because the record is set after the row
    // has changed.
    EXPECT_EQ(s.Alert02, "70");
}

TEST_F(EcBoxTables, SensorReadStopsAtABadLevelOrANullValue)
{
    buildBox(0);
    DbConnection &conn = db.connection();
    // Six columns are given and Location is left out, which sets up the first read. Level "11" is
    // one above the ten sensors.
    const QString insert = QStringLiteral(
        "INSERT INTO \"tb_MFISensor\" (\"ISensorID\", \"MFID\", \"ISensorLevel\", \"Enable\", "
        "\"Status\", \"Type\") VALUES (?, '0201', ?, '1', ?, 't')");
    conn.execute(insert, {"a", "01", "1"});
    conn.execute(insert, {"b", "02", "2"});
    conn.execute(insert, {"c", "11", "3"});
    store.ToGET_MFISensor(1, 0);
    // The first row's Location is NULL: the read stops there with the earlier columns
    // copied, and no later row is read.
    EXPECT_EQ(mfISensorRecord(1, 0, 0).ISensorID, "a");
    EXPECT_EQ(mfISensorRecord(1, 0, 0).Type, "t");
    EXPECT_EQ(mfISensorRecord(1, 0, 0).Location, "-");
    EXPECT_EQ(mfISensorRecord(1, 0, 1).ISensorID, "-");

    // Fills the columns that the insert left out, so that in the next read a level and not a NULL
    // decides where it ends.
    conn.execute(QStringLiteral("UPDATE \"tb_MFISensor\" SET \"Location\" = 'L', "
                                "\"SubStatus01\" = '-', \"SubStatus02\" = '-', "
                                "\"Reading01\" = '-', \"Reading02\" = '-', \"Alarm01\" = '-', "
                                "\"Alarm02\" = '-', \"Alert01\" = '-', \"Alert02\" = '-', "
                                "\"Low01\" = '-', \"Low02\" = '-', \"LastDateModified\" = '-', "
                                "\"OverdueData\" = '-', \"OverdueSetting\" = '-'"));
    // Row "a" moves from the front to the back, since "x" sorts after the digits. No row has level
    // "01" now, so element 0 must stay "-".
    conn.execute(QStringLiteral("UPDATE \"tb_MFISensor\" SET \"ISensorLevel\" = 'x' "
                                "WHERE \"ISensorID\" = 'a'"));
    ResetMFISensors(1, 0);
    store.ToGET_MFISensor(1, 0);
    // Level order: "02", "11", "x": "02" copied whole, "11" ends the read.
    EXPECT_EQ(mfISensorRecord(1, 0, 1).Location, "L");
    EXPECT_EQ(mfISensorRecord(1, 0, 0).ISensorID, "-");
    for (int i = 2; i < MFISensorCount; ++i)
        EXPECT_EQ(mfISensorRecord(1, 0, i).ISensorID, "-");
}

TEST_F(EcBoxTables, InitialRowsAreInsertedOnceForAGroupWithoutRows)
{
    // Creates one row for each of the 16 boxes, taking the group from the argument and not from
    // the model.
    store.ToInitial_MF(QStringLiteral("03"));
    EXPECT_EQ(countOf("tb_MF"), 16);
    QStringList ids;
    for (int b = 1; b <= 16; ++b)
        ids << QStringLiteral("03") + two(b);
    EXPECT_EQ(rowsOf("tb_MF", "MFID", "MFID"), ids);
    EXPECT_EQ(cell("tb_MF", "MFID", "0316", "MFLevel"), "16");
    EXPECT_EQ(cell("tb_MF", "MFID", "0316", "LogInterval"), "600");
    EXPECT_EQ(cell("tb_MF", "MFID", "0316", "Enable"), "0");
    EXPECT_EQ(cell("tb_MF", "MFID", "0316", "OverdueSetting"), "-");
    // All 16 rows carry the same fixed stamp.
    EXPECT_EQ(rowsOf("tb_MF", "LastDateModified", "MFID"), QStringList(16, Stamp));

    db.connection().execute(QStringLiteral("UPDATE \"tb_MF\" SET \"Name\" = 'kept'"));
    // The group has rows now, so the second call adds none. The name 'kept' shows that the old
    // rows were not replaced either.
    store.ToInitial_MF(QStringLiteral("03"));
    EXPECT_EQ(countOf("tb_MF"), 16);
    EXPECT_EQ(cell("tb_MF", "MFID", "0301", "Name"), "kept");

    // The group text is a value, never part of the statement.
    store.ToInitial_MF(QStringLiteral("x'"));
    EXPECT_EQ(cell("tb_MF", "MFID", "x'16", "GroupID"), "x'");
    // 16 rows of group "03" plus 16 of group "x'": the rows of one group do not stop the creation
    // for another.
    EXPECT_EQ(countOf("tb_MF"), 32);
}

} // namespace
} // namespace vxt
