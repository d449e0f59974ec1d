/*
 * Checks the handlers for a fan unit's sensor: control and CFM driven, location, temperature alarm
 * and alert, for one sensor or for the reachable units at once. Control, location and alarm
 * changes become entries on the group's link, while an alert goes to tb_FanUnitSensor and the
 * model, with an event only from the single-sensor command. A single-sensor command that queues an
 * entry also marks a pending slot, which ClearPendingSetting frees. The tests seed the model
 * before a run, because a value equal to the model's is dropped.
 */
#include "alerts/pending_setting_release.h"
#include "commands/fan_sensor_commands.h"
#include "commands/fan_sensor_threshold_commands.h"
#include "link/fan_command.h"
#include "tests/commands/stored_alert_fixture.h"

using namespace vxt;
using namespace vxt::test;

namespace {

class FanSensorCommands : public StoredAlertTest
{
protected:
    // Hides the base method and adds the fan units to its reset, so a case does not start with the
    // sensor state left by the one before.
    void freshStart(int group, int box)
    {
        CommandTest::freshStart(group, box);
        for (int unit = 0; unit < UnitCount; ++unit)
            ResetFanUnit(group, box, unit);
    }
    // The sensor of unit 1 on box 3.
    static FanUnitSensorRecord &sensor() { return fanUnitSensorRecord(0, 2, 0, 0); }
    void haveSensor(const char *control, const char *driven)
    {
        sensor().SensorControl = QString::fromLatin1(control);
        sensor().CFMDriven = QString::fromLatin1(driven);
        sensor().Location = QStringLiteral("Inlet");
    }
};

TEST_F(FanSensorCommands, ControlAndCFMDrivenTravelTogether)
{
    struct Case
    {
        DeviceCommandHandler handler;
        const char *code;
        const char *control, *driven; // the model before
        const char *value; // [6]
        const char *sent; // nullptr: nothing happens
        int slot;
    };
    // The sent text is the whole pair, control then CFM driven, not just the half the command
    // names: FSS02 on "0" and "1" gives "10", FSS05 on "0" and "0" gives "11". A value equal to
    // the model's is dropped, as with FSS02 on "1" and "0".
    const Case cases[] = {
        {ToDisable_FSensor, "FSS01", "1", "1", "0", "00", 0},
        {ToEnable_FSensor, "FSS02", "0", "1", "1", "10", 0}, // CFM driven goes off
        {ToEnable_FSensor, "FSS02", "1", "0", "1", nullptr, 0},
        {ToEnable_FSensor, "FSS02", "0", "0", "0", nullptr, 0},
        {ToDisable_FSCFMDriven, "FSS04", "1", "1", "0", "10", 1},
        {ToDisable_FSCFMDriven, "FSS04", "0", "0", "0", nullptr, 1},
        {ToEnable_FSCFMDriven, "FSS05", "0", "0", "1", "11", 1}, // enables the sensor too
        {ToEnable_FSCFMDriven, "FSS05", "0", "0", "0", nullptr, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.code) + " " + c.control + c.driven + " " + c.value);
        freshStart(0, 2);
        haveSensor(c.control, c.driven);
        run(c.handler, c.code, {"1", "3", "1", "1", c.value});
        if (!c.sent) {
            expectSilent();
            // A dropped request must leave the slot free, or the next real change would be refused
            // as pending.
            EXPECT_EQ(FanUnitSensorPendingMarks(0, 2, 0, 0)[c.slot], "-");
            continue;
        }
        EXPECT_EQ(queued(0, 2),
                  QStringList {"PID | operator1 | 0x18F | 02 | 00 | 00 | "
                               + QString::fromLatin1(c.sent) + " | - | "
                               + QString::fromLatin1(c.code) + "020000"});
        EXPECT_EQ(processRows(), QStringList {"PID | 1 | 3 | -"});
        // The slot keeps the requested value, not the pair: FSS02 leaves "1" here while "10" is
        // queued.
        EXPECT_EQ(FanUnitSensorPendingMarks(0, 2, 0, 0)[c.slot], c.value);
    }
}

