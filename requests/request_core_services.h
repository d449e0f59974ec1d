#pragma once

#include <QtGlobal>

namespace vxt {

// What the request handlers need of the manager core beyond the objects it hands them: the
// group lists and the box decoders live there. The core implements it.
class RequestCoreServices
{
public:
    virtual ~RequestCoreServices() = default;

    // Moves the group from the dead list to the in-process list, pings its address and starts
    // its link (in disconnected mode when the echo got no answer). Logs its own failures.
    virtual void ToEnableIPDGroup(qint16 group) = 0;
    // Whether the group is on the dead list, the only one its start takes a group from.
    virtual bool isGroupDead(qint16 group) const = 0;

    // Takes the box out of service in memory and in tb_MF (Enable "0", identity and status
    // "-"); logs its own failures.
    virtual bool ToDisable_MF(qint16 group, qint16 box) = 0;
};

} // namespace vxt
