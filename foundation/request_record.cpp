#include "foundation/request_record.h"

#include "foundation/system_state.h"
#include "platform/failure.h"

namespace vxt {

QStringList splitRequestRecord(const QString &record)
{
    return record.split(systemState().US);
}

const QString &requestField(const QStringList &fields, int n)
{
    if (n < 0 || n >= fields.size())
        throw IndexOutOfRange();
    return fields.at(n);
}

} // namespace vxt
