#include "commands/device_text.h"

#include "commands/command_pipeline.h"
#include "foundation/frame_notation.h"

#include <QStringView>
#include <algorithm>

namespace vxt {

namespace {

constexpr qsizetype Piece = 4096;

// The end of the piece from `at`: short of a "<" whose four-character token would not fit.
qsizetype pieceEnd(const QString &text, qsizetype at)
{
    qsizetype end = std::min(at + Piece, text.size());
    if (end == text.size())
        return end;
    for (qsizetype k = end - 3; k < end; ++k)
        if (text.at(k) == u'<')
            return k;
    return end;
}

QString decodedInPieces(const QString &text)
{
    QString decoded;
    for (qsizetype at = 0; at < text.size();) {
        const qsizetype end = pieceEnd(text, at);
        decoded += MixTextToPlainText(text.mid(at, end - at));
        at = end;
    }
    return decoded;
}

// Each piece between two kept marks, so that the filter's trim leaves its blanks.
QString filteredInPieces(const QString &text)
{
    QString kept;
    for (qsizetype at = 0; at < text.size(); at += Piece) {
        const QString piece = KeepPrintableChars(u'!' + text.mid(at, Piece) + u'!');
        kept += QStringView(piece).mid(1, piece.size() - 2);
    }
    return kept.trimmed();
}

} // namespace

QString deviceText(const QString &text, DeviceTextForm form)
{
    if (text.size() < kMixTextLimit)
        return form == DeviceTextForm::Printable ? KeepPrintableChars(text)
                                                 : entryFieldText(MixTextToPlainText(text));
    const QString plain
        = form == DeviceTextForm::Printable ? text : entryFieldText(decodedInPieces(text));
    return filteredInPieces(plain).left(DeviceTextLength);
}

} // namespace vxt
