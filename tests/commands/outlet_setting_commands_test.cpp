#include "alerts/pending_setting_release.h"
#include "commands/outlet_setting_commands.h"
#include "link/wseries_command.h"
#include "tests/commands/command_fixture.h"

using namespace vxt;
using namespace vxt::test;

namespace {

class OutletSettingCommands : public CommandTest
{
};

TEST_F(OutletSettingCommands, NameIsFilteredComparedAndSentWhole)
{
    havePDU(0, 0, 1, true);
    havePDU(0, 0, 2, false);
    const QString raw = QStringLiteral("  Web 'server' #2;\\ é\tfront-end no. 1 & co  ");
    const QString filtered = QStringLiteral("Web server 2 front-end no. 1  co");
    run(ToChange_POName, "POS03", {"1", "1", "2", "10", raw});
    run(ToChange_POName, "POS03", {"1", "1", "3", "72", raw});
    EXPECT_EQ(queued(0, 0),
              QStringList(
                  {"PID | operator1 | 0x03W | 00 | 01 | 09 | " + filtered + " | - | POS03000109",
                   "PID | operator1 | 2T08W | 00 | 02 | 71 | " + filtered + " | - | POS03000271"}));
    EXPECT_EQ(PDUOutletPendingMarks(0, 0, 1, 9)[0], filtered);
    EXPECT_EQ(processRows(), QStringList({"PID | 1 | 1 | -", "PID | 1 | 1 | -"}));
    EXPECT_EQ(entryIds(0), processIds());

    // The frame carries the first sixteen characters.
    const QStringList entry = splitRequestEntry(rawQueued(0, 0).at(0));
    EXPECT_TRUE(BuildWSeriesCommand(entry[EntryKey], entry[EntryUnit], entry[EntryItem],
                                    entry[EntryValue], 0, 0)
                    .contains("<04>09Web server 2 fro<47>"));

    // Pending, then equal to the model: ignored either way.
    run(ToChange_POName, "POS03", {"1", "1", "2", "10", "Other"});
    ClearPendingSetting(0, QStringLiteral("POS03000109"));
    pduOutletRecord(0, 0, 1, 9).Name = filtered;
    run(ToChange_POName, "POS03", {"1", "1", "2", "10", raw});
    EXPECT_EQ(rawQueued(0, 0).size(), 2);
    EXPECT_TRUE(errorLines().isEmpty());
}

TEST_F(OutletSettingCommands, NameOfDroppedCharactersOnlyIsSentEmpty)
{
    havePDU(0, 0, 0, true);
    pduOutletRecord(0, 0, 0, 0).Name = QStringLiteral("Old");
    run(ToChange_POName, "POS03", {"1", "1", "1", "1", "\"#&';\\"});
    EXPECT_EQ(queued(0, 0),
              QStringList {"PID | operator1 | 0x03W | 00 | 00 | 00 |  | - | POS03000000"});
}

TEST_F(OutletSettingCommands, DelayGoesOutOneLower)
{
    struct Case
    {
        const char *model;
        const char *requested;
        const char *sent; // nullptr: ignored
    };
    const Case cases[] = {
        {"5", "5", nullptr},   {"5", "6", "5"},      {"5", "4", "3"},      {"-", "10", "9"},
        {"-", "1", "0"},       {"-", "0", nullptr},  {"-", "11", nullptr}, {"-", "abc", nullptr},
        {"10", "10", nullptr}, {"1", "01", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.model) + " <- " + c.requested);
        freshStart(0, 0);
        havePDU(0, 0, 1, true);
        pduOutletRecord(0, 0, 1, 9).OutletOnDelayTime = QString::fromLatin1(c.model);
        run(ToChange_POPowerUpDelay, "POS04", {"1", "1", "2", "10", c.requested});
        if (!c.sent) {
            expectSilent();
            EXPECT_EQ(PDUOutletPendingMarks(0, 0, 1, 9)[6], "-");
            continue;
        }
        EXPECT_EQ(queued(0, 0),
                  QStringList {"PID | operator1 | 0x32W | 00 | 01 | 09 | "
                               + QString::fromLatin1(c.sent) + " | - | POS04000109"});
        EXPECT_EQ(PDUOutletPendingMarks(0, 0, 1, 9)[6], QString::fromLatin1(c.sent));
        EXPECT_EQ(processRows(), QStringList {"PID | 1 | 1 | -"});
    }
}

TEST_F(OutletSettingCommands, DelayOfTheNewerProtocolAndItsPendingSlot)
{
    havePDU(2, 7, 3, false);
    run(ToChange_POPowerUpDelay, "POS04", {"3", "8", "4", "1", "3"});
    run(ToChange_POPowerUpDelay, "POS04", {"3", "8", "4", "1", "4"});
    EXPECT_EQ(queued(2, 7),
              QStringList {"PID | operator1 | 2T12W | 07 | 03 | 00 | 2 | - | POS04070300"});
    EXPECT_EQ(links[2]->requestOrder(3), QStringList {"07"});
}

TEST_F(OutletSettingCommands, FaultsAndTheirSteps)
{
    havePDU(0, 0, 0, true);
    // A delay out of range is ignored before the levels are bounded.
    run(ToChange_POPowerUpDelay, "POS04", {"1", "1", "1", "73", "11"});
    EXPECT_TRUE(errorLines().isEmpty());

    run(ToChange_POPowerUpDelay, "POS04", {"1", "1", "1", "73", "5"});
    run(ToChange_POPowerUpDelay, "POS04", {"1", "1", "1", "1"});
    run(ToChange_POName, "POS03", {"1", "1", "5", "1", "x"});
    run(ToChange_POName, "POS03", {"1", "q", "1", "1", "x"});
    EXPECT_EQ(errorLines(),
              QStringList({errorLine("ToChange_POPowerUpDelay", 4, "9, Subscript out of range"),
                           errorLine("ToChange_POPowerUpDelay", 1, "9, Subscript out of range"),
                           errorLine("ToChange_POName", 2, "9, Subscript out of range"),
                           errorLine("ToChange_POName", 1, "13, Type mismatch")}));
    EXPECT_EQ(queuedCount(), 0);
    EXPECT_TRUE(processRows().isEmpty());
}

} // namespace
