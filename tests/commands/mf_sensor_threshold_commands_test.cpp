#include "alerts/pending_setting_release.h"
#include "commands/mf_sensor_threshold_commands.h"
#include "link/mf_command.h"
#include "tests/commands/stored_alert_fixture.h"

using namespace vxt;
using namespace vxt::test;

namespace {

class MFSensorThresholdCommands : public StoredAlertTest
{
protected:
    static MFISensorRecord &th(int box, int sensor) { return mfISensorRecord(0, box, sensor); }
    void haveSensor(int box, int sensor)
    {
        MFISensorRecord &s = th(box, sensor);
        s.Alarm01 = QStringLiteral("0040");
        s.Alarm02 = QStringLiteral("070");
        s.Alert01 = QStringLiteral("0030");
        s.Alert02 = QStringLiteral("060");
    }
    // Group 1, the box, the sensor, then the six thresholds.
    static QStringList record(const char *box, const char *sensor, const QStringList &six)
    {
        return QStringList({"1", box, sensor}) + six;
    }
};

TEST_F(MFSensorThresholdCommands, TemperatureAlarmCarriesBothAlarms)
{
    haveSensor(3, 0);
    run(ToChange_STempAlarm, "SSS02", record("4", "01", {"35", "-", "30", "-", "0", "-"}));
    EXPECT_EQ(queued(0, 3),
              QStringList {"PID | operator1 | 0x08M | 03 | 00 | - | 0035065 | - | SSS020300"});
    EXPECT_EQ(processRows(), QStringList {"PID | 1 | 4 | -"});
    EXPECT_EQ(MFISensorPendingMarks(0, 3, 0)[2], "0035");
    const QStringList e = splitRequestEntry(rawQueued(0, 3).at(0));
    EXPECT_TRUE(BuildMFCommand(e[EntryKey], e[EntryBox], e[EntryUnit], e[EntryValue], 0)
                    .contains("<4D><46><53><41>00035065<47>"));

    // Pending: a second temperature alarm waits, the humidity alarm has a slot of its own.
    run(ToChange_STempAlarm, "SSS02", record("4", "01", {"36", "-", "30", "-", "0", "-"}));
    run(ToChange_SHumidAlarm, "SSS04", record("4", "01", {"37", "80", "30", "50", "0", "0"}));
    EXPECT_EQ(queued(0, 3).last(),
              "PID | operator1 | 0x08M | 03 | 00 | - | 0037080 | - | SSS040300");
    EXPECT_EQ(rawQueued(0, 3).size(), 2);
    EXPECT_EQ(MFISensorPendingMarks(0, 3, 0)[3], "080");
    EXPECT_TRUE(errorLines().isEmpty());
}

TEST_F(MFSensorThresholdCommands, OnlyTheOwnAlarmIsCompared)
{
    struct Case
    {
        DeviceCommandHandler handler;
        const char *code;
        QStringList six;
        bool sent;
    };
    const Case cases[] = {
        {ToChange_STempAlarm, "SSS02", {"40", "90", "30", "60", "0", "0"}, false},
        {ToChange_SHumidAlarm, "SSS04", {"45", "70", "30", "60", "0", "0"}, false},
        {ToChange_SHumidAlarm, "SSS04", {"40", "90", "30", "60", "0", "0"}, true},
        {ToChange_STempAlarm, "SSS02", {"1000", "90", "30", "60", "0", "0"}, false},
        {ToChange_STempAlarm,
         "SSS02",
         {"45", "90", "45", "60", "0", "0"},
         false}, // alert not below
        {ToChange_STempAlarm, "SSS02", {"45", "1000", "30", "60", "0", "0"}, false}, // humidity too
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.code) + " " + c.six.join(',').toStdString());
        freshStart(0, 1);
        haveSensor(1, 1);
        run(c.handler, c.code, record("2", "02", c.six));
        if (c.sent) {
            EXPECT_EQ(
                queued(0, 1),
                QStringList {"PID | operator1 | 0x08M | 01 | 01 | - | 0040090 | - | SSS040101"});
        } else {
            EXPECT_EQ(queuedCount(), 0);
        }
    }
    EXPECT_TRUE(errorLines().isEmpty());
}

