#pragma once

#include <QDateTime>
#include <QString>

namespace vxt {

// The system's time stamp texts, independent of the regional settings: mode 0
// "YYYY/MM/DD HH:NN:SS", mode 1 "YYYY/MM/DD", mode 2 "HH:NN:SS"; any other mode (or a value
// that holds no date) gives the empty text.
QString DateToText(const QDateTime &value, qint16 mode);

// "YYYYMMDDHHNNSS", as the keys and the fan units' clock have it; the empty text for a value
// that holds no date.
QString DateDigitsText(const QDateTime &value);

// A time stamp text read back: the local time of "YYYY/MM/DD HH:NN:SS", invalid for any other
// text. readStampDate reads the date of its first ten characters ("YYYY/MM/DD").
QDateTime readStamp(const QString &text);
QDate readStampDate(const QString &text);

// The full form of the clock's current time, and of the same time one day earlier.
QString nowText();
QString yesterdayText();

} // namespace vxt
