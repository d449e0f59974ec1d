/*
 * Takes boxes and fan units out of use, or treats them as silent, and checks what is left of them.
 * The tests fill records in the shared model, call one function and compare the record in memory,
 * the stored row, the request lists or the error log. A result of -1 means done and 0 means
 * failed. Where a call is repeated, the clock is moved first, so an unchanged LastDateModified
 * shows that the second call had nothing to store.
 */
#include "decode/silent_devices.h"
#include "tests/decode/box_fan_fixture.h"

namespace vxt {
namespace {

using test::two;

// Zero-based, while the ids count from one: index 6 becomes level "07" and, in group "01", the id
// "0107".
constexpr int B = 6;

class SilentDevices : public test::BoxFanTest
{
};

TEST_F(SilentDevices, DisablingABoxClearsItsIdentityAndFlags)
{
    // The reference stays bound to the model's record, so the checks after the call read what the
    // call changed.
    MFRecord &mf = configureBox(B);
    mf.ManufacturingCode = QStringLiteral("EC-2000");
    mf.Name = QStringLiteral("Row A");
    mf.MFStatus = QStringLiteral("1");
    mf.SearchStatus = QStringLiteral("0");
    mf.ReplySeen.fill(1);
    ASSERT_EQ(ToDisable_MF(objects, G, B), -1);
    EXPECT_EQ(mf.Enable, "0");
    EXPECT_EQ(mf.ManufacturingCode, "-");
    EXPECT_EQ(mf.Name, "-");
    EXPECT_EQ(mf.MFStatus, "-");
    EXPECT_EQ(mf.LastDateModified, "2024/03/07 14:05:09");
    for (qint16 seen : mf.ReplySeen)
        EXPECT_EQ(seen, 0);
    // The row is read back because a cleared record alone would not show that the change was
    // stored. SearchStatus went in as "0" and must be stored as "-".
    const auto stored = row("tb_MF", "MFID", "0107");
    EXPECT_EQ(stored.value("Enable"), "0");
    EXPECT_EQ(stored.value("SearchStatus"), "-");

    // Already disabled: nothing to write, the flags are cleared all the same.
    Clock::advance(5000);
    // Set again after the first call, so that its return to 0 can only come from the second one,
    // although that call has no field left to change.
    mf.ReplySeen[3] = 1;
    ASSERT_EQ(ToDisable_MF(objects, G, B), -1);
    EXPECT_EQ(mf.LastDateModified, "2024/03/07 14:05:09");
    EXPECT_EQ(mf.ReplySeen[3], 0);
}

TEST_F(SilentDevices, DisablingOutsideTheModelIsLogged)
{
    // Group 50 lies outside the model. The call must answer 0 and leave exactly one log line, not
    // end in an exception.
    EXPECT_EQ(ToDisable_MF(objects, 50, 0), 0);
    const QStringList lines = errorLines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].contains("ERROR_ToDisable_MF erro_code(1) : 9, Subscript out of range"));
}

