/*
 * Checks the readers that take values out of a reply field, a text in which each byte is written
 * as a two-digit hex token such as <A5>. The first tests cover the digit and bit conversions; the
 * later ones cover readers that pick bit pairs, single bits, characters, addresses, words and
 * dates out of a whole field. Numbering differs between readers, some counting from the left and
 * others from the last bit, so the tables fix the direction as well as the result. BitsToMixDigits
 * goes the other way and builds tokens from a bit text.
 */
#include "foundation/frame_notation.h"
#include "foundation/hex_digits.h"
#include "foundation/reply_fields.h"

#include <gtest/gtest.h>

namespace vxt {
namespace {

// A field in pure form holding the given characters.
QString field(const char *characters)
{
    // The QByteArray ends at the first zero byte, so this helper suits characters only; binary
    // data needs an explicit length, as tenBytes below has.
    return BytesToMixText(QByteArray(characters));
}

TEST(ReplyFields, DigitFunctions)
{
    // Only the first character is tested, and only uppercase letters pass.
    EXPECT_TRUE(IsHexDigitChar(QStringLiteral("A5")));
    EXPECT_TRUE(IsHexDigitChar(QStringLiteral("9x")));
    EXPECT_FALSE(IsHexDigitChar(QStringLiteral("a5")));
    EXPECT_FALSE(IsHexDigitChar(QString()));

    struct IntCase
    {
        const char *text;
        qint16 expected;
    };
    // Both letter cases are read here, and parsing stops at the first character that is no hex
    // digit: "1FZ" gives 0x1F, which is 31. Values above 32767 give 0 instead of wrapping to a
    // negative number, while leading zeros do no harm.
    const IntCase ints[] = {{"1F4", 500},       {"1f4", 500}, {"7FFF", 32767},
                            {"8000", 0},        {"FFFF", 0},  {"FFFFFFFFF", 0},
                            {"0000001F4", 500}, {"1FZ", 31},  {"Z1", 0},
                            {" 1", 0},          {"", 0},      {"0", 0}};
    for (const IntCase &c : ints)
        EXPECT_EQ(HexTextToInt16(QString::fromLatin1(c.text)), c.expected) << c.text;

    struct TextCase
    {
        const char *text;
        const char *expected;
    };
    // Each digit becomes four bits, with one to four uppercase digits accepted. Anything else
    // gives a single "0", which readers built on such a text must expect to be shorter than a
    // byte.
    const TextCase bins[] = {{"A5", "10100101"}, {"1", "0001"},     {"FFFF", "1111111111111111"},
                             {"a5", "0"},        {"12345", "0"},    {"", "0"},
                             {"1G", "0"},        {"2D", "00101101"}};
    for (const TextCase &c : bins)
        EXPECT_EQ(HexDigitsToBinText(QString::fromLatin1(c.text)), QString::fromLatin1(c.expected))
            << c.text;

    // Exactly four characters, each 0 or 1, are needed; any other text gives "0", the same as a
    // true zero.
    const TextCase nibbles[] = {{"0000", "0"}, {"0101", "5"},  {"1010", "A"}, {"1111", "F"},
                                {"101", "0"},  {"10100", "0"}, {"10a0", "0"}, {"", "0"}};
    for (const TextCase &c : nibbles)
        EXPECT_EQ(BinNibbleToHexDigit(QString::fromLatin1(c.text)), QString::fromLatin1(c.expected))
            << c.text;
}

TEST(ReplyFields, BitPairs)
{
    struct Case
    {
        const char *field;
        qint16 pair;
        const char *bitPair;
        const char *dashZero;
        const char *orBits;
    };
    // Pair 0 is bits 3 and 2 of the last byte, pair 1 is bits 1 and 0. For <06>, low half 0110,
    // that gives 01 = 1 and 10 = 2. MixBitPairDashZero differs only in reading the no-value byte
    // as 0, and MixBitPairOrBits only in writing pair 1 as binary digits without a leading zero.
    // Where a field reads as the single "0", pair 0 is still "0" but pair 1 finds nothing.
    const Case cases[] = {
        {"<A5>", 0, "1", "1", "1"},
        {"<A5>", 1, "1", "1", "1"},
        // The no-value byte "-" is 0010 1101.
        {"<2D>", 0, "3", "0", "3"},
        {"<2D>", 1, "1", "0", "1"},
        {"<06>", 0, "1", "1", "1"},
        {"<06>", 1, "2", "2", "10"},
        {"<07>", 1, "3", "3", "11"},
        {"<04>", 1, "0", "0", "0"},
        {"<0C>", 0, "3", "3", "3"},
        // Two bytes: the low bits of the last one.
        {"<FF><06>", 0, "1", "1", "1"},
        {"<FF><06>", 1, "2", "2", "10"},
        {"<A5>", 2, "", "", ""},
        {"<A5>", -1, "", "", ""},
        // More than two bytes, or none, read as "0".
        {"<01><02><03>", 0, "0", "0", "0"},
        {"<01><02><03>", 1, "", "", ""},
        {"", 0, "0", "0", "0"},
        {"<0g>", 0, "0", "0", "0"},
        // Pieces that are no tokens add no digits, however many there are.
        {"<01>abcd<06>", 1, "2", "2", "10"},
        {"<01>abcdabcdabcd<06>", 1, "2", "2", "10"},
    };
    for (const Case &c : cases) {
        const QString f = QString::fromLatin1(c.field);
        EXPECT_EQ(MixBitPair(f, c.pair), QString::fromLatin1(c.bitPair)) << c.field << c.pair;
        EXPECT_EQ(MixBitPairDashZero(f, c.pair), QString::fromLatin1(c.dashZero))
            << c.field << c.pair;
        EXPECT_EQ(MixBitPairOrBits(f, c.pair), QString::fromLatin1(c.orBits)) << c.field << c.pair;
    }
}

TEST(ReplyFields, NibblesAndSingleBits)
{
    // Each byte gives its low four bits, 0101 and 1100 here. The reversed form turns the bits
    // round within each byte and keeps the byte order, giving 1010 and 0011.
    EXPECT_EQ(MixLowNibbleBits(QStringLiteral("<A5><3C>")), QStringLiteral("01011100"));
    EXPECT_EQ(MixLowNibbleBitsReversed(QStringLiteral("<A5><3C>")), QStringLiteral("10100011"));
    EXPECT_EQ(MixLowNibbleBits(QStringLiteral("<0F><00><08>")), QStringLiteral("111100001000"));
    EXPECT_EQ(MixLowNibbleBitsReversed(QStringLiteral("<0F><00><08>")),
              QStringLiteral("111100000001"));
    EXPECT_EQ(MixLowNibbleBits(QString()), QString());
    EXPECT_EQ(MixLowNibbleBitsReversed(QStringLiteral("<4")), QString());

    struct MidCase
    {
        const char *field;
        qint32 start;
        qint32 length;
        const char *expected;
    };
    // 0x92 is 1001 0010: bits 7, 4 and 1 are set; 0x6D is 0110 1101: all three clear.
    const MidCase mids[] = {
        {"<92>", 1, 1, "1"},
        {"<92>", 4, 1, "1"},
        {"<92>", 7, 1, "1"},
        {"<6D>", 1, 1, "0"},
        {"<6D>", 4, 1, "0"},
        {"<6D>", 7, 1, "0"},
        {"<92>", 5, 4, "0010"},
        {"<92>", 8, 5, "0"},
        {"<92>", 9, 1, ""},
        {"<92>", 0, 1, ""},
        {"<92>", 1, -1, ""},
        {"<01><02><03>", 1, 1, "0"},
        {"<01><80>", 9, 8, "10000000"},
    };
    for (const MidCase &c : mids)
        EXPECT_EQ(MixBitsMid(QString::fromLatin1(c.field), c.start, c.length),
                  QString::fromLatin1(c.expected))
            << c.field << " " << c.start << " " << c.length;

    struct Case
    {
        const char *field;
        const char *expected;
    };
    // The two bits at positions 5 and 6 from the left are read: <0C> is 0000 1100, so 11 gives
    // "3". A zero pair keeps both characters, "00", and a field of three bytes has no position 5
    // to read.
    const Case cfm[] = {{"<00>", "00"}, {"<0C>", "3"},  {"<04>", "1"},
                        {"<08>", "2"},  {"<F3>", "00"}, {"<01><02><03>", ""}};
    for (const Case &c : cfm)
        EXPECT_EQ(MixBitPair5(QString::fromLatin1(c.field)), QString::fromLatin1(c.expected))
            << c.field;

    struct BitCase
    {
        const char *field;
        qint32 bit;
        const char *expected;
    };
    // Bit 0 is the lowest bit of the last byte, the opposite direction to MixBitsMid. <01><80> is
    // 0x0180, so bits 7 and 8 are set. Four bytes work here as well: 0x01020304 has bits 17 and 24
    // set.
    const BitCase bits[] = {{"<01><80>", 0, "0"},
                            {"<01><80>", 7, "1"},
                            {"<01><80>", 8, "1"},
                            {"<01><80>", 9, "0"},
                            {"<01><80>", 15, "0"},
                            {"<01><80>", 16, ""},
                            {"<01><80>", -1, ""},
                            {"<01><02><03><04>", 24, "1"},
                            {"<01><02><03><04>", 26, "0"},
                            {"<01><02><03><04>", 17, "1"},
                            {"", 0, ""}};
    for (const BitCase &c : bits)
        EXPECT_EQ(MixBitAt(QString::fromLatin1(c.field), c.bit), QString::fromLatin1(c.expected))
            << c.field << " " << c.bit;
}

TEST(ReplyFields, NibbleBitPairsOfATenByteField)
{
    // The last byte 0x6C holds item 0 (1100) and item 1 (0110); the one before, 0x03, item 2
    // (0011) and item 3 (0000).
    const QString tenBytes
        = BytesToMixText(QByteArray("\xF0\x11\x22\x33\x44\x55\x66\x77\x03\x6C", 10));
    struct Case
    {
        qint32 item;
        qint32 pair;
        const char *expected;
    };
    // Pair 1 gives the lower two bits of an item as a number, so item 19, the high half of 0xF0,
    // gives 3. Pair 0 covers the upper two but gives 1 for 11, as items 0 and 19 show. Other pair
    // numbers give "0". The largest and smallest qint32 items are included because four times
    // either does not fit in 32 bits.
    const Case cases[] = {
        {0, 1, "0"},
        {0, 0, "1"},
        {1, 1, "2"},
        {1, 0, "1"},
        {2, 1, "3"},
        {2, 0, "0"},
        {3, 5, "0"},
        {3, 0, "0"},
        {19, 0, "1"},
        {19, 1, "3"},
        {0, -7, "0"},
        // Item 20 lies before the field's first bit: the failure value.
        {20, 0, "0"},
        {20, 1, "0"},
        {qint32(0x7FFFFFFF), 1, "0"},
        // A negative item lies beyond the field: nothing to read.
        {-1, 1, ""},
        {-1, 0, ""},
        {qint32(-0x7FFFFFFF - 1), 0, ""},
    };
    // A broken token gives no bits; the bits after the tenth byte are never read, in a field
    // longer than any that is read in place.
    const QString brokenFirst = QStringLiteral("<ZZ>") + tenBytes;
    const QString twentyBytes = tenBytes + BytesToMixText(QByteArray(10, '\x5A'));
    for (const Case &c : cases) {
        const QString expected = QString::fromLatin1(c.expected);
        EXPECT_EQ(MixNibbleBitPair(tenBytes, c.item, c.pair), expected) << c.item << " " << c.pair;
        EXPECT_EQ(MixNibbleBitPair(brokenFirst, c.item, c.pair), expected)
            << c.item << " " << c.pair;
        // Negative items are left out for the long field: their empty result rests on the field
        // ending after ten bytes, and this one goes on.
        if (c.item >= 0) {
            EXPECT_EQ(MixNibbleBitPair(twentyBytes, c.item, c.pair), expected)
                << c.item << " " << c.pair;
        }
    }
    // The positions are fixed, so a shorter field has nothing there.
    EXPECT_EQ(MixNibbleBitPair(QStringLiteral("<6C>"), 0, 1), QString());
}

TEST(ReplyFields, CharactersAtATokenNumber)
{
    const QString text = QStringLiteral("<41><20><00><42><30><31><32><33><34>");
    struct Case
    {
        qint16 token;
        const char *charAt;
        const char *to01;
        const char *flag;
    };
    // Tokens count from 0. Blank and zero bytes give nothing, as does a token past the end. The
    // two mapping readers differ on the same digits: "1" stays 1 in MixCharAtTo01 but becomes 0 in
    // MixCharAtToFlag, and "2" becomes 0 in the first and 1 in the second. Other characters pass
    // through, and only MixCharAtToFlag answers "0" for a negative number.
    const Case cases[] = {
        {0, "A", "A", "A"}, {1, "", "", ""},    {2, "", "", ""},     {3, "B", "B", "B"},
        {4, "0", "0", "0"}, {5, "1", "1", "0"}, {6, "2", "0", "1"},  {7, "3", "1", "1"},
        {8, "4", "4", "4"}, {9, "", "", ""},    {32767, "", "", ""}, {-1, "", "", "0"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(MixCharAt(text, c.token), QString::fromLatin1(c.charAt)) << c.token;
        EXPECT_EQ(MixCharAtTo01(text, c.token), QString::fromLatin1(c.to01)) << c.token;
        EXPECT_EQ(MixCharAtToFlag(text, c.token), QString::fromLatin1(c.flag)) << c.token;
    }
    // A token cut off before its closing bracket counts as absent. The null QString expected here
    // equals an empty one in Qt comparisons.
    EXPECT_EQ(MixCharAt(QStringLiteral("<41><4"), 1), QString());
}

TEST(ReplyFields, TextsAddressesAndWords)
{
    EXPECT_EQ(MixBytesToText(QStringLiteral("<41><42><43>"), 2), QStringLiteral("AB"));
    // Blank and zero bytes are dropped, as is <26>, the ampersand, in the next check. A count
    // beyond the field's end is allowed.
    EXPECT_EQ(MixBytesToText(QStringLiteral("<20><41><00>"), 5), QStringLiteral("A"));
    EXPECT_EQ(MixBytesToText(QStringLiteral("<41><26><42>"), 9), QStringLiteral("AB"));
    EXPECT_EQ(MixBytesToText(QStringLiteral("<41><42>"), 0), QString());
    EXPECT_EQ(MixBytesToText(QStringLiteral("<41><42>"), -1), QString());

    struct Case
    {
        const char *field;
        const char *expected;
    };
    // Four parts and three dots come out whatever the field holds. A broken or missing token
    // leaves its part empty, and a fifth byte is ignored.
    const Case ips[] = {{"<C0><A8><00><0A>", "192.168.0.10"},
                        {"<C0><G8><00><0A>", "192..0.10"},
                        {"<C0><A8>", "192.168.."},
                        {"", "..."},
                        {"<C0><A8><00><0A><FF>", "192.168.0.10"}};
    for (const Case &c : ips)
        EXPECT_EQ(MixBytesToIPAddress(QString::fromLatin1(c.field)),
                  QString::fromLatin1(c.expected))
            << c.field;

    // The characters between the brackets are copied without a hex check, so "zz" survives and a
    // cut token still gives its "1". Five colons are present even for an empty field.
    const Case macs[] = {{"<00><1A><2B><3C><4D><5E>", "00:1A:2B:3C:4D:5E"},
                         {"<zz><1A><2B><3C><4D><5E>", "zz:1A:2B:3C:4D:5E"},
                         {"<00><1A>", "00:1A::::"},
                         {"<00><1", "00:1::::"},
                         {"", ":::::"}};
    for (const Case &c : macs)
        EXPECT_EQ(MixBytesToMACText(QString::fromLatin1(c.field)), QString::fromLatin1(c.expected))
            << c.field;

    // The bytes form one number, highest byte first: <01><F4> is 1 * 256 + 244 = 500. Anything
    // above 32767 gives "0", and the no-value byte is read as plain 45.
    const Case words[] = {{"<01><F4>", "500"}, {"<80><00>", "0"},      {"<7F><FF>", "32767"},
                          {"<05>", "5"},       {"<00><00><10>", "16"}, {"<01><00><00>", "0"},
                          {"", "0"},           {"<2D>", "45"}};
    for (const Case &c : words)
        EXPECT_EQ(MixBytesToWordText(QString::fromLatin1(c.field)), QString::fromLatin1(c.expected))
            << c.field;
}

TEST(ReplyFields, DatesAndTimes)
{
    EXPECT_EQ(MixTextToDateTime(field("20240229235958")), QStringLiteral("2024/02/29 23:59:58"));
    // Digits are not tested, and a short field leaves its parts empty.
    EXPECT_EQ(MixTextToDateTime(field("2024ab")), QStringLiteral("2024/ab/ ::"));
    EXPECT_EQ(MixTextToDateTime(QString()), QStringLiteral("// ::"));
    // The filtered characters of the field count, not its bytes.
    EXPECT_EQ(MixTextToDateTime(QStringLiteral("<20>") + field("20240101") + QStringLiteral("<00>")
                                + field("120000")),
              QStringLiteral("2024/01/01 12:00:00"));

    const QString noValue = noValueField();
    // The no-value test comes before the index is used, so even -1 gives a dash.
    EXPECT_EQ(MixDigitsToDateTime(noValue, 0), QStringLiteral("-"));
    EXPECT_EQ(MixDigitsToDateTime(noValue, 1), QStringLiteral("-"));
    EXPECT_EQ(MixDigitsToDateTime(noValue, -1), QStringLiteral("-"));
    // Index 0 puts "20" before a two-digit year and lays out the date. Index 1 returns the
    // characters from position 13 on without any layout, which is why "DEFG" comes back bare.
    EXPECT_EQ(MixDigitsToDateTime(field("240229235958"), 0), QStringLiteral("2024/02/29 23:59:58"));
    EXPECT_EQ(MixDigitsToDateTime(field("2402"), 0), QStringLiteral("2024/02/ ::"));
    EXPECT_EQ(MixDigitsToDateTime(field("0123456789ABCDEFG"), 1), QStringLiteral("DEFG"));
    EXPECT_EQ(MixDigitsToDateTime(field("0123456789ABC"), -1), QString());
    EXPECT_EQ(MixDigitsToDateTime(field("--"), 0), QStringLiteral("20--// ::"));
}

TEST(ReplyFields, FlagsAndFrameDigits)
{
    EXPECT_EQ(FlagText01(QStringLiteral("0")), QStringLiteral("0"));
    EXPECT_EQ(FlagText01(QStringLiteral("1")), QStringLiteral("1"));
    // Only the exact text "0" gives "0"; "00" and an empty text count as set.
    EXPECT_EQ(FlagText01(QStringLiteral("00")), QStringLiteral("1"));
    EXPECT_EQ(FlagText01(QString()), QStringLiteral("1"));

    struct Case
    {
        const char *bits;
        const char *expected;
    };
    // The leftmost bit of each group is the lowest: 0101 is 2 + 8 = 10, and 0x30 + 10 gives <3A>.
    // The group counts below fit a last group index of length / 4 - 1 rounded half to even: 6
    // characters give 0.5, so index 0 and one group; 10 give 1.5, so index 2 and three groups.
    // Absent bits and characters other than 1 add nothing, so "1x21" is 1 + 8 = 9.
    const Case cases[] = {
        {"10000000", "<31><30>"},
        {"1111", "<3F>"},
        {"0101", "<3A>"},
        {"0000", "<30>"},
        {"1001", "<39>"},
        {"", ""},
        // Group counts from the length, a half going to the even count: 6 characters make one
        // group, 10 make three, 2 and 3 make one, 1 makes none.
        {"101010", "<35>"},
        {"1010101011", "<35><35><33>"},
        {"01", "<32>"},
        {"111", "<37>"},
        {"1", ""},
        {"1x21", "<39>"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(BitsToMixDigits(QString::fromLatin1(c.bits)), QString::fromLatin1(c.expected))
            << c.bits;

    // 48 bits make 12 tokens of four characters each. The first group gives 1, the ten zero groups
    // give 0, and 1111 gives 0x3F, the question mark at the end.
    const QString mask = QStringLiteral("1000") + QString(40, u'0') + QStringLiteral("1111");
    const QString digits = BitsToMixDigits(mask);
    EXPECT_EQ(digits.size(), 12 * 4);
    EXPECT_EQ(MixTextToPlainText(digits), QStringLiteral("10000000000?"));
}

} // namespace
} // namespace vxt
