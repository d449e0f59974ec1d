#include "foundation/frame_notation.h"
#include "foundation/hex_digits.h"
#include "platform/failure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

namespace vxt {
namespace {

QString latin1(const char *text, qsizetype size = -1)
{
    return QString::fromLatin1(text, size);
}

TEST(HexDigits, IsHexDigitsTextTakesUpperCaseDigitsOnly)
{
    struct Case
    {
        const char *text;
        bool expected;
    };
    const Case cases[] = {{"", false},   {"0", true},  {"09AF", true}, {"0123456789ABCDEF", true},
                          {"0a", false}, {"G", false}, {"12 ", false}, {" 1", false},
                          {"3c", false}, {"2D", true}, {"<", false},   {"FF>", false}};
    for (const Case &c : cases)
        EXPECT_EQ(IsHexDigitsText(latin1(c.text)), c.expected) << c.text;
}

TEST(FrameNotation, ConvMixByteModesAndFilters)
{
    struct Case
    {
        qint16 mode;
        const char *piece;
        qint16 filter;
        QString expected;
    };
    const Case cases[] = {
        {1, "<0D>", 0, "13"},       {1, "<00>", 0, "0"},
        {1, "<FF>", 0, "255"},      {1, "<0d>", 0, ""},
        {1, "<G1>", 0, ""},         {0, "<3c>", 0, ""},
        {0, "<41>", 0, "A"},        {0, "<41", 0, ""},
        {0, "<41>>", 0, ""},        {0, "(41>", 0, ""},
        {0, "<41)", 0, ""},         {0, "<00>", 0, QString(QChar(0))},
        {0, "<00>", 1, ""},         {0, "<7F>", 1, ""},
        {0, "<7E>", 1, "~"},        {0, "<20>", 1, " "},
        {0, "<22>", 1, "\""},       {0, "<22>", 2, ""},
        {0, "<5C>", 2, ""},         {0, "<80>", 2, QString(QChar(0x80))},
        {0, "<23>", 3, ""},         {0, "<26>", 3, ""},
        {0, "<27>", 3, ""},         {0, "<3B>", 3, ""},
        {0, "<E9>", 3, ""},         {0, "<E9>", 7, QString(QChar(0xE9))},
        {0, "<22>", -1, "\""},      {2, "<A5>", 3, "10100101"},
        {2, "<00>", 0, "00000000"}, {3, "<A5>", 3, "A5"},
        {4, "<C0>", 0, "192"},      {5, "<41>", 0, ""},
        {-1, "<41>", 0, ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ConvMixByte(c.mode, latin1(c.piece), c.filter), c.expected)
            << c.mode << " " << c.piece << " " << c.filter;
    }
}

TEST(FrameNotation, ConvMixBytesFields)
{
    struct Case
    {
        qint16 mode;
        const char *field;
        qint16 filter;
        const char *expected;
    };
    const Case cases[] = {
        {0, "<20><41><20><42><00>", 3, "A B"},
        {1, "<C0><A8>", 0, "192168"},
        {4, "<C0><A8>", 0, "192,168"},
        {3, "<01><F4>", 0, "01F4"},
        {2, "<A5>", 0, "10100101"},
        {2, "<A5><3C>", 0, "1010010100111100"},
        {0, "<41>AB", 0, "A"},
        {4, "<41>AB", 0, "65,"},
        // A name padded with blanks and zero bytes; the reserved "&" goes, the inner blank stays.
        {0, "<4E><61><6D><65><20><00><00>", 3, "Name"},
        {0, "<52><26><31><20><41><20><20><00>", 3, "R1 A"},
        {0, "<20><20>", 0, ""},
        {4, "<20><20>", 0, "32,32"},
        {3, "<20><41>", 0, "2041"},
        // Mode 0 with filter 0 keeps control bytes; only blanks are trimmed.
        {0, "<20><0D><41><20>", 0, "\rA"},
        // No resynchronising: a malformed piece shifts nothing.
        {1, "<41><4G><42>", 0, "6566"},
        {4, "<41><4G><42>", 0, "65,,66"},
        {1, "x<41><42>", 0, ""},
        {7, "<41><42>", 0, ""},
        {-3, "<41><42>", 0, ""},
        {4, "<41><42>", 9, "65,66"},
        {0, "", 3, ""},
        {4, "", 0, ""},
    };
    for (const Case &c : cases) {
        const QString field = latin1(c.field);
        EXPECT_EQ(ConvMixBytes(c.mode, field, c.filter), latin1(c.expected))
            << c.mode << " " << c.field << " " << c.filter;
        // Into a buffer of the reader's: the same text where it is written, nothing beyond it.
        char16_t buffer[40];
        std::fill(std::begin(buffer), std::end(buffer), u'#');
        const qsizetype n = ConvMixBytesInto(buffer, 32, c.mode, field, c.filter);
        if (ConvMixBytes(c.mode, field, c.filter).isNull()) {
            EXPECT_EQ(n, -1) << c.field;
        } else {
            ASSERT_GE(n, 0) << c.field;
            EXPECT_EQ(QStringView(buffer, n), latin1(c.expected)) << c.field;
            EXPECT_EQ(buffer[32], u'#') << c.field;
        }
    }
    // A character beyond 8 bits whose low byte is a bracket or a digit makes no token.
    EXPECT_EQ(
        ConvMixBytes(MixModeDecimal, QString::fromUtf16(u"\u013C41><42\u013E<4\u0141><43>"), 0),
        QStringLiteral("67"));
    // A buffer too short for the widest conversion of the field is not written.
    char16_t one[7];
    EXPECT_EQ(ConvMixBytesInto(one, 7, MixModeBits, latin1("<A5>"), 0), -1);
    EXPECT_EQ(ConvMixBytesInto(one, 7, MixModeChar, latin1("<41><42>"), 0), -1);
}

TEST(FrameNotation, ConvMixBytesRoundsThePieceCountHalfToEven)
{
    // Length over four, a half going to the even count: 6 gives 2, 10 gives 2, 5 gives 1,
    // 7 gives 2, 14 gives 4. Mode 4 shows every piece, the short ones as empty elements.
    struct Case
    {
        const char *field;
        const char *expected;
    };
    const Case cases[] = {
        {"<", ""},
        {"<4", ""},
        {"<41", ""},
        {"<41>X", "65"},
        {"<41>XY", "65,"},
        {"<41>XYZ", "65,"},
        {"<41><42>XY", "65,66"},
        {"<41><42>XYZ", "65,66,"},
        {"<41><42><43>XY", "65,66,67,"},
        {"<41><42><43><44>XY", "65,66,67,68"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ConvMixBytes(MixModeList, latin1(c.field), 0), latin1(c.expected)) << c.field;
}

TEST(FrameNotation, MixTextToPlainText)
{
    struct Case
    {
        QString text;
        QString expected;
    };
    const Case cases[] = {
        {"<06>MF<47><0D><0A>", latin1("\x06MFG\r\n")},
        {"<4G>", "<4G>"},
        {"<<41>", "<A"},
        {"<3c>", "<3c>"},
        {"<41", "<41"},
        {"AB<", "AB<"},
        {"<41><", "A<"},
        {"<3C>41>", "<41>"},
        {"<00><FF>", QString(QChar(0)) + QChar(0xFF)},
        {"plain text", "plain text"},
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MixTextToPlainText(c.text), c.expected) << c.text.toStdString();
}

TEST(FrameNotation, BytesToMixTextAndBackCoverEveryByte)
{
    EXPECT_EQ(BytesToMixText(QByteArray("\x00\xFF", 2)), QStringLiteral("<00><FF>"));
    EXPECT_EQ(BytesToMixText(QByteArray("\x0D\x10\xA5", 3)), QStringLiteral("<0D><10><A5>"));
    EXPECT_EQ(BytesToMixText(QByteArray()), QString());

    QByteArray all;
    for (int v = 0; v < 256; ++v)
        all.append(char(v));
    const QString pure = BytesToMixText(all);
    ASSERT_EQ(pure.size(), 1024);
    EXPECT_EQ(pure.mid(4 * 0x3C, 4), QStringLiteral("<3C>"));
    EXPECT_EQ(MixTextToPlainText(pure).toLatin1(), all);
    EXPECT_EQ(CMixXXtoPureXX(pure), pure);
    EXPECT_EQ(ConvMixBytes(MixModeDecimal, pure.mid(4 * 200, 8), 0), QStringLiteral("200201"));
}

TEST(FrameNotation, CMixXXtoPureXX)
{
    struct Case
    {
        QString text;
        QString expected;
    };
    const Case cases[] = {
        {"A<41>", "<41><41>"},
        {"<4G>", "<3C><34><47><3E>"},
        {"<", "<3C>"},
        {"<3c>", "<3C><33><63><3E>"},
        {"<41", "<3C><34><31>"},
        {"<<41>", "<3C><41>"},
        {"<06>MF<47><0D><0A>", "<06><4D><46><47><0D><0A>"},
        {QString(QChar(0)) + QChar(0xFF), "<00><FF>"},
        // A character with no byte goes as "?".
        {QString(QChar(0x20AC)), "<3F>"},
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CMixXXtoPureXX(c.text), c.expected) << c.text.toStdString();
}

TEST(FrameNotation, CPureXXtoMixXXAndTheDisplayForm)
{
    struct Case
    {
        QString text;
        QString expected;
    };
    const Case pureToDisplay[] = {
        {"<4D><46><20><0D>", "MF<20><0D>"},
        {"<7F>", "<7F>"},
        {"<20>", "<20>"},
        {"<00>", "<00>"},
        {"<21>", "!"},
        {"<7E>", "~"},
        {"<3C><3E>", "<>"},
        {"<80><FF>", "<80><FF>"},
        {"A<4G>", "A<4G>"},
        {"<41", "<41"},
        {"", ""},
    };
    for (const Case &c : pureToDisplay)
        EXPECT_EQ(CPureXXtoMixXX(c.text), c.expected) << c.text.toStdString();

    const Case anyToDisplay[] = {
        {"<3C>", "<"},     {"<", "<"},
        {"A B", "A<20>B"}, {"<06>MF<47><0D><0A>", "<06>MFG<0D><0A>"},
        {"<4g>", "<4g>"},  {latin1("\x01\x7F\xE9"), "<01><7F><E9>"},
        {"", ""},
    };
    for (const Case &c : anyToDisplay)
        EXPECT_EQ(CMixXXtoMixXX(c.text), c.expected) << c.text.toStdString();
}

TEST(FrameNotation, TextsBeyondTheLengthLimitGiveTheFailureValues)
{
    const QString longest = QString(kMixTextLimit - 1, u'A');
    const QString tooLong = QString(kMixTextLimit, u'A');
    EXPECT_EQ(MixTextToPlainText(longest), longest);
    EXPECT_EQ(MixTextToPlainText(tooLong), QString());
    EXPECT_EQ(KeepPrintableChars(longest), longest);
    EXPECT_EQ(KeepPrintableChars(tooLong), QString());
    EXPECT_EQ(CPureXXtoMixXX(longest), longest);
    EXPECT_EQ(CPureXXtoMixXX(tooLong), QStringLiteral("ERRORHANDLER_CPureXXtoMixXX"));
    EXPECT_EQ(CMixXXtoPureXX(longest).size(), 4 * longest.size());

    const QString errorName = CMixXXtoPureXX(tooLong);
    EXPECT_EQ(MixTextToPlainText(errorName), QStringLiteral("ERRORHANDLER_CMixXXtoPureXX"));
    EXPECT_EQ(CMixXXtoMixXX(tooLong), QStringLiteral("ERRORHANDLER_CMixXXtoPureXX"));

    QString tokens;
    for (int i = 0; i < (kMixTextLimit - 1) / 4; ++i)
        tokens.append(u"<41>");
    EXPECT_EQ(ConvMixBytes(MixModeChar, tokens, 0).size(), tokens.size() / 4);
    EXPECT_EQ(ConvMixBytes(MixModeChar, tokens + QStringLiteral("<41>"), 0), QString());

    EXPECT_EQ(BytesToMixText(QByteArray(kMixTextLimit - 1, 'x')).size(), 4 * (kMixTextLimit - 1));
    EXPECT_THROW(BytesToMixText(QByteArray(kMixTextLimit, 'x')), Failure);
}

TEST(FrameNotation, KeepPrintableChars)
{
    struct Case
    {
        QString text;
        QString expected;
    };
    const Case cases[] = {
        {"Rack 12", "Rack 12"},
        {"  \"Rack #1 & 'A';\\  ", "Rack 1  A"},
        {latin1("Caf\xE9\tBar\x7F\x01"), "CafBar"},
        {QString::fromUtf16(u"Zone\u20AC 9"), "Zone 9"},
        {" \" # & ' ; \\ ", ""},
        {"   ", ""},
        {"~!$%()*+,-./:<=>?@[]^_`{|}", "~!$%()*+,-./:<=>?@[]^_`{|}"},
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(KeepPrintableChars(c.text), c.expected) << c.text.toStdString();

    // The blank is kept inside a text, so put each character between two letters.
    int kept = 0;
    for (int code = 0; code < 256; ++code) {
        const QString text = QStringLiteral("a") + QChar(code) + QStringLiteral("b");
        if (KeepPrintableChars(text).size() == 3)
            ++kept;
    }
    EXPECT_EQ(kept, 89);
}

} // namespace
} // namespace vxt
