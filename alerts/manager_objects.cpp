#include "alerts/manager_objects.h"

#include "platform/failure.h"

namespace vxt {
namespace {

template<typename Object> Object &loaded(Object *object)
{
    if (!object)
        throw Failure(QStringLiteral("91"), QStringLiteral("Object variable not set"));
    return *object;
}

} // namespace

U_IPD &ManagerObjects::link(qint16 group) const
{
    if (group < 0 || group >= GroupCount)
        throw IndexOutOfRange();
    return loaded(IPD[static_cast<std::size_t>(group)]);
}

U_Database &ManagerObjects::database() const
{
    return loaded(Database);
}

U_Mail &ManagerObjects::mail() const
{
    return loaded(Mail);
}

} // namespace vxt
