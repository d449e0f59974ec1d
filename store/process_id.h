#pragma once

#include <QString>
#include <QtGlobal>

namespace vxt {

class U_Database;

// Draws of a process id before a caller gives up: the uniqueness check answers "taken" for
// as long as the database fails, and the event thread must not spin on it.
inline constexpr int ProcessIdDrawLimit = 10;

// A process id that no tb_Process row holds yet: the prefix (the request id, or the marker of
// a command the manager queues itself) followed by groups of three random digits, drawn
// again while taken, at most ProcessIdDrawLimit times. The empty text when every draw was
// taken; the caller logs that under its own name.
QString drawProcessId(U_Database &store, const QString &prefix, qint16 digitGroups = 3);

} // namespace vxt
