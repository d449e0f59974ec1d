/*
 * Writes new content through a QSaveFile and puts it in the old file's place at commit. The
 * constructor resolves links, opens the temporary file and settles owner and mode on its
 * descriptor before any content arrives, so the result appears with its final rights. write() may
 * be called repeatedly before the one commit(); when write() throws, the destructor drops the
 * temporary file.
 */
#include "platform/file_replacement.h"

#include "platform/failure.h"

#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>
#include <unistd.h>

namespace vxt {

namespace {

[[noreturn]] void fail(const QString &path, const QString &why)
{
    throw Failure(QStringLiteral("75"),
                  QStringLiteral("Path/File access error: %1: %2").arg(path, why));
}

mode_t processUmask()
{
    // Read, not set: umask() would change it for the whole process for a moment.
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("Umask:")) {
                bool ok = false;
                // The value is octal text: "Umask:", a tab and "0022" give 022, which turns 0666
                // into 0644 for a new file.
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return static_cast<mode_t>(mask);
            }
        }
    }
    return 022;
}

// The file a link points to is the one rewritten, so the link stays a link.
QString finalPath(const QString &path)
{
    QFileInfo info(path);
    // Follows a chain of links one step at a time; the bound of 40 ends the walk when links point
    // at each other in a circle.
    for (int depth = 0; info.isSymLink() && depth < 40; ++depth)
        info = QFileInfo(info.symLinkTarget());
    return info.filePath();
}

} // namespace

FileReplacement::FileReplacement(const QString &path, mode_t newFileMode) : file_(finalPath(path))
{
    // With the fallback on, a folder that takes no temporary file would have the old file
    // overwritten in place; this way open() fails instead.
    file_.setDirectWriteFallback(false);
    const QByteArray target = QFile::encodeName(file_.fileName());
    struct stat old
    {
    };
    const bool exists = ::stat(target.constData(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode))
        fail(path, QStringLiteral("not a regular file"));
    if (!file_.open(QIODevice::WriteOnly))
        fail(path, file_.errorString());
    const int fd = file_.handle();
    if (exists) {
        // Only root can give a file to another owner; anyone else keeps what chown allows.
        if (old.st_uid != ::geteuid() || old.st_gid != ::getegid())
            (void)::fchown(fd, old.st_uid, old.st_gid);
        // Comes after fchown(), which can clear the set-user-ID and set-group-ID bits; in the
        // other order they would be lost.
        if (::fchmod(fd, old.st_mode & 07777) != 0)
            fail(path, QStringLiteral("cannot keep the file mode"));
    } else {
        // fchmod() does not apply the umask, so it is taken off here.
        const mode_t mode = newFileMode != UsualMode ? newFileMode : (0666 & ~processUmask());
        if (::fchmod(fd, mode) != 0)
            fail(path, QStringLiteral("cannot set the file mode"));
    }
}

FileReplacement::~FileReplacement()
{
    if (!committed_)
        file_.cancelWriting();
}

void FileReplacement::write(const QByteArray &bytes)
{
    if (file_.write(bytes) != bytes.size())
        fail(file_.fileName(), file_.errorString());
}

void FileReplacement::commit()
{
    committed_ = true;
    if (!file_.commit())
        fail(file_.fileName(), file_.errorString());
}

void replaceFileContent(const QString &path, const QByteArray &content, mode_t newFileMode)
{
    FileReplacement file(path, newFileMode);
    file.write(content);
    file.commit();
}

} // namespace vxt
