#include "alerts/pending_setting_release.h"
#include "commands/lamp_commands.h"
#include "link/mf_command.h"
#include "tests/commands/command_fixture.h"

using namespace vxt;
using namespace vxt::test;

namespace {

class LampCommands : public CommandTest
{
protected:
    static MFOSensorRecord &lamp(int n) { return mfOSensorRecord(0, 0, n); }
    static void haveLamp(int n, const char *enable, const char *mode)
    {
        lamp(n).Enable = QString::fromLatin1(enable);
        lamp(n).OperationMode = QString::fromLatin1(mode);
    }
    // Group 1, box 1, the lamp index, the flag string.
    static QStringList record(const char *index, const QString &flags)
    {
        return {"1", "1", index, flags, "x"};
    }
    static QString lampFlags(const char *lamps) { return QString(18, '1') + lamps; }
};

TEST_F(LampCommands, SwitchesSendMaskThenModeWithTheKeyOnTheMode)
{
    struct Case
    {
        DeviceCommandHandler handler;
        const char *code, *index, *lamps, *enable, *mode;
        const char *mask, *lampNumber, *sent; // sent nullptr: nothing happens
    };
    const Case cases[] = {
        {ToSwitchOff_Lamp, "MFS41", "0", "11", "1", "0", nullptr, nullptr, nullptr},
        {ToSwitchOff_Lamp, "MFS41", "0", "01", "0", "0", "-3-F-3--3-FF2---", "01", "0"},
        {ToSwitchOn_Lamp, "MFS42", "1", "03", "1", "0", "-3-F-3--3-FF2---", "02", "1"},
        {ToSwitchOn_Lamp, "MFS42", "1", "12", "1", "1", nullptr, nullptr, nullptr},
        {ToAuto_Lamp, "MFS43", "1", "02", "0", "2", "-3-F-3--3-FF2---", "02", "2"},
        {ToAuto_Lamp, "MFS43", "0", "21", "1", "1", "-3-F-3--3-FF3---", "01", "2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.code) + " lamp " + c.index + " " + c.lamps);
        freshStart(0, 0);
        const int n = QString::fromLatin1(c.index).toInt();
        haveLamp(n, c.enable, c.mode);
        run(c.handler, c.code, record(c.index, lampFlags(c.lamps)));
        if (!c.sent) {
            expectSilent();
            continue;
        }
        EXPECT_EQ(queued(0, 0),
                  QStringList({"PID | operator1 | 0x17M | 00 | 14 | - | "
                                   + QString::fromLatin1(c.mask) + " | - | -",
                               "PID | operator1 | 0x01M | 00 | " + QString::fromLatin1(c.lampNumber)
                                   + " | - | " + c.sent + " | - | " + c.code + "000" + c.index}));
        EXPECT_EQ(processRows().size(), 2);
        EXPECT_EQ(processIds(), entryIds(0));
        EXPECT_EQ(MFOSensorPendingMarks(0, 0, n)[1], c.sent);
        EXPECT_EQ(MFOSensorPendingMarks(0, 0, n)[0], "-");
    }
    const QStringList e = splitRequestEntry(rawQueued(0, 0).at(1));
    EXPECT_TRUE(BuildMFCommand(e[EntryKey], e[EntryBox], e[EntryUnit], e[EntryValue], 0)
                    .contains("<4D><46><43><54>012<47>"));
    EXPECT_TRUE(errorLines().isEmpty());
}

TEST_F(LampCommands, DisableComparesOnlyEnableAndKeysTheMask)
{
    haveLamp(1, "0", "2");
    run(ToDisable_Lamp, "MFS40", record("1", lampFlags("10")));
    expectSilent();

    // The "3" is passed on unchanged: the lamp flag differs, the mask counts it as on.
    run(ToDisable_Lamp, "MFS40", record("1", lampFlags("03")));
    EXPECT_EQ(
        queued(0, 0),
        QStringList({"PID | operator1 | 0x17M | 00 | 14 | - | -3-F-3--3-FF2--- | - | MFS400001",
                     "PID | operator1 | 0x01M | 00 | 02 | - | 0 | - | -"}));
    EXPECT_EQ(MFOSensorPendingMarks(0, 0, 1)[0], "3");

    // A switch of the same lamp has a slot of its own; another disable waits.
    run(ToDisable_Lamp, "MFS40", record("1", lampFlags("01")));
    run(ToSwitchOn_Lamp, "MFS42", record("1", lampFlags("01")));
    EXPECT_EQ(rawQueued(0, 0).size(), 4);
    ClearPendingSetting(0, QStringLiteral("MFS400001"));
    run(ToDisable_Lamp, "MFS40", record("1", lampFlags("01")));
    EXPECT_EQ(rawQueued(0, 0).size(), 6);
}

TEST_F(LampCommands, HigherLampIndexesAddressOtherOutsidePoints)
{
    haveLamp(0, "1", "0");
    run(ToSwitchOn_Lamp, "MFS42", record("3", lampFlags("11")));
    EXPECT_EQ(queued(0, 0).last(), "PID | operator1 | 0x01M | 00 | 04 | - | 1 | - | MFS420003");
    run(ToDisable_Lamp, "MFS40", record("2", lampFlags("11"))); // the flag is past the end: ""
    EXPECT_EQ(queued(0, 0).last(), "PID | operator1 | 0x01M | 00 | 03 | - | 0 | - | -");
    EXPECT_EQ(MFOSensorPendingMarks(0, 0, 2)[0], "");
    EXPECT_TRUE(errorLines().isEmpty());

    run(ToAuto_Lamp, "MFS43", record("5", lampFlags("11")));
    run(ToSwitchOff_Lamp, "MFS41", {"1", "1", "0", lampFlags("11")});
    run(ToDisable_Lamp, "MFS40", {"1", "x", "0", lampFlags("11"), "x"});
    EXPECT_EQ(errorLines(),
              QStringList({errorLine("ToAuto_Lamp", 4, "9, Subscript out of range"),
                           errorLine("ToSwitchOff_Lamp", 99, "9, Subscript out of range"),
                           errorLine("ToDisable_Lamp", 1, "13, Type mismatch")}));
    EXPECT_EQ(rawQueued(0, 0).size(), 4);
}

} // namespace