TEST_F(FanSensorCommands, ControlAndDrivenHaveSlotsOfTheirOwn)
{
    haveSensor("1", "0");
    run(ToEnable_FSCFMDriven, "FSS05", {"1", "3", "1", "1", "1"});
    run(ToDisable_FSensor, "FSS01", {"1", "3", "1", "1", "0"});
    run(ToDisable_FSCFMDriven, "FSS04", {"1", "3", "1", "1", "1"}); // value test fails
    // Setting the model by hand makes the next disable a real change, so only the pending slot can
    // stop it.
    sensor().CFMDriven = QStringLiteral("1");
    run(ToDisable_FSCFMDriven, "FSS04", {"1", "3", "1", "1", "0"}); // slot 1 pending
    EXPECT_EQ(rawQueued(0, 2).size(), 2);
    // The key is the code, then box 02, unit 00 and sensor 00, all counted from 0. It frees slot
    // 1, which FSS04 and FSS05 share.
    ClearPendingSetting(0, QStringLiteral("FSS05020000"));
    run(ToDisable_FSCFMDriven, "FSS04", {"1", "3", "1", "1", "0"});
    // The control half is still 1, because the FSS01 request has only been queued and the model
    // keeps its old value.
    EXPECT_EQ(queued(0, 2).last(), "PID | operator1 | 0x18F | 02 | 00 | 00 | 10 | - | FSS04020000");
}

TEST_F(FanSensorCommands, LocationIsSentAsItCame)
{
    haveSensor("1", "0");
    run(ToChange_FSLocation, "FSS03", {"1", "3", "1", "1", "Inlet"});
    EXPECT_EQ(queuedCount(), 0);
    // The leading token stands for one letter, so the text has 20 characters once decoded. Both
    // the entry and the slot hold it undecoded and uncut, past the device's 16 characters.
    run(ToChange_FSLocation, "FSS03", {"1", "3", "1", "1", "<41>BCDEFGHIJKLMNOPQRST"});
    const QStringList entry = splitRequestEntry(rawQueued(0, 2).at(0));
    EXPECT_EQ(entry[EntryKey], "0x17F");
    EXPECT_EQ(entry[EntryValue], "<41>BCDEFGHIJKLMNOPQRST");
    EXPECT_EQ(FanUnitSensorPendingMarks(0, 2, 0, 0)[2], "<41>BCDEFGHIJKLMNOPQRST");
    EXPECT_EQ(entry.last(), "FSS03020000");
}

TEST_F(FanSensorCommands, FaultsReportTheirSteps)
{
    // A unit has no sensor 2, and box 17 is index 16, past the last box, so both fail at step 2.
    // The second request lacks its value and already fails at step 1.
    run(ToDisable_FSensor, "FSS01", {"1", "3", "1", "2", "0"});
    run(ToEnable_FSensor, "FSS02", {"1", "3", "1", "1"});
    run(ToChange_FSLocation, "FSS03", {"1", "17", "1", "1", "x"});
    EXPECT_EQ(errorLines(),
              QStringList({errorLine("ToDisable_FSensor", 2, "9, Subscript out of range"),
                           errorLine("ToEnable_FSensor", 1, "9, Subscript out of range"),
                           errorLine("ToChange_FSLocation", 2, "9, Subscript out of range")}));
    EXPECT_EQ(queuedCount(), 0);
    EXPECT_EQ(FanUnitSensorPendingMarks(0, 2, 0, 0)[0], "-");
}

