/*
 * Drives the dispatcher with request entries and W3 replies built in memory, then reads back what
 * it left in the request queue, the loop list, the tb_Process rows, the pending marks and the PDU
 * record. The helpers at the top build the replies, and the fixture's setting() and reread() build
 * the nine-field entries that go in and are expected out. This state outlives a single dispatch,
 * so a test that loops over cases resets what it is going to compare.
 */
#include "decode/w3_data.h"
#include "tests/core/reply_dispatch_fixture.h"
#include "tests/decode/w3_fixture.h"

namespace vxt {
namespace {

using test::W3Bytes;

constexpr int U = 1;

// The reply to a setting command: field 0 of the given kind with a two-byte status word.
QString statusWordReply(char kind, const char *word)
{
    // Nothing here checks the word's length; callers pass exactly two characters so that it fits
    // the two-byte field.
    return W3Bytes::reply(U, {QByteArray(1, kind) + "0028" + "0002" + word});
}

// A data reply with the PDU section and outlet records of layout "3"; the last outlet record
// carries `padding` extra bytes, so the reply's length can be chosen.
QString dataReply(const QByteArray &code, int outlets, int padding)
{
    // The PDU section has 37 characters: 4 + 12 + 1 + 12 from the fixed pieces and 8 from the
    // code.
    const QByteArray data
        = QByteArray("1300") + "240307140509" + "0" + W3Bytes::text(code, 8) + QByteArray(12, '9');
    QList<QByteArray> records;
    // One outlet record has 56 characters, so 3 outlets make 168. With the 37 above, that leaves
    // 30 of the 235 bytes named in the size test for the framing.
    for (int n = 1; n <= outlets; ++n)
        records << QByteArray::number(n).rightJustified(2, '0') + "045" + "1" + "240301101112"
                + "150" + "240302101112" + "00000100" + "0001234" + "0001299" + "0";
    // At least one outlet is required, since last() needs an element. The padding goes behind the
    // last field, so the fields in front keep their positions.
    records.last().append(QByteArray(padding, 'x'));
    return W3Bytes::reply(U,
                          {W3Bytes::field0("0028", data), W3Bytes::records({}),
                           W3Bytes::records({}), W3Bytes::records(records)});
}

class ReplyDispatchW3 : public test::ReplyDispatchTest
{
protected:
    void SetUp() override
    {
        test::ReplyDispatchTest::SetUp();
        // A skip or a fatal failure in the base SetUp() only returns from that function, so it has
        // to be asked for here before the PDU is configured.
        if (IsSkipped() || HasFatalFailure())
            return;
        PDURecord &pdu = configurePDU(U);
        pdu.LastReplyTime = QStringLiteral("2024/03/07 14:04:39");
        // Layout "3" with the 24 outlets set below gives the class value "332", the default that
        // reread() expects in field 6.
        OutletLayoutCode(pdu) = QStringLiteral("3");
        PhaseCount(pdu) = QStringLiteral("1");
        CircuitCount(pdu) = QStringLiteral("2");
        OutletCount(pdu) = QStringLiteral("24");
        RatedVoltage(pdu) = QStringLiteral("230");
        RatedCurrent(pdu) = QStringLiteral("16");
    }

