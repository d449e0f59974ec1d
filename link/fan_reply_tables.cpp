#include "link/fan_reply_tables.h"

#include "foundation/process_state.h"
#include "link/reply_field_split.h"

#include <QHash>

namespace vxt {

namespace {

QHash<QString, QList<qint16>> &tables()
{
    static QHash<QString, QList<qint16>> byKey;
    return byKey;
}

// Family letters, acknowledgement, unit address, reply code and one byte.
const QList<qint16> header {2, 1, 2, 1, 1};

} // namespace

void InitFanCommandTable()
{
    auto &byKey = tables();
    // Covers bytes 0 to 65 of the 69-byte reply: the trailer is no field.
    byKey[QStringLiteral("0x25F")]
        = header + QList<qint16> {14, 2, 4, 3, 4, 3, 1, 1, 1, 1, 1, 3, 10, 3, 8};
    byKey[QStringLiteral("0x22F")] = header + QList<qint16> {22, 3};
    byKey[QStringLiteral("0x24F")] = header + QList<qint16> {16, 3};
    byKey[QStringLiteral("0x28F")] = header + QList<qint16> {16, 3};
    byKey[QStringLiteral("0x29F")] = header + QList<qint16> {16, 3};
    byKey[QStringLiteral("0x31F")] = header + QList<qint16> {5, 1, 1, 1, 1, 1, 3};
}

void GetFanReplyLength(const QString &key, const QString &reply, QStringList &fields)
{
    const auto found = tables().constFind(key);
    if (found == tables().constEnd() || found->isEmpty())
        return;
    splitReplyFields(*found, reply, fields);
}

QList<qint16> fanReplyFieldWidths(const QString &key)
{
    return tables().value(key);
}

void resetFanCommandTables()
{
    tables().clear();
}

namespace {
[[maybe_unused]] const bool resetFanCommandTablesRegistered
    = registerProcessReset(resetFanCommandTables);
} // namespace

} // namespace vxt
