/*
 * Turns a device event key into a mail record: the code in the key is looked up in a table, the
 * rest of the key leads to a model record, and that record gives the identification texts and a
 * pointer to its last-mail time. ComposeAlarmMail may park the key in a list instead, when texts
 * it would name are still to be read. alarmMailTextsRead marks what has arrived,
 * takeReleasedAlarmMails hands back the keys that wait no more, and composeReleasedAlarmMail
 * composes without the waiting step. Two process-wide tables carry the holds and parked mails
 * between calls.
 */
#include "alerts/alarm_mail.h"

#include "alerts/alarm_mail_record.h"
#include "alerts/event_key.h"
#include "alerts/outlet_circuit.h"
#include "foundation/date_text.h"
#include "foundation/device_model.h"
#include "foundation/number_text.h"
#include "foundation/process_state.h"
#include "foundation/reading_texts.h"
#include "foundation/system_state.h"
#include "platform/clock.h"
#include "platform/failure.h"
#include "store/smtp_settings_records.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>
#include <array>
#include <exception>
#include <optional>

namespace vxt {

namespace {

// Selects the branch of mailTarget that finds the record. Connection, temperature and humidity of
// one sensor are separate families because they show different reading lines and stamp different
// times. A new family needs a branch there and, when it belongs to a PDU or fan unit, a place in
// unitDevice.
enum class Family {
    Group,
    Box,
    PDU,
    CircuitBreaker,
    CircuitAmp,
    PDUSensorConnection,
    PDUSensorTemperature,
    PDUSensorHumidity,
    OutletAmp,
    FanUnit,
    Fan,
    FanSensorConnection,
    FanSensorTemperature,
    InsideConnectionTH,
    InsideConnectionWater,
    InsideTemperature,
    InsideHumidity,
    WaterSensor,
    SmokeShockSensor,
};

// Which last-mail time of the family's record a code shares with its kind.
enum class MailTime {
    Connection,
    Breaker,
    Amp,
    Temperature,
    Humidity,
    Fan,
};

// The kind decides how a code is throttled: PC004, PC005 and PC006 share a circuit's amp time, so
// with an interval of 600 a PC005 mailed at 10:00:00 keeps a PC004 at 10:05:00 from being mailed.
// A PC001 goes by the breaker time and is not affected.
struct MailCode
{
    const char16_t *title;
    bool alarm; // false: a return to normal, always mailed, re-arms the kind
    Family family;
    MailTime time;
};

// Built on the first call and kept for the life of the process, so the row that composeAlarmMail
// refers to stays valid. A code without a row here sends no mail.
const QHash<QString, MailCode> &mailCodes()
{
    using F = Family;
    using T = MailTime;
    static const QHash<QString, MailCode> table = {
        {QStringLiteral("IPD01"), {u"Disconnection", true, F::Group, T::Connection}},
        {QStringLiteral("IPD02"), {u"Reconnection", false, F::Group, T::Connection}},
        {QStringLiteral("MF001"), {u"Disconnection", true, F::Box, T::Connection}},
        {QStringLiteral("MF002"), {u"Reconnection", false, F::Box, T::Connection}},
        {QStringLiteral("PP001"), {u"Disconnection", true, F::PDU, T::Connection}},
        {QStringLiteral("PP002"), {u"Reconnection", false, F::PDU, T::Connection}},
        {QStringLiteral("PC001"),
         {u"PDU Circuit breaker tripped", true, F::CircuitBreaker, T::Breaker}},
        {QStringLiteral("PC002"),
         {u"PDU Circuit breaker return normal", false, F::CircuitBreaker, T::Breaker}},
        {QStringLiteral("PC003"), {u"PDU Circuit amp. normal", false, F::CircuitAmp, T::Amp}},
        {QStringLiteral("PC004"), {u"PDU Circuit amp. alarm", true, F::CircuitAmp, T::Amp}},
        {QStringLiteral("PC005"), {u"PDU Circuit amp. rising alert", true, F::CircuitAmp, T::Amp}},
        {QStringLiteral("PC006"), {u"PDU Circuit amp. low alert", true, F::CircuitAmp, T::Amp}},
        {QStringLiteral("PS001"), {u"Disconnection", true, F::PDUSensorConnection, T::Connection}},
        {QStringLiteral("PS002"), {u"Reconnection", false, F::PDUSensorConnection, T::Connection}},
        {QStringLiteral("PS003"),
         {u"TH Sensor temp. normal", false, F::PDUSensorTemperature, T::Temperature}},
        {QStringLiteral("PS004"),
         {u"TH Sensor temp. alarm", true, F::PDUSensorTemperature, T::Temperature}},
        {QStringLiteral("PS005"),
         {u"TH Sensor temp. rising alert", true, F::PDUSensorTemperature, T::Temperature}},
        {QStringLiteral("PS006"),
         {u"TH Sensor humid. normal", false, F::PDUSensorHumidity, T::Humidity}},
        {QStringLiteral("PS007"),
         {u"TH Sensor humid. alarm", true, F::PDUSensorHumidity, T::Humidity}},
        {QStringLiteral("PS008"),
         {u"TH Sensor humid. rising alert", true, F::PDUSensorHumidity, T::Humidity}},
        {QStringLiteral("PO001"), {u"PDU Outlet amp. normal", false, F::OutletAmp, T::Amp}},
        {QStringLiteral("PO002"), {u"PDU Outlet amp. alarm", true, F::OutletAmp, T::Amp}},
        {QStringLiteral("PO003"), {u"PDU Outlet amp. rising alert", true, F::OutletAmp, T::Amp}},
        {QStringLiteral("PO004"), {u"PDU Outlet amp. low alert", true, F::OutletAmp, T::Amp}},
        {QStringLiteral("FU001"), {u"Disconnection", true, F::FanUnit, T::Connection}},
        {QStringLiteral("FU002"), {u"Reconnection", false, F::FanUnit, T::Connection}},
        {QStringLiteral("FF001"), {u"Fan normal", false, F::Fan, T::Fan}},
        {QStringLiteral("FF002"), {u"Fan failure", true, F::Fan, T::Fan}},
        {QStringLiteral("FS001"), {u"Disconnection", true, F::FanSensorConnection, T::Connection}},
        {QStringLiteral("FS002"), {u"Reconnection", false, F::FanSensorConnection, T::Connection}},
        {QStringLiteral("FS003"),
         {u"Temp. Sensor temp. normal", false, F::FanSensorTemperature, T::Temperature}},
        {QStringLiteral("FS004"),
         {u"Temp. Sensor temp. alarm", true, F::FanSensorTemperature, T::Temperature}},
        {QStringLiteral("FS005"),
         {u"Temp. Sensor temp. rising alert", true, F::FanSensorTemperature, T::Temperature}},
        {QStringLiteral("SS001"), {u"Disconnection", true, F::InsideConnectionTH, T::Connection}},
        {QStringLiteral("SS002"), {u"Reconnection", false, F::InsideConnectionTH, T::Connection}},
        {QStringLiteral("SS003"),
         {u"TH Sensor temp. normal", false, F::InsideTemperature, T::Temperature}},
        {QStringLiteral("SS004"),
         {u"TH Sensor temp. alarm", true, F::InsideTemperature, T::Temperature}},
        {QStringLiteral("SS005"),
         {u"TH Sensor temp. rising alert", true, F::InsideTemperature, T::Temperature}},
        {QStringLiteral("SS010"),
         {u"TH Sensor humid. normal", false, F::InsideHumidity, T::Humidity}},
        {QStringLiteral("SS006"),
         {u"TH Sensor humid. alarm", true, F::InsideHumidity, T::Humidity}},
        {QStringLiteral("SS007"),
         {u"TH Sensor humid. rising alert", true, F::InsideHumidity, T::Humidity}},
        {QStringLiteral("SS011"),
         {u"Disconnection", true, F::InsideConnectionWater, T::Connection}},
        {QStringLiteral("SS012"),
         {u"Reconnection", false, F::InsideConnectionWater, T::Connection}},
        // Water and smoke/shock states share the temperature time of their sensor.
        {QStringLiteral("SS013"), {u"Water sensor normal", false, F::WaterSensor, T::Temperature}},
        {QStringLiteral("SS014"), {u"Water sensor alarm", true, F::WaterSensor, T::Temperature}},
        {QStringLiteral("SS015"),
         {u"Smoke / shock sensor normal", false, F::SmokeShockSensor, T::Temperature}},
        {QStringLiteral("SS016"),
         {u"Smoke / shock sensor alarm", true, F::SmokeShockSensor, T::Temperature}},
    };
    return table;
}

// What a mail shows of its device, and the last-mail time it keeps.
struct MailTarget
{
    QStringList parts; // identification parts: subject parts and body lines
    QString readingLine; // second body line, empty when the family has none
    // Points into the model record itself, so writing through it stamps the device. Every branch
    // of mailTarget sets it before returning, and composeAlarmMail dereferences it without a test.
    ModelText *lastMailTime = nullptr;
};

QString withLocation(const QString &name, const QString &location)
{
    return name + QStringLiteral(" (") + location + QStringLiteral(")");
}

QString groupPart(int group)
{
    return QStringLiteral("Master IP group ") + ipdGroupRecord(group).GroupLevel;
}

QString boxPart(int group, int box)
{
    const MFRecord &mf = mfRecord(group, box);
    return withLocation(QStringLiteral("Box level ") + mf.MFLevel, mf.Location);
}

QString pduPart(int group, int box, int unit)
{
    const PDURecord &pdu = pduRecord(group, box, unit);
    return withLocation(QStringLiteral("PDU level ") + pdu.PDULevel, pdu.Location);
}

QString fanUnitPart(int group, int box, int unit)
{
    const FanUnitRecord &fanUnit = fanUnitRecord(group, box, unit);
    return withLocation(QStringLiteral("Fan Unit level ") + fanUnit.FanUnitLevel, fanUnit.Location);
}

// The box's own sensors share one numbering: 0 and 1 are TH, 2 and 3 smoke / shock, 4 and 5 water.
// A number that does not suit the family gives an empty name: a water family with sensor 4 gives
// "Water 1", with sensor 1 nothing.
QString insideSensorName(Family family, int sensor)
{
    switch (family) {
    case Family::InsideConnectionTH:
    case Family::InsideTemperature:
    case Family::InsideHumidity:
        if (sensor == 0)
            return QStringLiteral("TH 1");
        if (sensor == 1)
            return QStringLiteral("TH 2");
        break;
    case Family::InsideConnectionWater:
    case Family::WaterSensor:
        if (sensor == 4)
            return QStringLiteral("Water 1");
        if (sensor == 5)
            return QStringLiteral("Water 2");
        break;
    case Family::SmokeShockSensor:
        if (sensor == 2)
            return QStringLiteral("Smoke / shock 1");
        if (sensor == 3)
            return QStringLiteral("Smoke / shock 2");
        break;
    default:
        break;
    }
    return QString();
}

QString ampLine(const QString &loadAmp)
{
    return QStringLiteral("Load amp: ") + AmpText(loadAmp);
}

QString temperatureLine(const QString &reading)
{
    return QStringLiteral("Temp. reading (Celsius): ") + TemperatureText(reading);
}

// Walks from the group inwards to the device the event is about, adding a part at each level. That
// order is the one seen in the subject and the body. The time is only pointed at here;
// composeAlarmMail writes it after the interval check.
MailTarget mailTarget(const MailCode &code, int group, const EventKeyParts &k)
{
    MailTarget t;
    t.parts << groupPart(group);
    switch (code.family) {
    case Family::Group:
        t.lastMailTime = &ipdGroupRecord(group).LastMailTime;
        return t;
    case Family::Box:
        t.parts << boxPart(group, k.box);
        t.lastMailTime = &mfRecord(group, k.box).LastMailTime;
        return t;
    case Family::PDU:
        t.parts << boxPart(group, k.box) << pduPart(group, k.box, k.unit);
        t.lastMailTime = &pduRecord(group, k.box, k.unit).LastMailTime;
        return t;
    case Family::CircuitBreaker:
    case Family::CircuitAmp: {
        t.parts << boxPart(group, k.box) << pduPart(group, k.box, k.unit);
        PDUCircuitRecord &circuit = pduCircuitRecord(group, k.box, k.unit, k.item);
        t.parts << circuit.CircuitLabel;
        if (code.family == Family::CircuitBreaker) {
            t.lastMailTime = &circuit.LastMailTime1;
        } else {
            t.readingLine = ampLine(circuit.LoadAmp);
            t.lastMailTime = &circuit.LastMailTime2;
        }
        return t;
    }
    case Family::PDUSensorConnection:
    case Family::PDUSensorTemperature:
    case Family::PDUSensorHumidity: {
        t.parts << boxPart(group, k.box) << pduPart(group, k.box, k.unit);
        PDUSensorRecord &sensor = pduSensorRecord(group, k.box, k.unit, k.item);
        t.parts << withLocation(QStringLiteral("Sensor ") + sensor.SensorLevel, sensor.Location);
        if (code.family == Family::PDUSensorConnection) {
            t.lastMailTime = &sensor.LastMailTime1;
        } else if (code.family == Family::PDUSensorTemperature) {
            t.readingLine = temperatureLine(sensor.TempReading);
            t.lastMailTime = &sensor.LastMailTime2;
        } else {
            t.readingLine
                = QStringLiteral("Humid. reading (%): ") + HumidityText(sensor.HumidReading);
            t.lastMailTime = &sensor.LastMailTime3;
        }
        return t;
    }
    case Family::OutletAmp: {
        t.parts << boxPart(group, k.box) << pduPart(group, k.box, k.unit);
        PDUOutletRecord &outlet = pduOutletRecord(group, k.box, k.unit, k.item);
        // The item of an outlet key is the outlet, so the key names no circuit. The label is
        // therefore found through the outlet's record, and stands before the outlet number.
        t.parts << outletCircuitLabel(group, k.box, k.unit, outlet)
                << QStringLiteral("Outlet ") + outlet.OutletNumber;
        t.readingLine = ampLine(outlet.LoadAmp);
        t.lastMailTime = &outlet.LastMailTime;
        return t;
    }
    case Family::FanUnit:
        t.parts << boxPart(group, k.box) << fanUnitPart(group, k.box, k.unit);
        t.lastMailTime = &fanUnitRecord(group, k.box, k.unit).LastMailTime;
        return t;
    case Family::Fan: {
        t.parts << boxPart(group, k.box) << fanUnitPart(group, k.box, k.unit);
        FanUnitFanRecord &fan = fanUnitFanRecord(group, k.box, k.unit, k.item);
        t.parts << QStringLiteral("Fan ") + fan.FanLevel;
        t.lastMailTime = &fan.LastMailTime;
        return t;
    }
    case Family::FanSensorConnection:
    case Family::FanSensorTemperature: {
        t.parts << boxPart(group, k.box) << fanUnitPart(group, k.box, k.unit);
        FanUnitSensorRecord &sensor = fanUnitSensorRecord(group, k.box, k.unit, k.item);
        t.parts << withLocation(QStringLiteral("Sensor ") + sensor.SensorLevel, sensor.Location);
        if (code.family == Family::FanSensorConnection) {
            t.lastMailTime = &sensor.LastMailTime1;
        } else {
            t.readingLine = temperatureLine(sensor.TempReading);
            t.lastMailTime = &sensor.LastMailTime2;
        }
        return t;
    }
    case Family::InsideConnectionTH:
    case Family::InsideConnectionWater:
    case Family::InsideTemperature:
    case Family::InsideHumidity:
    case Family::WaterSensor:
    case Family::SmokeShockSensor: {
        // The sensor number stands in the unit position of the key.
        t.parts << boxPart(group, k.box);
        MFISensorRecord &sensor = mfISensorRecord(group, k.box, k.unit);
        t.parts << withLocation(insideSensorName(code.family, k.unit), sensor.Location);
        if (code.family == Family::InsideTemperature)
            t.readingLine = temperatureLine(sensor.Reading01);
        else if (code.family == Family::InsideHumidity)
            t.readingLine = QStringLiteral("Humid. reading (%): ") + DashOrText(sensor.Reading02);
        // Six families share this block, so the kind picks the time. SS014 carries the temperature
        // kind: a water alarm stamps LastMailTime2, and its return to normal, SS013, sets the same
        // field back.
        if (code.time == MailTime::Connection)
            t.lastMailTime = &sensor.LastMailTime1;
        else if (code.time == MailTime::Temperature)
            t.lastMailTime = &sensor.LastMailTime2;
        else
            t.lastMailTime = &sensor.LastMailTime3;
        return t;
    }
    }
    throw Failure(QStringLiteral("5"), QStringLiteral("Invalid procedure call or argument"));
}

// A "YYYY/MM/DD HH:NN:SS" text as a moment on a clock without daylight saving, so the
// difference of two texts is the difference of their wall-clock readings.
QDateTime wallClockMoment(const QString &text)
{
    // Length and blank are tested first, so that mid(11) is exactly the eight characters of the
    // time. In a zone with daylight saving, 01:59:30 to 03:00:30 could count as 60 seconds across
    // the spring change; as UTC it is 3660.
    if (text.size() == 19 && text[10] == u' ') {
        const QDate date = readStampDate(text);
        const QTime time = QTime::fromString(text.mid(11), QStringLiteral("HH:mm:ss"));
        if (date.isValid() && time.isValid())
            return QDateTime(date, time, Qt::UTC);
    }
    throw Failure(QStringLiteral("13"), QStringLiteral("Type mismatch"));
}

// Which unit's texts a mail of the family names besides its box's.
MailDevice unitDevice(Family family)
{
    // The box's own sensors fall under the default although their key fills the unit field: that
    // field is their sensor number, and their mail names no PDU or fan unit.
    switch (family) {
    case Family::PDU:
    case Family::CircuitBreaker:
    case Family::CircuitAmp:
    case Family::PDUSensorConnection:
    case Family::PDUSensorTemperature:
    case Family::PDUSensorHumidity:
    case Family::OutletAmp:
        return MailDevice::PDU;
    case Family::FanUnit:
    case Family::Fan:
    case Family::FanSensorConnection:
    case Family::FanSensorTemperature:
        return MailDevice::FanUnit;
    default:
        return MailDevice::Box;
    }
}

// One box's hold since a login that found another dongle: the texts read since then.
struct SwapHold
{
    QDateTime since;
    // These bytes gather MailTexts bits. A fan unit's Location (1) and SensorLocations (2)
    // together make 3, which is AllTexts, and the wait for that unit is over.
    quint8 boxTexts = 0;
    std::array<quint8, UnitCount> pduTexts {};
    std::array<quint8, UnitCount> fanUnitTexts {};
};

constexpr quint8 AllTexts = quint8(MailTexts::All);

// By group * BoxCount + box.
QHash<int, SwapHold> &swapHolds()
{
    // The number is unique only for boxes 0 to BoxCount - 1; one more in group 0 would land on box
    // 0 of group 1. swapHoldOf tests the bounds before it looks.
    static QHash<int, SwapHold> holds;
    return holds;
}

struct HeldMail
{
    QString eventKey;
    qint16 box;
    MailDevice unit; // Box: the mail names no unit
    int unitIndex;
    int outlet; // an outlet mail's outlet, else -1
    QDateTime heldAt;
    bool unitTold = false; // the unit told its texts, or will tell nothing more
};

// By group, oldest first.
QHash<int, QList<HeldMail>> &heldMails()
{
    // A group's list is never left empty: composeAlarmMail creates it by adding a mail, and
    // takeReleasedAlarmMails erases it with the last one. nothingHeld and alarmMailHoldIn take an
    // entry for a waiting mail.
    static QHash<int, QList<HeldMail>> held;
    return held;
}

bool nothingHeld()
{
    return swapHolds().isEmpty() && heldMails().isEmpty();
}

// Null when the box has no hold or an index is out of range. The pointer goes into the hash, so
// use it before the next insertion or removal there.
SwapHold *swapHoldOf(qint16 group, qint16 box)
{
    if (group < 0 || group >= GroupCount || box < 0 || box >= BoxCount)
        return nullptr;
    const auto found = swapHolds().find(int(group) * BoxCount + int(box));
    return found == swapHolds().end() ? nullptr : &*found;
}

// Null for a unit index out of bounds: such a mail waits for its box only, and its composing
// fails on the index as it would without a hold.
quint8 *textsOf(SwapHold &hold, MailDevice device, int unit)
{
    if (device == MailDevice::Box)
        return &hold.boxTexts;
    if (unit < 0 || unit >= UnitCount)
        return nullptr;
    return device == MailDevice::PDU ? &hold.pduTexts[size_t(unit)]
                                     : &hold.fanUnitTexts[size_t(unit)];
}

// What a mail waits for: after a swap, the texts of its box and unit from the new dongle;
// for an outlet, its number and circuit, at most until the moment passes its holding.
bool waits(qint16 group, const HeldMail &mail, const QDateTime &outletWaitsBegunBefore)
{
    // During a hold a PDU mail waits while the box's byte is 0, waits on when that is 3 but the
    // PDU's byte is still 0, and passes this block when both are 3.
    if (SwapHold *hold = swapHoldOf(group, mail.box)) {
        if (hold->boxTexts != AllTexts)
            return true;
        const quint8 *unitTexts = textsOf(*hold, mail.unit, mail.unitIndex);
        if (unitTexts && *unitTexts != AllTexts)
            return true;
    }
    // An outlet's wait ends in one of three ways: its PDU has answered, its time has run out, or
    // the layout is known. The outlet number is tested first because the lookup below needs
    // indexes that mailToHold has checked.
    if (mail.outlet < 0 || mail.unitTold || mail.heldAt < outletWaitsBegunBefore)
        return false;
    return !outletLayoutKnown(pduOutletRecord(group, mail.box, mail.unitIndex, mail.outlet));
}

// The device a mail is about, for keeping its mails in the order they were composed.
QString deviceOf(const QString &eventKey)
{
    // Drops the last three characters of a five-character code, so PS001 and PS004 with the same
    // key fields give the same text. Other first letters stay apart: a PC mail does not queue
    // behind a PP mail of the same PDU.
    return eventKey.left(2) + eventKey.mid(5);
}

// Keeps a return to normal behind its alarm. If PS004 is parked and PS003 follows once the texts
// are there, mailing PS003 at once would turn the two round.
bool earlierMailHeld(qint16 group, const QString &eventKey)
{
    const auto found = heldMails().constFind(group);
    if (found == heldMails().cend())
        return false;
    const QString device = deviceOf(eventKey);
    for (const HeldMail &mail : *found)
        if (deviceOf(mail.eventKey) == device)
            return true;
    return false;
}

// The mail to hold for the key, when it must wait; none when it goes now.
std::optional<HeldMail> mailToHold(qint16 group, const MailCode &code, const QString &eventKey,
                                   const EventKeyParts &key, const QDateTime &now)
{
    // The dongle group's own mails name no box and never wait. With both tables empty, just an
    // outlet mail can have a reason to wait, so the others leave before a HeldMail is built.
    if (code.family == Family::Group || (nothingHeld() && code.family != Family::OutletAmp))
        return std::nullopt;
    const bool outletInBounds = code.family == Family::OutletAmp && group >= 0 && group < GroupCount
        && key.box >= 0 && key.box < BoxCount && key.unit >= 0 && key.unit < UnitCount
        && key.item >= 0 && key.item < PDUOutletCount;
    const HeldMail mail {
        eventKey, key.box, unitDevice(code.family), key.unit, outletInBounds ? int(key.item) : -1,
        now};
    // The same moment is the mail's heldAt and the limit, and waits compares with a strict
    // less-than, so the time limit cannot end an outlet's wait at this first try.
    if (waits(group, mail, now) || earlierMailHeld(group, eventKey))
        return mail;
    return std::nullopt;
}

} // namespace

void holdDeviceAlarmMails(qint16 group)
{
    if (group < 0 || group >= GroupCount)
        throw IndexOutOfRange();
    // One moment for all boxes, so that the group's holds end together. The fresh SwapHold
    // assigned below also forgets the texts gathered since an earlier login.
    const QDateTime now = Clock::now();
    // Mails still waiting from an earlier login wait on, for this dongle's texts.
    for (qint16 box = 0; box < BoxCount; ++box)
        swapHolds()[int(group) * BoxCount + box] = SwapHold {now};
}

void alarmMailTextsRead(qint16 group, qint16 box, MailDevice device, qint16 unit, MailTexts texts)
{
    if (nothingHeld())
        return; // the reply road, nearly always
    // Bits are added, so a fan unit's two replies may come in either order and a repeated one
    // changes nothing. Without a hold there is nothing to note here, but outlet mails are still
    // served below.
    if (SwapHold *hold = swapHoldOf(group, box))
        if (quint8 *read = textsOf(*hold, device, unit))
            *read |= quint8(texts);
    // A PDU's texts come with its outlets' numbers and circuits.
    if (device != MailDevice::PDU)
        return;
    const auto found = heldMails().find(group);
    if (found == heldMails().end())
        return;
    // Ends the wait even when the PDU's answer left the outlet's layout unknown; otherwise such a
    // mail would stay parked until its time ran out. The mail itself leaves with the next
    // takeReleasedAlarmMails.
    for (HeldMail &mail : *found)
        if (mail.outlet >= 0 && mail.box == box && mail.unitIndex == unit)
            mail.unitTold = true;
}

// The keys leave the list here, so one that the caller does not compose is a lost mail. Composing
// may still give "" for a key, since the mail switch, recipients and interval are tested then.
QStringList takeReleasedAlarmMails(qint16 group, const QDateTime &holdsBegunBefore)
{
    QStringList keys;
    if (nothingHeld())
        return keys;
    // Old holds end before the mails are looked at, so that mails waiting on them come out in this
    // same call. A hold with its texts all read stays until its time is over, but keeps no mail
    // back.
    for (qint16 box = 0; box < BoxCount; ++box)
        if (const SwapHold *hold = swapHoldOf(group, box); hold && hold->since < holdsBegunBefore)
            swapHolds().remove(int(group) * BoxCount + box);
    const auto found = heldMails().find(group);
    if (found == heldMails().end())
        return keys;
    QSet<QString> stillHeld; // devices with an earlier mail that waits
    // Relies on the walk running oldest first: a mail that waits puts its device in stillHeld, and
    // later mails of that device then stay too, even when their own wait is over.
    found->removeIf([&](const HeldMail &mail) {
        const QString device = deviceOf(mail.eventKey);
        if (stillHeld.contains(device) || waits(group, mail, holdsBegunBefore)) {
            stillHeld.insert(device);
            return false;
        }
        keys << mail.eventKey;
        return true;
    });
    if (found->isEmpty())
        heldMails().erase(found);
    return keys;
}

QStringList heldAlarmMailKeys(qint16 group)
{
    QStringList keys;
    const auto found = heldMails().constFind(group);
    if (found != heldMails().cend())
        for (const HeldMail &mail : *found)
            keys << mail.eventKey;
    return keys;
}

bool alarmMailHoldIn(qint16 group)
{
    if (nothingHeld())
        return false;
    if (heldMails().contains(group))
        return true;
    for (qint16 box = 0; box < BoxCount; ++box)
        if (swapHoldOf(group, box))
            return true;
    return false;
}

void resetHeldAlarmMails()
{
    swapHolds().clear();
    heldMails().clear();
}

namespace {

// The bool exists to run the registration during static initialization. The two tables are
// function-local statics, made when first asked for, so the order of start-up does not matter to
// them.
[[maybe_unused]] const bool heldAlarmMailsResetRegistered
    = registerProcessReset(resetHeldAlarmMails);

// Allowed lets composeAlarmMail park the key. Over makes it compose with what is known, so a
// released key cannot be parked a second time.
enum class Waiting { Allowed, Over };

// Stamps the last-mail time as its final step, so a throw or an early return on the way leaves
// that time as it was. A released key runs through the checks again, and its mail carries the time
// and the readings of the release, not those of the event.
QString composeAlarmMail(qint16 group, const QString &eventKey, Waiting waiting)
{
    const EventKeyParts key = cutEventKey(eventKey, KeyFieldRule::AnyCharacters);
    if (smtpServerRecord().Enable != u"1")
        return QString();

    const QDateTime now = Clock::now();
    AlarmMailRecord mail;
    mail.DATETIME = DateToText(now, 0);
    mail.TO = GetAlarmRecipientList();
    if (mail.TO.isEmpty())
        return QString();

    const auto found = mailCodes().constFind(key.code);
    if (found == mailCodes().constEnd())
        return QString();
    const MailCode &code = *found;
    // Comes before mailTarget and the interval check: a parked mail stamps nothing, and both steps
    // are done when it is released.
    if (waiting == Waiting::Allowed) {
        if (std::optional<HeldMail> held = mailToHold(group, code, eventKey, key, now)) {
            heldMails()[group] << *held;
            return QString();
        }
    }
    const MailTarget target = mailTarget(code, group, key);

    // A return to normal skips this block and so is mailed even when the stamp holds no readable
    // time, which it then replaces.
    if (code.alarm) {
        // With an interval of 600 and a last mail at 10:00:00, an alarm at 10:10:00 has 600
        // elapsed and is dropped; at 10:10:01 it goes. The absolute value matters when the clock
        // was set back: a stamp two hours ahead gives -7200, which would otherwise keep alarms
        // back until the clock caught up.
        const qint64 interval = wholeNumber64(smtpServerRecord().Interval);
        const qint64 elapsed
            = wallClockMoment(*target.lastMailTime).secsTo(wallClockMoment(mail.DATETIME));
        if (qAbs(elapsed) <= interval)
            return QString();
    }

    const QString title = QString::fromUtf16(code.title);
    mail.TITLE = title + QStringLiteral(" - ") + target.parts.join(QStringLiteral(" - "));
    QStringList lines {title};
    if (!target.readingLine.isEmpty())
        lines << target.readingLine;
    lines << target.parts;
    // The stamp follows once the texts are complete. A return to normal at 12:00:00 writes
    // 12:00:00 of the day before, so an alarm one minute later finds 86460 seconds elapsed, well
    // over an interval of 600.
    mail.BODY = lines.join(systemState().US);

    *target.lastMailTime = code.alarm ? mail.DATETIME : DateToText(now.addDays(-1), 0);
    return alarmMailRecordText(mail);
}

} // namespace

QString ComposeAlarmMail(qint16 group, const QString &eventKey)
{
    return composeAlarmMail(group, eventKey, Waiting::Allowed);
}

QString composeReleasedAlarmMail(qint16 group, const QString &eventKey)
{
    return composeAlarmMail(group, eventKey, Waiting::Over);
}

// A std::exception while the rows are read ends in "", which composeAlarmMail takes for no
// recipient: no mail is composed, and the error goes no further.
QString GetAlarmRecipientList()
{
    try {
        QStringList addresses;
        for (const SMTPRecipientRecord &recipient : smtpRecipientRecords()) {
            if (!recipient.EmailAddress.isEmpty())
                addresses << recipient.EmailAddress;
        }
        return addresses.join(systemState().US);
    } catch (const std::exception &) {
        return QString();
    }
}

} // namespace vxt
