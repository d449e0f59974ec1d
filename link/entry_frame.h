#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace vxt {

// The envelope the bus channel sends for a queued entry, from the entry's split fields: an MF
// command as its builder makes it, a PDU or fan unit command inside the relay of its EC box
// with the clock token replaced by the time of this send. fanVariant picks the fan unit
// builder's variant mode. Throws vxt::Failure where a builder refuses the entry.
QString buildEntryFrame(const QStringList &fields, bool fanVariant);

// The bytes written to the socket for an envelope: its frame, without the wait digits.
QByteArray entryFrameBytes(const QString &envelope);

} // namespace vxt
