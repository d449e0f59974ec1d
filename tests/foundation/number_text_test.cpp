#include "foundation/number_text.h"

#include "platform/failure.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <bit>
#include <cmath>
#include <limits>
#include <ostream>
#include <random>

namespace vxt {
namespace {

// What a throwing reader gave: its value, or the error number it threw.
struct Outcome
{
    qint64 value = 0;
    QString error;
    bool operator==(const Outcome &) const = default;
};

void PrintTo(const Outcome &outcome, std::ostream *out)
{
    if (outcome.error.isEmpty())
        *out << outcome.value;
    else
        *out << "error " << outcome.error.toStdString();
}

template<typename Reader> Outcome outcomeOf(Reader reader)
{
    try {
        return {static_cast<qint64>(reader()), {}};
    } catch (const Failure &failure) {
        return {0, failure.number()};
    }
}

Outcome value(qint64 v)
{
    return {v, {}};
}
Outcome error(const char *number)
{
    return {0, QString::fromLatin1(number)};
}

TEST(NumberText, DecimalTextsRoundHalfToEvenWithin16Bits)
{
    struct Case
    {
        const char *text;
        Outcome allowed; // digit groups allowed
        Outcome rejected; // digit groups refused
    };
    const Case cases[] = {
        {"12", value(12), value(12)},
        {"  -7 ", value(-7), value(-7)},
        {"+3", value(3), value(3)},
        {"2.5", value(2), value(2)},
        {"3.5", value(4), value(4)},
        {"-2.5", value(-2), value(-2)},
        {"0.49", value(0), value(0)},
        {".5", value(0), value(0)},
        {"1.", value(1), value(1)},
        {"1.5e2", value(150), value(150)},
        {"32767.4", value(32767), value(32767)},
        {"32767.5", error("6"), error("6")},
        {"-32768.5", value(-32768), value(-32768)},
        {"-32769", error("6"), error("6")},
        {"1e999", error("13"), error("13")},
        {"1,000", value(1000), error("13")},
        {"1,5", error("13"), error("13")},
        {"", error("13"), error("13")},
        {"   ", error("13"), error("13")},
        {"-", error("13"), error("13")},
        {"12a", error("13"), error("13")},
        {"1 2", error("13"), error("13")},
        {"0x10", error("13"), error("13")},
        {"inf", error("13"), error("13")},
        {"nan", error("13"), error("13")},
    };
    for (const Case &c : cases) {
        const QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(outcomeOf([&] { return numberTextToInt16(text); }), c.allowed) << c.text;
        EXPECT_EQ(outcomeOf([&] { return numberTextToInt16(text, DigitGroups::Rejected); }),
                  c.rejected)
            << c.text;
        // The optional readers agree with the throwing one: nothing wherever it throws.
        const std::optional<qint16> quiet = numberTextInt16(text);
        EXPECT_EQ(quiet.has_value(), c.allowed.error.isEmpty()) << c.text;
        if (quiet) {
            EXPECT_EQ(*quiet, c.allowed.value) << c.text;
        }
        EXPECT_EQ(numberText(text).has_value(), c.allowed.error != QLatin1String("13")) << c.text;
        EXPECT_EQ(numberText(text, DigitGroups::Rejected).has_value(),
                  c.rejected.error != QLatin1String("13"))
            << c.text;
    }
}

// The decimals the devices send are read in place; each must give the parser's own value to
// the last bit, and the parser keeps every text of another shape.
TEST(NumberText, PlainDecimalsReadAsTheParserReadsThem)
{
    std::mt19937 random(20261231);
    QStringList texts = {"0",
                         "-0",
                         "7",
                         "0042",
                         "-3.25",
                         "0.1",
                         "0.3",
                         "2.675",
                         "1.005",
                         "123456789012345",
                         "999999999999999",
                         "0.000000000000001",
                         "12345678.9012345",
                         "-99999999999999.9"};
    for (int i = 0; i < 20000; ++i) {
        const int digits = 1 + int(random() % 15);
        QString text = random() % 2 ? QStringLiteral("-") : QString();
        for (int d = 0; d < digits; ++d)
            text.append(QChar(u'0' + char16_t(random() % 10)));
        if (digits > 1 && random() % 4 != 0)
            text.insert(text.size() - 1 - int(random() % (digits - 1)), u'.');
        texts << text;
    }
    for (const QString &text : texts) {
        SCOPED_TRACE(text.toStdString());
        bool ok = false;
        const double parsed = QLocale::c().toDouble(text, &ok);
        ASSERT_TRUE(ok);
        for (const DigitGroups groups : {DigitGroups::Allowed, DigitGroups::Rejected}) {
            const std::optional<double> read = numberText(text, groups);
            ASSERT_TRUE(read.has_value());
            EXPECT_EQ(std::bit_cast<quint64>(*read), std::bit_cast<quint64>(parsed));
        }
    }
    // Shapes beside the plain one keep the parser's answer.
    for (const char *text : {"5.", ".5", "-.5", "1e3", "1,000", " 12", "1234567890123456",
                             "0.1234567890123456", "-", ".", "1.2.3", "--1"}) {
        SCOPED_TRACE(text);
        bool ok = false;
        const double parsed = QLocale::c().toDouble(QString::fromLatin1(text).trimmed(), &ok);
        const std::optional<double> read = numberText(QString::fromLatin1(text));
        ASSERT_EQ(read.has_value(), ok && std::isfinite(parsed));
        if (read) {
            EXPECT_EQ(*read, parsed);
        }
    }
}

TEST(NumberText, RoundingOfANumberKeeps16Bits)
{
    EXPECT_EQ(roundedInt16(-0.5), std::optional<qint16>(0));
    EXPECT_EQ(roundedInt16(32766.5), std::optional<qint16>(32766));
    EXPECT_EQ(roundedInt16(32767.5), std::nullopt);
    EXPECT_EQ(roundedInt16(std::numeric_limits<double>::quiet_NaN()), std::nullopt);
    EXPECT_EQ(roundedInt16(std::numeric_limits<double>::infinity()), std::nullopt);
    EXPECT_EQ(roundToInt16(-32768.4), -32768);
    EXPECT_EQ(outcomeOf([] { return roundToInt16(-32768.6); }), error("6"));
}

TEST(NumberText, WholeNumbersTakeDigitsAndOneSignOnly)
{
    struct Case
    {
        const char *text;
        Outcome as16;
        Outcome as32;
        Outcome as64;
    };
    const Case cases[] = {
        {"03", value(3), value(3), value(3)},
        {" -12 ", value(-12), value(-12), value(-12)},
        {"+7", value(7), value(7), value(7)},
        {"32767", value(32767), value(32767), value(32767)},
        {"-32768", value(-32768), value(-32768), value(-32768)},
        {"32768", error("6"), value(32768), value(32768)},
        {"-2147483648", error("6"), value(-2147483648LL), value(-2147483648LL)},
        {"2147483648", error("6"), error("6"), value(2147483648LL)},
        {"9223372036854775807", error("6"), error("6"), value(9223372036854775807LL)},
        {"9223372036854775808", error("6"), error("6"), error("6")},
        {"1.0", error("13"), error("13"), error("13")},
        {"1e3", error("13"), error("13"), error("13")},
        {"1,000", error("13"), error("13"), error("13")},
        {"+-1", error("13"), error("13"), error("13")},
        {"+", error("13"), error("13"), error("13")},
        {"", error("13"), error("13"), error("13")},
        {"1 2", error("13"), error("13"), error("13")},
    };
    for (const Case &c : cases) {
        const QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(outcomeOf([&] { return wholeNumber16(text); }), c.as16) << c.text;
        EXPECT_EQ(outcomeOf([&] { return wholeNumber32(text); }), c.as32) << c.text;
        EXPECT_EQ(outcomeOf([&] { return wholeNumber64(text); }), c.as64) << c.text;
    }
}

// The caller's range and failure: a record index 0 to 15 that fails as a subscript.
TEST(NumberText, WholeNumberInARangeFailsWithTheCallersFailure)
{
    const auto index = [](const char *text) {
        return outcomeOf(
            [&] { return wholeNumberIn(QString::fromLatin1(text), 0, 15, IndexOutOfRange()); });
    };
    EXPECT_EQ(index(" 0"), value(0));
    EXPECT_EQ(index("+15"), value(15));
    EXPECT_EQ(index("16"), error("9"));
    EXPECT_EQ(index("-1"), error("9"));
    EXPECT_EQ(index("99999999999999999999"), error("9"));
    EXPECT_EQ(index("1.5"), error("13"));
    EXPECT_EQ(index("x"), error("13"));
}

} // namespace
} // namespace vxt
