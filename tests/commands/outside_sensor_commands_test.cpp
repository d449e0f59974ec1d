#include "alerts/pending_setting_release.h"
#include "commands/outside_sensor_commands.h"
#include "link/mf_command.h"
#include "tests/commands/command_fixture.h"

using namespace vxt;
using namespace vxt::test;

namespace {

class OutsideSensorCommands : public CommandTest
{
protected:
    // Group 1, box 4, output kind, item, flags, state.
    static QStringList record(const char *kind, const char *item, const char *flags,
                              const char *state)
    {
        return {"1", "4", kind, item, flags, state};
    }
};

TEST_F(OutsideSensorCommands, LinkAndUnlinkOneOutput)
{
    struct Case
    {
        DeviceCommandHandler handler;
        const char *code, *kind, *item, *flags, *state;
        int point, linkIndex;
        const char *entry;
    };
    const Case cases[] = {
        {ToDisable_MFOSensor, "MSO01", "1", "2", "100", "0", 3, 8,
         "0x09M | 03 | 16 | - | -----1-------------- | - | MSO01030308"},
        {ToEnable_MFOSensor, "MSO02", "0", "5", "101", "1", 2, 11,
         "0x09M | 03 | 03 | - | ----11-------------- | - | MSO02030211"},
        {ToEnable_MFOSensor, "MSO02", "2", "3", "011", "1", 4, 9,
         "0x09M | 03 | 17 | - | --1-1--------------- | - | MSO02030409"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code + std::string(" ") + c.item);
        freshStart(0, 3);
        run(c.handler, c.code, record(c.kind, c.item, c.flags, c.state));
        EXPECT_EQ(queued(0, 3), QStringList {"PID | operator1 | " + QString::fromLatin1(c.entry)});
        EXPECT_EQ(processRows(), QStringList {"PID | 1 | 4 | -"});
        EXPECT_EQ(MFOSensorPendingMarks(0, 3, c.point)[c.linkIndex + 3], c.state);
    }
    const QStringList e = splitRequestEntry(rawQueued(0, 3).at(0));
    EXPECT_TRUE(BuildMFCommand(e[EntryKey], e[EntryBox], e[EntryUnit], e[EntryValue], 0)
                    .contains("<4D><46><53><4F>17--1-1---------------<47>"));
    EXPECT_TRUE(errorLines().isEmpty());
}

TEST_F(OutsideSensorCommands, FirstTwoSensorsSendTheirSecondAlarmToo)
{
    run(ToEnable_MFOSensor, "MSO02", record("0", "1", "110", "1"));
    EXPECT_EQ(queued(0, 3),
              QStringList(
                  {"PID | operator1 | 0x09M | 03 | 22 | - | --1--1-------------- | - | MSO02030205",
                   "PID | operator1 | 0x09M | 03 | 24 | - | --1--1-------------- | - | -"}));
    EXPECT_EQ(processRows().size(), 2);
    EXPECT_EQ(processIds(), entryIds(0));
    EXPECT_EQ(MFOSensorPendingMarks(0, 3, 2)[10], "-"); // the second alarm holds no mark
}

TEST_F(OutsideSensorCommands, Guards)
{
    MFOSensorRecord &buzzer = mfOSensorRecord(0, 3, 2);
    buzzer.Evt05 = QStringLiteral("0");
    run(ToDisable_MFOSensor, "MSO01", record("0", "0", "011", "0")); // already unlinked
    run(ToDisable_MFOSensor, "MSO01", record("0", "0", "011", "1")); // wrong state
    run(ToEnable_MFOSensor, "MSO02", record("0", "0", "111", "0"));
    expectSilent();

    run(ToEnable_MFOSensor, "MSO02", record("0", "0", "111", "1"));
    run(ToDisable_MFOSensor, "MSO01", record("0", "0", "011", "0")); // same slot pending
    run(ToEnable_MFOSensor, "MSO02", record("1", "0", "111", "1")); // the beacon is another
    EXPECT_EQ(rawQueued(0, 3).size(), 4);
    ClearPendingSetting(0, QStringLiteral("MSO02030204"));
    buzzer.Evt05 = QStringLiteral("1");
    run(ToDisable_MFOSensor, "MSO01", record("0", "0", "011", "0"));
    EXPECT_EQ(rawQueued(0, 3).size(), 6);
}

TEST_F(OutsideSensorCommands, UnknownKindsAndItemsAreNotRefused)
{
    run(ToDisable_MFOSensor, "MSO01", record("7", "9", "000", "0"));
    EXPECT_EQ(
        queued(0, 3),
        QStringList {
            "PID | operator1 | 0x09M | 03 | 00 | - | -------------------- | - | MSO01030000"});
    EXPECT_EQ(MFOSensorPendingMarks(0, 3, 0)[3], "0");
}

TEST_F(OutsideSensorCommands, Faults)
{
    run(ToDisable_MFOSensor, "MSO01", {"1", "4", "0", "0", "000"});
    run(ToEnable_MFOSensor, "MSO02", {"1", "17", "0", "0", "000", "1"});
    run(ToDisable_MFOSensor, "MSO01", {"0", "4", "0", "0", "000", "0"});
    EXPECT_EQ(errorLines(),
              QStringList({errorLine("ToDisable_MFOSensor", 1, "9, Subscript out of range"),
                           errorLine("ToEnable_MFOSensor", 3, "9, Subscript out of range"),
                           errorLine("ToDisable_MFOSensor", 4, "9, Subscript out of range")}));
    EXPECT_EQ(queuedCount(), 0);
}

// The flags go into the box's frame: anything but three flags of "0" or "1" ends the request
// through its error line, with nothing marked, queued or written.
TEST_F(OutsideSensorCommands, FlagsOtherThanThreeZerosOrOnesAreRefused)
{
    ipdGroupRecord(1).Enable = QStringLiteral("1");
    ipdGroupRecord(1).Status = QStringLiteral("1");
    mfRecord(1, 5).Enable = QStringLiteral("1");
    mfRecord(1, 5).MFStatus = QStringLiteral("1");
    const QString refused = QStringLiteral("5, Invalid procedure call or argument");
    QStringList expected;
    for (const QString &flags :
         {QStringLiteral("\n1\r"), QStringLiteral("1"), QStringLiteral(""), QStringLiteral("1011"),
          QStringLiteral("1-1"), QStringLiteral("10\x03"), QStringLiteral("<1>")}) {
        SCOPED_TRACE(flags.toStdString());
        run(ToEnable_MFOSensor, "MSO02", {"1", "4", "0", "5", flags, "1"});
        run(ToDisable_MFOSensor, "MSO01", {"1", "4", "1", "2", flags, "0"});
        run(ToGlobalChange_MFOSensor, "GLO07", {"0", flags});
        expected << errorLine("ToEnable_MFOSensor", 7, refused)
                 << errorLine("ToDisable_MFOSensor", 8, refused)
                 << errorLine("ToGlobalChange_MFOSensor", 99, refused);
        EXPECT_EQ(errorLines(), expected);
        EXPECT_EQ(queuedCount(), 0);
        EXPECT_TRUE(processRows().isEmpty());
        EXPECT_EQ(MFOSensorPendingMarks(0, 3, 2)[11 + 3], "-");
        EXPECT_EQ(MFOSensorPendingMarks(0, 3, 3)[8 + 3], "-");
    }
}

TEST_F(OutsideSensorCommands, GlobalSendsTheFlagsAsTheyCome)
{
    run(ToGlobalChange_MFOSensor, "GLO07", {"0", "101"});
    expectSilent(); // no reachable box

    ipdGroupRecord(1).Enable = QStringLiteral("1");
    ipdGroupRecord(1).Status = QStringLiteral("1");
    mfRecord(1, 5).Enable = QStringLiteral("1");
    mfRecord(1, 5).MFStatus = QStringLiteral("1");
    mfRecord(1, 6).MFStatus = QStringLiteral("1"); // not enabled
    mfRecord(0, 3).Enable = QStringLiteral("1"); // on a group that is not reachable
    mfRecord(0, 3).MFStatus = QStringLiteral("1");
    run(ToGlobalChange_MFOSensor, "GLO07", {"0", "101"});
    run(ToGlobalChange_MFOSensor, "GLO07", {"3", "100"});
    run(ToGlobalChange_MFOSensor, "GLO07", {"8", "100"});
    EXPECT_EQ(
        queued(1, 5),
        QStringList({"PID | operator1 | 0x09M | 05 | 21 | - | --0-11-------------- | - | -",
                     "PID | operator1 | 0x09M | 05 | 23 | - | --0-11-------------- | - | -",
                     "PID | operator1 | 0x09M | 05 | 17 | - | --0-01-------------- | - | -",
                     "PID | operator1 | 0x09M | 05 | 00 | - | --0-01-------------- | - | -"}));
    EXPECT_EQ(processRows(), QStringList(4, "PID | 01 | 05 | -"));
    EXPECT_EQ(queuedCount(), 4);
    EXPECT_TRUE(errorLines().isEmpty());
}

} // namespace
