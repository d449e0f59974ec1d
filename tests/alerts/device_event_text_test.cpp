/*
 * Checks the event line that GetDeviceEventText makes from a group number, a key, a requester and
 * a flag. The code at the start of the key selects category and wording, and the two-digit fields
 * after it select the device records whose texts are added to the description. One large table
 * covers the codes against a fixed device model; the smaller tests cover the requester prefix,
 * short keys, outlets without a known circuit, names outside a sensor family, and the line between
 * unknown codes, which give dashes, and bad fields, which throw.
 */
#include "alerts/device_event_text.h"
#include "foundation/device_model.h"
#include "foundation/system_state.h"
#include "platform/clock.h"
#include "platform/failure.h"

#include <gtest/gtest.h>

using namespace vxt;

namespace {

const QChar RS(30);

// Builds the expected line: category, description, flag and a fixed "-", parted by RS. A change to
// the layout of the line is followed up here for the tests that compare it whole.
QString eventText(const QString &category, const QString &description, const QString &flag)
{
    return category + RS + description + RS + flag + RS + QStringLiteral("-");
}

// Group 2, box 1, unit 2; every other element keeps its reset "-", so a phrase read from the
// wrong element shows up as "-".
class DeviceEventText : public ::testing::Test
{
protected:
    // The texts are one higher than the indexes (box 1 reads 02, outlet 3 reads 04), so an index
    // printed in place of the record's text does not pass.
    void SetUp() override
    {
        Clock::setFixed(QDateTime(QDate(2024, 1, 5), QTime(13, 30, 0)));
        resetDeviceModel();
        resetSystemState();
        ipdGroupRecord(2).GroupLevel = QStringLiteral("03");
        mfRecord(2, 1).MFLevel = QStringLiteral("02");
        // A second box, used by the test for short keys to show that a full box field is followed.
        mfRecord(2, 3).MFLevel = QStringLiteral("04");
        pduRecord(2, 1, 2).PDULevel = QStringLiteral("03");
        // Labelled so that an outlet wrongly sent to circuit 0 shows "Circuit A1" instead of the
        // reset "-".
        pduCircuitRecord(2, 1, 2, 0).CircuitLabel = QStringLiteral("Circuit A1");
        pduCircuitRecord(2, 1, 2, 1).CircuitLabel = QStringLiteral("Circuit A2");
        pduCircuitRecord(2, 1, 2, 3).CircuitLabel = QStringLiteral("Circuit B2");
        pduOutletRecord(2, 1, 2, 3).OutletNumber = QStringLiteral("04");
        // Outlet 3 hangs on circuit 1, so outlet events name "Circuit A2" while circuit events
        // with the same item number name "Circuit B2".
        pduOutletRecord(2, 1, 2, 3).OutletCircuitType = QStringLiteral("1");
        pduSensorRecord(2, 1, 2, 1).SensorLevel = QStringLiteral("02");
        fanUnitRecord(2, 1, 2).FanUnitLevel = QStringLiteral("03");
        fanUnitFanRecord(2, 1, 2, 3).FanLevel = QStringLiteral("04");
        fanUnitSensorRecord(2, 1, 2, 0).SensorLevel = QStringLiteral("01");
        mfOutletScheduleRecord(2, 1, 4).ScheduleLevel = QStringLiteral("05");
    }
    // The device model and the clock are global; both are put back for the tests that follow.
    void TearDown() override
    {
        resetDeviceModel();
        Clock::reset();
    }
};

// One code with the texts it must give. The rows are run without a requester, so the description
// has no prefix.
struct Case
{
    // In MSO keys the unit picks the output (02 buzzer, 03 beacon, 04 alarm out) and the item
    // picks the sensor. MSO02010408 is "enable", box 1, alarm out, item 08, which gives "Enable
    // Alarm out for S3 ( Smoke / Shock 1 ) alarm".
    const char *key;
    const char *category;
    // Compared in full, trailing blanks included: "Disable PDU " ends in a blank and the box
    // phrase starts with one, so two stand in the result.
    const char *description;
};

// Phrases of the fixture.
#define G " - Master IP group 03"
// The phrases carry their own leading " - ", so a row is written as title and phrases side by
// side: "PDU disconnection" B P. The group appears in the master IP events alone; the other device
// phrases begin at the box.
#define B " - Box level 02"
#define P " - PDU level 03"
#define C " - Circuit B2"
// Two phrases from one outlet record: the label of the circuit its circuit type points to, then
// its own number.
#define O " - Circuit A2 - Outlet 04"
#define S " - Sensor 02"
// Differs from the next macro in one capital letter, and the comparison is exact. Events the fan
// unit reports and the MFS30 and MFS31 commands write "Unit"; the FFS and FSS commands write
// "unit".
#define FU " - Fan Unit level 03"
#define Fu " - Fan unit level 03"
#define FAN " - Fan 04"
#define FS " - Sensor 01"
// The schedule's index comes from the unit field: MSS010104 is box 1, schedule 4, whose level text
// is "05".
#define SCH " - Schedule 05"

// Keys: box 01, unit 02; item 03 for circuits, outlets and fans, 01 for PDU sensors, 00 for the
// fan unit sensor; the unit is the sensor, lamp or schedule for box-level families.
const Case Cases[] = {
    {"IPD01", "Master IP connection", "Master IP disconnection" G},
    {"IPD02", "Master IP connection", "Master IP reconnection" G},
    {"MF00101", "EC box connection", "EC box disconnection" B},
    {"MF00201", "EC box connection", "EC box reconnection" B},
    {"PP0010102", "PDU connection", "PDU disconnection" B P},
    {"PP0020102", "PDU connection", "PDU reconnection" B P},
    {"PC001010203", "PDU configuration", "PDU circuit breaker tripped" B P C},
    {"PC002010203", "PDU configuration", "PDU circuit breaker return normal" B P C},
    {"PC003010203", "PDU configuration", "PDU circuit amp. normal" B P C},
    {"PC004010203", "PDU configuration", "PDU circuit amp. alarm" B P C},
    {"PC005010203", "PDU configuration", "PDU circuit amp. rising alert" B P C},
    {"PC006010203", "PDU configuration", "PDU circuit amp. low alert" B P C},
    {"PS001010201", "PDU TH connection", "TH sensor disconnection" B P S},
    {"PS002010201", "PDU TH connection", "TH sensor reconnection" B P S},
    {"PS003010201", "PDU TH configuration", "TH sensor temp. normal" B P S},
    {"PS004010201", "PDU TH configuration", "TH sensor temp. alarm" B P S},
    {"PS005010201", "PDU TH configuration", "TH sensor temp. rising alert" B P S},
    {"PS006010201", "PDU TH configuration", "TH sensor humid. normal" B P S},
    {"PS007010201", "PDU TH configuration", "TH sensor humid. alarm" B P S},
    {"PS008010201", "PDU TH configuration", "TH sensor humid. rising alert" B P S},
    {"PO001010203", "Outlet configuration", "Outlet amp. normal" B P O},
    {"PO002010203", "Outlet configuration", "Outlet amp. alarm" B P O},
    {"PO003010203", "Outlet configuration", "Outlet amp. rising alert" B P O},
    {"PO004010203", "Outlet configuration", "Outlet amp. low alert" B P O},
    {"FU0010102", "Fan unit connection", "Fan unit disconnection" B FU},
    {"FU0020102", "Fan unit connection", "Fan unit reconnection" B FU},
    {"FF001010203", "Individual fan configuration", "Fan normal" B FU FAN},
    {"FF002010203", "Individual fan configuration", "Fan failure" B FU FAN},
    {"FS001010200", "Fan unit temp. connection", "Temp. sensor disconnection" B FU FS},
    {"FS002010200", "Fan unit temp. connection", "Temp. sensor reconnection" B FU FS},
    {"FS003010200", "Fan unit temp. configuration", "Temp. sensor temp. normal" B FU FS},
    {"FS004010200", "Fan unit temp. configuration", "Temp. sensor temp. alarm" B FU FS},
    {"FS005010200", "Fan unit temp. configuration", "Temp. sensor temp. rising alert" B FU FS},
    {"DR0010106", "Door configuration", "Door closed" B " - Door 1"},
    {"DR0020109", "Door configuration", "Door opened" B " - Door 4"},
    {"SS0010100", "EC Box TH connection", "TH sensor disconnection" B " - TH 1"},
    {"SS0020101", "EC Box TH connection", "TH sensor reconnection" B " - TH 2"},
    {"SS0030100", "EC Box TH configuration", "TH sensor temp. normal" B " - TH 1"},
    {"SS0040100", "EC Box TH configuration", "TH sensor temp. alarm" B " - TH 1"},
    {"SS0050100", "EC Box TH configuration", "TH sensor temp. rising alert" B " - TH 1"},
    {"SS0100101", "EC Box TH configuration", "TH sensor humid. normal" B " - TH 2"},
    {"SS0060101", "EC Box TH configuration", "TH sensor humid. alarm" B " - TH 2"},
    {"SS0070101", "EC Box TH configuration", "TH sensor humid. rising alert" B " - TH 2"},
    {"SS0080100", "EC Box sensor configuration", "Lamp on" B " - Lamp 1"},
    {"SS0090101", "EC Box sensor configuration", "Lamp off" B " - Lamp 2"},
    {"SS0110104", "EC Box sensor configuration", "Water sensor disconnection" B " - Water 1"},
    {"SS0120105", "EC Box sensor configuration", "Water sensor reconnection" B " - Water 2"},
    {"SS0130104", "EC Box sensor configuration", "Water sensor normal" B " - Water 1"},
    {"SS0140105", "EC Box sensor configuration", "Water sensor alarm" B " - Water 2"},
    {"SS0150102", "EC Box sensor configuration",
     "Smoke / shock sensor normal" B " - Smoke / shock 1"},
    {"SS0160103", "EC Box sensor configuration",
     "Smoke / shock sensor alarm" B " - Smoke / shock 2"},
    {"PPS01010203", "PDU configuration", "Reset PDU peak amp." B P C},
    {"PPS02010203", "PDU configuration", "Reset PDU kWh" B P C},
    {"PPS03010203", "Outlet configuration", "Switch outlet off" B P O},
    {"PPS04010203", "Outlet configuration", "Switch outlet on" B P O},
    {"PPS050102", "PDU configuration", "Change PDU name" B P},
    {"PPS060102", "PDU configuration", "Change PDU location" B P},
    {"PPS07010203", "PDU configuration", "Change PDU alarm amp." B P C},
    {"PPS08010203", "PDU configuration", "Change PDU rising alert amp." B P C},
    {"PPS09010203", "PDU configuration", "Change PDU low alert amp." B P C},
    {"POS01010203", "Outlet configuration", "Reset outlet peak amp." B P O},
    {"POS02010203", "Outlet configuration", "Reset outlet kWh" B P O},
    {"POS03010203", "Outlet configuration", "Change outlet name" B P O},
    {"POS04010203", "Outlet configuration", "Change outlet power up sequence delay" B P O},
    {"POS05010203", "Outlet configuration", "Change outlet alarm amp." B P O},
    {"POS06010203", "Outlet configuration", "Change outlet rising alert amp." B P O},
    {"POS07010203", "Outlet configuration", "Change PDU low alert amp." B P O},
    {"PSS01010201", "PDU TH configuration", "Deactivate TH sensor" B P S},
    {"PSS02010201", "PDU TH configuration", "Activate TH sensor" B P S},
    {"PSS03010201", "PDU TH configuration", "Change TH sensor location" B P S},
    {"PSS04010201", "PDU TH configuration", "Change TH sensor alarm temp." B P S},
    {"PSS05010201", "PDU TH configuration", "Change TH sensor rising alert temp." B P S},
    {"PSS06010201", "PDU TH configuration", "Change TH sensor alarm humid." B P S},
    {"PSS07010201", "PDU TH configuration", "Change TH sensor rising alert humid." B P S},
    {"FFS01010203", "Individual fan configuration", "Switch fan off" B Fu FAN},
    {"FFS02010203", "Individual fan configuration", "Switch fan on" B Fu FAN},
    {"FFS030102", "Fan unit configuration", "Change unit CFM to normal" B Fu},
    {"FFS040102", "Fan unit configuration", "Change unit CFM to high" B Fu},
    {"FFS050102", "Fan unit configuration", "Change unit CFM to max." B Fu},
    {"FFS060102", "Fan unit configuration", "Change unit name" B Fu},
    {"FFS070102", "Fan unit configuration", "Change unit location" B Fu},
    {"FFS08010203", "Individual fan configuration", "Switch fan off" B Fu FAN},
    {"FFS09010203", "Individual fan configuration", "Switch fan on" B Fu FAN},
    {"FSS01010200", "Fan Unit Temp. configuration", "Deactivate Temp. Sensor" B Fu FS},
    {"FSS02010200", "Fan Unit Temp. configuration", "Activate Temp. Sensor" B Fu FS},
    {"FSS03010200", "Fan Unit Temp. configuration", "Change Temp. Sensor location" B Fu FS},
    {"FSS04010200", "Fan Unit Temp. configuration", "Disable auto CFM control" B Fu FS},
    {"FSS05010200", "Fan Unit Temp. configuration", "Enable auto CFM control" B Fu FS},
    {"FSS06010200", "Fan Unit Temp. configuration", "Change Temp. Sensor alarm" B Fu FS},
    {"FSS07010200", "Fan Unit Temp. configuration", "Change Temp. Sensor rising alert" B Fu FS},
    {"DRS010107", "Door configuration", "Change door location" B " - Door 2"},
    {"SSS010105", "Sensor configuration", "Change sensor location" B " - Water 2"},
    {"SSS020100", "Sensor configuration", "Change temp. alarm" B " - TH 1"},
    {"SSS030101", "Sensor configuration", "Change temp. rising alert" B " - TH 2"},
    {"SSS040100", "Sensor configuration", "Change humid. alarm" B " - TH 1"},
    {"SSS050101", "Sensor configuration", "Change humid. rising alert" B " - TH 2"},
    {"SSS060101", "Sensor configuration", "Change sensor location" B " - Lamp 2"},
    {"MFS0101", "Box configuration", "Change EC Box name" B},
    {"MFS0201", "Box configuration", "Change EC Box location" B},
    {"MFS100108", "Sensor configuration", "Disable sensor" B " - Door 3"},
    {"MFS110103", "Sensor configuration", "Enable sensor" B " - Smoke / shock 2"},
    {"MFS200102", "PDU configuration", "Disable PDU " B P},
    {"MFS210102", "PDU configuration", "Enable PDU " B P},
    {"MFS300102", "Fan Unit configuration", "Disable Fan Unit " B FU},
    {"MFS310102", "Fan Unit configuration", "Enable Fan Unit " B FU},
    {"MFS400100", "Sensor configuration", "Disable sensor" B " - Lamp 1"},
    {"MFS410101", "Sensor configuration", "Lamp always off" B " - Lamp 2"},
    {"MFS420100", "Sensor configuration", "Lamp always on" B " - Lamp 1"},
    {"MFS430101", "Sensor configuration", "On / off lamp by door sensor" B " - Lamp 2"},
    {"MSO01010204", "Box configuration",
     "Disable Buzzer for S1 ( T / TH 1 ) temp. / humid. alarm" B},
    {"MSO02010305", "Box configuration",
     "Enable Beacon for S2 ( T / TH 2 ) temp. / humid. alarm" B},
    {"MSO02010408", "Box configuration", "Enable Alarm out for S3 ( Smoke / Shock 1 ) alarm" B},
    {"MSO01010209", "Box configuration", "Disable Buzzer for S4 ( Smoke / Shock 2 ) alarm" B},
    {"MSO01010210", "Box configuration", "Disable Buzzer for S5 ( Water 1 ) alarm" B},
    {"MSO01010211", "Box configuration", "Disable Buzzer for S6 ( Water 2 ) alarm" B},
    {"MSS010104", "Box configuration", "Disable outlet schedule" B SCH},
    {"MSS020104", "Box configuration", "Enable outlet schedule" B SCH},
    {"MSS030104", "Box configuration", "Change outlet schedule name" B SCH},
    {"MSS040104", "Box configuration", "Change outlet schedule setting" B SCH},
    {"MIS0101", "EC box configuration", "Disable EC box" B},
    {"MIS0201", "EC box configuration", "Enable EC box" B},
};

TEST_F(DeviceEventText, EveryCodeHasItsCategoryDescriptionAndPhrases)
{
    for (const Case &c : Cases) {
        // Adds the key to a failure message, without which a failing row of this long table could
        // not be told from its neighbours.
        SCOPED_TRACE(c.key);
        // Numbers in the unit field are named by the family of the code. Unit 0 is "TH 1" for
        // SS001 but "Lamp 1" for SS008, and doors begin at unit 6, so DR0020109 is "Door 4".
        EXPECT_EQ(GetDeviceEventText(2, QString::fromLatin1(c.key), QString(), 1),
                  eventText(QString::fromLatin1(c.category), QString::fromLatin1(c.description),
                            QStringLiteral("1")));
    }
}

TEST_F(DeviceEventText, RequesterPrefixAndFlag)
{
    // The requester goes in front of the description as "[ admin ] : " and leaves the category
    // alone. An empty requester adds nothing, not even the brackets.
    EXPECT_EQ(GetDeviceEventText(2, QStringLiteral("PPS050102"), QStringLiteral("admin"), 0),
              eventText(QStringLiteral("PDU configuration"),
                        QStringLiteral("[ admin ] : Change PDU name - Box level 02 - PDU level 03"),
                        QStringLiteral("0")));
    // Two blanks before the first dash.
    EXPECT_TRUE(GetDeviceEventText(2, QStringLiteral("MFS210102"), QString(), 1)
                    .contains(QStringLiteral("Enable PDU  - Box level 02")));
}

TEST_F(DeviceEventText, UnknownCodesGiveDashes)
{
    // The code must match in full and in case: "ipd01" is unknown, "SS017" is one past the last SS
    // code in the table, and "MF" is too short to hold a code. None of them throws, and the flag
    // is still passed on.
    for (const char *key : {"XXXXX", "PPS10010203", "SS017", "ipd01", "", "MF"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(GetDeviceEventText(2, QString::fromLatin1(key), QString(), 1),
                  eventText(QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("1")));
    }
    // The prefix is added even when there is no description to go with it.
    EXPECT_EQ(GetDeviceEventText(2, QStringLiteral("ZZ999"), QStringLiteral("admin"), 0),
              eventText(QStringLiteral("-"), QStringLiteral("[ admin ] : -"), QStringLiteral("0")));
}

TEST_F(DeviceEventText, FieldsTheKeyDoesNotReachCountAsZero)
{
    // Gives box 0 a text, so that falling back to index 0 can be told from the reset "-".
    mfRecord(2, 0).MFLevel = QStringLiteral("01");
    // A complete box field is read normally: 03 selects box 3, whose level text is "04".
    EXPECT_EQ(GetDeviceEventText(2, QStringLiteral("MF00103"), QString(), 1),
              eventText(QStringLiteral("EC box connection"),
                        QStringLiteral("EC box disconnection - Box level 04"),
                        QStringLiteral("1")));
    // Half a field is not taken.
    EXPECT_EQ(GetDeviceEventText(2, QStringLiteral("MF0010"), QString(), 1),
              eventText(QStringLiteral("EC box connection"),
                        QStringLiteral("EC box disconnection - Box level 01"),
                        QStringLiteral("1")));
    // Unit and item 0: the PDU and circuit 0 of box 1.
    pduRecord(2, 1, 0).PDULevel = QStringLiteral("01");
    // The key ends after the box. Unit 0 then reads "01" from the line above, and circuit 0 of
    // that unit was not filled, so its label is the reset "-" at the end.
    EXPECT_EQ(
        GetDeviceEventText(2, QStringLiteral("PC00101"), QString(), 1),
        eventText(QStringLiteral("PDU configuration"),
                  QStringLiteral("PDU circuit breaker tripped - Box level 02 - PDU level 01 - -"),
                  QStringLiteral("1")));
}

TEST_F(DeviceEventText, OutletCircuitComesFromTheOutletsCircuitType)
{
    // A reference into the model, so each row changes the outlet that the next call reads.
    PDUOutletRecord &outlet = pduOutletRecord(2, 1, 2, 3);
    const QString key = QStringLiteral("PO002010203");
    // An unread circuit type, "-" or empty, must not turn into circuit 0: it gives "-", while a
    // real "0" gives "Circuit A1". Unlike an alarm mail, the event text does not wait for the
    // circuit and is returned at once.
    const struct
    {
        const char *circuitType;
        const char *label;
    } cases[] = {{"-", "-"}, {"", "-"}, {"3", "Circuit B2"}, {"0", "Circuit A1"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.circuitType);
        outlet.OutletCircuitType = QString::fromLatin1(c.circuitType);
        EXPECT_TRUE(GetDeviceEventText(2, key, QString(), 1)
                        .contains(QStringLiteral("PDU level 03 - ") + QString::fromLatin1(c.label)
                                  + QStringLiteral(" - Outlet 04")));
    }
    // A number past the last circuit, 5, is an error and not an unread value, so it throws instead
    // of giving "-".
    outlet.OutletCircuitType = QStringLiteral("6");
    EXPECT_THROW(GetDeviceEventText(2, key, QString(), 1), Failure);
}

TEST_F(DeviceEventText, NamesOutsideTheFamilyAreEmpty)
{
    // The unit is valid as a number but belongs to another family: unit 4 is a water sensor, which
    // a TH code cannot name. The name is left out and the " - " before it stays, so the
    // description ends in a dash and a blank.
    const struct
    {
        const char *key;
        const char *tail;
    } cases[] = {
        {"SS0010104", "Box level 02 - "}, // water unit for a TH code
        {"SS0150101", "Box level 02 - "},
        {"SS0110106", "Box level 02 - "},
        {"DRS010102", "Box level 02 - "},
        {"SSS010106", "Box level 02 - "},
        {"SSS020102", "Box level 02 - "},
        {"SSS060102", "Box level 02 - "},
        {"MFS100110", "Box level 02 - "},
        // The unit only chooses a name here; the box record is all that is read.
        {"SS0010112", "Box level 02 - "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        const QStringList parts
            = GetDeviceEventText(2, QString::fromLatin1(c.key), QString(), 1).split(RS);
        // A fatal check, as parts[1] below needs the line to have split into its four fields.
        ASSERT_EQ(parts.size(), 4);
        EXPECT_TRUE(parts[1].endsWith(QString::fromLatin1(c.tail))) << parts[1].toStdString();
    }
    // Item 06 matches none of the sensors 04, 05 and 08 to 11. The gap between "for" and the box
    // phrase keeps both blanks.
    EXPECT_EQ(GetDeviceEventText(2, QStringLiteral("MSO01010206"), QString(), 1).split(RS)[1],
              QStringLiteral("Disable Buzzer for  - Box level 02"));
    // Here the output is the unknown part: unit 01 is not among 02 to 04, so the word after
    // "Enable" is missing while the sensor text is still found.
    EXPECT_EQ(GetDeviceEventText(2, QStringLiteral("MSO02010104"), QString(), 1).split(RS)[1],
              QStringLiteral("Enable  for S1 ( T / TH 1 ) temp. / humid. alarm - Box level 02"));
}

TEST_F(DeviceEventText, BadFieldsAndIndexesThrow)
{
    // The codes are known, so a bad field counts as an error and not as an unknown event. The
    // indexes are the first ones past the end, for example outlet 72 after 71 and fan 9 after 8.
    // The last key shows that the unit field is parsed even for a box event that does not print
    // it.
    for (const char *key : {
             "PC001010206", // no seventh circuit
             "PC0011A0203", // box not a number
             "PP0011602", // box 16
             "PP0010104", // unit 4
             "PO001010272", // outlet 72
             "PS001010202", // PDU sensor 2
             "FF001010209", // fan 9
             "FS001010201", // fan unit sensor 1
             "MSS010106", // schedule 6
             "MF00101 x", // unit field not a number
         }) {
        SCOPED_TRACE(key);
        EXPECT_THROW(GetDeviceEventText(2, QString::fromLatin1(key), QString(), 1), Failure);
    }
    // The group comes from the caller and not from the key, and it is checked at both ends, 50 and
    // -1.
    EXPECT_THROW(GetDeviceEventText(50, QStringLiteral("IPD01"), QString(), 1), Failure);
    EXPECT_THROW(GetDeviceEventText(-1, QStringLiteral("MF00101"), QString(), 1), Failure);
    // Any whole number is taken, two digits or not.
    EXPECT_EQ(GetDeviceEventText(2, QStringLiteral("MF001 1"), QString(), 1).split(RS)[1],
              QStringLiteral("EC box disconnection - Box level 02"));
}

} // namespace
