#include "platform/termination_signals.h"

#include <QSocketNotifier>
#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vxt {

namespace {

int pipeEnds[2] = {-1, -1};
std::atomic<int> receivedSignal {0};
struct sigaction previousTerm
{
};
struct sigaction previousInt
{
};
struct sigaction previousHup
{
};

// Only async-signal-safe calls here.
void onSignal(int number)
{
    int expected = 0;
    if (!receivedSignal.compare_exchange_strong(expected, number))
        _exit(128 + number);
    const char byte = static_cast<char>(number);
    [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], &byte, 1);
}

} // namespace

TerminationSignals::TerminationSignals(std::function<void(int)> onTerminate, QObject *parent)
    : QObject(parent), onTerminate_(std::move(onTerminate))
{
    receivedSignal = 0;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pipeEnds) != 0)
        return;
    ::fcntl(pipeEnds[1], F_SETFL, ::fcntl(pipeEnds[1], F_GETFL) | O_NONBLOCK);
    notifier_ = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { readSignal(); });
    struct sigaction action
    {
    };
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, &previousTerm);
    ::sigaction(SIGINT, &action, &previousInt);
    // A closed terminal or "systemctl kill -s HUP" asks for the same orderly end.
    ::sigaction(SIGHUP, &action, &previousHup);
}

TerminationSignals::~TerminationSignals()
{
    if (pipeEnds[0] < 0)
        return;
    ::sigaction(SIGTERM, &previousTerm, nullptr);
    ::sigaction(SIGINT, &previousInt, nullptr);
    ::sigaction(SIGHUP, &previousHup, nullptr);
    delete notifier_;
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    pipeEnds[0] = pipeEnds[1] = -1;
}

int TerminationSignals::received()
{
    return receivedSignal.load();
}

void TerminationSignals::readSignal()
{
    char byte = 0;
    if (::read(pipeEnds[0], &byte, 1) != 1)
        return;
    if (onTerminate_)
        onTerminate_(static_cast<unsigned char>(byte));
}

} // namespace vxt
