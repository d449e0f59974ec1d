#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;

namespace vxt {

// SIGTERM, SIGINT and SIGHUP as events of the program's loop: the first one calls onTerminate there
// (the program's normal closing), a second one ends the process at once with 128 + the
// signal's number. One object per process.
class TerminationSignals : public QObject
{
public:
    explicit TerminationSignals(std::function<void(int signal)> onTerminate,
                                QObject *parent = nullptr);
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals &) = delete;
    TerminationSignals &operator=(const TerminationSignals &) = delete;

    // The signal that asked for the end, 0 while none did.
    static int received();

private:
    void readSignal();

    std::function<void(int)> onTerminate_;
    QSocketNotifier *notifier_ = nullptr;
};

} // namespace vxt
