/*
 * Calls the manager's link event handlers by hand, in the place of a polling link, and checks what
 * each leaves behind in the group lists, the link timers, the records in memory and the database
 * rows. A group sits in the Process, Alive or Dead list, and its reports move it between them;
 * connection, identity and login reports change records and tables as well. Handlers are mostly
 * run alone against a stubbed echo and a clock that the tests move, while the last two tests let a
 * real link talk to a simulated dongle on loopback. Group, box and device arguments count from 0,
 * whereas the levels inside the stored ids count from 1.
 */
#include "tests/core/core_fixture.h"

#include "foundation/encryption.h"
#include "foundation/pending_marks.h"
#include "link/device_request_entry.h"
#include "tools/dongle-sim/dongle_sim.h"

#include <QHostAddress>
#include <arpa/inet.h>

using namespace vxt;
using namespace vxt::test;

namespace {

// Joins the fields of a request entry, so no field may contain this character itself.
const QChar RS(30);

// Gives each test an open store and links for groups 0 to 2. A test that touches the link of a
// higher group has to create it first.
class LinkEvents : public CoreTest
{
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so without this check
        // the steps below would run with no store to open.
        if (IsSkipped())
            return;
        openStore();
        // The tests compare counts of whole tables, so rows left by an earlier test would make
        // them fail.
        clearDeviceTables();
        for (qint16 g = 0; g < 3; ++g)
            vxt->createLink(g);
    }

    // A box row with one PDU and one fan unit behind it, in the model and in the tables.
    void storeBox(int g, int b, const QString &enable)
    {
        // The ids of the box and its devices are built on the group's id, so configureGroup has to
        // run before this helper.
        const QString group = ipdGroupRecord(g).GroupID;
        MFRecord &box = mfRecord(g, b);
        box.GroupID = group;
        // The level is the index plus one in two digits: index 3 in group G01 gives level 04 and
        // box id G0104.
        box.MFLevel = QString::number(b + 1).rightJustified(2, u'0');
        box.MFID = group + box.MFLevel;
        box.Enable = enable;
        // The call passes column names and no values; those come from the record, so the record's
        // ids and Enable are filled in first. A failed assertion here leaves only this helper, not
        // the test that called it.
        ASSERT_TRUE(vxt->database().ToSET_MF(qint16(g), qint16(b), {QStringLiteral("Enable")}, 1));
        // Index 1 becomes level 02 and the fan unit's index 2 becomes level 03, so for box G0104
        // the ids are G010402 and G010403.
        PDURecord &pdu = pduRecord(g, b, 1);
        pdu.MFID = box.MFID;
        pdu.PDULevel = QStringLiteral("02");
        pdu.PDUID = box.MFID + pdu.PDULevel;
        pdu.Enable = QStringLiteral("1");
        ASSERT_TRUE(
            vxt->database().ToSET_PDU(qint16(g), qint16(b), 1, {QStringLiteral("Enable")}, 1));
        FanUnitRecord &fan = fanUnitRecord(g, b, 2);
        fan.MFID = box.MFID;
        fan.FanUnitLevel = QStringLiteral("03");
        fan.FanUnitID = box.MFID + fan.FanUnitLevel;
        fan.Enable = QStringLiteral("1");
        ASSERT_TRUE(
            vxt->database().ToSET_FanUnit(qint16(g), qint16(b), 2, {QStringLiteral("Enable")}, 1));
    }

    // Gives the address in network byte order, the form in which the stubbed echo's lists,
    // answeringAddresses and echoed, are filled and compared.
    static quint32 addressOf(const QString &text) { return inet_addr(text.toLatin1().constData()); }
};

// Polling passes and the connection throttle ------------------------------------------------

TEST_F(LinkEvents, APassEndsWhenTheLastGroupReportsAndRestartsInReportingOrder)
{
    // A report takes its group out of Process and appends it to Alive. When Process runs empty,
    // Alive becomes the new Process and the timers start, so reports in the order 2, 0, 1 give the
    // next pass that same order.
    vxt->lbx_GroupProcess = {"0", "1", "2"};
    // The second argument tells how the group's step ended: in these tests 0 is a normal end, 1 a
    // stop, 2 a cycle and 3 a changed configuration.
    vxt->U_IPD_EventTimerCompleted(2, 0);
    vxt->U_IPD_EventTimerCompleted(0, 0);
    EXPECT_EQ(vxt->lbx_GroupAlive, QStringList({"2", "0"}));
    EXPECT_EQ(vxt->lbx_GroupProcess, QStringList({"1"}));
    // A group that has reported waits with its timer off until the whole pass is over.
    EXPECT_FALSE(vxt->link(0)->isMainTimerEnabled());

    vxt->U_IPD_EventTimerCompleted(1, 0);
    EXPECT_EQ(vxt->lbx_GroupProcess, QStringList({"2", "0", "1"}));
    EXPECT_TRUE(vxt->lbx_GroupAlive.isEmpty());
    for (qint16 g = 0; g < 3; ++g)
        EXPECT_TRUE(vxt->link(g)->isMainTimerEnabled()) << g;
}

