#include "link/mf_reply_tables.h"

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

QList<qint16> repeated(qint16 width, int count)
{
    return QList<qint16>(count, width);
}

// Every reply opens with the family letters, the acknowledgement, the box address, the
// echoed command word and one byte.
const QList<qint16> header {2, 1, 2, 4, 1};

} // namespace

void InitMFCommandTable()
{
    auto &byKey = tables();
    byKey[QStringLiteral("0x02M")] = header + repeated(1, 20) + QList<qint16> {3};
    byKey[QStringLiteral("0x03M")] = header + QList<qint16> {16, 3};
    byKey[QStringLiteral("0x04M")]
        = header + QList<qint16> {2} + repeated(1, 20) + QList<qint16> {3};
    byKey[QStringLiteral("0x05M")] = header + QList<qint16> {21, 4, 3, 4, 3, 3, 3, 3, 3, 3};
    // Fifteen whole text record frames, then the closing frame as one field.
    QList<qint16> records;
    for (int record = 0; record < 15; ++record)
        records += header + QList<qint16> {2, 16, 3};
    byKey[QStringLiteral("0x06M")] = records + QList<qint16> {15};
    byKey[QStringLiteral("0x07M")]
        = header + QList<qint16> {1, 4, 1, 4, 1, 3, 1, 3, 1, 1, 1, 1, 4,  1, 1, 1,
                                  1, 4, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 14, 1, 3};
}

void GetMFReplyLength(const QString &key, const QString &reply, QStringList &fields)
{
    const auto found = tables().constFind(key);
    if (found == tables().constEnd() || found->isEmpty())
        return;
    splitReplyFields(*found, reply, fields);
}

QList<qint16> mfReplyFieldWidths(const QString &key)
{
    return tables().value(key);
}

void InitLMCommandTable() { }

void resetMFCommandTables()
{
    tables().clear();
}

namespace {
[[maybe_unused]] const bool resetMFCommandTablesRegistered
    = registerProcessReset(resetMFCommandTables);
} // namespace

} // namespace vxt
