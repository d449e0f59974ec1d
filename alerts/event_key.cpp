#include "alerts/event_key.h"

#include "foundation/number_text.h"

namespace vxt {

qint16 eventKeyField(const QString &key, int position, KeyFieldRule rule)
{
    const QString field = key.mid(position - 1, 2);
    const qsizetype needed = rule == KeyFieldRule::WholeFieldOnly ? 2 : 1;
    if (field.size() < needed)
        return 0;
    return wholeNumber16(field);
}

EventKeyParts cutEventKey(const QString &key, KeyFieldRule rule)
{
    EventKeyParts parts;
    parts.code = key.left(5);
    parts.box = eventKeyField(key, 6, rule);
    parts.unit = eventKeyField(key, 8, rule);
    parts.item = eventKeyField(key, 10, rule);
    return parts;
}

} // namespace vxt
