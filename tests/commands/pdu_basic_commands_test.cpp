#include "alerts/pending_setting_release.h"
#include "commands/pdu_basic_commands.h"
#include "link/wseries_command.h"
#include "tests/commands/command_fixture.h"

using namespace vxt;
using namespace vxt::test;

namespace {

class PDUBasicCommands : public CommandTest
{
};

TEST_F(PDUBasicCommands, OutletSwitchQueuesTheProtocolsKeyAtTheEndOfTheBoxList)
{
    struct Case
    {
        bool older;
        DeviceCommandHandler handler;
        const char *code;
        const char *value;
        const char *model;
        const char *entry;
    };
    const Case cases[] = {
        {true, ToSwitch_POOff, "PPS03", "0", "1",
         "PID | operator1 | 0x01W | 02 | 01 | 11 | 0 | - | PPS03020111"},
        {false, ToSwitch_POOff, "PPS03", "0", "-",
         "PID | operator1 | 1T07W | 02 | 01 | 11 | 0 | - | PPS03020111"},
        {true, ToSwitch_POOn, "PPS04", "1", "0",
         "PID | operator1 | 0x01W | 02 | 01 | 11 | 1 | - | PPS04020111"},
        {false, ToSwitch_POOn, "PPS04", "1", "0",
         "PID | operator1 | 1T07W | 02 | 01 | 11 | 1 | - | PPS04020111"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.code) + (c.older ? " older" : " newer"));
        freshStart(0, 2);
        havePDU(0, 2, 1, c.older);
        pduOutletRecord(0, 2, 1, 11).OutletOnOffStatus = QString::fromLatin1(c.model);

        // Group 1, box 3, PDU 2, outlet 12.
        run(c.handler, QString::fromLatin1(c.code), {"1", "3", "2", "12", c.value});

        EXPECT_EQ(queued(0, 2), QStringList {QString::fromLatin1(c.entry)});
        EXPECT_EQ(processRows(), QStringList {"PID | 1 | 3 | -"});
        EXPECT_EQ(entryIds(0), processIds());
        EXPECT_EQ(PDUOutletPendingMarks(0, 2, 1, 11)[8], QString::fromLatin1(c.value));
        EXPECT_EQ(links[0]->requestOrder(2), QStringList {"02"});
        // The reply decoding, not the command, changes the model.
        EXPECT_EQ(pduOutletRecord(0, 2, 1, 11).OutletOnOffStatus, QString::fromLatin1(c.model));
        EXPECT_TRUE(errorLines().isEmpty());
    }
}

TEST_F(PDUBasicCommands, OutletSwitchIgnoresAWrongValueOrAnOutletAlreadyThere)
{
    havePDU(0, 0, 0, true);
    pduOutletRecord(0, 0, 0, 0).OutletOnOffStatus = QStringLiteral("0");
    run(ToSwitch_POOff, "PPS03", {"1", "1", "1", "1", "1"}); // off with "1"
    run(ToSwitch_POOn, "PPS04", {"1", "1", "1", "1", "0"}); // on with "0"
    run(ToSwitch_POOn, "PPS04", {"1", "1", "1", "1", " 1"}); // not exactly "1"
    run(ToSwitch_POOff, "PPS03", {"1", "1", "1", "1", "0"}); // already off
    expectSilent();
    EXPECT_EQ(PDUOutletPendingMarks(0, 0, 0, 0)[8], "-");
}

TEST_F(PDUBasicCommands, OneSlotHoldsBothDirectionsUntilTheReplyFreesIt)
{
    havePDU(0, 0, 0, true);
    pduOutletRecord(0, 0, 0, 4).OutletOnOffStatus = QStringLiteral("1");
    const QString off = requestRecord("PPS03", {"1", "1", "1", "5", "0"});
    const QString on = requestRecord("PPS04", {"1", "1", "1", "5", "1"});

    ToSwitch_POOff(objects, RequestId, UserId, off, "PPS03");
    ToSwitch_POOff(objects, RequestId, UserId, off, "PPS03");
    // The model still says on, but the slot is taken.
    ToSwitch_POOn(objects, RequestId, UserId, on, "PPS04");
    ASSERT_EQ(rawQueued(0, 0).size(), 1);
    EXPECT_EQ(processRows().size(), 1);

    // The reply's completion key frees the slot; the next request goes behind the first.
    ClearPendingSetting(0,
                        entryField(splitRequestEntry(rawQueued(0, 0).at(0)), EntryCompletionKey));
    EXPECT_EQ(PDUOutletPendingMarks(0, 0, 0, 4)[8], "-");
    ToSwitch_POOff(objects, RequestId, UserId, off, "PPS03");
    EXPECT_EQ(queued(0, 0),
              QStringList({"PID | operator1 | 0x01W | 00 | 00 | 04 | 0 | - | PPS03000004",
                           "PID | operator1 | 0x01W | 00 | 00 | 04 | 0 | - | PPS03000004"}));
    EXPECT_EQ(processRows().size(), 2);
    EXPECT_EQ(entryIds(0), processIds());
}

