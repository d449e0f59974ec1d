/*
 * Sends one ICMP echo request and waits for the matching reply. sendIcmpEcho() goes to an
 * installed echo function if there is one, else to systemEcho(), which opens an EchoSocket, builds
 * and sends the packet, then reads until a reply fits or the time is up. Which kind of socket was
 * opened decides how a received packet is read: a raw one brings the IP header and other programs'
 * traffic, so it needs more checks.
 */
#include "platform/icmp_echo.h"

#include <QElapsedTimer>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <netinet/ip.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vxt {

namespace {

// Returns a reference to a static made on first use, so the setter and the callers share one
// function whatever the order of static initialisation.
IcmpEchoFunction &echoFunction()
{
    static IcmpEchoFunction function;
    return function;
}

IcmpSocketFunction &socketFunction()
{
    static IcmpSocketFunction function;
    return function;
}

int openSocket(int type)
{
    if (socketFunction())
        return socketFunction()(AF_INET, type, IPPROTO_ICMP);
    return ::socket(AF_INET, type, IPPROTO_ICMP);
}

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The Internet checksum: the ones' complement of the sum of big-endian 16-bit words. A header with
// type 8, identifier 1, sequence 1 and no payload sums to 0x0802 and gives 0xF7FD.
quint16 checksum(const unsigned char *data, size_t length)
{
    quint32 sum = 0;
    for (size_t i = 0; i + 1 < length; i += 2)
        sum += quint32(data[i]) << 8 | data[i + 1];
    // An odd last byte counts as the high half of a word padded with zero: 0x61 adds 0x6100.
    if (length % 2 != 0)
        sum += quint32(data[length - 1]) << 8;
    // One fold can carry again: 0x1FFFF becomes 0x10000, then 1.
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return quint16(~sum);
}

class EchoSocket
{
public:
    EchoSocket()
    {
        // A ping socket needs no privilege where ping_group_range allows it; the kernel then
        // owns the identifier and hands back only our replies, without the IP header.
        fd_ = openSocket(SOCK_DGRAM | SOCK_CLOEXEC);
        if (fd_ < 0) {
            // Saved because the second attempt overwrites errno, and the message names both
            // reasons.
            const int pingError = errno;
            fd_ = openSocket(SOCK_RAW | SOCK_CLOEXEC);
            raw_ = fd_ >= 0;
            if (fd_ < 0)
                failure_ = QStringLiteral("ping socket: ") + systemReason(pingError)
                    + QStringLiteral("; raw socket: ") + systemReason(errno);
        }
    }
    ~EchoSocket()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    EchoSocket(const EchoSocket &) = delete;
    EchoSocket &operator=(const EchoSocket &) = delete;

    bool isOpen() const { return fd_ >= 0; }
    // Why neither socket opened.
    const QString &failure() const { return failure_; }
    bool isRaw() const { return raw_; }
    int fd() const { return fd_; }

private:
    int fd_ = -1;
    bool raw_ = false;
    QString failure_;
};

qint32 systemEcho(quint32 address, const QByteArray &payload, qint32 timeoutMs,
                  QString *socketFailure)
{
    EchoSocket socket;
    if (!socket.isOpen()) {
        if (socketFailure)
            *socketFailure = socket.failure();
        return IcmpStatusGeneralFailure;
    }

    // Counted across calls, so a late reply to an earlier request that timed out does not pass for
    // the answer to this one. It wraps from 65535 to 0.
    static quint16 sequence = 0;
    ++sequence;
    const quint16 identifier = quint16(::getpid() & 0xFFFF);

    QByteArray packet(int(sizeof(icmphdr)), '\0');
    packet += payload;
    auto *header = reinterpret_cast<icmphdr *>(packet.data());
    header->type = ICMP_ECHO;
    header->code = 0;
    header->un.echo.id = htons(identifier);
    header->un.echo.sequence = htons(sequence);
    // The checksum is computed over the whole packet with its own field at zero, so it must be
    // filled in last.
    header->checksum = 0;
    header->checksum = htons(checksum(reinterpret_cast<const unsigned char *>(packet.constData()),
                                      size_t(packet.size())));

    sockaddr_in target {};
    target.sin_family = AF_INET;
    target.sin_addr.s_addr = address;
    // A failure here gives the same status as a missing socket, but leaves socketFailure empty.
    if (::sendto(socket.fd(), packet.constData(), size_t(packet.size()), 0,
                 reinterpret_cast<const sockaddr *>(&target), sizeof(target))
        < 0)
        return IcmpStatusGeneralFailure;

    QElapsedTimer clock;
    clock.start();
    unsigned char buffer[1500];
    for (;;) {
        // The time left is worked out anew in each round, so unrelated packets do not prolong the
        // wait: with 1000 ms allowed and one such packet after 300 ms, poll() gets 700. A timeout
        // of zero or less ends here right after sending.
        const qint64 left = qint64(timeoutMs) - clock.elapsed();
        if (left <= 0)
            return IcmpStatusTimedOut;
        pollfd waiting {socket.fd(), POLLIN, 0};
        const int ready = ::poll(&waiting, 1, int(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return IcmpStatusTimedOut;
        sockaddr_in from {};
        socklen_t fromLength = sizeof(from);
        const ssize_t got = ::recvfrom(socket.fd(), buffer, sizeof(buffer), 0,
                                       reinterpret_cast<sockaddr *>(&from), &fromLength);
        if (got <= 0 || from.sin_addr.s_addr != address)
            continue;
        size_t offset = 0;
        if (socket.isRaw()) {
            // A raw socket sees the IP header, and on loopback our own request as well.
            offset = size_t(buffer[0] & 0x0F) * 4;
        }
        // The low four bits of the first byte count 32-bit words, so 0x45 means a header of 20
        // bytes, and a raw packet needs at least 28 bytes to hold the ICMP header too.
        if (size_t(got) < offset + sizeof(icmphdr))
            continue;
        icmphdr reply;
        // Copied out because the offset into the byte buffer need not be aligned for icmphdr.
        std::memcpy(&reply, buffer + offset, sizeof(reply));
        if (reply.type != ICMP_ECHOREPLY || ntohs(reply.un.echo.sequence) != sequence)
            continue;
        // A raw socket also receives replies to other processes' requests. On a ping socket the
        // kernel sets the identifier itself, so comparing it with ours would reject good replies.
        if (socket.isRaw() && ntohs(reply.un.echo.id) != identifier)
            continue;
        return IcmpStatusSuccess;
    }
}

} // namespace

quint32 icmpAddressValue(const QByteArray &text)
{
    // inet_addr() stops at the first zero byte and would accept the text before it. It also takes
    // short forms: "127.1" is 127.0.0.1.
    if (text.contains('\0'))
        return IcmpAddressNone;
    const in_addr_t value = ::inet_addr(text.constData());
    return value == INADDR_NONE ? IcmpAddressNone : quint32(value);
}

qint32 sendIcmpEcho(quint32 address, const QByteArray &payload, qint32 timeoutMs,
                    QString *socketFailure)
{
    if (socketFailure)
        socketFailure->clear();
    if (echoFunction())
        return echoFunction()(address, payload, timeoutMs);
    return systemEcho(address, payload, timeoutMs, socketFailure);
}

void setIcmpEchoFunction(IcmpEchoFunction function)
{
    echoFunction() = std::move(function);
}

void setIcmpSocketFunction(IcmpSocketFunction function)
{
    socketFunction() = std::move(function);
}

} // namespace vxt