TEST_F(LinkEvents, AReportOfAGroupNotInProcessOnlyWritesTheStep99Line)
{
    // The entry 10 contains the text 1, so a lookup by part of the text would take group 1 for a
    // member of this pass.
    vxt->lbx_GroupProcess = {"10", "2"};
    vxt->lbx_GroupAlive = {"1"};
    vxt->U_IPD_EventTimerCompleted(1, 0);
    EXPECT_EQ(vxt->lbx_GroupProcess, QStringList({"10", "2"}));
    EXPECT_EQ(vxt->lbx_GroupAlive, QStringList({"1"}));
    EXPECT_EQ(errorLines(), QStringList({"ERROR_U_IPD_EventTimerCompleted erro_code(99) : 0,"}))
        << "the line ends with the blank after the comma, which the reader trims";
    EXPECT_FALSE(vxt->link(1)->isMainTimerEnabled());
}

TEST_F(LinkEvents, EntriesMatchOnTheWholeText)
{
    // With 10 placed before 1, a match on the beginning of the text would remove the wrong entry.
    vxt->lbx_GroupProcess = {"10", "1"};
    vxt->U_IPD_EventTimerCompleted(1, 0);
    EXPECT_EQ(vxt->lbx_GroupProcess, QStringList({"10"}));
    EXPECT_EQ(vxt->lbx_GroupAlive, QStringList({"1"}));
}

TEST_F(LinkEvents, AStopDeletesTheGroupsRowsResetsItsRecordsAndStartsTheNextPass)
{
    configureGroup(0, "1", loopbackAddress(60));
    storeBox(0, 3, "1");
    // The dongle row is keyed by the group's id, so the record needs it before the row is written.
    IPDongleRecord &dongle = ipDongleRecord(0);
    dongle.GroupID = ipdGroupRecord(0).GroupID;
    dongle.Name = QStringLiteral("rack");
    ASSERT_TRUE(vxt->database().ToSET_IPDongle(0, {QStringLiteral("Name")}, 1));
    // Schedule 010402 is group 01, box level 04, schedule 02, which is the record at indexes 0, 3,
    // 1. The conflict clause makes the name the same whether or not the row was there before.
    sql(QStringLiteral("INSERT INTO \"tb_MFOutletSchedule\" (\"ScheduleID\", \"MFID\", \"Name\", "
                       "\"Enable\") VALUES ('010402', 'G0104', 'mine', '1') "
                       "ON CONFLICT (\"ScheduleID\") DO UPDATE SET \"Name\" = 'mine'"));
    mfOutletScheduleRecord(0, 3, 1).Name = QStringLiteral("mine");
    ASSERT_EQ(countOf("tb_MF"), 1);

    // Group 1 reports first so that it is already in Alive when the stop of group 0 empties
    // Process; it then forms the next pass alone.
    vxt->lbx_GroupProcess = {"1", "0"};
    vxt->U_IPD_EventTimerCompleted(1, 0);
    vxt->U_IPD_EventTimerCompleted(0, 1);

    EXPECT_EQ(vxt->lbx_GroupDead, QStringList({"0"}));
    EXPECT_EQ(vxt->lbx_GroupProcess, QStringList({"1"})) << "the alive group starts the next pass";
    EXPECT_TRUE(vxt->link(1)->isMainTimerEnabled());
    EXPECT_EQ(vxt->link(0)->retryCycles(), 3) << "the stopped link";
    EXPECT_EQ(countOf("tb_IPDongle"), 0);
    EXPECT_EQ(countOf("tb_MF"), 0);
    EXPECT_EQ(countOf("tb_PDU"), 0);
    EXPECT_EQ(countOf("tb_FanUnit"), 0);
    // A dash is the text of a reset record field, as opposed to an empty string.
    EXPECT_EQ(mfRecord(0, 3).MFID, "-");
    EXPECT_EQ(pduRecord(0, 3, 1).PDUID, "-");
    EXPECT_EQ(ipDongleRecord(0).Name, "-");
    EXPECT_EQ(ipdGroupRecord(0).GroupID, "G01") << "the group itself stays";
    // Unlike the device rows, the schedule row is kept and set back to its default name, whose
    // number is the index plus one: index 1 gives OutletSchedule_2. Record and row have to agree
    // on it.
    EXPECT_EQ(cell("tb_MFOutletSchedule", "ScheduleID", "010402", "Name"), "OutletSchedule_2");
    EXPECT_EQ(mfOutletScheduleRecord(0, 3, 1).Name, "OutletSchedule_2");
}

