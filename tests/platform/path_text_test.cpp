/*
 * Checks that a path gets a closing slash only where it lacks one, and that backslashes become
 * forward slashes.
 */
#include "platform/path_text.h"

#include <gtest/gtest.h>

namespace vxt {
namespace {

using namespace Qt::StringLiterals;

TEST(PathText, ClosingSlashAndForwardSlashes)
{
    EXPECT_EQ(withSlash(u"/opt/AppServ"_s), u"/opt/AppServ/"_s);
    EXPECT_EQ(withSlash(u"/opt/AppServ/"_s), u"/opt/AppServ/"_s);
    // An empty path becomes the root.
    EXPECT_EQ(withSlash(QString()), u"/"_s);
    EXPECT_EQ(slashed(u"C:\\AppServ\\www\\"_s), u"C:/AppServ/www/"_s);
    EXPECT_EQ(slashed(u"/already/fine"_s), u"/already/fine"_s);
}

} // namespace
} // namespace vxt
