#include "foundation/validators.h"
#include "platform/file_operations.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace vxt;

namespace {

enum class Fn { Path, Ip, Mail, Account, DbPassword, Name, Password };

bool run(Fn fn, const QString &text)
{
    switch (fn) {
    case Fn::Path:
        return IsValidPathText(text);
    case Fn::Ip:
        return IsValidIPAddress(text);
    case Fn::Mail:
        return IsValidMailAddress(text);
    case Fn::Account:
        return IsValidAccountText(text);
    case Fn::DbPassword:
        return IsValidDBPasswordText(text);
    case Fn::Name:
        return IsValidNameText(text);
    case Fn::Password:
        return IsValidPasswordText(text);
    }
    return false;
}

QString rep(char c, int n)
{
    return QString(n, QLatin1Char(c));
}

TEST(Validators, EdgeCases)
{
    struct Case
    {
        Fn fn;
        QString text;
        bool valid;
    };
    const Case cases[] = {
        {Fn::Account, rep('a', 4), true},
        {Fn::Account, rep('a', 16), true},
        {Fn::Account, rep('a', 3), false},
        {Fn::Account, rep('a', 17), false},
        {Fn::Account, QStringLiteral("ad min"), true},
        {Fn::Account, QStringLiteral("~!@$%^*()"), true},
        {Fn::Account, QStringLiteral("ad#min"), false},
        {Fn::Account, QStringLiteral("ad&min"), false},
        {Fn::Account, QStringLiteral("ad;min"), false},
        {Fn::Account, QStringLiteral("ad'min"), false},
        {Fn::Account, QStringLiteral("ad\"min"), false},
        {Fn::Account, QStringLiteral("ad\\min"), false},
        {Fn::Account, QStringLiteral("ad\tmin"), false},
        {Fn::Account, QStringLiteral("adm\u00e9n"), false},
        {Fn::DbPassword, rep('x', 7), false},
        {Fn::DbPassword, rep('x', 8), true},
        {Fn::DbPassword, rep('x', 16), true},
        {Fn::DbPassword, rep('x', 17), false},
        {Fn::Name, rep('n', 256), true},
        {Fn::Name, rep('n', 257), false},
        {Fn::Name, rep('n', 3), false},
        {Fn::Password, QString(), true},
        {Fn::Password, rep('p', 16), true},
        {Fn::Password, rep('p', 17), false},
        {Fn::Password, QStringLiteral("a;b"), false},

        {Fn::Ip, QStringLiteral("192.168.1.20"), true},
        {Fn::Ip, QStringLiteral("0.0.0.0"), true},
        {Fn::Ip, QStringLiteral("255.255.255.255"), true},
        {Fn::Ip, QStringLiteral("1.2.3"), false},
        {Fn::Ip, QStringLiteral("1.2.3.4.5"), false},
        {Fn::Ip, QStringLiteral("1.2.3.4."), false},
        {Fn::Ip, QStringLiteral("1.2.3.256"), false},
        {Fn::Ip, QStringLiteral("1.2.-3.4"), false},
        {Fn::Ip, QStringLiteral("1..3.4"), false},
        {Fn::Ip, QStringLiteral("1.2.3.a"), false},
        {Fn::Ip, QString(), false},

        {Fn::Mail, QStringLiteral("Alarm_Box-1@Example.com"), true},
        {Fn::Mail, QStringLiteral("a.b@mail.example.tw"), true},
        {Fn::Mail, QStringLiteral("ops@example.org"), true},
        {Fn::Mail, QStringLiteral("ops.example.org"), false},
        {Fn::Mail, QStringLiteral("a@b@example.org"), false},
        {Fn::Mail, QStringLiteral("ops@example"), false},
        {Fn::Mail, QStringLiteral("ops@example.c"), false},
        {Fn::Mail, QStringLiteral("ops@example.info"), false},
        {Fn::Mail, QStringLiteral("o..ps@example.org"), false},
        {Fn::Mail, QStringLiteral(".ops@example.org"), false},
        {Fn::Mail, QStringLiteral("ops.@example.org"), false},
        {Fn::Mail, QStringLiteral("ops@.example.org"), false},
        {Fn::Mail, QStringLiteral("o ps@example.org"), false},
        {Fn::Mail, QStringLiteral("ops+1@example.org"), false},
        {Fn::Mail, QStringLiteral("@example.org"), false},
        {Fn::Mail, QStringLiteral("ops@"), false},

        {Fn::Path, QStringLiteral("/var/backup/"), true},
        {Fn::Path, QStringLiteral("/"), true},
        {Fn::Path, QStringLiteral("  /var/backup/  "), true},
        {Fn::Path, QStringLiteral("/My Backups/"), true},
        {Fn::Path, QStringLiteral("/var/backup"), false},
        {Fn::Path, QStringLiteral("/var//backup/"), false},
        {Fn::Path, QStringLiteral("//server/share/"), false},
        {Fn::Path, QStringLiteral("/var/back.up/"), false},
        {Fn::Path, QStringLiteral("/var/a:b/"), false},
        {Fn::Path, QStringLiteral("/var/a\\b/"), false},
        {Fn::Path, QStringLiteral("/var/a*b/"), false},
        {Fn::Path, QStringLiteral("/var/a?b/"), false},
        {Fn::Path, QStringLiteral("/var/a<b/"), false},
        {Fn::Path, QStringLiteral("/var/a>b/"), false},
        {Fn::Path, QStringLiteral("/var/a|b/"), false},
        {Fn::Path, QStringLiteral("/var/a\"b/"), false},
        {Fn::Path, QStringLiteral("var/backup/"), false},
        {Fn::Path, QStringLiteral("C:\\Backup\\"), false},
        {Fn::Path, QString(), false},
        {Fn::Path, QStringLiteral("   "), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(run(c.fn, c.text), c.valid) << int(c.fn) << " [" << c.text.toStdString() << "]";
}

TEST(Validators, NumberInRange)
{
    struct Case
    {
        const char *text;
        qint32 low, high;
        bool valid;
    };
    const Case cases[] = {
        {"1", 1, 10, true},
        {"10", 1, 10, true},
        {"0", 1, 10, false},
        {"11", 1, 10, false},
        {"600", 600, 3600, true},
        {"3601", 600, 3600, false},
        {"", 0, 65535, false},
        {"abc", 0, 65535, false},
        {"2.5", 0, 10, false},
        {"-5", -10, 0, true},
        {"2147483647", 0, 2147483647, true},
        {"2147483648", 0, 2147483647, false},
        {"-2147483648", -2147483647 - 1, 0, true},
        {"99999999999999999999", 0, 2147483647, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IsNumberInRange(QString::fromLatin1(c.text), c.low, c.high), c.valid) << c.text;
}

TEST(Validators, ToValidInstallPath)
{
    const std::pair<const char *, const char *> cases[] = {
        {"/opt/vxt/", "/opt/vxt/"},
        {"/opt//vxt///app", "/opt/vxt/app/"},
        {"  /opt/vxt  ", "/opt/vxt/"},
        {"/opt/v.x:t*?<>|\"\\/", "/opt/vxt/"},
        {"", "/"},
        {"...", "/"},
        {"opt/vxt/", "/"},
        {"C:\\Program Files\\VXT\\", "/"},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(ToValidInstallPath(QString::fromLatin1(in)), QString::fromLatin1(out)) << in;
}

TEST(Validators, RootThatCannotBeQueried)
{
    QStringList asked;
    setFreeSpaceQuery([&](const QString &path) {
        asked << path;
        return false;
    });
    EXPECT_FALSE(IsValidPathText(QStringLiteral("/var/backup/")));
    EXPECT_EQ(ToValidInstallPath(QStringLiteral("/opt/vxt/")), QStringLiteral("/"));
    setFreeSpaceQuery({});
    EXPECT_EQ(asked, QStringList({QStringLiteral("/"), QStringLiteral("/")}));
    EXPECT_TRUE(IsValidPathText(QStringLiteral("/var/backup/")));
}

} // namespace
