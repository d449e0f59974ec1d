#include "commands/global_pdu_commands.h"
#include "tests/commands/command_fixture.h"

using namespace vxt;
using namespace vxt::test;

namespace {

class GlobalPDUCommands : public CommandTest
{
protected:
    static void reachable(int group, int box)
    {
        ipdGroupRecord(group).Enable = QStringLiteral("1");
        ipdGroupRecord(group).Status = QStringLiteral("1");
        mfRecord(group, box).Enable = QStringLiteral("1");
        mfRecord(group, box).MFStatus = QStringLiteral("1");
    }
    // The entries' process ids are each one of the rows'; two entries of GLO04 share one.
    void expectEveryEntryHasItsRow()
    {
        QStringList ids;
        for (int g = 0; g < LinkedGroups; ++g)
            ids += entryIds(g);
        ids.sort();
        EXPECT_EQ(ids, processIds());
    }
};

TEST_F(GlobalPDUCommands, WalkSkipsWhatIsNotEnabledAndConnected)
{
    reachable(0, 0);
    havePDU(0, 0, 0, true);
    havePDU(0, 0, 1, true);
    pduRecord(0, 0, 1).PDUStatus = QStringLiteral("0");
    havePDU(0, 0, 3, true);
    pduRecord(0, 0, 3).Enable = QStringLiteral("0");
    // A box not connected, a group enabled but not connected.
    reachable(0, 5);
    mfRecord(0, 5).MFStatus = QStringLiteral("0");
    havePDU(0, 5, 0, true);
    reachable(1, 2);
    ipdGroupRecord(1).Status = QStringLiteral("0");
    havePDU(1, 2, 0, true);
    reachable(2, 1);
    havePDU(2, 1, 2, false);

    run(ToGlobalDisable_PSensor, "GLO03", {"1", "0"});
    EXPECT_EQ(queued(0, 0), QStringList {"PID | operator1 | 0x24W | 00 | 00 | 00 | 1 | - | -"});
    EXPECT_EQ(queued(2, 1), QStringList {"PID | operator1 | 4T03W | 01 | 02 | 00 | 0 | - | -"});
    EXPECT_EQ(queuedCount(), 2);
    EXPECT_EQ(processRows(), QStringList({"PID | 00 | 00 | -", "PID | 02 | 01 | -"}));
    expectEveryEntryHasItsRow();
    EXPECT_TRUE(errorLines().isEmpty());
}

TEST_F(GlobalPDUCommands, WalkSkipsAPDUThatHasNotAnsweredSinceItsReset)
{
    reachable(0, 0);
    havePDU(0, 0, 0, true);
    havePDU(0, 0, 1, false);
    pduRecord(0, 0, 1).ReplySeen = {};
    run(ToGlobalDisable_PSensor, "GLO03", {"1", "0"});
    EXPECT_EQ(queued(0, 0), QStringList {"PID | operator1 | 0x24W | 00 | 00 | 00 | 1 | - | -"});
    EXPECT_EQ(processRows(), QStringList({"PID | 00 | 00 | -"}));
}

TEST_F(GlobalPDUCommands, CircuitThresholdsOnBothProtocols)
{
    reachable(0, 2);
    havePDU(0, 2, 0, true);
    pduCircuitRecord(0, 2, 0, 0).MaxAmp = QStringLiteral("032");
    pduCircuitRecord(0, 2, 0, 1).MaxAmp = QStringLiteral("032");
    havePDU(0, 2, 1, false);
    for (int c = 0; c < PDUCircuitCount; ++c)
        pduCircuitRecord(0, 2, 1, c).MaxAmp = QStringLiteral("016");

    run(ToGlobalChange_PCAllAmp, "GLO01", {"16", "12", "0"});
    QStringList expected {"PID | operator1 | 0x04W | 02 | 00 | 00 | 016012000 | - | -",
                          "PID | operator1 | 0x04W | 02 | 00 | 01 | 016012000 | - | -"};
    // The newer key goes once for every circuit that passes.
    for (int c = 0; c < PDUCircuitCount; ++c)
        expected << "PID | operator1 | 4T01W | 02 | 01 | - | 016012000 | - | -";
    EXPECT_EQ(queued(0, 2), expected);
    EXPECT_EQ(processRows().size(), 8);
    expectEveryEntryHasItsRow();
    // The older PDU's four circuits without a maximum each log the conversion.
    EXPECT_EQ(errorLines(),
              QStringList(4, errorLine("ToCHECK_Threshold", 99, "13, Type mismatch")));
}

TEST_F(GlobalPDUCommands, CircuitAboveItsMaximumIsSkippedAndAlarmZeroSendsNothing)
{
    reachable(0, 0);
    havePDU(0, 0, 0, true);
    for (int c = 0; c < PDUCircuitCount; ++c)
        pduCircuitRecord(0, 0, 0, c).MaxAmp
            = c == 3 ? QStringLiteral("032") : QStringLiteral("016");
    run(ToGlobalChange_PCAllAmp, "GLO01", {"0", "0", "0"});
    expectSilent();

    run(ToGlobalChange_PCAllAmp, "GLO01", {"20", "10", "5"});
    EXPECT_EQ(queued(0, 0),
              QStringList {"PID | operator1 | 0x04W | 00 | 00 | 03 | 020010005 | - | -"});
}

TEST_F(GlobalPDUCommands, OutletThresholds)
{
    reachable(1, 3);
    havePDU(1, 3, 2, true);
    pduOutletRecord(1, 3, 2, 0).MaxAmp = QStringLiteral("010");
    pduOutletRecord(1, 3, 2, 71).MaxAmp = QStringLiteral("010");
    havePDU(1, 3, 3, false);
    pduOutletRecord(1, 3, 3, 5).MaxAmp = QStringLiteral("016");
    run(ToGlobalChange_POAllAmp, "GLO02", {"10", "0", "2"});
    EXPECT_EQ(queued(1, 3),
              QStringList({"PID | operator1 | 0x41W | 03 | 02 | 00 | 010000002 | - | -",
                           "PID | operator1 | 0x41W | 03 | 02 | 71 | 010000002 | - | -",
                           "PID | operator1 | 4T02W | 03 | 03 | - | 010000002 | - | -"}));
    EXPECT_EQ(processRows(),
              QStringList({"PID | 01 | 03 | -", "PID | 01 | 03 | -", "PID | 01 | 03 | -"}));
    // Every outlet without a maximum logs its conversion: 70 and 71.
    EXPECT_EQ(errorLines().size(), 141);
}

TEST_F(GlobalPDUCommands, SensorDisableAndEnableItems)
{
    reachable(0, 0);
    havePDU(0, 0, 0, true);
    havePDU(0, 0, 1, false);
    run(ToGlobalDisable_PSensor, "GLO03", {"2", "0"});
    EXPECT_EQ(queued(0, 0),
              QStringList({"PID | operator1 | 0x24W | 00 | 00 | 01 | 1 | - | -",
                           "PID | operator1 | 4T03W | 00 | 01 | 02 | 0 | - | -"}));

    freshStart(0, 0);
    reachable(0, 0);
    havePDU(0, 0, 0, true);
    havePDU(0, 0, 1, false);
    countProcessInserts();
    run(ToGlobalEnable_PSensor, "GLO04", {"1", "1", "50", "80", "45", "70"});
    const QString value = QStringLiteral("005008000450700000000");
    EXPECT_EQ(queued(0, 0),
              QStringList({"PID | operator1 | 0x24W | 00 | 00 | 00 | 3 | - | -",
                           "PID | operator1 | 0x23W | 00 | 00 | 00 | " + value + " | - | -",
                           "PID | operator1 | 4T04W | 00 | 01 | 00 | " + value + " | - | -"}));
    // The older PDU's two entries share one process id.
    const QStringList raw = rawQueued(0, 0);
    EXPECT_EQ(splitRequestEntry(raw[0])[0], splitRequestEntry(raw[1])[0]);
    EXPECT_NE(splitRequestEntry(raw[0])[0], splitRequestEntry(raw[2])[0]);
    expectEveryEntryHasItsRow();
    // One INSERT per process id: none for the table's key to refuse.
    EXPECT_EQ(processInserts(), 2);
    EXPECT_TRUE(errorLines().isEmpty());
}

TEST_F(GlobalPDUCommands, RecordGuardsAndRejectedThresholds)
{
    reachable(0, 0);
    havePDU(0, 0, 0, true);
    run(ToGlobalDisable_PSensor, "GLO03", {"1", "1"});
    run(ToGlobalEnable_PSensor, "GLO04", {"1", "0", "50", "80", "45", "70"});
    // Humidity alert equal to its alarm: no PDU passes.
    run(ToGlobalEnable_PSensor, "GLO04", {"1", "1", "50", "80", "45", "80"});
    expectSilent();

    // Nothing is compared or marked: the same request twice goes twice.
    run(ToGlobalDisable_PSensor, "GLO03", {"1", "0"});
    run(ToGlobalDisable_PSensor, "GLO03", {"1", "0"});
    EXPECT_EQ(rawQueued(0, 0).size(), 2);
    EXPECT_EQ(processRows().size(), 2);
}

TEST_F(GlobalPDUCommands, ShortRecordsAndLevelsThatAreNoNumber)
{
    reachable(0, 0);
    havePDU(0, 0, 0, true);
    run(ToGlobalChange_PCAllAmp, "GLO01", {"16", "12"});
    run(ToGlobalChange_POAllAmp, "GLO02", {"16"});
    run(ToGlobalDisable_PSensor, "GLO03", {"1"});
    run(ToGlobalDisable_PSensor, "GLO03", {"one", "0"});
    // All eight fields are read before the state is tested.
    run(ToGlobalEnable_PSensor, "GLO04", {"1", "0", "50", "80", "45"});
    EXPECT_EQ(errorLines(),
              QStringList({errorLine("ToGlobalChange_PCAllAmp", 99, "9, Subscript out of range"),
                           errorLine("ToGlobalChange_POAllAmp", 99, "9, Subscript out of range"),
                           errorLine("ToGlobalDisable_PSensor", 99, "9, Subscript out of range"),
                           errorLine("ToGlobalDisable_PSensor", 99, "13, Type mismatch"),
                           errorLine("ToGlobalEnable_PSensor", 99, "9, Subscript out of range")}));
    EXPECT_EQ(queuedCount(), 0);
}

TEST_F(GlobalPDUCommands, FailingLinkEndsTheWalkAndKeepsWhatWasQueued)
{
    reachable(0, 0);
    havePDU(0, 0, 0, true);
    reachable(1, 0);
    havePDU(1, 0, 0, true);
    objects.IPD[1] = nullptr;
    reachable(2, 0);
    havePDU(2, 0, 0, true);
    run(ToGlobalDisable_PSensor, "GLO03", {"1", "0"});
    EXPECT_EQ(rawQueued(0, 0).size(), 1);
    EXPECT_EQ(rawQueued(2, 0).size(), 0);
    EXPECT_EQ(processRows(), QStringList {"PID | 00 | 00 | -"});
    EXPECT_EQ(
        errorLines(),
        QStringList {errorLine("ToGlobalDisable_PSensor", 99, "91, Object variable not set")});
}

} // namespace
