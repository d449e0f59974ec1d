#pragma once

#include "platform/failure.h"

#include <QString>
#include <QStringView>
#include <QtGlobal>
#include <optional>

namespace vxt {

// How a decimal text is read: blanks around it are allowed, the C locale gives the decimal
// point, an exponent is allowed, and a text that is empty, no number, infinite or not a
// number gives nothing.

// Whether digit groups ("1,000") pass. The stored texts are read with them allowed; some
// readers have always refused them, and what they accept must not widen.
enum class DigitGroups {
    Allowed,
    Rejected,
};

std::optional<double> numberText(const QString &text, DigitGroups groups = DigitGroups::Allowed);
// The same for a view: only a text that is no plain decimal is made.
std::optional<double> numberText(QStringView text, DigitGroups groups = DigitGroups::Allowed);

// A number rounded to a whole one (a half goes to the even number), nothing beyond 16 bits.
std::optional<qint16> roundedInt16(double value);

// The same, throwing vxt::Failure (6, "Overflow") beyond 16 bits.
qint16 roundToInt16(double value);

// A decimal text as a rounded 16-bit number, or nothing when it is no number or beyond 16 bits.
std::optional<qint16> numberTextInt16(const QString &text,
                                      DigitGroups groups = DigitGroups::Allowed);

// A decimal text as a rounded 16-bit number. Throws vxt::Failure (13, "Type mismatch") for a
// text that is no number and (6, "Overflow") beyond 16 bits.
qint16 numberTextToInt16(const QString &text, DigitGroups groups = DigitGroups::Allowed);
qint16 numberTextToInt16(QStringView text, DigitGroups groups = DigitGroups::Allowed);

// A text as a whole number: blanks around it and one sign are allowed, then digits only (no
// point, no exponent). Throws vxt::Failure (13, "Type mismatch") for any other text and
// (6, "Overflow") beyond the type's range.
qint64 wholeNumber64(const QString &text);
qint32 wholeNumber32(const QString &text);
qint16 wholeNumber16(const QString &text);

// The same reading within [low, high]: a text that is no whole number throws (13, "Type
// mismatch"); a number outside the range, beyond 64 bits included, throws the caller's failure.
qint64 wholeNumberIn(const QString &text, qint64 low, qint64 high, const Failure &outOfRange);

// Whether the whole text is a plain decimal: a sign, digits with at most one point, an
// exponent; no blanks and no digit groups.
bool isNumberText(const QString &text);

} // namespace vxt
