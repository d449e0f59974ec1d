#include "platform/console_lines.h"

#include <QStringList>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace vxt {

bool isJournalStream(int fd, const QByteArray &journalStream)
{
    const QList<QByteArray> parts = journalStream.trimmed().split(':');
    if (parts.size() != 2)
        return false;
    bool deviceOk = false;
    bool inodeOk = false;
    const qulonglong device = parts.at(0).toULongLong(&deviceOk);
    const qulonglong inode = parts.at(1).toULongLong(&inodeOk);
    struct stat status
    {
    };
    if (!deviceOk || !inodeOk || ::fstat(fd, &status) != 0)
        return false;
    return qulonglong(status.st_dev) == device && qulonglong(status.st_ino) == inode;
}

bool stderrIsJournal()
{
    // A program started from the unit with its stderr sent elsewhere keeps the variable but
    // is no longer the journal's: hence the comparison, not the variable alone.
    static const bool journal = isJournalStream(2, qgetenv("JOURNAL_STREAM"));
    return journal;
}

void writeConsoleLine(LinePriority priority, const QString &text)
{
    const bool prefixed = stderrIsJournal();
    QString body = text;
    if (body.endsWith(QLatin1Char('\n')))
        body.chop(1);
    QByteArray out;
    for (QString line : body.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (prefixed)
            out += '<' + QByteArray::number(int(priority)) + '>';
        out += line.toLocal8Bit();
        out += '\n';
    }
    std::fwrite(out.constData(), 1, size_t(out.size()), stderr);
    std::fflush(stderr);
}

QString writeStandardOutput(const QByteArray &text)
{
    errno = 0;
    const bool written
        = std::fwrite(text.constData(), 1, size_t(text.size()), stdout) == size_t(text.size())
        && std::fflush(stdout) == 0;
    if (written)
        return {};
    const int error = errno;
    return QStringLiteral("cannot write to standard output: ")
        + (error != 0 ? QString::fromLocal8Bit(std::strerror(error))
                      : QStringLiteral("write error"));
}

} // namespace vxt
