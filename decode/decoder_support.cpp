/*
 * Gives the reply decoders their common steps, from reading the answered entry to raising events
 * and mails. A decoder takes the requester and completion key from the entry and reads its reply
 * fields with a range check. A completion key that matches a setting frees that setting's slot and
 * writes a confirmation event. Connection and alarm states are compared with the previous state,
 * so their events come from changes, while mails are tried again as long as the state lasts. The
 * last entry read is kept between calls, separately for each thread.
 */
#include "decode/decoder_support.h"

#include "alerts/alarm_mail.h"
#include "alerts/device_event_text.h"
#include "foundation/date_text.h"
#include "foundation/frame_notation.h"
#include "foundation/model_values.h"
#include "link/device_request_entry.h"
#include "platform/failure.h"
#include "store/device_table.h"

#include <algorithm>

namespace vxt {

// Every decoder of a reply reads these two fields, several times a reply: they are taken in
// place, without the entry's whole list of fields.
AnsweredEntry readAnsweredEntry(const QString &entry, ShortEntry shortEntry)
{
    // The decoders of a reply's records read the reply's one entry again for every record: the
    // last entry read is known again by its text's storage, which no one can change while it
    // is shared with the copy kept here.
    struct LastRead
    {
        QString entry;
        AnsweredEntry answered;
        // Kept so that a short entry first read with ReadsEmpty still fails when a later call with
        // Fails finds it in the cache.
        int fields = 0;
    };
    thread_local LastRead last;
    // The address and length are compared too, so that only the very same text is taken from the
    // cache. An equal text in another block is simply read again.
    if (!entry.isSharedWith(last.entry) || entry.constData() != last.entry.constData()
        || entry.size() != last.entry.size()) {
        AnsweredEntry answered;
        int n = 0;
        forEachEntryField(entry, [&](int i, QStringView field) {
            if (i == EntryRequester)
                answered.requester = field.toString();
            else if (i == EntryCompletionKey)
                answered.completionKey = field.toString();
            n = i + 1;
            return n < EntryFieldCount;
        });
        last = {entry, std::move(answered), n};
    }
    if (shortEntry == ShortEntry::Fails && last.fields < EntryFieldCount)
        throw IndexOutOfRange();
    return last.answered;
}

const QString &replyField(const QStringList &fields, int n)
{
    if (n < 0 || n >= fields.size())
        throw IndexOutOfRange();
    return fields.at(n);
}

QString &replyField(QStringList &fields, int n)
{
    if (n < 0 || n >= fields.size())
        throw IndexOutOfRange();
    return fields[n];
}

QStringView replyField(const QList<QStringView> &fields, int n)
{
    if (n < 0 || n >= fields.size())
        throw IndexOutOfRange();
    return fields.at(n);
}

void assignPieceText(QString &piece, QStringView view)
{
    const qsizetype n = view.size();
    // Writing in place needs a block that no other string holds and that has room for n
    // characters. With "0012" in a piece of its own and "0345" in the view, only the four
    // characters are copied.
    if (n == 0 || !piece.isDetached() || piece.capacity() < n) {
        piece = view.toString();
        return;
    }
    // A record's pieces mostly keep their widths from one reply to the next.
    if (piece.size() != n)
        piece.resize(n);
    std::copy_n(view.data(), n, piece.data());
}

qint16 replyAddress(const QStringList &fields)
{
    return levelToInt16(ConvMixBytes(MixModeChar, replyField(fields, 2), MixFilterText));
}

QString deviceKey(const QString &code, int box, int unit, int item)
{
    QString key;
    key.reserve(code.size() + 6);
    key += code;
    key += levelText(box);
    key += levelText(unit);
    // Item 0 is a real item and is spelled out; only a negative one is left out. Code "MFS11" with
    // box 2, unit 5 and no item gives "MFS110205".
    if (item >= 0)
        key += levelText(item);
    return key;
}

QString followUpEntry(const QString &commandKey, int box, int unit, const QString &value,
                      const QString &scanFlag, const QString &completionKey)
{
    // Nine fields, as many as readAnsweredEntry demands with Fails. The empty ones hold their
    // places, since fields are told apart by position.
    return joinRequestEntry({QString(), QString(), commandKey, levelText(box), levelText(unit),
                             QString(), value, scanFlag, completionKey});
}

void confirmSetting(ManagerObjects &objects, qint16 group, const AnsweredEntry &entry,
                    const QString &key, ModelText &slot, qint16 setFlag, FreeSlot freeSlot)
{
    if (entry.completionKey != key)
        return;
    // Read before the slot is freed, because the flag of the confirmation event depends on it.
    const bool wasSet = slot != noValueText();
    if (wasSet)
        slot = noValueText();
    confirmSetting(objects, group, entry, key, wasSet, setFlag, freeSlot);
}

void confirmSetting(ManagerObjects &objects, qint16 group, const AnsweredEntry &entry,
                    const DeviceSettingKey &key, ModelText &slot, qint16 setFlag, FreeSlot freeSlot)
{
    // No key of a device is empty.
    if (entry.completionKey.isEmpty())
        return;
    confirmSetting(objects, group, entry,
                   deviceKey(QString::fromUtf16(key.code), key.box, key.unit, key.item), slot,
                   setFlag, freeSlot);
}

void confirmSetting(ManagerObjects &objects, qint16 group, const AnsweredEntry &entry,
                    const QString &key, bool slotWasSet, qint16 setFlag, FreeSlot freeSlot)
{
    if (entry.completionKey != key || (!slotWasSet && freeSlot == FreeSlot::Ignored))
        return;
    writeDeviceEvent(objects, group, key, entry.requester, slotWasSet ? setFlag : qint16(0));
}

void writeDeviceEvent(ManagerObjects &objects, qint16 group, const QString &key,
                      const QString &requester, qint16 flag)
{
    objects.database().ToSET_DeviceEvent(group, GetDeviceEventText(group, key, requester, flag));
}

void sendAlarmMail(ManagerObjects &objects, qint16 group, const QString &key)
{
    // Nothing due: the mail object is not needed at all.
    const QString mail = ComposeAlarmMail(group, key);
    if (!mail.isEmpty())
        objects.mail().toOutputMailFile(mail);
}

void writeEventAndMail(ManagerObjects &objects, qint16 group, const QString &key)
{
    writeDeviceEvent(objects, group, key);
    sendAlarmMail(objects, group, key);
}

void connectionEvents(ManagerObjects &objects, qint16 group, const QString &status,
                      qint16 &prevState, bool lossMailDue, const QString &lossKey,
                      const QString &returnKey)
{
    // prevState is 0 once a loss is known and -1 while a new loss would still be news. Starting
    // from -1, the states "0", "0", "1" give one loss event, no further event, and then the return
    // event with its mail. Any other status leaves prevState as it was.
    if (status == u"1") {
        if (prevState == 0)
            writeEventAndMail(objects, group, returnKey);
        prevState = -1;
    } else if (status == u"0") {
        if (prevState == -1)
            writeDeviceEvent(objects, group, lossKey);
        prevState = 0;
    }
    if (status == u"0" && lossMailDue)
        sendAlarmMail(objects, group, lossKey);
}

QString AlarmCodes::key(int level) const
{
    // The index is not checked: level must lie between 0 and 3, the range that levelOf returns.
    return deviceKey(QString::fromUtf16(codes[std::size_t(level)]), box, unit, item);
}

namespace {

constexpr const char16_t *levelTexts[] = {u"0", u"1", u"2", u"3"};

} // namespace

int AlarmCodes::levelOf(QStringView state) const
{
    // Starts at 1, as 0 is the answer for no alarm, for an unknown text and for a level without a
    // code; callers can test the result directly.
    for (int level = 1; level <= 3; ++level) {
        if (codes[std::size_t(level)] != nullptr && state == QStringView(levelTexts[level]))
            return level;
    }
    return 0;
}

int AlarmCodes::levelOf(const ModelText &state) const
{
    for (int level = 1; level <= 3; ++level) {
        if (codes[std::size_t(level)] != nullptr && state == levelTexts[level])
            return level;
    }
    return 0;
}

void alarmStateChange(ManagerObjects &objects, qint16 group, ModelText &state, QStringView reported,
                      const QString &column, ColumnChanges &changed, const AlarmCodes &codes,
                      const AlarmRule &rule)
{
    if (state == reported)
        return;
    if (rule.eventsDue) {
        // The old state decides here, so it must not be overwritten earlier. A first "0" after no
        // value is silent, "1" to "2" writes only the event of level 2, and "2" to "0" writes the
        // return event with its mail.
        if (state != noValueText() && reported == u"0")
            writeEventAndMail(objects, group, codes.key(0));
        if (const int level = codes.levelOf(reported)) {
            writeDeviceEvent(objects, group, codes.key(level));
            if (rule.mailTime != nullptr)
                *rule.mailTime = yesterdayText();
        }
    }
    state = reported;
    changed.add(column);
}

void alarmStateMail(ManagerObjects &objects, qint16 group, const ModelText &state,
                    const AlarmCodes &codes)
{
    if (const int level = codes.levelOf(state))
        sendAlarmMail(objects, group, codes.key(level));
}

void alarmStateEvents(ManagerObjects &objects, qint16 group, ModelText &state, QStringView reported,
                      const QString &column, ColumnChanges &changed, const AlarmCodes &codes,
                      const AlarmRule &rule)
{
    // The mail step reads the state that the change has just stored, and relies on the mail time
    // being set back already.
    alarmStateChange(objects, group, state, reported, column, changed, codes, rule);
    alarmStateMail(objects, group, state, codes);
}

} // namespace vxt
