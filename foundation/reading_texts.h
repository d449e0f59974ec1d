#pragma once

#include <QString>

namespace vxt {

// Raw readings (fixed-width digit texts without a point) as the numbers people read. The
// readings are cut by position and not tested; a reading of only dashes, or "-", gives "-".

// Tenths of an amp, three digits: "123" gives "12.3".
QString AmpText(const QString &reading);
// Tenths of a percent, three digits: "455" gives "45.5".
QString HumidityText(const QString &reading);
// Tenths of a degree, four digits: "0235" gives "023.5".
QString TemperatureText(const QString &reading);
// Hundredths of a kWh, eight digits, the first not shown: "01234567" gives "12345.67".
QString KWhText(const QString &reading);
// Seven digits rounded at the fifth: "0123456" gives "01.23". Throws vxt::Failure when the
// first five characters are not all digits.
QString RoundedReadingText(const QString &reading);
// The reading unchanged, or "-".
QString DashOrText(const QString &reading);

// Sums of AmpText or KWhText results: "-" when every argument is "-", else the sum with at
// least two (amps) or five (kWh) integer digits and one (amps) or two (kWh) decimals.
QString AmpSumText(const QString &a, const QString &b);
QString AmpSumText6(const QString &a, const QString &b, const QString &c, const QString &d,
                    const QString &e, const QString &f);
QString KWhSumText(const QString &a, const QString &b);
QString KWhSumText6(const QString &a, const QString &b, const QString &c, const QString &d,
                    const QString &e, const QString &f);

} // namespace vxt
