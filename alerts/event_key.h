#pragma once

#include "foundation/number_text.h"

#include <QString>
#include <QtGlobal>

namespace vxt {

// An event or completion key cut into its parts: the five-letter code, then box, unit and item
// from characters 6-7, 8-9 and 10-11.
struct EventKeyParts
{
    QString code;
    qint16 box = 0;
    qint16 unit = 0;
    qint16 item = 0;
};

// How a number field that the key reaches only in part is read.
enum class KeyFieldRule {
    WholeFieldOnly, // taken only when both characters are present, else 0
    AnyCharacters, // taken when at least one character is present, else 0
};

// Throws vxt::Failure (13, "Type mismatch") for a field that is taken but holds no whole
// number, and (6, "Overflow") for one beyond 16 bits.
EventKeyParts cutEventKey(const QString &key, KeyFieldRule rule = KeyFieldRule::WholeFieldOnly);

// One field of a key (1-based position of its first character) as a 16-bit number.
qint16 eventKeyField(const QString &key, int position, KeyFieldRule rule);

} // namespace vxt
