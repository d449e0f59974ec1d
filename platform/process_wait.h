#pragma once

#include <QStringList>

namespace vxt {

// Starts a program as an argument vector (never through a shell), without a console of its
// own, and waits for its end: at most `polls` times it sleeps `pollIntervalMs` and then looks
// whether the program has ended. True when it ended, false when it still ran at the last
// poll (it is left running) or no poll was made. A program that cannot be started throws
// vxt::Failure.
bool startAndWait(const QStringList &argv, int polls, int pollIntervalMs);

} // namespace vxt
