/*
 * Follows a request from its smallest parts to the text that is sent. A command builder makes the
 * device's frame, buildRelayFrame wraps it with the wait, the box address and the byte length, and
 * buildEntryFrame works from a queued entry's fields and puts in the time where the clock token
 * stands. The length is written while the token is still in the text, so the count must use the
 * size of the time that will replace it. The W3 tests pin the records and register numbers that
 * such frames carry.
 */
#include "foundation/frame_notation.h"
#include "link/clock_token.h"
#include "link/device_request_entry.h"
#include "link/entry_frame.h"
#include "link/fan_command.h"
#include "link/mf_command.h"
#include "link/relay_frame.h"
#include "link/request_envelope.h"
#include "link/w3_command.h"
#include "link/w3_record.h"
#include "link/wseries_command.h"
#include "platform/clock.h"
#include "platform/failure.h"

#include <gtest/gtest.h>

using namespace vxt;

TEST(RequestEnvelope, WritesTheWaitAndLengthDigits)
{
    EXPECT_EQ(envelopeWaitDigits(0), "00000");
    EXPECT_EQ(envelopeWaitDigits(15), "00015");
    EXPECT_EQ(envelopeWaitDigits(32767), "32767");
    EXPECT_EQ(envelopeLengthDigits(9), "009");
    EXPECT_EQ(envelopeLengthDigits(480), "480");
}

TEST(RequestEnvelope, CountsTheBytesAFrameTextStandsFor)
{
    // Three tokens at the end, one at the start and two plain letters make 6. The second argument
    // is what a clock token counts for, so it plays no part here.
    EXPECT_EQ(frameByteCount("<06>MF<47><0D><0A>", 13), 6);
    // Not tokens: lower-case digits, a cut token, a stray "<".
    EXPECT_EQ(frameByteCount("<0d>", 13), 4);
    EXPECT_EQ(frameByteCount("<4", 13), 2);
    // The stray "<" counts as one byte and the token after it is still recognised.
    EXPECT_EQ(frameByteCount("<<41>", 13), 2);
    // Two plain digits and 13 bytes for the token.
    EXPECT_EQ(frameByteCount("20###SYSTEM_CLOCK###", PDUClockBytes), 15);
    EXPECT_EQ(frameByteCount("###SYSTEM_CLOCK###", FanClockBytes), 14);
    // With one "#" missing the token is not recognised, and its 17 characters count singly.
    EXPECT_EQ(frameByteCount("##SYSTEM_CLOCK###", FanClockBytes), 17);
    EXPECT_EQ(frameByteCount("", 13), 0);
}

TEST(RequestEnvelope, RelaysCarryTheInnerWaitLengthAndFrame)
{
    // The inner frame is 3 + 2 + 1 + 3 + 3 = 12 bytes, hence 012. Its wait digits move to the
    // front of the relay and are not counted.
    const QString inner = BuildWSeriesCommand("0x01W", "02", "05", "1", 0, 1);
    EXPECT_EQ(buildRelayFrame("0x11M", "03", "02", inner),
              "00015<06><4D><46>03MFLK64012<06><50><48>02<02>051<47><0D><0A>");
    const QString fan = BuildFanCommand("0x19F", "01", "04", "1", 0, 1);
    EXPECT_EQ(buildRelayFrame("0x12M", "06", "01", fan),
              "00040<06><4D><46>06MFLK65015<06><46><41>01<12>041003<47><0D><0A>");
}

TEST(ClockToken, FormatsTheTimesThatReplaceIt)
{
    // 3 March 2024 was a Sunday, 9 March a Saturday.
    const QDateTime sunday(QDate(2024, 3, 3), QTime(13, 5, 9));
    // Two digits each for year, month, day, hour, minute and second, then the weekday with Sunday
    // as 0. Qt numbers Sunday 7, so its day number cannot be written as it is.
    EXPECT_EQ(pduClockText(sunday), "2403031305090");
    EXPECT_EQ(pduClockText(QDateTime(QDate(2024, 3, 9), QTime(23, 59, 59))), "2403092359596");
    EXPECT_EQ(pduClockText(QDateTime(QDate(2024, 3, 4), QTime(0, 0, 0))), "2403040000001");
    // The fan time has a four-digit year and no weekday, which makes it 14 characters and not 13.
    EXPECT_EQ(fanClockText(sunday), "20240303130509");
    // The constants stand in for these texts when lengths are counted, so a change of format must
    // change them too.
    EXPECT_EQ(pduClockText(sunday).size(), PDUClockBytes);
    EXPECT_EQ(fanClockText(sunday).size(), FanClockBytes);
}

