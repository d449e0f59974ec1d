#include "foundation/random_source.h"
#include "foundation/unique_id.h"
#include "platform/clock.h"

#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

using namespace vxt;

namespace {
// The value of each three-digit group after the prefix.
QList<int> groupsOf(const QString &id, int prefixLength)
{
    QList<int> groups;
    for (int at = prefixLength; at < id.size(); at += 3)
        groups.append(id.mid(at, 3).toInt());
    return groups;
}
} // namespace

TEST(UniqueId, CountsBelowOneLeaveThePrefix)
{
    EXPECT_EQ(AppendRandomDigits(0, QStringLiteral("REQ7")), QStringLiteral("REQ7"));
    EXPECT_EQ(AppendRandomDigits(-3, QStringLiteral("REQ7")), QStringLiteral("REQ7"));
    EXPECT_EQ(AppendRandomDigits(0, QString()), QString());
}

TEST(UniqueId, GroupsOfThreeDigitsFromZeroToHundred)
{
    seedRandomSource(20230105);
    const QRegularExpression nineDigits(QStringLiteral("^[0-9]{9}$"));
    EXPECT_TRUE(nineDigits.match(AppendRandomDigits(3, QString())).hasMatch());

    const QRegularExpression dispatcherId(QStringLiteral("^MF0001[0-9]{12}$"));
    QSet<int> seen;
    for (int i = 0; i < 5000; ++i) {
        const QString id = AppendRandomDigits(4, QStringLiteral("MF0001"));
        ASSERT_TRUE(dispatcherId.match(id).hasMatch()) << id.toStdString();
        for (int group : groupsOf(id, 6)) {
            ASSERT_GE(group, 0);
            ASSERT_LE(group, 100);
            seen.insert(group);
        }
    }
    // 20,000 draws reach both ends, "000" and "100".
    EXPECT_EQ(seen.size(), 101);
}

TEST(UniqueId, DrawsRoundHalfToEven)
{
    const struct
    {
        double r;
        const char *group;
    } cases[] = {
        {0.0, "000"},  {0.004, "000"}, {0.07, "007"},  {0.125, "012"},    {0.375, "038"},
        {0.42, "042"}, {0.994, "099"}, {0.995, "100"}, {0.999999, "100"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(randomDigitGroup(c.r), QString::fromLatin1(c.group)) << c.r;
}

TEST(UniqueId, OneSequenceNotReseededPerDraw)
{
    // With the clock standing still, ids drawn one after another still differ.
    Clock::setFixed(QDateTime(QDate(2023, 1, 5), QTime(9, 7, 3)));
    resetRandomSource();
    QSet<QString> ids;
    for (int i = 0; i < 200; ++i)
        ids.insert(AppendRandomDigits(3, QStringLiteral("R")));
    EXPECT_GT(ids.size(), 190);
    Clock::reset();

    // A known seed gives a known sequence.
    seedRandomSource(7);
    const QString first = AppendRandomDigits(4, QString());
    seedRandomSource(7);
    EXPECT_EQ(AppendRandomDigits(4, QString()), first);
}