    // Field 3 names the box by its zero-based index "03", while the tb_Process rows name the same
    // box "04".
    QStringList setting(const char *key, const QString &completion, const char *scan = "-")
    {
        return {"SET000111222333444", "admin", key, "03", "01", "", "", scan, completion};
    }
    // Expected form of a queued read as maskedRequests() shows it: only the first six characters
    // of the id are compared, so "xxx001" becomes "xxx001############", 18 characters like a
    // command's id.
    static QStringList reread(const char *prefix, const char *key, const QString &completion,
                              const char *value = "332", const char *scan = "")
    {
        return {QString::fromLatin1(prefix) + QString(12, u'#'),
                "admin",
                key,
                "03",
                "01",
                "",
                value,
                scan,
                completion};
    }
    // Derives the tb_Process rows that should exist from the queue itself. Equality with
    // processRows() then shows both that each new id has its row and that the command's own row is
    // gone.
    QStringList rowsOfQueuedIds() const
    {
        QStringList rows;
        for (const QStringList &f : requests())
            if (!f.value(0).isEmpty())
                rows << f.value(0) + QStringLiteral("|01|04");
        // The queue's order is not the order of the ids: an xxx002 read can stand in front of an
        // xxx001 read.
        rows.sort();
        return rows;
    }
    // Pending marks, the PDU record and the error lines are not touched, so they carry over from
    // one case to the next.
    void clearQueues()
    {
        link.ToDELRequestList(B, 0);
        link.ToDELLoopList(B, 0);
        db.connection().execute(QStringLiteral("DELETE FROM \"tb_Process\""));
    }
};

// A refusal puts the pending mark back to "-" and queues nothing. Acceptance leaves the mark at
// "1" and hands the completion key on to the reread.
TEST_F(ReplyDispatchW3, StatusWordRefusesASettingOnlyAsNA)
{
    // PPS03 followed by box 03, PDU 01 and outlet 05, which is the outlet whose mark the loop
    // sets.
    const QString key = QStringLiteral("PPS03030105");
    struct Case
    {
        char kind;
        const char *word;
        bool taken;
    };
    const Case cases[] = {{'1', "NA", false}, {'2', "NA", false}, {'1', "OK", true},
                          {'2', "XY", true},  {'3', "NA", true},  {'0', "NA", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(1, c.kind) + c.word);
        clearQueues();
        addProcessRow(QStringLiteral("SET000111222333444"));
        // Needed in each round, because a refused case leaves "-" here.
        PDUOutletPendingMarks(G, B, U, 5)[8] = QStringLiteral("1");

        dispatch(entryOf(setting("1T07W", key)), statusWordReply(c.kind, c.word));

        EXPECT_EQ(PDUOutletPendingMarks(G, B, U, 5)[8], c.taken ? u"1" : u"-");
        EXPECT_EQ(maskedRequests(),
                  c.taken ? QList<QStringList> {reread("xxx001", "1T20W", key)}
                          : QList<QStringList> {});
        // For a refusal both sides are empty: the command's row goes although no read takes its
        // place.
        EXPECT_EQ(processRows(), rowsOfQueuedIds());
        EXPECT_EQ(link.pduLink(B, U).Disconnected, 0);
    }
}

// When a command queues two rereads, only the front one carries the completion key. 1T15W, for
// example, puts 1T19W with the key first and 1T20W with an empty key behind it.
TEST_F(ReplyDispatchW3, SettingCommandsQueueTheirRereads)
{
    const QString key = QStringLiteral("PSS04030100");
    struct Case
    {
        const char *key;
        const char *scan;
        QList<QStringList> queued; // front first
    };
    const Case cases[] = {
        {"1T03W", "-", {reread("xxx001", "1T20W", key)}},
        {"1T15W", "-", {reread("xxx002", "1T19W", key), reread("xxx001", "1T20W", "")}},
        {"2T13W", "-", {reread("xxx002", "1T19W", key), reread("xxx001", "1T20W", "")}},
        {"1T08W", "-", {reread("xxx001", "1T20W", key), reread("xxx002", "1T19W", "")}},
        {"2T17W", "-", {reread("xxx001", "1T20W", key), reread("xxx002", "1T19W", "")}},
        {"1T12W", "-", {reread("xxx002", "1T19W", key)}},
        {"2T10W", "-", {reread("xxx002", "1T19W", key)}},
        {"4T03W", "-", {reread("xxx002", "1T19W", key)}},
        // Name and location keep the scan flag of the command.
        {"2T01W", "-", {reread("xxx002", "1T19W", key, "332", "-")}},
        {"2T02W", "", {reread("xxx002", "1T19W", key, "332", "")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        clearQueues();
        addProcessRow(QStringLiteral("SET000111222333444"));
        dispatch(entryOf(setting(c.key, key, c.scan)), statusWordReply('1', "OK"));
        EXPECT_EQ(maskedRequests(), c.queued);
        EXPECT_EQ(processRows(), rowsOfQueuedIds());
        EXPECT_EQ(processRows().size(), c.queued.size());
    }
    // The error lines are not cleared between cases, so this single check covers the whole loop.
    EXPECT_TRUE(errorLines().isEmpty()) << errorLines().join(u'\n').toStdString();
}

TEST_F(ReplyDispatchW3, OutletClassValueOfTheRereads)
{
    // Layout, outlet count and expected class. The class is the layout digit followed by a size:
    // 16 stays 16, 17 goes up to 32 and 65 to 72, but 80 falls to 48.
    const char *const cases[][3]
        = {{"3", "80", "348"}, {"3", "65", "372"}, {"3", "16", "316"}, {"3", "17", "332"},
           {"3", "00", "30"},  {"1", "24", "132"}, {"1", "72", "172"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c[0]) + " " + c[1]);
        clearQueues();
        OutletLayoutCode(pduRecord(G, B, U)) = QString::fromLatin1(c[0]);
        OutletCount(pduRecord(G, B, U)) = QString::fromLatin1(c[1]);
        dispatch(entryOf(setting("1T04W", "")), statusWordReply('1', "OK"));
        ASSERT_EQ(requests().size(), 1);
        EXPECT_EQ(requests()[0][6], QString::fromLatin1(c[2]));
    }

    // Before the identity is known there is no class: the event ends in the error handler
    // and the command's row stays.
    clearQueues();
    OutletCount(pduRecord(G, B, U)) = QStringLiteral("-");
    addProcessRow(QStringLiteral("SET000111222333444"));
    dispatch(entryOf(setting("1T04W", "")), statusWordReply('1', "OK"));
    EXPECT_TRUE(requests().isEmpty());
    EXPECT_EQ(processRows(), QStringList {"SET000111222333444|01|04"});
    // Exactly one line, so the cases of the loop logged nothing.
    EXPECT_EQ(errorLines(), QStringList {dispatcherError(2, QStringLiteral("13, Type mismatch"))});
}

TEST_F(ReplyDispatchW3, IdentityReplyOfAFirstScanQueuesTheFourReads)
{
    // The leading "1" replaces the layout "3" of SetUp(), and characters four and five are the
    // outlet count 44. That count falls in size 48, hence "148" in the reads below.
    const QString identity = W3Bytes::reply(U, {W3Bytes::field0("0030", "1324420863", '0')});
    for (const char *scan : {"0", "-", "1"}) {
        SCOPED_TRACE(scan);
        clearQueues();
        // Set to 1 first so that the return to 0 is visible in each round.
        pduRecord(G, B, U).OlderProtocol = 1;
        dispatch(entryOf({"", "", "3T18W", "03", "01", "", "", scan, "SXS"}), identity);
        EXPECT_EQ(OutletCount(pduRecord(G, B, U)), u"44");
        EXPECT_EQ(pduRecord(G, B, U).OlderProtocol, 0);
        // The conversion to std::string makes this compare characters; two const char pointers
        // would compare addresses.
        if (scan == std::string("1")) {
            EXPECT_EQ(requests(),
                      (QList<QStringList> {{"", "", "1T20W", "03", "01", "", "148", "0", ""},
                                           {"", "", "1T19W", "03", "01", "", "148", "2", ""},
                                           {"", "", "1T20W", "03", "01", "", "148", "2", ""},
                                           {"", "", "1T21W", "03", "01", "", "148", "2", ""}}));
        } else {
            EXPECT_TRUE(requests().isEmpty());
        }
        EXPECT_TRUE(processRows().isEmpty());
        // Only a loop entry goes back on the loop list, without its completion key.
        const QList<QStringList> looped {{"", "", "3T18W", "03", "01", "", "", "0", ""}};
        EXPECT_EQ(loop(), scan == std::string("0") ? looped : QList<QStringList> {});
    }

    // An identity the decoder refuses is a failed probe: the PDU is tried with the older
    // protocol.
    clearQueues();
    // Differs from the identity above in the leading character only.
    const QString refused = W3Bytes::reply(U, {W3Bytes::field0("0030", "4324420863", '0')});
    dispatch(entryOf({"", "", "3T18W", "03", "01", "", "", "1", "SXS"}), refused);
    ASSERT_EQ(requests().size(), 1);
    EXPECT_EQ(requests()[0][2], u"0x60W");
    EXPECT_EQ(requests()[0][7], u"1");
}

// A reply below the bound still settles the completion key: the mark returns to "-" while the PDU
// record stays as it was.
TEST_F(ReplyDispatchW3, ReadsAreDecodedOnlyFrom256Bytes)
{
    const QString key = QStringLiteral("PPS03030105");
    // 3 outlets make 235 bytes; 20 and 21 bytes of padding make 255 and 256.
    const QString shortReply = dataReply("MC000001", 3, 20);
    const QString longReply = dataReply("MC000001", 3, 21);
    // The reply string has four characters for each byte, so 255 bytes give 1020 and 256 give
    // 1024.
    ASSERT_EQ(shortReply.size(), 1020);
    ASSERT_EQ(longReply.size(), 1024);

    PDUOutletPendingMarks(G, B, U, 5)[8] = QStringLiteral("1");
    dispatch(entryOf({"", "admin", "1T20W", "03", "01", "", "332", "", key}), shortReply);
    EXPECT_EQ(pduRecord(G, B, U).ManufacturingCode, u"-");
    EXPECT_EQ(PDUOutletPendingMarks(G, B, U, 5)[8], u"-");
    // The decoder itself would have taken it.
    QString flag;
    // Called directly, the decoder returns -1 and stores the code, so the bound lies in the
    // dispatcher.
    EXPECT_EQ(toUpdateData_H73PDUFn0028_Data(
                  objects, G, B, entryOf({"", "admin", "1T20W", "03", "01", "", "332", "", ""}),
                  shortReply, flag),
              -1);
    EXPECT_EQ(pduRecord(G, B, U).ManufacturingCode, u"MC000001");
    // Undoes what the direct call stored; otherwise the checks after the long reply would pass
    // without any decoding.
    pduRecord(G, B, U).ManufacturingCode = QStringLiteral("-");
    pduRecord(G, B, U).LastReplyTime = QStringLiteral("2024/03/07 14:04:39");

    dispatch(entryOf({"", "admin", "1T20W", "03", "01", "", "332", "", ""}), longReply);
    EXPECT_EQ(pduRecord(G, B, U).ManufacturingCode, u"MC000001");
    EXPECT_TRUE(errorLines().isEmpty()) << errorLines().join(u'\n').toStdString();
    EXPECT_EQ(pduRecord(G, B, U).LastReplyTime, u"2024/03/07 14:05:09");

    // The settings and schedule reads have the same bound.
    for (const char *read : {"1T19W", "1T21W"}) {
        SCOPED_TRACE(read);
        PDUOutletPendingMarks(G, B, U, 5)[8] = QStringLiteral("1");
        dispatch(entryOf({"", "admin", read, "03", "01", "", "", "", key}), shortReply);
        EXPECT_EQ(PDUOutletPendingMarks(G, B, U, 5)[8], u"-");
    }
    EXPECT_TRUE(requests().isEmpty());
}

// The padding of 21 brings the reply to 256 bytes, without which its code would not be read. The
// polled entry returns to the loop list even though a probe is queued.
TEST_F(ReplyDispatchW3, ChangedUnitIsProbedForItsIdentity)
{
    pduRecord(G, B, U).ManufacturingCode = QStringLiteral("MC000001");
    dispatch(entryOf({"", "", "1T20W", "03", "01", "", "332", "0", ""}),
             dataReply("MC000002", 3, 21));
    EXPECT_EQ(requests(), (QList<QStringList> {{"", "", "3T18W", "03", "01", "", "", "1", ""}}));
    EXPECT_EQ(loop(), (QList<QStringList> {{"", "", "1T20W", "03", "01", "", "332", "0", ""}}));
}

// Unlike the rereads of the other settings, this read carries neither a class value nor the
// completion key.
TEST_F(ReplyDispatchW3, ScheduleWriteQueuesTheScheduleRead)
{
    addProcessRow(QStringLiteral("SET000111222333444"));
    dispatch(
        entryOf({"SET000111222333444", "admin", "1T18W", "03", "01", "4", "5", "-", "MSS010300"}),
        statusWordReply('5', "xx"));
    EXPECT_EQ(maskedRequests(),
              (QList<QStringList> {
                  {"xxx002" + QString(12, u'#'), "admin", "1T21W", "03", "01", "", "", "", ""}}));
    EXPECT_EQ(processRows(), rowsOfQueuedIds());
    EXPECT_EQ(processRows().size(), 1);
}

TEST_F(ReplyDispatchW3, AcceptedClockAndLabelSettingsAreDone)
{
    // Also while the PDU is still searching: it has just answered.
    for (const char *key : {"1T01W", "2T03W"}) {
        SCOPED_TRACE(key);
        pduRecord(G, B, U).SearchStatus = QStringLiteral("1");
        // A disconnection would turn this into 0, as the next test shows.
        pduRecord(G, B, U).PrevState = -1;
        dispatch(entryOf({"", "", key, "03", "01", "", "001", "", ""}), statusWordReply('1', "OK"));
        EXPECT_EQ(pduRecord(G, B, U).PrevState, -1);
        EXPECT_EQ(link.pduLink(B, U).Disconnected, 0);
        EXPECT_TRUE(requests().isEmpty());
        EXPECT_TRUE(loop().isEmpty());
    }
}

TEST_F(ReplyDispatchW3, OtherKeysGoTheNoReplyRoad)
{
    struct Case
    {
        const char *key;
        const char *word;
    };
    // A key of neither table, and a refused clock or label setting.
    for (const Case &c : {Case {"1T02W", "OK"}, Case {"1T01W", "NA"}, Case {"2T03W", "NA"}}) {
        SCOPED_TRACE(std::string(c.key) + " " + c.word);
        // The previous round ended with a probe on the loop list and PrevState at 0, so both are
        // reset here.
        clearQueues();
        pduRecord(G, B, U).PrevState = -1;
        // Nothing to free, and the PDU answered thirty seconds ago.
        pduRecord(G, B, U).SearchStatus = QStringLiteral("0");
        pduRecord(G, B, U).LastReplyTime = QStringLiteral("2024/03/07 14:04:39");
        dispatch(entryOf({"", "", c.key, "03", "01", "", "", "", ""}),
                 statusWordReply('1', c.word));
        EXPECT_TRUE(requests().isEmpty());
        EXPECT_EQ(pduRecord(G, B, U).PrevState, -1);

        // Searching, the same completion is a disconnection at once.
        pduRecord(G, B, U).SearchStatus = QStringLiteral("1");
        dispatch(entryOf({"", "", c.key, "03", "01", "", "", "", ""}),
                 statusWordReply('1', c.word));
        EXPECT_EQ(pduRecord(G, B, U).PrevState, 0);
        EXPECT_EQ(loop(), (QList<QStringList> {{"", "", "3T18W", "03", "01", "", "", "1", "SXS"}}));
    }
}

} // namespace
} // namespace vxt
