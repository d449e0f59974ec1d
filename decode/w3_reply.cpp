/*
 * Cuts a reply in frame notation down to fields, records and pieces, and reads the numbers in
 * them. Head and trailer come off first, the body is split at "<1F>", sections are split at
 * "<1E>", and a record is then either recognised as absent or cut by byte widths. Fields and
 * records are views, so the text under them must stay alive and unchanged until the pieces, which
 * are copies, have been made. The two section loops pass each item to a callback and turn a result
 * of 0 into an exception that ends the section.
 */
#include "decode/w3_reply.h"

#include "decode/decoder_support.h"
#include "foundation/frame_notation.h"
#include "foundation/number_text.h"
#include "foundation/reply_fields.h"
#include "platform/failure.h"
#include "store/device_table.h"

namespace vxt {

namespace {

// Lengths are counted in characters, four to a byte, because a byte is written as a token such as
// "<1F>".
constexpr int HeadCharacters = 44; // 11 bytes
constexpr int TrailerCharacters = 20; // 5 bytes
constexpr int SubHeaderCharacters = 36; // 9 bytes

// Four "-" bytes, compared in frame notation so that a record need not be converted first.
const QString AbsentMarker = QStringLiteral("<2D><2D><2D><2D>");

// Calls part(view) for each part of text between the separator tokens "<1" digit ">", left to
// right, empty parts kept, as a split on the four characters does. Every data reply of a few
// thousand characters is cut here twice, so the search looks at the fourth character of each
// window and moves past every start that character rules out (in pure form, one look a token).
template<typename Part> void forEachPart(QStringView text, char16_t digit, Part &&part)
{
    const char16_t separator[4] = {u'<', u'1', digit, u'>'};
    const std::uint64_t separatorWord = tokenWordAt(separator);
    const char16_t *p = text.utf16();
    const qsizetype n = text.size();
    qsizetype start = 0;
    // The bound keeps the four-character window inside the text. A text shorter than four
    // characters skips the loop and comes out as one part.
    for (qsizetype i = 0; i + 4 <= n;) {
        const char16_t last = p[i + 3];
        // A ">" can only be the last character of a separator, so none can begin at the next three
        // positions and the step of 4 is right with or without a match.
        if (last == u'>') {
            // Only a separator that starts here ends at this character: its four are compared
            // as one word.
            if (tokenWordAt(p + i) == separatorWord) {
                part(text.sliced(start, i - start));
                start = i + 4;
            }
            i += 4;
        } else if (last == digit) {
            // The digit is the third character of a separator, so one may start one position on:
            // in "A<1F>" the first window ends in "F", the second matches, and the part is "A".
            i += 1;
        } else if (last == u'1') {
            // "1" is the second character, so a separator may start two positions on.
            i += 2;
        } else if (last == u'<') {
            // "<" may itself open a separator, three positions on.
            i += 3;
        } else {
            i += 4;
        }
    }
    // The rest after the last separator is a part too, even if empty: "<41><1F>" gives "<41>" and
    // an empty part.
    part(text.sliced(start));
}

// A model text read on the stack: the decoders read a PDU's counts for every record.
template<typename Read> auto readModelText(const ModelText &text, Read &&read)
{
    constexpr qsizetype Capacity = 32;
    QChar characters[Capacity];
    const qsizetype n = text.copyTo(characters, Capacity);
    // The length can exceed the buffer, in which case the text is read from a full copy. Either
    // view ends with this call, so read must not return anything that points into it.
    if (n > Capacity)
        return read(QStringView(text.toString()));
    return read(QStringView(characters, n));
}

} // namespace

QList<QStringView> toSplit_H73PDUDataFields(const QString &reply)
{
    // 44 + 20 = 64 characters is the least accepted length; exactly 64 leaves an empty body.
    if (reply.size() < HeadCharacters + TrailerCharacters)
        throw Failure(QStringLiteral("5"), QStringLiteral("Invalid procedure call or argument"));
    const QStringView body
        = QStringView(reply).mid(HeadCharacters, reply.size() - HeadCharacters - TrailerCharacters);
    // Without this test the split would give one empty field instead of none.
    if (body.isEmpty())
        return {};
    QList<QStringView> fields;
    forEachPart(body, u'F', [&fields](QStringView field) { fields << field; });
    return fields;
}

qint16 w3ReplyPDUIndex(const QString &reply, qint16 filter)
{
    // Byte 3 starts at character 4 * 3 = 12, and two bytes take 8 characters.
    return w3Number(ConvMixBytes(MixModeChar, reply.mid(12, 8), filter));
}

QString w3FieldData(QStringView field0)
{
    // A field no longer than the sub-header gives an empty text. The result is a copy, which the
    // caller must keep in a variable while it uses records cut from it.
    return field0.mid(SubHeaderCharacters).toString();
}

QString w3SectionMask(QStringView field0)
{
    return MixBytesToText(field0.mid(SubHeaderCharacters, 16).toString(), 4);
}

QList<QStringView> w3Records(QStringView section)
{
    // As with the fields, an empty section has no records, not one empty record.
    if (section.isEmpty())
        return {};
    QList<QStringView> records;
    forEachPart(section, u'E', [&records](QStringView record) { records << record; });
    return records;
}

bool isW3AbsentRecord(QStringView record, int numberBytes)
{
    const int numberCharacters = 4 * numberBytes;
    // The length must match exactly, 4 + 16 = 20 characters for a one-byte number, so a longer
    // record that merely begins with dashes counts as present.
    return record.size() == numberCharacters + AbsentMarker.size()
        && record.mid(numberCharacters) == AbsentMarker;
}

QStringList cutW3Pieces(QStringView record, std::span<const int> widths)
{
    QStringList pieces;
    pieces.reserve(qsizetype(widths.size()));
    qsizetype start = 0;
    for (int width : widths) {
        // Widths are bytes: 1 and 4 take characters 0 to 3 and 4 to 19. Past the end the piece is
        // empty, so there are as many pieces as widths.
        pieces << record.mid(start, 4 * width).toString();
        start += 4 * width;
    }
    return pieces;
}

void cutW3PiecesInto(QStringList &pieces, qsizetype first, QStringView record,
                     std::span<const int> widths)
{
    // Keeps the pieces before first and drops anything beyond the new end, such as padding that a
    // decoder added for the record before.
    pieces.resize(first + qsizetype(widths.size()));
    qsizetype start = 0;
    for (qsizetype i = 0; i < qsizetype(widths.size()); ++i) {
        const QStringView view = record.mid(start, 4 * widths[size_t(i)]);
        assignPieceText(pieces[first + i], view);
        start += 4 * widths[size_t(i)];
    }
}

qint16 w3PieceNumber(const QString &piece)
{
    // Every record of a reply starts with its number: converted on the stack.
    return w3Number(FieldCharacters(piece).view());
}

qint16 w3Number(QStringView text)
{
    return numberTextToInt16(text);
}

qint16 w3Number(const QString &text)
{
    return w3Number(QStringView(text));
}

qint16 w3Number(const ModelText &text)
{
    return readModelText(text, [](QStringView view) { return w3Number(view); });
}

std::optional<qint16> w3KnownCount(const ModelText &count)
{
    // A text that is no number, such as "-", gives no count here, where w3Number would throw.
    return readModelText(count, [](QStringView view) -> std::optional<qint16> {
        const std::optional<double> value = numberText(view);
        return value ? roundedInt16(*value) : std::nullopt;
    });
}

QString w3OutletClassText(qint16 outletCount)
{
    // Rounds up to the next class: 20 outlets give "32" and 65 give "72". Above 72 the text is
    // "48" again, so the class does not keep growing with the count.
    if (outletCount <= 0)
        return QStringLiteral("0");
    if (outletCount <= 16)
        return QStringLiteral("16");
    if (outletCount <= 32)
        return QStringLiteral("32");
    if (outletCount <= 48)
        return QStringLiteral("48");
    if (outletCount <= 64)
        return QStringLiteral("64");
    if (outletCount <= 72)
        return QStringLiteral("72");
    return QStringLiteral("48");
}

void rejectW3Reply()
{
    throw Failure(QStringLiteral("0"), QString());
}

void decodeW3Circuits(const QList<QStringView> &records, const QList<int> &widths,
                      const W3AbsentItem &absent, const W3PresentItem &present)
{
    // One list is reused for all records. The callback may change it, because each present record
    // writes all its pieces anew.
    QStringList pieces;
    for (const QStringView record : records) {
        qint16 result;
        if (isW3AbsentRecord(record, 1)) {
            result = absent(w3PieceNumber(record.left(4).toString()));
        } else {
            cutW3PiecesInto(pieces, 0, record, widths);
            result = present(pieces);
        }
        // Stops at the first rejected record; the callbacks of the records before it have already
        // run.
        if (result == 0)
            rejectW3Reply();
    }
}

void decodeW3SensorPairs(const QList<QStringView> &records, const QList<int> &widths,
                         const W3AbsentItem &absent, const W3PresentItem &present)
{
    QStringList pieces;
    // Advances by whole pairs, also when the first record is absent, so the second one of that
    // pair is passed over unread.
    for (qsizetype i = 0; i < records.size(); i += 2) {
        qint16 result;
        if (isW3AbsentRecord(records.at(i), 1)) {
            result = absent(w3PieceNumber(records.at(i).left(4).toString()));
        } else {
            // An odd number of records is accepted when the last one is absent; a present one
            // needs its partner.
            if (i + 1 >= records.size())
                throw IndexOutOfRange();
            cutW3PiecesInto(pieces, 0, records.at(i), widths);
            // Appended behind the first record's pieces: with seven widths they occupy indexes 7
            // to 13.
            cutW3PiecesInto(pieces, widths.size(), records.at(i + 1), widths);
            result = present(pieces);
        }
        if (result == 0)
            rejectW3Reply();
    }
}

int w3SensorOfNumber(qint16 number, qint16 &step)
{
    // The step is changed for a refused number alone, so an accepted one leaves the caller's step
    // as it was.
    if (number != 0 && number != 2) {
        step = 2;
        rejectW3Reply();
    }
    return number / 2;
}

} // namespace vxt
