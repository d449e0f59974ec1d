/*
 * Pins down the display texts made from raw status flags and fixed-width readings. The status
 * functions compare whole strings in a set order, so a table row often exists to show which test
 * wins or what an empty flag does. The reading functions place a decimal point by position, while
 * the sum functions parse decimals, skip dashes and pad the result. Tables feed several functions
 * at once where these should agree or differ on the same input.
 */
#include "foundation/reading_texts.h"
#include "foundation/status_texts.h"
#include "platform/failure.h"

#include <gtest/gtest.h>

namespace vxt {
namespace {

TEST(StatusTexts, ConnectionWords)
{
    struct Case
    {
        const char *enable;
        const char *status;
        const char *expected;
    };
    // Only the exact text "0" counts as off, and enable is tested before status. So "0" with "1"
    // is Disabled, "1" with "0" is Disconnected, and an empty flag or "00" passes as on.
    const Case cases[]
        = {{"0", "0", "Disabled"},     {"0", "1", "Disabled"},   {"0", "", "Disabled"},
           {"1", "0", "Disconnected"}, {"1", "1", "Connected"},  {"1", "", "Connected"},
           {"", "0", "Disconnected"},  {"00", "1", "Connected"}, {"1", "00", "Connected"}};
    for (const Case &c : cases) {
        const QString enable = QString::fromLatin1(c.enable);
        const QString status = QString::fromLatin1(c.status);
        const QString expected = QString::fromLatin1(c.expected);
        // The three functions share one expected word, so a change to the wording of one alone
        // fails here.
        EXPECT_EQ(ConnStatusText(enable, status), expected) << c.enable << "/" << c.status;
        EXPECT_EQ(PDUConnStatusText(enable, status), expected) << c.enable << "/" << c.status;
        EXPECT_EQ(FanConnStatusText(enable, status), expected) << c.enable << "/" << c.status;
    }
}

TEST(StatusTexts, AlarmDoorAndEnableWords)
{
    struct Case
    {
        const char *enable;
        const char *status;
        const char *first;
        const char *second;
        const char *alarm2;
        const char *alarm1;
        const char *enableConn;
        const char *door;
    };
    // The columns show where the functions part. With flags "0" and "1", ConnAlarmStatusText2 says
    // Alarm because it looks at both, while ConnAlarmStatusText sees only the first and says
    // Connected. EnableConnText stays Connected even when status is "0", and DoorStatusText gives
    // Disabled for a "0" in either enable or status. An empty first flag counts as an alarm or an
    // open door, since it is not "0".
    const Case cases[] = {
        {"0", "1", "1", "1", "Disabled", "Disabled", "Disabled", "Disabled"},
        {"1", "0", "1", "1", "Disconnected", "Disconnected", "Connected", "Disabled"},
        {"1", "1", "0", "0", "Connected", "Connected", "Connected", "Closed"},
        {"1", "1", "1", "0", "Alarm", "Alarm", "Connected", "Opened"},
        {"1", "1", "0", "1", "Alarm", "Connected", "Connected", "Closed"},
        {"1", "1", "", "0", "Alarm", "Alarm", "Connected", "Opened"},
        {"", "", "0", "0", "Connected", "Connected", "Connected", "Closed"},
    };
    for (const Case &c : cases) {
        const QString e = QString::fromLatin1(c.enable), s = QString::fromLatin1(c.status);
        const QString a = QString::fromLatin1(c.first), b = QString::fromLatin1(c.second);
        EXPECT_EQ(ConnAlarmStatusText2(e, s, a, b), QString::fromLatin1(c.alarm2))
            << c.enable << c.status << c.first << c.second;
        EXPECT_EQ(ConnAlarmStatusText(e, s, a), QString::fromLatin1(c.alarm1))
            << c.enable << c.status << c.first;
        EXPECT_EQ(EnableConnText(e, s, a), QString::fromLatin1(c.enableConn))
            << c.enable << c.status << c.first;
        EXPECT_EQ(DoorStatusText(e, s, a), QString::fromLatin1(c.door))
            << c.enable << c.status << c.first;
    }
}

TEST(StatusTexts, OnOffCircuitAndFanWords)
{
    EXPECT_EQ(OnOffText(QStringLiteral("1")), QStringLiteral("ON"));
    EXPECT_EQ(OnOffText(QStringLiteral("0")), QStringLiteral("OFF"));
    // The whole text must equal "1"; a leading 1 is not enough.
    EXPECT_EQ(OnOffText(QStringLiteral("11")), QStringLiteral("OFF"));
    EXPECT_EQ(OnOffText(QString()), QStringLiteral("OFF"));

    struct Circuit
    {
        const char *circuit;
        const char *breaker;
        const char *load;
        const char *expected;
    };
    // The tests run in order: a circuit flag other than "1" gives a dash whatever follows, then a
    // breaker flag other than "0", even an empty one, means tripped, and only then does the load
    // code count. Load codes outside 1 to 3 read as Normal.
    const Circuit circuits[] = {
        {"0", "1", "1", "-"},
        {"0", "0", "0", "-"},
        {"", "0", "0", "-"},
        {"1", "1", "1", "Circuit breaker tripped"},
        {"1", "", "0", "Circuit breaker tripped"},
        {"1", "0", "1", "Amp. alarm"},
        {"1", "0", "2", "Amp. rising alert"},
        {"1", "0", "3", "Amp. low alert"},
        {"1", "0", "0", "Normal"},
        {"1", "0", "4", "Normal"},
        {"1", "0", "", "Normal"},
    };
    for (const Circuit &c : circuits) {
        EXPECT_EQ(CircuitStatusText(QString::fromLatin1(c.circuit), QString::fromLatin1(c.breaker),
                                    QString::fromLatin1(c.load)),
                  QString::fromLatin1(c.expected))
            << c.circuit << c.breaker << c.load;
    }

    struct Speed
    {
        const char *speed;
        const char *expected;
    };
    // Unknown and empty speeds fall back to OFF, not to Normal.
    const Speed speeds[]
        = {{"1", "Normal"}, {"2", "High"}, {"3", "Max."}, {"0", "OFF"}, {"4", "OFF"}, {"", "OFF"}};
    for (const Speed &c : speeds)
        EXPECT_EQ(FanSpeedText(QString::fromLatin1(c.speed)), QString::fromLatin1(c.expected));

    struct Fan
    {
        const char *connection;
        const char *failure;
        const char *onOff;
        const char *speed;
        const char *expected;
    };
    // A connection of "0" gives Failure before anything else is looked at. Next comes the on/off
    // flag, then the failure flag, and last the speed with the same words as FanSpeedText. Empty
    // flags trigger none of the first three tests, so the last row reaches its speed and reads
    // High.
    const Fan fans[] = {
        {"0", "0", "1", "1", "Failure"},
        {"1", "1", "0", "1", "OFF"}, // the on/off test comes before the failure test
        {"1", "1", "1", "1", "Failure"},
        {"1", "0", "1", "1", "Normal"},
        {"1", "0", "1", "2", "High"},
        {"1", "0", "1", "3", "Max."},
        {"1", "0", "1", "0", "OFF"},
        {"", "", "", "2", "High"},
    };
    for (const Fan &c : fans) {
        EXPECT_EQ(FanStatusText(QString::fromLatin1(c.connection), QString::fromLatin1(c.failure),
                                QString::fromLatin1(c.onOff), QString::fromLatin1(c.speed)),
                  QString::fromLatin1(c.expected))
            << c.connection << c.failure << c.onOff << c.speed;
    }
}

TEST(ReadingTexts, FixedWidthReadings)
{
    using Text = QString (*)(const QString &);
    struct Case
    {
        Text function;
        const char *name;
        const char *reading;
        const char *expected;
    };
    // The point goes in by position, without any check for digits: AmpText and HumidityText put it
    // after two characters, TemperatureText after three. KWhText drops the first character and
    // then splits five and two, so "01234567" becomes "12345.67". Short input keeps the point ("5"
    // gives "5.") and surplus characters are cut. Only a single dash or dashes of the full width
    // mean no value, which is why "--" gives "--." for AmpText.
    const Case cases[] = {
        {AmpText, "Amp", "123", "12.3"},
        {AmpText, "Amp", "---", "-"},
        {AmpText, "Amp", "-", "-"},
        {AmpText, "Amp", "5", "5."},
        {AmpText, "Amp", "", "."},
        {AmpText, "Amp", "--", "--."},
        {AmpText, "Amp", "1234", "12.3"},
        {HumidityText, "Humidity", "455", "45.5"},
        {HumidityText, "Humidity", "---", "-"},
        {HumidityText, "Humidity", "-", "-"},
        {TemperatureText, "Temperature", "0235", "023.5"},
        {TemperatureText, "Temperature", "----", "-"},
        {TemperatureText, "Temperature", "-", "-"},
        {TemperatureText, "Temperature", "---", "---."},
        {KWhText, "KWh", "01234567", "12345.67"},
        {KWhText, "KWh", "00012345", "00123.45"},
        {KWhText, "KWh", "--------", "-"},
        {KWhText, "KWh", "-", "-"},
        {KWhText, "KWh", "0123", "123."},
        {DashOrText, "DashOr", "---", "-"},
        {DashOrText, "DashOr", "-", "-"},
        {DashOrText, "DashOr", "042", "042"},
        {DashOrText, "DashOr", "--", "--"},
        {DashOrText, "DashOr", "", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.function(QString::fromLatin1(c.reading)), QString::fromLatin1(c.expected))
            << c.name << " " << c.reading;
}

TEST(ReadingTexts, RoundedReading)
{
    struct Case
    {
        const char *reading;
        const char *expected;
    };
    // The first four digits form the value and the fifth rounds it: in "0123556" the fifth is 5,
    // so 01.23 becomes 01.24. Later characters are not looked at, as "01234xy" shows, and a carry
    // may widen the result to 100.00.
    const Case cases[] = {{"0123456", "01.23"},
                          {"0123556", "01.24"},
                          {"0000049", "00.00"},
                          // Only the fifth digit rounds: 00.00050 stays 00.00.
                          {"0000050", "00.00"},
                          {"0000499", "00.00"},
                          {"0000500", "00.01"},
                          {"0123499", "01.23"},
                          {"9999499", "99.99"},
                          {"9999500", "100.00"},
                          {"01239", "01.24"},
                          {"01234xy", "01.23"},
                          {"-------", "-"},
                          {"-", "-"}};
    for (const Case &c : cases)
        EXPECT_EQ(RoundedReadingText(QString::fromLatin1(c.reading)),
                  QString::fromLatin1(c.expected))
            << c.reading;

    // Unlike the functions above, this one throws on bad input: a non-digit among the first five
    // characters, fewer than five digits, a sign, a leading blank, or dashes that number neither
    // one nor seven.
    for (const char *bad : {"012a456", "0123", "", "--", "------", "+123456", " 123456"})
        EXPECT_THROW(RoundedReadingText(QString::fromLatin1(bad)), Failure) << bad;
}

TEST(ReadingTexts, Sums)
{
    const QString dash = QStringLiteral("-");
    struct Case
    {
        const char *a;
        const char *b;
        const char *amps;
        const char *kwh;
    };
    // A dash is skipped, and the result is a dash only when no operand holds a value. Other text
    // counts for its leading number, so "12.3A" is 12.3 and "abc" is 0. AmpSumText pads to two
    // whole digits and one decimal, KWhSumText to five and two. Half to even shows in 0.125 + 0.25
    // = 0.375, which gives 00.4 and 00000.38, and in 0.25, which gives 00.2.
    const Case cases[] = {
        {"-", "12.3", "12.3", "00012.30"},
        {"-", "-", "-", "-"},
        {"4.5", "-", "04.5", "00004.50"},
        {"00.0", "00.0", "00.0", "00000.00"},
        {"12.3", "0.1", "12.4", "00012.40"},
        {"99.9", "23.5", "123.4", "00123.40"},
        {"00012.00", "00000.50", "12.5", "00012.50"},
        {"99999.99", "00000.01", "100000.0", "100000.00"},
        {"abc", "-", "00.0", "00000.00"},
        {"5.", "-", "05.0", "00005.00"},
        {".5", "-", "00.5", "00000.50"},
        {"12.3A", "--", "12.3", "00012.30"},
        // Exact decimals, rounded half to even.
        {"0.35", "0", "00.4", "00000.35"},
        {"0.25", "0", "00.2", "00000.25"},
        {"0.125", "0.25", "00.4", "00000.38"},
        {"0.005", "0", "00.0", "00000.00"},
        {"0.015", "0", "00.0", "00000.02"},
        {"0.0500000000000000000000001", "0", "00.1", "00000.05"},
        {"-1.2", "-", "-01.2", "-00001.20"},
        {"-0.01", "0", "00.0", "-00000.01"},
        // Too large to hold: the failure value.
        {"123456789012345678", "0", "-", "-"},
        {"00000000000000000000000001.5", "0", "01.5", "00001.50"},
    };
    for (const Case &c : cases) {
        const QString a = QString::fromLatin1(c.a), b = QString::fromLatin1(c.b);
        EXPECT_EQ(AmpSumText(a, b), QString::fromLatin1(c.amps)) << c.a << " + " << c.b;
        EXPECT_EQ(KWhSumText(a, b), QString::fromLatin1(c.kwh)) << c.a << " + " << c.b;
        // The same pair is placed among dashes in different slots of the six-operand forms, which
        // must match the two-operand result wherever the values stand.
        EXPECT_EQ(AmpSumText6(dash, a, dash, dash, b, dash), QString::fromLatin1(c.amps))
            << c.a << " + " << c.b;
        EXPECT_EQ(KWhSumText6(a, dash, dash, dash, dash, b), QString::fromLatin1(c.kwh))
            << c.a << " + " << c.b;
    }

    EXPECT_EQ(AmpSumText6(dash, dash, dash, dash, dash, dash), dash);
    EXPECT_EQ(KWhSumText6(dash, dash, dash, dash, dash, dash), dash);
    // All six slots hold a value here, so a skipped operand would show: the first five add up to
    // 51.5, and 49.9 more makes 101.4.
    EXPECT_EQ(AmpSumText6(QStringLiteral("10.1"), QStringLiteral("10.2"), QStringLiteral("10.3"),
                          QStringLiteral("10.4"), QStringLiteral("10.5"), QStringLiteral("49.9")),
              QStringLiteral("101.4"));
    EXPECT_EQ(KWhSumText6(QStringLiteral("12345.67"), QStringLiteral("00000.01"), dash, dash,
                          QStringLiteral("00001.11"), QStringLiteral("-")),
              QStringLiteral("12346.79"));
}

} // namespace
} // namespace vxt
