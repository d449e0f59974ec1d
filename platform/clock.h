#pragma once

#include <QDateTime>

namespace vxt {

// The one source of the current time, so tests can stand at any moment.
class Clock
{
public:
    static QDateTime now();
    // The same moment as whole seconds since 1970 UTC, without a local-time conversion.
    static qint64 nowSecondsSinceEpoch();

    // Freezes the clock at the given local time (tests).
    static void setFixed(const QDateTime &moment);
    // Moves a frozen clock forward.
    static void advance(qint64 milliseconds);
    // Back to the system time.
    static void reset();

    // Fixes the machine's time zone for the rest of the run, before any thread starts. The C
    // library reads the zone file again on every local-time conversion unless TZ names the
    // zone, and the manager takes the time of every reply it reads. A TZ already set is kept.
    static void keepTimeZoneForTheRun();
};

} // namespace vxt
