#include "core/reply_dispatch_branches.h"

#include "alerts/alarm_mail.h"
#include "decode/w3_data.h"
#include "decode/w3_reply.h"
#include "decode/w3_schedule.h"
#include "decode/w3_settings.h"
#include "decode/w3_single_field.h"
#include "foundation/device_model.h"
#include "link/device_request_entry.h"

#include <vector>

namespace vxt {

namespace {

// The reads of function 0x0028 and 0x0022 are decoded only from 256 bytes on.
constexpr int W3ReadMinimumCharacters = 1024;

struct W3Reread
{
    const char *key;
    bool carriesKey;
};

struct W3Setting
{
    QStringList keys;
    std::vector<W3Reread> rereads; // in the order queued
    bool keepsScanFlag = false;
};

const W3Reread dataRead {"1T20W", true};
const W3Reread settingsRead {"1T19W", true};
const W3Reread plainDataRead {"1T20W", false};
const W3Reread plainSettingsRead {"1T19W", false};

const std::vector<W3Setting> &w3Settings()
{
    static const std::vector<W3Setting> rows = {
        // Resets and switching show in the data read.
        {{"1T03W", "1T04W", "1T05W", "1T06W", "1T07W"}, {dataRead}},
        // A sensor's enable state: its settings, then its readings.
        {{"1T08W"}, {plainSettingsRead, dataRead}},
        // Thresholds, names and the power-up delay show in the settings read.
        {{"1T09W", "1T10W", "1T11W", "1T12W", "1T13W", "1T14W", "2T05W", "2T06W", "2T07W", "2T09W",
          "2T10W", "2T11W", "2T08W", "2T12W", "4T01W", "4T02W", "4T03W", "4T04W"},
         {settingsRead}},
        {{"1T15W", "1T16W", "1T17W", "2T14W", "2T15W", "2T16W", "2T13W"},
         {plainDataRead, settingsRead}},
        {{"2T01W", "2T02W"}, {settingsRead}, true},
        {{"2T17W"}, {plainSettingsRead, dataRead}},
    };
    return rows;
}

// The model-type digit and the outlet-count class: what the settings and data reads send.
QString outletClassValue(DeviceReplyEvent &event)
{
    PDURecord &pdu = pduRecord(event.group, event.box, event.unit);
    return OutletLayoutCode(pdu) + w3OutletClassText(w3Number(OutletCount(pdu)));
}

QString rereadPrefix(const QString &key)
{
    return key == u"1T20W" ? QStringLiteral("xxx001") : QStringLiteral("xxx002");
}

void queueW3Entry(DeviceReplyEvent &event, const QString &key, const QString &value,
                  const QString &scan)
{
    event.link().ToSETRequestList(event.box,
                                  makeEntry(QString(), QString(), key, event.field(EntryBox),
                                            event.field(EntryUnit), QString(), value, scan,
                                            QString()));
}

bool refusedReply(const QString &reply)
{
    const QString kind = reply.mid(44, 4);
    return (kind == u"<31>" || kind == u"<32>") && reply.mid(80, 4) == u"<4E>"
        && reply.mid(84, 4) == u"<41>";
}

bool acceptW3Reply(DeviceReplyEvent &event)
{
    if (refusedReply(event.reply))
        return false;
    const QString &key = event.field(EntryKey);
    ManagerObjects &objects = event.objects;

    for (const W3Setting &setting : w3Settings()) {
        if (!setting.keys.contains(key))
            continue;
        const QString value = outletClassValue(event);
        for (const W3Reread &reread : setting.rereads) {
            const QString readKey = QString::fromLatin1(reread.key);
            queueProcessEntry(event, rereadPrefix(readKey),
                              {QString(), event.field(EntryRequester), readKey,
                               event.field(EntryBox), event.field(EntryUnit), QString(), value,
                               setting.keepsScanFlag ? event.field(EntryScanFlag) : QString(),
                               reread.carriesKey ? event.field(EntryCompletionKey) : QString()});
        }
        return true;
    }
    // The clock and the group label are set without a re-read: an accepted reply is done, as the
    // older protocol's are. Taken for a silence, it marks a PDU that has just answered
    // disconnected (at once while it is still searching), and its first scan starts over.
    if (key == u"1T01W" || key == u"2T03W") {
        releaseCompletionKey(event);
        return true;
    }

    const bool decodable = event.reply.size() >= W3ReadMinimumCharacters;
    if (key == u"3T18W") {
        if (toUpdateData_H73PDUSingleField(objects, event.group, event.box, event.entry,
                                           event.reply)
            != -1)
            return false;
        if (event.field(EntryScanFlag) == u"1") {
            // Sent in the reverse order: the polling data read first, the schedules last.
            const QString value = outletClassValue(event);
            queueW3Entry(event, QStringLiteral("1T21W"), value, QStringLiteral("2"));
            queueW3Entry(event, QStringLiteral("1T20W"), value, QStringLiteral("2"));
            queueW3Entry(event, QStringLiteral("1T19W"), value, QStringLiteral("2"));
            queueW3Entry(event, QStringLiteral("1T20W"), value, QStringLiteral("0"));
        }
        return true;
    }
    if (key == u"1T21W") {
        QString unused;
        return decodable
            && toAnalysis_H73PDUFn0022_Data(objects, event.group, event.box, event.entry,
                                            event.reply, unused)
            == -1;
    }
    if (key == u"1T18W") {
        queueProcessEntry(event, QStringLiteral("xxx002"),
                          {QString(), event.field(EntryRequester), QStringLiteral("1T21W"),
                           event.field(EntryBox), event.field(EntryUnit), QString(), QString(),
                           QString(), QString()});
        return true;
    }
    if (key == u"1T20W") {
        QString changed;
        if (!decodable
            || toUpdateData_H73PDUFn0028_Data(objects, event.group, event.box, event.entry,
                                              event.reply, changed)
                != -1)
            return false;
        // Another unit answers at this place: its identity is read as a first scan.
        if (changed == u"1")
            queueW3Entry(event, QStringLiteral("3T18W"), QString(), QStringLiteral("1"));
        return true;
    }
    if (key == u"1T19W") {
        if (!decodable
            || toUpdateData_H73PDUFn0028_Setting(objects, event.group, event.box, event.entry,
                                                 event.reply)
                != -1)
            return false;
        // The settings read tells the PDU's name, location and sensor locations.
        alarmMailTextsRead(event.group, event.box, MailDevice::PDU, event.unit);
        return true;
    }
    return false;
}

} // namespace

void dispatchW3Reply(DeviceReplyEvent &event)
{
    if (!acceptW3Reply(event))
        handlePDUNoReply(event);
}

} // namespace vxt
