// Frames of the older PDU protocol's replies to "0x60W", "0x61W" and "0x62W", and the
// analysers that hand each frame to its decoder.
#include "decode/older_pdu_framing.h"

#include "decode/decoder_support.h"
#include "decode/older_pdu_decoders.h"
#include "foundation/frame_notation.h"
#include "foundation/procedure_boundary.h"
#include "link/reply_field_split.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>

namespace vxt {

namespace older_pdu {

namespace {

constexpr char16_t Terminator[] = u"<03><0D><0A>";
constexpr int TerminatorLength = int(std::size(Terminator)) - 1;
const QString FrameStart = QStringLiteral("<50><48>");

// Where the first terminator at or after `from` begins, or -1. Every status reply of some
// thousand characters is searched to its end: the window moves by its last character as far as
// the terminator allows (in pure form, a token at a time).
qsizetype terminatorAt(QStringView text, qsizetype from)
{
    static constexpr std::array<unsigned char, 128> Shift = [] {
        std::array<unsigned char, 128> shift {};
        shift.fill(TerminatorLength);
        for (int i = 0; i < TerminatorLength - 1; ++i)
            shift[Terminator[i]] = static_cast<unsigned char>(TerminatorLength - 1 - i);
        return shift;
    }();
    static_assert(TerminatorLength == 12, "three tokens");
    // The terminator's three tokens as words; its last token, rarest in a reply, is compared
    // first.
    static const std::array<std::uint64_t, 3> Words
        = {tokenWordAt(Terminator), tokenWordAt(Terminator + 4), tokenWordAt(Terminator + 8)};
    const char16_t *p = text.utf16();
    for (qsizetype i = from; i + TerminatorLength <= text.size();) {
        const char16_t last = p[i + TerminatorLength - 1];
        if (last == u'>' && tokenWordAt(p + i + 8) == Words[2] && tokenWordAt(p + i) == Words[0]
            && tokenWordAt(p + i + 4) == Words[1])
            return i;
        i += last < Shift.size() ? Shift[last] : TerminatorLength;
    }
    return -1;
}

QList<qint16> repeatedBlocks(std::initializer_list<qint16> block, int count)
{
    QList<qint16> widths {2, 1, 2, 1, 1, 2};
    for (int i = 0; i < count; ++i)
        widths << block;
    widths << 3;
    return widths;
}

} // namespace

const QList<qint16> &statusFrameWidths()
{
    static const QList<qint16> widths {2,  1,  2, 1,  1,  2,  13, 8,  4, 3, 3, 1,  3,
                                       16, 21, 7, 7,  1,  3,  16, 21, 7, 7, 1, 12, 4,
                                       3,  4,  3, 17, 16, 17, 16, 1,  1, 1, 1, 3};
    return widths;
}

const QList<qint16> &outletStatusFrameWidths()
{
    static const QList<qint16> widths = repeatedBlocks({0, 41, 3, 16, 21, 1}, 6);
    return widths;
}

const QList<qint16> &modelFrameWidths()
{
    static const QList<qint16> widths {2, 1, 2, 1, 1, 2, 32, 49, 49, 49, 49, 3};
    return widths;
}

const QList<qint16> &settingsFrameWidths()
{
    static const QList<qint16> widths {2, 1, 2, 1, 1, 2, 16, 16, 16, 1, 4, 16, 3, 16, 16, 3, 3, 3,
                                       3, 3, 3, 3, 3, 4, 3,  4,  3,  4, 3, 4,  3, 4,  3,  4, 3, 3};
    return widths;
}

const QList<qint16> &outletSettingsFrameWidths()
{
    static const QList<qint16> widths = repeatedBlocks({0, 26, 16, 1, 3, 3, 3}, 8);
    return widths;
}

const QList<qint16> &scheduleFrameWidths()
{
    static const QList<qint16> widths {2, 1, 2, 1, 1, 2, 2, 2, 2, 2, 1, 1, 1, 12, 3};
    return widths;
}

QList<QStringView> splitOlderPDUFrames(const QString &reply)
{
    // Each piece before a terminator with its terminator, from its frame start on. No frame
    // start reaches into the terminator, which begins with no end of one.
    const QStringView text(reply);
    QList<QStringView> frames;
    qsizetype piece = 0;
    for (qsizetype end = terminatorAt(text, 0); end >= 0; end = terminatorAt(text, piece)) {
        const qsizetype start = text.sliced(piece, end - piece).indexOf(FrameStart);
        frames << (start < 0 ? QStringView()
                             : text.sliced(piece + start, end + TerminatorLength - piece - start));
        piece = end + TerminatorLength;
    }
    return frames;
}

QStringList cutFrame(const QList<qint16> &widths, QStringView frame)
{
    QStringList fields;
    splitReplyFields(widths, frame, fields);
    return fields;
}

QStringList cutBlockFrame(const QList<qint16> &widths, QStringView frame)
{
    QStringList fields;
    cutBlockFrameInto(fields, widths, frame);
    return fields;
}

void cutBlockFrameInto(QStringList &fields, const QList<qint16> &widths, QStringView frame)
{
    qsizetype count = 0;
    qsizetype position = 0; // 0-based
    auto cut = [&](qint16 width) {
        const QStringView field = frame.mid(position, 4 * width);
        if (count < fields.size())
            assignPieceText(fields[count], field);
        else
            fields << field.toString();
        ++count;
        position += 4 * width;
    };
    for (qsizetype i = 0; i < widths.size(); ++i) {
        if (widths.at(i) != 0) {
            cut(widths.at(i));
            continue;
        }
        const qint16 block = i + 1 < widths.size() ? widths.at(i + 1) : 0;
        // A block that would reach into the terminator is not in the frame.
        if (position + 4 * block > frame.size() - TerminatorLength) {
            cut(widths.last());
            break;
        }
        ++i; // past the block width
    }
    fields.resize(count);
}

} // namespace older_pdu

using namespace older_pdu;

namespace {

// A rejected reply or a decoder that failed: the line carries no error of its own.
qint16 rejected(const QString &source, qint16 step)
{
    logFailureMessage(source, step, QStringLiteral("0, "));
    return 0;
}

bool isOneOf(qsizetype length, std::initializer_list<qsizetype> lengths)
{
    return std::find(lengths.begin(), lengths.end(), length) != lengths.end();
}

} // namespace

qint16 toAnalyzeData_H68PH00(ManagerObjects &objects, qint16 group, qint16 box,
                             const QString &entry, const QString &reply, QString &recreate)
{
    static const QString source = procedureSource(u"toAnalyzeData_H68PH00");
    return runProcedure(source, qint16(0), [&](qint16 &step) {
        step = 99;
        const QList<QStringView> frames = splitOlderPDUFrames(reply);
        step = 1;
        step = 2;
        if (frames.isEmpty() || frames.at(0).size() != 1000)
            return rejected(source, step);
        for (qsizetype i = 1; i < frames.size(); ++i) {
            if (!isOneOf(frames.at(i).size(), {212, 376, 540, 704, 868, 1032}))
                return rejected(source, step);
        }
        step = 3;
        QStringList status = cutFrame(statusFrameWidths(), frames.at(0));
        if (toUpdateData_H68PDU(objects, group, box, entry, status, recreate) != -1)
            return rejected(source, step);
        step = 4;
        if (recreate == QStringLiteral("1"))
            return qint16(-1);
        step = 5;
        QStringList outlets;
        for (qsizetype i = 1; i < frames.size(); ++i) {
            step = qint16(5 + i);
            cutBlockFrameInto(outlets, outletStatusFrameWidths(), frames.at(i));
            if (toUpdateData_H68Outlet(objects, group, box, qint16(i - 1), entry, outlets) != -1)
                return rejected(source, step);
        }
        return qint16(-1);
    });
}

qint16 toAnalyzeData_H69PH00(ManagerObjects &objects, qint16 group, qint16 box,
                             const QString &entry, const QString &reply)
{
    static const QString source = procedureSource(u"toAnalyzeData_H69PH00");
    return runProcedure(source, qint16(0), [&](qint16 &step) {
        step = 99;
        const QList<QStringView> frames = splitOlderPDUFrames(reply);
        step = 1;
        step = 2;
        if (frames.size() < 2 || frames.at(0).size() != 960 || frames.at(1).size() != 728)
            return rejected(source, step);
        for (qsizetype i = 2; i < frames.size(); ++i) {
            if (!isOneOf(frames.at(i).size(), {152, 256, 360, 464, 568, 672, 776, 880}))
                return rejected(source, step);
        }
        step = 3;
        QStringList model = cutFrame(modelFrameWidths(), frames.at(0));
        if (toUpdateData_H69Model(objects, group, box, entry, model) != -1)
            return rejected(source, step);
        step = 4;
        QStringList settings = cutFrame(settingsFrameWidths(), frames.at(1));
        if (toUpdateData_H69PDU(objects, group, box, entry, settings) != -1)
            return rejected(source, step);
        step = 5;
        for (qsizetype i = 2; i < frames.size(); ++i) {
            step = qint16(4 + i);
            QStringList outlets = cutBlockFrame(outletSettingsFrameWidths(), frames.at(i));
            if (toUpdateData_H69Outlet(objects, group, box, entry, qint16(i - 2), outlets) != -1)
                return rejected(source, step);
        }
        return qint16(-1);
    });
}

qint16 toAnalyzeData_H67PH00(ManagerObjects &objects, qint16 group, qint16 box,
                             const QString &entry, const QString &reply)
{
    static const QString source = procedureSource(u"toAnalyzeData_H67PH00");
    return runProcedure(source, qint16(0), [&](qint16 &step) {
        step = 99;
        const QList<QStringView> frames = splitOlderPDUFrames(reply);
        step = 1;
        step = 2;
        step = 3;
        if (frames.isEmpty() || frames.last().size() != 48)
            return rejected(source, step);
        step = 4;
        for (qsizetype i = 0; i + 1 < frames.size(); ++i) {
            if (frames.at(i).size() != 140)
                return rejected(source, step);
        }
        step = 5;
        constexpr int ScheduleFrames = 6;
        for (int i = 0; i < ScheduleFrames; ++i) {
            step = qint16(6 + i);
            // Fewer schedule frames than six: the end frame, or nothing, stands in the way.
            if (i >= frames.size() || frames.at(i).size() != 140)
                return rejected(source, step);
            QStringList schedule = cutFrame(scheduleFrameWidths(), frames.at(i));
            if (toUpdateData_H67PDU(objects, group, box, entry, schedule) != -1)
                return rejected(source, step);
        }
        return qint16(-1);
    });
}

} // namespace vxt
