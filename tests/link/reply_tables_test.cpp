/*
 * Pins the field widths in the MF and fan reply tables and the way a reply is cut by them into a
 * caller's list of texts. The tables are state shared by the test program: the fixture empties
 * both before a test, and a test then builds what it needs before it reads widths or cuts a reply.
 * Replies are put together as raw bytes, turned into mixed notation and cut into a list of
 * placeholder texts, so an index the splitter did not write still reads "untouched".
 */
#include "foundation/frame_notation.h"
#include "link/fan_reply_tables.h"
#include "link/mf_reply_tables.h"

#include <gtest/gtest.h>

#include <numeric>

using namespace vxt;

namespace {

int sum(const QList<qint16> &widths)
{
    // The int 0 makes the running total an int, wider than the qint16 widths it adds up.
    return std::accumulate(widths.begin(), widths.end(), 0);
}

QList<qint16> ones(int count)
{
    // Parentheses pick the constructor that takes a count and a value; braces would ask for a list
    // of the two numbers.
    return QList<qint16>(count, 1);
}

// The dispatcher's array: 200 texts.
QStringList dispatcherArray()
{
    // The placeholder is not empty on purpose: a field written as "" can then be told from one not
    // written.
    return QStringList(200, QStringLiteral("untouched"));
}

QString mixOf(const QByteArray &bytes)
{
    // Printable bytes become tokens as well: "ABC" gives <41><42><43>, so a field of n bytes is 4
    // * n characters long.
    return BytesToMixText(bytes);
}

// An EC box text record frame: header, the echoed MFGT, one byte, the record number, the
// 16-character text and the trailer.
QByteArray recordFrame(int record, const QByteArray &text)
{
    // 2 + 1 + 2 + 4 + 1 + 2 + 16 + 3 = 31 bytes. The zero byte needs QByteArray(1, '\0'), because
    // a literal would end at it. leftJustified pads but does not cut, so a text over 16 characters
    // would make the frame too long.
    return QByteArray("MF\x06") + "03" + "MFGT" + QByteArray(1, '\0')
        + QByteArray::number(record).rightJustified(2, '0') + text.leftJustified(16, ' ')
        + "\x03\r\n";
}

} // namespace

class ReplyTables : public testing::Test
{
protected:
    void SetUp() override
    {
        resetMFCommandTables();
        resetFanCommandTables();
    }
};

TEST_F(ReplyTables, AreEmptyUntilBuilt)
{
    EXPECT_TRUE(mfReplyFieldWidths("0x07M").isEmpty());
    EXPECT_TRUE(fanReplyFieldWidths("0x25F").isEmpty());
    QStringList fields = dispatcherArray();
    // Both replies have the full length for their keys, 29 and 26 bytes, so the fields stay
    // untouched for want of a table and not because the reply is short.
    GetMFReplyLength("0x03M", mixOf(QByteArray(29, 'A')), fields);
    GetFanReplyLength("0x24F", mixOf(QByteArray(26, 'A')), fields);
    EXPECT_EQ(fields, dispatcherArray());
}

TEST_F(ReplyTables, MFTablesHoldTheWidthsOfEachReadingCommand)
{
    InitMFCommandTable();
    // These five widths, 10 bytes in total, open the MF replies listed here. 0x03M, for one, is 10
    // + 16 + 3 = 29 bytes.
    const QList<qint16> head {2, 1, 2, 4, 1};
    EXPECT_EQ(mfReplyFieldWidths("0x02M"), head + ones(20) + QList<qint16> {3});
    // The outer parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(mfReplyFieldWidths("0x03M"), (head + QList<qint16> {16, 3}));
    EXPECT_EQ(mfReplyFieldWidths("0x04M"), head + QList<qint16> {2} + ones(20) + QList<qint16> {3});
    EXPECT_EQ(mfReplyFieldWidths("0x05M"),
              (QList<qint16> {2, 1, 2, 4, 1, 21, 4, 3, 4, 3, 3, 3, 3, 3, 3}));
    EXPECT_EQ(mfReplyFieldWidths("0x07M"),
              (QList<qint16> {2, 1, 2, 4, 1, 1, 4, 1, 4, 1, 3, 1, 3, 1, 1, 1,  1, 4,
                              1, 1, 1, 1, 4, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 14, 1, 3}));
    const QList<qint16> mfgt = mfReplyFieldWidths("0x06M");
    // An ASSERT, because the checks below index by group and read the last width: 15 groups of 8
    // fields and one closing field make 121.
    ASSERT_EQ(mfgt.size(), 121);
    for (int group = 0; group < 15; ++group)
        EXPECT_EQ(mfgt.mid(8 * group, 8), (QList<qint16> {2, 1, 2, 4, 1, 2, 16, 3})) << group;
    // The closing frame is one uncut field: 15 * 31 + 15 = 480 bytes.
    EXPECT_EQ(mfgt.last(), 15);

    const struct
    {
        const char *key;
        int fields;
        int bytes;
    } sizes[] = {{"0x02M", 26, 33}, {"0x03M", 7, 29},    {"0x04M", 27, 35},
                 {"0x05M", 15, 60}, {"0x06M", 121, 480}, {"0x07M", 36, 73}};
    for (const auto &size : sizes) {
        EXPECT_EQ(mfReplyFieldWidths(size.key).size(), size.fields) << size.key;
        EXPECT_EQ(sum(mfReplyFieldWidths(size.key)), size.bytes) << size.key;
    }
    // The acknowledgements of the setting commands have no table.
    for (const char *key : {"0x01M", "0x08M", "0x13M", "0x16M", "0x17M", "0x11M"})
        EXPECT_TRUE(mfReplyFieldWidths(key).isEmpty()) << key;
}