TEST(ClockToken, TheLengthIsTheLengthOfTheFrameAsSent)
{
    const QDateTime time(QDate(2025, 12, 31), QTime(23, 59, 58));
    const struct
    {
        QString inner;
        QString relayKey;
        QString clock;
        int length;
    } cases[] = {
        {BuildWSeriesCommand("0x06W", "01", "", "", 0, 1), "0x11M", pduClockText(time), 24},
        {BuildW3Command("1T01W", "01", "", "", 0, 1), "0x11M", pduClockText(time), 39},
        {BuildFanCommand("0x01F", "01", "", "", 0, 1), "0x12M", fanClockText(time), 23},
    };
    for (const auto &c : cases) {
        QString relay = buildRelayFrame(c.relayKey, "00", "01", c.inner);
        // Exactly one token, since the length allows for one time.
        ASSERT_EQ(relay.count(SystemClockToken()), 1);
        relay.replace(SystemClockToken(), c.clock);
        // mid(5) drops the wait digits. The conversion turns a token into one character, so
        // positions and sizes below are in bytes.
        const QString plain = MixTextToPlainText(relay.mid(5));
        // The box header and address, "MFLK", the relay code and the 3 length digits, then the
        // frame.
        const QString carried = plain.mid(14);
        // The digits follow 3 header bytes, 2 of address, 4 of "MFLK" and 2 of relay code, so they
        // start at 11 and the carried frame at 14.
        EXPECT_EQ(plain.mid(11, 3).toInt(), c.length);
        EXPECT_EQ(carried.size(), c.length) << c.inner.toStdString();
        EXPECT_TRUE(carried.contains(c.clock));
    }
}

// The channel builds each queued entry again at every send: a resend carries its own time,
// and entries that differ in any field the builders read, or in the fan unit's layout, go
// out as their own frames.
TEST(EntryFrame, EachSendCarriesItsOwnTimeAndItsOwnFields)
{
    const auto entry = [](const char *key, const char *unit, const char *item, const char *value) {
        return QStringList {"1", "web", key, "02", unit, item, value, "0", ""};
    };
    const QDateTime first(QDate(2024, 3, 3), QTime(13, 5, 9));
    // 61 seconds change both the minute and the second, from 13:05:09 to 13:06:10.
    const QDateTime later = first.addSecs(61);
    const struct
    {
        QStringList fields;
        QString (*clock)(const QDateTime &);
    } clockSetters[] = {
        {entry("1T01W", "01", "", ""), pduClockText},
        {entry("0x06W", "01", "", ""), pduClockText},
        {entry("0x01F", "01", "", ""), fanClockText},
    };
    for (const auto &c : clockSetters) {
        SCOPED_TRACE(c.fields.at(EntryKey).toStdString());
        // buildEntryFrame takes its time from Clock, so a fixed clock decides which time the frame
        // carries.
        Clock::setFixed(first);
        const QString sent = buildEntryFrame(c.fields, false);
        Clock::setFixed(later);
        const QString resent = buildEntryFrame(c.fields, false);
        EXPECT_TRUE(sent.contains(c.clock(first))) << sent.toStdString();
        EXPECT_TRUE(resent.contains(c.clock(later))) << resent.toStdString();
        EXPECT_FALSE(resent.contains(SystemClockToken()));
        QString relay = resent;
        // Putting the first time back gives the first frame, so the two sends differ in nothing
        // but the time.
        EXPECT_EQ(relay.replace(c.clock(later), c.clock(first)), sent);
    }
    // The fixed time would otherwise stay in force for later tests.
    Clock::reset();

    const QString fanFrame = buildEntryFrame(entry("0x19F", "01", "04", "1"), false);
    EXPECT_EQ(
        fanFrame,
        buildRelayFrame("0x12M", "02", "01", BuildFanCommand("0x19F", "01", "04", "1", 0, 1)));
    // These four change one input at a time: the layout flag, the unit, the item and the value.
    EXPECT_NE(buildEntryFrame(entry("0x19F", "01", "04", "1"), true), fanFrame);
    EXPECT_NE(buildEntryFrame(entry("0x19F", "02", "04", "1"), false), fanFrame);
    EXPECT_NE(buildEntryFrame(entry("0x19F", "01", "05", "1"), false), fanFrame);
    EXPECT_NE(buildEntryFrame(entry("0x19F", "01", "04", "0"), false), fanFrame);
    // A command for the box itself goes out as its builder made it, without a relay around it.
    EXPECT_EQ(buildEntryFrame(entry("0x05M", "01", "", ""), false),
              BuildMFCommand("0x05M", "02", "01", "", 0));
}