TEST_F(SilentDevices, RemovingAFanUnitDropsOnlyItsOwnEntries)
{
    configureBox(B);
    FanUnitRecord &fu = configureFanUnit(B, 1);
    fu.Name = QStringLiteral("Top");
    ASSERT_TRUE(store.ToSET_FanUnit(G, B, 1, {QStringLiteral("Name")}, 1));
    FanUnitFanRecord &fan = fanUnitFanRecord(G, B, 1, 0);
    fan.FanUnitID = fu.FanUnitID;
    fan.FanLevel = QStringLiteral("01");
    fan.FanID = fu.FanUnitID + QStringLiteral("01");
    ASSERT_TRUE(store.ToSET_FanUnitFan(G, B, 1, 0, {QStringLiteral("FanLevel")}, 1));
    FanUnitPendingMarks(G, B, 1)[2] = QStringLiteral("Top");
    // Puts the disconnected mark on the unit, so that the 0 expected after the removal is a real
    // change.
    link.ToSET_FanUnitDisconnected(B, 1, -1);
    // The entry named own carries "01", the zero-based position removed below. The one named box
    // has the same two numbers under another command, so matching on the numbers alone would drop
    // it by mistake.
    const QString own = test::requestEntry(QStringLiteral("0x24F"), two(B), QStringLiteral("01"));
    const QString other = test::requestEntry(QStringLiteral("0x24F"), two(B), QStringLiteral("02"));
    const QString box = test::requestEntry(QStringLiteral("0x07M"), two(B), QStringLiteral("01"));
    link.ToSETRequestList(B, own);
    link.ToSETRequestList(B, other);
    link.ToSETRequestList(B, box);
    link.ToSETLoopList(B, own);

    ToRemove_FanUnit(objects, G, B, 1);
    // The same entry stood in the request list and in the loop list, and the listener hears of it
    // once for each.
    EXPECT_EQ(listener.deleted, (QStringList {own, own}));
    EXPECT_EQ(link.deviceRequests(B), (QStringList {box, other}));
    EXPECT_TRUE(link.deviceLoop(B).isEmpty());
    EXPECT_EQ(link.fanUnitLink(B, 1).Disconnected, 0);
    EXPECT_EQ(fu.Enable, "0");
    EXPECT_EQ(fu.Name, "-");
    // The unit keeps its id and its row, now with Enable "0", while the rows of its fans are
    // deleted.
    EXPECT_EQ(fu.FanUnitID, "010702");
    EXPECT_EQ(FanUnitPendingMarks(G, B, 1)[2], "-");
    EXPECT_EQ(fanUnitFanRecord(G, B, 1, 0).FanID, "-");
    EXPECT_EQ(countOf(QStringLiteral("tb_FanUnitFan")), 0);
    const auto stored = row("tb_FanUnit", "FanUnitID", "010702");
    EXPECT_EQ(stored.value("Enable"), "0");
    EXPECT_EQ(stored.value("Name"), "-");
}

TEST_F(SilentDevices, RemovingANeverUsedPositionStoresItDisabled)
{
    configureBox(B);
    ToRemove_FanUnit(objects, G, B, 3);
    // Position 3 gives the id "010704". It had no id before, so the removal has to build one
    // before it can store the row.
    const auto stored = row("tb_FanUnit", "FanUnitID", "010704");
    EXPECT_EQ(stored.value("Enable"), "0");
    EXPECT_EQ(stored.value("LastDateModified"), "2024/03/07 14:05:09");
    EXPECT_TRUE(listener.deleted.isEmpty());
}

TEST_F(SilentDevices, SilentBoxLosesStatusesAndReadings)
{
    // Ids still "-": they come from the group and the box index.
    MFRecord &mf = mfRecord(G, B);
    mf.MFStatus = QStringLiteral("1");
    mf.SearchStatus = QStringLiteral("0");
    mf.ReplySeen.fill(1);
    // Having an id is what makes this sensor count as configured. Sensor 1 keeps "-" as its id, is
    // passed over and gets no row.
    MFISensorRecord &th = mfISensorRecord(G, B, 0);
    th.ISensorID = QStringLiteral("010701");
    th.Status = QStringLiteral("1");
    th.SubStatus01 = QStringLiteral("2");
    th.Reading01 = QStringLiteral("0250");
    th.Alarm01 = QStringLiteral("0400");
    th.Alert01 = QStringLiteral("250");
    MFOSensorRecord &lamp = mfOSensorRecord(G, B, 1);
    lamp.OSensorID = QStringLiteral("010702");
    lamp.SubStatus = QStringLiteral("1");

    ASSERT_EQ(toAnalyzeData_M00MF00(objects, G, B), -1);
    EXPECT_EQ(mf.MFID, "0107");
    EXPECT_EQ(mf.GroupID, "01");
    EXPECT_EQ(mf.MFLevel, "07");
    EXPECT_EQ(mf.MFStatus, "0");
    EXPECT_EQ(mf.SearchStatus, "0");
    for (qint16 seen : mf.ReplySeen)
        EXPECT_EQ(seen, 0);
    EXPECT_EQ(th.Status, "0");
    EXPECT_EQ(th.SubStatus01, "0");
    EXPECT_EQ(th.SubStatus02, "0");
    EXPECT_EQ(th.Reading01, "-");
    EXPECT_EQ(th.Alarm01, "-");
    // Alert01 must outlast the clearing, while Alarm01 and the reading go back to "-".
    EXPECT_EQ(th.Alert01, "250");
    EXPECT_EQ(lamp.Status, "0");
    EXPECT_EQ(lamp.SubStatus, "0");
    EXPECT_EQ(mfISensorRecord(G, B, 1).Status, "-"); // never configured: left alone
    EXPECT_EQ(row("tb_MFISensor", "ISensorID", "010701").value("Reading01"), "-");
    EXPECT_EQ(countOf(QStringLiteral("tb_MFISensor")), 1);
    EXPECT_EQ(countOf(QStringLiteral("tb_MFOSensor")), 1);

    Clock::advance(5000);
    ASSERT_EQ(toAnalyzeData_M00MF00(objects, G, B), -1);
    EXPECT_EQ(mf.LastDateModified, "2024/03/07 14:05:09");
    EXPECT_EQ(th.LastDateModified, "2024/03/07 14:05:09");
}

