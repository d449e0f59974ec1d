#include "platform/instance_lock.h"

namespace vxt {

InstanceLock::InstanceLock(const QString &path) : lock_(std::make_unique<QLockFile>(path))
{
    lock_->setStaleLockTime(0); // only a lock whose process is gone is stale
}

bool InstanceLock::acquire()
{
    return lock_->isLocked() || lock_->tryLock(0);
}

void InstanceLock::release()
{
    lock_->unlock();
}

} // namespace vxt