TEST_F(ReplyTables, FanTablesHoldTheWidthsOfEachReadingCommand)
{
    InitFanCommandTable();
    // The fan head is 7 bytes, not 10, because the reply code takes one byte where the MF replies
    // echo four.
    EXPECT_EQ(fanReplyFieldWidths("0x25F"),
              (QList<qint16> {2, 1, 2, 1, 1, 14, 2, 4, 3, 4, 3, 1, 1, 1, 1, 1, 3, 10, 3, 8}));
    EXPECT_EQ(fanReplyFieldWidths("0x22F"), (QList<qint16> {2, 1, 2, 1, 1, 22, 3}));
    for (const char *key : {"0x24F", "0x28F", "0x29F"})
        EXPECT_EQ(fanReplyFieldWidths(key), (QList<qint16> {2, 1, 2, 1, 1, 16, 3})) << key;
    EXPECT_EQ(fanReplyFieldWidths("0x31F"), (QList<qint16> {2, 1, 2, 1, 1, 5, 1, 1, 1, 1, 1, 3}));
    EXPECT_EQ(sum(fanReplyFieldWidths("0x25F")), 66);
    EXPECT_EQ(sum(fanReplyFieldWidths("0x22F")), 32);
    EXPECT_EQ(sum(fanReplyFieldWidths("0x31F")), 20);
    // 0x25M shares its digits with 0x25F, so the family letter is part of the key.
    for (const char *key : {"0x10F", "0x19F", "0x01F", "0x25M"})
        EXPECT_TRUE(fanReplyFieldWidths(key).isEmpty()) << key;
}

TEST_F(ReplyTables, BuildingAgainReplacesRatherThanAppends)
{
    InitMFCommandTable();
    InitMFCommandTable();
    InitFanCommandTable();
    InitFanCommandTable();
    // Appending would double the counts to 242 and 40 and shift no early field, so the size is
    // what shows it.
    EXPECT_EQ(mfReplyFieldWidths("0x06M").size(), 121);
    EXPECT_EQ(fanReplyFieldWidths("0x25F").size(), 20);
}

TEST_F(ReplyTables, CutsTheTextRecordsReplyIntoItsFrames)
{
    InitMFCommandTable();
    QByteArray bytes;
    for (int record = 0; record < 15; ++record)
        bytes += recordFrame(record, "Record " + QByteArray::number(record));
    // The closing frame has three zero bytes and no text: 2 + 1 + 2 + 4 + 3 + 3 = 15 bytes.
    bytes += QByteArray("MF\x06") + "03" + "MFGT" + QByteArray(3, '\0') + "\x03\r\n";
    ASSERT_EQ(bytes.size(), 480);

    QStringList fields = dispatcherArray();
    GetMFReplyLength("0x06M", mixOf(bytes), fields);
    for (int record = 0; record < 15; ++record) {
        // A record's fields start at 8 * record, with the number at +5, the text at +6 and the
        // trailer at +7; the text of record 2 is fields[22].
        const QString &text = fields[8 * record + 6];
        EXPECT_EQ(text.size(), 64);
        // The field still holds the padding blanks, 64 characters for 16 bytes; the conversion
        // drops them.
        EXPECT_EQ(ConvMixBytes(0, text, 3), QStringLiteral("Record %1").arg(record));
        EXPECT_EQ(ConvMixBytes(0, fields[8 * record + 5], 3),
                  QStringLiteral("%1").arg(record, 2, 10, QChar(u'0')));
        EXPECT_EQ(fields[8 * record + 7], "<03><0D><0A>");
    }
    EXPECT_EQ(fields[120], mixOf(bytes.right(15)));
    // The 121 fields fill indexes 0 to 120, and the rest of the array keeps its texts and its
    // size.
    EXPECT_EQ(fields[121], "untouched");
    EXPECT_EQ(fields.size(), 200);
}

