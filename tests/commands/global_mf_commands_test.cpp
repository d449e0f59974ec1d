#include "commands/global_mf_commands.h"
#include "tests/commands/command_fixture.h"

using namespace vxt;
using namespace vxt::test;

namespace {

class GlobalMFCommands : public CommandTest
{
protected:
    void SetUp() override
    {
        CommandTest::SetUp();
        makeReachable();
    }
    void makeReachable()
    {
        ipdGroupRecord(0).Enable = QStringLiteral("1");
        ipdGroupRecord(0).Status = QStringLiteral("1");
        for (const int box : {1, 4}) {
            mfRecord(0, box).Enable = QStringLiteral("1");
            mfRecord(0, box).MFStatus = QStringLiteral("1");
        }
        // Box 2 holds every flag as "1" but is not connected.
        mfRecord(0, 2).Enable = QStringLiteral("1");
        // A connected box on a group that is not.
        ipdGroupRecord(1).Enable = QStringLiteral("1");
        mfRecord(1, 0).Enable = QStringLiteral("1");
        mfRecord(1, 0).MFStatus = QStringLiteral("1");
    }
    // Box 4 holds its flags; box 1 has never been read.
    static void boxFourHolds(const QString &flags)
    {
        for (int i = 0; i < 10; ++i)
            mfISensorRecord(0, 4, i).Enable = flags.mid(i, 1);
        for (int u = 0; u < 4; ++u) {
            pduRecord(0, 4, u).Enable = flags.mid(10 + u, 1);
            fanUnitRecord(0, 4, u).Enable = flags.mid(14 + u, 1);
        }
        for (int l = 0; l < 2; ++l)
            mfOSensorRecord(0, 4, l).Enable = flags.mid(18 + l, 1);
    }
};

TEST_F(GlobalMFCommands, AnAllKeepPatternResendsEachBoxsOwnMask)
{
    boxFourHolds(QString(20, '1'));
    const QString keep(20, '-');
    run(ToGlobalChange_MFISensor, "GLO08", {keep});
    EXPECT_EQ(queued(0, 1),
              QStringList {"PID | operator1 | 0x17M | 01 | 14 | - | -0-0-0--0-003--- | - | GLO00"
                           + keep});
    EXPECT_EQ(queued(0, 4),
              QStringList {"PID | operator1 | 0x17M | 04 | 14 | - | -3-F-3--3-FF3--- | - | GLO00"
                           + keep});
    EXPECT_EQ(processRows(), QStringList({"PID | 00 | 01 | -", "PID | 00 | 04 | -"}));
    EXPECT_EQ(queuedCount(), 2);
    EXPECT_TRUE(errorLines().isEmpty());
}

TEST_F(GlobalMFCommands, LampCodesSetModesAndDoorsTheirLinks)
{
    boxFourHolds(QString(18, '1') + "00");
    // Lamp 1 always on, Lamp 2 by the doors; doors 1 and 3 linked, door 2 unlinked, door 4 "2"
    // (no link, and its whole digit of the mask becomes "0").
    const QString pattern = QString(6, '-') + "1012" + QString(8, '-') + "23";
    run(ToGlobalChange_MFISensor, "GLO08", {pattern});
    EXPECT_EQ(queued(0, 4),
              QStringList(
                  {"PID | operator1 | 0x17M | 04 | 14 | - | -3-0-3--3-FF3--- | - | GLO00" + pattern,
                   "PID | operator1 | 0x01M | 04 | 01 | - | 1 | - | -",
                   "PID | operator1 | 0x01M | 04 | 02 | - | 2 | - | -",
                   "PID | operator1 | 0x09M | 04 | 08 | - | 1------------------- | - | -",
                   "PID | operator1 | 0x09M | 04 | 09 | - | -------------------- | - | -",
                   "PID | operator1 | 0x09M | 04 | 10 | - | -1------------------ | - | -"}));
    EXPECT_EQ(rawQueued(0, 1).size(), 6);
    EXPECT_EQ(processRows().size(), 12);
    EXPECT_EQ(processIds(), entryIds(0));

    // Lamp code "1" keeps the lamp on in the mask but sends it always off; "0" disables it.
    freshStart(0, 4);
    freshStart(0, 1);
    makeReachable();
    boxFourHolds(QString(20, '1'));
    run(ToGlobalChange_MFISensor, "GLO08", {QString(18, '-') + "10"});
    EXPECT_EQ(queued(0, 4),
              QStringList({"PID | operator1 | 0x17M | 04 | 14 | - | -3-F-3--3-FF1--- | - | GLO00"
                               + QString(18, '-') + "10",
                           "PID | operator1 | 0x01M | 04 | 01 | - | 0 | - | -",
                           "PID | operator1 | 0x01M | 04 | 02 | - | 0 | - | -"}));
}

TEST_F(GlobalMFCommands, APatternOfAnotherLengthIsRefused)
{
    boxFourHolds(QString(20, '1'));
    run(ToGlobalChange_MFISensor, "GLO08", {QString(18, '-')});
    run(ToGlobalChange_MFISensor, "GLO08", {QString(21, '-')});
    run(ToGlobalChange_MFISensor, "GLO08", {});
    EXPECT_EQ(
        errorLines(),
        QStringList(
            {errorLine("ToGlobalChange_MFISensor", 99, "5, Invalid procedure call or argument"),
             errorLine("ToGlobalChange_MFISensor", 99, "5, Invalid procedure call or argument"),
             errorLine("ToGlobalChange_MFISensor", 99, "9, Subscript out of range")}));
    EXPECT_EQ(queuedCount(), 0);
    EXPECT_TRUE(processRows().isEmpty());
}

} // namespace
