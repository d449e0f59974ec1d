#include "foundation/frame_notation.h"
#include "link/reply_check.h"
#include "link/reply_framing.h"
#include "tools/dongle-sim/sim_frames.h"

#include <gtest/gtest.h>

using namespace vxt;

namespace {

QString text(const QByteArray &bytes)
{
    return BytesToMixText(bytes);
}

} // namespace

TEST(ReplyFraming, DecidesWhenTheBytesMakeOneReply)
{
    const QByteArray box = sim::boxReply("03", "MFGN", 29);
    const QByteArray pdu = sim::unitReply("PH", "02", 0x02, 12);
    const QByteArray fan = sim::unitReply("FA", "01", 0x22, 32);
    struct Case
    {
        const char *name;
        QByteArray bytes;
        bool awaiting;
        ReplyAction action;
        const char *marker;
        QByteArray reply;
    };
    const Case cases[] = {
        {"nothing out", box, false, ReplyAction::Drop, "C09", {}},
        {"too short", box.left(10), true, ReplyAction::Wait, "", {}},
        {"box, no end yet", box.left(20), true, ReplyAction::Wait, "", {}},
        {"box", box, true, ReplyAction::Check, "C02", box},
        {"box and stray bytes",
         box
             + "MF\x06"
               "03xx\x03\r\n",
         true, ReplyAction::Check, "C02", box},
        {"other box", sim::boxReply("04", "MFGN", 29), true, ReplyAction::Wait, "", {}},
        {"fan unit", fan, true, ReplyAction::Check, "C03", fan},
        {"fan unit, no end", fan.left(20), true, ReplyAction::Wait, "", {}},
        {"fan unit, its end cut after 03", fan.chopped(2), true, ReplyAction::Wait, "", {}},
        {"other fan unit", sim::unitReply("FA", "02", 0x22, 32), true, ReplyAction::Wait, "", {}},
        {"pdu", pdu + "zz", true, ReplyAction::Check, "C07", pdu},
        {"pdu, 03 0D inside its data", pdu.left(6) + "\x03\r" + pdu.mid(6), true,
         ReplyAction::Check, "C07", pdu.left(6) + "\x03\r" + pdu.mid(6)},
        {"pdu newer protocol", sim::unitReply("PH", "02", 's', 20), true, ReplyAction::Return,
         "C06", sim::unitReply("PH", "02", 's', 20)},
        {"pdu, other unit", sim::unitReply("PH", "03", 0x02, 12), true, ReplyAction::Wait, "", {}},
        {"other kind",
         QByteArray("ZZ\x06"
                    "02abcdefgh\x03\r\n"),
         true,
         ReplyAction::Drop,
         "C08",
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString unit
            = QString::fromLatin1(c.bytes.mid(3, 2)) == u"03" && c.bytes.startsWith("MF")
            ? QStringLiteral("00")
            : QStringLiteral("02");
        const ChannelReply r
            = frameChannelReply(c.bytes, c.awaiting, "03", c.bytes.startsWith("FA") ? "01" : unit);
        EXPECT_EQ(r.action, c.action);
        EXPECT_EQ(r.marker, QString::fromLatin1(c.marker));
        EXPECT_EQ(r.reply, c.reply.isEmpty() ? QString() : text(c.reply));
    }
}

TEST(ReplyFraming, SeveralPduFramesAreWholeAtTheirLastFrame)
{
    const QByteArray three = sim::pduMultiFrameReply("01", 'i', 3, 40);
    EXPECT_EQ(frameChannelReply(three.left(80), true, "00", "01").action, ReplyAction::Wait);
    EXPECT_EQ(frameChannelReply(three.left(100), true, "00", "01").action, ReplyAction::Check);
    const ChannelReply whole = frameChannelReply(three, true, "00", "01");
    EXPECT_EQ(whole.marker, "C04");
    EXPECT_EQ(whole.reply, text(three));

    const QByteArray schedules = sim::pduScheduleReply("01");
    EXPECT_EQ(frameChannelReply(schedules.chopped(3), true, "00", "01").action, ReplyAction::Wait);
    const ChannelReply done = frameChannelReply(schedules, true, "00", "01");
    EXPECT_EQ(done.action, ReplyAction::Return);
    EXPECT_EQ(done.marker, "C05");
}

TEST(ReplyFraming, TheTextItemPiecesAreJoinedFromTheirFirstMF)
{
    // Stray bytes in front of every piece but the first, whose "MF" starts the reply.
    QByteArray all;
    for (const QByteArray &piece : sim::boxTextItemPieces("00"))
        all += (all.isEmpty() ? QByteArray() : QByteArray("\x07")) + piece;
    const ChannelReply r = frameChannelReply(all + "\x01\x02", true, "00", "");
    EXPECT_EQ(r.marker, "C01");
    EXPECT_EQ(r.reply.size(), 1920);
    EXPECT_TRUE(checkDeviceReply("0x06M", r.reply).accepted);
}

TEST(ReplyCheck, KindCodeKeyAndLengthMustFit)
{
    struct Case
    {
        const char *key;
        QByteArray reply;
        bool accepted;
    };
    const Case cases[] = {
        {"0x03M", sim::boxReply("00", "MFGN", 29), true},
        {"0x03M", sim::boxReply("00", "MFGN", 28), false},
        {"0x02M", sim::boxReply("00", "MFGN", 29), false},
        {"0x15M", sim::boxReply("00", "MFST", 15), true},
        {"0x16M", sim::boxReply("00", "MFST", 15), false},
        {"0x03M", sim::boxReply("00", "MFGN", 29, 0x15), false},
        {"0x03M", sim::boxReply("00", "MFXX", 29), false},
        {"0x60W", sim::pduMultiFrameReply("00", 'h', 4, 77), true},
        {"0x61W", sim::pduMultiFrameReply("00", 'h', 4, 77), false},
        {"0x01W", sim::unitReply("PH", "00", 0x02, 12), true},
        {"0x01W", sim::unitReply("PH", "00", 0x02, 13), false},
        {"0x12W", sim::unitReply("PH", "00", 0x07, 30), true},
        {"0x36W", sim::unitReply("PH", "00", 0x43, 9), true},
        {"0x01W", sim::unitReply("PH", "00", 0x7F, 12), false},
        {"0x19F", sim::unitReply("FA", "00", 0x12, 15), true},
        {"0x18F", sim::unitReply("FA", "00", 0x12, 15), false},
        {"0x03M", QByteArray("MF"), false},
        {"0x03M", QByteArray(), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.reply.toHex().toStdString());
        const CheckedReply r = checkDeviceReply(c.key, text(c.reply));
        EXPECT_EQ(r.accepted, c.accepted);
        if (c.accepted) {
            EXPECT_EQ(r.reply, text(c.reply));
        }
        EXPECT_FALSE(r.fanVariant.has_value());
    }
}

TEST(ReplyCheck, FanUnitRepliesTellTheLayout)
{
    QByteArray settings = sim::unitReply("FA", "00", 0x2A, 20);
    const CheckedReply standard = checkDeviceReply("0x31F", text(settings));
    ASSERT_TRUE(standard.accepted);
    EXPECT_EQ(standard.fanVariant, qint16(0));
    EXPECT_EQ(standard.reply, text(settings));

    settings.replace(12, 5, "001<7");
    const CheckedReply variant = checkDeviceReply("0x31F", text(settings));
    ASSERT_TRUE(variant.accepted);
    EXPECT_EQ(variant.fanVariant, qint16(-1));
    settings.replace(12, 5, "0003?");
    EXPECT_EQ(variant.reply, text(settings));

    QByteArray status = sim::unitReply("FA", "00", 0x25, 69);
    status.replace(41, 4, QByteArray::fromHex("060001C7"));
    const CheckedReply rewritten = checkDeviceReply("0x25F", text(status));
    ASSERT_TRUE(rewritten.accepted);
    EXPECT_EQ(rewritten.fanVariant, qint16(-1));
    EXPECT_EQ(rewritten.reply.size(), 276);
    EXPECT_EQ(rewritten.reply.mid(164, 16), "<06><00><00><3F>");
    // A refused variant reply tells nothing.
    status[2] = 0x15;
    EXPECT_FALSE(checkDeviceReply("0x25F", text(status)).fanVariant.has_value());
}

// Every length the check holds a reply to, one byte short and one byte long: only the length
// itself is taken. Rules without a length take any.
TEST(ReplyCheck, EveryLengthRuleTakesItsOwnLengthOnly)
{
    struct Rule
    {
        const char *key;
        QByteArray kind; // "MF", "PH" or "FA"
        QByteArray code; // the box's echo or the unit's code byte
        int bytes; // 0: any length
    };
    const Rule rules[] = {
        {"0x03M", "MF", "MFGN", 29}, {"0x02M", "MF", "MFGC", 33},  {"0x04M", "MF", "MFGO", 35},
        {"0x05M", "MF", "MFGS", 60}, {"0x06M", "MF", "MFGT", 480}, {"0x07M", "MF", "MFIO", 73},
        {"0x01M", "MF", "MFCT", 15}, {"0x08M", "MF", "MFSA", 15},  {"0x09M", "MF", "MFSO", 15},
        {"0x10M", "MF", "MFST", 15}, {"0x13M", "MF", "MFST", 15},  {"0x14M", "MF", "MFST", 15},
        {"0x15M", "MF", "MFST", 15}, {"0x17M", "MF", "MFST", 15},  {"0x16M", "MF", "MFBB", 15},
        {"0x60W", "PH", "\x68", 0},  {"0x61W", "PH", "\x69", 0},   {"0x01W", "PH", "\x02", 12},
        {"0x02W", "PH", "\x03", 12}, {"0x03W", "PH", "\x04", 12},  {"0x04W", "PH", "\x05", 12},
        {"0x12W", "PH", "\x0F", 12}, {"0x23W", "PH", "\x30", 12},  {"0x24W", "PH", "\x32", 12},
        {"0x29W", "PH", "\x39", 12}, {"0x31W", "PH", "\x3E", 12},  {"0x32W", "PH", "\x3F", 12},
        {"0x35W", "PH", "\x42", 12}, {"0x41W", "PH", "\x48", 12},  {"0x44W", "PH", "\x4B", 12},
        {"0x45W", "PH", "\x4C", 12}, {"0x52W", "PH", "\x55", 12},  {"0x63W", "PH", "\x5B", 12},
        {"0x06W", "PH", "\x07", 0},  {"0x36W", "PH", "\x43", 0},   {"0x59W", "PH", "\x6A", 0},
        {"0x25F", "FA", "\x25", 69}, {"0x22F", "FA", "\x22", 32},  {"0x24F", "FA", "\x24", 26},
        {"0x28F", "FA", "\x28", 26}, {"0x29F", "FA", "\x29", 26},  {"0x31F", "FA", "\x2A", 20},
        {"0x10F", "FA", "\x03", 12}, {"0x11F", "FA", "\x04", 12},  {"0x12F", "FA", "\x05", 12},
        {"0x16F", "FA", "\x09", 12}, {"0x01F", "FA", "\x0A", 12},  {"0x17F", "FA", "\x10", 12},
        {"0x18F", "FA", "\x11", 12}, {"0x19F", "FA", "\x12", 15},
    };
    for (const Rule &rule : rules) {
        SCOPED_TRACE(std::string(rule.key) + " " + rule.code.toHex().toStdString());
        const int length = rule.bytes != 0 ? rule.bytes : 40;
        for (const int bytes : {length - 1, length, length + 1}) {
            SCOPED_TRACE(bytes);
            const QByteArray reply = rule.kind == "MF"
                ? sim::boxReply("00", rule.code, bytes)
                : sim::unitReply(rule.kind, "00", rule.code.at(0), bytes);
            ASSERT_EQ(reply.size(), bytes);
            EXPECT_EQ(checkDeviceReply(rule.key, text(reply)).accepted,
                      rule.bytes == 0 || bytes == rule.bytes);
        }
    }
}

// Bytes the channel would go on waiting for beyond the longest reply are an overflow; bytes
// that make a reply, or that are dropped anyway, are taken as ever.
TEST(ReplyFraming, WaitingBeyondTheLongestReplyIsAnOverflow)
{
    const auto padded = [](const QByteArray &head, qint64 size) {
        return head + QByteArray(size - head.size(), 'A');
    };
    const QByteArray boxHead("MF\x06"
                             "03MFGN");
    const QByteArray box = sim::boxReply("03", "MFGN", 29);
    struct Case
    {
        const char *name;
        QByteArray bytes;
        bool awaiting;
        ReplyAction action;
    };
    const Case cases[] = {
        {"box reply without end, at the bound", padded(boxHead, MaxReplyBytes), true,
         ReplyAction::Wait},
        {"box reply without end, past it", padded(boxHead, MaxReplyBytes + 1), true,
         ReplyAction::Overflow},
        {"other box, past it",
         padded("MF\x06"
                "04MFGN",
                MaxReplyBytes + 1),
         true, ReplyAction::Overflow},
        {"fan unit without end",
         padded("FA\x06"
                "02\x22",
                MaxReplyBytes + 1),
         true, ReplyAction::Overflow},
        {"schedules without the OK frame",
         padded("PH\x06"
                "02g\x02",
                MaxReplyBytes + 1),
         true, ReplyAction::Overflow},
        {"several frames without the last",
         padded(sim::pduMultiFrameReply("02", 'h', 2, 60).left(65), MaxReplyBytes + 1), true,
         ReplyAction::Overflow},
        {"a whole reply and stray bytes", padded(box, MaxReplyBytes + 1), true, ReplyAction::Check},
        {"nothing out", padded(boxHead, MaxReplyBytes + 1), false, ReplyAction::Drop},
        {"other kind", padded("ZZ\x06", MaxReplyBytes + 1), true, ReplyAction::Drop},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ChannelReply r = frameChannelReply(c.bytes, c.awaiting, "03", "02");
        EXPECT_EQ(r.action, c.action);
        if (c.action == ReplyAction::Overflow) {
            EXPECT_TRUE(r.marker.isEmpty());
            EXPECT_TRUE(r.reply.isEmpty());
        }
    }
}
