#include "foundation/logs.h"
#include "link/icmp_ping.h"
#include "platform/icmp_echo.h"

#include <QStringList>
#include <arpa/inet.h>
#include <cerrno>
#include <gtest/gtest.h>
#include <sys/socket.h>

using namespace vxt;

namespace {

struct EchoRecord
{
    int calls = 0;
    quint32 address = 0;
    QByteArray payload;
    qint32 timeout = 0;
};

class FakeEcho : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setIcmpEchoFunction([this](quint32 address, const QByteArray &payload, qint32 timeout) {
            ++record.calls;
            record.address = address;
            record.payload = payload;
            record.timeout = timeout;
            return status;
        });
    }
    void TearDown() override { setIcmpEchoFunction({}); }

    EchoRecord record;
    qint32 status = IcmpStatusTimedOut;
};

} // namespace

TEST(IcmpPing, LoopbackAnswers)
{
    EXPECT_EQ(IcmpPing(1, "127.0.0.1", 500, ""), "0");
}

TEST_F(FakeEcho, AnUnansweredEchoGivesTheTimeOutStatus)
{
    EXPECT_EQ(IcmpPing(1, "127.0.0.77", 500, ""), "11010");
    EXPECT_EQ(record.calls, 1);
    EXPECT_EQ(record.address, inet_addr("127.0.0.77"));
}

TEST_F(FakeEcho, DefaultsForTimeOutAndPayload)
{
    status = IcmpStatusSuccess;
    EXPECT_EQ(IcmpPing(1, "127.0.0.78", 0, ""), "0");
    EXPECT_EQ(record.timeout, 500);
    EXPECT_EQ(record.payload, "ICMP Ping Test");
    IcmpPing(1, "127.0.0.78", -3, "other");
    EXPECT_EQ(record.timeout, 500);
    EXPECT_EQ(record.payload, "other");
    IcmpPing(1, "127.0.0.78", 250, "x");
    EXPECT_EQ(record.timeout, 250);
    // An echo object without a text of its own sends its fallback text.
    C_Net net;
    net.SetPING_TIMEOUT(100);
    net.NetPing("127.0.0.78");
    EXPECT_EQ(record.payload, "Quolasys Ping Test");
}

TEST_F(FakeEcho, TextsThatAreNoAddressSendNothing)
{
    for (const char *address : {"255.255.255.255", "not an address", "", "127.0.0.\xC3\xA9"}) {
        SCOPED_TRACE(address);
        EXPECT_EQ(IcmpPing(1, QString::fromUtf8(address), 500, ""), "-1");
    }
    EXPECT_EQ(record.calls, 0);
    EXPECT_EQ(IcmpPing(0, "127.0.0.1", 500, ""), "");
    EXPECT_EQ(record.calls, 0);
}

// A system that refuses both echo sockets (ping_group_range closed, no CAP_NET_RAW): every
// ping fails with the general status, and the reason is said once, with what lets the echo
// through, until an echo has its socket again.
TEST(IcmpPing, AMissingEchoSocketIsSaidOnceWithWhatToDo)
{
    QStringList errors;
    setLogEcho([&errors](LinePriority weight, const QString &line) {
        if (weight == LinePriority::Error)
            errors << line;
    });
    QList<int> typesAsked;
    const auto refuse = [&typesAsked](int, int type, int) {
        typesAsked << (type & ~SOCK_CLOEXEC);
        errno = (type & ~SOCK_CLOEXEC) == SOCK_DGRAM ? EACCES : EPERM;
        return -1;
    };
    setIcmpSocketFunction(refuse);
    for (const char *address : {"127.0.0.1", "127.0.0.2", "127.0.0.1"})
        EXPECT_EQ(IcmpPing(1, QString::fromLatin1(address), 200, ""), "11050");
    EXPECT_EQ(typesAsked,
              (QList<int> {SOCK_DGRAM, SOCK_RAW, SOCK_DGRAM, SOCK_RAW, SOCK_DGRAM, SOCK_RAW}));
    ASSERT_EQ(errors.size(), 1) << errors.join('\n').toStdString();
    const QString &line = errors.first();
    EXPECT_TRUE(line.contains(u"ERROR_NetPing erro_code(1) : 11050, no ICMP echo socket"))
        << line.toStdString();
    EXPECT_TRUE(line.contains(u"ping socket: Permission denied; raw socket: Operation not "
                              u"permitted"))
        << line.toStdString();
    EXPECT_TRUE(line.contains(u"net.ipv4.ping_group_range")) << line.toStdString();
    EXPECT_TRUE(line.contains(u"CAP_NET_RAW")) << line.toStdString();

    // A socket that opens (what it gives back does not matter here) clears it; a later
    // refusal is said anew.
    setIcmpSocketFunction(
        [](int domain, int, int) { return ::socket(domain, SOCK_DGRAM | SOCK_CLOEXEC, 0); });
    IcmpPing(1, "127.0.0.1", 200, "");
    setIcmpSocketFunction(refuse);
    EXPECT_EQ(IcmpPing(1, "127.0.0.1", 200, ""), "11050");
    setIcmpSocketFunction({});
    setLogEcho({});
    EXPECT_EQ(errors.size(), 2);
}
