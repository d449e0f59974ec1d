/*
 * Finds out whether a folder can take files by writing one, and turns the errno of the failing
 * step into a sentence for the user. folderObstacle() first settles with stat() that the folder is
 * there, then leaves the real trial to probeWrite() and sorts its error into full, not writable or
 * anything else.
 */
#include "platform/folder_check.h"

#include <QByteArray>
#include <QFile>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace vxt {

namespace {

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The errno of writing a probe file into the folder, 0 when it went through.
int probeWrite(const QByteArray &folder)
{
    // mkstemp() puts the chosen name into this buffer, and unlink() below relies on finding it
    // there.
    QByteArray name = folder + "/.probe-XXXXXX";
    const int fd = ::mkstemp(name.data());
    if (fd < 0)
        return errno;
    // A block's worth: a full file system refuses it, where an empty file may still fit.
    const QByteArray block(4096, '\0');
    int error = 0;
    qsizetype written = 0;
    // A write may be short: after 1000 of the 4096 bytes the next one starts at 1000 and asks for
    // 3096. An interrupted write adds nothing and is tried again.
    while (error == 0 && written < block.size()) {
        const ssize_t n = ::write(fd, block.constData() + written, size_t(block.size() - written));
        if (n < 0 && errno != EINTR)
            error = errno;
        else if (n > 0)
            written += n;
    }
    // Some file systems report a lack of space or quota only when the data is flushed, after
    // write() has succeeded.
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    ::close(fd);
    ::unlink(name.constData());
    // The error was saved before close() and unlink(), which may change errno; both run after a
    // failed write too, so the probe does not stay behind.
    return error;
}

} // namespace

QString folderObstacle(const QString &folder)
{
    const QByteArray name = QFile::encodeName(folder);
    struct stat status
    {
    };
    if (::stat(name.constData(), &status) != 0) {
        // Kept at once, since building the texts below may change errno.
        const int error = errno;
        if (error == ENOENT)
            return QStringLiteral("the program folder ") + folder
                + QStringLiteral(" does not exist");
        return QStringLiteral("the program folder ") + folder
            + QStringLiteral(" cannot be reached: ") + systemReason(error);
    }
    if (!S_ISDIR(status.st_mode))
        return QStringLiteral("the program folder ") + folder + QStringLiteral(" is not a folder");
    const int error = probeWrite(name);
    if (error == 0)
        return {};
    if (error == ENOSPC || error == EDQUOT)
        return QStringLiteral("the program folder ") + folder + QStringLiteral(" is full: ")
            + systemReason(error);
    if (error == EACCES || error == EPERM || error == EROFS)
        return QStringLiteral("the program folder ") + folder + QStringLiteral(" is not writable: ")
            + systemReason(error);
    return QStringLiteral("the program folder ") + folder + QStringLiteral(" cannot be written: ")
        + systemReason(error);
}

} // namespace vxt
