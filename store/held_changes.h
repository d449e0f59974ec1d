#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace vxt {

class U_Database;

// The changes of one request that the store held for the connection's return, named in one
// line under the request handler's source when the handler ends: the store makes them in
// their turn once the connection is back, and the line tells that the request met the outage.
class HeldChanges
{
public:
    HeldChanges(const U_Database &store, QString source);
    ~HeldChanges();
    HeldChanges(const HeldChanges &) = delete;
    HeldChanges &operator=(const HeldChanges &) = delete;

    // Names the change when the store held anything since the last note; the step of the
    // first change held is the line's.
    void note(qint16 step, const QString &change);

private:
    const U_Database &store_;
    QString source_;
    quint64 seen_;
    qint16 step_ = 0;
    QStringList changes_;
};

} // namespace vxt
