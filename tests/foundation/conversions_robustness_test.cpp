/*
 * Feeds generated texts to the notation, reply-field, reading and status converters and checks
 * properties that must hold whatever the input, such as lengths, permitted characters and
 * agreement between two routes. Inputs supplies the texts, from raw bytes to valid replies cut
 * short, and each test seeds its own with a constant. isPureForm and onlyOf state the shapes that
 * the tests assert. Calls whose result is not used are there to run the code on hostile input.
 */
#include "foundation/frame_notation.h"
#include "foundation/hex_digits.h"
#include "foundation/reading_texts.h"
#include "foundation/reply_fields.h"
#include "foundation/status_texts.h"
#include "platform/failure.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <random>

namespace vxt {
namespace {

// Device input is untrusted: random, truncated and malformed texts go through every
// converter and extractor. Under the sanitizers any read past an end fails the run; the
// checks below hold for every input.

class Inputs
{
public:
    // A fixed seed makes the generator give the same sequence on every run, so a failing round can
    // be repeated.
    explicit Inputs(std::uint32_t seed) : random_(seed) { }

    // Gives 0 to n - 1, both included, so n must be at least 1; callers that want 0 to a maximum
    // pass the maximum plus 1.
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

    QByteArray bytes(int maxLength)
    {
        QByteArray out(below(maxLength + 1), Qt::Uninitialized);
        // The array starts uninitialized, so every byte is filled here; zero bytes are among the
        // values.
        for (char &c : out)
            c = char(below(256));
        return out;
    }

    // A text drawn mostly from what the notation is made of, so tokens, near-tokens and
    // dashes turn up often.
    QString notationText(int maxLength)
    {
        // Repeated characters are drawn more often, which makes token brackets frequent. The text
        // holds a zero character in its middle, so its length is taken from the array's size.
        static const char16_t alphabet[] = u"<<<>>>0123456789ABCDEFabcdefG- 01\x00\x7F\xFF";
        const int n = below(maxLength + 1);
        QString out;
        out.reserve(n);
        for (int i = 0; i < n; ++i) {
            switch (below(8)) {
            case 0:
                out.append(QChar(char16_t(below(256))));
                break;
            case 1:
                // The range is 0xE000 to 0xFFFF, above the surrogates, so each is a character of
                // its own that does not fit in a byte.
                out.append(QChar(char16_t(below(0x10000 - 0xE000) + 0xE000))); // no byte
                break;
            default:
                // Six draws in eight land here. The 1 taken off leaves out the terminator of the
                // literal.
                out.append(QChar(alphabet[below(int(std::size(alphabet)) - 1)]));
            }
        }
        return out;
    }

    // A valid reply in pure form cut at a random point.
    QString truncatedReply(int maxBytes)
    {
        const QString reply = BytesToMixText(bytes(maxBytes));
        // A byte takes four characters, so most cuts fall inside a token; 0 and the full length
        // are possible too.
        return reply.left(below(int(reply.size()) + 1));
    }

    QString anyInput()
    {
        // Each of the four kinds is equally likely; the last gives a short valid reply of 0 to 4
        // bytes.
        switch (below(4)) {
        case 0:
            return QString::fromLatin1(bytes(48));
        case 1:
            return notationText(48);
        case 2:
            return truncatedReply(24);
        default:
            return BytesToMixText(bytes(4));
        }
    }

    qint16 small16()
    {
        static const qint16 edges[] = {0,
                                       1,
                                       2,
                                       3,
                                       4,
                                       5,
                                       -1,
                                       13,
                                       14,
                                       20,
                                       std::numeric_limits<qint16>::max(),
                                       std::numeric_limits<qint16>::min()};
        // One draw in three covers the full 16-bit range, -32768 to 32767; the others pick from
        // the edges, which random values would seldom hit.
        return below(3) == 0 ? qint16(below(65536) - 32768) : edges[below(int(std::size(edges)))];
    }

