#include "platform/instance_lock.h"

#include "platform/failure.h"
#include "platform/profile_string.h"

#include <QFile>
#include <QSysInfo>
#include <cerrno>
#include <csignal>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vxt {

namespace {

bool processRuns(qint64 pid)
{
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

QString userName(uid_t uid)
{
    std::vector<char> buffer(16384);
    passwd entry {};
    passwd *found = nullptr;
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr
        && found->pw_name != nullptr && found->pw_name[0] != '\0')
        return QString::fromLocal8Bit(found->pw_name);
    return QStringLiteral("uid ") + QString::number(uid);
}

// Quoted for a shell line that an administrator copies.
QString shellQuoted(const QString &text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// A stale lock is taken over by opening it for writing, which a lock file of another user
// (a run as root) refuses: say whose it is and how to clear it.
QString ownerHint(const QString &path)
{
    struct stat status
    {
    };
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0 || status.st_uid == ::geteuid())
        return {};
    const QString owner = userName(status.st_uid);
    return QStringLiteral(": it belongs to ") + owner
        + QStringLiteral(", and a stale lock gives way only to a run of the user that owns it; "
                         "remove it as ")
        + (status.st_uid == 0 ? QStringLiteral("root") : owner + QStringLiteral(" or as root"))
        + QStringLiteral(" (sudo rm -- ") + shellQuoted(path) + QStringLiteral(")");
}

// QLockFile reads the lock, and the ".rmlock" beside it that guards the removal of a stale one,
// by itself: without a bound, and waiting for a writer on a FIFO. Each is first read as the
// settings files are (a regular file within their bound, opened without waiting), so that
// anything else is in the way at once, said with what it is. Empty when the file may be read.
QString lockFileObstacle(const QString &path)
{
    try {
        readProfileFile(path);
        return {};
    } catch (const Failure &failure) {
        return failure.description();
    }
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
    if (lock_->isLocked())
        return true;
    for (const QString &file : {path_, path_ + QStringLiteral(".rmlock")}) {
        const QString obstacle = lockFileObstacle(file);
        if (!obstacle.isEmpty()) {
            failure_ = QStringLiteral("the lock ") + path_ + QStringLiteral(" is in the way: ")
                + obstacle;
            return false;
        }
    }
    // Another user's lock is never taken over, not even by root, whose run could: a live
    // holder is another instance, a stale one names its owner.
    const bool othersLock = !ownerHint(path_).isEmpty();
    if (!othersLock && lock_->tryLock(0))
        return true;
    if (othersLock || lock_->error() == QLockFile::LockFailedError) {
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
            + QStringLiteral(" is in the way: it is no lock of a running process")
            + (othersLock ? QString() : QStringLiteral(" and cannot be removed"))
            + ownerHint(path_);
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
