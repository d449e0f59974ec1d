#include "decode/w3_reply.h"

#include "alerts/alarm_mail.h"
#include "alerts/device_event_text.h"
#include "foundation/frame_notation.h"
#include "foundation/model_values.h"
#include "foundation/reply_fields.h"
#include "link/device_request_entry.h"
#include "platform/failure.h"
#include "store/device_table.h"

namespace vxt {

namespace {

constexpr int HeadCharacters = 44; // 11 bytes
constexpr int TrailerCharacters = 20; // 5 bytes
constexpr int SubHeaderCharacters = 36; // 9 bytes

const QString FieldSeparator = QStringLiteral("<1F>");
const QString RecordSeparator = QStringLiteral("<1E>");
const QString AbsentMarker = QStringLiteral("<2D><2D><2D><2D>");

} // namespace

QStringList toSplit_H73PDUDataFields(const QString &reply)
{
    if (reply.size() < HeadCharacters + TrailerCharacters)
        throw Failure(QStringLiteral("5"), QStringLiteral("Invalid procedure call or argument"));
    const QString body
        = reply.mid(HeadCharacters, reply.size() - HeadCharacters - TrailerCharacters);
    if (body.isEmpty())
        return {};
    return body.split(FieldSeparator, Qt::KeepEmptyParts, Qt::CaseSensitive);
}

const QString &w3Field(const QStringList &fields, int n)
{
    if (n < 0 || n >= fields.size())
        throw IndexOutOfRange();
    return fields.at(n);
}

qint16 w3ReplyPDUIndex(const QString &reply, qint16 filter)
{
    return w3Number(ConvMixBytes(MixModeChar, reply.mid(12, 8), filter));
}

QString w3FieldData(const QString &field0)
{
    return field0.mid(SubHeaderCharacters);
}

QString w3SectionMask(const QString &field0)
{
    return MixBytesToText(field0.mid(SubHeaderCharacters, 16), 4);
}

QStringList w3Records(const QString &section)
{
    if (section.isEmpty())
        return {};
    return section.split(RecordSeparator, Qt::KeepEmptyParts, Qt::CaseSensitive);
}

bool isW3AbsentRecord(const QString &record, int numberBytes)
{
    const int numberCharacters = 4 * numberBytes;
    return record.size() == numberCharacters + AbsentMarker.size()
        && record.mid(numberCharacters) == AbsentMarker;
}

QStringList cutW3Pieces(const QString &record, const QList<int> &widths)
{
    QStringList pieces;
    qsizetype start = 0;
    for (int width : widths) {
        pieces << record.mid(start, 4 * width);
        start += 4 * width;
    }
    return pieces;
}

QStringList cutW3Pieces(const QString &record, std::initializer_list<int> widths)
{
    return cutW3Pieces(record, QList<int>(widths));
}

qint16 w3PieceNumber(const QString &piece)
{
    return w3Number(ConvMixBytes(MixModeChar, piece, MixFilterText));
}

qint16 w3Number(const QString &text)
{
    return levelToInt16(text);
}

QStringList w3EntryFields(const QString &entry)
{
    const QStringList fields = splitRequestEntry(entry);
    if (fields.size() < EntryFieldCount)
        throw IndexOutOfRange();
    return fields;
}

QString w3OutletClassText(qint16 outletCount)
{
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

QString w3DeviceKey(const QString &code, int box, int unit, int item)
{
    return code + levelText(box) + levelText(unit) + levelText(item);
}

void writeW3DeviceEvent(ManagerObjects &objects, qint16 group, const QString &key)
{
    const QString text = GetDeviceEventText(group, key, QString(), 1);
    objects.database().ToSET_DeviceEvent(group, text);
}

void sendW3AlarmMail(ManagerObjects &objects, qint16 group, const QString &key)
{
    const QString mail = ComposeAlarmMail(group, key);
    if (!mail.isEmpty())
        objects.mail().toOutputMailFile(mail);
}

void confirmW3Setting(ManagerObjects &objects, qint16 group, const QStringList &entryFields,
                      const QString &settingKey, QString &slot)
{
    const QString &completionKey = entryFields.at(EntryCompletionKey);
    if (completionKey != settingKey || slot == noValueText())
        return;
    slot = noValueText();
    const QString text
        = GetDeviceEventText(group, completionKey, entryFields.at(EntryRequester), 1);
    objects.database().ToSET_DeviceEvent(group, text);
}

void rejectW3Reply()
{
    throw Failure(QStringLiteral("0"), QString());
}

} // namespace vxt
