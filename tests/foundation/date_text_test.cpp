/*
 * Checks the date texts against fixed moments: DateToText by mode, DateDigitsText, nowText and
 * yesterdayText, and readStamp and readStampDate, which turn such texts back into values. The
 * clock test freezes the shared Clock, reads both texts, advances it and reads again, and must
 * reset it at the end so that later tests see normal time.
 */
#include "foundation/date_text.h"
#include "platform/clock.h"

#include <gtest/gtest.h>

using namespace vxt;

TEST(DateText, Modes)
{
    const QDateTime moment(QDate(2023, 1, 5), QTime(9, 7, 3));
    const struct
    {
        qint16 mode;
        const char *text;
    } cases[] = {
        {0, "2023/01/05 09:07:03"}, {1, "2023/01/05"}, {2, "09:07:03"}, {3, ""}, {-1, ""}, {99, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DateToText(moment, c.mode), QString::fromLatin1(c.text)) << "mode " << c.mode;
}

TEST(DateText, EveryPartHasItsFixedWidth)
{
    EXPECT_EQ(DateToText(QDateTime(QDate(2023, 1, 5), QTime(0, 0, 0)), 0),
              QStringLiteral("2023/01/05 00:00:00"));
    EXPECT_EQ(DateToText(QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59)), 0),
              QStringLiteral("2023/12/31 23:59:59"));
    // Year 999 is padded to 0999, which keeps the text at 19 characters.
    EXPECT_EQ(DateToText(QDateTime(QDate(999, 2, 3), QTime(13, 4, 5)), 0),
              QStringLiteral("0999/02/03 13:04:05"));
    EXPECT_EQ(DateToText(QDateTime(), 0), QString());

    // Texts of one form sort in time order.
    const QString earlier = DateToText(QDateTime(QDate(2023, 9, 30), QTime(23, 0, 0)), 0);
    // The month decides here, 09 against 10. Without the leading zero, 9 would sort after 1 and
    // October would come before September.
    const QString later = DateToText(QDateTime(QDate(2023, 10, 1), QTime(1, 0, 0)), 0);
    EXPECT_LT(earlier, later);
}

TEST(DateText, DigitsAgreeWithTheQtFormatForEveryYear)
{
    const QDateTime moments[] = {
        QDateTime(QDate(2023, 1, 5), QTime(9, 7, 3)),
        QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59)),
        QDateTime(QDate(999, 2, 3), QTime(13, 4, 5)),
        QDateTime(QDate(0, 1, 1), QTime(0, 0, 0)),
        QDateTime(QDate(12345, 6, 7), QTime(8, 9, 10)),
        QDateTime(QDate(-44, 3, 15), QTime(12, 0, 0)),
    };
    for (const QDateTime &moment : moments)
        EXPECT_EQ(DateDigitsText(moment), moment.toString(QStringLiteral("yyyyMMddHHmmss")))
            << moment.date().year();
    EXPECT_EQ(DateDigitsText(QDateTime(QDate(2023, 1, 5), QTime(9, 7, 3))),
              QStringLiteral("20230105090703"));
    EXPECT_EQ(DateDigitsText(QDateTime()), QString());
}

TEST(DateText, NowAndYesterdayComeFromTheClock)
{
    Clock::setFixed(QDateTime(QDate(2024, 3, 1), QTime(0, 0, 0)));
    EXPECT_EQ(nowText(), QStringLiteral("2024/03/01 00:00:00"));
    // The day before 1 March is 29 February because 2024 is a leap year; the time of day is kept.
    EXPECT_EQ(yesterdayText(), QStringLiteral("2024/02/29 00:00:00"));
    Clock::advance(61 * 1000);
    EXPECT_EQ(nowText(), QStringLiteral("2024/03/01 00:01:01"));
    Clock::reset();
}

TEST(DateText, AStampIsReadBackAndAnythingElseIsInvalid)
{
    const QDateTime moment(QDate(2024, 2, 29), QTime(23, 59, 58));
    EXPECT_EQ(readStamp(DateToText(moment, 0)), moment);
    EXPECT_EQ(readStampDate(DateToText(moment, 0)), moment.date());
    EXPECT_EQ(readStampDate(DateToText(moment, 1)), moment.date());
    // These fail for a day that does not exist, a missing time, the wrong separator, hour 24 and
    // no text at all.
    for (const char *text :
         {"2024/02/30 10:00:00", "2024/02/29", "2024-02-29 10:00:00", "2024/02/29 24:00:00", ""})
        EXPECT_FALSE(readStamp(QString::fromLatin1(text)).isValid()) << text;
    EXPECT_FALSE(readStampDate(QStringLiteral("2024/13/01")).isValid());
}
