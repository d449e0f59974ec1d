#include "alerts/pending_setting_release.h"
#include "commands/pdu_sensor_commands.h"
#include "commands/pdu_sensor_threshold_commands.h"
#include "link/w3_command.h"
#include "tests/commands/command_fixture.h"

using namespace vxt;
using namespace vxt::test;

namespace {

class PDUSensorCommands : public CommandTest
{
};

TEST_F(PDUSensorCommands, SwitchUsesEachProtocolsValuesAndAddressing)
{
    struct Case
    {
        DeviceCommandHandler handler;
        const char *code;
        const char *value;
        bool older;
        const char *sensor;
        const char *entry;
    };
    const Case cases[] = {
        {ToDisable_PSensor, "PSS01", "0", true, "2", "0x24W | 04 | 00 | 01 | 1 | - | PSS01040001"},
        {ToDisable_PSensor, "PSS01", "0", false, "2", "1T08W | 04 | 00 | 02 | 0 | - | PSS01040001"},
        {ToDisable_PSensor, "PSS01", "0", false, "1", "1T08W | 04 | 00 | 00 | 0 | - | PSS01040000"},
        {ToEnable_PSensor, "PSS02", "1", true, "1", "0x24W | 04 | 00 | 00 | 3 | - | PSS02040000"},
        {ToEnable_PSensor, "PSS02", "1", false, "2", "1T08W | 04 | 00 | 02 | 1 | - | PSS02040001"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.code) + (c.older ? " older " : " newer ") + c.sensor);
        freshStart(0, 4);
        havePDU(0, 4, 0, c.older);
        run(c.handler, QString::fromLatin1(c.code), {"1", "5", "1", c.sensor, c.value});
        EXPECT_EQ(queued(0, 4), QStringList {"PID | operator1 | " + QString::fromLatin1(c.entry)});
        EXPECT_EQ(processRows(), QStringList {"PID | 1 | 5 | -"});
        // The slot holds the request's value, not the protocol's code.
        const int sensor = QString::fromLatin1(c.sensor).toInt() - 1;
        EXPECT_EQ(PDUSensorPendingMarks(0, 4, 0, sensor)[0], QString::fromLatin1(c.value));
    }
    EXPECT_TRUE(errorLines().isEmpty());
}

TEST_F(PDUSensorCommands, SwitchGuards)
{
    havePDU(0, 0, 0, true);
    pduSensorRecord(0, 0, 0, 0).SensorControl = QStringLiteral("0");
    run(ToDisable_PSensor, "PSS01", {"1", "1", "1", "1", "1"});
    run(ToEnable_PSensor, "PSS02", {"1", "1", "1", "1", "0"});
    run(ToDisable_PSensor, "PSS01", {"1", "1", "1", "1", "0"}); // already off
    expectSilent();

    run(ToEnable_PSensor, "PSS02", {"1", "1", "1", "1", "1"});
    run(ToDisable_PSensor, "PSS01", {"1", "1", "1", "1", "0"}); // switch pending
    // A location change is not held up by the pending switch.
    run(ToChange_PSLocation, "PSS03", {"1", "1", "1", "1", "Aisle 4"});
    EXPECT_EQ(queued(0, 0),
              QStringList({"PID | operator1 | 0x24W | 00 | 00 | 00 | 3 | - | PSS02000000",
                           "PID | operator1 | 0x45W | 00 | 00 | 00 | Aisle 4 | - | PSS03000000"}));
    ClearPendingSetting(0, QStringLiteral("PSS02000000"));
    run(ToDisable_PSensor, "PSS01", {"1", "1", "1", "1", "0"});
    EXPECT_EQ(rawQueued(0, 0).size(), 2); // the model still says off
}

TEST_F(PDUSensorCommands, LocationIsFilteredAndAddressedByMeasuringPoint)
{
    havePDU(0, 2, 3, false);
    run(ToChange_PSLocation, "PSS03", {"1", "3", "4", "2", "Rack #3; row A"});
    EXPECT_EQ(
        queued(0, 2),
        QStringList {"PID | operator1 | 2T13W | 02 | 03 | 02 | Rack 3 row A | - | PSS03020301"});
    EXPECT_EQ(PDUSensorPendingMarks(0, 2, 3, 1)[1], "Rack 3 row A");
    const QStringList entry = splitRequestEntry(rawQueued(0, 2).at(0));
    EXPECT_TRUE(
        BuildW3Command(entry[EntryKey], entry[EntryUnit], entry[EntryItem], entry[EntryValue], 0, 0)
            .contains("Rack 3 row A    "));

    ClearPendingSetting(0, QStringLiteral("PSS03020301"));
    pduSensorRecord(0, 2, 3, 1).Location = QStringLiteral("Rack 3 row A");
    run(ToChange_PSLocation, "PSS03", {"1", "3", "4", "2", "Rack 3 row A"});
    EXPECT_EQ(rawQueued(0, 2).size(), 1);

    run(ToChange_PSLocation, "PSS03", {"1", "3", "4", "2", "\"#&"});
    EXPECT_EQ(queued(0, 2).last(), "PID | operator1 | 2T13W | 02 | 03 | 02 |  | - | PSS03020301");
}