TEST_F(MFSensorThresholdCommands, AlertsAreStoredWithEvents)
{
    haveSensor(0, 1);
    th(0, 1).ISensorID = QStringLiteral("010102");
    mfRecord(0, 0).MFLevel = QStringLiteral("01");
    db.connection().execute(
        QStringLiteral("INSERT INTO \"tb_MFISensor\" (\"ISensorID\", \"Alert01\", \"Alert02\") "
                       "VALUES ('010102', '0030', '060')"));

    run(ToChange_STempAlert, "SSS03", record("1", "02", {"40", "70", "28", "60", "0", "0"}));
    EXPECT_EQ(columnOf("tb_MFISensor", "ISensorID", "010102", "Alert01"), "0028");
    EXPECT_EQ(th(0, 1).Alert01, "0028");
    run(ToChange_STempAlert, "SSS03", record("1", "02", {"40", "70", "28", "60", "0", "0"}));
    run(ToChange_SHumidAlert, "SSS05", record("1", "02", {"40", "70", "28", "-", "0", "0"}));
    EXPECT_EQ(columnOf("tb_MFISensor", "ISensorID", "010102", "Alert02"), "000");
    EXPECT_EQ(eventRows().size(), 2);
    EXPECT_EQ(queuedCount(), 0);
    EXPECT_TRUE(processRows().isEmpty());

    // No row for the sensor: flag 0 and the model keeps its alert.
    th(0, 1).ISensorID = QStringLiteral("nowhere");
    run(ToChange_SHumidAlert, "SSS05", record("1", "02", {"40", "70", "28", "50", "0", "0"}));
    EXPECT_EQ(th(0, 1).Alert02, "000");
    // The rows' ids come from the frozen clock, so their order says nothing.
    QStringList rows = eventRows();
    rows.sort();
    EXPECT_EQ(rows,
              QStringList({"Sensor configuration | [ operator1 ] : Change humid. rising alert - "
                           "Box level 01 - TH 2 | 0 | -",
                           "Sensor configuration | [ operator1 ] : Change humid. rising alert - "
                           "Box level 01 - TH 2 | 1 | -",
                           "Sensor configuration | [ operator1 ] : Change temp. rising alert - "
                           "Box level 01 - TH 2 | 1 | -"}));
    EXPECT_TRUE(errorLines().isEmpty());
}

TEST_F(MFSensorThresholdCommands, Faults)
{
    run(ToChange_STempAlarm, "SSS02", record("1", "01", {"40", "70", "28", "60", "0"}));
    run(ToChange_STempAlert, "SSS03", record("17", "01", {"40", "70", "28", "60", "0", "0"}));
    // A number the front end never sends is refused rather than taken for TH 1.
    run(ToChange_SHumidAlarm, "SSS04", record("1", "03", {"40", "70", "28", "60", "0", "0"}));
    EXPECT_EQ(errorLines(),
              QStringList({errorLine("ToChange_STempAlarm", 1, "9, Subscript out of range"),
                           errorLine("ToChange_STempAlert", 2, "9, Subscript out of range"),
                           errorLine("ToChange_SHumidAlarm", 2, "9, Subscript out of range")}));
    EXPECT_EQ(queuedCount(), 0);
    EXPECT_TRUE(eventRows().isEmpty());
}

TEST_F(MFSensorThresholdCommands, GlobalSendsAlarmsAndStoresAlertsOnReachableBoxes)
{
    ipdGroupRecord(0).Enable = QStringLiteral("1");
    ipdGroupRecord(0).Status = QStringLiteral("1");
    for (const int box : {2, 7}) {
        mfRecord(0, box).Enable = QStringLiteral("1");
        mfRecord(0, box).MFStatus = QStringLiteral("1");
        th(box, 1).ISensorID = QStringLiteral("S%1").arg(box);
        db.connection().execute(
            QStringLiteral("INSERT INTO \"tb_MFISensor\" (\"ISensorID\") VALUES (?)"),
            {th(box, 1).ISensorID.toString()});
    }
    mfRecord(0, 9).Enable = QStringLiteral("1"); // not connected
    MFISensorPendingMarks(0, 2, 1)[2] = QStringLiteral("0050"); // not looked at

    run(ToGlobalChange_STempAlarm, "GLO09", {"02", "45", "80", "40", "-"});
    EXPECT_EQ(queuedCount(), 0); // "-" is no number here
    ASSERT_EQ(errorLines().size(), 1);
    EXPECT_TRUE(errorLines().at(0).contains("ERROR_ToCHECK_Threshold"));

    run(ToGlobalChange_STempAlarm, "GLO09", {"02", "45", "80", "45", "70"}); // alert not below
    EXPECT_EQ(queuedCount(), 0);
    EXPECT_EQ(errorLines().size(), 1);

    run(ToGlobalChange_STempAlarm, "GLO09", {"02", "45", "80", "40", "70"});
    EXPECT_EQ(queued(0, 2),
              QStringList {"PID | operator1 | 0x08M | 02 | 01 | - | 0045080 | - | -"});
    EXPECT_EQ(queued(0, 7),
              QStringList {"PID | operator1 | 0x08M | 07 | 01 | - | 0045080 | - | -"});
    EXPECT_EQ(processRows(), QStringList({"PID | 00 | 02 | -", "PID | 00 | 07 | -"}));
    for (const int box : {2, 7}) {
        EXPECT_EQ(columnOf("tb_MFISensor", "ISensorID", th(box, 1).ISensorID, "Alert01"), "0040");
        EXPECT_EQ(columnOf("tb_MFISensor", "ISensorID", th(box, 1).ISensorID, "Alert02"), "070");
    }
    EXPECT_TRUE(eventRows().isEmpty());
    EXPECT_EQ(MFISensorPendingMarks(0, 7, 1)[2], "-");
}

} // namespace
