#include "link/u_ipd.h"

#include "foundation/date_text.h"
#include "foundation/encryption.h"
#include "foundation/logs.h"
#include "link/device_request_entry.h"
#include "link/reply_framing.h"
#include "platform/clock.h"
#include "platform/failure.h"

#include <QCoreApplication>

namespace vxt {

U_IPD::U_IPD(qint16 group, IPDListener *listener, QObject *parent)
    : QObject(parent), group_(group), listener_(listener), wsk_UDP(new QUdpSocket(this))
{
    tmr_Main.setInterval(IPDTimerInterval);
    connect(&tmr_Main, &QTimer::timeout, this, &U_IPD::tmr_Main_Timer);

    for (int n = 1; n <= 3; ++n) {
        BusChannel &ch = channel(n);
        ch.socket = new QTcpSocket(this);
        // A device that never ends its reply fills this much and no more (see the arrival).
        ch.socket->setReadBufferSize(MaxReplyBytes + 1);
        ch.timer = new QTimer(this);
        ch.timer->setInterval(IPDTimerInterval);
        // A socket error closes that socket only; the state machine sees it on its next step.
        connect(ch.socket, &QAbstractSocket::errorOccurred, this,
                [socket = ch.socket](QAbstractSocket::SocketError) { socket->abort(); });
        connect(ch.socket, &QIODevice::readyRead, this, [this, n] { channelDataArrival(n); });
    }
    connect(channel(2).timer, &QTimer::timeout, this, &U_IPD::tmr_Ch02_Timer);
    connect(channel(3).timer, &QTimer::timeout, this, &U_IPD::tmr_Ch03_Timer);

    connect(wsk_UDP, &QAbstractSocket::errorOccurred, this,
            [this](QAbstractSocket::SocketError) { wsk_UDP->abort(); });
    connect(wsk_UDP, &QIODevice::readyRead, this, &U_IPD::udpDataArrival);
}

U_IPD::~U_IPD()
{
    // The sockets go with their parent; nothing of theirs may reach a half-destroyed object.
    disconnect(wsk_UDP, nullptr, this, nullptr);
    for (BusChannel &ch : channels_)
        disconnect(ch.socket, nullptr, this, nullptr);
}

U_IPD::BusChannel &U_IPD::channel(int number)
{
    if (number < 1 || number > 3)
        throw IndexOutOfRange();
    return channels_[size_t(number - 1)];
}

const U_IPD::BusChannel &U_IPD::channel(int number) const
{
    if (number < 1 || number > 3)
        throw IndexOutOfRange();
    return channels_[size_t(number - 1)];
}

void U_IPD::checkLevel(qint16 level) const
{
    if (level < 0 || level >= IPDBoxLevels)
        throw IndexOutOfRange();
}

void U_IPD::raiseDELCommand(const QString &entry)
{
    if (listener_)
        listener_->U_IPD_EventToDELCommand(group_, entry);
}

void U_IPD::startWith(const QString &ip, const QString &pw, bool disconnected, bool special)
{
    toReset_IPD();
    SpecialMode = special ? -1 : 0;
    if (!special)
        lbx_Special.clear();
    DongleAddress = ip;
    DevicePwDigest = pw;
    DisconnectedFlag = disconnected ? -1 : 0;
    RetryCycles = disconnected ? 3 : 0;
    StartMarker = QStringLiteral("0");
    tmr_Main.start();
}

void U_IPD::ToStart_IPD(const QString &ip, const QString &pw, bool disconnected)
{
    startWith(ip, pw, disconnected, false);
}

void U_IPD::ToStart_IPDSpecial(const QString &ip, const QString &pw, bool disconnected)
{
    startWith(ip, pw, disconnected, true);
}

void U_IPD::closeSocket(QAbstractSocket *socket)
{
    if (socket->state() != QAbstractSocket::UnconnectedState)
        socket->abort();
}

void U_IPD::giveBackSlots()
{
    for (qint16 &slot : ConnectSlot) {
        if (slot == -1) {
            slot = 0;
            if (listener_)
                listener_->U_IPD_EventToQueueOut(group_);
        }
    }
}

void U_IPD::ToStop_IPD()
{
    DisconnectedFlag = -1;
    RetryCycles = 3;
    tmr_Main.stop();
    channel(2).timer->stop();
    channel(3).timer->stop();
    const auto anyOpen = [this] {
        if (wsk_UDP->state() != QAbstractSocket::UnconnectedState)
            return true;
        for (const BusChannel &ch : channels_) {
            if (ch.socket->state() != QAbstractSocket::UnconnectedState)
                return true;
        }
        return false;
    };
    while (anyOpen()) {
        closeSocket(wsk_UDP);
        for (BusChannel &ch : channels_)
            closeSocket(ch.socket);
        QCoreApplication::processEvents();
    }
    giveBackSlots();
}

void U_IPD::toReset_IPD()
{
    channel(2).timer->stop();
    channel(3).timer->stop();
    for (BusChannel &ch : channels_)
        closeSocket(ch.socket);
    closeSocket(wsk_UDP);
    for (BusChannel &ch : channels_) {
        ch.connectElapsed = Max_TCPTime;
        ch.coolDown = ColdDown;
        ch.connectCount = 0;
        ch.awaitingReply = 0;
        ch.loopTurn = 0;
    }
    LoggedIn = 0;
    UDPOpenCount = 0;
    UDPElapsed = Max_IPDTime;
    UDPReplyCount = 0;
    QuerySent = 0;
    channel(1).elapsed = Max_CmdTime;
    channel(1).sendCount = 0;
    MFCreated = 0;
    WaitFlagCh01 = 0;
    PendingOperation = 0;
    lbx_IPDGroup.clear();
    for (qint16 level = 0; level < IPDBoxLevels; ++level)
        ToDEL_Device(level);
}

void U_IPD::ToDEL_Device(qint16 level)
{
    checkLevel(level);
    ToDELRequestList(level, 99, QString());
    ToDELLoopList(level, 99, QString());
    // Through the date text, so the time has whole seconds.
    const QDateTime yesterday = readStamp(yesterdayText());
    const auto clear = [&yesterday](DeviceLinkState &link) {
        link.Disconnected = 0;
        link.LastSendTime = yesterday;
        link.WaitTenths = 0;
    };
    clear(MFLinks[size_t(level)]);
    for (int unit = 0; unit < IPDUnitLevels; ++unit) {
        clear(PDULinks[unitSlot(level, unit)]);
        clear(FanUnitLinks[unitSlot(level, unit)]);
    }
}

void U_IPD::ToSETRequestList(qint16 level, const QString &entry, bool append)
{
    checkLevel(level);
    QStringList &order = channel(channelOfLevel(level)).requestOrder;
    QStringList &list = lbx_DeviceRequest[size_t(level)];
    const QStringList fields = entry.split(QChar(30));
    if (!fields.isEmpty() && !fields.first().isEmpty() && fields.first() != u"-")
        processIds_.insert(fields.first());
    if (append) {
        order.append(levelText(level));
        list.append(entry);
    } else {
        order.prepend(levelText(level));
        list.prepend(entry);
    }
}

QStringList U_IPD::takeProcessIds()
{
    QStringList ids(processIds_.cbegin(), processIds_.cend());
    processIds_.clear();
    return ids;
}

void U_IPD::ToSETLoopList(qint16 level, const QString &entry)
{
    checkLevel(level);
    QStringList &order = channel(channelOfLevel(level)).loopOrder;
    if (!order.contains(levelText(level)))
        order.append(levelText(level));
    QStringList &list = lbx_DeviceLoop[size_t(level)];
    if (!entry.isEmpty() && !list.contains(entry))
        list.append(entry);
}

namespace {

// Removes the entries of a level: all of them for an empty target, else those of the unit
// whose key holds the target. Each removed entry goes to dropped, front to back.
QStringList takeEntries(QStringList &list, qint16 unit, const QString &target)
{
    QStringList dropped;
    if (target.isEmpty()) {
        dropped = list;
        list.clear();
        return dropped;
    }
    QStringList kept;
    for (const QString &entry : std::as_const(list)) {
        const QStringList fields = splitRequestEntry(entry);
        if (entryField(fields, EntryKey).contains(target)
            && entryNumber(entryField(fields, EntryUnit)) == unit)
            dropped.append(entry);
        else
            kept.append(entry);
    }
    list = kept;
    return dropped;
}

} // namespace

void U_IPD::ToDELRequestList(qint16 level, qint16 unit, const QString &target)
{
    checkLevel(level);
    QStringList &order = channel(channelOfLevel(level)).requestOrder;
    if (target.isEmpty())
        order.removeAll(levelText(level));
    const QStringList dropped = takeEntries(lbx_DeviceRequest[size_t(level)], unit, target);
    for (const QString &entry : dropped) {
        if (!target.isEmpty())
            order.removeOne(levelText(level));
        raiseDELCommand(entry);
    }
}

void U_IPD::ToDELLoopList(qint16 level, qint16 unit, const QString &target)
{
    checkLevel(level);
    if (target.isEmpty())
        channel(channelOfLevel(level)).loopOrder.removeAll(levelText(level));
    const QStringList dropped = takeEntries(lbx_DeviceLoop[size_t(level)], unit, target);
    for (const QString &entry : dropped)
        raiseDELCommand(entry);
}

void U_IPD::ToSET_IPDongleDisconnected(qint16 flag)
{
    DisconnectedFlag = flag;
    if (flag != -1)
        RetryCycles = 0;
}

void U_IPD::ToSET_MFDisconnected(qint16 level, qint16 flag)
{
    checkLevel(level);
    MFLinks[size_t(level)].Disconnected = flag;
}

void U_IPD::ToSET_PDUDisconnected(qint16 level, qint16 unit, qint16 flag)
{
    checkLevel(level);
    if (unit < 0 || unit >= IPDUnitLevels)
        throw IndexOutOfRange();
    PDULinks[unitSlot(level, unit)].Disconnected = flag;
}

void U_IPD::ToSET_FanUnitDisconnected(qint16 level, qint16 unit, qint16 flag)
{
    checkLevel(level);
    if (unit < 0 || unit >= IPDUnitLevels)
        throw IndexOutOfRange();
    FanUnitLinks[unitSlot(level, unit)].Disconnected = flag;
}

void U_IPD::ToSET_MainTimerEnabled(bool enabled)
{
    if (enabled)
        tmr_Main.start();
    else
        tmr_Main.stop();
}

qint16 U_IPD::limitValue(qint32 value)
{
    if (value > 32767 || value < -32768)
        throw Failure(QStringLiteral("6"), QStringLiteral("Overflow"));
    return qint16(value);
}

void U_IPD::toSETMax_TCPTime(qint32 value)
{
    Max_TCPTime = limitValue(value);
}

void U_IPD::toSETMax_IPDTime(qint32 value)
{
    Max_IPDTime = limitValue(value);
}

void U_IPD::toSETMax_TCPCount(qint32 value)
{
    Max_TCPCount = limitValue(value);
}

void U_IPD::toSETMax_UDPCount(qint32 value)
{
    Max_UDPCount = limitValue(value);
}

void U_IPD::toSETMax_CmdCount(qint32 value)
{
    Max_CmdCount = limitValue(value);
}

void U_IPD::toSETMax_CmdTime(qint32 value)
{
    Max_CmdTime = limitValue(value);
}

void U_IPD::toSETColdDown(qint32 value)
{
    ColdDown = limitValue(value);
}

bool U_IPD::isChannelTimerEnabled(int number) const
{
    return channel(number).timer->isActive();
}

bool U_IPD::isChannelConnected(int number) const
{
    return channel(number).socket->state() == QAbstractSocket::ConnectedState;
}

qint16 U_IPD::sendCount(int number) const
{
    return channel(number).sendCount;
}

bool U_IPD::isAwaitingReply(int number) const
{
    return channel(number).awaitingReply != 0;
}

qint64 U_IPD::waitingBytes(int number) const
{
    return channel(number).socket->bytesAvailable();
}

QString U_IPD::currentEntry(int number) const
{
    return channel(number).currentEntry;
}

QStringList U_IPD::requestOrder(int number) const
{
    return channel(number).requestOrder;
}

QStringList U_IPD::loopOrder(int number) const
{
    return channel(number).loopOrder;
}

QStringList U_IPD::deviceRequests(qint16 level) const
{
    checkLevel(level);
    return lbx_DeviceRequest[size_t(level)];
}

QStringList U_IPD::deviceLoop(qint16 level) const
{
    checkLevel(level);
    return lbx_DeviceLoop[size_t(level)];
}

const DeviceLinkState &U_IPD::mfLink(qint16 level) const
{
    checkLevel(level);
    return MFLinks[size_t(level)];
}

const DeviceLinkState &U_IPD::pduLink(qint16 level, qint16 unit) const
{
    checkLevel(level);
    if (unit < 0 || unit >= IPDUnitLevels)
        throw IndexOutOfRange();
    return PDULinks[unitSlot(level, unit)];
}

const DeviceLinkState &U_IPD::fanUnitLink(qint16 level, qint16 unit) const
{
    checkLevel(level);
    if (unit < 0 || unit >= IPDUnitLevels)
        throw IndexOutOfRange();
    return FanUnitLinks[unitSlot(level, unit)];
}

} // namespace vxt
