#include "alerts/event_key.h"

#include "platform/failure.h"

#include <limits>

namespace vxt {

namespace {
[[noreturn]] void overflow()
{
    throw Failure(QStringLiteral("6"), QStringLiteral("Overflow"));
}
} // namespace

qint64 wholeNumber64(const QString &text)
{
    const QString trimmed = text.trimmed();
    qsizetype i = 0;
    if (i < trimmed.size() && (trimmed[i] == u'+' || trimmed[i] == u'-'))
        ++i;
    if (i == trimmed.size())
        throw Failure(QStringLiteral("13"), QStringLiteral("Type mismatch"));
    for (qsizetype k = i; k < trimmed.size(); ++k) {
        if (trimmed[k] < u'0' || trimmed[k] > u'9')
            throw Failure(QStringLiteral("13"), QStringLiteral("Type mismatch"));
    }
    bool ok = false;
    const qlonglong value = trimmed.toLongLong(&ok);
    if (!ok)
        overflow();
    return value;
}

qint16 wholeNumber16(const QString &text)
{
    const qint64 value = wholeNumber64(text);
    if (value < std::numeric_limits<qint16>::min() || value > std::numeric_limits<qint16>::max())
        overflow();
    return static_cast<qint16>(value);
}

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
