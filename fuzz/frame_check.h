#pragma once

#include <QByteArray>
#include <QString>

namespace vxt {
class U_IPD;
}

namespace vxt::fuzz {

// The bytes the bus channel would write for a queued entry, built by the channel's own frame
// builder; empty when the builders refuse the entry (the channel then gives it up).
QByteArray frameBytesOf(const QString &entry, bool fanVariant);

// Control bytes only where the protocol puts them: the frame ends with its trailer ("G" or ETX)
// and CR LF, and no CR, LF or ETX comes before it, but as the binary code byte of a PDU or fan
// unit frame. An entry that breaks this ends the run.
void checkFrame(const QString &entry, const QByteArray &bytes);

// Checks the frame of every entry queued on the link object, for all box levels.
void checkQueuedFrames(const U_IPD &link);

} // namespace vxt::fuzz
