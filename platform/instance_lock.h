#pragma once

#include <QLockFile>
#include <QString>
#include <memory>

namespace vxt {

// Tells whether another instance of a program already runs from the same folder: the first
// instance holds a lock file there for as long as it runs (a lock left by a crashed instance
// counts as free).
class InstanceLock
{
public:
    // path: the lock file, e.g. the program folder and ".Hoistar_VXT.lock".
    explicit InstanceLock(const QString &path);
    // True when this instance now holds the lock. False when another one holds it, or when
    // the lock could not be made at all: heldByOther() and failure() tell which.
    bool acquire();
    void release();

    // After a failed acquire: true only when a running process holds the lock.
    bool heldByOther() const { return heldByOther_; }
    // After a failed acquire: why, in one line (the holder's process id, what kept the lock
    // file from being made, what stands in its place when it is no regular file within the
    // bound of the settings files, or whose stale lock is in the way and how to clear it).
    const QString &failure() const { return failure_; }

private:
    QString path_;
    std::unique_ptr<QLockFile> lock_;
    bool heldByOther_ = false;
    QString failure_;
};

} // namespace vxt
