/*
 * Tries prefixed random digits against tb_Process until one is free or the draws run out; the
 * check reserves nothing, so a returned id is not yet taken.
 */
#include "store/process_id.h"

#include "foundation/unique_id.h"
#include "store/u_database.h"

namespace vxt {

QString drawProcessId(U_Database &store, const QString &prefix, qint16 digitGroups)
{
    for (int draw = 0; draw < ProcessIdDrawLimit; ++draw) {
        const QString candidate = AppendRandomDigits(digitGroups, prefix);
        if (store.toCheckIsUnique(QStringLiteral("Idx"), candidate, QStringLiteral("tb_Process")))
            return candidate;
    }
    return {};
}

} // namespace vxt
