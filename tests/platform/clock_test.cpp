#include "platform/clock.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace vxt {
namespace {

// Local readings of moments on both sides of the usual daylight-saving changes.
QStringList localReadings()
{
    QStringList readings;
    for (const qint64 seconds : {1704067200LL, 1719792000LL, 1711846800LL, 1730001600LL})
        readings << QDateTime::fromSecsSinceEpoch(seconds).toString(Qt::ISODate);
    return readings;
}

TEST(Clock, TheZoneKeptForTheRunIsTheMachinesOwnAndASetZoneStays)
{
    if (!QFileInfo::exists(QStringLiteral("/etc/localtime")))
        GTEST_SKIP() << "this machine has no /etc/localtime";
    qunsetenv("TZ");
    tzset();
    const QStringList before = localReadings();
    Clock::keepTimeZoneForTheRun();
    EXPECT_EQ(qgetenv("TZ"), ":/etc/localtime");
    EXPECT_EQ(localReadings(), before);

    qputenv("TZ", "EST5EDT");
    Clock::keepTimeZoneForTheRun();
    EXPECT_EQ(qgetenv("TZ"), "EST5EDT");
    qunsetenv("TZ");
    tzset();
}

} // namespace
} // namespace vxt