    qint32 small32()
    {
        static const qint32 edges[] = {0,
                                       1,
                                       2,
                                       5,
                                       7,
                                       8,
                                       9,
                                       16,
                                       19,
                                       20,
                                       80,
                                       -1,
                                       std::numeric_limits<qint32>::max(),
                                       std::numeric_limits<qint32>::min()};
        // As in small16, but the random third takes all 32 bits of the generator.
        return below(3) == 0 ? qint32(random_()) : edges[below(int(std::size(edges)))];
    }

private:
    std::mt19937 random_;
};

// Pure form is a row of four-character tokens, each of which ConvMixByte can read. An empty text
// passes.
bool isPureForm(const QString &text)
{
    if (text.size() % 4 != 0)
        return false;
    for (qsizetype i = 0; i < text.size(); i += 4) {
        if (ConvMixByte(MixModeDigits, text.mid(i, 4), 0).isEmpty())
            return false;
    }
    return true;
}

bool onlyOf(const QString &text, const char *allowed)
{
    for (QChar c : text) {
        // The range check comes before the narrowing to char, which would otherwise fold a wide
        // character onto a permitted one. Zero needs its own check, because strchr finds the
        // terminator of the list.
        if (c.unicode() > 127 || !std::strchr(allowed, char(c.unicode())) || c.unicode() == 0)
            return false;
    }
    return true;
}

constexpr int kRounds = 20000;

TEST(ConversionsRobustness, NotationConversionsHoldTheirShapes)
{
    Inputs in(0xC0FFEE);
    for (int round = 0; round < kRounds; ++round) {
        const QString text = in.anyInput();
        const qint16 mode = in.small16();
        const qint16 filter = in.small16();
        // The trace prints the input with a failed assertion, so the round need not be searched
        // for.
        SCOPED_TRACE(text.toStdString());

        const QString pure = CMixXXtoPureXX(text);
        ASSERT_TRUE(isPureForm(pure));
        // Both scan tokens the same way, so the bytes sent are the same.
        const QString plain = MixTextToPlainText(text);
        ASSERT_EQ(MixTextToPlainText(pure).toLatin1(), plain.toLatin1());
        // A token shrinks to one character and the rest does not grow, so the plain text can't be
        // longer than the input.
        ASSERT_LE(plain.size(), text.size());

        const QString display = CMixXXtoMixXX(text);
        // The direct route to the display form and the one through pure form must agree.
        ASSERT_EQ(display, CPureXXtoMixXX(pure));
        ASSERT_LE(display.size(), pure.size());

        const QString kept = KeepPrintableChars(text);
        for (QChar c : kept)
            ASSERT_TRUE(c.unicode() >= 32 && c.unicode() <= 126 && !isReservedChar(c.unicode()));
        ASSERT_FALSE(kept.startsWith(u' ') || kept.endsWith(u' '));

        // With a random mode and filter there is no shape to assert; the calls are made for the
        // reads they do, on a long text and on one of at most four characters.
        ConvMixByte(mode, text, filter);
        ConvMixByte(mode, text.left(4), filter);
        const QString converted = ConvMixBytes(mode, text, filter);
        // Modes 0 to 4 exist; any other must give an empty text.
        if (mode < 0 || mode > 4) {
            ASSERT_TRUE(converted.isEmpty());
        }
        ASSERT_TRUE(onlyOf(ConvMixBytes(MixModeDigits, text, 0), "0123456789ABCDEF"));
        ASSERT_TRUE(onlyOf(ConvMixBytes(MixModeBits, text, 0), "01"));
        ASSERT_TRUE(onlyOf(ConvMixBytes(MixModeList, text, 0), "0123456789,"));
        for (QChar c : ConvMixBytes(MixModeChar, text, MixFilterText))
            ASSERT_TRUE(c.unicode() >= 32 && c.unicode() <= 126 && !isReservedChar(c.unicode()));

        IsHexDigitsText(text);
        IsHexDigitChar(text);
        const qint16 value = HexTextToInt16(text);
        // No input may give a negative value, even one with more digits than 16 bits can hold.
        ASSERT_GE(value, 0);
        ASSERT_TRUE(onlyOf(HexDigitsToBinText(text), "01"));
        BinNibbleToHexDigit(text);
        // A text of up to four characters, even an empty or malformed one, must give exactly one
        // digit.
        ASSERT_EQ(BinNibbleToHexDigit(text.left(4)).size(), 1);
    }
}

TEST(ConversionsRobustness, BytesGoToTheNotationAndBack)
{
    Inputs in(20240601);
    for (int round = 0; round < kRounds; ++round) {
        const QByteArray bytes = in.bytes(64);
        const QString reply = BytesToMixText(bytes);
        // Three bytes, for example, make 12 characters and a list with two commas; no bytes make
        // an empty reply and no comma, which the last check treats apart.
        ASSERT_EQ(reply.size(), 4 * bytes.size());
        ASSERT_TRUE(isPureForm(reply));
        ASSERT_EQ(MixTextToPlainText(reply).toLatin1(), bytes);
        ASSERT_EQ(CMixXXtoPureXX(reply), reply);
        ASSERT_EQ(ConvMixBytes(MixModeList, reply, 0).count(u','),
                  bytes.isEmpty() ? 0 : bytes.size() - 1);
    }
}

TEST(ConversionsRobustness, ExtractorsTakeAnyField)
{
    Inputs in(7);
    for (int round = 0; round < kRounds; ++round) {
        const QString field = in.anyInput();
        const qint16 n16 = in.small16();
        SCOPED_TRACE(field.toStdString());

        // A negative count is taken as 0, so the result must then be empty.
        ASSERT_LE(MixBytesToText(field, n16).size(), std::max<qsizetype>(n16, 0));
        // The dotted form keeps its four parts even when the field is too short to fill them.
        ASSERT_EQ(MixBytesToIPAddress(field).count(u'.'), 3);
        ASSERT_EQ(MixBytesToMACText(field).count(u':') >= 5, true);
        ASSERT_FALSE(MixBytesToWordText(field).isEmpty());
        // 19 characters are the length of a full date and time, such as "2000/01/01 00:00:00".
        ASSERT_LE(MixTextToDateTime(field).size(), 19);
        MixDigitsToDateTime(field, n16);
        MixDigitsToDateTime(field, 0);

        // Two bits make one value from 0 to 3, hence the four permitted digits; an empty text
        // passes as well.
        for (const QString &pair : {MixBitPair(field, n16), MixBitPairDashZero(field, n16)})
            ASSERT_TRUE(onlyOf(pair, "0123")) << pair.toStdString();
        ASSERT_TRUE(onlyOf(MixBitPairOrBits(field, n16), "0123"));
        ASSERT_TRUE(onlyOf(MixBitPair5(field), "0123"));
        ASSERT_TRUE(onlyOf(MixLowNibbleBits(field), "01"));
        ASSERT_TRUE(onlyOf(MixLowNibbleBitsReversed(field), "01"));
        ASSERT_LE(MixCharAt(field, n16).size(), 1);
        ASSERT_LE(MixCharAtTo01(field, n16).size(), 1);
        ASSERT_LE(MixCharAtToFlag(field, n16).size(), 1);
        // Start and length are drawn separately, so negative, huge and overlapping combinations
        // occur.
        ASSERT_TRUE(onlyOf(MixBitsMid(field, in.small32(), in.small32()), "01"));
        ASSERT_LE(MixBitAt(field, in.small32()).size(), 1);
        ASSERT_TRUE(onlyOf(MixNibbleBitPair(field, in.small32(), in.small32()), "0123"));
        ASSERT_EQ(FlagText01(field).size(), 1);

        const QString digits = BitsToMixDigits(field);
        ASSERT_TRUE(isPureForm(digits));
        // '0' is 0x30 and '?' is 0x3F: the high half of the byte stays 3 and four bits fill the
        // low half, so four set bits give '?'.
        for (QChar c : MixTextToPlainText(digits))
            ASSERT_TRUE(c >= u'0' && c <= u'?');
    }
}

TEST(ConversionsRobustness, ReadingAndStatusTextsTakeAnyText)
{
    Inputs in(42);
    for (int round = 0; round < kRounds; ++round) {
        QString t[6];
        // A quarter of the texts are the lone dash, which random characters would rarely produce.
        for (QString &s : t)
            s = in.below(4) == 0 ? QStringLiteral("-") : in.notationText(12);
        SCOPED_TRACE(t[0].toStdString());

        AmpText(t[0]);
        HumidityText(t[0]);
        TemperatureText(t[0]);
        KWhText(t[0]);
        DashOrText(t[0]);
        try {
            const QString rounded = RoundedReadingText(t[0]);
            // A result is either the dash or has at least five characters; the exception caught
            // below is the other permitted outcome.
            ASSERT_TRUE(rounded == u'-' || rounded.size() >= 5);
        } catch (const Failure &) {
            // A reading that does not begin with five digits fails to its caller.
        }
        // Sums are held to digits, point and dash, so no character of a malformed reading may pass
        // through into the result.
        for (const QString &sum :
             {AmpSumText(t[0], t[1]), AmpSumText6(t[0], t[1], t[2], t[3], t[4], t[5])})
            ASSERT_TRUE(onlyOf(sum, "-0123456789.")) << sum.toStdString();
        for (const QString &sum :
             {KWhSumText(t[0], t[1]), KWhSumText6(t[0], t[1], t[2], t[3], t[4], t[5])})
            ASSERT_TRUE(onlyOf(sum, "-0123456789.")) << sum.toStdString();

        // The list is closed: whatever the status texts are, each function must answer with one of
        // these words and not with an empty or passed-through text.
        static const QStringList words = {"Disabled",
                                          "Connected",
                                          "Disconnected",
                                          "Alarm",
                                          "Opened",
                                          "Closed",
                                          "ON",
                                          "OFF",
                                          "Normal",
                                          "High",
                                          "Max.",
                                          "Failure",
                                          "Circuit breaker tripped",
                                          "Amp. alarm",
                                          "Amp. rising alert",
                                          "Amp. low alert",
                                          "-"};
        for (const QString &word :
             {ConnStatusText(t[0], t[1]), PDUConnStatusText(t[0], t[1]),
              FanConnStatusText(t[0], t[1]), ConnAlarmStatusText(t[0], t[1], t[2]),
              ConnAlarmStatusText2(t[0], t[1], t[2], t[3]), EnableConnText(t[0], t[1], t[2]),
              DoorStatusText(t[0], t[1], t[2]), OnOffText(t[0]),
              CircuitStatusText(t[0], t[1], t[2]), FanSpeedText(t[0]),
              FanStatusText(t[0], t[1], t[2], t[3])})
            ASSERT_TRUE(words.contains(word)) << word.toStdString();
    }
}

} // namespace
} // namespace vxt
