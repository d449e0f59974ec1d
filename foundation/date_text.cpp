/*
 * Turns date values into fixed-width texts and back. The formatters share one 19-character layout
 * and cut their result out of it by position, while the readers parse the same layout. The current
 * time goes through a small cache for each thread, so that repeated calls within a second format
 * nothing.
 */
#include "foundation/date_text.h"

#include "platform/clock.h"

#include <limits>

namespace vxt {

namespace {
QString padded(int value, int width)
{
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

// "YYYY/MM/DD HH:NN:SS" of a year from 0 to 9999, written in place: every reply takes the
// current time as text.
void writeDateText(char16_t (&text)[19], const QDate &date, const QTime &time)
{
    // Holds for 0 to 99 only, which is why callers keep years outside 0 to 9999 away: 2024 is
    // written as 20 and 24.
    const auto two = [](char16_t *at, int n) {
        at[0] = char16_t(u'0' + n / 10);
        at[1] = char16_t(u'0' + n % 10);
    };
    two(text, date.year() / 100);
    two(text + 2, date.year() % 100);
    text[4] = u'/';
    two(text + 5, date.month());
    text[7] = u'/';
    two(text + 8, date.day());
    text[10] = u' ';
    two(text + 11, time.hour());
    text[13] = u':';
    two(text + 14, time.minute());
    text[16] = u':';
    two(text + 17, time.second());
}
} // namespace

QString DateToText(const QDateTime &value, qint16 mode)
{
    if (!value.isValid() || mode < 0 || mode > 2)
        return QString();
    const QDate date = value.date();
    const QTime time = value.time();
    // Such years do not fit the four places of the buffer, so the text is joined from parts and
    // may be longer.
    if (date.year() < 0 || date.year() > 9999) {
        const QString datePart = padded(date.year(), 4) + QLatin1Char('/') + padded(date.month(), 2)
            + QLatin1Char('/') + padded(date.day(), 2);
        const QString timePart = padded(time.hour(), 2) + QLatin1Char(':')
            + padded(time.minute(), 2) + QLatin1Char(':') + padded(time.second(), 2);
        return mode == 0 ? datePart + QLatin1Char(' ') + timePart : mode == 1 ? datePart : timePart;
    }
    char16_t text[19];
    writeDateText(text, date, time);
    switch (mode) {
    case 0:
        // The constructor copies the characters, so the local buffer may go out of scope.
        return QString(reinterpret_cast<const QChar *>(text), 19);
    case 1:
        return QString(reinterpret_cast<const QChar *>(text), 10);
    default:
        // The time starts at place 11, after the ten date characters and the space.
        return QString(reinterpret_cast<const QChar *>(text + 11), 8);
    }
}

QString DateDigitsText(const QDateTime &value)
{
    if (!value.isValid())
        return QString();
    const QDate date = value.date();
    if (date.year() < 0 || date.year() > 9999)
        return value.toString(QStringLiteral("yyyyMMddHHmmss"));
    char16_t text[19];
    writeDateText(text, date, value.time());
    char16_t digits[14];
    char16_t *out = digits;
    // Dropping the five separators from 19 characters leaves 14, exactly the size of the array.
    for (const char16_t c : text)
        if (c >= u'0' && c <= u'9')
            *out++ = c;
    return QString(reinterpret_cast<const QChar *>(digits), 14);
}

// Every decoded record takes the current time as text; within one second of the clock it is
// the same text, so the last one is handed out again.
QDateTime readStamp(const QString &text)
{
    return QDateTime::fromString(text, QStringLiteral("yyyy/MM/dd HH:mm:ss"));
}

QDate readStampDate(const QString &text)
{
    return QDate::fromString(text.left(10), QStringLiteral("yyyy/MM/dd"));
}

QString nowText()
{
    const qint64 second = Clock::nowSecondsSinceEpoch();
    // Each thread has its own pair, so no lock is needed. The start value differs from any real
    // second and forces the first call to format.
    thread_local qint64 lastSecond = std::numeric_limits<qint64>::min();
    thread_local QString lastText;
    // Compared for difference, not for growth, so a clock set back also renews the text.
    if (second != lastSecond) {
        lastText = DateToText(Clock::now(), 0);
        lastSecond = second;
    }
    return lastText;
}

QString yesterdayText()
{
    // Steps back one calendar day and is formatted at every call, without the cache.
    return DateToText(Clock::now().addDays(-1), 0);
}

} // namespace vxt
