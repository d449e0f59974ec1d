#include "core/outlet_log_window.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

using namespace vxt;

namespace {

constexpr qint64 Max = std::numeric_limits<qint64>::max();
constexpr qint64 Min = std::numeric_limits<qint64>::min();

// The window holds exactly where no outlet is due: |tick - last| <= interval for every one.
TEST(OutletLogWindow, HoldsWhereNoOutletIsDue)
{
    struct Outlet
    {
        qint64 last;
        qint64 interval;
    };
    struct Case
    {
        const char *name;
        std::vector<Outlet> outlets;
        qint64 tick;
        bool holds;
    };
    const Case cases[] = {
        {"no outlet: nothing is ever due", {}, 12345, true},
        {"at the interval's end", {{1000, 600}}, 1600, true},
        {"a second past it", {{1000, 600}}, 1601, false},
        {"a last row in the future by the interval", {{1000, 600}}, 400, true},
        {"by more than the interval", {{1000, 600}}, 399, false},
        {"the shorter of two", {{1000, 600}, {1000, 60}}, 1061, false},
        {"the later of two", {{1000, 600}, {1500, 600}}, 899, false},
        {"a negative interval is always due", {{1000, -1}}, 1000, false},
        {"the widest interval, without overflow", {{1000, Max}}, Max, true},
        {"the widest interval downwards", {{-1000, Max}}, Min, true},
        {"the most negative interval", {{1000, Min}}, 1000, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        OutletLogWindow window;
        window.open();
        for (const Outlet &o : c.outlets)
            window.narrow(o.last, o.interval);
        EXPECT_FALSE(window.holds(c.tick, 0)) << "a window holds only once its walk ended";
        window.close(0);
        EXPECT_EQ(window.holds(c.tick, 0), c.holds);
        EXPECT_FALSE(window.holds(c.tick, 5)) << "another debug interval reads other intervals";
    }
}

} // namespace