TEST(W3Record, BuildsOneRecordOrAWholePayload)
{
    qint16 length = 0;
    // The record is its leading digit, the register, the data length in four digits, the data and
    // <1F>: 1 + 4 + 4 + 1 + 1 = 11 bytes.
    EXPECT_EQ(BuildW3Record(length, "0009", "2", "1", 0, 0),
              "200090001"
              "1<1F>");
    EXPECT_EQ(length, 11);
    // A last argument of -1 asks for the whole payload: 0001 goes in front, and the length
    // reported is 12 more than the 15 bytes of this text.
    EXPECT_EQ(BuildW3Record(length, "0009", "2", "1", 0, -1),
              "0001200090001"
              "1<1F>");
    EXPECT_EQ(length, 27);
    // A byte count stands in for the data's own.
    EXPECT_EQ(BuildW3Record(length, "0000", "2", "###SYSTEM_CLOCK###", 13, -1),
              "0001200000013###SYSTEM_CLOCK###<1F>");
    EXPECT_EQ(length, 39);
    // Tokens in the data are one byte each.
    EXPECT_EQ(BuildW3Record(length, "0023", "2", "01<31><3F>", 0, 0),
              "200230004"
              "01<31><3F><1F>");
    EXPECT_EQ(length, 14);
    EXPECT_EQ(BuildW3Record(length, "0030", "0", "", 0, 0), "000300000<1F>");
    EXPECT_EQ(length, 10);
}

TEST(W3Record, RegistersStepByTheStrideOfTheirBase)
{
    // Registers below 256 ignore the index.
    EXPECT_EQ(W3RegisterText(9, "05"), "0009");
    EXPECT_EQ(W3RegisterText(255, "03"), "00FF");
    EXPECT_EQ(W3RegisterText(271, "00"), "010F");
    // 273 is 0x0111, and five strides of 0x20 give 0x01B1.
    EXPECT_EQ(W3RegisterText(273, "05"), "01B1");
    // 466 is the last register here that steps; 467 on the next line stays 0x01D3 whatever the
    // index.
    EXPECT_EQ(W3RegisterText(466, "01"), "01F2");
    EXPECT_EQ(W3RegisterText(467, "01"), "01D3");
    EXPECT_EQ(W3RegisterText(512, "03"), "0260");
    EXPECT_EQ(W3RegisterText(2047, "01"), "081F");
    // From 2049 the stride is 0x10 and not 0x20: 0x0801 + 0x10 = 0x0811. 2175 still steps, 2176
    // does not.
    EXPECT_EQ(W3RegisterText(2049, "01"), "0811");
    EXPECT_EQ(W3RegisterText(2175, "01"), "088F");
    EXPECT_EQ(W3RegisterText(2176, "01"), "0880");
    // No index: one stride on.
    EXPECT_EQ(W3RegisterText(512, ""), "0220");
    EXPECT_EQ(W3RegisterText(2049, ""), "0811");
    EXPECT_EQ(W3RegisterText(13, ""), "000D");
    // A PDU-wide register does not read the index.
    EXPECT_NO_THROW(W3RegisterText(6, "xy"));
    // This register needs the index for its stride, so an index that is no number must fail and
    // not yield a wrong register.
    EXPECT_THROW(W3RegisterText(512, "xy"), Failure);
}

TEST(W3Command, FailsOnAnItemThatIsNoNumber)
{
    // An empty item is no number either, but 2T01W below accepts one, so the check depends on the
    // command key.
    EXPECT_THROW(BuildW3Command("1T03W", "00", "", "", 0, 1), Failure);
    EXPECT_THROW(BuildW3Command("2T08W", "00", "a", "Web", 0, 1), Failure);
    EXPECT_NO_THROW(BuildW3Command("2T01W", "00", "", "Name", 0, 1));
}
