#include "link/w3_command.h"

#include "foundation/frame_notation.h"
#include "link/clock_token.h"
#include "link/frame_arguments.h"
#include "link/request_envelope.h"
#include "link/w3_record.h"

#include <QList>

namespace vxt {

namespace {

struct W3Write
{
    qint16 base;
    char function;
    QString data; // frame text
};

// Function digits: read, write a setting field, set a value or run an action.
constexpr char Read = '0';
constexpr char Setting = '1';
constexpr char Action = '2';

// Item arguments: i the 0-based index, n its 1-based number without leading zeros, nn the
// same as two digits.
struct ItemNumbers
{
    explicit ItemNumbers(const QString &item) : item(item) { }
    int i() const { return frameArgumentNumber(item); }
    QString n(int offset = 0) const { return QString::number(i() + 1 + offset); }
    QString nn() const { return QStringLiteral("%1").arg(i() + 1, 2, 10, QChar(u'0')); }
    QString item;
};

QString pad3(const QString &text)
{
    return (QStringLiteral("000") + text).right(3);
}

QList<W3Write> keyWrites(const QString &key, const QString &item, const QString &value)
{
    const ItemNumbers it(item);
    const QString v = frameLiteral(value);
    // Piece of the value from character `from` (1-based), `count` characters, as bytes.
    const auto part = [&value](int from, int count) {
        return frameLiteral(value.mid(from - 1, count));
    };
    const QString right3 = frameLiteral(value.right(3));
    const QString pad3v = frameLiteral(pad3(value));

    if (key == u"1T01W")
        return {{0x0000, Action, SystemClockToken()}};
    if (key == u"1T03W")
        return {{0x0009, Action, it.n()}};
    if (key == u"1T04W")
        return {{0x000A, Action, it.n()}};
    if (key == u"1T05W")
        return {{0x000B, Action, it.nn()}};
    if (key == u"1T06W")
        return {{0x000C, Action, it.nn()}};
    if (key == u"1T07W")
        return {{0x000D, Action, it.nn() + v}};
    if (key == u"1T08W")
        return {{0x000F, Action, it.n() + v}};
    if (key == u"1T09W")
        return {{0x0011, Action, it.nn() + v}};
    if (key == u"1T10W")
        return {{0x0012, Action, it.nn() + v}};
    if (key == u"1T11W")
        return {{0x0013, Action, it.nn() + v}};
    if (key == u"1T12W")
        return {{0x0014, Action, it.n() + v}};
    if (key == u"1T13W")
        return {{0x0015, Action, it.n() + v}};
    if (key == u"1T14W")
        return {{0x0016, Action, it.n() + v}};
    if (key == u"1T15W")
        return {{0x0017, Action, it.n() + right3}};
    if (key == u"1T16W")
        return {{0x0018, Action, it.n() + right3}};
    if (key == u"1T17W")
        return {{0x0019, Action, it.n() + right3}};
    // The schedule value is the handler's own notation: its outlet-mask digits come as
    // tokens, one byte each.
    if (key == u"1T18W")
        return {{0x0023, Action, frameLiteral(item.left(2)) + value}};
    if (key == u"1T19W")
        return {{0x0028, Action, QStringLiteral("0") + v}};
    if (key == u"1T20W")
        return {{0x0028, Action, QStringLiteral("1") + v}};
    if (key == u"1T21W")
        return {{0x0022, Action, QStringLiteral("00")}};
    if (key == u"2T01W")
        return {{0x0006, Setting, frameDeviceText16(value)}};
    if (key == u"2T02W")
        return {{0x0007, Setting, frameDeviceText16(value)}};
    // The group label.
    if (key == u"2T03W")
        return {{0x000D, Setting, frameLiteral(pad3(KeepPrintableChars(value)))}};
    if (key == u"2T05W")
        return {{271, Setting, pad3v}};
    if (key == u"2T06W")
        return {{272, Setting, pad3v}};
    if (key == u"2T07W")
        return {{273, Setting, pad3v}};
    if (key == u"2T08W")
        return {{512, Setting, frameDeviceText16(value)}};
    if (key == u"2T09W")
        return {{525, Setting, pad3v}};
    if (key == u"2T10W")
        return {{526, Setting, pad3v}};
    if (key == u"2T11W")
        return {{527, Setting, pad3v}};
    if (key == u"2T12W")
        return {{534, Setting, v}};
    if (key == u"2T13W")
        return {{2049, Setting, frameDeviceText16(value)}};
    if (key == u"2T14W")
        return {{2054, Setting, pad3v}};
    if (key == u"2T15W")
        return {{2055, Setting, pad3v}};
    if (key == u"2T16W")
        return {{2056, Setting, pad3v}};
    if (key == u"2T17W")
        return {{2058, Setting, v}};
    if (key == u"3T18W")
        return {{0x0030, Read, QString()}};
    // All circuits' limits: alarm, alert and low; circuit "0" is every circuit.
    if (key == u"4T01W")
        return {{0x0014, Action, QStringLiteral("0") + part(1, 3)},
                {0x0015, Action, QStringLiteral("0") + part(4, 3)},
                {0x0016, Action, QStringLiteral("0") + part(7, 3)}};
    // All outlets' limits.
    if (key == u"4T02W")
        return {{0x0011, Action, QStringLiteral("00") + part(1, 3)},
                {0x0012, Action, QStringLiteral("00") + part(4, 3)},
                {0x0013, Action, QStringLiteral("00") + part(7, 3)}};
    // Both sensors of the PDU off.
    if (key == u"4T03W")
        return {{0x000F, Action, it.n() + QStringLiteral("0")},
                {0x000F, Action, it.n(1) + QStringLiteral("0")}};
    // Both sensors on with their thresholds; characters 1 and 8 of the value are not sent.
    if (key == u"4T04W")
        return {{0x000F, Action, it.n() + QStringLiteral("1")},
                {0x000F, Action, it.n(1) + QStringLiteral("1")},
                {0x0017, Action, it.n() + part(2, 3)},
                {0x0017, Action, it.n(1) + part(5, 3)},
                {0x0018, Action, it.n() + part(9, 3)},
                {0x0018, Action, it.n(1) + part(12, 3)}};
    return {};
}

} // namespace

QString BuildW3Command(const QString &key, const QString &unit, const QString &item,
                       const QString &value, qint16 wait, qint16 withLength)
{
    const QList<W3Write> writes = keyWrites(key, item, value);
    QString payload;
    if (!writes.isEmpty()) {
        payload = (QStringLiteral("0000") + QString::number(writes.size())).right(4);
        for (const W3Write &write : writes) {
            qint16 recordBytes = 0;
            payload += BuildW3Record(recordBytes, W3RegisterText(write.base, item),
                                     QString(QChar::fromLatin1(write.function)), write.data, 0, 0);
        }
    }
    const QString frame = QStringLiteral("<06><50><48>") + frameLiteral(unit)
        + QStringLiteral("<73><02>") + payload + QStringLiteral("<30><30><03><0D><0A>");
    return buildEnvelope(wait, withLength, frame, PDUClockBytes);
}

} // namespace vxt