TEST_F(LinkEvents, ACycleStartsTheGroupAgainAndKeepsThePassOpen)
{
    configureGroup(0, "1", loopbackAddress(61));
    // The stubbed echo answers just for addresses on this list, and it is the answer that decides
    // between a normal start and a disconnected one.
    answeringAddresses << addressOf(loopbackAddress(61));
    vxt->lbx_GroupProcess = {"1", "0"};
    vxt->U_IPD_EventTimerCompleted(1, 0);
    vxt->U_IPD_EventTimerCompleted(0, 2);
    // Group 0 has left Process and been put back by its restart, so Process never counts as
    // finished and group 1 stays parked in Alive.
    EXPECT_EQ(vxt->lbx_GroupProcess, QStringList({"0"}));
    EXPECT_EQ(vxt->lbx_GroupAlive, QStringList({"1"})) << "waits for the restarted group";
    EXPECT_TRUE(vxt->lbx_GroupDead.isEmpty());
    EXPECT_TRUE(vxt->link(0)->isMainTimerEnabled());
    EXPECT_EQ(vxt->link(0)->retryCycles(), 0) << "the echo answered: normal mode";
    EXPECT_EQ(echoed, QList<quint32>({addressOf(loopbackAddress(61))}));
}

TEST_F(LinkEvents, AChangeOfConfigurationRestartsInSpecialMode)
{
    configureGroup(2, "1", loopbackAddress(62));
    vxt->lbx_GroupProcess = {"2"};
    vxt->U_IPD_EventTimerCompleted(2, 3);
    // The group was the only one in the pass, yet its report does not end it: the restart puts it
    // into Process again instead of into Alive or Dead.
    EXPECT_EQ(vxt->lbx_GroupProcess, QStringList({"2"}));
    EXPECT_TRUE(vxt->lbx_GroupDead.isEmpty());
    EXPECT_TRUE(vxt->link(2)->isMainTimerEnabled());
    EXPECT_TRUE(echoed.isEmpty()) << "special mode makes no echo";
    // Special mode reports a normal step at each tick without traffic.
    vxt->link(2)->tmr_Main_Timer();
    EXPECT_TRUE(vxt->link(2)->isMainTimerEnabled()) << "its report started the next pass";
}

TEST_F(LinkEvents, AtMostThreeConnectSlotsAreGranted)
{
    // The handler answers through its second argument: -1 grants a slot and 0 refuses it. Starting
    // from 0 means that a handler which left the argument alone would fail the first three checks.
    qint16 granted[5] = {0, 0, 0, 0, 0};
    // The fourth request comes from group 0 again, which already holds a slot. It is refused all
    // the same, because the limit counts grants and not groups.
    for (int i = 0; i < 4; ++i)
        vxt->U_IPD_EventToQueueIn(qint16(i % 3), granted[i]);
    EXPECT_EQ(granted[0], -1);
    EXPECT_EQ(granted[1], -1);
    EXPECT_EQ(granted[2], -1);
    EXPECT_EQ(granted[3], 0);
    EXPECT_EQ(systemState().ConnectingCount, 3);
    // Giving one slot back takes the count from 3 to 2, so the next request is granted and brings
    // it to 3 again.
    vxt->U_IPD_EventToQueueOut(1);
    vxt->U_IPD_EventToQueueIn(1, granted[4]);
    EXPECT_EQ(granted[4], -1);
    EXPECT_EQ(systemState().ConnectingCount, 3);
}

// Dongle group start ------------------------------------------------------------------------

TEST_F(LinkEvents, AGroupStartsNormallyOrDisconnectedByItsEcho)
{
    // One row for each way to start: an address that answers gets 0 retry cycles, while a silent
    // address and a dash in place of an address both get 3, the disconnected start.
    struct Case
    {
        qint16 group;
        QString address;
        bool answers;
        qint16 retries;
    } cases[] = {{0, loopbackAddress(63), true, 0},
                 {1, loopbackAddress(64), false, 3},
                 {2, QStringLiteral("-"), true, 3}};
    // A group can only be started out of the Dead list, so all three are put there first.
    vxt->lbx_GroupDead = {"0", "1", "2"};
    for (const Case &c : cases) {
        configureGroup(c.group, "1", c.address);
        if (c.answers && c.address != u"-")
            answeringAddresses << addressOf(c.address);
        vxt->ToEnableIPDGroup(c.group);
        // The timer runs even for a group without an echo; the link goes on working in its
        // disconnected state.
        EXPECT_TRUE(vxt->link(c.group)->isMainTimerEnabled()) << c.address.toStdString();
        EXPECT_EQ(vxt->link(c.group)->retryCycles(), c.retries) << c.address.toStdString();
    }
    EXPECT_EQ(vxt->lbx_GroupProcess, QStringList({"0", "1", "2"}));
    EXPECT_TRUE(vxt->lbx_GroupDead.isEmpty());
    EXPECT_EQ(echoed.size(), 2) << "a text that is no address is never echoed";
}

