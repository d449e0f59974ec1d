#include "foundation/two_digits.h"

#include <gtest/gtest.h>

namespace vxt {
namespace {

// The padded form keeps every digit; the level forms keep the last two characters, so the
// two part only from 100 on and for negative numbers of two digits.
TEST(TwoDigits, PaddedAndCutFormsOfANumber)
{
    struct Case
    {
        int number;
        const char *padded;
        const char *cut;
    };
    const Case cases[] {
        {0, "00", "00"},    {7, "07", "07"},    {42, "42", "42"}, {99, "99", "99"},
        {100, "100", "00"}, {123, "123", "23"}, {-5, "-5", "-5"}, {-15, "-15", "15"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(twoDigits(c.number), QLatin1String(c.padded));
        EXPECT_EQ(levelText(c.number), QLatin1String(c.cut));
        EXPECT_EQ(twoDigitLevel(c.number - 1), QLatin1String(c.cut));
    }
}

TEST(TwoDigits, LastTwoCharactersOfAText)
{
    EXPECT_EQ(lastTwoDigits(QString()), QStringLiteral("00"));
    EXPECT_EQ(lastTwoDigits(QStringLiteral("7")), QStringLiteral("07"));
    EXPECT_EQ(lastTwoDigits(QStringLiteral("07")), QStringLiteral("07"));
    EXPECT_EQ(lastTwoDigits(QStringLiteral("A123")), QStringLiteral("23"));
}

} // namespace
} // namespace vxt
