#include "link/icmp_ping.h"
#include "platform/icmp_echo.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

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
