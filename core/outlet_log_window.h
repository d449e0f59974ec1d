#pragma once

#include <QtGlobal>
#include <limits>

namespace vxt {

// The tick moments, in seconds since 1970, at which none of a PDU's outlets is due for its log
// row, as the log tick found them when it last went through the outlets. An outlet is due when
// its last row lies strictly more than its interval from the tick, on either side, so each
// outlet allows [last - interval, last + interval] and the PDU the part all of them share.
// The tick passes a PDU's outlets by while the window holds and no outlet was reached since.
class OutletLogWindow
{
public:
    // Before a walk: no outlet narrowed it yet, and it holds nothing until the walk ends.
    void open()
    {
        from_ = std::numeric_limits<qint64>::min();
        to_ = std::numeric_limits<qint64>::max();
        known_ = false;
    }

    // An outlet with a log row of its own: last row at `last`, due past `interval` seconds.
    // A negative interval is always due, and closes the window.
    void narrow(qint64 last, qint64 interval)
    {
        qint64 low = 0;
        qint64 high = 0;
        if (__builtin_sub_overflow(last, interval, &low))
            low = interval < 0 ? std::numeric_limits<qint64>::max()
                               : std::numeric_limits<qint64>::min();
        if (__builtin_add_overflow(last, interval, &high))
            high = interval < 0 ? std::numeric_limits<qint64>::min()
                                : std::numeric_limits<qint64>::max();
        from_ = qMax(from_, low);
        to_ = qMin(to_, high);
    }

    // The walk went through every outlet with the debug interval it names.
    void close(qint16 debugInterval)
    {
        debugInterval_ = debugInterval;
        known_ = true;
    }

    bool holds(qint64 tickSeconds, qint16 debugInterval) const
    {
        return known_ && debugInterval == debugInterval_ && from_ <= tickSeconds
            && tickSeconds <= to_;
    }

private:
    qint64 from_ = std::numeric_limits<qint64>::min();
    qint64 to_ = std::numeric_limits<qint64>::max();
    qint16 debugInterval_ = 0;
    bool known_ = false;
};

} // namespace vxt
