#include "link/u_ipd.h"

#include "foundation/date_text.h"
#include "foundation/frame_notation.h"
#include "foundation/logs.h"
#include "foundation/procedure_boundary.h"
#include "platform/clock.h"
#include "platform/failure.h"

#include <QCoreApplication>
#include <QNetworkDatagram>

namespace vxt {

namespace {

// Counters are 16-bit; a wait that would pass the range ends the step with an overflow.
void addChecked(qint16 &field, int amount)
{
    const int value = field + amount;
    if (value > 32767 || value < -32768)
        throw Failure(QStringLiteral("6"), QStringLiteral("Overflow"));
    field = qint16(value);
}

bool isOpen(const QAbstractSocket *socket)
{
    return socket->state() != QAbstractSocket::UnconnectedState;
}

} // namespace

void U_IPD::tmr_Main_Timer()
{
    tmr_Main.stop();
    qint16 mode = 0;
    static const QString source = procedureSource(u"tmr_Main_Timer");
    runProcedure(source, [&](qint16 &step) {
        step = 1;
        if (PendingOperation >= 1 && PendingOperation <= 3) {
            mode = PendingOperation;
            PendingOperation = 0;
            return;
        }
        connectionStep(step);
    });
    // Reported also after a failed step: the owner's next pass waits for every group's report.
    if (listener_)
        listener_->U_IPD_EventTimerCompleted(group_, mode);
}

void U_IPD::connectionStep(qint16 &step)
{
    step = 2;
    if (SpecialMode == -1 || StartMarker != u"0")
        return;

    step = 3;
    if (DisconnectedFlag != 0) {
        DisconnectedFlag = -1;
        giveBackSlots();
        toReset_IPD();
        if (RetryCycles < 3) {
            DisconnectedFlag = 0;
            ++RetryCycles;
        } else if (listener_) {
            listener_->U_IPD_EventToReturnIPDGroupSearchStatus(group_, QStringLiteral("0"));
            listener_->U_IPD_EventToReturnIPDGroupConnStatus(group_, QStringLiteral("0"));
        }
        return;
    }

    step = 4;
    BusChannel &ch2 = channel(2);
    if (ch2.connectCount == 0)
        ch2.connectElapsed = Max_TCPTime;
    if (ch2.socket->state() != QAbstractSocket::ConnectedState) {
        if (ch2.connectElapsed < Max_TCPTime) {
            addChecked(ch2.connectElapsed, IPDTimerInterval);
        } else if (ch2.connectCount < Max_TCPCount) {
            connectAttempt(2);
        } else {
            giveBackSlots();
            DisconnectedFlag = -1;
        }
        return;
    }

    step = 5;
    ch2.connectElapsed = Max_TCPTime;
    ch2.connectCount = 0;
    giveBackSlots();
    if (LoggedIn != 0) {
        step = 9;
        loggedInStep();
        return;
    }

    if (!isOpen(wsk_UDP)) {
        step = 6;
        if (UDPOpenCount < Max_UDPCount) {
            closeSocket(wsk_UDP);
            QCoreApplication::processEvents();
            wsk_UDP->connectToHost(DongleAddress, IPDInfoPort);
            addChecked(UDPOpenCount, 1);
        } else {
            DisconnectedFlag = -1;
        }
    } else if (QuerySent == 0) {
        step = 7;
        QuerySent = -1;
        UDPElapsed = 0;
        ToGET_IPDData();
    } else if (UDPReplyCount == 3) {
        step = 8;
        toUpdate_IPDProperties();
        if (properties_.IPDPw == DevicePwDigest) {
            LoggedIn = -1;
            if (listener_) {
                listener_->U_IPD_EventToReturnIPDGroupPwStatus(group_, QStringLiteral("0"));
                listener_->U_IPD_EventToReturnIPDData(group_);
                listener_->U_IPD_EventToGETDatabase(group_);
            }
        } else {
            DisconnectedFlag = -1;
            LoggedIn = 0;
            if (listener_)
                listener_->U_IPD_EventToReturnIPDGroupPwStatus(group_, QStringLiteral("1"));
        }
        closeSocket(wsk_UDP);
    } else {
        step = 10;
        if (UDPElapsed < Max_IPDTime) {
            addChecked(UDPElapsed, IPDTimerInterval);
            // A rejected datagram (count 100) ends the wait at once.
            if (UDPReplyCount > 3)
                closeSocket(wsk_UDP);
        } else {
            closeSocket(wsk_UDP);
        }
    }
}

void U_IPD::loggedInStep()
{
    UDPOpenCount = 0;
    UDPElapsed = Max_IPDTime;
    UDPReplyCount = 0;
    QuerySent = 0;
    RetryCycles = 0;
    if (listener_) {
        if (MFCreated == 0)
            listener_->U_IPD_EventToCreateMF(group_);
        listener_->U_IPD_EventToReturnIPDGroupSearchStatus(group_, QStringLiteral("0"));
        listener_->U_IPD_EventToReturnIPDGroupConnStatus(group_, QStringLiteral("1"));
    }
    MFCreated = -1;
    for (int n = 2; n <= 3; ++n) {
        BusChannel &ch = channel(n);
        qint16 &slot = ConnectSlot[size_t(n - 1)];
        if (ch.connectCount == 0)
            ch.connectElapsed = Max_TCPTime;
        if (ch.socket->state() == QAbstractSocket::ConnectedState) {
            if (slot == -1) {
                slot = 0;
                if (listener_)
                    listener_->U_IPD_EventToQueueOut(group_);
            }
            if (!ch.timer->isActive())
                ch.timer->start();
        } else if (ch.connectElapsed < Max_TCPTime) {
            addChecked(ch.connectElapsed, IPDTimerInterval);
        } else if (ch.connectCount < Max_TCPCount) {
            connectAttempt(n);
        } else {
            // A pause of a few cycles before the attempts start again.
            addChecked(ch.connectCount, 1);
            if (ch.connectCount >= 5)
                ch.connectCount = 0;
        }
    }
}

void U_IPD::connectAttempt(int n)
{
    BusChannel &ch = channel(n);
    qint16 &slot = ConnectSlot[size_t(n - 1)];
    if (slot == -1) {
        slot = 0;
        if (listener_)
            listener_->U_IPD_EventToQueueOut(group_);
    }
    qint16 granted = 0;
    if (listener_)
        listener_->U_IPD_EventToQueueIn(group_, granted);
    slot = granted;
    if (slot != -1)
        return;
    closeSocket(ch.socket);
    QCoreApplication::processEvents();
    ch.socket->connectToHost(DongleAddress, IPDChannelPorts[n - 1]);
    ch.connectElapsed = 0;
    addChecked(ch.connectCount, 1);
    if (n == 2) {
        LoggedIn = 0;
        if (listener_)
            listener_->U_IPD_EventToReturnIPDGroupSearchStatus(group_, QStringLiteral("1"));
    }
}

void U_IPD::ToGET_IPDData()
{
    // A failed send is left to the wait of the state machine.
    try {
        wsk_UDP->write(ipdQueryBytes());
        LogSocketDebug(DongleAddress,
                       DateToText(Clock::now(), 0)
                           + QStringLiteral(" ToGET_IPDData.wsk_UDP.SendData = ")
                           + CMixXXtoMixXX(ipdQueryText()),
                       true, true, 0);
    } catch (...) { }
}

void U_IPD::udpDataArrival()
{
    try {
        while (wsk_UDP->state() != QAbstractSocket::UnconnectedState
               && wsk_UDP->hasPendingDatagrams()) {
            const qint64 n = wsk_UDP->pendingDatagramSize();
            const QByteArray data = wsk_UDP->receiveDatagram().data();
            if (n > 2835 || QuerySent == 0) {
                closeSocket(wsk_UDP);
                return;
            }
            const int type = ipdDatagramType(data.size());
            if (type < 0) {
                closeSocket(wsk_UDP);
                return;
            }
            if (!toAnalysis_IPDReply(type, BytesToMixText(data), ReplyMAC, IPDInfoFields))
                UDPReplyCount = 99;
            addChecked(UDPReplyCount, 1);
        }
    } catch (...) { }
}

void U_IPD::toUpdate_IPDProperties()
{
    properties_ = ipdPropertiesFromFields(IPDInfoFields);
}

} // namespace vxt