TEST_F(FanSensorCommands, AlarmIsPaddedComparedAsTextAndSent)
{
    sensor().TempAlarm = QStringLiteral("0060");
    run(ToChange_FSTempAlarm, "FSS06", {"1", "3", "1", "1", "50", "45", "0"});
    EXPECT_EQ(queued(0, 2),
              QStringList {"PID | operator1 | 0x16F | 02 | 00 | 00 | 0050 | - | FSS06020000"});
    EXPECT_EQ(processRows(), QStringList {"PID | 1 | 3 | -"});
    EXPECT_EQ(FanUnitSensorPendingMarks(0, 2, 0, 0)[3], "0050");
    const QStringList entry = splitRequestEntry(rawQueued(0, 2).at(0));
    EXPECT_TRUE(BuildFanCommand(entry[EntryKey], entry[EntryUnit], entry[EntryItem],
                                entry[EntryValue], 0, 0)
                    .contains("<09>0050100"));

    struct Case
    {
        const char *model, *alarm, *alert;
        bool sent;
    };
    // A model text of 50 is the same number as 0050 but a different text, so the alarm is sent. In
    // the last two cases 0060 differs from the new alarm, so the refusal comes from the values
    // themselves: 50 is not below 50, and 1000 is not accepted as an alarm.
    const Case cases[] = {
        {"0050", "50", "45", false}, // unchanged once padded
        {"50", "50", "45", true}, // the model's text differs
        {"0060", "50", "50", false}, // alert not below the alarm
        {"0060", "1000", "45", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + c.alarm + " " + c.alert);
        freshStart(0, 2);
        sensor().TempAlarm = QString::fromLatin1(c.model);
        run(ToChange_FSTempAlarm, "FSS06", {"1", "3", "1", "1", c.alarm, c.alert, "0"});
        EXPECT_EQ(queuedCount(), c.sent ? 1 : 0);
    }
    EXPECT_TRUE(errorLines().isEmpty());
}

TEST_F(FanSensorCommands, AlertIsStoredWithAnEventAndNothingSent)
{
    // The event text takes its levels from these records, not from the request: it says box level
    // 03 although the argument is 3.
    sensor().SensorID = QStringLiteral("0103011");
    sensor().SensorLevel = QStringLiteral("01");
    sensor().TempAlert = QStringLiteral("0040");
    mfRecord(0, 2).MFLevel = QStringLiteral("03");
    fanUnitRecord(0, 2, 0).FanUnitLevel = QStringLiteral("1");
    db.connection().execute(QStringLiteral("INSERT INTO \"tb_FanUnitSensor\" (\"SensorID\", "
                                           "\"TempAlert\") VALUES ('0103011', '0040')"));

    // The alert is padded to 0045 for both the row and the model; the model takes it only when a
    // row was changed, as the run for 0103021 shows.
    run(ToChange_FSTempAlert, "FSS07", {"1", "3", "1", "1", "60", "45", "0"});
    EXPECT_EQ(columnOf("tb_FanUnitSensor", "SensorID", "0103011", "TempAlert"), "0045");
    EXPECT_EQ(sensor().TempAlert, "0045");
    const QString described = QStringLiteral(
        "[ operator1 ] : Change Temp. Sensor rising alert - Box level 03 - Fan unit level 1 - "
        "Sensor 01");
    EXPECT_EQ(eventRows(),
              QStringList {"Fan Unit Temp. configuration | " + described + " | 1 | -"});
    EXPECT_EQ(queuedCount(), 0);
    EXPECT_TRUE(processRows().isEmpty());
    // No entry went out whose answer could release the slot, so a mark left here would block later
    // requests.
    EXPECT_EQ(FanUnitSensorPendingMarks(0, 2, 0, 0)[4], "-");

    // The same alert again: nothing, not even an event.
    run(ToChange_FSTempAlert, "FSS07", {"1", "3", "1", "1", "60", "45", "0"});
    EXPECT_EQ(eventRows().size(), 1);

    // No row for the sensor: the event says so and the model keeps its alert.
    sensor().SensorID = QStringLiteral("0103021");
    // 50 differs from the model's 0045, so the handler gets as far as the update, which finds no
    // row for 0103021.
    run(ToChange_FSTempAlert, "FSS07", {"1", "3", "1", "1", "60", "50", "0"});
    EXPECT_EQ(sensor().TempAlert, "0045");
    // The rows' ids come from the frozen clock, so their order says nothing.
    QStringList rows = eventRows();
    rows.sort();
    EXPECT_EQ(rows,
              QStringList({"Fan Unit Temp. configuration | " + described + " | 0 | -",
                           "Fan Unit Temp. configuration | " + described + " | 1 | -"}));
    EXPECT_TRUE(errorLines().isEmpty());

    run(ToChange_FSTempAlert, "FSS07", {"1", "3", "1", "2", "60", "50", "0"});
    EXPECT_EQ(errorLines(),
              QStringList {errorLine("ToChange_FSTempAlert", 2, "9, Subscript out of range")});
    EXPECT_EQ(eventRows().size(), 2);
}