TEST_F(ReplyTables, CutsTheManufacturingCodeOutOfItsReply)
{
    InitMFCommandTable();
    const QByteArray bytes = QByteArray("MF\x06") + "07" + "MFGN" + QByteArray(1, '\0')
        + "VXT0316A00123456" + "\x03\r\n";
    QStringList fields = dispatcherArray();
    GetMFReplyLength("0x03M", mixOf(bytes), fields);
    EXPECT_EQ(fields[0], "<4D><46>");
    EXPECT_EQ(fields[1], "<06>");
    EXPECT_EQ(fields[2], "<30><37>");
    EXPECT_EQ(fields[3], "<4D><46><47><4E>");
    EXPECT_EQ(ConvMixBytes(0, fields[5], 3), "VXT0316A00123456");
    EXPECT_EQ(fields[6], "<03><0D><0A>");
    EXPECT_EQ(fields[7], "untouched");
}

TEST_F(ReplyTables, LeavesTheFieldsOfKeysWithoutATableAlone)
{
    InitMFCommandTable();
    InitFanCommandTable();
    const QString ack
        = mixOf(QByteArray("MF\x06") + "00" + "MFCT" + QByteArray(1, '\0') + "OK" + "\x03\r\n");
    // 0x22F has a fan table, and both families are built here, so this shows that the MF splitter
    // does not look in the fan tables.
    for (const char *key : {"0x01M", "0x16M", "0x99M", "0x22F"}) {
        QStringList fields = dispatcherArray();
        GetMFReplyLength(key, ack, fields);
        EXPECT_EQ(fields, dispatcherArray()) << key;
    }
    for (const char *key : {"0x19F", "0x02M"}) {
        QStringList fields = dispatcherArray();
        GetFanReplyLength(key, ack, fields);
        EXPECT_EQ(fields, dispatcherArray()) << key;
    }
}

TEST_F(ReplyTables, ShortRepliesGiveShortAndEmptyFields)
{
    InitMFCommandTable();
    // Fields cut where the text ends; the reply check, not the splitter, guards the length.
    const QString reply = mixOf(QByteArray("MF\x06") + "03" + "MFGN" + QByteArray(1, '\0') + "ABC");
    QStringList fields = dispatcherArray();
    // The reply holds 10 + 3 bytes. Field 5 wants 16 and gets 3; field 6 starts past the end and
    // is set to an empty text, not left as it was.
    GetMFReplyLength("0x03M", reply, fields);
    EXPECT_EQ(fields[5], "<41><42><43>");
    EXPECT_EQ(fields[6], "");
    EXPECT_EQ(fields[7], "untouched");

    // The caller need not size the list: it grows to one entry for each of the seven widths.
    QStringList small;
    GetMFReplyLength("0x03M", reply, small);
    EXPECT_EQ(small.size(), 7);
}

TEST_F(ReplyTables, TheFanStatusReplyLeavesItsTrailerOut)
{
    InitFanCommandTable();
    QByteArray bytes = QByteArray("FA\x06") + "01" + "\x25" + QByteArray(1, '\0');
    // The loop ends on the size, adding 59 letters after the 7-byte head. Neighbouring letters
    // differ, so a cut that is off by one byte shows.
    for (int i = 0; bytes.size() < 66; ++i)
        bytes += char('a' + i % 26);
    bytes += "\x03\r\n";
    ASSERT_EQ(bytes.size(), 69);
    QStringList fields = dispatcherArray();
    GetFanReplyLength("0x25F", mixOf(bytes), fields);
    // Joined again, the 20 fields give the first 66 bytes, so the cuts leave no gap and no
    // overlap.
    EXPECT_EQ(fields.mid(0, 20).join(QString()), mixOf(bytes.left(66)));
    EXPECT_EQ(fields[19].size(), 32);
    EXPECT_EQ(fields[20], "untouched");
    EXPECT_EQ(fields[3], "<25>");
    EXPECT_EQ(fields[5], mixOf(bytes.mid(7, 14)));
}