TEST_F(LinkEvents, StartingAGroupThatIsNotDeadChangesNothing)
{
    configureGroup(1, "1", loopbackAddress(65));
    // Being in Alive means the group already takes part in a pass. A second start would list it
    // twice, so the call is refused with an error line and the lists and the timer stay as they
    // were.
    vxt->lbx_GroupAlive = {"1"};
    vxt->ToEnableIPDGroup(1);
    EXPECT_EQ(vxt->lbx_GroupAlive, QStringList({"1"}));
    EXPECT_TRUE(vxt->lbx_GroupProcess.isEmpty());
    EXPECT_FALSE(vxt->link(1)->isMainTimerEnabled());
    ASSERT_EQ(errorLines().size(), 1);
    EXPECT_TRUE(errorLines()[0].startsWith("ERROR_ToEnableIPDGroup erro_code(2) : 9, "));
}

// Group status and dongle identity ---------------------------------------------------------

TEST_F(LinkEvents, ConnectionReportsWriteTheDongleEventsMailsAndClearTheGroup)
{
    configureGroup(0, "1", loopbackAddress(66));
    // The group counts as connected from here, so the first report of 1 below is no change and
    // must write neither event nor mail.
    ipdGroupRecord(0).Status = QStringLiteral("1");
    SMTPServerRecord &smtp = smtpServerRecord();
    smtp.Enable = QStringLiteral("1");
    smtp.Interval = QStringLiteral("600");
    smtpRecipientRecords()[0].EmailAddress = QStringLiteral("ops@corvane.test");
    // The start-up object makes the mail cache folder before the main window loads.
    ASSERT_TRUE(QDir().mkpath(folder.path() + QStringLiteral("EmailServ/Cache")));
    vxt->mail().setSMTPCache(folder.path() + QStringLiteral("EmailServ/Cache/"));
    vxt->mail().toOpenConn(db.connectionString(), QStringLiteral("P"));
    const auto events = [this] {
        return countOf("tb_EventIPDGroup01");
    };
    const auto mails = [this] {
        return countOf("tb_SMTPList");
    };

    vxt->U_IPD_EventToReturnIPDGroupConnStatus(0, "1");
    EXPECT_EQ(events(), 0);
    EXPECT_EQ(mails(), 0);

    // The box is stored so that the loss can show both sides: its record in memory is reset while
    // its row remains.
    storeBox(0, 0, "1");
    // P1 is the row of an entry queued on this group's link; P2 belongs to no entry of it.
    vxt->link(0)->ToSETRequestList(
        0, QStringList({"P1", "web", "0x01W", "00", "00", "00", "1", "-", "PPS04000000"}).join(RS));
    sql(QStringLiteral("INSERT INTO \"tb_Process\" VALUES ('P1', '01', '01', '-'), "
                       "('P2', '02', '01', '-')"));
    // The change from 1 to 0 does everything at once: event, mail, stored status, removal of the
    // link's process rows and reset of the device records. It differs from a stop, which deletes
    // the device rows too.
    vxt->U_IPD_EventToReturnIPDGroupConnStatus(0, "0");
    EXPECT_EQ(events(), 1);
    EXPECT_EQ(mails(), 1) << errorLines().join("\n").toStdString();
    EXPECT_EQ(cell("tb_IPDGroup", "GroupID", "G01", "Status"), "0");
    EXPECT_EQ(cell("tb_Process", "Idx", "P1", "Idx"), "<no row>");
    EXPECT_EQ(cell("tb_Process", "Idx", "P2", "Idx"), "P2");
    EXPECT_EQ(mfRecord(0, 0).MFID, "-") << "device records reset";
    EXPECT_EQ(countOf("tb_MF"), 1) << "device rows stay";

    Clock::advance(1000);
    vxt->U_IPD_EventToReturnIPDGroupConnStatus(0, "0");
    EXPECT_EQ(events(), 1) << "no second disconnection event";
    EXPECT_EQ(mails(), 1) << "the mail interval has not passed";

    // The mail interval of 600 has hardly begun, but a reconnection is mailed regardless of the
    // disconnection mail sent just before.
    vxt->U_IPD_EventToReturnIPDGroupConnStatus(0, "1");
    EXPECT_EQ(events(), 2);
    EXPECT_EQ(mails(), 2) << "the reconnection mail";
    EXPECT_EQ(cell("tb_IPDGroup", "GroupID", "G01", "Status"), "1");
    vxt->mail().toCloseConn();
}

