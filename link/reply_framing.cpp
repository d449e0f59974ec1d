#include "link/reply_framing.h"

#include "foundation/frame_notation.h"

#include <QStringList>

namespace vxt {

namespace {

const QString &endOfFrame()
{
    static const QString text = QStringLiteral("<03><0D><0A>");
    return text;
}

// The frame end is the bytes 03 0D 0A; the pure notation holds one token per byte, so a byte
// pattern is found in the bytes exactly where its tokens would be found in the notation.
constexpr qsizetype FrameEndSize = 3;

// Where the first frame end begins, or -1. Its first byte is looked for on its own (indexOf of
// a byte runs memchr): a long reply comes in pieces, and every piece looks at all its bytes again.
qsizetype firstFrameEnd(const QByteArray &bytes)
{
    for (qsizetype at = bytes.indexOf('\x03'); at >= 0; at = bytes.indexOf('\x03', at + 1)) {
        if (bytes.size() - at >= FrameEndSize && bytes.at(at + 1) == '\r'
            && bytes.at(at + 2) == '\n')
            return at;
    }
    return -1;
}

// The notation of the bytes up to and with the frame end at `at`.
QString upToEnd(const QByteArray &bytes, qsizetype at)
{
    return BytesToMixText(QByteArrayView(bytes).first(at + FrameEndSize));
}

ChannelReply taken(ReplyAction action, const char *marker, const QString &reply)
{
    return {action, QString::fromLatin1(marker), reply};
}

// The pieces of a box's text-item reply come one per frame, each possibly behind stray
// bytes: every piece is cut to begin at its "MF", pieces without one are dropped.
QString joinTextItemPieces(const QString &text)
{
    static const QString kind = QStringLiteral("<4D><46>");
    QString joined;
    const QStringList pieces = text.split(endOfFrame());
    for (QString piece : pieces) {
        piece += endOfFrame();
        const qsizetype at = piece.indexOf(kind);
        if (at >= 0)
            joined += piece.mid(at);
    }
    return joined;
}

// Several "PH" frames: the reply is whole at the first frame start whose bytes 7 and 8 are
// equal and whose byte 8, as a digit, is the number of frame starts before it.
bool multiFrameComplete(const QByteArray &bytes)
{
    int starts = 0;
    for (qsizetype i = 0; i + 9 <= bytes.size(); ++i) {
        const char c = bytes.at(i + 2);
        if (bytes.at(i) != 'P' || bytes.at(i + 1) != 'H' || (c != 0x06 && c != 0x02))
            continue;
        const int before = starts++;
        const char b7 = bytes.at(i + 7);
        const char b8 = bytes.at(i + 8);
        const int digit = b8 >= '0' && b8 <= '9' ? b8 - '0' : 0;
        if (b7 == b8 && digit == before)
            return true;
    }
    return false;
}

ChannelReply decide(const QByteArray &bytes, bool awaiting, QStringView box, QStringView unit)
{
    if (!awaiting)
        return taken(ReplyAction::Drop, "C09", QString());
    if (bytes.size() < 11)
        return {};
    // The bytes are decided on as they are; only a reply taken is written in frame notation.
    const QByteArrayView kind(bytes.constData(), 2);
    const QLatin1StringView address(bytes.constData() + 3, 2);
    const qsizetype end = firstFrameEnd(bytes);
    const bool ended = end >= 0;

    if (kind == "MF") {
        if (address != box)
            return {};
        if (bytes.contains("MFGT"))
            return taken(ReplyAction::Check, "C01", joinTextItemPieces(BytesToMixText(bytes)));
        if (!ended)
            return {};
        return taken(ReplyAction::Check, "C02", upToEnd(bytes, end));
    }
    if (kind == "FA") {
        if (address != unit || !ended)
            return {};
        return taken(ReplyAction::Check, "C03", upToEnd(bytes, end));
    }
    if (kind == "PH") {
        if (address != unit)
            return {};
        const char code = bytes.at(5);
        if (code == 'i' || code == 'h') {
            if (!multiFrameComplete(bytes))
                return {};
            return taken(ReplyAction::Check, "C04", BytesToMixText(bytes));
        }
        if (code == 'g') {
            if (!bytes.contains(QByteArray("g\x02OK\x03\r\n", 7)))
                return {};
            return taken(ReplyAction::Return, "C05", BytesToMixText(bytes));
        }
        if (!ended)
            return {};
        if (code == 's')
            return taken(ReplyAction::Return, "C06", upToEnd(bytes, end));
        return taken(ReplyAction::Check, "C07", upToEnd(bytes, end));
    }
    return taken(ReplyAction::Drop, "C08", QString());
}

} // namespace

ChannelReply frameChannelReply(const QByteArray &bytes, bool awaiting, QStringView box,
                               QStringView unit)
{
    ChannelReply framed = decide(bytes, awaiting, box, unit);
    // Waiting on would keep the bytes, and look at all of them, until the next send.
    if (framed.action == ReplyAction::Wait && bytes.size() > MaxReplyBytes)
        framed.action = ReplyAction::Overflow;
    return framed;
}

} // namespace vxt
