/*
 * Drives the reply dispatcher with fan unit entries and checks what it leaves behind in the
 * request list, the loop list, tb_Process, the pending marks and the event and mail tables. The
 * fixture starts from an enabled unit that answered ten seconds before the fixed clock, so a
 * missing reply alone is no disconnection. A test joins nine fields into an entry, hands it over
 * with a reply text or "-" for no reply, and reads the state back. Passes of one table share the
 * same link and records, so each pass first puts back what it is going to check.
 */
#include "tests/core/reply_dispatch_fixture.h"
#include "tests/decode/box_fan_fixture.h"

namespace vxt {
namespace {

// This is the index of the unit, written "02" in the fifth field of an entry. The level text of
// its record is made from the index plus one.
constexpr int U = 2;

// A status reply of unit U with everything normal, the unit's own manufacturing code last.
QByteArray fanStatusReply(const QByteArray &code = "FU-1234A")
{
    // Every replace below puts in as many bytes as it takes out, so the fixed offsets that follow
    // stay valid. The code has to keep to eight characters for the same reason.
    QByteArray bytes = test::fanReplyFrame(U, '\x25', 69);
    bytes.replace(7, 14, "20240307140500");
    bytes.replace(23, 4, "0250");
    bytes.replace(30, 4, "0400");
    bytes[39] = '\x00';
    bytes[40] = '\x10';
    bytes[42] = '\x00';
    bytes[43] = '\x01';
    bytes[44] = '\xFF';
    // Twenty half-bytes are filled from byte 54 downwards, the low half first. Position 0 is the
    // low half of byte 54, position 1 its high half, and position 19 the high half of byte 45, so
    // byte 44 set above stays untouched.
    for (int position = 0; position < 20; ++position) {
        char &byte = bytes[54 - position / 2];
        // The mask keeps the other half of the byte, so after both of its positions a byte holds
        // 0x11.
        byte = position % 2 == 0 ? char((byte & 0xF0) | 0x1) : char((byte & 0x0F) | 0x10);
    }
    bytes.replace(58, 8, code);
    return bytes;
}

class ReplyDispatchFan : public test::ReplyDispatchTest
{
protected:
    void SetUp() override
    {
        test::ReplyDispatchTest::SetUp();
        // A skip or a failed ASSERT in the base SetUp returns only from that function, so it has
        // to be asked for here before more records are filled.
        if (IsSkipped() || HasFatalFailure())
            return;
        FanUnitRecord &fan = configureFanUnit(U);
        fan.ManufacturingCode = QStringLiteral("FU-1234A");
        fan.LastReplyTime = QStringLiteral("2024/03/07 14:04:59");
    }

    static QString reply(const QByteArray &bytes) { return BytesToMixText(bytes); }
    static QString setReply(char code) { return reply(test::fanReplyFrame(U, code, 10)); }
    // The nine fields are process id, requester, key, box, unit, item, value, scan and completion
    // key. Only key and scan matter to these tests, the rest stays empty.
    static QStringList read(const char *key, const char *scan = "")
    {
        return {"", "", key, "03", "02", "", "", scan, ""};
    }
};

TEST_F(ReplyDispatchFan, PollingEntryGoesBackWithoutItemAndValue)
{
    // Scan "0" marks a polling entry, which returns to the loop even when no reply came. For a fan
    // unit the item "7" and value "8" are dropped, while the box and PDU tests expect theirs to be
    // kept.
    dispatch(entryOf({"", "admin", "0x25F", "03", "02", "7", "8", "0", "FFS010302"}),
             QStringLiteral("-"));
    EXPECT_EQ(loop(), QList<QStringList> {read("0x25F", "0")});
}

TEST_F(ReplyDispatchFan, StatusReplyQueuesTheReadsOnAFirstScanOrForANewUnit)
{
    struct Case
    {
        const char *scan;
        QByteArray code;
        bool followUps;
    };
    const Case cases[] = {
        {"0", "FU-1234A", false},
        {"", "FU-1234A", false},
        {"1", "FU-1234A", true},
        {"0", "FU-9999Z", true}, // another unit at this place
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.scan) + " " + c.code.toStdString());
        // The link outlives a pass. Without this the fourth case would still find the seven reads
        // queued by the third.
        link.ToDELRequestList(B, 0);
        // Starting from -1, disconnected, shows that it is the reply that brings the link back to
        // 0.
        link.ToSET_FanUnitDisconnected(B, U, -1);
        FanUnitRecord &fan = fanUnitRecord(G, B, U);
        fan.LastReplyTime = QStringLiteral("2024/03/07 14:04:59");
        fan.ManufacturingCode = QStringLiteral("FU-1234A");
        fan.Enable = QStringLiteral("1");

