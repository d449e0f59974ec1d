#pragma once

#include <QDateTime>

namespace vxt {

// The one source of the current time, so tests can stand at any moment.
class Clock
{
public:
    static QDateTime now();

    // Freezes the clock at the given local time (tests).
    static void setFixed(const QDateTime &moment);
    // Moves a frozen clock forward.
    static void advance(qint64 milliseconds);
    // Back to the system time.
    static void reset();
};

} // namespace vxt