// The process rows carry the group level in several forms: a single-device command the
// request's 1-based text ("1"), a global command the 0-based "00", a re-read the 1-based "01",
// so one group's global form is the next group's re-read form. A lost group takes exactly the
// rows of its own entries.
TEST_F(LinkEvents, ALostGroupDeletesTheRowsOfItsOwnEntriesAndNoOther)
{
    // Each group must count as connected, or the later reports of 0 would be no change.
    for (int g = 0; g < 3; ++g) {
        configureGroup(g, "1", loopbackAddress(66 + g));
        ipdGroupRecord(g).Status = QStringLiteral("1");
    }
    struct Row
    {
        qint16 group;
        const char *id;
        const char *level;
    };
    // Level 01 belongs to both READ0 and GLO1, and level 02 to CMD-less pairs READ1 and GLO2.
    // Deleting by level when group 1 is lost would therefore take rows of groups 0 and 2 as well.
    const Row rows[] = {
        {0, "CMD0", "1"}, {0, "GLO0", "00"}, {0, "READ0", "01"},
        {1, "CMD1", "2"}, {1, "GLO1", "01"}, {1, "READ1", "02"},
        {2, "CMD2", "3"}, {2, "GLO2", "02"}, {2, "READ2", "03"},
    };
    for (const Row &row : rows) {
        const QString id = QString::fromLatin1(row.id);
        // The first field of the entry equals the Idx of the process row written below, and this
        // shared id is what ties a row to a link.
        vxt->link(row.group)->ToSETRequestList(
            1, QStringList({id, "web", "0x01W", "01", "00", "00", "1", "-", "-"}).join(RS), true);
        vxt->database().ToSET_Process(id, QString::fromLatin1(row.level), "02", "-");
    }
    ASSERT_EQ(countOf("tb_Process"), 9);
    // Sorting by Idx gives the lists a fixed order to compare with, whatever order the rows were
    // written in.
    const auto remaining = [this] {
        QStringList ids;
        DbRowSet set = db.connection().query(
            QStringLiteral("SELECT \"Idx\" FROM \"tb_Process\" ORDER BY \"Idx\""));
        for (; !set.atEnd(); set.moveNext())
            ids << set.value(QStringLiteral("Idx"));
        return ids;
    };

    vxt->U_IPD_EventToReturnIPDGroupConnStatus(1, "0");
    EXPECT_EQ(remaining(), QStringList({"CMD0", "CMD2", "GLO0", "GLO2", "READ0", "READ2"}));
    vxt->U_IPD_EventToReturnIPDGroupConnStatus(0, "0");
    EXPECT_EQ(remaining(), QStringList({"CMD2", "GLO2", "READ2"}));

    // A row whose reply already deleted it is not looked for again; a new entry after the
    // loss is cleared by the next loss.
    vxt->U_IPD_EventToDELCommand(
        2, QStringList({"CMD2", "web", "0x01W", "01", "00", "00", "1", "-", "-"}).join(RS));
    vxt->link(2)->ToSETRequestList(
        1, QStringList({"NEW2", "web", "0x01W", "01", "00", "00", "1", "-", "-"}).join(RS));
    vxt->database().ToSET_Process("NEW2", "3", "02", "-");
    // This loss has GLO2, READ2 and the late NEW2 to delete; CMD2 went with its own command
    // before.
    vxt->U_IPD_EventToReturnIPDGroupConnStatus(2, "0");
    EXPECT_TRUE(remaining().isEmpty()) << remaining().join(",").toStdString();
    EXPECT_TRUE(errorLines().isEmpty()) << errorLines().join("\n").toStdString();
}

TEST_F(LinkEvents, AGroupEnabledByARequestConnectsWithoutAnEvent)
{
    configureGroup(0, "1", loopbackAddress(67));
    // The mark # stands for a group just enabled by a request. Going from # to 1 is a first
    // connection and not a return, so the status is stored but no event is written.
    ipdGroupRecord(0).Status = QStringLiteral("#");
    vxt->U_IPD_EventToReturnIPDGroupConnStatus(0, "1");
    EXPECT_EQ(countOf("tb_EventIPDGroup01"), 0);
    EXPECT_EQ(ipdGroupRecord(0).Status, "1");
    EXPECT_EQ(cell("tb_IPDGroup", "GroupID", "G01", "Status"), "1");
}

