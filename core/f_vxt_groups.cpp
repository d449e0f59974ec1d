#include "core/f_vxt.h"

#include "alerts/alarm_mail.h"
#include "alerts/device_event_text.h"
#include "alerts/pending_setting_release.h"
#include "decode/silent_devices.h"
#include "foundation/date_text.h"
#include "foundation/device_model.h"
#include "foundation/model_values.h"
#include "foundation/procedure_boundary.h"
#include "foundation/system_state.h"
#include "link/device_request_entry.h"
#include "link/icmp_ping.h"
#include "platform/clock.h"
#include "platform/failure.h"

#include <QCoreApplication>
#include <array>
#include <utility>

using namespace Qt::StringLiterals;

namespace vxt {

namespace {

void removeEntry(QStringList &list, int position)
{
    if (position < 0 || position >= list.size())
        throw IndexOutOfRange();
    list.removeAt(position);
}

QString groupText(qint16 group)
{
    return QString::number(group);
}

// How long alarm mails wait for their devices' texts after another dongle logged in: the
// first reads come within seconds; a device that never answers must not hold them for ever.
constexpr qint64 HeldMailSeconds = 60;

// An identity field the dongle reported: the model holds "-" or "" while none is known.
bool knownIdentity(const QString &text)
{
    return !text.isEmpty() && text != u"-";
}

// What makes a box position the group's own, whichever dongle answers there.
struct BoxPlace
{
    ModelText MFID = noValueText();
    ModelText GroupID;
    ModelText MFLevel;
    ModelText Enable;

