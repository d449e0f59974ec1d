#include "foundation/frame_notation.h"
#include "link/clock_token.h"
#include "link/fan_command.h"
#include "link/mf_command.h"
#include "link/relay_frame.h"
#include "link/w3_command.h"
#include "link/wseries_command.h"

#include <gtest/gtest.h>

#include <functional>

using namespace vxt;

namespace {

// Names a user or a device could hand in: frame notation, raw control bytes, the clock token
// and a forged trailer.
const QStringList hostileNames {
    QStringLiteral("AB<03>CD"),
    QStringLiteral("<0D><0A>Rack"),
    QStringLiteral("Row 3<0A>"),
    QString::fromLatin1("A\x03"
                        "B\r\nC"),
    QStringLiteral("###SYSTEM_CLOCK###"),
    QStringLiteral("x<47><0D><0A><06><50><48>"),
};

struct TextKey
{
    const char *name;
    // Builds the frame with the text in its name, location or label field; the envelope
    // carries a length.
    std::function<QString(const QString &)> build;
    int lengthDigits; // 3 for PDU and fan unit frames
};

const std::vector<TextKey> &textKeys()
{
    static const std::vector<TextKey> keys {
        {"0x02W", [](const QString &t) { return BuildWSeriesCommand("0x02W", "00", "", t, 0, 1); },
         3},
        {"0x03W",
         [](const QString &t) { return BuildWSeriesCommand("0x03W", "00", "05", t, 0, 1); }, 3},
        {"0x12W", [](const QString &t) { return BuildWSeriesCommand("0x12W", "00", "", t, 0, 1); },
         3},
        {"0x36W", [](const QString &t) { return BuildWSeriesCommand("0x36W", "00", "", t, 0, 1); },
         3},
        {"0x45W",
         [](const QString &t) { return BuildWSeriesCommand("0x45W", "00", "01", t, 0, 1); }, 3},
        {"0x11F", [](const QString &t) { return BuildFanCommand("0x11F", "00", "", t, 0, 1); }, 3},
        {"0x12F", [](const QString &t) { return BuildFanCommand("0x12F", "00", "", t, 0, 1); }, 3},
        {"0x17F", [](const QString &t) { return BuildFanCommand("0x17F", "00", "", t, 0, 1); }, 3},
        {"2T01W", [](const QString &t) { return BuildW3Command("2T01W", "00", "", t, 0, 1); }, 3},
        {"2T02W", [](const QString &t) { return BuildW3Command("2T02W", "00", "", t, 0, 1); }, 3},
        {"2T03W", [](const QString &t) { return BuildW3Command("2T03W", "00", "", t, 0, 1); }, 3},
        {"2T08W", [](const QString &t) { return BuildW3Command("2T08W", "00", "03", t, 0, 1); }, 3},
        {"2T13W", [](const QString &t) { return BuildW3Command("2T13W", "00", "01", t, 0, 1); }, 3},
        {"0x13M", [](const QString &t) { return BuildMFCommand("0x13M", "00", "00", t, 0); }, 0},
        {"0x14M", [](const QString &t) { return BuildMFCommand("0x14M", "00", "03", t, 0); }, 0},
        {"0x15M", [](const QString &t) { return BuildMFCommand("0x15M", "00", "01", t, 0); }, 0},
    };
    return keys;
}

int controlBytes(const QString &plain)
{
    int count = 0;
    for (const QChar c : plain)
        count += c == u'\x03' || c == u'\r' || c == u'\n';
    return count;
}

} // namespace

TEST(FrameTextSafety, ANameNeverAddsAControlByteAndTheLengthCountsTheBytesSent)
{
    for (const TextKey &key : textKeys()) {
        const QString ordinary = key.build(QStringLiteral("Plain name"));
        const QString ordinaryPlain = MixTextToPlainText(ordinary.mid(5 + key.lengthDigits));
        for (const QString &name : hostileNames) {
            SCOPED_TRACE(std::string(key.name) + " with " + name.toStdString());
            const QString result = key.build(name);
            const QString plain = MixTextToPlainText(result.mid(5 + key.lengthDigits));
            // Only the frame's own code and trailer bytes are control bytes.
            EXPECT_EQ(controlBytes(plain), controlBytes(ordinaryPlain));
            EXPECT_TRUE(plain.endsWith(ordinaryPlain.right(3)));
            EXPECT_FALSE(result.contains(SystemClockToken()));
            if (key.lengthDigits == 3) {
                EXPECT_EQ(result.mid(5, 3).toInt(), plain.size());
            }
        }
    }
}

TEST(FrameTextSafety, ANameIsSentAsTheCharactersItsFilterKeeps)
{
    const QString frame = BuildWSeriesCommand("0x12W", "00", "", "AB<03>CD", 0, 1);
    EXPECT_EQ(frame.left(8), "00000025");
    EXPECT_EQ(MixTextToPlainText(frame.mid(8)),
              QString::fromLatin1("\x06PH00\x0F"
                                  "AB<03>CD        G\r\n"));
    // Control bytes and reserved characters are dropped before the name is padded.
    const QString raw
        = BuildFanCommand("0x12F", "01", "", QString::fromLatin1("Fan\x03#1\r\n"), 0, 1);
    EXPECT_EQ(MixTextToPlainText(raw.mid(8)),
              QString::fromLatin1("\x06"
                                  "FA01\x05"
                                  "Fan1            G\r\n"));
}

TEST(FrameTextSafety, ARelayedNameEndsWithTheOneTrailerOfTheCarriedFrame)
{
    const QString inner = BuildWSeriesCommand("0x02W", "01", "", "<47><0D><0A>evil", 0, 1);
    const QString relay = buildRelayFrame("0x11M", "04", "01", inner);
    const QString plain = MixTextToPlainText(relay.mid(5));
    EXPECT_EQ(plain.count(QStringLiteral("G\r\n")), 1);
    EXPECT_TRUE(plain.endsWith(QStringLiteral("G\r\n")));
    EXPECT_EQ(plain.mid(11, 3).toInt(), plain.size() - 14);
}

TEST(FrameTextSafety, OtherArgumentsAreBytesTooButTheScheduleMaskStaysNotation)
{
    // A value that is not a name still goes in as the characters it holds.
    const QString literal = BuildWSeriesCommand("0x59W", "00", "", "<03>###SYSTEM_CLOCK###", 0, 1);
    EXPECT_FALSE(literal.contains(SystemClockToken()));
    EXPECT_EQ(MixTextToPlainText(literal.mid(8)),
              QString::fromLatin1("\x06PH00\x6A<03>###SYSTEM_CLOCK###G\r\n"));
    EXPECT_EQ(literal.mid(5, 3), "031");
    const QString mask = BuildMFCommand("0x17M", "00", "14", "-3-F<0D>", 0);
    EXPECT_EQ(MixTextToPlainText(mask.mid(5)),
              QString::fromLatin1("\x06MF00MFST14-3-F<0D>        G\r\n"));

    // The schedule's outlet-mask digits are the handler's tokens, one byte each.
    const QString schedule = BuildWSeriesCommand(
        "0x63W", "00", "01", "01011230011<31><30><30><30><30><30><30><30><30><30><30><3F>", 0, 1);
    EXPECT_EQ(MixTextToPlainText(schedule.mid(8)),
              QString::fromLatin1("\x06PH00\x5B"
                                  "01"
                                  "01011230011"
                                  "1"
                                  "0000000000"
                                  "?G\r\n"));
}