        dispatch(entryOf(read("0x25F", c.scan)), reply(fanStatusReply(c.code)));

        // The time comes from the fixed clock, not from the 14:05:00 inside the frame.
        EXPECT_EQ(fan.LastReplyTime, u"2024/03/07 14:05:09");
        EXPECT_EQ(link.fanUnitLink(B, U).Disconnected, 0);
        // Front first. The leading status read has scan "0" and so becomes the polling entry,
        // while the other six have an empty scan and run once.
        const QList<QStringList> followUps {read("0x25F", "0"), read("0x31F"), read("0x29F"),
                                            read("0x28F"),      read("0x24F"), read("0x22F"),
                                            read("0x01F")};
        EXPECT_EQ(requests(), c.followUps ? followUps : QList<QStringList> {});
    }
    EXPECT_TRUE(errorLines().isEmpty()) << errorLines().join(u'\n').toStdString();
}

TEST_F(ReplyDispatchFan, SettingRepliesAndTheirKeys)
{
    struct Case
    {
        char code;
        const char *key;
        const char *prefix; // nullptr: not accepted
        const char *reread;
    };
    // A reply counts only when its code fits the key of the entry: '\x04' is taken for 0x11F and
    // refused for 0x12F.
    const Case cases[] = {
        {'\x04', "0x11F", "Fan001", "0x28F"}, {'\x05', "0x12F", "Fan002", "0x24F"},
        {'\x10', "0x17F", "Fan003", "0x29F"}, {'\x12', "0x10F", "Fan003", "0x25F"},
        {'\x03', "0x19F", "Fan003", "0x25F"}, {'\x09', "0x16F", "Fan003", "0x25F"},
        {'\x04', "0x12F", nullptr, nullptr},  {'\x10', "0x11F", nullptr, nullptr},
        {'\x0A', "0x01F", "", nullptr}, // the clock setting: taken, nothing follows
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        link.ToDELRequestList(B, 0);
        db.connection().execute(QStringLiteral("DELETE FROM \"tb_Process\""));
        // Set anew in each pass, because a refused reply leaves "-" behind.
        PDUPendingMarks(G, B, 2)[2] = QStringLiteral("set");
        addProcessRow(QStringLiteral("SET000111222333444"));

        dispatch(
            entryOf({"SET000111222333444", "admin", c.key, "03", "02", "", "", "-", "PPS050302"}),
            setReply(c.code));

        if (!c.prefix) {
            // Handled like no reply: the completion key's mark is freed.
            EXPECT_TRUE(requests().isEmpty());
            EXPECT_EQ(PDUPendingMarks(G, B, 2)[2], u"-");
            EXPECT_TRUE(processRows().isEmpty());
            continue;
        }
        // The setting was accepted, so the mark is not freed here. Where a re-read follows, it
        // carries the completion key on.
        EXPECT_EQ(PDUPendingMarks(G, B, 2)[2], u"set");
        if (!c.reread) {
            EXPECT_TRUE(requests().isEmpty());
            EXPECT_TRUE(processRows().isEmpty());
            continue;
        }
        // The id is a prefix of six characters and twelve random digits, which maskedRequests
        // turns into '#'. The requester is taken over from the setting entry.
        const QStringList expected {QString::fromLatin1(c.prefix) + QString(12, u'#'),
                                    "admin",
                                    c.reread,
                                    "03",
                                    "02",
                                    "",
                                    "",
                                    "",
                                    "PPS050302"};
        EXPECT_EQ(maskedRequests(), QList<QStringList> {expected});
        // The row of the finished setting is gone and the only one left belongs to the re-read,
        // under the very id that was queued.
        const QString id = requests().value(0).value(0);
        EXPECT_EQ(processRows(), QStringList {id + QStringLiteral("|01|04")});
    }
}