// The event's parts are joined by character 30: a requester holding one must not add a part.
TEST_F(FanSensorCommands, RequesterSeparatorsStayOutOfTheEvent)
{
    sensor().SensorID = QStringLiteral("0103011");
    sensor().SensorLevel = QStringLiteral("01");
    mfRecord(0, 2).MFLevel = QStringLiteral("03");
    fanUnitRecord(0, 2, 0).FanUnitLevel = QStringLiteral("1");
    db.connection().execute(
        QStringLiteral("INSERT INTO \"tb_FanUnitSensor\" (\"SensorID\") VALUES ('0103011')"));
    const QString requester = QStringLiteral("op") + QChar(30) + QStringLiteral("x") + QChar(31);
    // Called directly because run passes UserId. Characters 30 and 31 are dropped from the
    // requester, so "op", 30, "x", 31 appears as "opx".
    ToChange_FSTempAlert(objects, RequestId, requester,
                         requestRecord("FSS07", {"1", "3", "1", "1", "60", "45", "0"}),
                         QStringLiteral("FSS07"));
    EXPECT_EQ(eventRows(),
              QStringList {"Fan Unit Temp. configuration | [ opx ] : Change Temp. Sensor rising "
                           "alert - Box level 03 - Fan unit level 1 - Sensor 01 | 1 | -"});
}

class GlobalFanSensorCommands : public FanSensorCommands
{
protected:
    // Group 1 enabled and connected, with reachable boxes 1 and 4 and the units listed.
    void haveReachableUnits()
    {
        // Enable and status are set on the group, the boxes and the units alike. The two units at
        // the end fall short of this in one place each, and must get neither an entry nor a
        // process row.
        ipdGroupRecord(0).Enable = QStringLiteral("1");
        ipdGroupRecord(0).Status = QStringLiteral("1");
        for (const int box : {0, 3}) {
            mfRecord(0, box).Enable = QStringLiteral("1");
            mfRecord(0, box).MFStatus = QStringLiteral("1");
        }
        for (const auto &[box, unit] : {std::pair {0, 1}, std::pair {3, 0}}) {
            fanUnitRecord(0, box, unit).Enable = QStringLiteral("1");
            fanUnitRecord(0, box, unit).FanUnitStatus = QStringLiteral("1");
            fanUnitSensorRecord(0, box, unit, 0).SensorID
                = QStringLiteral("S%1%2").arg(box).arg(unit);
            db.connection().execute(
                QStringLiteral("INSERT INTO \"tb_FanUnitSensor\" (\"SensorID\") VALUES (?)"),
                {fanUnitSensorRecord(0, box, unit, 0).SensorID.toString()});
        }
        // Enabled but not connected; connected but on a box that is not.
        fanUnitRecord(0, 0, 2).Enable = QStringLiteral("1");
        fanUnitRecord(0, 5, 0).Enable = QStringLiteral("1");
        fanUnitRecord(0, 5, 0).FanUnitStatus = QStringLiteral("1");
    }
};

