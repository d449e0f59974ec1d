#include "decode/decoder_support.h"
#include "decode/older_pdu_framing.h"
#include "decode/w3_reply.h"
#include "foundation/frame_notation.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <vector>

using namespace vxt;

namespace {

QString head()
{
    return QString(44, u'h');
}

QString trailer()
{
    return QString(20, u't');
}

void expectSamePieces(const QStringList &actual, const QStringList &expected, const char *what)
{
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (qsizetype i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(actual.at(i), expected.at(i)) << what << " piece " << i;
        EXPECT_EQ(actual.at(i).isNull(), expected.at(i).isNull()) << what << " piece " << i;
    }
}

} // namespace

// Fields and records split as a split on their separator does, whatever stands around it.
TEST(ReplyCutting, FieldsAndRecordsSplitAtEverySeparator)
{
    const QStringList bodies = {
        QStringLiteral("<41><1F><42>"),
        QStringLiteral("<1F><41>"),
        QStringLiteral("<41><1F>"),
        QStringLiteral("<1F><1F><1F>"),
        QStringLiteral("<<1F>>"),
        QStringLiteral("x<1F>y<1f>z"),
        QStringLiteral("<1F"),
        QStringLiteral("<41><1E><42>"),
        QStringLiteral("<1F><1E><1F><1E>"),
        QStringLiteral("1F><1F<1F>"),
        // A separator one, two or three characters after a window that nearly held one.
        QStringLiteral("<1<1F>"),
        QStringLiteral("1<1F>E<1E>"),
        QStringLiteral("<11F><1<1E>"),
        QStringLiteral("x<1<<1E>F<1F>"),
        QStringLiteral("<1E<1E>>"),
    };
    for (const QString &body : bodies) {
        const QString reply = head() + body + trailer();
        QStringList fields;
        for (const QStringView field : toSplit_H73PDUDataFields(reply))
            fields << field.toString();
        expectSamePieces(fields, body.split(QStringLiteral("<1F>")), qPrintable(body));

        const QList<QStringView> records = w3Records(body);
        const QStringList expected = body.split(QStringLiteral("<1E>"));
        ASSERT_EQ(records.size(), expected.size()) << qPrintable(body);
        for (qsizetype i = 0; i < expected.size(); ++i)
            EXPECT_EQ(records.at(i).toString(), expected.at(i)) << qPrintable(body) << " " << i;
    }
    const QString empty = head() + trailer();
    EXPECT_TRUE(toSplit_H73PDUDataFields(empty).isEmpty());
    const QString none;
    EXPECT_TRUE(w3Records(none).isEmpty());
}

// The older PDU's frames end at every whole terminator, however the text around it lies: each
// frame is the piece before its terminator, with it, from its first frame start.
TEST(ReplyCutting, OlderFramesEndAtEveryWholeTerminator)
{
    const QString terminator = QStringLiteral("<03><0D><0A>");
    const QString texts[] = {
        QStringLiteral("<50><48><03><0D><0A>"),
        QStringLiteral("<50><48><03><0D<03><0D><0A>"),
        QStringLiteral("<50><48><03><03><0D><0A><0A>"),
        QStringLiteral("<50><48><03><0E><0A><04><0D><0A><03><0D><0A>"),
        QStringLiteral("<50><48>x<03><0D><0A><50><48>xx<03><0D><0A>y<50><48>xxx<03><0D><0A>"),
        QStringLiteral("<50><48><03><0D><0A><03><0D><0A>"),
        QStringLiteral("xx<50><48><03><0D><0A>tail<50><48>"),
        QStringLiteral("<03><0D><0A"),
        QStringLiteral("<50><48>\u20AC<03>\u20AC<0D><0A><03><0D><0A>"),
        QStringLiteral("3><0D><0A><03><0D><0A>"),
    };
    for (const QString &text : texts) {
        QStringList pieces = text.split(terminator);
        pieces.removeLast();
        const QList<QStringView> frames = older_pdu::splitOlderPDUFrames(text);
        ASSERT_EQ(frames.size(), pieces.size()) << qPrintable(text);
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            const QString element = pieces.at(i) + terminator;
            const qsizetype start = element.indexOf(QStringLiteral("<50><48>"));
            EXPECT_EQ(frames.at(i).toString(), start < 0 ? QString() : element.mid(start))
                << qPrintable(text) << " frame " << i;
        }
    }
}