TEST_F(SilentDevices, SilentFanUnitLosesStatusesAndReadings)
{
    configureBox(B);
    FanUnitRecord &fu = configureFanUnit(B, 0);
    fu.RealTimeClock = QStringLiteral("2024/03/07 14:00:00");
    fu.CFM = QStringLiteral("2");
    fu.FanUnitStatus = QStringLiteral("1");
    fu.ReplySeen.fill(1);
    FanUnitFanRecord &fan = fanUnitFanRecord(G, B, 0, 1);
    fan.FanID = QStringLiteral("01070102");
    // These four texts already hold what the clearing would give them, so no fan row is written.
    // PrevState is outside that comparison and must still go back to -1.
    fan.FanConnection = QStringLiteral("0");
    fan.FanStatus = QStringLiteral("0");
    fan.FanOnOff = QStringLiteral("0");
    fan.FanSpeed = QStringLiteral("0");
    fan.PrevState = 0;
    FanUnitSensorRecord &sensor = fanUnitSensorRecord(G, B, 0, 0);
    sensor.SensorID = QStringLiteral("01070101");
    sensor.SensorControl = QStringLiteral("0");
    sensor.TempReading = QStringLiteral("0250");

    ASSERT_EQ(toAnalyzeData_F00FA00(objects, G, B, 0), -1);
    EXPECT_EQ(fu.RealTimeClock, "-");
    EXPECT_EQ(fu.CFM, "-");
    EXPECT_EQ(fu.FanUnitStatus, "0");
    EXPECT_EQ(fu.SearchStatus, "0");
    for (qint16 seen : fu.ReplySeen)
        EXPECT_EQ(seen, 0);
    EXPECT_EQ(row("tb_FanUnit", "FanUnitID", "010701").value("FanUnitStatus"), "0");
    EXPECT_EQ(fan.PrevState, -1); // reset even though nothing else changed
    EXPECT_EQ(countOf(QStringLiteral("tb_FanUnitFan")), 0);
    EXPECT_EQ(sensor.TempReading, "0250"); // switched off: skipped
    EXPECT_EQ(countOf(QStringLiteral("tb_FanUnitSensor")), 0);

    // Switched on, the same sensor is now cleared and stored, which shows that SensorControl alone
    // kept it out before.
    sensor.SensorControl = QStringLiteral("1");
    ASSERT_EQ(toAnalyzeData_F00FA00(objects, G, B, 0), -1);
    EXPECT_EQ(sensor.TempReading, "-");
    EXPECT_EQ(sensor.SensorStatus, "0");
    EXPECT_EQ(row("tb_FanUnitSensor", "SensorID", "01070101").value("TempReadingStatus"), "0");
    Clock::advance(5000);
    ASSERT_EQ(toAnalyzeData_F00FA00(objects, G, B, 0), -1);
    EXPECT_EQ(fu.LastDateModified, "2024/03/07 14:05:09");
    EXPECT_EQ(sensor.LastDateModified, "2024/03/07 14:05:09");
}

TEST_F(SilentDevices, NoDataDecodersLogTheirFailures)
{
    // Box index 16 and fan unit index 4 are out of range, whereas unit index 3 is accepted by the
    // removal test above.
    EXPECT_EQ(toAnalyzeData_M00MF00(objects, G, 16), 0);
    EXPECT_EQ(toAnalyzeData_F00FA00(objects, G, B, 4), 0);
    // The result is not looked at here, so the failure shows through the third log line, whose
    // step number is 99.
    ToRemove_FanUnit(objects, 50, B, 0);
    const QStringList lines = errorLines();
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].contains("ERROR_toAnalyzeData_M00MF00 erro_code(1) : 9, "));
    EXPECT_TRUE(lines[1].contains("ERROR_toAnalyzeData_F00FA00 erro_code(0) : 9, "));
    EXPECT_TRUE(lines[2].contains("ERROR_ToRemove_FanUnit erro_code(99) : 9, "));
}

} // namespace
} // namespace vxt
