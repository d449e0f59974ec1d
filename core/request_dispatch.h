#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

namespace vxt {

// The handler of one request code: (request id, user id, record without its end mark, code).
// Handlers catch and log their own failures.
using RequestHandler = std::function<void(const QString &RequestID, const QString &UserID,
                                          const QString &record, const QString &code)>;

// The request codes and their handlers, keyed by the five-letter code.
class RequestDispatchTable
{
public:
    // A second handler for a code replaces the first.
    void add(const QString &code, RequestHandler handler);
    void remove(const QString &code);
    bool contains(const QString &code) const { return handlers_.contains(code); }
    // Every code that has a handler, sorted.
    QStringList codes() const;

    // Calls the code's handler; false when the code has none (nothing is called).
    bool dispatch(const QString &RequestID, const QString &UserID, const QString &record,
                  const QString &code) const;

private:
    QHash<QString, RequestHandler> handlers_;
};

// The request code of a record: its characters 5 to 9 (1-based).
QString requestCodeOf(const QString &record);

} // namespace vxt
