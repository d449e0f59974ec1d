#pragma once

#include "link/ipd_info_reply.h"
#include "link/ipd_listener.h"

#include <QDateTime>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QTcpSocket>
#include <QTimer>
#include <QUdpSocket>
#include <array>

namespace vxt {

// Box levels on one dongle's bus, and PDUs or fan units behind one box.
inline constexpr int IPDBoxLevels = 16;
inline constexpr int IPDUnitLevels = 4;

// The dongle's fixed ports.
inline constexpr quint16 IPDInfoPort = 8890;
inline constexpr quint16 IPDChannelPorts[3] = {4003, 4000, 4001};

// Ticks of the main and the bus-channel timers.
inline constexpr int IPDTimerInterval = 200;

// What the bus channels know of one device.
struct DeviceLinkState
{
    qint16 Disconnected = 0;
    QDateTime LastSendTime;
    qint16 WaitTenths = 0;
    qint16 FanVariant = 0;
};

// The link object of one IP dongle: connection state machine on the main timer, information
// query over UDP, and the two TCP bus channels with their request and polling queues. It
// answers its owner only through the listener's events.
class U_IPD : public QObject
{
    Q_OBJECT

public:
    U_IPD(qint16 group, IPDListener *listener, QObject *parent = nullptr);
    ~U_IPD() override;

    qint16 group() const { return group_; }

    void ToStart_IPD(const QString &ip, const QString &pw, bool disconnected = false);
    void ToStart_IPDSpecial(const QString &ip, const QString &pw, bool disconnected = false);
    void ToStop_IPD();
    void ToDEL_Device(qint16 level);

    // A level outside 0-15 throws vxt::IndexOutOfRange to the caller.
    void ToSETRequestList(qint16 level, const QString &entry, bool append = false);
    void ToSETLoopList(qint16 level, const QString &entry);
    // The process ids of the entries queued on this link whose process rows the owner has not
    // deleted yet: the owner deletes exactly these rows when the group is lost.
    QStringList takeProcessIds();
    void forgetProcessId(const QString &processId) { processIds_.remove(processId); }
    void ToDELRequestList(qint16 level, qint16 unit, const QString &target = QString());
    void ToDELLoopList(qint16 level, qint16 unit, const QString &target = QString());

    void ToSET_IPDongleDisconnected(qint16 flag);
    void ToSET_MFDisconnected(qint16 level, qint16 flag = -1);
    void ToSET_PDUDisconnected(qint16 level, qint16 unit, qint16 flag);
    void ToSET_FanUnitDisconnected(qint16 level, qint16 unit, qint16 flag);
    void ToSET_MainTimerEnabled(bool enabled = true);

    void ToSTOP_IPDongle() { PendingOperation = 1; }
    void ToCYCLE_IPDongle() { PendingOperation = 2; }
    void ToChange_IPDongleConf() { PendingOperation = 3; }

    QString IPDName() const { return properties_.IPDName; }
    QString IPDPw() const { return properties_.IPDPw; }
    QString IPDLocation() const { return properties_.IPDLocation; }
    QString IPDDHCP() const { return properties_.IPDDHCP; }
    QString IPDIPAddress() const { return properties_.IPDIPAddress; }
    QString IPDSubnet() const { return properties_.IPDSubnet; }
    QString IPDGateway() const { return properties_.IPDGateway; }
    QString IPDPort() const { return properties_.IPDPort; }
    QString IPDSerialNumber() const { return properties_.IPDSerialNumber; }
    QString IPDMACAddress() const { return properties_.IPDMACAddress; }
    QString IPDFirmware() const { return properties_.IPDFirmware; }

    // Each throws a vxt::Failure (overflow) for a value beyond 16 bits.
    void toSETMax_TCPTime(qint32 value);
    void toSETMax_IPDTime(qint32 value);
    void toSETMax_TCPCount(qint32 value);
    void toSETMax_UDPCount(qint32 value);
    void toSETMax_CmdCount(qint32 value);
    void toSETMax_CmdTime(qint32 value);
    void toSETColdDown(qint32 value);

    // The timer handlers: one step of the state machine, one scheduler step of channel 2 or 3.
    // The timers call them; tests may call them directly.
    void tmr_Main_Timer();
    void tmr_Ch02_Timer() { channelTick(2); }
    void tmr_Ch03_Timer() { channelTick(3); }

