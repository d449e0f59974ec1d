/*
 * Handles one event of a PDU that speaks either the older or the newer protocol. After the level,
 * enable and loop list steps, code "<73>" goes to the newer protocol's branch, and other replies
 * are matched here by code and key. Reads go to a decoder, and settings queue the re-reads listed
 * in their table row. Refused and missing replies of both protocols meet in one handler, which
 * either switches a failed newer probe to the older protocol or tests the PDU for silence.
 */
#include "core/reply_dispatch_branches.h"

#include "alerts/alarm_mail.h"
#include "decode/older_pdu_decoders.h"
#include "decode/pdu_protocol_switch.h"
#include "decode/pdu_removal.h"
#include "foundation/date_text.h"
#include "foundation/device_model.h"
#include "foundation/settings_record.h"
#include "link/device_request_entry.h"

#include <vector>

namespace vxt {

namespace {

// One read to queue after a setting, with the prefix of the process id drawn for it.
struct PDUReread
{
    const char *prefix;
    const char *key;
    // At most one re-read of a row carries the completion key, so the pending mark is not tied to
    // two entries.
    bool carriesKey;
};

// A setting reply of the older protocol: its codes, the keys it may answer (none listed: any
// key) and the re-reads that show the new setting, in the order queued.
struct PDUSetting
{
    QStringList codes;
    QStringList keys;
    std::vector<PDUReread> rereads;
};

// No code stands in two rows. The search stops at the first match, so a code repeated further down
// would never be reached there.
const std::vector<PDUSetting> &pduSettings()
{
    static const std::vector<PDUSetting> rows = {
        {{"<39>", "<42>", "<55>"}, {"0x29W", "0x35W", "0x52W"}, {{"PDU002", "0x60W", true}}},
        {{"<03>", "<0F>", "<4C>"}, {"0x02W", "0x12W", "0x45W"}, {{"PDU003", "0x61W", true}}},
        {{"<05>", "<30>"},
         {"0x04W", "0x23W"},
         {{"PDU010", "0x60W", false}, {"PDU004", "0x61W", true}}},
        {{"<32>"}, {"0x24W"}, {{"PDU011", "0x61W", false}, {"PDU005", "0x60W", true}}},
        {{"<02>", "<3E>", "<4B>"}, {"0x01W", "0x31W", "0x44W"}, {{"PDU006", "0x60W", true}}},
        {{"<04>", "<3F>"}, {"0x03W", "0x32W"}, {{"PDU007", "0x61W", true}}},
        {{"<48>"}, {"0x41W"}, {{"PDU012", "0x60W", false}, {"PDU008", "0x61W", true}}},
        {{"<5B>"}, {"0x63W"}, {{"PDU020", "0x62W", false}}},
        // The clock setting, the group label and one more: nothing follows.
        {{"<07>", "<43>", "<6A>"}, {}, {}},
    };
    return rows;
}

// Starts the regular reading of a PDU. Only "0x60W" has scan flag "0" and so returns to the loop
// list after each completion; the other two are read once.
void queueStatusFollowUps(DeviceReplyEvent &event)
{
    for (const char *key : {"0x61W", "0x62W", "0x60W"}) {
        const QString scan = qstrcmp(key, "0x60W") == 0 ? QStringLiteral("0") : QString();
        event.link().ToSETRequestList(event.box,
                                      makeEntry(QString(), QString(), QString::fromLatin1(key),
                                                event.field(EntryBox), event.field(EntryUnit),
                                                QString(), QString(), scan, QString()));
    }
}

// True means that the code is known, the key fits and, for a read, the decoder returned -1. On
// false the caller goes to handlePDUNoReply, so a garbled answer counts like none.
bool acceptOlderPDUReply(DeviceReplyEvent &event)
{
    const QString code = event.reply.mid(20, 4);
    const QString &key = event.field(EntryKey);
    ManagerObjects &objects = event.objects;

    if (code == u"<68>") {
        if (key != u"0x60W")
            return false;
        QString recreate;
        if (toAnalyzeData_H68PH00(objects, event.group, event.box, event.entry, event.reply,
                                  recreate)
            != -1)
            return false;
        // Either reason suffices: the entry was a first scan, or the decoder asked for the reads
        // again through its flag.
        if (event.field(EntryScanFlag) == u"1" || recreate == u"1")
            queueStatusFollowUps(event);
        return true;
    }
    if (code == u"<69>") {
        // The key is compared before the decoder runs, so a reply to some other request is not
        // decoded for this entry.
        if (key != u"0x61W"
            || toAnalyzeData_H69PH00(objects, event.group, event.box, event.entry, event.reply)
                != -1)
            return false;
        // The settings reply tells the PDU's name, location and sensor locations.
        alarmMailTextsRead(event.group, event.box, MailDevice::PDU, event.unit);
        return true;
    }
    if (code == u"<67>")
        return key == u"0x62W"
            && toAnalyzeData_H67PH00(objects, event.group, event.box, event.entry, event.reply)
            == -1;

    for (const PDUSetting &setting : pduSettings()) {
        if (!setting.codes.contains(code))
            continue;
        if (!setting.keys.isEmpty() && !setting.keys.contains(key))
            return false;
        // Each entry is queued in front of the list, so the last one stands first. For "<05>",
        // "0x60W" is queued without the completion key, then "0x61W" with it lands ahead. A row
        // without re-reads is simply accepted.
        for (const PDUReread &reread : setting.rereads)
            queueProcessEntry(event, QString::fromLatin1(reread.prefix),
                              {QString(), event.field(EntryRequester),
                               QString::fromLatin1(reread.key), event.field(EntryBox),
                               event.field(EntryUnit), QString(), QString(), QString(),
                               reread.carriesKey ? event.field(EntryCompletionKey) : QString()});
        return true;
    }
    return false;
}

} // namespace

void handlePDUNoReply(DeviceReplyEvent &event)
{
    // Done before the protocol switch and the silence test, since both can end the handling and
    // the mark must be freed either way.
    releaseCompletionKey(event);
    // The newer protocol's probe failed: the PDU is tried with the older one.
    if (event.field(EntryCompletionKey) == u"SXS") {
        // A failed probe is not yet a silence: returning here keeps the PDU from being reported
        // disconnected before the older protocol has been tried.
        ToSwitch_PDUCommand(event.objects, event.group, event.box, event.unit, event.entry);
        return;
    }

    PDURecord &pdu = pduRecord(event.group, event.box, event.unit);
    // The interval comes from the settings, unlike the fixed 60 seconds of fan units. With 0, the
    // first unanswered request already counts as silence.
    const UnitSilence silence {"-PDU Level ",
                               " SearchStatus is  1 (Disc_023)",
                               " is  disconnected (Disc_020)",
                               "PP001",
                               "W",
                               MailDevice::PDU,
                               currentSettings().Debug.debug_set_pdu_disconnect_interval,
                               &U_IPD::ToSET_PDUDisconnected,
                               toAnalyzeData_H00PH00};
    // The probe repeats the protocol choice when the PDU answers again.
    handleUnitSilence(event, silence, {pdu.SearchStatus, pdu.LastReplyTime, pdu.PrevState},
                      makeEntry(QString(), QString(), QStringLiteral("3T18W"),
                                event.field(EntryBox), event.field(EntryUnit), QString(), QString(),
                                QStringLiteral("1"), QStringLiteral("SXS")));
}

void dispatchPDUReply(DeviceReplyEvent &event)
{
    event.box = levelIndex(event.field(EntryBox), BoxCount);
    event.unit = levelIndex(event.field(EntryUnit), UnitCount);
    const PDURecord &pdu = pduRecord(event.group, event.box, event.unit);
    // An absent or disabled PDU leaves before the requeue, so its polling entry is not renewed.
    if (pdu.PDUID == u"-" || pdu.Enable == u"0")
        return;
    // Item and value stay because the newer protocol's polling read sends its value again each
    // time. The call comes before the reply is judged, so one refused reply does not stop the
    // polling, and a silence can still remove the entry.
    requeueLoopEntry(event, LoopEntry::KeepsItemAndValue);
    if (event.reply == u"-") {
        handlePDUNoReply(event);
        return;
    }
    // Any answer clears the mark, even one refused below; the silence handling sets it again if
    // its test is met.
    event.link().ToSET_PDUDisconnected(event.box, event.unit, 0);
    if (event.reply.mid(20, 4) == u"<73>") {
        dispatchW3Reply(event);
        return;
    }
    // The newer branch calls the no-reply handler itself, so this call covers the older protocol
    // alone.
    if (!acceptOlderPDUReply(event))
        handlePDUNoReply(event);
}

} // namespace vxt
