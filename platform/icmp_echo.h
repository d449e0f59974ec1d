#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <functional>

namespace vxt {

// One ICMP echo request, answered or timed out; the status values are those the manager has
// always compared with (0 answered).
inline constexpr qint32 IcmpStatusSuccess = 0;
inline constexpr qint32 IcmpStatusTimedOut = 11010;
// No echo socket could be opened, or the request could not be sent.
inline constexpr qint32 IcmpStatusGeneralFailure = 11050;

// The all-ones value that marks a text which is no IPv4 address (also 255.255.255.255).
inline constexpr quint32 IcmpAddressNone = 0xFFFFFFFFu;

// The IPv4 address of a dotted text in network byte order, or IcmpAddressNone.
quint32 icmpAddressValue(const QByteArray &text);

// Sends one echo request with the payload to the address (network byte order) and waits at
// most timeoutMs for its reply; no second attempt. Uses an unprivileged ping socket, else a
// raw socket. Blocks the calling thread. When neither socket can be opened the status is
// IcmpStatusGeneralFailure and socketFailure (when given) receives why, in one line; it is
// left empty otherwise.
qint32 sendIcmpEcho(quint32 address, const QByteArray &payload, qint32 timeoutMs,
                    QString *socketFailure = nullptr);

// Tests put a stand-in for the network here (an empty function restores the real echo).
using IcmpEchoFunction = std::function<qint32(quint32, const QByteArray &, qint32)>;
void setIcmpEchoFunction(IcmpEchoFunction function);

// Tests put a stand-in for socket(2) here, to meet a system that refuses the echo sockets (it
// returns -1 with errno set); an empty function restores the real call.
using IcmpSocketFunction = std::function<int(int domain, int type, int protocol)>;
void setIcmpSocketFunction(IcmpSocketFunction function);

} // namespace vxt