TEST_F(PDUSensorCommands, FaultsReportTheirSteps)
{
    havePDU(0, 0, 0, true);
    run(ToDisable_PSensor, "PSS01", {"1", "1", "1", "3", "0"});
    run(ToEnable_PSensor, "PSS02", {"1", "1", "1", "0", "1"});
    run(ToChange_PSLocation, "PSS03", {"1", "1", "1", "1"});
    run(ToDisable_PSensor, "PSS01", {"1", "1", "1", "1"});
    EXPECT_EQ(errorLines(),
              QStringList({errorLine("ToDisable_PSensor", 2, "9, Subscript out of range"),
                           errorLine("ToEnable_PSensor", 2, "9, Subscript out of range"),
                           errorLine("ToChange_PSLocation", 1, "9, Subscript out of range"),
                           errorLine("ToDisable_PSensor", 1, "9, Subscript out of range")}));
    EXPECT_EQ(queuedCount(), 0);
    EXPECT_TRUE(processRows().isEmpty());
}

class PDUSensorThresholdCommands : public CommandTest
{
protected:
    void haveSensor(bool older)
    {
        havePDU(0, 0, 0, older);
        PDUSensorRecord &s = pduSensorRecord(0, 0, 0, 0);
        s.TempAlarm = QStringLiteral("0060");
        s.TempAlert = QStringLiteral("0045");
        s.HumidAlarm = QStringLiteral("090");
        s.HumidAlert = QStringLiteral("070");
    }
    // Group 1, box 1, PDU 1, the sensor, then the six thresholds.
    static QStringList thresholdRecord(const char *sensor, const QStringList &six)
    {
        return QStringList({"1", "1", "1", sensor}) + six;
    }
};

TEST_F(PDUSensorThresholdCommands, OlderGetsAllSixNewerOnlyTheChangedOne)
{
    struct Case
    {
        DeviceCommandHandler handler;
        const char *code;
        const char *sensor;
        const char *newer;
        int slot;
        const char *marked;
    };
    const Case cases[] = {
        {ToChange_PSTempAlarm, "PSS04", "1", "1T15W | 00 | 00 | 00 | 0050 | - | PSS04000000", 2,
         "0050"},
        {ToChange_PSTempAlarm, "PSS04", "2", "1T15W | 00 | 00 | 02 | 0050 | - | PSS04000001", 2,
         "0050"},
        {ToChange_PSTempAlert, "PSS05", "2", "1T16W | 00 | 00 | 02 | 0040 | - | PSS05000001", 3,
         "0040"},
        {ToChange_PSHumidAlarm, "PSS06", "1", "1T15W | 00 | 00 | 01 | 080 | - | PSS06000000", 5,
         "080"},
        {ToChange_PSHumidAlarm, "PSS06", "2", "1T15W | 00 | 00 | 03 | 080 | - | PSS06000001", 5,
         "080"},
        {ToChange_PSHumidAlert, "PSS07", "1", "1T16W | 00 | 00 | 01 | 065 | - | PSS07000000", 6,
         "065"},
    };
    const QStringList six {"50", "80", "40", "65", "0", "0"};
    for (const Case &c : cases) {
        for (const bool older : {true, false}) {
            SCOPED_TRACE(std::string(c.code) + " sensor " + c.sensor
                         + (older ? " older" : " newer"));
            freshStart(0, 0);
            haveSensor(older);
            pduSensorRecord(0, 0, 0, 1) = pduSensorRecord(0, 0, 0, 0);
            run(c.handler, QString::fromLatin1(c.code), thresholdRecord(c.sensor, six));
            const QString sensorItem = QString::fromLatin1(c.sensor) == u"2" ? "01" : "00";
            const QString expected = older
                ? "0x23W | 00 | 00 | " + sensorItem + " | 005008000400650000000 | - | "
                    + QString::fromLatin1(c.code) + "0000" + sensorItem
                : QString::fromLatin1(c.newer);
            EXPECT_EQ(queued(0, 0), QStringList {"PID | operator1 | " + expected});
            EXPECT_EQ(processRows(), QStringList {"PID | 1 | 1 | -"});
            const int sensor = QString::fromLatin1(c.sensor).toInt() - 1;
            EXPECT_EQ(PDUSensorPendingMarks(0, 0, 0, sensor)[c.slot],
                      QString::fromLatin1(c.marked));
        }
    }
    EXPECT_TRUE(errorLines().isEmpty());
}

