#include "core/f_vxt.h"

#include "alerts/alarm_mail.h"
#include "foundation/date_text.h"
#include "foundation/device_model.h"
#include "foundation/kwh_counters.h"
#include "foundation/log_instant.h"
#include "foundation/logs.h"
#include "foundation/model_values.h"
#include "foundation/number_text.h"
#include "foundation/procedure_boundary.h"
#include "foundation/settings_record.h"
#include "foundation/system_state.h"
#include "link/device_request_entry.h"
#include "platform/clock.h"
#include "platform/failure.h"
#include "store/smtp_settings_records.h"

#include <QCoreApplication>
#include <cstdlib>
#include <limits>
#include <optional>

using namespace Qt::StringLiterals;

namespace vxt {

namespace {

// Sets a busy flag for the length of a tick, whatever way it ends. A tick that runs nested in
// another of the same timer gives the flag back as it found it, so the outer tick still counts.
class BusyFlag
{
public:
    explicit BusyFlag(qint16 &flag) : flag_(flag), previous_(flag) { flag_ = -1; }
    ~BusyFlag() { flag_ = previous_; }
    BusyFlag(const BusyFlag &) = delete;
    BusyFlag &operator=(const BusyFlag &) = delete;

private:
    qint16 &flag_;
    qint16 previous_;
};

// The alarm mail switch as a truth value: a non-zero number or "True" is on; anything else
// ("0", "False", empty, "-") is off.
bool switchedOn(const QString &text)
{
    const QString value = text.trimmed();
    if (value.compare(u"True"_s, Qt::CaseInsensitive) == 0)
        return true;
    bool number = false;
    const double parsed = value.toDouble(&number);
    return number && parsed != 0;
}

// The digits at [at, at + count) as a number; -1 when any of them is no ASCII digit.
qint64 digitsAt(QStringView text, qsizetype at, qsizetype count)
{
    qint64 value = 0;
    for (qsizetype i = at; i < at + count; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

QDateTime parseStamp(const QString &text)
{
    QDateTime moment = readStamp(text);
    if (!moment.isValid())
        // A date alone counts from its midnight.
        moment = QDateTime(text.size() == 10 ? readStampDate(text) : QDate(), QTime(0, 0));
    if (!moment.isValid())
        throw Failure(u"13"_s, u"Type mismatch"_s);
    return moment;
}

// 1 to 18 ASCII digits and nothing else, as their number.
std::optional<qint64> plainWholeNumber(QStringView text)
{
    const qint64 value = !text.isEmpty() && text.size() <= 18 ? digitsAt(text, 0, text.size()) : -1;
    return value >= 0 ? std::optional(value) : std::nullopt;
}

// A short model field read into a buffer of the caller's; a longer one reads as empty.
template<qsizetype Capacity> struct ShortText
{
    explicit ShortText(const ModelText &text) : size(text.copyTo(characters, Capacity)) { }
    QStringView view() const
    {
        return size <= Capacity ? QStringView(characters, size) : QStringView();
    }
    QChar characters[Capacity];
    qsizetype size;
};

// How many outlets ahead of its turn the log tick asks for an outlet's words.
constexpr int OutletsFetchedAhead = 8;

// Asks the cache for the words the log tick reads of an outlet, its id to its last log instant,
// which can straddle two cache lines.
void fetchLogWords(const PDUOutletRecord &outlet)
{
    const char *first = reinterpret_cast<const char *>(&outlet.OutletID);
    const char *last = reinterpret_cast<const char *>(&outlet.LastLogInstant + 1) - 1;
    __builtin_prefetch(first);
    __builtin_prefetch(last);
}

// Due when strictly more than the interval, in real seconds, lies between the device's last
// row and the tick's moment: the instants, not the wall-clock texts, which skip or repeat an
// hour where daylight saving changes. The log tick asks every device of the site each second,
// so the plain form of an interval is read in place; any other text takes the general reading
// and its failure. The devices of one box or PDU mostly share their interval, and a reset gives
// every device one text, so the last text of each is kept with its reading.
class LogDueCheck
{
public:
    explicit LogDueCheck(qint64 tickSeconds) : tickSeconds_(tickSeconds) { }

    template<class Record> bool operator()(Record &device, qint16 debugInterval)
    {
        const qint64 interval = debugInterval < 1 ? interval_.of(device.LogInterval, readInterval)
                                                  : qint64(debugInterval);
        LogInstant &last = device.LastLogInstant;
        if (last.text.isEmpty() || !(last.text == device.LastLogTime))
            last = {device.LastLogTime, stamp_.of(device.LastLogTime, readStamp)};
        return std::llabs(tickSeconds_ - last.secondsSinceEpoch) > interval;
    }

    // The device's last row is now: its text and its instant, from one reading of the clock.
    template<class Record> static void logged(Record &device)
    {
        const QDateTime now = Clock::now();
        device.LastLogTime = DateToText(now, 0);
        device.LastLogInstant = {device.LastLogTime, now.toSecsSinceEpoch()};
    }

private:
    // A text and its reading; a reading that fails is not kept.
    struct LastReading
    {
        qint64 of(const ModelText &text, qint64 (*read)(const ModelText &))
        {
            if (!known || !(text == this->text)) {
                value = read(text);
                this->text = text;
                known = true;
            }
            return value;
        }
        ModelText text;
        qint64 value = 0;
        bool known = false;
    };

    static qint64 readInterval(const ModelText &logInterval)
    {
        if (const std::optional<qint64> plain = plainWholeNumber(ShortText<18>(logInterval).view()))
            return *plain;
        // A stored interval beyond 64 bits is as unreadable as one that is no number.
        return wholeNumberIn(logInterval.toString(), std::numeric_limits<qint64>::min(),
                             std::numeric_limits<qint64>::max(),
                             Failure(u"13"_s, u"Type mismatch"_s));
    }
    // A text set without its instant, read as the local time it names.
    static qint64 readStamp(const ModelText &lastLogTime)
    {
        return parseStamp(lastLogTime.toString()).toSecsSinceEpoch();
    }

    qint64 tickSeconds_;
    LastReading interval_;
    LastReading stamp_;
};

} // namespace

// Alarm mail tick and orderly shutdown ------------------------------------------------------

void F_VXT::tmr_SMTP_Timer()
{
    BusyFlag busy(MailBusy);
    runProcedure(procedureSource(u"tmr_SMTP_Timer"), [&](qint16 &step) {
        step = 1;
        if (!switchedOn(smtpServerRecord().Enable))
            return;
        step = 2;
        QString key;
        const QString file = mail_.toGetFileName(key);
        if (!file.isEmpty())
            mail_.toSendMail(key, file);
    });
}

void F_VXT::tmr_Backup_Timer()
{
    backup_.tmr_Backup_Timer();
}

// Request intake ----------------------------------------------------------------------------

void F_VXT::tmr_RequestHandler_Timer()
{
    BusyFlag busy(RequestBusy);
    qint16 step = 99;
    QString code;
    try {
        const SystemState &state = systemState();
        if (lbx_Request.size() <= 99)
            database_.ToGET_UserRequest(lbx_Request);
        step = 1;
        if (lbx_Request.isEmpty())
            return;
        step = 2;
        const QStringList parts = lbx_Request.takeFirst().split(state.GS);
        step = 3;
        if (parts.size() < 3)
            throw IndexOutOfRange();
        const QString requestId = parts.at(0);
        const QString userId = parts.at(1);
        QString input = parts.at(2);
        while (input.contains(state.RS)) {
            const qsizetype end = input.indexOf(state.RS);
            const QString record = input.left(end);
            step = 4;
            code = requestCodeOf(record);
            LogRequest(code, requestId, userId, record);
            // A code without a handler is passed over without a message.
            requestHandlers_.dispatch(requestId, userId, record, code);
            input = input.mid(end + 1);
            QCoreApplication::processEvents();
        }
        step = 5;
        database_.ToDEL_ProcessIndex(requestId);
    } catch (const std::exception &error) {
        const QString source = procedureSource(u"tmr_RequestHandler_Timer");
        if (step == 4)
            logFailureMessage(source, step,
                              u"T_EventNumber="_s + code + u", Err="_s + failureMessage(error));
        else
            logFailure(source, step, error);
    }
}

// Request time-out timer --------------------------------------------------------------------

void F_VXT::queueDailyClockEntries()
{
    for (int g = 0; g < GroupCount; ++g) {
        U_IPD *ipd = IPD[std::size_t(g)].get();
        if (!ipd)
            continue;
        for (int b = 0; b < BoxCount; ++b) {
            const MFRecord &box = mfRecord(g, b);
            if (box.MFStatus != u"1" || box.Enable != u"1")
                continue;
            for (int u = 0; u < UnitCount; ++u) {
                const PDURecord &pdu = pduRecord(g, b, u);
                // No protocol is known before the PDU's first reply since its reset.
                if (pdu.Enable != u"1" || pdu.PDUStatus != u"1"
                    || (pdu.ReplySeen[0] == 0 && pdu.ReplySeen[1] == 0))
                    continue;
                const QString key = pdu.OlderProtocol != 0 ? u"0x06W"_s : u"1T01W"_s;
                const QStringList entry {QString(),    QString(),    key,
                                         levelText(b), levelText(u), QString(),
                                         QString(),    QString(),    QString()};
                ipd->ToSETRequestList(qint16(b), joinRequestEntry(entry));
            }
        }
    }
}

void F_VXT::expireOneTimeSchedules()
{
    const QDateTime now = Clock::now();
    for (int g = 0; g < GroupCount; ++g) {
        for (int b = 0; b < BoxCount; ++b) {
            for (int s = 0; s < MFOutletScheduleCount; ++s) {
                const MFOutletScheduleRecord &schedule = mfOutletScheduleRecord(g, b, s);
                if (schedule.Enable != u"1" || schedule.Action != u"1")
                    continue;
                const QDate day(now.date().year(), schedule.Month.toInt(), schedule.Date.toInt());
                const QTime time(schedule.Hour.toInt(), schedule.Minute.toInt(), 0);
                // A month and day that make no date of this year, or an hour and minute that
                // make no time, never come: such a schedule is left as it is.
                if (!day.isValid() || !time.isValid())
                    continue;
                // The tick comes once a minute at no fixed second: the schedule is over once
                // its whole minute has passed.
                if (now < QDateTime(day, time).addSecs(60))
                    continue;
                ResetMFOutletSchedule(g, b, s);
                database_.ToDEL_MFOutletSchedule(qint16(g), qint16(b), qint16(s));
            }
        }
    }
}

void F_VXT::tmr_RequestTimeout_Timer()
{
    BusyFlag busy(RequestTimeoutBusy);
    runProcedure(procedureSource(u"tmr_RequestTimeout_Timer"), [&](qint16 &step) {
        step = 1;
        if (RequestTimeoutTicks < 10) {
            ++RequestTimeoutTicks;
        } else {
            RequestTimeoutTicks = 0;
            database_.ToDEL_UserRequest();
        }
        step = 2;
        SystemState &state = systemState();
        const QString today = Clock::now().toString(u"yyyyMMdd"_s);
        if (today != state.TodayText) {
            state.TodayText = today;
            queueDailyClockEntries();
        }
        step = 3;
        expireOneTimeSchedules();
    });
}

// Log sampling timer ------------------------------------------------------------------------

void F_VXT::tmr_Log_Timer()
{
    SystemState &state = systemState();
    if (state.UnloadAllFlag != 0) {
        tmr_Log.stop();
        return;
    }
    BusyFlag busy(LogBusy);
    // A dongle that went silent after a swap sends no reply that could end its group's hold.
    for (qint16 g = 0; g < GroupCount; ++g)
        if (alarmMailHoldIn(g))
            composeReleasedAlarmMails(g);
    reloadGroupsUnreadInTheOutage();
    qint16 step = 0;
    int x0 = 0, x1 = 0, x2 = 0, x3 = 0;
    try {
        const DebugSettings &debug = currentSettings().Debug;
        step = 1;
        const QDateTime tickTime = Clock::now();
        LogDueCheck logDue(tickTime.toSecsSinceEpoch());
        const auto yield = [] {
            QCoreApplication::processEvents();
        };
        // Compared as model texts: one word each, for every outlet and fan of the site.
        const ModelText noValue = noValueText();
        for (x0 = 0; x0 < GroupCount; ++x0) {
            x1 = x2 = x3 = 0;
            const IPDGroupRecord &group = ipdGroupRecord(x0);
            if (group.Status != u"1" || group.Enable != u"1")
                continue;
            const qint16 g = qint16(x0);
            for (x1 = 0; x1 < BoxCount; ++x1) {
                x2 = x3 = 0;
                MFRecord &box = mfRecord(x0, x1);
                if (box.SearchStatus != u"0" || box.Enable != u"1")
                    continue;
                const qint16 b = qint16(x1);
                step = 5;
                if (logDue(box, debug.debug_mf_log_todb_interval)) {
                    LogDueCheck::logged(box);
                    database_.ToSET_MFLog(g, b);
                    yield();
                    database_.ToSET_DoorLog(g, b);
                    yield();
                }
                step = 6;
                for (x2 = 0; x2 < UnitCount; ++x2) {
                    x3 = 0;
                    PDURecord &pdu = pduRecord(x0, x1, x2);
                    if (pdu.SearchStatus != u"0" || pdu.Enable != u"1")
                        continue;
                    const qint16 u = qint16(x2);
                    if (logDue(pdu, debug.debug_pdu_log_todb_interval)) {
                        LogDueCheck::logged(pdu);
                        database_.ToSET_PDULog(g, b, u, pdu.RTCStatus);
                        yield();
                        database_.ToSET_PDUSensorLog(g, b, u);
                        yield();
                    }
                    // The walk waits on memory, an outlet's words lying a record apart: the
                    // words of the outlets a few turns ahead are asked for early.
                    PDUOutletRecord *const outlets = &pduOutletRecord(x0, x1, x2, 0);
                    for (int ahead = 0; ahead < OutletsFetchedAhead; ++ahead)
                        fetchLogWords(outlets[ahead]);
                    for (x3 = 0; x3 < PDUOutletCount; ++x3) {
                        if (x3 + OutletsFetchedAhead < PDUOutletCount)
                            fetchLogWords(outlets[x3 + OutletsFetchedAhead]);
                        PDUOutletRecord &outlet = outlets[x3];
                        if (outlet.OutletID == noValue)
                            continue;
                        if (logDue(outlet, debug.debug_outlet_log_todb_interval)) {
                            LogDueCheck::logged(outlet);
                            database_.ToSET_PDUOutletLog(g, b, u, qint16(x3),
                                                         pduRecord(x0, x1, x2).RTCStatus);
                            yield();
                        }
                    }
                }
                step = 7;
                for (x2 = 0; x2 < UnitCount; ++x2) {
                    x3 = 0;
                    FanUnitRecord &unit = fanUnitRecord(x0, x1, x2);
                    if (unit.SearchStatus != u"0" || unit.Enable != u"1")
                        continue;
                    const qint16 u = qint16(x2);
                    if (logDue(unit, debug.debug_fanunit_log_todb_interval)) {
                        LogDueCheck::logged(unit);
                        database_.ToSET_FanUnitLog(g, b, u);
                        yield();
                    }
                    for (x3 = 0; x3 < FanUnitFanCount; ++x3) {
                        FanUnitFanRecord &fan = fanUnitFanRecord(x0, x1, x2, x3);
                        if (fan.FanID == noValue)
                            continue;
                        if (logDue(fan, debug.debug_fanunitfan_log_todb_interval)) {
                            LogDueCheck::logged(fan);
                            database_.ToSET_FanUnitFanLog(g, b, u, qint16(x3));
                            yield();
                        }
                    }
                }
            }
        }
        x0 = x1 = x2 = x3 = 0;

        step = 8;
        const QDateTime lastPass = parseStamp(state.LastKWhLogTime);
        const bool due = debug.debug_kwh_log_todb_interval >= 1
            ? lastPass.secsTo(tickTime) > debug.debug_kwh_log_todb_interval
            : lastPass.date().daysTo(tickTime.date()) > 0;
        if (due) {
            step = 9;
            for (x0 = 0; x0 < GroupCount; ++x0) {
                for (x1 = 0; x1 < BoxCount; ++x1) {
                    for (x2 = 0; x2 < UnitCount; ++x2) {
                        qint16 &pending = state.PDUKWhChanged(x0, x1, x2);
                        if (pending == 0)
                            continue;
                        const bool written = database_.ToSET_PDUkWhLog(
                            qint16(x0), qint16(x1), qint16(x2), pduRecord(x0, x1, x2).RTCStatus);
                        QCoreApplication::processEvents();
                        // A row that was not written keeps its counters for the next pass.
                        if (!written)
                            continue;
                        pending = 0;
                        ResetPDUKWhTotals(x0, x1, x2);
                    }
                }
            }
            x0 = x1 = x2 = 0;
            step = 10;
            state.LastKWhLogTime = DateToText(Clock::now(), 1);
        }
    } catch (const std::exception &error) {
        logFailureMessage(procedureSource(u"tmr_Log_Timer"), step,
                          u"(x0/x1/x2/x3="_s + QString::number(x0) + u"/"_s + QString::number(x1)
                              + u"/"_s + QString::number(x2) + u"/"_s + QString::number(x3)
                              + u"), "_s + failureMessage(error));
    }
}

} // namespace vxt
