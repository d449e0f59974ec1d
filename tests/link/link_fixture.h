#pragma once

#include "foundation/system_state.h"
#include "link/ipd_listener.h"
#include "link/u_ipd.h"
#include "tests/support/loopback_address.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <functional>

namespace vxt::test {

// Runs the event loop until done() holds or the time is up; the default bound is generous,
// since a loaded machine runs the sanitized link and simulator slowly.
inline bool waitUntil(const std::function<bool()> &done, int timeoutMs = 20000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

inline void runEventsFor(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// The test process's own loopback address n: a run beside this one binds others.
inline QString loopbackAddress(int n)
{
    return ownLoopbackAddress(n);
}

// A nine-field entry.
inline QString requestEntry(const QString &key, const QString &box, const QString &unit = {},
                            const QString &item = {}, const QString &value = {},
                            const QString &scan = QStringLiteral("-"), const QString &process = {},
                            const QString &completion = {})
{
    return QStringList {process, {}, key, box, unit, item, value, scan, completion}.join(QChar(30));
}

// Stands in for the manager core: records every event and, like the core's throttle, grants a
// connect slot while fewer than three are taken program-wide.
class RecordingListener : public IPDListener
{
public:
    struct Returned
    {
        QString entry;
        QString reply;
    };

    QStringList events; // "Search:1", "Conn:0", "Pw:0", "IPDData", "GETDatabase", "CreateMF"
    QList<qint16> modes;
    QList<Returned> returned;
    QStringList deleted;
    int queueIn = 0;
    int queueOut = 0;
    bool grantSlots = true;
    bool rearmMainTimer = false; // switch the main timer on again after each report
    U_IPD *link = nullptr;
    std::function<void(const QString &, const QString &)> onReturn;

    int count(const QString &event) const { return int(events.count(event)); }

    void U_IPD_EventToCreateMF(qint16) override { events << QStringLiteral("CreateMF"); }
    void U_IPD_EventToQueueIn(qint16, qint16 &granted) override
    {
        ++queueIn;
        if (grantSlots && grantConnectSlot())
            granted = -1;
    }
    void U_IPD_EventToQueueOut(qint16) override
    {
        ++queueOut;
        endConnectAttempt();
    }
    void U_IPD_EventToReturnIPDGroupSearchStatus(qint16, const QString &value) override
    {
        events << QStringLiteral("Search:") + value;
    }
    void U_IPD_EventToReturnIPDGroupConnStatus(qint16, const QString &value) override
    {
        events << QStringLiteral("Conn:") + value;
    }
    void U_IPD_EventToReturnIPDGroupPwStatus(qint16, const QString &value) override
    {
        events << QStringLiteral("Pw:") + value;
    }
    void U_IPD_EventToReturnIPDData(qint16) override { events << QStringLiteral("IPDData"); }
    void U_IPD_EventToGETDatabase(qint16) override { events << QStringLiteral("GETDatabase"); }
    void U_IPD_EventTimerCompleted(qint16, qint16 mode) override
    {
        modes << mode;
        if (rearmMainTimer && link)
            link->ToSET_MainTimerEnabled();
    }
    void U_IPD_EventToReturnDeviceData(qint16, const QString &entry, const QString &reply) override
    {
        returned.append({entry, reply});
        if (onReturn)
            onReturn(entry, reply);
    }
    void U_IPD_EventToDELCommand(qint16, const QString &entry) override { deleted << entry; }
};

// One step of the main timer by hand, then a moment for the sockets.
inline void stepMain(U_IPD &link, int settleMs = 0)
{
    link.tmr_Main_Timer();
    if (settleMs > 0)
        runEventsFor(settleMs);
}

} // namespace vxt::test

namespace vxt::test {

// Steps the main timer by hand until both bus channels are open and their timers run.
inline bool logIn(U_IPD &link, int maxSteps = 200)
{
    for (int i = 0; i < maxSteps; ++i) {
        stepMain(link, 40);
        if (link.isChannelConnected(2) && link.isChannelConnected(3)
            && link.isChannelTimerEnabled(2) && link.isChannelTimerEnabled(3))
            return true;
    }
    return false;
}

} // namespace vxt::test
