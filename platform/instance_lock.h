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
    // True when this instance now holds the lock; false when another one holds it.
    bool acquire();
    void release();

private:
    std::unique_ptr<QLockFile> lock_;
};

} // namespace vxt
