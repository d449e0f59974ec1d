#include "alerts/pending_setting_release.h"
#include "commands/fan_unit_commands.h"
#include "link/fan_command.h"
#include "tests/commands/command_fixture.h"

using namespace vxt;
using namespace vxt::test;

namespace {

class FanUnitCommands : public CommandTest
{
protected:
    // The box's fan units start afresh too.
    void freshStart(int group, int box)
    {
        CommandTest::freshStart(group, box);
        for (int unit = 0; unit < UnitCount; ++unit)
            ResetFanUnit(group, box, unit);
    }
    // Box 3 of group 1 with a unit of three fans: fan 0 on, fans 1 and 2 off.
    void haveUnit(int unit)
    {
        FanUnitRecord &u = fanUnitRecord(0, 2, unit);
        u.TotalNumberOfFan = QStringLiteral("3");
        u.CFM = QStringLiteral("1");
        u.Name = QStringLiteral("Row A");
        u.Location = QStringLiteral("Hall 1");
        fanUnitFanRecord(0, 2, unit, 0).FanOnOff = QStringLiteral("1");
        fanUnitFanRecord(0, 2, unit, 1).FanOnOff = QStringLiteral("0");
        fanUnitFanRecord(0, 2, unit, 2).FanOnOff = QStringLiteral("0");
    }
};

TEST_F(FanUnitCommands, AllFansSkipThoseInStateOrPending)
{
    haveUnit(1);
    fanUnitFanRecord(0, 2, 1, 2).FanOnOff = QStringLiteral("1");
    FanUnitFanPendingMarks(0, 2, 1, 2)[0] = QStringLiteral("1");
    run(ToSwitch_FFOff_All, "FFS01", {"1", "3", "2", "0"});
    EXPECT_EQ(queued(0, 2),
              QStringList {"PID | operator1 | 0x19F | 02 | 01 | 00 | 0 | - | FFS01020100"});
    EXPECT_EQ(processRows(), QStringList {"PID | 1 | 3 | -"});
    EXPECT_EQ(FanUnitFanPendingMarks(0, 2, 1, 0)[0], "0");
    EXPECT_EQ(FanUnitFanPendingMarks(0, 2, 1, 1)[0], "-");
    EXPECT_EQ(FanUnitFanPendingMarks(0, 2, 1, 2)[0], "1"); // someone else's, untouched
    EXPECT_TRUE(errorLines().isEmpty());
}

TEST_F(FanUnitCommands, AllFansOnGoLowestFirstEachWithItsOwnProcess)
{
    haveUnit(0);
    run(ToSwitch_FFOn_All, "FFS02", {"1", "3", "1", "1"});
    EXPECT_EQ(queued(0, 2),
              QStringList({"PID | operator1 | 0x19F | 02 | 00 | 01 | 1 | - | FFS02020001",
                           "PID | operator1 | 0x19F | 02 | 00 | 02 | 1 | - | FFS02020002"}));
    EXPECT_EQ(processIds(), entryIds(0));
    EXPECT_EQ(processIds().size(), 2);
}

TEST_F(FanUnitCommands, AllFansValueOutsideTheMemberQueuesNothing)
{
    haveUnit(0);
    run(ToSwitch_FFOn_All, "FFS02", {"1", "3", "1", "0"});
    run(ToSwitch_FFOff_All, "FFS01", {"1", "3", "1", "1"});
    expectSilent();
}

TEST_F(FanUnitCommands, AllFansCountFaults)
{
    // Never read: no number, nothing handled.
    run(ToSwitch_FFOff_All, "FFS01", {"1", "3", "1", "0"});
    EXPECT_EQ(errorLines(), QStringList {errorLine("ToSwitch_FFOff_All", 99, "13, Type mismatch")});
    EXPECT_EQ(queuedCount(), 0);

    // Ten fans: the ninth is the last there is; what was queued before stays.
    freshStart(0, 2);
    FanUnitRecord &u = fanUnitRecord(0, 2, 0);
    u.TotalNumberOfFan = QStringLiteral("10");
    run(ToSwitch_FFOn_All, "FFS02", {"1", "3", "1", "1"});
    EXPECT_EQ(rawQueued(0, 2).size(), 9);
    EXPECT_EQ(processRows().size(), 9);
    EXPECT_EQ(errorLines().last(), errorLine("ToSwitch_FFOn_All", 99, "9, Subscript out of range"));

    freshStart(0, 2);
    fanUnitRecord(0, 2, 0).TotalNumberOfFan = QStringLiteral("0");
    const int lines = int(errorLines().size());
    run(ToSwitch_FFOn_All, "FFS02", {"1", "3", "1", "1"});
    EXPECT_EQ(queuedCount(), 0);
    EXPECT_EQ(errorLines().size(), lines);
}

TEST_F(FanUnitCommands, AirflowModesEachAcceptOnlyTheirOwnAndShareTheSlot)
{
    struct Case
    {
        DeviceCommandHandler handler;
        const char *code;
        const char *value;
        bool queued;
    };
    const Case cases[] = {
        {ToChange_FCFM_Low, "FFS03", "1", false}, // already low
        {ToChange_FCFM_Low, "FFS03", "2", false}, {ToChange_FCFM_High, "FFS04", "1", false},
        {ToChange_FCFM_High, "FFS04", "2", true}, {ToChange_FCFM_Max, "FFS05", "3", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code + std::string(" ") + c.value);
        freshStart(0, 2);
        haveUnit(1);
        run(c.handler, c.code, {"1", "3", "2", c.value});
        if (!c.queued) {
            expectSilent();
            continue;
        }
        EXPECT_EQ(queued(0, 2),
                  QStringList {"PID | operator1 | 0x10F | 02 | 01 | - | "
                               + QString::fromLatin1(c.value) + " | - | "
                               + QString::fromLatin1(c.code) + "0201"});
        EXPECT_EQ(FanUnitPendingMarks(0, 2, 1)[4], c.value);
    }

    // Max pending: high and low wait until the reply frees the slot.
    run(ToChange_FCFM_High, "FFS04", {"1", "3", "2", "2"});
    EXPECT_EQ(rawQueued(0, 2).size(), 1);
    ClearPendingSetting(0, QStringLiteral("FFS05020100"));
    run(ToChange_FCFM_High, "FFS04", {"1", "3", "2", "2"});
    EXPECT_EQ(rawQueued(0, 2).size(), 2);
}

TEST_F(FanUnitCommands, NameIsDecodedFromFrameNotation)
{
    haveUnit(0);
    run(ToChange_FName, "FFS06", {"1", "3", "1", "Row<2D>B <2d> x"});
    EXPECT_EQ(queued(0, 2),
              QStringList {"PID | operator1 | 0x12F | 02 | 00 | - | Row-B <2d> x | - | FFS060200"});
    EXPECT_EQ(FanUnitPendingMarks(0, 2, 0)[2], "Row-B <2d> x");
    EXPECT_EQ(processRows(), QStringList {"PID | 1 | 3 | -"});

    // Decoding to the current name sends nothing.
    freshStart(0, 2);
    haveUnit(0);
    run(ToChange_FName, "FFS06", {"1", "3", "1", "Row<20>A"});
    expectSilent();
}

TEST_F(FanUnitCommands, LongLocationTravelsWholeAndIsCutInTheFrame)
{
    haveUnit(0);
    run(ToChange_FLocation, "FFS07", {"1", "3", "1", "ABCDEFGHIJKLMNOPQRST"});
    const QStringList entry = splitRequestEntry(rawQueued(0, 2).at(0));
    EXPECT_EQ(entry[EntryKey], "0x11F");
    EXPECT_EQ(entry[EntryValue], "ABCDEFGHIJKLMNOPQRST");
    EXPECT_EQ(entry.last(), "FFS070200");
    const QString frame = BuildFanCommand(entry[EntryKey], entry[EntryUnit], entry[EntryItem],
                                          entry[EntryValue], 0, 0);
    EXPECT_TRUE(frame.contains("ABCDEFGHIJKLMNOP<47>")) << frame.toStdString();
}

TEST_F(FanUnitCommands, DecodedSeparatorsCannotSplitTheEntry)
{
    haveUnit(0);
    run(ToChange_FName, "FFS06", {"1", "3", "1", "A<1E>B<1F>C<1D>D"});
    const QStringList entry = splitRequestEntry(rawQueued(0, 2).at(0));
    ASSERT_EQ(entry.size(), 9);
    EXPECT_EQ(entry[EntryValue], "ABCD");
    EXPECT_EQ(entry.last(), "FFS060200");
}

TEST_F(FanUnitCommands, OneFanIgnoresCountButNotBound)
{
    haveUnit(0);
    // Fan 5 of a three-fan unit, never read: queued.
    run(ToSwitch_FFOn, "FFS09", {"1", "3", "1", "5", "1"});
    run(ToSwitch_FFOn, "FFS09", {"1", "3", "1", "5", "1"}); // pending
    run(ToSwitch_FFOff, "FFS08", {"1", "3", "1", "1", "0"});
    EXPECT_EQ(queued(0, 2),
              QStringList({"PID | operator1 | 0x19F | 02 | 00 | 04 | 1 | - | FFS09020004",
                           "PID | operator1 | 0x19F | 02 | 00 | 00 | 0 | - | FFS08020000"}));
    // A pending single switch makes the whole-unit switch skip that fan.
    run(ToSwitch_FFOff_All, "FFS01", {"1", "3", "1", "0"});
    EXPECT_EQ(rawQueued(0, 2).size(), 2);
    EXPECT_TRUE(errorLines().isEmpty());

    run(ToSwitch_FFOff, "FFS08", {"1", "3", "1", "10", "0"});
    EXPECT_EQ(errorLines(),
              QStringList {errorLine("ToSwitch_FFOff", 99, "9, Subscript out of range")});
    EXPECT_EQ(rawQueued(0, 2).size(), 2);
}

TEST_F(FanUnitCommands, FaultsReportTheirSteps)
{
    haveUnit(0);
    run(ToChange_FCFM_High, "FFS04", {"1", "3", "x", "2"});
    run(ToChange_FCFM_High, "FFS04", {"1", "3", "5", "2"});
    run(ToChange_FName, "FFS06", {"1", "3", "1"});
    run(ToChange_FLocation, "FFS07", {"51", "3", "1", "Hall"});
    EXPECT_EQ(errorLines(),
              QStringList({errorLine("ToChange_FCFM_High", 1, "13, Type mismatch"),
                           errorLine("ToChange_FCFM_High", 2, "9, Subscript out of range"),
                           errorLine("ToChange_FName", 1, "9, Subscript out of range"),
                           errorLine("ToChange_FLocation", 2, "9, Subscript out of range")}));
    EXPECT_EQ(queuedCount(), 0);
    EXPECT_EQ(FanUnitPendingMarks(0, 2, 0)[2], "-");
}

} // namespace
