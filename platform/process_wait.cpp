#include "platform/process_wait.h"

#include "platform/failure.h"

#include <QProcess>
#include <QThread>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace vxt {

bool startAndWait(const QStringList &argv, int polls, int pollIntervalMs)
{
    if (argv.isEmpty() || argv.first().isEmpty())
        throw Failure(QStringLiteral("5"), QStringLiteral("Invalid procedure call or argument"));
    QProcess process;
    process.setProgram(argv.first());
    process.setArguments(argv.mid(1));
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    qint64 pid = 0;
    // Detached, so that a program still running when the wait gives up goes on running.
    if (!process.startDetached(&pid))
        throw Failure(QStringLiteral("53"), QStringLiteral("File not found: ") + argv.first());

    // A process handle that stays valid however soon the program ends. When it cannot be
    // had, the program has already ended and been reaped.
    const int handle = static_cast<int>(::syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0));
    bool ended = false;
    for (int i = 0; i < polls && !ended; ++i) {
        QThread::msleep(static_cast<unsigned long>(pollIntervalMs));
        if (handle < 0) {
            ended = true;
            break;
        }
        pollfd entry {handle, POLLIN, 0};
        ended = ::poll(&entry, 1, 0) > 0;
    }
    if (handle >= 0)
        ::close(handle);
    return ended;
}

} // namespace vxt