TEST_F(LinkEvents, PasswordAndSearchReportsWriteOnlyChanges)
{
    configureGroup(0, "1", loopbackAddress(68));
    vxt->U_IPD_EventToReturnIPDGroupPwStatus(0, "1");
    vxt->U_IPD_EventToReturnIPDGroupSearchStatus(0, "1");
    EXPECT_EQ(cell("tb_IPDGroup", "GroupID", "G01", "PwStatus"), "1");
    EXPECT_EQ(cell("tb_IPDGroup", "GroupID", "G01", "SearchStatus"), "1");
    EXPECT_EQ(cell("tb_IPDGroup", "GroupID", "G01", "LastDateModified"), "2024/03/07 14:05:09");
    // Moving the clock makes a needless write visible: a second update would stamp the row
    // 14:05:14 instead of 14:05:09.
    Clock::advance(5000);
    vxt->U_IPD_EventToReturnIPDGroupSearchStatus(0, "1");
    EXPECT_EQ(cell("tb_IPDGroup", "GroupID", "G01", "LastDateModified"), "2024/03/07 14:05:09");
    EXPECT_EQ(countOf("tb_EventIPDGroup01"), 0);
}

TEST_F(LinkEvents, TheFirstDongleReportInsertsTheWholeRowAndAnEqualOneWritesNothing)
{
    configureGroup(0, "1", loopbackAddress(69));
    // No dongle row exists yet, so the report has to insert one with its key and level and not
    // merely update columns.
    vxt->U_IPD_EventToReturnIPDData(0);
    EXPECT_EQ(cell("tb_IPDongle", "GroupID", "G01", "GroupLevel"), "01");
    EXPECT_EQ(cell("tb_IPDongle", "GroupID", "G01", "LastDateModified"), "2024/03/07 14:05:09");
    // The record has not changed since the first report, so a stamp that stays the same after five
    // seconds shows that nothing was written.
    Clock::advance(5000);
    vxt->U_IPD_EventToReturnIPDData(0);
    EXPECT_EQ(cell("tb_IPDongle", "GroupID", "G01", "LastDateModified"), "2024/03/07 14:05:09");
    EXPECT_TRUE(errorLines().isEmpty()) << errorLines().join("\n").toStdString();
}

// Box creation, device loading and dropped commands ----------------------------------------

TEST_F(LinkEvents, ALoginLoadsEnabledBoxesClearsDisabledOnesAndCreateFillsTheRest)
{
    configureGroup(0, "1", loopbackAddress(70));
    storeBox(0, 0, "1");
    // Index 5 is box G0106. Its PDU and fan unit records are left filled on purpose, while those
    // of box 0 are reset below.
    storeBox(0, 5, "0");
    // Box 0 is loaded from its rows; box 5 was disabled while its devices were in the model,
    // whose ids name the rows to delete.
    ResetMF(0, 0);
    ResetPDU(0, 0, 1);
    ResetFanUnit(0, 0, 2);
    ResetMF(0, 5);
    ASSERT_EQ(countOf("tb_PDU"), 2);

    vxt->U_IPD_EventToGETDatabase(0);

    EXPECT_EQ(mfRecord(0, 0).MFID, "G0101");
    EXPECT_EQ(pduRecord(0, 0, 1).PDUID, "G010102") << "devices of the enabled box loaded";
    EXPECT_EQ(fanUnitRecord(0, 0, 2).FanUnitID, "G010103");
    // The enabled box gets a single request for the box as a whole, its box field holding the
    // 0-based 00. The disabled box gets none, so it is not polled.
    const QStringList first = vxt->link(0)->deviceRequests(0);
    ASSERT_EQ(first.size(), 1);
    EXPECT_EQ(first[0], QStringList({"", "", "0x07M", "00", "", "", "", "1", ""}).join(RS));
    EXPECT_TRUE(vxt->link(0)->deviceRequests(5).isEmpty());
    EXPECT_EQ(countOf("tb_PDU"), 1) << "the disabled box's PDU is deleted";
    EXPECT_EQ(countOf("tb_FanUnit", "WHERE \"MFID\" = 'G0106'"), 0);
    EXPECT_EQ(cell("tb_MF", "MFID", "G0106", "Enable"), "0");

    // A group has 16 box positions, G0101 to G0116. Two rows exist, so 14 are added, each
    // disabled.
    vxt->U_IPD_EventToCreateMF(0);
    EXPECT_EQ(countOf("tb_MF"), 16);
    EXPECT_EQ(cell("tb_MF", "MFID", "G0116", "Enable"), "0");
    EXPECT_EQ(cell("tb_MF", "MFID", "G0116", "LastDateModified"), "2024/03/07 14:05:09");
    EXPECT_EQ(cell("tb_MF", "MFID", "G0101", "Enable"), "1") << "an existing box is left alone";
    EXPECT_EQ(mfRecord(0, 9).MFID, "G0110");
    EXPECT_TRUE(errorLines().isEmpty()) << errorLines().join("\n").toStdString();
}