TEST_F(GlobalFanSensorCommands, DisableReachesEveryReachableUnit)
{
    haveReachableUnits();
    run(ToGlobalDisable_FSensor, "GLO05", {"1", "1"});
    expectSilent();
    run(ToGlobalDisable_FSensor, "GLO05", {"1", "0"});
    // The last field is a dash where a single-sensor command has its release key, so nothing ties
    // this entry to a pending slot.
    EXPECT_EQ(queued(0, 0), QStringList {"PID | operator1 | 0x18F | 00 | 01 | 00 | 00 | - | -"});
    EXPECT_EQ(queued(0, 3), QStringList {"PID | operator1 | 0x18F | 03 | 00 | 00 | 00 | - | -"});
    // The levels here are two-digit indexes from 0, so box 4 shows as 03; the single-sensor
    // commands store the request's own 1 and 3.
    EXPECT_EQ(processRows(), QStringList({"PID | 00 | 00 | -", "PID | 00 | 03 | -"}));
}

TEST_F(GlobalFanSensorCommands, EnableSendsAlarmAndStoresAlert)
{
    haveReachableUnits();
    run(ToGlobalEnable_FSensor, "GLO06", {"1", "0", "60", "x", "55"});
    expectSilent();
    countProcessInserts();
    run(ToGlobalEnable_FSensor, "GLO06", {"1", "1", "60", "x", "55"});
    for (const auto &[box, unit] : {std::pair {0, 1}, std::pair {3, 0}}) {
        const QString b = levelText(box), u = levelText(unit);
        EXPECT_EQ(
            queued(0, box),
            QStringList({"PID | operator1 | 0x18F | " + b + " | " + u + " | 00 | 10 | - | -",
                         "PID | operator1 | 0x16F | " + b + " | " + u + " | 00 | 0060 | - | -"}));
        const QStringList entries = rawQueued(0, box);
        // queued shows a well-formed id as PID, so the raw entries are needed to see that both
        // carry the same one.
        EXPECT_EQ(splitRequestEntry(entries[0])[0], splitRequestEntry(entries[1])[0]);
        EXPECT_EQ(columnOf("tb_FanUnitSensor", "SensorID",
                           fanUnitSensorRecord(0, box, unit, 0).SensorID, "TempAlert"),
                  "0055");
        EXPECT_EQ(fanUnitSensorRecord(0, box, unit, 0).TempAlert, "0055");
    }
    // One row for the two entries of a unit, and no second INSERT for the table to refuse.
    EXPECT_EQ(processRows(), QStringList({"PID | 00 | 00 | -", "PID | 00 | 03 | -"}));
    EXPECT_EQ(processInserts(), 2);
    EXPECT_TRUE(eventRows().isEmpty());
    EXPECT_TRUE(errorLines().isEmpty());
}

TEST_F(GlobalFanSensorCommands, EnableFaults)
{
    haveReachableUnits();
    run(ToGlobalEnable_FSensor, "GLO06", {"1", "1", "60", "x", "65"}); // alert above alarm
    expectSilent();

    // A sensor other than 1 fails in the store after the first unit's entries.
    run(ToGlobalEnable_FSensor, "GLO06", {"2", "1", "60", "x", "55"});
    // The entries of box 1 are not taken back when the store fails, and the run ends there, so box
    // 4 gets nothing.
    EXPECT_EQ(rawQueued(0, 0).size(), 2);
    EXPECT_EQ(rawQueued(0, 3).size(), 0);
    EXPECT_EQ(errorLines(),
              QStringList {errorLine("ToGlobalEnable_FSensor", 99, "9, Subscript out of range")});

    // The global handlers report step 99 both for a bad sensor and for a missing argument, so the
    // step does not tell the two apart as it does for the single-sensor commands.
    run(ToGlobalDisable_FSensor, "GLO05", {"1"});
    EXPECT_EQ(errorLines().last(),
              errorLine("ToGlobalDisable_FSensor", 99, "9, Subscript out of range"));
}

} // namespace