TEST_F(ReplyDispatchFan, DisconnectionAfterSixtySecondsOrAtOnceWhileSearching)
{
    struct Case
    {
        const char *lastReply;
        const char *searchStatus;
        bool disconnected;
    };
    // Counted to 14:05:09, the first case is 59 seconds of silence and stays connected, and the
    // second is exactly 60 and disconnects. The third has no silence at all, but SearchStatus "1"
    // disconnects regardless.
    const Case cases[] = {
        {"2024/03/07 14:04:10", "0", false},
        {"2024/03/07 14:04:09", "0", true},
        {"2024/03/07 14:05:09", "1", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lastReply);
        link.ToSET_FanUnitDisconnected(B, U, 0);
        link.ToDELLoopList(B, 0);
        FanUnitRecord &fan = fanUnitRecord(G, B, U);
        // Has to be written in each pass, since a disconnection moves the last reply time back by
        // a day.
        fan.LastReplyTime = QString::fromLatin1(c.lastReply);
        fan.SearchStatus = QString::fromLatin1(c.searchStatus);
        dispatch(entryOf(read("0x22F")), QStringLiteral("-"));
        EXPECT_EQ(link.fanUnitLink(B, U).Disconnected, c.disconnected ? -1 : 0);
        // The entry has an empty scan and does not return to the loop itself, so a single loop
        // entry can only be the probe.
        EXPECT_EQ(loop().size(), c.disconnected ? 1 : 0);
    }
}

TEST_F(ReplyDispatchFan, DisconnectedUnitLosesItsEntriesAndIsProbed)
{
    currentSettings().Debug.disconnect_debug_log_tofile = QStringLiteral("1");
    FanUnitRecord &fan = fanUnitRecord(G, B, U);
    fan.LastReplyTime = QStringLiteral("2024/03/07 14:00:00");
    fan.FanUnitStatus = QStringLiteral("1");
    const QString own = entryOf(read("0x24F"));
    const QString ownLoop = entryOf(read("0x25F", "0"));
    const QString otherUnit = entryOf({"", "", "0x24F", "03", "01", "", "", "", ""});
    const QString box = entryOf({"", "", "0x05M", "03", "", "", "", "", ""});
    // Without the third argument an entry goes to the front, with true to the end. The list is
    // therefore own, otherUnit, box, and the last two must keep that order.
    link.ToSETRequestList(B, own);
    link.ToSETRequestList(B, otherUnit, true);
    link.ToSETRequestList(B, box, true);
    link.ToSETLoopList(B, ownLoop);

    dispatch(entryOf({"", "admin", "0x29F", "03", "02", "4", "5", "", ""}), QStringLiteral("-"));

    // The last four digits of the event key are box 03 and unit 02, as indexes.
    const QStringList text = GetDeviceEventText(G, "FU0010302", "", 1).split(QChar(30));
    EXPECT_EQ(eventKinds(), QStringList {text.value(0) + u'|' + text.value(1)});
    EXPECT_EQ(mailCount(), 1);
    EXPECT_EQ(fan.PrevState, 0);
    EXPECT_EQ(link.fanUnitLink(B, U).Disconnected, -1);
    // The listener hears of the deleted request first and of the deleted loop entry after it.
    EXPECT_EQ(listener.deleted, (QStringList {own, ownLoop}));
    EXPECT_EQ(link.deviceRequests(B), (QStringList {otherUnit, box}));
    // The probe carries item and value of the failed entry.
    EXPECT_EQ(loop(), (QList<QStringList> {{"", "", "0x25F", "03", "02", "4", "5", "1", ""}}));
    // Exactly one day before the clock, so the next missing reply is far beyond the 60 seconds.
    EXPECT_EQ(fan.LastReplyTime, u"2024/03/06 14:05:09");
    EXPECT_EQ(fan.FanUnitStatus, u"0");
    EXPECT_EQ(debugLines(QStringLiteral("G0_M3")),
              QStringList {"F_VXT.U_IPD_EventToReturnDeviceData = MF Level 3-FAN Level 2 is "
                           "disconnected (Disc_030)"});

    // The failed probe: one event in all, a mail each time.
    Clock::advance(1000);
    dispatch(entryOf({"", "", "0x25F", "03", "02", "4", "5", "1", ""}), QStringLiteral("-"));
    EXPECT_EQ(eventCount(), 1);
    EXPECT_EQ(mailCount(), 2);
    // The loop still held the same probe, and the second failure does not add it twice.
    EXPECT_EQ(loop().size(), 1);
    EXPECT_TRUE(errorLines().isEmpty()) << errorLines().join(u'\n').toStdString();
}

} // namespace
} // namespace vxt
