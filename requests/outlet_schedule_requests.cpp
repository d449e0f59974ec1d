#include "requests/outlet_schedule_requests.h"

#include "alerts/manager_objects.h"
#include "foundation/date_text.h"
#include "foundation/device_model.h"
#include "foundation/frame_notation.h"
#include "foundation/procedure_boundary.h"
#include "foundation/reply_fields.h"
#include "link/device_request_entry.h"
#include "link/frame_arguments.h"
#include "requests/request_fields.h"
#include "store/process_id.h"

#include <array>

namespace vxt {

namespace {

constexpr int OutletMaskLength = 48;
constexpr int PDUPositions = 4;

// The position a request names: fields 2 to 4 as 1-based numbers.
struct SchedulePlace
{
    qint16 group;
    qint16 box;
    qint16 schedule;
};

SchedulePlace placeOf(const QStringList &fields)
{
    return {qint16(requestNumber(requestField(fields, 2)) - 1),
            qint16(requestNumber(requestField(fields, 3)) - 1),
            qint16(requestNumber(requestField(fields, 4)) - 1)};
}

MFOutletScheduleRecord &recordAt(const SchedulePlace &place)
{
    return mfOutletScheduleRecord(place.group, place.box, place.schedule);
}

// An outlet mask of exactly 48 characters: padded with "0", cut after the 48th.
QString outletMask(const QString &text)
{
    return text.leftJustified(OutletMaskLength, QLatin1Char('0'), true);
}

void eventOf(ManagerObjects &objects, const QString &code, const SchedulePlace &place,
             const QString &UserID, qint16 flag)
{
    appendDeviceEvent(objects, place.group, code + twoDigits(place.box) + twoDigits(place.schedule),
                      UserID, flag);
}

// The value written into the PDU at a position: the configuration and the outlet mask tokens.
// A stored configuration is not checked again (a row may predate the check), so it goes in as
// plain bytes: it can never carry frame notation of its own.
QString scheduleValue(const SchedulePlace &place, int position)
{
    const MFOutletScheduleRecord &record = recordAt(place);
    const std::array<const ModelText *, PDUPositions> masks
        = {&record.P1, &record.P2, &record.P3, &record.P4};
    return frameLiteral(ToGEN_MFOutletScheduleConfStr(place.group, place.box, place.schedule))
        + BitsToMixDigits(*masks[size_t(position)]);
}

// One entry per connected, enabled PDU of the box, each in front of the box's request list,
// each with its process row.
void pushToPDUs(ManagerObjects &objects, const SchedulePlace &place, const QStringList &fields,
                const QString &RequestID, const QString &UserID, bool clearing)
{
    U_Database &store = objects.database();
    for (int position = 0; position < PDUPositions; ++position) {
        const PDURecord &pdu = pduRecord(place.group, place.box, position);
        // A PDU that has not answered since its reset has no known protocol yet.
        if (pdu.PDUStatus != u"1" || pdu.Enable != u"1"
            || (pdu.ReplySeen[0] == 0 && pdu.ReplySeen[1] == 0))
            continue;
        const QString key
            = pdu.OlderProtocol != 0 ? QStringLiteral("0x63W") : QStringLiteral("1T18W");
        const QString value = clearing ? ScheduleClearingValue : scheduleValue(place, position);
        const QString processId = drawProcessId(store, RequestID);
        if (processId.isEmpty())
            throw Failure(QStringLiteral("0"), QStringLiteral("No free process id"));
        const QString entry = joinRequestEntry({processId, UserID, key, levelText(place.box),
                                                levelText(position), twoDigits(place.schedule + 1),
                                                value, QStringLiteral("-"), QStringLiteral("-")});
        objects.link(place.group).ToSETRequestList(place.box, entry);
        store.ToSET_Process(processId, requestField(fields, 2), requestField(fields, 3),
                            QStringLiteral("-"));
    }
}

// The seven configuration fields go into the PDUs' frames as they stand, so they must have the
// PDUs' shape: month, date, hour and minute two decimal digits, weekday, action and outlet
// control one printable character that opens no frame notation. Anything else is refused
// before the record changes.
void checkConfiguration(const QStringList &fields, int first)
{
    const auto isDigits = [](const QString &text) {
        return text.size() == 2 && text[0].unicode() >= u'0' && text[0].unicode() <= u'9'
            && text[1].unicode() >= u'0' && text[1].unicode() <= u'9';
    };
    const auto isCode = [](const QString &text) {
        if (text.size() != 1)
            return false;
        const char16_t c = text[0].unicode();
        return c >= 32 && c <= 126 && c != u'<' && c != u'#';
    };
    // Outlet control, action, month, date, hour, minute, weekday.
    const bool valid = isCode(requestField(fields, first))
        && isCode(requestField(fields, first + 1)) && isDigits(requestField(fields, first + 2))
        && isDigits(requestField(fields, first + 3)) && isDigits(requestField(fields, first + 4))
        && isDigits(requestField(fields, first + 5)) && isCode(requestField(fields, first + 6));
    if (!valid)
        throw Failure(QStringLiteral("5"), QStringLiteral("Invalid procedure call or argument"));
}

// One assignment of the change list, counted as one step.
void assignListed(qint16 &step, MFOutletScheduleRecord &record,
                  ModelText MFOutletScheduleRecord::*field, const QString &value,
                  QStringList &changed, const char *column)
{
    ++step;
    record.*field = value;
    changed << QString::fromLatin1(column);
}

// The configuration fields from field `first` on: outlet control, action, month, date, hour,
// minute, weekday, then the four outlet masks.
void assignConfiguration(qint16 &step, MFOutletScheduleRecord &r, const QStringList &fields,
                         int first, QStringList &changed)
{
    using R = MFOutletScheduleRecord;
    const std::array<std::pair<ModelText R::*, const char *>, 7> plain
        = {{{&R::OutletControl, "OutletControl"},
            {&R::Action, "Action"},
            {&R::Month, "Month"},
            {&R::Date, "Date"},
            {&R::Hour, "Hour"},
            {&R::Minute, "Minute"},
            {&R::Weekday, "Weekday"}}};
    int n = first;
    for (const auto &[field, column] : plain)
        assignListed(step, r, field, requestField(fields, n++), changed, column);
    const std::array<std::pair<ModelText R::*, const char *>, 4> masks
        = {{{&R::P1, "P1"}, {&R::P2, "P2"}, {&R::P3, "P3"}, {&R::P4, "P4"}}};
    for (const auto &[field, column] : masks)
        assignListed(step, r, field, outletMask(requestField(fields, n++)), changed, column);
    assignListed(step, r, &R::ScheduleStatus, QStringLiteral("0000"), changed, "ScheduleStatus");
}

// Store, then the event and the push; on failure the record goes back and the event says so.
void storeAndPush(qint16 &step, ManagerObjects &objects, const QString &code,
                  const SchedulePlace &place, const MFOutletScheduleRecord &saved,
                  const QStringList &changed, const QStringList &fields, const QString &RequestID,
                  const QString &UserID)
{
    step = 19;
    if (objects.database().ToSET_MFOutletSchedule(place.group, place.box, place.schedule, changed,
                                                  qint16(changed.size()))) {
        step = 20;
        eventOf(objects, code, place, UserID, 1);
        step = 21;
        pushToPDUs(objects, place, fields, RequestID, UserID, false);
        return;
    }
    step = 22;
    recordAt(place) = saved;
    step = 23;
    eventOf(objects, code, place, UserID, 0);
}

} // namespace

void ToDisable_MFOutletSchedule(ManagerObjects &objects, const QString &RequestID,
                                const QString &UserID, const QString &RequestItem, const QString &)
{
    runProcedure(procedureSource(u"ToDisable_MFOutletSchedule"), [&](qint16 &step) {
        step = 99;

        step = 1;
        const QStringList fields = splitRequestRecord(RequestItem);
        const SchedulePlace place = placeOf(fields);
        const QString &switchText = requestField(fields, 5);

        step = 2;
        if (switchText != u"0")
            return;

        step = 3;
        if (recordAt(place).Enable == u"0")
            return;

        step = 4;
        ResetMFOutletSchedule(place.group, place.box, place.schedule);

        step = 5;
        objects.database().ToDEL_MFOutletSchedule(place.group, place.box, place.schedule);

        step = 6;
        eventOf(objects, QStringLiteral("MSS01"), place, UserID, 1);

        step = 7;
        pushToPDUs(objects, place, fields, RequestID, UserID, true);
    });
}

void ToEnable_MFOutletSchedule(ManagerObjects &objects, const QString &RequestID,
                               const QString &UserID, const QString &RequestItem, const QString &)
{
    runProcedure(procedureSource(u"ToEnable_MFOutletSchedule"), [&](qint16 &step) {
        step = 99;
        const QString now = nowText();

        step = 1;
        const QStringList fields = splitRequestRecord(RequestItem);
        const SchedulePlace place = placeOf(fields);
        const QString &switchText = requestField(fields, 5);

        step = 2;
        MFOutletScheduleRecord &record = recordAt(place);
        const MFOutletScheduleRecord saved = record;
        if (switchText != u"1")
            return;

        step = 3;
        QStringList changed;
        // An enabled schedule is written to the PDUs again as it stands; the request's values
        // are not taken.
        if (record.Enable != u"1") {
            checkConfiguration(fields, 7);
            assignListed(step, record, &MFOutletScheduleRecord::Enable, QStringLiteral("1"),
                         changed, "Enable");
            assignListed(step, record, &MFOutletScheduleRecord::Name,
                         KeepPrintableChars(requestField(fields, 6)), changed, "Name");
            assignConfiguration(step, record, fields, 7, changed);
            step = 18;
            record.LastDateModified = now;
        }

        storeAndPush(step, objects, QStringLiteral("MSS02"), place, saved, changed, fields,
                     RequestID, UserID);
    });
}

void ToChange_MOScheduleName(ManagerObjects &objects, const QString &, const QString &UserID,
                             const QString &RequestItem, const QString &)
{
    runProcedure(procedureSource(u"ToChange_MOScheduleName"), [&](qint16 &step) {
        step = 99;
        const QString now = nowText();

        step = 1;
        const QStringList fields = splitRequestRecord(RequestItem);

        step = 2;
        const SchedulePlace place = placeOf(fields);
        const QString name = KeepPrintableChars(requestField(fields, 5));

        step = 3;
        MFOutletScheduleRecord &record = recordAt(place);
        const MFOutletScheduleRecord saved = record;

        step = 4;
        // A disabled schedule gets its name when it is enabled.
        if (record.Enable != u"1")
            return;

        step = 5;
        QStringList changed;
        if (record.Name != name) {
            step = 6;
            record.Name = name;
            changed << QStringLiteral("Name");
            record.LastDateModified = now;
        }

        step = 7;
        if (objects.database().ToSET_MFOutletSchedule(place.group, place.box, place.schedule,
                                                      changed, qint16(changed.size()))) {
            step = 8;
            eventOf(objects, QStringLiteral("MSS03"), place, UserID, 1);
            return;
        }
        step = 9;
        record = saved;
        step = 10;
        eventOf(objects, QStringLiteral("MSS03"), place, UserID, 0);
    });
}

void ToChange_MOScheduleConf(ManagerObjects &objects, const QString &RequestID,
                             const QString &UserID, const QString &RequestItem, const QString &)
{
    runProcedure(procedureSource(u"ToChange_MOScheduleConf"), [&](qint16 &step) {
        step = 99;
        const QString now = nowText();

        step = 1;
        const QStringList fields = splitRequestRecord(RequestItem);

        step = 2;
        const SchedulePlace place = placeOf(fields);
        const QString &switchText = requestField(fields, 5);

        step = 3;
        MFOutletScheduleRecord &record = recordAt(place);
        const MFOutletScheduleRecord saved = record;

        step = 4;
        if (switchText != u"1")
            return;

        // Taken without comparing: a disabled schedule is enabled by this request too.
        checkConfiguration(fields, 6);
        QStringList changed;
        assignListed(step, record, &MFOutletScheduleRecord::Enable, switchText, changed, "Enable");
        assignConfiguration(step, record, fields, 6, changed);
        step = 18;
        record.LastDateModified = now;

        storeAndPush(step, objects, QStringLiteral("MSS04"), place, saved, changed, fields,
                     RequestID, UserID);
    });
}

QString ToGEN_MFOutletScheduleConfStr(qint16 M_GroupLevel, qint16 M_MFLevel, qint16 M_ScheduleLevel)
{
    return runProcedure(
        procedureSource(u"ToGEN_MFOutletScheduleConfStr"), QString(), [&](qint16 &step) {
            step = 0;
            const MFOutletScheduleRecord &r
                = mfOutletScheduleRecord(M_GroupLevel, M_MFLevel, M_ScheduleLevel);
            return r.Month + r.Date + r.Hour + r.Minute + r.Weekday + r.Action + r.OutletControl;
        });
}

} // namespace vxt