TEST_F(PDUSensorThresholdCommands, NewerFrameSendsThreeDigitsAtThePoint)
{
    haveSensor(false);
    run(ToChange_PSTempAlarm, "PSS04", thresholdRecord("1", {"50", "80", "45", "70", "0", "0"}));
    const QStringList entry = splitRequestEntry(rawQueued(0, 0).at(0));
    EXPECT_EQ(entry[EntryValue], "0050");
    EXPECT_TRUE(
        BuildW3Command(entry[EntryKey], entry[EntryUnit], entry[EntryItem], entry[EntryValue], 0, 0)
            .contains("1050"));
}

TEST_F(PDUSensorThresholdCommands, HumidityDashesStandForDefaults)
{
    haveSensor(true);
    run(ToChange_PSHumidAlarm, "PSS06", thresholdRecord("1", {"50", "-", "40", "-", "0", "-"}));
    EXPECT_EQ(
        queued(0, 0),
        QStringList {
            "PID | operator1 | 0x23W | 00 | 00 | 00 | 005065000400000000000 | - | PSS06000000"});
    EXPECT_EQ(PDUSensorPendingMarks(0, 0, 0, 0)[5], "650");
}

TEST_F(PDUSensorThresholdCommands, GuardsAndValidation)
{
    haveSensor(true);
    // Own threshold unchanged although the alarm differs.
    run(ToChange_PSTempAlert, "PSS05", thresholdRecord("1", {"50", "80", "45", "70", "0", "0"}));
    // The humidity triple is checked when only the temperature changes.
    run(ToChange_PSTempAlarm, "PSS04", thresholdRecord("1", {"50", "1000", "45", "70", "0", "0"}));
    run(ToChange_PSTempAlarm, "PSS04", thresholdRecord("1", {"50", "80", "45", "80", "0", "0"}));
    run(ToChange_PSTempAlarm, "PSS04", thresholdRecord("1", {"1000", "80", "45", "70", "0", "0"}));
    expectSilent();

    run(ToChange_PSTempAlarm, "PSS04", thresholdRecord("1", {"999", "80", "45", "70", "0", "0"}));
    EXPECT_EQ(rawQueued(0, 0).size(), 1);

    // Pending PSS07 blocks another PSS07, not a PSS06.
    run(ToChange_PSHumidAlert, "PSS07", thresholdRecord("1", {"50", "80", "45", "60", "0", "0"}));
    run(ToChange_PSHumidAlert, "PSS07", thresholdRecord("1", {"50", "80", "45", "50", "0", "0"}));
    run(ToChange_PSHumidAlarm, "PSS06", thresholdRecord("1", {"50", "85", "45", "60", "0", "0"}));
    EXPECT_EQ(rawQueued(0, 0).size(), 3);
    EXPECT_EQ(processRows().size(), 3);
    EXPECT_TRUE(errorLines().isEmpty());
}

TEST_F(PDUSensorThresholdCommands, FaultsReportTheirSteps)
{
    haveSensor(true);
    // Only the validation's own line for a temperature that is no number.
    run(ToChange_PSTempAlarm, "PSS04", thresholdRecord("1", {"-", "80", "45", "70", "0", "0"}));
    run(ToChange_PSTempAlarm, "PSS04", thresholdRecord("1", {"50", "80", "45", "70", "0"}));
    run(ToChange_PSHumidAlert, "PSS07", thresholdRecord("3", {"50", "80", "45", "70", "0", "0"}));
    EXPECT_EQ(errorLines(),
              QStringList({errorLine("ToCHECK_Threshold", 99, "13, Type mismatch"),
                           errorLine("ToChange_PSTempAlarm", 1, "9, Subscript out of range"),
                           errorLine("ToChange_PSHumidAlert", 2, "9, Subscript out of range")}));
    EXPECT_EQ(queuedCount(), 0);
    EXPECT_TRUE(processRows().isEmpty());
}

} // namespace
