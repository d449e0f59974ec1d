/*
 * Keeps request handlers in a hash under their codes and passes a request to the handler found
 * there; a code without one is reported only by the return value.
 */
#include "core/request_dispatch.h"

#include <utility>

namespace vxt {

void RequestDispatchTable::add(const QString &code, RequestHandler handler)
{
    // An empty handler clears the code, so a stored handler can be called without a test.
    if (handler)
        handlers_.insert(code, std::move(handler));
    else
        handlers_.remove(code);
}

void RequestDispatchTable::remove(const QString &code)
{
    handlers_.remove(code);
}

QStringList RequestDispatchTable::codes() const
{
    QStringList all = handlers_.keys();
    all.sort();
    return all;
}

bool RequestDispatchTable::dispatch(const QString &RequestID, const QString &UserID,
                                    const QString &record, const QString &code) const
{
    const auto found = handlers_.constFind(code);
    if (found == handlers_.constEnd())
        return false;
    // A copy: the handler may change the table while it runs.
    const RequestHandler handler = found.value();
    handler(RequestID, UserID, record, code);
    return true;
}

QString requestCodeOf(const QString &record)
{
    // "ABCDPPS03" gives "PPS03"; a record that ends earlier gives a shorter or empty text.
    return record.mid(4, 5);
}

} // namespace vxt
