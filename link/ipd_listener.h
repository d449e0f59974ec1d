#pragma once

#include <QString>
#include <QtGlobal>

namespace vxt {

// The owner of the link objects answers their eleven events here. Every handler gets the group
// index (0-49) of the raising object first and runs inside the raising call: a handler that
// queues or removes entries changes what the object does on its next tick.
class IPDListener
{
public:
    virtual ~IPDListener() = default;

    virtual void U_IPD_EventToCreateMF(qint16 group) = 0;
    // granted comes in as 0; the owner sets it to -1 when a connect slot is free.
    virtual void U_IPD_EventToQueueIn(qint16 group, qint16 &granted) = 0;
    virtual void U_IPD_EventToQueueOut(qint16 group) = 0;
    virtual void U_IPD_EventToReturnIPDGroupSearchStatus(qint16 group, const QString &value) = 0;
    virtual void U_IPD_EventToReturnIPDGroupConnStatus(qint16 group, const QString &value) = 0;
    virtual void U_IPD_EventToReturnIPDGroupPwStatus(qint16 group, const QString &value) = 0;
    virtual void U_IPD_EventToReturnIPDData(qint16 group) = 0;
    virtual void U_IPD_EventToGETDatabase(qint16 group) = 0;
    // mode 0 normal step, 1 stop, 2 cycle, 3 change of configuration; the main timer is off.
    virtual void U_IPD_EventTimerCompleted(qint16 group, qint16 mode) = 0;
    // reply is the device's reply in pure frame notation, or "-" when none came.
    virtual void U_IPD_EventToReturnDeviceData(qint16 group, const QString &entry,
                                               const QString &reply)
        = 0;
    // An entry removed unsent.
    virtual void U_IPD_EventToDELCommand(qint16 group, const QString &entry) = 0;
};

} // namespace vxt
