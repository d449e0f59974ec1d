/*
 * Checks one table of reading and alert texts against ToCHECK_AlertReached, where -1 means reached
 * and 0 not reached.
 */
#include "foundation/alert_reached.h"

#include <gtest/gtest.h>

namespace vxt {
namespace {

TEST(AlertReached, NumbersAtOrAboveTheThreshold)
{
    struct Case
    {
        const char *reading;
        const char *alert;
        qint16 reached;
    };
    // Texts that are not numbers, or lie beyond 16 bits, give 0. Halves round to even: "12.5"
    // becomes 12 and misses 13, "13.5" becomes 14 and reaches 14.
    const Case cases[] = {
        {"35", "35", -1},     {"34", "35", 0},     {"-", "35", 0},    {"40", "-", 0},
        {"70000", "35", 0},   {"35", "70000", 0},  {" 12", "12", -1}, {"12.5", "13", 0},
        {"13.5", "14", -1},   {"12a", "1", 0},     {"", "0", 0},      {"0", "0", -1},
        {"0305", "0300", -1}, {"----", "0300", 0}, {"-1", "0", 0},    {"32767", "-32768", -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(
            ToCHECK_AlertReached(QString::fromLatin1(c.reading), QString::fromLatin1(c.alert)),
            c.reached)
            << c.reading << " / " << c.alert;
}

} // namespace
} // namespace vxt
