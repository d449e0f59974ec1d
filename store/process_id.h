#pragma once

#include <QString>

namespace vxt {

class U_Database;

// Draws of a process id before a caller gives up: the uniqueness check answers "taken" for
// as long as the database fails, and the event thread must not spin on it.
inline constexpr int ProcessIdDrawLimit = 10;

// A process id that no tb_Process row holds yet: the request id followed by three groups of
// three random digits, drawn again while taken, at most ProcessIdDrawLimit times. The empty
// text when every draw was taken; the caller logs that under its own name.
QString drawProcessId(U_Database &store, const QString &requestId);

} // namespace vxt