    static BoxPlace of(const MFRecord &box)
    {
        return {box.MFID, box.GroupID, box.MFLevel, box.Enable};
    }
    // Onto a record the rows did not give back.
    void putBack(MFRecord &box) const
    {
        if (box.MFID != u"-")
            return;
        box.MFID = MFID;
        box.GroupID = GroupID;
        box.MFLevel = MFLevel;
        box.Enable = Enable;
    }
};

// The first scan reads the units' protocols and every reply again: a unit may have been
// changed behind the dongle while it was away.
void forgetFirstScanReads(qint16 group, qint16 box)
{
    mfRecord(group, box).ReplySeen.fill(0);
    for (qint16 u = 0; u < UnitCount; ++u) {
        PDURecord &pdu = pduRecord(group, box, u);
        pdu.ReplySeen.fill(0);
        pdu.StatusSeen = 0;
        pdu.OlderProtocol = 0;
        FanUnitRecord &fanUnit = fanUnitRecord(group, box, u);
        fanUnit.ReplySeen.fill(0);
        fanUnit.StatusSeen = 0;
    }
}

// The texts that the previous dongle's devices told, which its rows still hold: until the new
// devices tell theirs, a mail names "-" for them, as at a first discovery.
void forgetDeviceTexts(qint16 group, qint16 box)
{
    const ModelText unknown = noValueText();
    mfRecord(group, box).Location = unknown;
    for (int s = 0; s < MFISensorCount; ++s)
        mfISensorRecord(group, box, s).Location = unknown;
    for (qint16 u = 0; u < UnitCount; ++u) {
        pduRecord(group, box, u).Location = unknown;
        for (int s = 0; s < PDUSensorCount; ++s)
            pduSensorRecord(group, box, u, s).Location = unknown;
        for (int c = 0; c < PDUCircuitCount; ++c)
            pduCircuitRecord(group, box, u, c).CircuitLabel = unknown;
        for (int o = 0; o < PDUOutletCount; ++o) {
            PDUOutletRecord &outlet = pduOutletRecord(group, box, u, o);
            outlet.OutletNumber = unknown;
            outlet.OutletCircuitType = unknown;
        }
        fanUnitRecord(group, box, u).Location = unknown;
        for (int s = 0; s < FanUnitSensorCount; ++s)
            fanUnitSensorRecord(group, box, u, s).Location = unknown;
    }
}

} // namespace

// Dongle group start -----------------------------------------------------------------------

void F_VXT::ToEnableIPDGroup(qint16 group)
{
    runProcedure(procedureSource(u"ToEnableIPDGroup"), [&](qint16 &step) {
        step = 1;
        const int position = int(lbx_GroupDead.indexOf(groupText(group)));
        step = 2;
        removeEntry(lbx_GroupDead, position);
        step = 3;
        lbx_GroupProcess.append(groupText(group));
        step = 4;
        const IPDGroupRecord &record = ipdGroupRecord(group);
        const bool answered = toStartConnection(record.IPAddress);
        U_IPD *ipd = link(group);
        if (answered) {
            step = 5;
            if (!ipd)
                throw Failure(u"91"_s, u"Object variable not set"_s);
            ipd->ToStart_IPD(record.IPAddress, record.DevicePw);
        } else {
            step = 6;
            if (!ipd)
                throw Failure(u"91"_s, u"Object variable not set"_s);
            ipd->ToStart_IPD(record.IPAddress, record.DevicePw, true);
        }
    });
}

bool F_VXT::isGroupDead(qint16 group) const
{
    return lbx_GroupDead.contains(groupText(group));
}

bool F_VXT::toStartConnection(const QString &address)
{
    return runProcedure(procedureSource(u"toStartConnection"), false, [&](qint16 &step) {
        step = 1;
        const QString status = IcmpPing(1, address, 500, QString());
        step = 2;
        return status == u"0";
    });
}

bool F_VXT::ToDisable_MF(qint16 group, qint16 box)
{
    return vxt::ToDisable_MF(objects_, group, box) != 0;
}

// Polling passes and the connection throttle -----------------------------------------------

void F_VXT::resetGroupDevices(qint16 group)
{
    for (int b = 0; b < BoxCount; ++b) {
        for (int u = 0; u < UnitCount; ++u)
            ResetFanUnit(group, b, u);
        for (int u = 0; u < UnitCount; ++u)
            ResetPDU(group, b, u);
        ResetMF(group, b);
    }
    // A write the outage holds for one of these records lost the values it was held for.
    database_.dropHeldWritesOfResetRecords();
}

void F_VXT::U_IPD_EventTimerCompleted(qint16 group, qint16 mode)
{
    // A pass that ends while the closing stops the links would start the links already
    // stopped again, and they would report their loss on connections that are closed.
    if (closingBegun_)
        return;
    static const QString source = procedureSource(u"U_IPD_EventTimerCompleted");
    runProcedure(source, [&](qint16 &step) {
        step = 99;
        const int position = int(lbx_GroupProcess.indexOf(groupText(group)));
        if (position < 0) {
            logFailureMessage(source, 99, u"0, "_s);
            return;
        }
        step = 1;
        lbx_GroupProcess.removeAt(position);
        if (mode == 0) {
            step = 2;
            lbx_GroupAlive.append(groupText(group));
        } else {
            step = 3;
            lbx_GroupDead.append(groupText(group));
            step = 4;
            if (U_IPD *ipd = link(group))
                ipd->ToStop_IPD();
            step = 5;
            database_.ToDEL_IPDongle(group);
            step = 6;
            for (int b = 0; b < BoxCount; ++b) {
                for (int u = 0; u < UnitCount; ++u)
                    database_.ToDEL_FanUnit(group, qint16(b), qint16(u));
                for (int u = 0; u < UnitCount; ++u)
                    database_.ToDEL_PDU(group, qint16(b), qint16(u));
                database_.ToDEL_MF(group, qint16(b));
            }
            step = 7;
            ResetIPDongle(group);
            step = 8;
            resetGroupDevices(group);
            step = 9;
            if (mode == 1) {
                step = 10;
                for (int b = 0; b < BoxCount; ++b) {
                    for (int s = 0; s < MFOutletScheduleCount; ++s)
                        database_.ToDEL_MFOutletSchedule(group, qint16(b), qint16(s));
                    for (int s = 0; s < MFOutletScheduleCount; ++s)
                        ResetMFOutletSchedule(group, b, s);
                }
            } else if (mode == 2) {
                step = 11;
                QCoreApplication::processEvents();
                if (closingBegun_)
                    return;
                ToEnableIPDGroup(group);
            } else if (mode == 3) {
                step = 12;
                QCoreApplication::processEvents();
                if (closingBegun_)
                    return;
                removeEntry(lbx_GroupDead, int(lbx_GroupDead.indexOf(groupText(group))));
                lbx_GroupProcess.append(groupText(group));
                const IPDGroupRecord &record = ipdGroupRecord(group);
                if (U_IPD *ipd = link(group))
                    ipd->ToStart_IPDSpecial(record.IPAddress, record.DevicePw);
            }
        }
        step = 13;
        if (!lbx_GroupProcess.isEmpty() || closingBegun_)
            return;
        step = 14;
        for (const QString &entry : std::as_const(lbx_GroupAlive)) {
            lbx_GroupProcess.append(entry);
            if (U_IPD *ipd = link(qint16(entry.toInt())))
                ipd->ToSET_MainTimerEnabled();
        }
        step = 15;
        lbx_GroupAlive.clear();
    });
}

void F_VXT::U_IPD_EventToQueueIn(qint16, qint16 &granted)
{
    if (grantConnectSlot())
        granted = -1;
}

void F_VXT::U_IPD_EventToQueueOut(qint16)
{
    endConnectAttempt();
}

// Group status and dongle identity ----------------------------------------------------------

void F_VXT::U_IPD_EventToReturnIPDData(qint16 group)
{
    runProcedure(procedureSource(u"U_IPD_EventToReturnIPDData"), [&](qint16 &step) {
        step = 1;
        const QString now = DateToText(Clock::now(), 0);
        const U_IPD *ipd = link(group);
        if (!ipd)
            throw Failure(u"91"_s, u"Object variable not set"_s);
        IPDongleRecord &dongle = ipDongleRecord(group);
        const IPDGroupRecord &owner = ipdGroupRecord(group);
        const IPDongleRecord saved = dongle;
        // Another dongle on the address: the rows of its boxes and units still hold what the
        // previous one told, so their mails wait until each has been read again.
        const auto replaced = [](const QString &before, const QString &now) {
            return knownIdentity(before) && knownIdentity(now) && before != now;
        };
        if (replaced(saved.MACAddress, ipd->IPDMACAddress())
            || replaced(saved.SerialNumber, ipd->IPDSerialNumber())) {
            holdDeviceAlarmMails(group);
            dongleReplaced_[size_t(group)] = true;
        }
        dongle.GroupID = owner.GroupID;
        dongle.GroupLevel = owner.GroupLevel;
        QStringList changed;
        const std::pair<ModelText IPDongleRecord::*, std::pair<QString, const char *>> fields[] = {
            {&IPDongleRecord::Name, {ipd->IPDName(), "Name"}},
            {&IPDongleRecord::Pw, {ipd->IPDPw(), "Pw"}},
            {&IPDongleRecord::Location, {ipd->IPDLocation(), "Location"}},
            {&IPDongleRecord::DHCP, {ipd->IPDDHCP(), "DHCP"}},
            {&IPDongleRecord::IPAddress, {ipd->IPDIPAddress(), "IPAddress"}},
            {&IPDongleRecord::Subnet, {ipd->IPDSubnet(), "Subnet"}},
            {&IPDongleRecord::Gateway, {ipd->IPDGateway(), "Gateway"}},
            {&IPDongleRecord::Port, {ipd->IPDPort(), "Port"}},
            {&IPDongleRecord::SerialNumber, {ipd->IPDSerialNumber(), "SerialNumber"}},
            {&IPDongleRecord::MACAddress, {ipd->IPDMACAddress(), "MACAddress"}},
            {&IPDongleRecord::Firmware, {ipd->IPDFirmware(), "Firmware"}},
        };
        for (const auto &[field, value] : fields) {
            ++step;
            if (dongle.*field != value.first) {
                dongle.*field = value.first;
                changed << QString::fromLatin1(value.second);
            }
        }
        step = 13;
        if (!changed.isEmpty())
            dongle.LastDateModified = now;
        if (!database_.ToSET_IPDongle(group, changed, qint16(changed.size())))
            dongle = saved;
    });
}

void F_VXT::U_IPD_EventToReturnIPDGroupConnStatus(qint16 group, const QString &value)
{
    runProcedure(procedureSource(u"U_IPD_EventToReturnIPDGroupConnStatus"), [&](qint16 &step) {
        step = 1;
        const QString now = DateToText(Clock::now(), 0);
        IPDGroupRecord &record = ipdGroupRecord(group);
        const IPDGroupRecord saved = record;
        QStringList changed;
        if (record.Status != value) {
            record.Status = value;
            changed << u"Status"_s;
            if (value == u"0") {
                database_.ToSET_DeviceEvent(group,
                                            GetDeviceEventText(group, u"IPD01"_s, QString(), 1));
            } else if (value == u"1" && saved.Status == u"0") {
                database_.ToSET_DeviceEvent(group,
                                            GetDeviceEventText(group, u"IPD02"_s, QString(), 1));
                mail_.toOutputMailFile(ComposeAlarmMail(group, u"IPD02"_s));
            }
        }
        step = 2;
        if (record.Status == u"0")
            mail_.toOutputMailFile(ComposeAlarmMail(group, u"IPD01"_s));
        step = 3;
        if (!changed.isEmpty())
            record.LastDateModified = now;
        if (!database_.ToSET_IPDGroup(group, changed, qint16(changed.size())))
            record = saved;
        if (record.Status == u"0") {
            step = 4;
            // The rows of this group's own entries, by their ids: the level texts of the rows
            // come in several forms, and one group's form can be another's.
            if (U_IPD *ipd = link(group))
                for (const QString &process : ipd->takeProcessIds())
                    database_.ToDEL_ProcessIndex(process);
            step = 5;
            resetGroupDevices(group);
        }
    });
}

namespace {

// The two status columns a dongle group reports; each one has its own handler to log under.
enum class GroupStatusColumn { Power, Search };

void reportGroupColumn(U_Database &database, qint16 group, GroupStatusColumn which,
                       const QString &value)
{
    const bool power = which == GroupStatusColumn::Power;
    ModelText IPDGroupRecord::*field
        = power ? &IPDGroupRecord::PwStatus : &IPDGroupRecord::SearchStatus;
    const QString column = power ? u"PwStatus"_s : u"SearchStatus"_s;
    runProcedure(procedureSource(power ? u"U_IPD_EventToReturnIPDGroupPwStatus"
                                       : u"U_IPD_EventToReturnIPDGroupSearchStatus"),
                 [&](qint16 &at) {
                     at = 1;
                     IPDGroupRecord &record = ipdGroupRecord(group);
                     const IPDGroupRecord saved = record;
                     const QString now = DateToText(Clock::now(), 0);
                     QStringList changed;
                     if (record.*field != value) {
                         record.*field = value;
                         changed << column;
                     }
                     at = 2;
                     if (!changed.isEmpty())
                         record.LastDateModified = now;
                     at = 3;
                     if (!database.ToSET_IPDGroup(group, changed, qint16(changed.size())))
                         record = saved;
                 });
}

} // namespace

void F_VXT::U_IPD_EventToReturnIPDGroupPwStatus(qint16 group, const QString &value)
{
    reportGroupColumn(database_, group, GroupStatusColumn::Power, value);
}

void F_VXT::U_IPD_EventToReturnIPDGroupSearchStatus(qint16 group, const QString &value)
{
    reportGroupColumn(database_, group, GroupStatusColumn::Search, value);
}

// Box creation, device loading and dropped commands ----------------------------------------

void F_VXT::U_IPD_EventToGETDatabase(qint16 group)
{
    runProcedure(procedureSource(u"U_IPD_EventToGETDatabase"), [&](qint16 &step) {
        step = 1;
        U_IPD *ipd = link(group);
        if (!ipd)
            throw Failure(u"91"_s, u"Object variable not set"_s);
        // What an outage held back reaches the tables before they are read.
        database_.writeKeptRows();
        const bool replaced = std::exchange(dongleReplaced_[size_t(group)], false);
        // The rows are read over the records: a read that fails leaves them as they are, and
        // a record whose write is still held keeps its values, its row being older. Another
        // dongle's login first forgets what the previous one told (a disabled box keeps its
        // unit records until its rows are deleted by them below); the box positions and their
        // Enable are the group's own and stay when the rows cannot be read.
        std::array<BoxPlace, BoxCount> places;
        database_.resetKeepingHeldRecords([&] {
            if (replaced)
                for (qint16 b = 0; b < BoxCount; ++b) {
                    places[size_t(b)] = BoxPlace::of(mfRecord(group, b));
                    ResetMF(group, b);
                }
            database_.ToGET_MF(group);
        });
        boxRowsUnread_[size_t(group)] = database_.connectionLost();
        if (replaced && boxRowsUnread_[size_t(group)])
            for (qint16 b = 0; b < BoxCount; ++b)
                places[size_t(b)].putBack(mfRecord(group, b));
        for (qint16 b = 0; b < BoxCount; ++b) {
            step = qint16(100 * (b + 1) + 1);
            MFRecord &box = mfRecord(group, b);
            if (box.MFID == u"-")
                continue;
            if (box.Enable != u"0") {
                // A reconnect of the same dongle keeps the box's state: a box that stays
                // silent is not reported disconnected a second time.
                if (replaced)
                    box.PrevState = -1;
                ipd->ToSET_MFDisconnected(b, 0);
                const QStringList entry {QString(), QString(), u"0x07M"_s, levelText(b), QString(),
                                         QString(), QString(), u"1"_s,     QString()};
                ipd->ToSETRequestList(b, joinRequestEntry(entry));
                database_.resetKeepingHeldRecords([&] {
                    if (replaced)
                        for (qint16 u = 0; u < UnitCount; ++u) {
                            ResetPDU(group, b, u);
                            ResetFanUnit(group, b, u);
                        }
                    loadBoxDevices(group, b);
                });
                forgetFirstScanReads(group, b);
                if (replaced)
                    forgetDeviceTexts(group, b);
            } else {
                vxt::ToDisable_MF(objects_, group, b);
                for (qint16 s = 0; s < MFOutletScheduleCount; ++s)
                    database_.ToDEL_MFOutletSchedule(group, b, s);
                for (qint16 u = 0; u < UnitCount; ++u)
                    database_.ToDEL_FanUnit(group, b, u);
                for (qint16 u = 0; u < UnitCount; ++u)
                    database_.ToDEL_PDU(group, b, u);
                database_.ToDEL_MFOSensor(group, b);
                database_.ToDEL_MFISensor(group, b);
                for (int s = 0; s < MFOutletScheduleCount; ++s)
                    ResetMFOutletSchedule(group, b, s);
                for (int u = 0; u < UnitCount; ++u)
                    ResetFanUnit(group, b, u);
                for (int u = 0; u < UnitCount; ++u)
                    ResetPDU(group, b, u);
                ResetMFOSensors(group, b);
                ResetMFISensors(group, b);
            }
        }
    });
}

void F_VXT::reloadGroupsUnreadInTheOutage()
{
    if (database_.connectionLost())
        return;
    // A group reported lost has no box records left: its login in the outage found none to
    // poll, and only its rows, once they can be read, name its boxes.
    for (qint16 g = 0; g < GroupCount; ++g) {
        if (!boxRowsUnread_[size_t(g)] || ipdGroupRecord(g).Status != u"1")
            continue;
        U_IPD_EventToGETDatabase(g);
        U_IPD_EventToCreateMF(g);
    }
}

void F_VXT::loadBoxDevices(qint16 group, qint16 box)
{
    database_.ToGET_MFISensor(group, box);
    database_.ToGET_MFOSensor(group, box);
    database_.ToGET_PDU(group, box);
    database_.ToGET_FanUnit(group, box);
    for (qint16 u = 0; u < UnitCount; ++u) {
        if (pduRecord(group, box, u).PDUID == u"-")
            continue;
        database_.ToGET_PDUCircuitV1(group, box, u);
        database_.ToGET_PDUSensor(group, box, u);
        database_.ToGET_PDUOutletV1(group, box, u);
    }
    for (qint16 u = 0; u < UnitCount; ++u) {
        if (fanUnitRecord(group, box, u).FanUnitID == u"-")
            continue;
        database_.ToGET_FanUnitFan(group, box, u);
        database_.ToGET_FanUnitSensor(group, box, u);
    }
}

void F_VXT::U_IPD_EventToCreateMF(qint16 group)
{
    runProcedure(procedureSource(u"U_IPD_EventToCreateMF"), [&](qint16 &step) {
        step = 1;
        // A position the login could not read may have its row: written as a new disabled
        // box, it would disable the box found there, and the next login delete its devices.
        if (boxRowsUnread_[size_t(group)])
            return;
        const QString now = DateToText(Clock::now(), 0);
        for (qint16 b = 0; b < BoxCount; ++b) {
            step = qint16(b + 2);
            MFRecord &box = mfRecord(group, b);
            if (box.MFID != u"-")
                continue;
            const MFRecord saved = box;
            QStringList changed;
            box.GroupID = ipdGroupRecord(group).GroupID;
            box.MFLevel = QString::number(b + 1).rightJustified(2, u'0');
            box.MFID = box.GroupID + box.MFLevel;
            if (box.Enable != u"0") {
                box.Enable = u"0"_s;
                changed << u"Enable"_s;
            }
            if (!changed.isEmpty())
                box.LastDateModified = now;
            if (!database_.ToSET_MF(group, b, changed, qint16(changed.size())))
                box = saved;
        }
    });
}

void F_VXT::U_IPD_EventToDELCommand(qint16 group, const QString &entry)
{
    runProcedure(procedureSource(u"U_IPD_EventToDELCommand"), [&](qint16 &step) {
        step = 1;
        const QStringList fields = splitRequestEntry(entry);
        if (fields.size() < EntryFieldCount)
            throw IndexOutOfRange();
        const QString key = fields.at(EntryCompletionKey);
        if (!key.isEmpty() && key != u"-")
            ClearPendingSetting(group, key);
        step = 2;
        const QString process = fields.at(EntryProcessId);
        if (!process.isEmpty() && process != u"-") {
            database_.ToDEL_ProcessIndex(process);
            if (U_IPD *ipd = link(group))
                ipd->forgetProcessId(process);
        }
    });
}

// Device replies ----------------------------------------------------------------------------

void F_VXT::setDeviceReplyDispatcher(DeviceReplyDispatcher dispatcher)
{
    deviceReplyDispatcher_ = std::move(dispatcher);
}

void F_VXT::U_IPD_EventToReturnDeviceData(qint16 group, const QString &entry, const QString &reply)
{
    if (deviceReplyDispatcher_)
        deviceReplyDispatcher_(objects_, group, entry, reply);
    releaseHeldAlarmMails(group, entry);
}

void F_VXT::releaseHeldAlarmMails(qint16 group, const QString &entry)
{
    if (!alarmMailHoldIn(group))
        return; // the reply road, nearly always
    // The box's name, location and sensor locations come in its one text reply; once it is
    // decoded, or the box gave none, its mails name what it holds now. The units' texts are
    // marked where their replies are decoded.
    if (entryFieldView(entry, EntryKey) == u"0x06M") {
        bool ok = false;
        const int box = entryFieldView(entry, EntryBox).toInt(&ok);
        if (ok && box >= 0 && box < BoxCount)
            alarmMailTextsRead(group, qint16(box), MailDevice::Box, 0);
    }
    composeReleasedAlarmMails(group);
}

void F_VXT::composeReleasedAlarmMails(qint16 group)
{
    composeReleasedAlarmMails(group, Clock::now().addSecs(-HeldMailSeconds));
}

void F_VXT::composeReleasedAlarmMails(qint16 group, const QDateTime &holdsBegunBefore)
{
    static const QString source = procedureSource(u"U_IPD_EventToReturnDeviceData");
    QStringList keys;
    runProcedure(source, [&](qint16 &step) {
        step = 1;
        keys = takeReleasedAlarmMails(group, holdsBegunBefore);
    });
    // One at a time: a mail that cannot be composed does not take the others with it.
    for (const QString &key : std::as_const(keys))
        runProcedure(source, [&](qint16 &step) {
            step = 2;
            mail_.toOutputMailFile(composeReleasedAlarmMail(group, key));
        });
}

} // namespace vxt