TEST_F(PDUBasicCommands, CommandsOfOneBoxLeaveInTheOrderTheyWereHandled)
{
    havePDU(0, 4, 0, false);
    run(ToSwitch_POOn, "PPS04", {"1", "5", "1", "1", "1"});
    run(ToSwitch_POOn, "PPS04", {"1", "5", "1", "2", "1"});
    run(ToChange_PName, "PPS05", {"1", "5", "1", "Rack 7"});
    EXPECT_EQ(queued(0, 4),
              QStringList({"PID | operator1 | 1T07W | 04 | 00 | 00 | 1 | - | PPS04040000",
                           "PID | operator1 | 1T07W | 04 | 00 | 01 | 1 | - | PPS04040001",
                           "PID | operator1 | 2T01W | 04 | 00 | - | Rack 7 | - | PPS050400"}));
    EXPECT_EQ(links[0]->requestOrder(2), QStringList({"04", "04", "04"}));
    EXPECT_EQ(processRows(),
              QStringList({"PID | 1 | 5 | -", "PID | 1 | 5 | -", "PID | 1 | 5 | -"}));
    EXPECT_EQ(entryIds(0), processIds());
}

TEST_F(PDUBasicCommands, OutletSwitchLevelFaultsEndInTheErrorLine)
{
    struct Case
    {
        QStringList arguments;
        const char *message;
    };
    const Case cases[] = {
        {{"1", "1", "1", "0", "0"}, "9, Subscript out of range"},
        {{"1", "1", "1", "73", "0"}, "9, Subscript out of range"},
        {{"51", "1", "1", "1", "0"}, "9, Subscript out of range"},
        {{"1", "1", "1", "1"}, "9, Subscript out of range"}, // six fields
        {{"1", "x", "1", "1", "0"}, "13, Type mismatch"},
        {{"1", "1", "40000", "1", "0"}, "6, Overflow"},
    };
    havePDU(0, 0, 0, true);
    QStringList expected;
    for (const Case &c : cases) {
        run(ToSwitch_POOff, "PPS03", c.arguments);
        expected << errorLine("ToSwitch_POOff", 99, QString::fromLatin1(c.message));
    }
    EXPECT_EQ(errorLines(), expected);
    EXPECT_EQ(queuedCount(), 0);
    EXPECT_TRUE(processRows().isEmpty());
    EXPECT_EQ(PDUOutletPendingMarks(0, 0, 0, 0)[8], "-");
}

TEST_F(PDUBasicCommands, NameIsFilteredBeforeItIsComparedMarkedAndSent)
{
    havePDU(0, 15, 0, true);
    run(ToChange_PName, "PPS05", {"1", "16", "1", "  Main \"Rack\" & Power;Unit\t#1  "});
    // The lone ampersand leaves its two spaces.
    const QString filtered = QStringLiteral("Main Rack  PowerUnit1");
    EXPECT_EQ(
        queued(0, 15),
        QStringList {"PID | operator1 | 0x12W | 15 | 00 | - | " + filtered + " | - | PPS051500"});
    EXPECT_EQ(PDUPendingMarks(0, 15, 0)[2], filtered);
    EXPECT_EQ(processRows(), QStringList {"PID | 1 | 16 | -"});

    // The same name once the PDU reports it: nothing to send.
    ClearPendingSetting(0, QStringLiteral("PPS051500"));
    pduRecord(0, 15, 0).Name = filtered;
    run(ToChange_PName, "PPS05", {"1", "16", "1", "Main \"Rack\" & Power;Unit#1"});
    EXPECT_EQ(rawQueued(0, 15).size(), 1);
    EXPECT_EQ(processRows().size(), 1);
}