    // Read-only views for the owner's diagnostics and for tests.
    bool isMainTimerEnabled() const { return tmr_Main.isActive(); }
    bool isChannelTimerEnabled(int channel) const;
    bool isChannelConnected(int channel) const;
    bool isLoggedIn() const { return LoggedIn != 0; }
    qint16 disconnectedFlag() const { return DisconnectedFlag; }
    qint16 retryCycles() const { return RetryCycles; }
    qint16 sendCount(int channel) const;
    bool isAwaitingReply(int channel) const;
    // The bytes waiting unread in the bus channel's socket.
    qint64 waitingBytes(int channel) const;
    QString currentEntry(int channel) const;
    QStringList requestOrder(int channel) const;
    QStringList loopOrder(int channel) const;
    QStringList deviceRequests(qint16 level) const;
    QStringList deviceLoop(qint16 level) const;
    const DeviceLinkState &mfLink(qint16 level) const;
    const DeviceLinkState &pduLink(qint16 level, qint16 unit) const;
    const DeviceLinkState &fanUnitLink(qint16 level, qint16 unit) const;

private:
    QSet<QString> processIds_;

    struct BusChannel
    {
        QTcpSocket *socket = nullptr;
        QTimer *timer = nullptr;
        QStringList requestOrder; // lbx_RequestCh0n
        QStringList loopOrder; // lbx_LoopCh0n
        QString currentEntry;
        qint16 sendCount = 0;
        qint16 elapsed = 0;
        qint16 awaitingReply = 0;
        QString reply;
        QByteArray arrived; // the bytes of the last arrival
        qint16 coolDown = 0;
        qint16 loopTurn = 0;
        qint16 connectCount = 0;
        qint16 connectElapsed = 0;
    };

    void toReset_IPD();
    void startWith(const QString &ip, const QString &pw, bool disconnected, bool special);
    void giveBackSlots();
    void connectAttempt(int channel);
    void connectionStep(qint16 &step);
    void loggedInStep();
    void closeSocket(QAbstractSocket *socket);
    void ToGET_IPDData();
    void toUpdate_IPDProperties();
    void udpDataArrival();

    BusChannel &channel(int number);
    const BusChannel &channel(int number) const;
    int channelOfLevel(qint16 level) const { return level % 2 == 0 ? 2 : 3; }
    void checkLevel(qint16 level) const;
    void channelTick(int number);
    // The device an entry names, read from the entry in place.
    DeviceLinkState *deviceOf(const QString &entry, qint16 level);
    bool scan(int number, bool requests, const QDateTime &now);
    void sendCurrent(int number);
    void toReturn_DeviceData(int number);
    void toTimeout_Request(int number, const QDateTime &now);
    void channelDataArrival(int number);
    void toCheck_DeviceReply(int number, const QString &reply);
    // Bytes beyond any reply: dropped with a line in the disconnect log, the entry given up.
    void dropOverlongReply(int number);
    void raiseDELCommand(const QString &entry);

    static qint16 limitValue(qint32 value);
    // The record of unit `unit` behind box `level` in PDULinks and FanUnitLinks.
    static size_t unitSlot(int level, int unit) { return size_t(level + IPDBoxLevels * unit); }

    qint16 group_;
    IPDListener *listener_;

    QTimer tmr_Main;
    QUdpSocket *wsk_UDP;
    std::array<BusChannel, 3> channels_; // channels 1, 2, 3

    qint16 Max_TCPTime = 3000;
    qint16 Max_IPDTime = 3000;
    qint16 Max_TCPCount = 1;
    qint16 Max_UDPCount = 1;
    qint16 Max_CmdCount = 1;
    qint16 Max_CmdTime = 10000;
    qint16 ColdDown = 20;

    QString DongleAddress;
    QString DevicePwDigest;
    QString StartMarker;
    qint16 DisconnectedFlag = 0;
    qint16 RetryCycles = 0;
    qint16 LoggedIn = 0;
    qint16 SpecialMode = 0;
    qint16 PendingOperation = 0;
    qint16 MFCreated = 0;
    qint16 UDPOpenCount = 0;
    qint16 UDPElapsed = 0;
    qint16 UDPReplyCount = 0;
    qint16 QuerySent = 0;
    qint16 WaitFlagCh01 = 0;
    QString ReplyMAC;
    IPDInfoFieldArray IPDInfoFields;
    std::array<qint16, 3> ConnectSlot = {0, 0, 0};
    IPDProperties properties_;

    std::array<DeviceLinkState, IPDBoxLevels> MFLinks;
    std::array<DeviceLinkState, IPDBoxLevels * IPDUnitLevels> PDULinks;
    std::array<DeviceLinkState, IPDBoxLevels * IPDUnitLevels> FanUnitLinks;

    std::array<QStringList, IPDBoxLevels> lbx_DeviceRequest;
    std::array<QStringList, IPDBoxLevels> lbx_DeviceLoop;
    QStringList lbx_IPDGroup;
    QStringList lbx_Special;
};

} // namespace vxt
