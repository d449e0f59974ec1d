#include "link/u_ipd.h"

#include "foundation/date_text.h"
#include "foundation/encryption.h"
#include "foundation/frame_notation.h"
#include "foundation/logs.h"
#include "foundation/procedure_boundary.h"
#include "link/device_request_entry.h"
#include "link/entry_frame.h"
#include "link/reply_check.h"
#include "link/reply_framing.h"
#include "platform/clock.h"
#include "platform/failure.h"

#include <cstdlib>

namespace vxt {

namespace {

QString channelName(int number)
{
    return QStringLiteral("Ch0%1").arg(number);
}

// The moment in whole seconds. The channels only count the seconds from one send to the
// next, so the moment needs no local-time conversion, which each tick and send would pay.
QDateTime wholeSecondsNow()
{
    return QDateTime::fromSecsSinceEpoch(Clock::nowSecondsSinceEpoch(), Qt::UTC);
}

} // namespace

DeviceLinkState *U_IPD::deviceOf(const QString &entry, qint16 level)
{
    const QStringView key = entryFieldView(entry, EntryKey);
    if (key.contains(u'M'))
        return &MFLinks[size_t(level)];
    const int unit = entryNumber(entryFieldView(entry, EntryUnit));
    const bool unitInRange = unit >= 0 && unit < IPDUnitLevels;
    if (key.contains(u'W'))
        return unitInRange ? &PDULinks[unitSlot(level, unit)] : nullptr;
    if (key.contains(u'F'))
        return unitInRange ? &FanUnitLinks[unitSlot(level, unit)] : nullptr;
    return nullptr;
}

void U_IPD::channelTick(int number)
{
    static const QString sourceOfChannel2 = procedureSource(u"tmr_Ch02_Timer");
    static const QString sourceOfChannel3 = procedureSource(u"tmr_Ch03_Timer");
    runProcedure(number == 2 ? sourceOfChannel2 : sourceOfChannel3, [&](qint16 &step) {
        step = 1;
        BusChannel &ch = channel(number);
        const QDateTime now = wholeSecondsNow();
        if (ch.sendCount != 0) {
            step = 2;
            if (ch.elapsed < Max_CmdTime) {
                // Held at the field's range when the limit lies within one tick
                // of it.
                ch.elapsed = qint16(qMin(int(ch.elapsed) + ch.timer->interval(), 32767));
            } else if (ch.sendCount <= Max_CmdCount) {
                sendCurrent(number);
            } else {
                toTimeout_Request(number, now);
            }
            return;
        }
        step = 3;
        // A poll goes only while no request is queued on the channel.
        const bool requests = !ch.requestOrder.isEmpty() || ch.loopOrder.isEmpty();
        if (scan(number, requests, now)) {
            step = 4;
            sendCurrent(number);
        }
    });
}

bool U_IPD::scan(int number, bool requests, const QDateTime &now)
{
    BusChannel &ch = channel(number);
    QStringList &order = requests ? ch.requestOrder : ch.loopOrder;
    int i = 0;
    while (i < order.size()) {
        const int level = entryNumber(order.at(i));
        if (level < 0 || level >= IPDBoxLevels) {
            order.removeAt(i);
            continue;
        }
        QStringList &list
            = requests ? lbx_DeviceRequest[size_t(level)] : lbx_DeviceLoop[size_t(level)];
        if (list.isEmpty()) {
            order.removeAt(i);
            continue;
        }
        const QString entry = list.first();
        DeviceLinkState *device = deviceOf(entry, qint16(level));
        // An entry that names no device of this bus can never go: dropped, so the lists move.
        if (device == nullptr || (requests && device->Disconnected == -1)) {
            order.removeAt(i);
            list.removeFirst();
            raiseDELCommand(entry);
            continue;
        }
        const qint64 seconds
            = device->LastSendTime.isValid() ? std::llabs(device->LastSendTime.secsTo(now)) : 0;
        if (seconds * 10 >= device->WaitTenths) {
            ch.currentEntry = entry;
            order.removeAt(i);
            list.removeFirst();
            return true;
        }
        ++i;
    }
    return false;
}

void U_IPD::sendCurrent(int number)
{
    BusChannel &ch = channel(number);
    const QStringList fields = splitRequestEntry(ch.currentEntry);

    ++ch.sendCount;
    ch.elapsed = 0;
    ch.awaitingReply = -1;
    // Whatever is left over from an earlier reply is not this request's reply.
    if (ch.socket->bytesAvailable() > 0)
        ch.socket->readAll();

    // From here on a failure leaves the entry out, to be resent and given up with "-".
    const int level = entryNumber(entryField(fields, EntryBox));
    if (level < 0 || level >= IPDBoxLevels)
        throw IndexOutOfRange();
    DeviceLinkState *device = deviceOf(ch.currentEntry, qint16(level));
    if (device == nullptr)
        throw IndexOutOfRange();
    const QString r = buildEntryFrame(fields, device->FanVariant == -1);
    device->WaitTenths = qint16(r.left(5).toInt());
    device->LastSendTime = wholeSecondsNow();
    // A send on a closed socket is lost; the resends and the give-up follow. The frame goes out
    // now, not on the loop's next turn: a buffered write waits for the socket's write notifier.
    if (ch.socket->state() == QAbstractSocket::ConnectedState) {
        ch.socket->write(entryFrameBytes(r));
        ch.socket->flush();
    }
    if (SocketDebugOn())
        LogSocketDebug(
            DongleAddress,
            DateToText(Clock::now(), 0)
                + QStringLiteral(" tmr_%1.wsk_TCP%1.SendData = ").arg(channelName(number))
                + CMixXXtoMixXX(r),
            true, true, qint16(number));
}

void U_IPD::toReturn_DeviceData(int number)
{
    BusChannel &ch = channel(number);
    const QString reply = ch.awaitingReply != 0 ? ch.reply : QStringLiteral("-");
    // The owner handles the entry while the channel still counts as busy.
    if (listener_)
        listener_->U_IPD_EventToReturnDeviceData(group_, ch.currentEntry, reply);
    ch.awaitingReply = 0;
    ch.reply.clear();
    ch.sendCount = 0;
    ch.elapsed = Max_CmdTime;
}

void U_IPD::toTimeout_Request(int number, const QDateTime &now)
{
    BusChannel &ch = channel(number);
    const QStringList fields = splitRequestEntry(ch.currentEntry);
    const int level = entryNumber(entryField(fields, EntryBox));
    if (ch.awaitingReply != 0 && level >= 0 && level < IPDBoxLevels) {
        if (DeviceLinkState *device = deviceOf(ch.currentEntry, qint16(level))) {
            device->LastSendTime = now;
            device->WaitTenths = 0;
        }
    }
    if (listener_)
        listener_->U_IPD_EventToReturnDeviceData(group_, ch.currentEntry, QStringLiteral("-"));
    ch.awaitingReply = 0;
    ch.reply.clear();
    ch.sendCount = 0;
    ch.elapsed = Max_CmdTime;
}

void U_IPD::channelDataArrival(int number)
{
    // A failure here ends the arrival quietly; the request runs on into its resend.
    try {
        BusChannel &ch = channel(number);
        // Peeks or reads what arrived into the channel's own buffer, which keeps its room from
        // one reply to the next: a reply is some kilobytes, and every request has one.
        const auto readInto = [&ch](qint64 (QIODevice::*reading)(char *, qint64)) {
            ch.arrived.resize(ch.socket->bytesAvailable());
            const qint64 got = (ch.socket->*reading)(ch.arrived.data(), ch.arrived.size());
            ch.arrived.resize(qMax<qint64>(got, 0));
        };
        // Takes what arrived; the line is built only while the socket debug log is written.
        // The bytes are read, not skipped: a read lets a socket whose buffer had filled up
        // take in more.
        const auto take = [&](const QString &code) {
            readInto(&QIODevice::read);
            if (!SocketDebugOn())
                return;
            LogSocketDebug(
                DongleAddress,
                DateToText(Clock::now(), 0)
                    + QStringLiteral(" wsk_TCP%1_DataArrival.GetData ").arg(channelName(number))
                    + code + QStringLiteral("= ") + BytesToDisplayText(ch.arrived),
                true, true, qint16(number));
        };
        if (number == 1) {
            take(QStringLiteral("C05"));
            return;
        }
        // Read in place: a long reply arrives in pieces, and each piece looks at the entry.
        readInto(&QIODevice::peek);
        const ChannelReply framed = frameChannelReply(ch.arrived, ch.awaitingReply != 0,
                                                      entryFieldView(ch.currentEntry, EntryBox),
                                                      entryFieldView(ch.currentEntry, EntryUnit));
        if (framed.action == ReplyAction::Wait)
            return;
        if (framed.action == ReplyAction::Overflow) {
            dropOverlongReply(number);
            return;
        }
        take(framed.marker);
        if (framed.action == ReplyAction::Check) {
            toCheck_DeviceReply(number, framed.reply);
        } else if (framed.action == ReplyAction::Return) {
            ch.reply = framed.reply;
            toReturn_DeviceData(number);
        }
    } catch (...) { }
}

void U_IPD::dropOverlongReply(int number)
{
    BusChannel &ch = channel(number);
    const qint64 waiting = ch.socket->bytesAvailable();
    ch.socket->readAll();
    const QStringList fields = splitRequestEntry(ch.currentEntry);
    const QString box = QString::number(entryNumber(entryField(fields, EntryBox)));
    const QString unit = entryField(fields, EntryUnit);
    LogDisconnectDebug(
        QStringLiteral("G%1_M%2").arg(group_).arg(box),
        DateToText(Clock::now(), 0)
            + QStringLiteral(" U_IPD.wsk_TCP%1_DataArrival = ").arg(channelName(number))
            + QStringLiteral("MF Level %1-Unit %2 %3: %4 bytes without a whole reply dropped")
                  .arg(box, unit.isEmpty() ? QStringLiteral("-") : unit,
                       entryField(fields, EntryKey))
                  .arg(waiting),
        true, true);
    toTimeout_Request(number, wholeSecondsNow());
}

void U_IPD::toCheck_DeviceReply(int number, const QString &reply)
{
    BusChannel &ch = channel(number);
    const CheckedReply checked
        = checkDeviceReply(entryFieldView(ch.currentEntry, EntryKey).toString(), reply);
    if (!checked.accepted)
        return;
    if (checked.fanVariant) {
        const int level = entryNumber(entryFieldView(ch.currentEntry, EntryBox));
        const int unit = entryNumber(entryFieldView(ch.currentEntry, EntryUnit));
        if (level < 0 || level >= IPDBoxLevels || unit < 0 || unit >= IPDUnitLevels)
            throw IndexOutOfRange();
        FanUnitLinks[unitSlot(level, unit)].FanVariant = *checked.fanVariant;
    }
    ch.reply = checked.reply;
    toReturn_DeviceData(number);
}

} // namespace vxt