TEST_F(PDUBasicCommands, LongNameTravelsWholeAndTheFrameCarriesSixteen)
{
    havePDU(0, 0, 0, false);
    run(ToChange_PName, "PPS05", {"1", "1", "1", "ABCDEFGHIJKLMNOPQRST"});
    ASSERT_EQ(rawQueued(0, 0).size(), 1);
    const QStringList entry = splitRequestEntry(rawQueued(0, 0).at(0));
    EXPECT_EQ(entry.at(EntryKey), "2T01W");
    EXPECT_EQ(entry.at(EntryValue), "ABCDEFGHIJKLMNOPQRST");

    pduRecord(0, 0, 0).OlderProtocol = 1;
    const QString frame = BuildWSeriesCommand("0x12W", entry.at(EntryUnit), entry.at(EntryItem),
                                              entry.at(EntryValue), 0, 0);
    EXPECT_TRUE(frame.contains("ABCDEFGHIJKLMNOP<47><0D><0A>")) << frame.toStdString();
    EXPECT_FALSE(frame.contains("Q"));
}

// Past the filter's length limit a name or location still gives what a short one gives the
// PDU: the first 16 characters of the filtered, trimmed text, never blanks.
TEST_F(PDUBasicCommands, AnyLengthOfNameGivesItsFirstSixteenCharacters)
{
    struct Case
    {
        const char *what;
        QString text;
        QString sent;
    };
    const Case cases[] = {
        {"filtered name in front", "  Rack & Power;Unit Seven" + QString(40000, u'x'),
         "Rack  PowerUnit "},
        {"dropped characters in front", QString(33000, u'\t') + "\"#  Main rack" + QString(9, u' '),
         "Main rack"},
        {"spaces across a piece", QString(4093, u';') + "A    B" + QString(32767, u'&'), "A    B"},
        {"only dropped characters", QString(32767, u'#'), ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        freshStart(0, 0);
        havePDU(0, 0, 0, true);
        pduRecord(0, 0, 0).Name = QStringLiteral("Old");
        pduRecord(0, 0, 0).Location = QStringLiteral("Old");
        PDUPendingMarks(0, 0, 0).clear();
        run(ToChange_PName, "PPS05", {"1", "1", "1", c.text});
        run(ToChange_PLocation, "PPS06", {"1", "1", "1", c.text});
        EXPECT_EQ(queued(0, 0),
                  QStringList(
                      {"PID | operator1 | 0x12W | 00 | 00 | - | " + c.sent + " | - | PPS050000",
                       "PID | operator1 | 0x02W | 00 | 00 | - | " + c.sent + " | - | PPS060000"}));
        EXPECT_EQ(PDUPendingMarks(0, 0, 0)[2], c.sent);
        EXPECT_EQ(PDUPendingMarks(0, 0, 0)[3], c.sent);
        const QStringList entry = splitRequestEntry(rawQueued(0, 0).at(0));
        const QString frame = BuildWSeriesCommand("0x12W", entry.at(EntryUnit), entry.at(EntryItem),
                                                  entry.at(EntryValue), 0, 0);
        EXPECT_TRUE(frame.contains((c.sent + QString(16, u' ')).left(16) + "<47>"))
            << frame.toStdString();
    }
    EXPECT_TRUE(errorLines().isEmpty());
}

TEST_F(PDUBasicCommands, EmptyNameIsSentWhenThePDUHasOne)
{
    havePDU(0, 0, 0, true);
    pduRecord(0, 0, 0).Name = QStringLiteral("Old");
    run(ToChange_PName, "PPS05", {"1", "1", "1", "\"&;"});
    EXPECT_EQ(queued(0, 0),
              QStringList {"PID | operator1 | 0x12W | 00 | 00 | - |  | - | PPS050000"});
    EXPECT_EQ(PDUPendingMarks(0, 0, 0)[2], "");

    const QString frame = BuildWSeriesCommand("0x12W", "00", "-", "", 0, 0);
    EXPECT_TRUE(frame.contains("<0F>                <47>")) << frame.toStdString();
}

TEST_F(PDUBasicCommands, LocationKeysCompletionKeyAndSteps)
{
    havePDU(0, 9, 3, true);
    havePDU(1, 9, 3, false);
    run(ToChange_PLocation, "PPS06", {"1", "10", "4", "Row B"});
    run(ToChange_PLocation, "PPS06", {"2", "10", "4", "Row B"});
    EXPECT_EQ(queued(0, 9),
              QStringList {"PID | operator1 | 0x02W | 09 | 03 | - | Row B | - | PPS060903"});
    EXPECT_EQ(queued(1, 9),
              QStringList {"PID | operator1 | 2T02W | 09 | 03 | - | Row B | - | PPS060903"});
    EXPECT_EQ(processRows(), QStringList({"PID | 1 | 10 | -", "PID | 2 | 10 | -"}));
    // A pending location does not block the name.
    run(ToChange_PName, "PPS05", {"1", "10", "4", "Row B"});
    EXPECT_EQ(rawQueued(0, 9).size(), 2);

    run(ToChange_PLocation, "PPS06", {"1", "17", "4", "Row C"}); // box out of range
    run(ToChange_PLocation, "PPS06", {"1", "10", "4"}); // no text
    run(ToChange_PName, "PPS05", {"1", "10", "z", "Row C"}); // level no number
    EXPECT_EQ(errorLines(),
              QStringList({errorLine("ToChange_PLocation", 2, "9, Subscript out of range"),
                           errorLine("ToChange_PLocation", 1, "9, Subscript out of range"),
                           errorLine("ToChange_PName", 1, "13, Type mismatch")}));
    EXPECT_EQ(processRows().size(), 3);
}

TEST_F(PDUBasicCommands, DetailSettingCodesConsumeTheRecord)
{
    havePDU(0, 0, 0, true);
    for (DeviceCommandHandler handler :
         {ToChange_Detail_PDU_Settings, ToChange_Detail_Outlet_Settings,
          ToChange_Detail_THSensor_Settings})
        run(handler, "PPX01", {"1", "1", "1", "1", "x"});
    expectSilent();
}

// Without a process id (the database does not answer) no entry can go out, and no reply will
// ever free the slot: the handler frees it itself.
TEST_F(PDUBasicCommands, NoProcessIdLeavesTheSlotFreeAndLogs)
{
    havePDU(0, 0, 0, true);
    store.toCloseConn();
    run(ToSwitch_POOff, "PPS03", {"1", "1", "1", "1", "0"});
    run(ToChange_PName, "PPS05", {"1", "1", "1", "Rack"});
    EXPECT_EQ(errorLines(),
              QStringList({errorLine("ToSwitch_POOff", 99, "0, No free process id"),
                           errorLine("ToChange_PName", 4, "0, No free process id")}));
    EXPECT_EQ(queuedCount(), 0);
    EXPECT_EQ(PDUOutletPendingMarks(0, 0, 0, 0)[8], "-");
    EXPECT_EQ(PDUPendingMarks(0, 0, 0)[2], "-");

    // Once the database is back the same request goes through.
    store.toOpenConn(db.connectionString(), QStringLiteral("P"));
    run(ToSwitch_POOff, "PPS03", {"1", "1", "1", "1", "0"});
    EXPECT_EQ(rawQueued(0, 0).size(), 1);
    EXPECT_EQ(processRows(), QStringList {"PID | 1 | 1 | -"});
}

TEST_F(PDUBasicCommands, GroupWithoutLinkObjectLeavesTheSlotFree)
{
    havePDU(5, 0, 0, true);
    run(ToSwitch_POOn, "PPS04", {"6", "1", "1", "1", "1"});
    EXPECT_EQ(errorLines(),
              QStringList {errorLine("ToSwitch_POOn", 99, "91, Object variable not set")});
    EXPECT_EQ(PDUOutletPendingMarks(5, 0, 0, 0)[8], "-");
    EXPECT_TRUE(processRows().isEmpty());
}

} // namespace

namespace {

// A user or request id that holds the entry's separator must not shift the fields: the link
// object would read a key, a box or a value of the sender's choosing.
TEST_F(PDUBasicCommands, SeparatorsInTheRequestRowStayOutOfTheEntry)
{
    havePDU(0, 0, 0, true);
    const QString sep = QString(QChar(30));
    const QString user = "op" + sep + "0x06M" + sep + "15" + QString(QChar(31));
    const QString request = "R2024" + sep + "0307";
    ToSwitch_POOn(objects, request, user, requestRecord("PPS04", {"1", "1", "1", "1", "1"}),
                  "PPS04");
    ASSERT_EQ(rawQueued(0, 0).size(), 1);
    const QStringList fields = splitRequestEntry(rawQueued(0, 0).at(0));
    ASSERT_EQ(fields.size(), EntryFieldCount);
    EXPECT_EQ(fields[EntryRequester], "op0x06M15");
    EXPECT_EQ(fields[EntryKey], "0x01W");
    EXPECT_EQ(fields[EntryValue], "1");
    EXPECT_TRUE(isProcessIdOfRequest(fields[EntryProcessId])) << fields[0].toStdString();
    EXPECT_EQ(processIds(), QStringList {fields[EntryProcessId]});
}

} // namespace
