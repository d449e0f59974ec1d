/*
 * Builds the text of a device event: GetDeviceEventText cuts the key, finds its code in a table
 * and extends the row's fixed description with phrases that name the device. A row lists its
 * phrases in the order shown, and phraseText fills them from the model by the key's box, unit and
 * item. Rows about a sensor, lamp or output of the box also say which names they may show. The
 * table is constant after its first use, while the model is read at each call, so a text shows the
 * levels and labels of that moment.
 */
#include "alerts/device_event_text.h"

#include "alerts/event_key.h"
#include "alerts/event_text.h"
#include "alerts/outlet_circuit.h"
#include "foundation/device_model.h"

#include <QHash>
#include <initializer_list>
#include <vector>

namespace vxt {

namespace {

// The pieces a description can be continued with. Which key field a piece reads depends on the
// piece: circuits, outlets, fans and the sensors of PDUs and fan units go by the item, box sensor
// names and schedules by the unit.
enum class Phrase {
    Group,
    Box,
    PDU,
    Circuit,
    // The circuit an outlet is on, found through the outlet's record. Circuit above takes the item
    // field as the circuit, but in an outlet key that field is the outlet.
    OutletCircuit,
    Outlet,
    PDUSensor,
    FanUnitUpper, // "Fan Unit level "
    FanUnitLower, // "Fan unit level "
    Fan,
    FanSensor,
    Schedule,
    Name,
};

// Which EC box sensor, lamp or output names a code may show, by the key's unit field.
enum class Names {
    None,
    TH, // 0-1
    SmokeShock, // 2-3
    Water, // 4-5
    Doors, // 6-9
    Sensors, // 0-5
    AllSensors, // 0-9
    Lamps, // 0-1
    Output, // MSO: the unit chooses the output, the item the alarm source
};

// One row of the event table. The two texts point to literals, which live as long as the process.
// The phrases are copied into a vector because the lists they come from end with the function that
// builds the table.
struct DeviceEvent
{
    const char16_t *category;
    const char16_t *description;
    std::vector<Phrase> phrases;
    Names names = Names::None;
};

using P = Phrase;

// Filled once, on the first call, by a lambda run on the spot, and const from then on, so a found
// row may be used by reference. The mails take their titles from mailCodes() in alarm_mail.cpp; a
// change of wording here does not reach them.
const QHash<QString, DeviceEvent> &deviceEvents()
{
    static const QHash<QString, DeviceEvent> table = [] {
        QHash<QString, DeviceEvent> t;
        // insert replaces an entry with the same key, so a code added twice would keep its later
        // row without any sign.
        auto add = [&t](const char16_t *code, const char16_t *category, const char16_t *description,
                        std::initializer_list<Phrase> phrases, Names names = Names::None) {
            t.insert(QString::fromUtf16(code), DeviceEvent {category, description, phrases, names});
        };
        // Deduced as an initializer_list, which only refers to its elements; they last as long as
        // these locals. add copies them into the row's vector, so the table does not depend on
        // them once the lambda has returned.
        const auto BoxPDU = {P::Box, P::PDU};
        const auto BoxPDUCircuit = {P::Box, P::PDU, P::Circuit};
        // The circuit stands before the outlet. With box level 1, PDU level 2, circuit label A and
        // outlet number 7, a PO002 reads "Outlet amp. alarm - Box level 1 - PDU level 2 - A -
        // Outlet 7".
        const auto BoxPDUOutlet = {P::Box, P::PDU, P::OutletCircuit, P::Outlet};
        const auto BoxPDUSensor = {P::Box, P::PDU, P::PDUSensor};
        // Goes with a Names value in each row that uses it. Left at None, the name would be empty
        // and the description would end in a bare dash.
        const auto BoxName = {P::Box, P::Name};

        // Device states.
        add(u"IPD01", u"Master IP connection", u"Master IP disconnection", {P::Group});
        add(u"IPD02", u"Master IP connection", u"Master IP reconnection", {P::Group});
        add(u"MF001", u"EC box connection", u"EC box disconnection", {P::Box});
        add(u"MF002", u"EC box connection", u"EC box reconnection", {P::Box});
        add(u"PP001", u"PDU connection", u"PDU disconnection", BoxPDU);
        add(u"PP002", u"PDU connection", u"PDU reconnection", BoxPDU);
        add(u"PC001", u"PDU configuration", u"PDU circuit breaker tripped", BoxPDUCircuit);
        add(u"PC002", u"PDU configuration", u"PDU circuit breaker return normal", BoxPDUCircuit);
        add(u"PC003", u"PDU configuration", u"PDU circuit amp. normal", BoxPDUCircuit);
        add(u"PC004", u"PDU configuration", u"PDU circuit amp. alarm", BoxPDUCircuit);
        add(u"PC005", u"PDU configuration", u"PDU circuit amp. rising alert", BoxPDUCircuit);
        add(u"PC006", u"PDU configuration", u"PDU circuit amp. low alert", BoxPDUCircuit);
        add(u"PS001", u"PDU TH connection", u"TH sensor disconnection", BoxPDUSensor);
        add(u"PS002", u"PDU TH connection", u"TH sensor reconnection", BoxPDUSensor);
        add(u"PS003", u"PDU TH configuration", u"TH sensor temp. normal", BoxPDUSensor);
        add(u"PS004", u"PDU TH configuration", u"TH sensor temp. alarm", BoxPDUSensor);
        add(u"PS005", u"PDU TH configuration", u"TH sensor temp. rising alert", BoxPDUSensor);
        add(u"PS006", u"PDU TH configuration", u"TH sensor humid. normal", BoxPDUSensor);
        add(u"PS007", u"PDU TH configuration", u"TH sensor humid. alarm", BoxPDUSensor);
        add(u"PS008", u"PDU TH configuration", u"TH sensor humid. rising alert", BoxPDUSensor);
        add(u"PO001", u"Outlet configuration", u"Outlet amp. normal", BoxPDUOutlet);
        add(u"PO002", u"Outlet configuration", u"Outlet amp. alarm", BoxPDUOutlet);
        add(u"PO003", u"Outlet configuration", u"Outlet amp. rising alert", BoxPDUOutlet);
        add(u"PO004", u"Outlet configuration", u"Outlet amp. low alert", BoxPDUOutlet);
        // Device states write "Fan Unit level", the setting confirmations further down "Fan unit
        // level"; MFS30 and MFS31 are confirmations that keep the capital. Code that compares
        // finished texts has to reckon with both.
        add(u"FU001", u"Fan unit connection", u"Fan unit disconnection", {P::Box, P::FanUnitUpper});
        add(u"FU002", u"Fan unit connection", u"Fan unit reconnection", {P::Box, P::FanUnitUpper});
        add(u"FF001", u"Individual fan configuration", u"Fan normal",
            {P::Box, P::FanUnitUpper, P::Fan});
        add(u"FF002", u"Individual fan configuration", u"Fan failure",
            {P::Box, P::FanUnitUpper, P::Fan});
        const auto BoxFanSensorUpper = {P::Box, P::FanUnitUpper, P::FanSensor};
        add(u"FS001", u"Fan unit temp. connection", u"Temp. sensor disconnection",
            BoxFanSensorUpper);
        add(u"FS002", u"Fan unit temp. connection", u"Temp. sensor reconnection",
            BoxFanSensorUpper);
        add(u"FS003", u"Fan unit temp. configuration", u"Temp. sensor temp. normal",
            BoxFanSensorUpper);
        add(u"FS004", u"Fan unit temp. configuration", u"Temp. sensor temp. alarm",
            BoxFanSensorUpper);
        add(u"FS005", u"Fan unit temp. configuration", u"Temp. sensor temp. rising alert",
            BoxFanSensorUpper);

        // EC box sensor states.
        add(u"DR001", u"Door configuration", u"Door closed", BoxName, Names::Doors);
        add(u"DR002", u"Door configuration", u"Door opened", BoxName, Names::Doors);
        add(u"SS001", u"EC Box TH connection", u"TH sensor disconnection", BoxName, Names::TH);
        add(u"SS002", u"EC Box TH connection", u"TH sensor reconnection", BoxName, Names::TH);
        add(u"SS003", u"EC Box TH configuration", u"TH sensor temp. normal", BoxName, Names::TH);
        add(u"SS004", u"EC Box TH configuration", u"TH sensor temp. alarm", BoxName, Names::TH);
        add(u"SS005", u"EC Box TH configuration", u"TH sensor temp. rising alert", BoxName,
            Names::TH);
        // The humidity codes do not run in sequence: normal is SS010, alarm SS006 and rising alert
        // SS007, as in the mail table.
        add(u"SS010", u"EC Box TH configuration", u"TH sensor humid. normal", BoxName, Names::TH);
        add(u"SS006", u"EC Box TH configuration", u"TH sensor humid. alarm", BoxName, Names::TH);
        add(u"SS007", u"EC Box TH configuration", u"TH sensor humid. rising alert", BoxName,
            Names::TH);
        // Lamp codes, like the door codes above, have a text here but no row in mailCodes(), so
        // ComposeAlarmMail gives "" for them.
        add(u"SS008", u"EC Box sensor configuration", u"Lamp on", BoxName, Names::Lamps);
        add(u"SS009", u"EC Box sensor configuration", u"Lamp off", BoxName, Names::Lamps);
        add(u"SS011", u"EC Box sensor configuration", u"Water sensor disconnection", BoxName,
            Names::Water);
        add(u"SS012", u"EC Box sensor configuration", u"Water sensor reconnection", BoxName,
            Names::Water);
        add(u"SS013", u"EC Box sensor configuration", u"Water sensor normal", BoxName,
            Names::Water);
        add(u"SS014", u"EC Box sensor configuration", u"Water sensor alarm", BoxName, Names::Water);
        add(u"SS015", u"EC Box sensor configuration", u"Smoke / shock sensor normal", BoxName,
            Names::SmokeShock);
        add(u"SS016", u"EC Box sensor configuration", u"Smoke / shock sensor alarm", BoxName,
            Names::SmokeShock);

        // PDU setting confirmations.
        add(u"PPS01", u"PDU configuration", u"Reset PDU peak amp.", BoxPDUCircuit);
        add(u"PPS02", u"PDU configuration", u"Reset PDU kWh", BoxPDUCircuit);
        // PPS03 and PPS04 begin like the PDU codes around them but are about an outlet, so their
        // item field is read as an outlet; in PPS01 and PPS02 it is a circuit.
        add(u"PPS03", u"Outlet configuration", u"Switch outlet off", BoxPDUOutlet);
        add(u"PPS04", u"Outlet configuration", u"Switch outlet on", BoxPDUOutlet);
        add(u"PPS05", u"PDU configuration", u"Change PDU name", BoxPDU);
        add(u"PPS06", u"PDU configuration", u"Change PDU location", BoxPDU);
        add(u"PPS07", u"PDU configuration", u"Change PDU alarm amp.", BoxPDUCircuit);
        add(u"PPS08", u"PDU configuration", u"Change PDU rising alert amp.", BoxPDUCircuit);
        add(u"PPS09", u"PDU configuration", u"Change PDU low alert amp.", BoxPDUCircuit);
        add(u"POS01", u"Outlet configuration", u"Reset outlet peak amp.", BoxPDUOutlet);
        add(u"POS02", u"Outlet configuration", u"Reset outlet kWh", BoxPDUOutlet);
        add(u"POS03", u"Outlet configuration", u"Change outlet name", BoxPDUOutlet);
        add(u"POS04", u"Outlet configuration", u"Change outlet power up sequence delay",
            BoxPDUOutlet);
        add(u"POS05", u"Outlet configuration", u"Change outlet alarm amp.", BoxPDUOutlet);
        add(u"POS06", u"Outlet configuration", u"Change outlet rising alert amp.", BoxPDUOutlet);
        // The outlet's low-alert change shows the PDU's text.
        add(u"POS07", u"Outlet configuration", u"Change PDU low alert amp.", BoxPDUOutlet);
        add(u"PSS01", u"PDU TH configuration", u"Deactivate TH sensor", BoxPDUSensor);
        add(u"PSS02", u"PDU TH configuration", u"Activate TH sensor", BoxPDUSensor);
        add(u"PSS03", u"PDU TH configuration", u"Change TH sensor location", BoxPDUSensor);
        add(u"PSS04", u"PDU TH configuration", u"Change TH sensor alarm temp.", BoxPDUSensor);
        add(u"PSS05", u"PDU TH configuration", u"Change TH sensor rising alert temp.",
            BoxPDUSensor);
        add(u"PSS06", u"PDU TH configuration", u"Change TH sensor alarm humid.", BoxPDUSensor);
        add(u"PSS07", u"PDU TH configuration", u"Change TH sensor rising alert humid.",
            BoxPDUSensor);

        // Fan unit setting confirmations.
        const auto BoxFanUnit = {P::Box, P::FanUnitLower};
        const auto BoxFanUnitFan = {P::Box, P::FanUnitLower, P::Fan};
        const auto BoxFanUnitSensor = {P::Box, P::FanUnitLower, P::FanSensor};
        add(u"FFS01", u"Individual fan configuration", u"Switch fan off", BoxFanUnitFan);
        add(u"FFS02", u"Individual fan configuration", u"Switch fan on", BoxFanUnitFan);
        add(u"FFS03", u"Fan unit configuration", u"Change unit CFM to normal", BoxFanUnit);
        add(u"FFS04", u"Fan unit configuration", u"Change unit CFM to high", BoxFanUnit);
        add(u"FFS05", u"Fan unit configuration", u"Change unit CFM to max.", BoxFanUnit);
        add(u"FFS06", u"Fan unit configuration", u"Change unit name", BoxFanUnit);
        add(u"FFS07", u"Fan unit configuration", u"Change unit location", BoxFanUnit);
        add(u"FFS08", u"Individual fan configuration", u"Switch fan off", BoxFanUnitFan);
        add(u"FFS09", u"Individual fan configuration", u"Switch fan on", BoxFanUnitFan);
        add(u"FSS01", u"Fan Unit Temp. configuration", u"Deactivate Temp. Sensor",
            BoxFanUnitSensor);
        add(u"FSS02", u"Fan Unit Temp. configuration", u"Activate Temp. Sensor", BoxFanUnitSensor);
        add(u"FSS03", u"Fan Unit Temp. configuration", u"Change Temp. Sensor location",
            BoxFanUnitSensor);
        add(u"FSS04", u"Fan Unit Temp. configuration", u"Disable auto CFM control",
            BoxFanUnitSensor);
        add(u"FSS05", u"Fan Unit Temp. configuration", u"Enable auto CFM control",
            BoxFanUnitSensor);
        add(u"FSS06", u"Fan Unit Temp. configuration", u"Change Temp. Sensor alarm",
            BoxFanUnitSensor);
        add(u"FSS07", u"Fan Unit Temp. configuration", u"Change Temp. Sensor rising alert",
            BoxFanUnitSensor);

        // EC box setting confirmations.
        add(u"DRS01", u"Door configuration", u"Change door location", BoxName, Names::Doors);
        add(u"SSS01", u"Sensor configuration", u"Change sensor location", BoxName, Names::Sensors);
        add(u"SSS02", u"Sensor configuration", u"Change temp. alarm", BoxName, Names::TH);
        add(u"SSS03", u"Sensor configuration", u"Change temp. rising alert", BoxName, Names::TH);
        add(u"SSS04", u"Sensor configuration", u"Change humid. alarm", BoxName, Names::TH);
        add(u"SSS05", u"Sensor configuration", u"Change humid. rising alert", BoxName, Names::TH);
        // Worded like SSS01 but with other names: unit 0 reads "Lamp 1" here and "TH 1" there.
        // MFS40 differs from MFS10 in the same way, so these rows cannot be merged.
        add(u"SSS06", u"Sensor configuration", u"Change sensor location", BoxName, Names::Lamps);
        add(u"MFS01", u"Box configuration", u"Change EC Box name", {P::Box});
        add(u"MFS02", u"Box configuration", u"Change EC Box location", {P::Box});
        // AllSensors takes in the doors: unit 6 gives "Door 1" here, while under the Sensors range
        // of SSS01 it gives no name.
        add(u"MFS10", u"Sensor configuration", u"Disable sensor", BoxName, Names::AllSensors);
        add(u"MFS11", u"Sensor configuration", u"Enable sensor", BoxName, Names::AllSensors);
        // These four end in a blank, so two blanks stand before the first dash.
        add(u"MFS20", u"PDU configuration", u"Disable PDU ", BoxPDU);
        add(u"MFS21", u"PDU configuration", u"Enable PDU ", BoxPDU);
        add(u"MFS30", u"Fan Unit configuration", u"Disable Fan Unit ", {P::Box, P::FanUnitUpper});
        add(u"MFS31", u"Fan Unit configuration", u"Enable Fan Unit ", {P::Box, P::FanUnitUpper});
        add(u"MFS40", u"Sensor configuration", u"Disable sensor", BoxName, Names::Lamps);
        add(u"MFS41", u"Sensor configuration", u"Lamp always off", BoxName, Names::Lamps);
        add(u"MFS42", u"Sensor configuration", u"Lamp always on", BoxName, Names::Lamps);
        add(u"MFS43", u"Sensor configuration", u"On / off lamp by door sensor", BoxName,
            Names::Lamps);
        // The blank at the end parts the verb from the output name, which is added before the
        // phrases. Unit 2 and item 4 on box level 1 give "Disable Buzzer for S1 ( T / TH 1 ) temp.
        // / humid. alarm - Box level 1".
        add(u"MSO01", u"Box configuration", u"Disable ", {P::Box}, Names::Output);
        add(u"MSO02", u"Box configuration", u"Enable ", {P::Box}, Names::Output);
        add(u"MSS01", u"Box configuration", u"Disable outlet schedule", {P::Box, P::Schedule});
        add(u"MSS02", u"Box configuration", u"Enable outlet schedule", {P::Box, P::Schedule});
        add(u"MSS03", u"Box configuration", u"Change outlet schedule name", {P::Box, P::Schedule});
        add(u"MSS04", u"Box configuration", u"Change outlet schedule setting",
            {P::Box, P::Schedule});
        add(u"MIS01", u"EC box configuration", u"Disable EC box", {P::Box});
        add(u"MIS02", u"EC box configuration", u"Enable EC box", {P::Box});
        return t;
    }();
    return table;
}

// Indexed by the key's unit field, so the order is fixed: inserting or moving a name changes what
// the ranges in sensorName return. The lamps are not in here because their units start at 0 again.
const char16_t *const SensorNames[] = {
    u"TH 1",    u"TH 2",   u"Smoke / shock 1", u"Smoke / shock 2", u"Water 1",
    u"Water 2", u"Door 1", u"Door 2",          u"Door 3",          u"Door 4",
};

// The Names value sets a range, and the unit is used as an index only when it lies inside. Water
// with unit 4 gives "Water 1"; with unit 3 it gives an empty text, not "Smoke / shock 2". Lamps
// are answered directly, without the array.
QString sensorName(Names names, int unit)
{
    // Starts as an empty range, so a value that no case handles matches no unit and does not reach
    // the array.
    int first = 0;
    int last = -1;
    switch (names) {
    case Names::TH:
        first = 0, last = 1;
        break;
    case Names::SmokeShock:
        first = 2, last = 3;
        break;
    case Names::Water:
        first = 4, last = 5;
        break;
    case Names::Doors:
        first = 6, last = 9;
        break;
    case Names::Sensors:
        first = 0, last = 5;
        break;
    case Names::AllSensors:
        first = 0, last = 9;
        break;
    case Names::Lamps:
        if (unit == 0)
            return QStringLiteral("Lamp 1");
        if (unit == 1)
            return QStringLiteral("Lamp 2");
        return QString();
    case Names::None:
    case Names::Output:
        return QString();
    }
    // Serves as the bounds check of the array too: the widest range, 0 to 9, covers exactly its
    // ten entries. A range set above must stay within them.
    if (unit < first || unit > last)
        return QString();
    return QString::fromUtf16(SensorNames[unit]);
}

// Any unit other than 2, 3 or 4 gives an empty text; the description then goes straight from the
// verb to "for" and the alarm source.
QString outputName(int unit)
{
    switch (unit) {
    case 2:
        return QStringLiteral("Buzzer");
    case 3:
        return QStringLiteral("Beacon");
    case 4:
        return QStringLiteral("Alarm out");
    default:
        return QString();
    }
}

// The item numbers have a gap where the shown S numbers have none: 5 is S2 and 8 is S3. Items 6
// and 7, like any other not listed, give an empty text.
QString alarmSourceName(int item)
{
    switch (item) {
    case 4:
        return QStringLiteral("S1 ( T / TH 1 ) temp. / humid. alarm");
    case 5:
        return QStringLiteral("S2 ( T / TH 2 ) temp. / humid. alarm");
    case 8:
        return QStringLiteral("S3 ( Smoke / Shock 1 ) alarm");
    case 9:
        return QStringLiteral("S4 ( Smoke / Shock 2 ) alarm");
    case 10:
        return QStringLiteral("S5 ( Water 1 ) alarm");
    case 11:
        return QStringLiteral("S6 ( Water 2 ) alarm");
    default:
        return QString();
    }
}

// Gives one phrase without its separator; the caller puts " - " before each, so an empty result
// still leaves a dash in the text. The names argument matters to the Name phrase alone.
QString phraseText(Phrase phrase, Names names, int group, const EventKeyParts &k)
{
    switch (phrase) {
    case Phrase::Group:
        return QStringLiteral("Master IP group ") + ipdGroupRecord(group).GroupLevel;
    case Phrase::Box:
        return QStringLiteral("Box level ") + mfRecord(group, k.box).MFLevel;
    case Phrase::PDU:
        return QStringLiteral("PDU level ") + pduRecord(group, k.box, k.unit).PDULevel;
    case Phrase::Circuit:
        return pduCircuitRecord(group, k.box, k.unit, k.item).CircuitLabel;
    // The outlet's record is handed to outletCircuitLabel, which the alarm mails call as well, so
    // an event and its mail name the circuit by the same rule.
    case Phrase::OutletCircuit:
        return outletCircuitLabel(group, k.box, k.unit,
                                  pduOutletRecord(group, k.box, k.unit, k.item));
    case Phrase::Outlet:
        return QStringLiteral("Outlet ")
            + pduOutletRecord(group, k.box, k.unit, k.item).OutletNumber;
    case Phrase::PDUSensor:
        return QStringLiteral("Sensor ")
            + pduSensorRecord(group, k.box, k.unit, k.item).SensorLevel;
    case Phrase::FanUnitUpper:
        return QStringLiteral("Fan Unit level ") + fanUnitRecord(group, k.box, k.unit).FanUnitLevel;
    case Phrase::FanUnitLower:
        return QStringLiteral("Fan unit level ") + fanUnitRecord(group, k.box, k.unit).FanUnitLevel;
    case Phrase::Fan:
        return QStringLiteral("Fan ") + fanUnitFanRecord(group, k.box, k.unit, k.item).FanLevel;
    case Phrase::FanSensor:
        return QStringLiteral("Sensor ")
            + fanUnitSensorRecord(group, k.box, k.unit, k.item).SensorLevel;
    // Here the unit field is the schedule's index within the box; the item field is not read.
    case Phrase::Schedule:
        return QStringLiteral("Schedule ")
            + mfOutletScheduleRecord(group, k.box, k.unit).ScheduleLevel;
    case Phrase::Name:
        return sensorName(names, k.unit);
    }
    return QString();
}

} // namespace

// The description grows in a fixed order: the row's own text, for the MSO codes the output and its
// alarm source, then a dash and a phrase for each entry of the row. An FF002 becomes "Fan
// failure", then " - Box level 1", " - Fan Unit level 2" and " - Fan 3".
QString GetDeviceEventText(qint16 group, const QString &key, const QString &requester, qint16 flag)
{
    const EventKeyParts parts = cutEventKey(key);
    const auto found = deviceEvents().constFind(parts.code);
    // An unknown code is not an error: category and description become "-", the requester and flag
    // are passed on as usual, and no device record is looked up.
    if (found == deviceEvents().constEnd())
        return joinEventText(QStringLiteral("-"), QStringLiteral("-"), requester, flag);

    const DeviceEvent &event = *found;
    QString description = QString::fromUtf16(event.description);
    if (event.names == Names::Output)
        description
            += outputName(parts.unit) + QStringLiteral(" for ") + alarmSourceName(parts.item);
    for (const Phrase phrase : event.phrases)
        description += QStringLiteral(" - ") + phraseText(phrase, event.names, group, parts);
    return joinEventText(QString::fromUtf16(event.category), description, requester, flag);
}

} // namespace vxt