TEST_F(LinkEvents, ADroppedCommandFreesItsMarkAndDeletesItsProcessRow)
{
    sql(QStringLiteral("INSERT INTO \"tb_Process\" VALUES ('P9', '01', '01', '-')"));
    PDUOutletPendingMarks(0, 0, 1, 2)[1] = QStringLiteral("5.0");
    // The mark of the neighbouring outlet is there to show that dropping a command frees one
    // outlet only.
    PDUOutletPendingMarks(0, 0, 1, 3)[1] = QStringLiteral("6.0");

    // The first field names the process row and the last one the pending mark; the other fields
    // stay the same in every call.
    const auto entry = [](const QString &process, const QString &key) {
        return QStringList({process, "web", "0x35W", "00", "01", "02", "5.0", "-", key}).join(RS);
    };
    // An empty text and a dash both mean that the command has neither a process row nor a mark, so
    // nothing may be touched.
    vxt->U_IPD_EventToDELCommand(0, entry("", ""));
    vxt->U_IPD_EventToDELCommand(0, entry("-", "-"));
    EXPECT_EQ(PDUOutletPendingMarks(0, 0, 1, 2)[1], "5.0");
    EXPECT_EQ(countOf("tb_Process"), 1);

    // The last six digits of the key, 00 01 02, are box 0, PDU 1 and outlet 2, the place of the
    // first mark set above.
    vxt->U_IPD_EventToDELCommand(0, entry("P9", "POS05000102"));
    EXPECT_EQ(PDUOutletPendingMarks(0, 0, 1, 2)[1], "-");
    EXPECT_EQ(PDUOutletPendingMarks(0, 0, 1, 3)[1], "6.0");
    EXPECT_EQ(countOf("tb_Process"), 0);

    // With three fields instead of nine the entry has no key to read, which ends in one error line
    // and not in a crash.
    vxt->U_IPD_EventToDELCommand(0, QStringList({"P9", "web", "0x35W"}).join(RS));
    ASSERT_EQ(errorLines().size(), 1);
    EXPECT_TRUE(errorLines()[0].startsWith("ERROR_U_IPD_EventToDELCommand erro_code(1) : 9, "));
}

TEST_F(LinkEvents, RepliesGoToTheInstalledDispatcher)
{
    QStringList handed;
    vxt->setDeviceReplyDispatcher(
        [&](ManagerObjects &objects, qint16 group, const QString &entry, const QString &reply) {
            // Comparing addresses makes sure that the dispatcher gets the manager's own objects
            // and not a copy, since a decoder has to change the real records.
            EXPECT_EQ(&objects, &vxt->objects());
            handed << QString::number(group) + u':' + entry + u':' + reply;
        });
    vxt->U_IPD_EventToReturnDeviceData(2, "e2", "<06>");
    EXPECT_EQ(handed, QStringList({"2:e2:<06>"}));
}

// A real dongle on loopback: started by its echo, logged in, its identity and boxes stored.
TEST_F(LinkEvents, AStartedGroupLogsInToItsDongleAndStoresItsIdentityAndBoxes)
{
    // An empty function takes the stub away, so the link sends a real echo to the loopback
    // address.
    setIcmpEchoFunction({});
    sim::DongleSim dongle(QHostAddress(loopbackAddress(71)));
    ASSERT_TRUE(dongle.start()) << bindFailureMessage(dongle.address().toString()).toStdString();
    configureGroup(0, "1", loopbackAddress(71), DoubleMD5Hex(QStringLiteral("admin")));
    ASSERT_TRUE(vxt->database().ToSET_IPDGroup(0, {QStringLiteral("Status")}, 1));
    vxt->lbx_GroupDead = {"0"};
    vxt->ToEnableIPDGroup(0);
    EXPECT_EQ(vxt->link(0)->retryCycles(), 0) << "loopback answers the echo";

    // The box rows serve as the sign that the login is complete; the checks below expect status,
    // identity and event to be stored by then.
    ASSERT_TRUE(waitUntil([&] { return countOf("tb_MF") == 16; }, 30000))
        << errorLines().join("\n").toStdString();
    EXPECT_EQ(cell("tb_IPDGroup", "GroupID", "G01", "Status"), "1");
    EXPECT_EQ(cell("tb_IPDGroup", "GroupID", "G01", "PwStatus"), "0");
    EXPECT_EQ(cell("tb_IPDongle", "GroupID", "G01", "Name"), "SIM-IPD");
    EXPECT_EQ(countOf("tb_EventIPDGroup01"), 1) << "the reconnection event";
    // Which of the two lists holds the group depends on the moment in the pass at which the wait
    // ends.
    EXPECT_TRUE(vxt->lbx_GroupProcess.contains("0") || vxt->lbx_GroupAlive.contains("0"));
    EXPECT_LE(systemState().ConnectingCount, 3);
    // A stopped link has to return its connect slots, or the limit of three would slowly shut out
    // the other groups.
    vxt->link(0)->ToStop_IPD();
    EXPECT_EQ(systemState().ConnectingCount, 0) << "every slot given back";
    dongle.stop();
}

