#include "core/reply_dispatch_branches.h"

#include "decode/ec_box_configuration_reply.h"
#include "decode/ec_box_settings_replies.h"
#include "decode/ec_box_status_reply.h"
#include "decode/pdu_removal.h"
#include "decode/silent_devices.h"
#include "foundation/date_text.h"
#include "foundation/device_model.h"
#include "foundation/settings_record.h"
#include "link/device_request_entry.h"
#include "link/mf_reply_tables.h"

namespace vxt {

namespace {

using BoxDecoder = qint16 (*)(ManagerObjects &, qint16, const QString &, const QStringList &);

struct BoxRead
{
    const char16_t *code;
    const char16_t *key;
    BoxDecoder decoder;
};

// The read replies: the echo of the box command and the key it must answer.
const BoxRead boxReads[] = {
    {u"<4D><46><49><4F>", u"0x07M", toAnalyzeData_HxxMFIO}, // MFIO
    {u"<4D><46><47><4E>", u"0x03M", toAnalyzeData_HxxMFGN}, // MFGN
    {u"<4D><46><47><43>", u"0x02M", toAnalyzeData_HxxMFGC}, // MFGC
    {u"<4D><46><47><4F>", u"0x04M", toAnalyzeData_HxxMFGO}, // MFGO
    {u"<4D><46><47><53>", u"0x05M", toAnalyzeData_HxxMFGS}, // MFGS
    {u"<4D><46><47><54>", u"0x06M", toAnalyzeData_HxxMFGT}, // MFGT
};

const QString MFCT = QStringLiteral("<4D><46><43><54>");
const QString MFSA = QStringLiteral("<4D><46><53><41>");
const QString MFSO = QStringLiteral("<4D><46><53><4F>");
const QString MFST = QStringLiteral("<4D><46><53><54>");
const QString MFBB = QStringLiteral("<4D><46><42><42>");

// Outside-point selectors of the inside sensors 0 to 5 (sensor level, or position 6 to 11 of
// a "GLO00" key).
const char16_t *const insideSensorSelectors[] = {u"21", u"22", u"16", u"17", u"01", u"03"};

// A read the box's setting reply asks for, with a process row of its own.
void queueBoxReread(DeviceReplyEvent &event, const QString &prefix, const QString &key,
                    const QString &selector, const QString &completion)
{
    queueProcessEntry(event, prefix,
                      {QString(), event.field(EntryRequester), key, event.field(EntryBox), selector,
                       QString(), QString(), QString(), completion});
}

// Twenty "-": the outside points of the selector go back to no event setting.
void queueEventSettingReset(DeviceReplyEvent &event, const QString &boxLevel,
                            const QString &selector)
{
    queueProcessEntry(event, QStringLiteral("MF0007"),
                      {QString(), event.field(EntryRequester), QStringLiteral("0x09M"), boxLevel,
                       selector, QString(), QString(20, u'-'), QString(), QString()});
}

void queueSensorResets(DeviceReplyEvent &event, const QString &boxLevel, int sensor)
{
    if (sensor < 0 || sensor >= int(std::size(insideSensorSelectors)))
        return;
    const QString selector = QString::fromUtf16(insideSensorSelectors[sensor]);
    queueEventSettingReset(event, boxLevel, selector);
    // The first two sensors have a second point each.
    if (selector == u"21" || selector == u"22")
        queueEventSettingReset(event, boxLevel, QString::number(selector.toInt() + 2));
}

void queueFirstScan(DeviceReplyEvent &event)
{
    const QString &box = event.field(EntryBox);
    auto queue = [&](const char *key, const QString &selector, const QString &scan) {
        event.link().ToSETRequestList(event.box,
                                      makeEntry(QString(), QString(), QString::fromLatin1(key), box,
                                                selector, QString(), QString(), scan, QString()));
    };
    queue("0x03M", QString(), QString());
    queue("0x06M", QString(), QString());
    queue("0x02M", QString(), QString());
    for (const char *selector :
         {"01", "03", "08", "09", "10", "11", "16", "17", "21", "22", "23", "24"})
        queue("0x04M", QString::fromLatin1(selector), QString());
    queue("0x07M", QString(), QString());
    queue("0x05M", QString(), QString());
    queue("0x07M", QString(), QStringLiteral("0"));
}

// The inside sensors' enable masks changed: thresholds and status are read again, and the
// event settings of a sensor that was switched off are reset.
void sensorMaskFollowUps(DeviceReplyEvent &event)
{
    queueBoxReread(event, QStringLiteral("MF0005"), QStringLiteral("0x05M"), QString(), QString());
    queueBoxReread(event, QStringLiteral("MF0006"), QStringLiteral("0x07M"), QString(), QString());
    const QString &completion = event.field(EntryCompletionKey);
    if (completion.mid(0, 5) == u"MFS10") {
        const QString level = completion.mid(7, 2);
        for (int sensor = 0; sensor < int(std::size(insideSensorSelectors)); ++sensor) {
            if (level == levelText(sensor))
                queueSensorResets(event, completion.mid(5, 2), sensor);
        }
    } else if (completion.mid(0, 5) == u"GLO00") {
        for (int position = 5; position <= 10; ++position) {
            if (completion.mid(position, 1) == u"0")
                queueSensorResets(event, event.field(EntryBox), position - 5);
        }
    }
}

// True when a rule took the reply.
bool acceptBoxReply(DeviceReplyEvent &event)
{
    const QString code = event.reply.mid(20, 16);
    const QString &key = event.field(EntryKey);
    const QString &completion = event.field(EntryCompletionKey);

    for (const BoxRead &read : boxReads) {
        if (code != QStringView(read.code))
            continue;
        if (key != QStringView(read.key))
            return false;
        QStringList cut;
        GetMFReplyLength(key, event.reply, cut);
        if (read.decoder(event.objects, event.group, event.entry, cut) != -1)
            return false;
        if (key == u"0x07M" && event.field(EntryScanFlag) == u"1")
            queueFirstScan(event);
        return true;
    }
    if (code == MFCT) {
        if (key != u"0x01M")
            return false;
        queueBoxReread(event, QStringLiteral("MF0001"), QStringLiteral("0x02M"), QString(),
                       completion);
        return true;
    }
    if (code == MFSA) {
        if (key != u"0x08M")
            return false;
        queueBoxReread(event, QStringLiteral("MF0002"), QStringLiteral("0x05M"), QString(),
                       completion);
        return true;
    }
    if (code == MFSO) {
        if (key != u"0x09M")
            return false;
        queueBoxReread(event, QStringLiteral("MF0003"), QStringLiteral("0x04M"),
                       event.field(EntryUnit), completion);
        return true;
    }
    if (code == MFST) {
        if (key != u"0x10M" && key != u"0x13M" && key != u"0x14M" && key != u"0x15M"
            && key != u"0x17M")
            return false;
        if (key == u"0x17M")
            sensorMaskFollowUps(event);
        queueBoxReread(event, QStringLiteral("MF0004"), QStringLiteral("0x06M"), QString(),
                       completion);
        return true;
    }
    if (code == MFBB)
        return key == u"0x16M";
    return false;
}

void boxDebugLine(const DeviceReplyEvent &event, const QString &tail)
{
    disconnectDebugLine(event, QStringLiteral("MF Level ") + QString::number(event.box) + tail);
}

// A completion of the box that no reply rule accepted.
void handleBoxNoReply(DeviceReplyEvent &event)
{
    const qint16 group = event.group;
    const qint16 box = event.box;
    releaseCompletionKey(event);

    MFRecord &mf = mfRecord(group, box);
    if (mf.SearchStatus == u"1") {
        boxDebugLine(event, QStringLiteral(" SearchStatus is 1 (Disc_013)"));
        mf.LastReplyTime = yesterdayText();
    }
    const qint64 interval = currentSettings().Debug.debug_set_mf_disconnect_interval;
    if (secondsApart(mf.LastReplyTime, event.eventTime) < interval)
        return;

    boxDebugLine(event, QStringLiteral(" is disconnected (Disc_010)"));
    reportDisconnection(event, mf.PrevState, QStringLiteral("MF001") + levelText(box));

    U_IPD &link = event.link();
    link.ToSET_MFDisconnected(box, -1);
    for (qint16 unit = 0; unit < UnitCount; ++unit) {
        boxDebugLine(event,
                     QStringLiteral("-PDU Level ") + QString::number(unit)
                         + QStringLiteral(" is  disconnected (Disc_011)"));
        link.ToSET_PDUDisconnected(box, unit, -1);
    }
    for (qint16 unit = 0; unit < UnitCount; ++unit)
        link.ToSET_FanUnitDisconnected(box, unit, -1);
    link.ToDELRequestList(box, 0);
    link.ToDELLoopList(box, 0);

    const QString yesterday = yesterdayText();
    mf.LastReplyTime = yesterday;
    for (int unit = 0; unit < UnitCount; ++unit)
        pduRecord(group, box, unit).LastReplyTime = yesterday;
    for (int unit = 0; unit < UnitCount; ++unit)
        fanUnitRecord(group, box, unit).LastReplyTime = yesterday;
    for (int unit = 0; unit < UnitCount; ++unit)
        pduRecord(group, box, unit).StatusSeen = 0;
    for (int unit = 0; unit < UnitCount; ++unit)
        fanUnitRecord(group, box, unit).StatusSeen = 0;

    // The no-data decoders log their own failures; the clearing goes on regardless.
    toAnalyzeData_M00MF00(event.objects, group, box);
    for (qint16 unit = 0; unit < UnitCount; ++unit)
        toAnalyzeData_H00PH00(event.objects, group, box, unit);
    for (qint16 unit = 0; unit < UnitCount; ++unit)
        toAnalyzeData_F00FA00(event.objects, group, box, unit);

    // The status read as a first scan: the box's whole scan starts again when it answers.
    link.ToSETLoopList(box,
                       makeEntry(QString(), QString(), QStringLiteral("0x07M"),
                                 event.field(EntryBox), QString(), QString(), QString(),
                                 QStringLiteral("1"), QString()));
}

} // namespace

void dispatchBoxReply(DeviceReplyEvent &event)
{
    event.step = 3;
    event.box = levelIndex(event.field(EntryBox), BoxCount);
    const MFRecord &mf = mfRecord(event.group, event.box);
    if (mf.MFID == u"-" || mf.Enable == u"0")
        return;
    requeueLoopEntry(event, LoopEntry::KeepsItemAndValue);

    event.step = 4;
    if (event.reply == u"-") {
        event.step = 5;
        handleBoxNoReply(event);
        return;
    }
    event.step = 6;
    event.link().ToSET_MFDisconnected(event.box, 0);
    event.step = 7;
    if (!acceptBoxReply(event))
        handleBoxNoReply(event);
}

} // namespace vxt
