/*
 * Follows PDU entries through the dispatcher: status replies and the reads they bring, setting
 * replies and their re-reads, process ids for those re-reads, and the way from silence to
 * disconnection and probing. The fixture leaves the PDU thirty seconds silent, half of the
 * interval, so a test must move the last reply time or set SearchStatus to get a disconnection.
 * Expected entries are built by read and reread, and the ids in the request list are checked
 * against tb_Process. The last test repeats the disconnection at the highest group, box and PDU
 * index.
 */
#include "tests/core/reply_dispatch_fixture.h"
#include "tests/decode/older_pdu_fixture.h"
#include "tests/decode/w3_fixture.h"

namespace vxt {
namespace {

// An index again, "01" in the fifth field of an entry.
constexpr int U = 1;

class ReplyDispatchPDU : public test::ReplyDispatchTest
{
protected:
    void SetUp() override
    {
        test::ReplyDispatchTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Thirty seconds of silence: a failed completion is no disconnection yet.
        configurePDU(U).LastReplyTime = QStringLiteral("2024/03/07 14:04:39");
    }

    // The default status frame carries the manufacturing code MFG00001, which decides in the tests
    // whether the PDU counts as a new one.
    static QString statusReply() { return test::frames::reply(test::frames::Status().bytes()); }
    // A setting reply has no data, just the header with its code and the end of the frame.
    static QString setReply(char code)
    {
        return test::frames::reply(test::frames::header(U, code) + test::frames::end);
    }
    static QStringList read(const char *key, const char *scan = "")
    {
        return {"", "", key, "03", "01", "", "", scan, ""};
    }
    // Describes a queued re-read as maskedRequests shows it, with the random digits of the id
    // replaced. The requester is the one of the setting entry, and the scan is empty so that the
    // re-read is not polled.
    static QStringList reread(const char *prefix, const char *key, const QString &completion)
    {
        return {QString::fromLatin1(prefix) + QString(12, u'#'),
                "admin",
                key,
                "03",
                "01",
                "",
                "",
                "",
                completion};
    }
    // Builds the rows tb_Process should hold for the queued entries, in the same form and order as
    // processRows. Entries without an id are left out, so a test that needs an id on every entry
    // must also compare the counts.
    QStringList rowsOfQueuedIds() const
    {
        QStringList rows;
        for (const QStringList &f : requests())
            if (!f.value(0).isEmpty())
                rows << f.value(0) + QStringLiteral("|01|04");
        rows.sort();
        return rows;
    }
};

// What the status decoder queues itself for the sensors' first readings.
const QStringList settingsReadOfTheDecoder {"", "", "0x61W", "03", "01", "", "", "", ""};

TEST_F(ReplyDispatchPDU, StatusReplyQueuesTheScanOnAFirstScanOrForANewPDU)
{
    struct Case
    {
        const char *name;
        const char *scan;
        const char *storedCode;
        bool followUps;
        int decoderReads;
    };
    // The stored code is compared with the MFG00001 of the frame. An equal code on a poll queues
    // nothing, and another one queues the scan as if the PDU were new, even though the entry is
    // only a poll.
    const Case cases[] = {
        {"first scan", "1", "-", true, 1},
        {"poll", "0", "MFG00001", false, 0},
        {"poll of a replaced PDU", "0", "OLD00001", true, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        link.ToDELRequestList(B, 0);
        link.ToDELLoopList(B, 0);
        link.ToSET_PDUDisconnected(B, U, -1);
        PDURecord &pdu = configurePDU(U);
        // Put back in each pass, because an accepted status reply writes its own code and time
        // into the record.
        pdu.ManufacturingCode = QString::fromLatin1(c.storedCode);
        pdu.LastReplyTime = QStringLiteral("2024/03/07 14:04:39");

        dispatch(entryOf({"", "", "0x60W", "03", "01", "7", "8", c.scan, ""}), statusReply());

        EXPECT_EQ(pdu.LastReplyTime, u"2024/03/07 14:05:09");
        EXPECT_EQ(pdu.ManufacturingCode, u"MFG00001");
        EXPECT_EQ(link.pduLink(B, U).Disconnected, 0);
        // The decoder's own reads come after the dispatcher's, which went in front.
        QList<QStringList> expected;
        if (c.followUps)
            expected << read("0x60W", "0") << read("0x62W") << read("0x61W");
        // A list of decoderReads copies of the same entry: none for the plain poll, one in the
        // other cases.
        expected << QList<QStringList>(c.decoderReads, settingsReadOfTheDecoder);
        EXPECT_EQ(requests(), expected);
        // The comparison with a std::string compares the text. Two plain char pointers would
        // compare addresses.
        if (c.scan == std::string("0")) {
            // Only an entry with scan "0" is polled again, and for a PDU the item "7" and value
            // "8" go back with it.
            EXPECT_EQ(loop(),
                      (QList<QStringList> {{"", "", "0x60W", "03", "01", "7", "8", "0", ""}}));
        }
    }
    EXPECT_TRUE(errorLines().isEmpty()) << errorLines().join(u'\n').toStdString();
}

TEST_F(ReplyDispatchPDU, ReadReplyForAnotherKeyIsNotDecoded)
{
    PDUPendingMarks(G, B, U)[2] = QStringLiteral("New name");
    // A status frame answers 0x60W, not 0x61W, so it is treated like a missing reply: neither code
    // nor time changes and the mark is freed. Thirty seconds of silence do not disconnect the PDU.
    dispatch(entryOf({"", "admin", "0x61W", "03", "01", "", "", "", "PPS050301"}), statusReply());
    EXPECT_EQ(pduRecord(G, B, U).ManufacturingCode, u"-");
    EXPECT_EQ(pduRecord(G, B, U).LastReplyTime, u"2024/03/07 14:04:39");
    EXPECT_EQ(PDUPendingMarks(G, B, U)[2], u"-");
    EXPECT_TRUE(requests().isEmpty());
}

TEST_F(ReplyDispatchPDU, SettingRepliesQueueTheirRereads)
{
    const QString key = QStringLiteral("PPS050301");
    struct Case
    {
        char code;
        const char *key;
        bool accepted;
        QList<QStringList> queued; // front first
    };
    // Where two re-reads follow, only the front one carries the completion key, so the setting is
    // completed once. PDU020 is queued without the key. 0x06W and 0x36W are accepted with nothing
    // to read back. The last two cases have a code that does not fit their key, such as the '\x32'
    // of 0x24W sent for 0x23W.
    const Case cases[] = {
        {'\x32', "0x24W", true, {reread("PDU005", "0x60W", key), reread("PDU011", "0x61W", "")}},
        {'\x05', "0x23W", true, {reread("PDU004", "0x61W", key), reread("PDU010", "0x60W", "")}},
        {'\x48', "0x41W", true, {reread("PDU008", "0x61W", key), reread("PDU012", "0x60W", "")}},
        {'\x02', "0x44W", true, {reread("PDU006", "0x60W", key)}},
        {'\x55', "0x52W", true, {reread("PDU002", "0x60W", key)}},
        {'\x0F', "0x12W", true, {reread("PDU003", "0x61W", key)}},
        {'\x3F', "0x32W", true, {reread("PDU007", "0x61W", key)}},
        {'\x5B', "0x63W", true, {reread("PDU020", "0x62W", "")}},
        {'\x07', "0x06W", true, {}},
        {'\x43', "0x36W", true, {}},
        {'\x32', "0x23W", false, {}},
        {'\x77', "0x24W", false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        link.ToDELRequestList(B, 0);
        db.connection().execute(QStringLiteral("DELETE FROM \"tb_Process\""));
        // The row of the setting itself, which must be gone in every case, accepted or refused.
        addProcessRow(QStringLiteral("SET000111222333444"));
        PDUPendingMarks(G, B, U)[2] = QStringLiteral("New name");

        dispatch(entryOf({"SET000111222333444", "admin", c.key, "03", "01", "", "", "-", key}),
                 setReply(c.code));

        EXPECT_EQ(maskedRequests(), c.queued);
        EXPECT_EQ(processRows(), rowsOfQueuedIds());
        // The line above would also hold for a re-read queued without an id. Equal counts show
        // that each one has its id and its row.
        EXPECT_EQ(processRows().size(), c.queued.size());
        // An accepted setting's mark travels with its re-read; a refused one is freed.
        EXPECT_EQ(PDUPendingMarks(G, B, U)[2], c.accepted ? u"New name" : u"-");
    }
}

TEST_F(ReplyDispatchPDU, RereadIdsAreDrawnAgainWhileTaken)
{
    const QString entry = entryOf({"", "admin", "0x63W", "03", "01", "", "", "-", ""});
    // The same seed before both calls makes the second one draw the id of the first again. That id
    // still has its row, so it must be drawn anew, and the two queued ids differ.
    seedRandomSource(42);
    dispatch(entry, setReply('\x5B'));
    seedRandomSource(42);
    dispatch(entry, setReply('\x5B'));
    const QList<QStringList> queued = requests();
    ASSERT_EQ(queued.size(), 2);
    EXPECT_NE(queued[0][0], queued[1][0]);
    EXPECT_EQ(processRows(), rowsOfQueuedIds());
    EXPECT_EQ(processRows().size(), 2);
}

TEST_F(ReplyDispatchPDU, RereadGoesWithoutProcessRowWhenNoIdCanBeChecked)
{
    // Without its table every uniqueness check fails: the draws stop instead of spinning.
    db.connection().execute(QStringLiteral("DROP TABLE \"tb_Process\""));
    // Here the mark must survive although the id could not be made, as the setting itself was
    // accepted.
    PDUPendingMarks(G, B, U)[2] = QStringLiteral("New name");
    dispatch(
        entryOf({"SET000111222333444", "admin", "0x02W", "03", "01", "", "", "-", "PPS050301"}),
        setReply('\x03'));
    // The re-read is queued all the same, with an empty id and with the completion key.
    EXPECT_EQ(requests(),
              (QList<QStringList> {{"", "admin", "0x61W", "03", "01", "", "", "", "PPS050301"}}));
    EXPECT_EQ(PDUPendingMarks(G, B, U)[2], u"New name");
    // Giving up on the id is logged once, under step 2, with the prefix of the re-read.
    EXPECT_EQ(errorLines(),
              QStringList {dispatcherError(2, QStringLiteral("0, No free process id for PDU003"))});
}

TEST_F(ReplyDispatchPDU, SilenceShorterThanTheIntervalOnlyFreesTheMark)
{
    addProcessRow(QStringLiteral("SET000111222333444"));
    PDUPendingMarks(G, B, U)[2] = QStringLiteral("New name");
    const QString queued = entryOf(read("0x62W"));
    // A read already waiting for the same PDU. A disconnection would delete it, so its survival
    // shows that none was decided.
    link.ToSETRequestList(B, queued);
    dispatch(
        entryOf({"SET000111222333444", "admin", "0x61W", "03", "01", "", "", "-", "PPS050301"}),
        QStringLiteral("-"));
    EXPECT_EQ(PDUPendingMarks(G, B, U)[2], u"-");
    EXPECT_TRUE(processRows().isEmpty());
    EXPECT_EQ(link.deviceRequests(B), QStringList {queued});
    EXPECT_EQ(pduRecord(G, B, U).PrevState, -1);
    EXPECT_EQ(eventCount(), 0);

    // Searching, the same completion disconnects at once.
    pduRecord(G, B, U).SearchStatus = QStringLiteral("1");
    dispatch(entryOf(read("0x61W")), QStringLiteral("-"));
    EXPECT_EQ(pduRecord(G, B, U).PrevState, 0);
    EXPECT_EQ(eventCount(), 1);
}

TEST_F(ReplyDispatchPDU, FailedProbeSwitchesToTheOlderProtocolWithoutDisconnectionTest)
{
    PDURecord &pdu = pduRecord(G, B, U);
    pdu.SearchStatus = QStringLiteral("1"); // would count as a disconnection at once
    // The probe is marked by "SXS" in the field that otherwise holds the completion key.
    const QString probe = entryOf({"", "", "3T18W", "03", "01", "", "", "1", "SXS"});
    // A refused reply of the newer protocol goes the same way as no reply at all.
    const QString refused = test::W3Bytes::reply(U, {QByteArray("1") + "0030" + "0002" + "NA"});
    for (const QString &reply : {QStringLiteral("-"), refused}) {
        SCOPED_TRACE(reply.left(40).toStdString());
        // Each pass must find just its own entry, and the first one has already queued the same
        // read.
        link.ToDELRequestList(B, 0);
        dispatch(probe, reply);
        const QList<QStringList> queued = requests();
        ASSERT_EQ(queued.size(), 1);
        // Only the start of the id is compared, and the remaining fields are checked as a whole in
        // the next line.
        EXPECT_TRUE(queued[0][0].startsWith(u"xxx")) << queued[0][0].toStdString();
        // The older status read takes the place of the probe. It keeps scan "1", so an answer to
        // it would count as a first scan, and "SXS" is gone.
        EXPECT_EQ(queued[0].mid(1), (QStringList {"", "0x60W", "03", "01", "", "", "1", ""}));
        // PrevState is still -1 and the link still 0 in spite of SearchStatus: a failed probe is
        // never taken for a silent PDU, since the older protocol has yet to be tried.
        EXPECT_EQ(pdu.PrevState, -1);
        EXPECT_EQ(eventCount(), 0);
        EXPECT_EQ(link.pduLink(B, U).Disconnected, 0);
        EXPECT_TRUE(loop().isEmpty());
    }
}

TEST_F(ReplyDispatchPDU, DisconnectedPDULosesItsEntriesAndIsProbed)
{
    currentSettings().Debug.disconnect_debug_log_tofile = QStringLiteral("1");
    PDURecord &pdu = pduRecord(G, B, U);
    // Exactly 60 seconds before the clock, the shortest silence that disconnects.
    pdu.LastReplyTime = QStringLiteral("2024/03/07 14:04:09");
    pdu.PDUStatus = QStringLiteral("1");
    const QString own = entryOf(read("0x61W"));
    const QString ownLoop = entryOf(read("0x60W", "0"));
    const QString otherPDU = entryOf({"", "", "0x61W", "03", "02", "", "", "", ""});
    // A fan unit with the same box and unit number as the PDU. It must stay, so entries may not be
    // deleted by numbers alone: the letter at the end of the key counts too.
    const QString fan = entryOf({"", "", "0x25F", "03", "01", "", "", "", ""});
    link.ToSETRequestList(B, own);
    // With true the entry goes to the end, so the list is own, otherPDU, fan.
    link.ToSETRequestList(B, otherPDU, true);
    link.ToSETRequestList(B, fan, true);
    link.ToSETLoopList(B, ownLoop);

    dispatch(entryOf(read("0x62W")), QStringLiteral("-"));

    // The event key ends in box 03 and PDU 01, as indexes. The expected text is looked up with the
    // same function and not written out.
    const QStringList text = GetDeviceEventText(G, "PP0010301", "", 1).split(QChar(30));
    EXPECT_EQ(eventKinds(), QStringList {text.value(0) + u'|' + text.value(1)});
    EXPECT_EQ(mailCount(), 1);
    EXPECT_EQ(pdu.PrevState, 0);
    EXPECT_EQ(link.pduLink(B, U).Disconnected, -1);
    // First the deleted request, then the deleted loop entry.
    EXPECT_EQ(listener.deleted, (QStringList {own, ownLoop}));
    EXPECT_EQ(link.deviceRequests(B), (QStringList {otherPDU, fan}));
    // The polling entry has made way for the probe of the newer protocol. If that fails too, the
    // dispatcher changes to 0x60W.
    EXPECT_EQ(loop(), (QList<QStringList> {{"", "", "3T18W", "03", "01", "", "", "1", "SXS"}}));
    // One day back from the clock, so the PDU stays over the interval until it answers.
    EXPECT_EQ(pdu.LastReplyTime, u"2024/03/06 14:05:09");
    EXPECT_EQ(pdu.PDUStatus, u"0");
    // The text is compared exactly, with its two spaces after "is".
    EXPECT_EQ(debugLines(QStringLiteral("G0_M3")),
              QStringList {"F_VXT.U_IPD_EventToReturnDeviceData = MF Level 3-PDU Level 1 is  "
                           "disconnected (Disc_020)"});

    // A second decision: no second event, a second mail.
    Clock::advance(1000);
    // The PDU is disconnected already, so the event is not written again. The mail interval of "0"
    // lets a further mail go out for each decision.
    dispatch(entryOf(read("0x60W", "1")), QStringLiteral("-"));
    EXPECT_EQ(eventCount(), 1);
    EXPECT_EQ(mailCount(), 2);
    EXPECT_TRUE(errorLines().isEmpty()) << errorLines().join(u'\n').toStdString();
}

TEST_F(ReplyDispatchPDU, LastGroupBoxAndUnitBuildTheirKeyAndDebugSource)
{
    // Highest group index, which has the level and the table number 50.
    constexpr qint16 LastGroup = 49;
    // SetUp empties the event table of group 01 only.
    db.connection().execute(QStringLiteral("DELETE FROM \"tb_EventIPDGroup50\""));
    currentSettings().Debug.disconnect_debug_log_tofile = QStringLiteral("1");
    // The link of the fixture belongs to group 0, so this group gets its own link and listener.
    test::RecordingListener lastListener;
    U_IPD lastLink {LastGroup, &lastListener};
    objects.IPD[LastGroup] = &lastLink;
    ipdGroupRecord(LastGroup).GroupID = QStringLiteral("50");
    ipdGroupRecord(LastGroup).GroupLevel = QStringLiteral("50");
    // Index 15 is level "16", and with the group level "50" the id becomes 5016. PDU index 3 adds
    // level "04", which gives 501604.
    MFRecord &box = mfRecord(LastGroup, 15);
    box.MFID = QStringLiteral("5016");
    box.MFLevel = QStringLiteral("16");
    box.Enable = QStringLiteral("1");
    PDURecord &pdu = pduRecord(LastGroup, 15, 3);
    pdu.MFID = box.MFID;
    pdu.PDULevel = QStringLiteral("04");
    pdu.PDUID = QStringLiteral("501604");
    pdu.Enable = QStringLiteral("1");
    // Disconnects at once, so no last reply time has to be set.
    pdu.SearchStatus = QStringLiteral("1");

    // Called directly, as dispatch always passes group 0.
    dispatchDeviceReply(objects, LastGroup, entryOf({"", "", "0x60W", "15", "03", "", "", "", ""}),
                        QStringLiteral("-"));

    DbRowSet rows = db.connection().query(QStringLiteral("SELECT * FROM \"tb_EventIPDGroup50\""));
    // Stops here when no event was written, before a value is read from a row that does not exist.
    ASSERT_FALSE(rows.atEnd());
    // Ends in box 15 and PDU 03. The key is built from the indexes, not from the levels 16 and 04.
    const QStringList text = GetDeviceEventText(LastGroup, "PP0011503", "", 1).split(QChar(30));
    EXPECT_EQ(rows.value(QStringLiteral("Description")), text.value(1));
    // The debug source also uses the indexes, group 49 and box 15.
    const QStringList lines = debugLines(QStringLiteral("G49_M15"));
    // Must be an ASSERT, since the next line reads the first element. A disconnection by
    // SearchStatus writes two lines, and the one naming the status comes first.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0],
              u"F_VXT.U_IPD_EventToReturnDeviceData = MF Level 15-PDU Level 3 "
              u"SearchStatus is  1 (Disc_023)");
    EXPECT_EQ(lastLink.pduLink(15, 3).Disconnected, -1);
    // lastLink ends with this test body while objects lives on in the fixture, so its address must
    // not stay there.
    objects.IPD[LastGroup] = nullptr;
}

} // namespace
} // namespace vxt
