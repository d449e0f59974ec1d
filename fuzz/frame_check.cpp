/*
 * Rebuilds the wire bytes of queued device entries and ends the process when a control byte stands
 * where it may not. checkQueuedFrames walks both lists of each box level, picks the fan variant
 * for the entry and hands the result of frameBytesOf to checkFrame. An empty array stands for an
 * entry the builders refused, and checkFrame passes over it.
 */
#include "fuzz/frame_check.h"

#include "foundation/frame_notation.h"
#include "fuzz/fuzz_support.h"
#include "link/device_request_entry.h"
#include "link/entry_frame.h"
#include "link/u_ipd.h"
#include "platform/failure.h"

#include <QStringList>

namespace vxt::fuzz {

QByteArray frameBytesOf(const QString &entry, bool fanVariant)
{
    try {
        return entryFrameBytes(buildEntryFrame(splitRequestEntry(entry), fanVariant));
    } catch (const Failure &) {
        return {};
    }
}

void checkFrame(const QString &entry, const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return;
    // fault never returns, so each check relies on those before it: past the first, n is at least
    // 3 and n - 3 is a valid index.
    const auto refuse = [&](const QString &why) {
        QString shown = entry;
        shown.replace(QChar(30), QLatin1Char('|'));
        fault(QStringLiteral("frame of entry \"%1\": %2; frame %3")
                  .arg(shown, why, CMixXXtoMixXX(BytesToMixText(bytes))));
    };
    const qsizetype n = bytes.size();
    if (n < 3 || !bytes.endsWith("\r\n"))
        refuse(QStringLiteral("no CR LF at the end"));
    if (bytes.at(n - 3) != 'G' && bytes.at(n - 3) != '\x03')
        refuse(QStringLiteral("no trailer before the CR LF"));
    // The code byte of a PDU or fan unit frame is binary and may be any byte.
    QList<qsizetype> codeBytes;
    // With '\x06' at 0 and "PH" at 1 and 2, index 5 is exempt.
    for (qsizetype i = 0; i + 5 < n; ++i) {
        const QByteArray kind = bytes.mid(i + 1, 2);
        if (bytes.at(i) == '\x06' && (kind == "PH" || kind == "FA"))
            codeBytes << i + 5;
    }
    // Stops short of the last three bytes, where ETX, CR and LF belong.
    for (qsizetype i = 0; i < n - 3; ++i) {
        const char c = bytes.at(i);
        if ((c != '\r' && c != '\n' && c != '\x03') || codeBytes.contains(i))
            continue;
        refuse(QStringLiteral("byte %1 inside the frame at %2").arg(int(c)).arg(i));
    }
}

void checkQueuedFrames(const U_IPD &link)
{
    for (qint16 level = 0; level < IPDBoxLevels; ++level) {
        QStringList entries = link.deviceRequests(level);
        entries += link.deviceLoop(level);
        for (const QString &entry : entries) {
            const QStringList fields = splitRequestEntry(entry);
            const int box = entryNumber(entryField(fields, EntryBox));
            const int unit = entryNumber(entryField(fields, EntryUnit));
            bool variant = false;
            // Tested as int before narrowing, since 65536 would become 0 as qint16. A field
            // without digits reads as 0 and passes.
            if (box >= 0 && box < IPDBoxLevels && unit >= 0 && unit < IPDUnitLevels)
                variant = link.fanUnitLink(qint16(box), qint16(unit)).FanVariant == -1;
            checkFrame(entry, frameBytesOf(entry, variant));
        }
    }
}

} // namespace vxt::fuzz
