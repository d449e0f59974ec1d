/*
 * Checks the handlers that enable or disable a box's inside sensors, PDUs and fan units by reading
 * back the link queue, the process rows, the pending slots and the error log. A handler takes one
 * flag out of the 20 in its request, compares it with the model and, when they differ and the
 * unit's slot is free, queues a mask for the whole box. Tests that loop over cases reset the box
 * first, then set the model the case starts from.
 */
#include "alerts/pending_setting_release.h"
#include "commands/enable_mask_commands.h"
#include "link/mf_command.h"
#include "tests/commands/command_fixture.h"

using namespace vxt;
using namespace vxt::test;

namespace {

class EnableMaskCommands : public CommandTest
{
protected:
    // Hides the base method, which is not virtual, and adds the fan units to its reset, so a unit
    // enabled by one case does not stay enabled in the next.
    void freshStart(int group, int box)
    {
        CommandTest::freshStart(group, box);
        for (int unit = 0; unit < UnitCount; ++unit)
            ResetFanUnit(group, box, unit);
    }
    // Every unit of box 2 enabled in the model.
    static void allEnabled()
    {
        for (int i = 0; i < MFISensorCount; ++i)
            mfISensorRecord(0, 1, i).Enable = QStringLiteral("1");
        for (int u = 0; u < UnitCount; ++u) {
            pduRecord(0, 1, u).Enable = QStringLiteral("1");
            fanUnitRecord(0, 1, u).Enable = QStringLiteral("1");
        }
    }
    // The position counts from 1: sensor i reads i + 1, PDU i reads i + 11 and fan unit i reads i
    // + 15, so withFlag(14, '0') turns off PDU 3 alone.
    static QString withFlag(int position, QChar flag)
    {
        QString f(20, QLatin1Char('1'));
        f[position - 1] = flag;
        return f;
    }
};

TEST_F(EnableMaskCommands, EachKindReadsItsOwnPositionAndSendsTheWholeMask)
{
    struct Case
    {
        DeviceCommandHandler handler;
        const char *code, *index;
        int position;
        const char *mask;
        MarkSlots<5> *unitSlots; // nullptr: an inside sensor
        int sensor;
    };
    // With all units on, each case takes one bit out of the mask: sensor 2 turns a 3 into 2, PDU 3
    // an F into 7, fan unit 0 the F after it into E. The slot pointers are taken once, so the
    // marks must keep their address through freshStart.
    const Case cases[] = {
        {ToDisable_MFISensor, "MFS10", "2", 3, "-3-F-2--3-FF3---", nullptr, 2},
        {ToDisable_PDU, "MFS20", "3", 14, "-3-F-3--3-7F3---", &PDUPendingMarks(0, 1, 3), 0},
        {ToDisable_FanUnit, "MFS30", "0", 15, "-3-F-3--3-FE3---", &FanUnitPendingMarks(0, 1, 0), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        freshStart(0, 1);
        allEnabled();
        run(c.handler, c.code, {"1", "2", c.index, withFlag(c.position, '0'), "x"});
        EXPECT_EQ(queued(0, 1),
                  QStringList {"PID | operator1 | 0x17M | 01 | 14 | - | "
                               + QString::fromLatin1(c.mask) + " | - | "
                               + QString::fromLatin1(c.code) + "010"
                               + QString::fromLatin1(c.index)});
        EXPECT_EQ(processRows(), QStringList {"PID | 1 | 2 | -"});
        const QString &slot
            = c.unitSlots ? (*c.unitSlots)[0] : MFISensorPendingMarks(0, 1, c.sensor)[0];
        EXPECT_EQ(slot, "0");
    }
    const QStringList e = splitRequestEntry(rawQueued(0, 1).at(0));
    EXPECT_TRUE(BuildMFCommand(e[EntryKey], e[EntryBox], e[EntryUnit], e[EntryValue], 0)
                    .contains("<4D><46><53><54>14-3-F-3--3-FE3---<47>"));
    EXPECT_TRUE(errorLines().isEmpty());
}

TEST_F(EnableMaskCommands, OnlyTheTargetFlagIsCompared)
{
    allEnabled();
    // Other flags differ from the model, the target's does not: nothing.
    run(ToEnable_PDU, "MFS21", {"1", "2", "0", QString(20, '0').replace(10, 1, "1"), "x"});
    expectSilent();

    // A "2" or a "-" differs from "1"; the "-" leaves the slot as free as it was.
    run(ToEnable_PDU, "MFS21", {"1", "2", "1", withFlag(12, '2'), "x"});
    run(ToEnable_FanUnit, "MFS31", {"1", "2", "1", withFlag(16, '-'), "x"});
    EXPECT_EQ(rawQueued(0, 1).size(), 2);
    EXPECT_EQ(PDUPendingMarks(0, 1, 1)[0], "2");
    EXPECT_EQ(FanUnitPendingMarks(0, 1, 1)[0], "-");

    // The pair shares the slot.
    run(ToDisable_PDU, "MFS20", {"1", "2", "1", withFlag(12, '0'), "x"});
    EXPECT_EQ(rawQueued(0, 1).size(), 2);
    // The key names the enable code, box 01 and PDU 01, yet it lets the disable through, because
    // both codes use slot 0 of that PDU.
    ClearPendingSetting(0, QStringLiteral("MFS210101"));
    run(ToDisable_PDU, "MFS20", {"1", "2", "1", withFlag(12, '0'), "x"});
    EXPECT_EQ(rawQueued(0, 1).size(), 3);
}

TEST_F(EnableMaskCommands, DoorsAlsoGetTheirLampLink)
{
    struct Case
    {
        DeviceCommandHandler handler;
        const char *code, *index, *flag;
        const char *link; // nullptr: no second entry
    };
    // The second entry's unit is the sensor index plus 2: sensor 6 gives 08, sensor 9 gives 11.
    // The 1 stands first for sensors 6 and 7, second for 8 and 9; disabling 8 sends dashes alone.
    const Case cases[] = {
        {ToDisable_MFISensor, "MFS10", "8", "0", "10 | - | --------------------"},
        {ToDisable_MFISensor, "MFS10", "3", "0", nullptr},
        {ToEnable_MFISensor, "MFS11", "6", "1", "08 | - | 1-------------------"},
        {ToEnable_MFISensor, "MFS11", "7", "1", "09 | - | 1-------------------"},
        {ToEnable_MFISensor, "MFS11", "8", "1", "10 | - | -1------------------"},
        {ToEnable_MFISensor, "MFS11", "9", "1", "11 | - | -1------------------"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.code) + " " + c.index);
        freshStart(0, 1);
        const int index = QString::fromLatin1(c.index).toInt();
        // The model starts opposite to the flag, or the handler would see no change. The
        // std::string makes this compare text; two char pointers would compare addresses.
        mfISensorRecord(0, 1, index).Enable = c.flag == std::string("1") ? "0" : "1";
        run(c.handler, c.code,
            {"1", "2", c.index, withFlag(index + 1, QLatin1Char(c.flag[0])), "x"});
        const QStringList entries = queued(0, 1);
        ASSERT_EQ(entries.size(), c.link ? 2 : 1);
        EXPECT_TRUE(entries[0].startsWith("PID | operator1 | 0x17M | 01 | 14 | - | "));
        EXPECT_TRUE(entries[0].endsWith(QString::fromLatin1(c.code) + "010" + c.index));
        if (c.link) {
            EXPECT_EQ(entries[1],
                      "PID | operator1 | 0x09M | 01 | " + QString::fromLatin1(c.link) + " | - | -");
        }
        EXPECT_EQ(processRows().size(), entries.size());
        // entryIds drops duplicates, so together with the row count this shows that the lamp entry
        // has a process id and a row of its own.
        EXPECT_EQ(processIds(), entryIds(0));
    }
}

TEST_F(EnableMaskCommands, Faults)
{
    allEnabled();
    // PDU "4" reads fan unit 1's flag, then fails its bound.
    run(ToDisable_PDU, "MFS20", {"1", "2", "4", withFlag(15, '0'), "x"});
    run(ToDisable_FanUnit, "MFS30", {"1", "2", "0", withFlag(15, '0')});
    // Index -1 gives position 0, before the first character, and 32767 + 1 overflows 16 bits, so
    // both stop at step 2; a missing argument or a "z" already fails at step 1.
    run(ToEnable_MFISensor, "MFS11", {"1", "2", "-1", QString(20, '1'), "x"});
    run(ToDisable_MFISensor, "MFS10", {"1", "2", "32767", QString(20, '1'), "x"});
    run(ToEnable_FanUnit, "MFS31", {"1", "2", "z", QString(20, '1'), "x"});
    EXPECT_EQ(
        errorLines(),
        QStringList({errorLine("ToDisable_PDU", 4, "9, Subscript out of range"),
                     errorLine("ToDisable_FanUnit", 1, "9, Subscript out of range"),
                     errorLine("ToEnable_MFISensor", 2, "5, Invalid procedure call or argument"),
                     errorLine("ToDisable_MFISensor", 2, "6, Overflow"),
                     errorLine("ToEnable_FanUnit", 1, "13, Type mismatch")}));
    EXPECT_EQ(queuedCount(), 0);
    EXPECT_EQ(FanUnitPendingMarks(0, 1, 0)[0], "-");
}

} // namespace
