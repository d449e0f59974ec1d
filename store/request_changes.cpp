// The changes that request handlers ask of tables outside the model: made in their turn after
// what the store holds, or held themselves while the connection is gone.
#include "store/u_database.h"

namespace vxt {

std::optional<qint64> U_Database::changeOrHold(QLatin1StringView table, QLatin1StringView keyColumn,
                                               const QString &key, const QString &sql,
                                               const QVariantList &values)
{
    try {
        if (writeKeptRows())
            return execute(sql, values);
    } catch (const DbConnectionLost &) {
        closeRowSet();
    }
    changeDeviceRows(table, keyColumn, key, sql, values);
    ++heldChanges_;
    return std::nullopt;
}

} // namespace vxt
