#include "platform/instance_lock.h"

#include <QSysInfo>
#include <cerrno>
#include <csignal>

namespace vxt {

namespace {

bool processRuns(qint64 pid)
{
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

} // namespace

InstanceLock::InstanceLock(const QString &path)
    : path_(path), lock_(std::make_unique<QLockFile>(path))
{
    lock_->setStaleLockTime(0); // only a lock whose process is gone is stale
}

bool InstanceLock::acquire()
{
    heldByOther_ = false;
    failure_.clear();
    if (lock_->isLocked() || lock_->tryLock(0))
        return true;
    if (lock_->error() == QLockFile::LockFailedError) {
        qint64 pid = 0;
        QString host;
        QString application;
        // A stale lock that could not be removed fails the same way: only a live holder
        // counts as another instance.
        // A holder on another machine (a shared folder) cannot be looked at from here.
        if (lock_->getLockInfo(&pid, &host, &application)
            && (processRuns(pid) || (!host.isEmpty() && host != QSysInfo::machineHostName()))) {
            heldByOther_ = true;
            failure_ = QStringLiteral("the lock ") + path_ + QStringLiteral(" is held by process ")
                + QString::number(pid);
            return false;
        }
        failure_ = QStringLiteral("the lock ") + path_
            + QStringLiteral(" is in the way: it is no lock of a running process and cannot be "
                             "removed");
        return false;
    }
    failure_ = QStringLiteral("the lock ") + path_
        + (lock_->error() == QLockFile::PermissionError
               ? QStringLiteral(" cannot be made: permission denied")
               : QStringLiteral(" cannot be made"));
    return false;
}

void InstanceLock::release()
{
    lock_->unlock();
}

} // namespace vxt