// A dongle swapped on the same address in the middle of a read: the link reconnects quietly,
// and the devices behind the new dongle are read as after a first connection, with nothing of
// what the old devices told left in their records.
TEST_F(LinkEvents, ADongleSwappedMidReadHasEveryDeviceReadAgain)
{
    setIcmpEchoFunction({});
    const QString address = loopbackAddress(72);
    configureGroup(0, "1", address, DoubleMD5Hex(QStringLiteral("admin")));
    ASSERT_TRUE(vxt->database().ToSET_IPDGroup(0, {QStringLiteral("Status")}, 1));
    storeBox(0, 0, "1");
    // Counts the requests for box 00 alone, so polls of other boxes or other kinds cannot end a
    // wait early.
    const auto boxReads = [](const sim::DongleSim &dongle) {
        int reads = 0;
        for (const sim::SimRequest &request : dongle.requests())
            reads += request.kind == sim::SimRequest::Kind::Box && request.box == "00" ? 1 : 0;
        return reads;
    };
    // Both dongles carry the same devices in the same places, so a difference after the swap can
    // only come from the new identity.
    const auto withDevices = [](sim::DongleSim &dongle) {
        dongle.addBox(0);
        dongle.addPdu(0, 1);
        dongle.addFanUnit(0, 2);
    };

    // Held by pointer so that the test can destroy it at a chosen moment.
    auto old = std::make_unique<sim::DongleSim>(QHostAddress(address));
    withDevices(*old);
    // It takes the read and never answers: it is killed in the middle of it.
    old->setResponder([](const sim::SimRequest &) { return sim::SimResponse(); });
    ASSERT_TRUE(old->start()) << bindFailureMessage(address).toStdString();
    vxt->lbx_GroupDead = {"0"};
    vxt->ToEnableIPDGroup(0);
    ASSERT_TRUE(waitUntil([&] { return boxReads(*old) > 0; }, 60000))
        << errorLines().join("\n").toStdString();
    // What the old devices had told: the PDU answered in the older protocol, the box gave its
    // data.
    PDURecord &pdu = pduRecord(0, 0, 1);
    // These values are set in memory only. If one is still there after the swap, the record was
    // carried over and not reset.
    pdu.ReplySeen = {1, 1, 0, 0};
    pdu.OlderProtocol = 1;
    pdu.PDUStatus = QStringLiteral("1");
    fanUnitRecord(0, 0, 2).ReplySeen[0] = 1;
    mfRecord(0, 0).ReplySeen[0] = 1;
    mfISensorRecord(0, 0, 0).Reading01 = QStringLiteral("23.5");
    // The old dongle must be gone before the new one starts, because both bind the same address.
    old.reset();

    sim::DongleSim fresh {QHostAddress(address)};
    // Another dongle: its own MAC address and serial number.
    sim::DongleInfo other = fresh.info();
    // The changed identity is what makes this a swap; a dongle returning with the same MAC and
    // serial number would count as a plain reconnect.
    other.mac = QByteArray::fromHex("001A2B3C4D99");
    other.serial = "SN0002";
    fresh.setInfo(other);
    withDevices(fresh);
    ASSERT_TRUE(fresh.start()) << bindFailureMessage(address).toStdString();
    // The records are checked only once the new dongle has been asked for the box, which shows
    // that the reload after the login has taken place.
    ASSERT_TRUE(waitUntil([&] { return boxReads(fresh) > 0; }, 60000))
        << "the box was not read again; " << errorLines().join("\n").toStdString();
    EXPECT_GT(fresh.queryCount(), 0) << "logged in to the new dongle";
    EXPECT_EQ(pduRecord(0, 0, 1).ReplySeen, (std::array<qint16, 4> {0, 0, 0, 0}))
        << "the PDU's protocol is asked again";
    EXPECT_EQ(pduRecord(0, 0, 1).OlderProtocol, 0);
    EXPECT_NE(pduRecord(0, 0, 1).PDUStatus, "1");
    EXPECT_EQ(pduRecord(0, 0, 1).PDUID, "G010102") << "loaded again from its row";
    EXPECT_EQ(fanUnitRecord(0, 0, 2).ReplySeen[0], 0);
    EXPECT_EQ(mfRecord(0, 0).ReplySeen[0], 0);
    EXPECT_NE(mfISensorRecord(0, 0, 0).Reading01, "23.5") << "an old reading survived";
    // The link is stopped while the dongle still runs, so it does not see its connection close and
    // start over as the test ends.
    vxt->link(0)->ToStop_IPD();
}

} // namespace
