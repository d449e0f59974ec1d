#pragma once

#include "foundation/model_text.h"

#include <QtGlobal>

namespace vxt {

// A device's last log row as an instant, beside its LastLogTime text. The text is the wall
// clock's reading, which skips an hour or reads one twice where daylight saving changes, so
// the log tick measures intervals between instants. The instant holds for the text it was
// taken with: a LastLogTime set on its own (a reset) is read again from the text.
struct LogInstant
{
    ModelText text;
    qint64 secondsSinceEpoch = 0;
};

} // namespace vxt
