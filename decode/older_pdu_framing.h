#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QtGlobal>

namespace vxt::older_pdu {

// Width tables (bytes) of the older protocol's frames. A block-carrying table introduces each
// block with a marker 0 and the block's width.
const QList<qint16> &statusFrameWidths();
const QList<qint16> &outletStatusFrameWidths();
const QList<qint16> &modelFrameWidths();
const QList<qint16> &settingsFrameWidths();
const QList<qint16> &outletSettingsFrameWidths();
const QList<qint16> &scheduleFrameWidths();

// The frames of a reply, as views into it, which must outlive them: cut at every ETX CR LF,
// each frame starting at its first "PH" (or empty when it holds none); whatever follows the
// last terminator is not a frame.
QList<QStringView> splitOlderPDUFrames(const QString &reply);
QList<QStringView> splitOlderPDUFrames(QString &&reply) = delete;

// A frame cut by a table without blocks.
QStringList cutFrame(const QList<qint16> &widths, QStringView frame);
// A frame cut by a table with blocks: the header, the blocks the frame carries, the terminator.
QStringList cutBlockFrame(const QList<qint16> &widths, QStringView frame);
// The same fields written into fields (the list ends after them), reusing the texts of the
// frame before.
void cutBlockFrameInto(QStringList &fields, const QList<qint16> &widths, QStringView frame);

} // namespace vxt::older_pdu
