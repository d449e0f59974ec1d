#include "alerts/pending_setting_release.h"
#include "commands/amp_threshold_commands.h"
#include "link/w3_command.h"
#include "link/wseries_command.h"
#include "tests/commands/command_fixture.h"

using namespace vxt;
using namespace vxt::test;

namespace {

class AmpThresholdCommands : public CommandTest
{
protected:
    // Circuit 2 and outlet 3 of PDU 1 on box 2 (group 1), with a maximum of 32 A and the
    // thresholds 20 / 10 / 5 as the PDU reports them.
    void haveTargets(bool older)
    {
        havePDU(0, 1, 0, older);
        for (auto *r :
             {&pduCircuitRecord(0, 1, 0, 1).AlarmAmp, &pduOutletRecord(0, 1, 0, 2).AlarmAmp})
            *r = QStringLiteral("020");
        for (auto *r :
             {&pduCircuitRecord(0, 1, 0, 1).AlertAmp, &pduOutletRecord(0, 1, 0, 2).AlertAmp})
            *r = QStringLiteral("010");
        for (auto *r : {&pduCircuitRecord(0, 1, 0, 1).LowAmp, &pduOutletRecord(0, 1, 0, 2).LowAmp})
            *r = QStringLiteral("005");
        pduCircuitRecord(0, 1, 0, 1).MaxAmp = QStringLiteral("032");
        pduOutletRecord(0, 1, 0, 2).MaxAmp = QStringLiteral("016");
    }
};

TEST_F(AmpThresholdCommands, OlderProtocolGetsTheTripleNewerOnlyTheChangedThreshold)
{
    struct Case
    {
        DeviceCommandHandler handler;
        const char *code;
        const char *item; // 1-based
        QStringList thresholds;
        const char *older;
        const char *newer;
        const char *slot;
    };
    const Case cases[] = {
        {ToChange_PCAlarmAmp,
         "PPS07",
         "2",
         {"25", "10", "5"},
         "0x04W | 01 | 00 | 01 | 025010005 | - | PPS07010001",
         "1T12W | 01 | 00 | 01 | 025 | - | PPS07010001",
         "025"},
        {ToChange_PCAlertAmp,
         "PPS08",
         "2",
         {"16", "12", "0"},
         "0x04W | 01 | 00 | 01 | 016012000 | - | PPS08010001",
         "1T13W | 01 | 00 | 01 | 012 | - | PPS08010001",
         "012"},
        {ToChange_PCLowAmp,
         "PPS09",
         "2",
         {"16", "12", "4"},
         "0x04W | 01 | 00 | 01 | 016012004 | - | PPS09010001",
         "1T14W | 01 | 00 | 01 | 004 | - | PPS09010001",
         "004"},
        {ToChange_POAlarmAmp,
         "POS05",
         "3",
         {"15", "10", "5"},
         "0x41W | 01 | 00 | 02 | 015010005 | - | POS05010002",
         "1T09W | 01 | 00 | 02 | 015 | - | POS05010002",
         "015"},
        {ToChange_POAlertAmp,
         "POS06",
         "3",
         {"20", "0", "0"},
         "0x41W | 01 | 00 | 02 | 016000000 | - | POS06010002",
         "1T10W | 01 | 00 | 02 | 000 | - | POS06010002",
         "000"},
        {ToChange_POLowAmp,
         "POS07",
         "3",
         {"16", "12", "4"},
         "0x41W | 01 | 00 | 02 | 016012004 | - | POS07010002",
         "1T11W | 01 | 00 | 02 | 004 | - | POS07010002",
         "004"},
    };
    for (const Case &c : cases) {
        for (const bool older : {true, false}) {
            SCOPED_TRACE(std::string(c.code) + (older ? " older" : " newer"));
            freshStart(0, 1);
            haveTargets(older);
            // POS06 case: an alarm above the outlet's 16 A passes nowhere.
            QStringList thresholds = c.thresholds;
            if (QString::fromLatin1(c.code) == u"POS06")
                thresholds[0] = QStringLiteral("16");
            run(c.handler, QString::fromLatin1(c.code),
                QStringList({"1", "2", "1", c.item}) + thresholds);
            EXPECT_EQ(queued(0, 1),
                      QStringList {"PID | operator1 | "
                                   + QString::fromLatin1(older ? c.older : c.newer)});
            EXPECT_EQ(processRows(), QStringList {"PID | 1 | 2 | -"});
            EXPECT_EQ(entryIds(0), processIds());
            const int item = QString::fromLatin1(c.item).toInt() - 1;
            const bool circuit = QString::fromLatin1(c.code).startsWith(u"PPS");
            int own = 0;
            for (const char *code : {"PPS08", "POS06"})
                if (qstrcmp(c.code, code) == 0)
                    own = 1;
            for (const char *code : {"PPS09", "POS07"})
                if (qstrcmp(c.code, code) == 0)
                    own = 2;
            EXPECT_EQ(circuit ? PDUCircuitPendingMarks(0, 1, 0, item)[own]
                              : PDUOutletPendingMarks(0, 1, 0, item)[own + 1],
                      QString::fromLatin1(c.slot));
        }
    }
    EXPECT_TRUE(errorLines().isEmpty());
}

TEST_F(AmpThresholdCommands, FramesCarryTheCircuitAndTheValueAsTheBuildersExpect)
{
    // PPS09 for the second circuit: older frame circuit "1", newer circuit "2" then "005".
    haveTargets(true);
    pduCircuitRecord(0, 1, 0, 1).LowAmp = QStringLiteral("-");
    run(ToChange_PCLowAmp, "PPS09", {"1", "2", "1", "2", "16", "12", "5"});
    const QStringList older = splitRequestEntry(rawQueued(0, 1).at(0));
    EXPECT_TRUE(BuildWSeriesCommand(older[EntryKey], older[EntryUnit], older[EntryItem],
                                    older[EntryValue], 0, 0)
                    .contains("<05>1016012005<47>"));

    ClearPendingSetting(0, older[EntryCompletionKey]);
    pduRecord(0, 1, 0).OlderProtocol = 0;
    run(ToChange_PCLowAmp, "PPS09", {"1", "2", "1", "2", "16", "12", "5"});
    const QStringList newer = splitRequestEntry(rawQueued(0, 1).at(1));
    EXPECT_TRUE(
        BuildW3Command(newer[EntryKey], newer[EntryUnit], newer[EntryItem], newer[EntryValue], 0, 0)
            .contains("2005"));
}

TEST_F(AmpThresholdCommands, OnlyTheMembersOwnThresholdIsComparedWithTheModel)
{
    haveTargets(true);
    // "10" padded equals the model's "010": the alert is unchanged although alarm and low differ.
    run(ToChange_PCAlertAmp, "PPS08", {"1", "2", "1", "2", "30", "10", "2"});
    run(ToChange_POLowAmp, "POS07", {"1", "2", "1", "3", "16", "12", "05"});
    expectSilent();

    // A new alert sends the request's alarm and low, not the model's.
    run(ToChange_PCAlertAmp, "PPS08", {"1", "2", "1", "2", "30", "11", "2"});
    EXPECT_EQ(queued(0, 1),
              QStringList {"PID | operator1 | 0x04W | 01 | 00 | 01 | 030011002 | - | PPS08010001"});
}

TEST_F(AmpThresholdCommands, PendingSlotsAreKeptPerThreshold)
{
    haveTargets(true);
    run(ToChange_POAlarmAmp, "POS05", {"1", "2", "1", "3", "15", "10", "5"});
    run(ToChange_POAlarmAmp, "POS05", {"1", "2", "1", "3", "14", "10", "5"}); // slot 1 taken
    run(ToChange_POAlertAmp, "POS06", {"1", "2", "1", "3", "15", "11", "5"}); // slot 2 free
    EXPECT_EQ(
        queued(0, 1),
        QStringList({"PID | operator1 | 0x41W | 01 | 00 | 02 | 015010005 | - | POS05010002",
                     "PID | operator1 | 0x41W | 01 | 00 | 02 | 015011005 | - | POS06010002"}));
    EXPECT_EQ(processRows().size(), 2);
}

TEST_F(AmpThresholdCommands, RejectedThresholdsAndUnreadMaximumSendNothing)
{
    haveTargets(true);
    run(ToChange_PCAlarmAmp, "PPS07", {"1", "2", "1", "2", "33", "10", "5"}); // above 32
    run(ToChange_PCAlarmAmp, "PPS07", {"1", "2", "1", "2", "25", "25", "5"}); // alert not below
    run(ToChange_PCAlarmAmp, "PPS07", {"1", "2", "1", "2", "0", "0", "0"});
    expectSilent();

    // The maximum not read yet: only the validation's own line.
    pduCircuitRecord(0, 1, 0, 1).MaxAmp = QStringLiteral("-");
    run(ToChange_PCAlarmAmp, "PPS07", {"1", "2", "1", "2", "25", "10", "5"});
    EXPECT_EQ(errorLines(), QStringList {errorLine("ToCHECK_Threshold", 99, "13, Type mismatch")});
    EXPECT_EQ(queuedCount(), 0);
    EXPECT_EQ(PDUCircuitPendingMarks(0, 1, 0, 1)[0], "-");
}

TEST_F(AmpThresholdCommands, RecordFaultsReportStepOneOrTwo)
{
    haveTargets(true);
    run(ToChange_PCAlarmAmp, "PPS07", {"1", "2", "1", "7", "25", "10", "5"});
    run(ToChange_POLowAmp, "POS07", {"1", "2", "1", "73", "25", "10", "5"});
    run(ToChange_PCAlertAmp, "PPS08", {"1", "2", "1", "2", "25"});
    run(ToChange_POAlertAmp, "POS06", {"1", "2", "1", "40000", "25", "10", "5"});
    EXPECT_EQ(errorLines(),
              QStringList({errorLine("ToChange_PCAlarmAmp", 2, "9, Subscript out of range"),
                           errorLine("ToChange_POLowAmp", 2, "9, Subscript out of range"),
                           errorLine("ToChange_PCAlertAmp", 1, "9, Subscript out of range"),
                           errorLine("ToChange_POAlertAmp", 1, "6, Overflow")}));
    EXPECT_EQ(queuedCount(), 0);
    EXPECT_TRUE(processRows().isEmpty());
}

} // namespace