// Pieces cut into the list of the record before are those a new list gets, down to a piece
// beyond the record being the null text.
TEST(ReplyCutting, PiecesCutIntoAUsedListAreThoseOfANewList)
{
    struct Case
    {
        QString record;
        std::vector<int> widths;
    };
    const Case cases[] = {
        {QStringLiteral("<30><31><32><33><34><35><36><37><38><39>"), {2, 3, 1, 4}},
        {QStringLiteral("<30><31><32>"), {2, 3, 1, 4}},
        {QStringLiteral("<30><31>"), {2, 3}},
        {QStringLiteral("<30><31><3"), {1, 2}},
        {QString(), {1, 1}},
        {QStringLiteral("<2D><2D><2D><2D><2D><2D><2D><2D><2D><2D><2D><2D>"), {12}},
        {QStringLiteral("<41><42><43><44><45><46><47><48><49><4A><4B>"), {1, 1, 1, 1, 1, 1, 1, 1}},
    };
    QStringList used;
    for (const Case &c : cases) {
        cutW3PiecesInto(used, 0, c.record, c.widths);
        expectSamePieces(used, cutW3Pieces(c.record, c.widths), qPrintable(c.record));
    }
    // A pair of records: the second one's pieces follow the first one's.
    QStringList pair = cutW3Pieces(cases[0].record, cases[0].widths);
    pair << cutW3Pieces(cases[1].record, cases[0].widths);
    cutW3PiecesInto(used, 0, cases[0].record, cases[0].widths);
    cutW3PiecesInto(used, qsizetype(cases[0].widths.size()), cases[1].record, cases[0].widths);
    expectSamePieces(used, pair, "pair");
}

// A piece someone still holds (a copy, or a decoder's blank) keeps its text when the list is
// cut again.
TEST(ReplyCutting, AHeldPieceKeepsItsText)
{
    const std::vector<int> widths = {2, 2};
    QStringList pieces;
    cutW3PiecesInto(pieces, 0, QStringLiteral("<41><42><43><44>"), widths);
    const QString held = pieces.at(0);
    const QStringList list = pieces;
    pieces[1] = noValueField();
    cutW3PiecesInto(pieces, 0, QStringLiteral("<45><46><47><48>"), widths);
    EXPECT_EQ(held, QStringLiteral("<41><42>"));
    EXPECT_EQ(list.at(0), QStringLiteral("<41><42>"));
    EXPECT_EQ(list.at(1), QStringLiteral("<43><44>"));
    EXPECT_EQ(noValueField(), QStringLiteral("<2D>"));
    EXPECT_EQ(pieces, (QStringList {QStringLiteral("<45><46>"), QStringLiteral("<47><48>")}));

    QString piece = QStringLiteral("<41><42><43>");
    assignPieceText(piece, QStringView());
    EXPECT_TRUE(piece.isNull());
}

// The outlet frames of one reply cut into one list, the longest first: each comes out as the
// same frame cut alone.
TEST(ReplyCutting, BlockFramesCutIntoOneListAreThoseCutAlone)
{
    const QList<qint16> &widths = older_pdu::outletStatusFrameWidths();
    QStringList frames;
    for (const qsizetype length : {1032, 212, 704, 376}) {
        QString frame;
        for (qsizetype i = 0; frame.size() < length; ++i)
            frame += QStringLiteral("<%1>").arg(i % 256, 2, 16, QChar(u'0')).toUpper();
        frames << frame;
    }
    QStringList used;
    for (const QString &frame : frames) {
        older_pdu::cutBlockFrameInto(used, widths, frame);
        QStringList alone;
        older_pdu::cutBlockFrameInto(alone, widths, frame);
        expectSamePieces(used, alone, qPrintable(QString::number(frame.size())));
        EXPECT_EQ(alone, older_pdu::cutBlockFrame(widths, frame));
    }
    // The longest frame carries more fields than the shortest: the list is cut back.
    QStringList longest;
    older_pdu::cutBlockFrameInto(longest, widths, frames.at(0));
    QStringList shortest;
    older_pdu::cutBlockFrameInto(shortest, widths, frames.at(1));
    EXPECT_GT(longest.size(), shortest.size());
    EXPECT_EQ(shortest.join(QString()).size(), 212);
}
