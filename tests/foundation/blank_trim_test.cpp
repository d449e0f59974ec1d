/*
 * Checks that trimBlanks removes spaces at both ends and nothing else: tabs and line ends stay,
 * and they shield the spaces behind them, as in the fifth case.
 */
#include "foundation/blank_trim.h"

#include <gtest/gtest.h>

namespace vxt {
namespace {

using namespace Qt::StringLiterals;

TEST(BlankTrim, TakesSpacesAtTheEndsOnly)
{
    const struct
    {
        QString text;
        QString trimmed;
    } cases[] {
        {u""_s, u""_s},
        {u"   "_s, u""_s},
        {u"  a b  "_s, u"a b"_s},
        {u"\ta\t"_s, u"\ta\t"_s},
        {u" \t a \r\n"_s, u"\t a \r\n"_s},
        {u"abc"_s, u"abc"_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(trimBlanks(c.text), c.trimmed) << c.text.toStdString();
}

} // namespace
} // namespace vxt
