/*
 * Checks the record ComposeAlarmMail builds for a device alarm, the rules that hold a mail back,
 * and the queue in which a mail waits until its device's texts are read. The fixture fills one
 * path through the global device model and fixes the clock, so that expected records can be
 * compared text for text. A composed mail writes a last-mail time into the model, and that time
 * decides whether a following alarm goes out, so several tests set the times back between calls.
 * Waiting mails are taken as keys by takeReleasedAlarmMails and then turned into records by
 * composeReleasedAlarmMail.
 */
#include "alerts/alarm_mail.h"
#include "foundation/device_model.h"
#include "foundation/system_state.h"
#include "platform/clock.h"
#include "platform/failure.h"
#include "store/smtp_settings_records.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace vxt;

namespace {

// The two separators nest: RS parts the seven fields of a mail record, and US parts the entries
// inside the recipient and body fields.
const QChar RS(30);
const QChar US(31);
const QString Now = QStringLiteral("2024/01/05 13:30:00");
// What a return to normal stamps at Now: exactly one day back. An alarm that follows sees a gap of
// 86400 s, far over the 600 s interval, and goes out at once.
const QString Yesterday = QStringLiteral("2024/01/04 13:30:00");
const QString Earlier = QStringLiteral("2024/01/05 13:00:00"); // beyond the interval of 600 s

// Group 2, box 1, unit 2: circuit and outlet 3, PDU sensor 1, fan 3, fan unit sensor 0.
class AlarmMail : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Fixed before the resets, so that whatever they take from the clock agrees with Now, and
        // stamped times can be compared to the second.
        Clock::setFixed(QDateTime(QDate(2024, 1, 5), QTime(13, 30, 0)));
        resetDeviceModel();
        resetHeldAlarmMails();
        resetSystemState();
        resetSmtpSettingsRecords();
        smtpServerRecord().Enable = QStringLiteral("1");
        smtpServerRecord().Interval = QStringLiteral("600");
        // Slots 1 and 3 are filled and the others stay blank, so the expected list of two
        // addresses also shows that blank slots leave no empty entry between them.
        smtpRecipientRecords()[1].EmailAddress = QStringLiteral("a@x.test");
        smtpRecipientRecords()[3].EmailAddress = QStringLiteral("b@x.test");

        // The level texts differ from the record indexes (group 2 reads 03, box 1 reads 02), so a
        // subject built from an index instead of the record's text would fail.
        ipdGroupRecord(2).GroupLevel = QStringLiteral("03");
        mfRecord(2, 1).MFLevel = QStringLiteral("02");
        mfRecord(2, 1).Location = QStringLiteral("Row A");
        PDURecord &pdu = pduRecord(2, 1, 2);
        pdu.PDULevel = QStringLiteral("03");
        pdu.Location = QStringLiteral("Rack 7");
        // Circuit 0 has a label of its own, so a mail that falls back to index 0 shows "Circuit
        // A1" and is caught. Circuit 3 is the one the circuit keys name, circuit 1 the one the
        // outlet belongs to.
        pduCircuitRecord(2, 1, 2, 0).CircuitLabel = QStringLiteral("Circuit A1");
        pduCircuitRecord(2, 1, 2, 1).CircuitLabel = QStringLiteral("Circuit A2");
        pduCircuitRecord(2, 1, 2, 3).CircuitLabel = QStringLiteral("Circuit B2");
        // Readings are held without a decimal point and the mail puts one before the last digit:
        // "123" becomes 12.3 and the outlet's "045" becomes 04.5, leading zero kept.
        pduCircuitRecord(2, 1, 2, 3).LoadAmp = QStringLiteral("123");
        PDUOutletRecord &outlet = pduOutletRecord(2, 1, 2, 3);
        outlet.OutletNumber = QStringLiteral("04");
        // Index of the circuit that feeds the outlet. An outlet mail names circuit 1, "Circuit
        // A2", although the item number in its key is 3.
        outlet.OutletCircuitType = QStringLiteral("1");
        outlet.LoadAmp = QStringLiteral("045");
        PDUSensorRecord &sensor = pduSensorRecord(2, 1, 2, 1);
        sensor.SensorLevel = QStringLiteral("02");
        sensor.Location = QStringLiteral("Front");
        sensor.TempReading = QStringLiteral("0235");
        sensor.HumidReading = QStringLiteral("455");
        fanUnitRecord(2, 1, 2).FanUnitLevel = QStringLiteral("03");
        fanUnitRecord(2, 1, 2).Location = QStringLiteral("Top");
        fanUnitFanRecord(2, 1, 2, 3).FanLevel = QStringLiteral("04");
        FanUnitSensorRecord &fanSensor = fanUnitSensorRecord(2, 1, 2, 0);
        fanSensor.SensorLevel = QStringLiteral("01");
        fanSensor.Location = QStringLiteral("Inlet");
        fanSensor.TempReading = QStringLiteral("0301");
        // The location carries the sensor's index, so a wrong sensor shows in the subject.
        // Reading01 "0245" is mailed as 024.5, while Reading02 "512" is mailed unchanged, unlike
        // the PDU sensor's humidity.
        for (int s = 0; s < MFISensorCount; ++s) {
            MFISensorRecord &inside = mfISensorRecord(2, 1, s);
            inside.Location = QStringLiteral("Spot %1").arg(s);
            inside.Reading01 = QStringLiteral("0245");
            inside.Reading02 = QStringLiteral("512");
        }
    }
    // The model, the waiting mails and the clock are global, so what a test leaves in them would
    // reach the tests that run after it.
    void TearDown() override
    {
        resetDeviceModel();
        resetHeldAlarmMails();
        resetSmtpSettingsRecords();
        Clock::reset();
    }

    // Ties a short name to the address of a last-mail time in the global model. Writing through
    // the pointer changes the record that ComposeAlarmMail reads.
    struct TimeField
    {
        QString name;
        ModelText *field;
    };
    // Every last-mail time of the fixture's devices.
    static std::vector<TimeField> timeFields()
    {
        // The names are the ones Kind::field refers to, so both tables must spell them alike. A
        // device that reports several independent things has several times: a circuit has one for
        // the breaker and one for the load.
        std::vector<TimeField> f = {
            {"group", &ipdGroupRecord(2).LastMailTime},
            {"box", &mfRecord(2, 1).LastMailTime},
            {"pdu", &pduRecord(2, 1, 2).LastMailTime},
            {"circuit1", &pduCircuitRecord(2, 1, 2, 3).LastMailTime1},
            {"circuit2", &pduCircuitRecord(2, 1, 2, 3).LastMailTime2},
            {"outlet", &pduOutletRecord(2, 1, 2, 3).LastMailTime},
            {"pduSensor1", &pduSensorRecord(2, 1, 2, 1).LastMailTime1},
            {"pduSensor2", &pduSensorRecord(2, 1, 2, 1).LastMailTime2},
            {"pduSensor3", &pduSensorRecord(2, 1, 2, 1).LastMailTime3},
            {"fanUnit", &fanUnitRecord(2, 1, 2).LastMailTime},
            {"fan", &fanUnitFanRecord(2, 1, 2, 3).LastMailTime},
            {"fanSensor1", &fanUnitSensorRecord(2, 1, 2, 0).LastMailTime1},
            {"fanSensor2", &fanUnitSensorRecord(2, 1, 2, 0).LastMailTime2},
        };
        // Names follow the pattern inside<sensor>.<time>: the second time of sensor 4 is
        // "inside4.2".
        for (int s = 0; s < MFISensorCount; ++s) {
            MFISensorRecord &inside = mfISensorRecord(2, 1, s);
            f.push_back({QStringLiteral("inside%1.1").arg(s), &inside.LastMailTime1});
            f.push_back({QStringLiteral("inside%1.2").arg(s), &inside.LastMailTime2});
            f.push_back({QStringLiteral("inside%1.3").arg(s), &inside.LastMailTime3});
        }
        return f;
    }
    // Gives the listed times one common value. With Earlier, 1800 s before Now, an alarm passes
    // the 600 s interval, and a later write stands out in changedTimes.
    static void setAllTimes(const QString &time)
    {
        for (const TimeField &f : timeFields())
            *f.field = time;
    }
    // "name=value" of every field that no longer holds the given time.
    static QStringList changedTimes(const QString &time)
    {
        // Filled in the order of timeFields. Comparing the result with a list of one entry proves
        // two things at once: that this time was written, with which value, and that the other
        // listed times were left alone.
        QStringList changed;
        for (const TimeField &f : timeFields()) {
            if (*f.field != time)
                changed << f.name + u'=' + *f.field;
        }
        return changed;
    }
};

// Empty parts are kept, so the positions stay fixed. An empty record yields a list of one empty
// entry, which is why callers that index further check the size first.
QStringList fields(const QString &record)
{
    return record.split(RS);
}

// Compares a whole record, separators included: time, recipients, two empty fields, subject, body
// and an empty last field.
TEST_F(AlarmMail, GroupDisconnectionRecord)
{
    const QString record = ComposeAlarmMail(2, QStringLiteral("IPD01"));
    EXPECT_EQ(record,
              Now + RS + "a@x.test" + US + "b@x.test" + RS + RS + RS
                  + "Disconnection - Master IP group 03" + RS + "Disconnection" + US
                  + "Master IP group 03" + RS);
    EXPECT_EQ(ipdGroupRecord(2).LastMailTime, Now);
    // Same moment, same device: the call above stamped Now, the gap is 0 s, and the alarm is held
    // back with an empty result.
    EXPECT_EQ(ComposeAlarmMail(2, QStringLiteral("IPD01")), QString());
}

TEST_F(AlarmMail, KeyPartsThatAreEmptyCountAsZero)
{
    // Box 0 needs texts of its own here, since the fixture fills box 1. "MF001" ends right after
    // the code, so the missing box digits select box 0.
    mfRecord(2, 0).MFLevel = QStringLiteral("01");
    mfRecord(2, 0).Location = QStringLiteral("Row 0");
    EXPECT_EQ(fields(ComposeAlarmMail(2, QStringLiteral("MF001")))[4],
              QStringLiteral("Disconnection - Master IP group 03 - Box level 01 (Row 0)"));
    // A part the key reaches only in part is still read.
    EXPECT_EQ(fields(ComposeAlarmMail(2, QStringLiteral("MF0011")))[4],
              QStringLiteral("Disconnection - Master IP group 03 - Box level 02 (Row A)"));
}

// One expected mail. The subject is the title followed by the device phrases joined with " - ".
// The body has the same parts as separate lines, plus a reading line after the title for codes
// that report a reading.
struct Layout
{
    const char *key;
    const char *subject;
    std::vector<const char *> body;
};

// Macros rather than constants, because neighbouring string literals are joined by the compiler:
// "Reconnection - " G is one literal. The texts must match what SetUp puts into the records.
#define G "Master IP group 03"
#define B "Box level 02 (Row A)"
#define P "PDU level 03 (Rack 7)"
#define F "Fan Unit level 03 (Top)"

TEST_F(AlarmMail, EachFamilysSubjectAndBody)
{
    // Keys are a five-character code followed by two-digit fields for box, unit and item.
    // PC004010203 is code PC004, box 1, unit 2, circuit 3, whose load "123" gives the line "Load
    // amp: 12.3". In SS keys the second field is the inside sensor: 0 and 1 are TH, 2 and 3 smoke
    // / shock, 4 and 5 water.
    const Layout layouts[] = {
        {"IPD02", "Reconnection - " G, {"Reconnection", G}},
        {"MF00101", "Disconnection - " G " - " B, {"Disconnection", G, B}},
        {"PP0020102", "Reconnection - " G " - " B " - " P, {"Reconnection", G, B, P}},
        {"PC001010203",
         "PDU Circuit breaker tripped - " G " - " B " - " P " - Circuit B2",
         {"PDU Circuit breaker tripped", G, B, P, "Circuit B2"}},
        {"PC004010203",
         "PDU Circuit amp. alarm - " G " - " B " - " P " - Circuit B2",
         {"PDU Circuit amp. alarm", "Load amp: 12.3", G, B, P, "Circuit B2"}},
        {"PS001010201",
         "Disconnection - " G " - " B " - " P " - Sensor 02 (Front)",
         {"Disconnection", G, B, P, "Sensor 02 (Front)"}},
        {"PS005010201",
         "TH Sensor temp. rising alert - " G " - " B " - " P " - Sensor 02 (Front)",
         {"TH Sensor temp. rising alert", "Temp. reading (Celsius): 023.5", G, B, P,
          "Sensor 02 (Front)"}},
        {"PS006010201",
         "TH Sensor humid. normal - " G " - " B " - " P " - Sensor 02 (Front)",
         {"TH Sensor humid. normal", "Humid. reading (%): 45.5", G, B, P, "Sensor 02 (Front)"}},
        {"PO003010203",
         "PDU Outlet amp. rising alert - " G " - " B " - " P " - Circuit A2 - Outlet 04",
         {"PDU Outlet amp. rising alert", "Load amp: 04.5", G, B, P, "Circuit A2", "Outlet 04"}},
        {"FU0010102", "Disconnection - " G " - " B " - " F, {"Disconnection", G, B, F}},
        {"FF002010203",
         "Fan failure - " G " - " B " - " F " - Fan 04",
         {"Fan failure", G, B, F, "Fan 04"}},
        {"FS002010200",
         "Reconnection - " G " - " B " - " F " - Sensor 01 (Inlet)",
         {"Reconnection", G, B, F, "Sensor 01 (Inlet)"}},
        {"FS004010200",
         "Temp. Sensor temp. alarm - " G " - " B " - " F " - Sensor 01 (Inlet)",
         {"Temp. Sensor temp. alarm", "Temp. reading (Celsius): 030.1", G, B, F,
          "Sensor 01 (Inlet)"}},
        {"SS0010101",
         "Disconnection - " G " - " B " - TH 2 (Spot 1)",
         {"Disconnection", G, B, "TH 2 (Spot 1)"}},
        {"SS0120105",
         "Reconnection - " G " - " B " - Water 2 (Spot 5)",
         {"Reconnection", G, B, "Water 2 (Spot 5)"}},
        {"SS0040100",
         "TH Sensor temp. alarm - " G " - " B " - TH 1 (Spot 0)",
         {"TH Sensor temp. alarm", "Temp. reading (Celsius): 024.5", G, B, "TH 1 (Spot 0)"}},
        // The inside humidity is shown as the sensor holds it.
        {"SS0070101",
         "TH Sensor humid. rising alert - " G " - " B " - TH 2 (Spot 1)",
         {"TH Sensor humid. rising alert", "Humid. reading (%): 512", G, B, "TH 2 (Spot 1)"}},
        {"SS0140104",
         "Water sensor alarm - " G " - " B " - Water 1 (Spot 4)",
         {"Water sensor alarm", G, B, "Water 1 (Spot 4)"}},
        {"SS0160103",
         "Smoke / shock sensor alarm - " G " - " B " - Smoke / shock 2 (Spot 3)",
         {"Smoke / shock sensor alarm", G, B, "Smoke / shock 2 (Spot 3)"}},
        // A sensor number outside its family: empty name, the location stays.
        {"SS0140100",
         "Water sensor alarm - " G " - " B " -  (Spot 0)",
         {"Water sensor alarm", G, B, " (Spot 0)"}},
        {"SS0020104",
         "Reconnection - " G " - " B " -  (Spot 4)",
         {"Reconnection", G, B, " (Spot 4)"}},
    };
    for (const Layout &l : layouts) {
        SCOPED_TRACE(l.key);
        setAllTimes(Earlier); // sensors share times across rows
        // Without the times set back, SS0140100 would come up empty: SS0040100 has stamped the
        // same time of sensor 0 a few rows earlier.
        const QStringList f = fields(ComposeAlarmMail(2, QString::fromLatin1(l.key)));
        // A fatal check, since the indexes below would run past the end of the one-entry list that
        // a held mail gives.
        ASSERT_EQ(f.size(), 7);
        EXPECT_EQ(f[0], Now);
        EXPECT_EQ(f[1], QStringLiteral("a@x.test") + US + QStringLiteral("b@x.test"));
        EXPECT_EQ(f[2], QString());
        EXPECT_EQ(f[3], QString());
        EXPECT_EQ(f[4], QString::fromLatin1(l.subject));
        QStringList body;
        for (const char *line : l.body)
            body << QString::fromLatin1(line);
        EXPECT_EQ(f[5], body.join(US));
        EXPECT_EQ(f[6], QString());
    }
}

// One row per code. The alarm flag settles two expectations: whether the interval applies, and
// whether the mail stamps the current time or the time a day back.
struct Kind
{
    const char *key;
    const char *title;
    bool alarm;
    // Must equal a name from timeFields, as the test compares it with the output of changedTimes.
    const char *field;
};

// Every code: its title, whether the interval holds it back, and the one time it keeps.
const Kind Kinds[] = {
    {"IPD01", "Disconnection", true, "group"},
    {"IPD02", "Reconnection", false, "group"},
    {"MF00101", "Disconnection", true, "box"},
    {"MF00201", "Reconnection", false, "box"},
    {"PP0010102", "Disconnection", true, "pdu"},
    {"PP0020102", "Reconnection", false, "pdu"},
    {"PC001010203", "PDU Circuit breaker tripped", true, "circuit1"},
    {"PC002010203", "PDU Circuit breaker return normal", false, "circuit1"},
    {"PC003010203", "PDU Circuit amp. normal", false, "circuit2"},
    {"PC004010203", "PDU Circuit amp. alarm", true, "circuit2"},
    {"PC005010203", "PDU Circuit amp. rising alert", true, "circuit2"},
    {"PC006010203", "PDU Circuit amp. low alert", true, "circuit2"},
    {"PS001010201", "Disconnection", true, "pduSensor1"},
    {"PS002010201", "Reconnection", false, "pduSensor1"},
    {"PS003010201", "TH Sensor temp. normal", false, "pduSensor2"},
    {"PS004010201", "TH Sensor temp. alarm", true, "pduSensor2"},
    {"PS005010201", "TH Sensor temp. rising alert", true, "pduSensor2"},
    {"PS006010201", "TH Sensor humid. normal", false, "pduSensor3"},
    {"PS007010201", "TH Sensor humid. alarm", true, "pduSensor3"},
    {"PS008010201", "TH Sensor humid. rising alert", true, "pduSensor3"},
    {"PO001010203", "PDU Outlet amp. normal", false, "outlet"},
    {"PO002010203", "PDU Outlet amp. alarm", true, "outlet"},
    {"PO003010203", "PDU Outlet amp. rising alert", true, "outlet"},
    {"PO004010203", "PDU Outlet amp. low alert", true, "outlet"},
    {"FU0010102", "Disconnection", true, "fanUnit"},
    {"FU0020102", "Reconnection", false, "fanUnit"},
    {"FF001010203", "Fan normal", false, "fan"},
    {"FF002010203", "Fan failure", true, "fan"},
    {"FS001010200", "Disconnection", true, "fanSensor1"},
    {"FS002010200", "Reconnection", false, "fanSensor1"},
    {"FS003010200", "Temp. Sensor temp. normal", false, "fanSensor2"},
    {"FS004010200", "Temp. Sensor temp. alarm", true, "fanSensor2"},
    {"FS005010200", "Temp. Sensor temp. rising alert", true, "fanSensor2"},
    {"SS0010101", "Disconnection", true, "inside1.1"},
    {"SS0020100", "Reconnection", false, "inside0.1"},
    {"SS0030101", "TH Sensor temp. normal", false, "inside1.2"},
    {"SS0040100", "TH Sensor temp. alarm", true, "inside0.2"},
    {"SS0050101", "TH Sensor temp. rising alert", true, "inside1.2"},
    {"SS0100100", "TH Sensor humid. normal", false, "inside0.3"},
    {"SS0060101", "TH Sensor humid. alarm", true, "inside1.3"},
    {"SS0070100", "TH Sensor humid. rising alert", true, "inside0.3"},
    {"SS0110104", "Disconnection", true, "inside4.1"},
    {"SS0120105", "Reconnection", false, "inside5.1"},
    {"SS0130104", "Water sensor normal", false, "inside4.2"},
    {"SS0140105", "Water sensor alarm", true, "inside5.2"},
    {"SS0150102", "Smoke / shock sensor normal", false, "inside2.2"},
    {"SS0160103", "Smoke / shock sensor alarm", true, "inside3.2"},
};

TEST_F(AlarmMail, EveryCodeKeepsItsOwnTime)
{
    for (const Kind &k : Kinds) {
        SCOPED_TRACE(k.key);
        setAllTimes(Earlier);
        const QString key = QString::fromLatin1(k.key);
        const QStringList f = fields(ComposeAlarmMail(2, key));
        ASSERT_EQ(f.size(), 7);
        // The " - " after the title makes sure the title ends there and is not just the beginning
        // of a longer one.
        EXPECT_TRUE(f[4].startsWith(QString::fromLatin1(k.title) + QStringLiteral(" - ")));
        EXPECT_EQ(f[5].section(US, 0, 0), QString::fromLatin1(k.title));
        // PC004010203 is an alarm and leaves 2024/01/05 13:30:00 in circuit2; PC003010203 is its
        // return to normal and leaves 2024/01/04 13:30:00 in the same time.
        const QString stamped = k.alarm ? Now : Yesterday;
        EXPECT_EQ(changedTimes(Earlier),
                  QStringList {QString::fromLatin1(k.field) + u'=' + stamped});
        // Right after: an alarm is held back, a return to normal goes out again.
        EXPECT_EQ(ComposeAlarmMail(2, key).isEmpty(), k.alarm);
    }
}

TEST_F(AlarmMail, IntervalRule)
{
    const QString key = QStringLiteral("PC004010203");
    // A reference into the model, so it shows what ComposeAlarmMail writes as well as setting what
    // it reads.
    ModelText &last = pduCircuitRecord(2, 1, 2, 3).LastMailTime2;
    // The distance counts in both directions and must exceed the interval. 13:20:00 is 600 s away
    // and holds the mail, 13:19:59 is 601 s away and lets it go; 13:40:00 and 13:40:01 do the same
    // on the future side.
    const struct
    {
        const char *last;
        bool mailed;
    } cases[] = {
        {"2024/01/05 13:20:00", false}, // exactly the interval
        {"2024/01/05 13:20:01", false}, // just under
        {"2024/01/05 13:19:59", true}, // just over
        {"2024/01/05 13:40:00", false}, // in the future, by the interval
        {"2024/01/05 13:40:01", true}, // in the future, by more
        {"2024/01/04 13:30:00", true}, // the reset value
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.last);
        last = QString::fromLatin1(c.last);
        EXPECT_EQ(!ComposeAlarmMail(2, key).isEmpty(), c.mailed);
        // An alarm that is held back leaves the time untouched, so the interval runs from the last
        // mail sent and not from the last attempt.
        EXPECT_EQ(last, c.mailed ? Now : QString::fromLatin1(c.last));
    }

    // Even an interval of 0 holds an alarm in the same second, because a gap of 0 s does not
    // exceed 0. One second is enough.
    smtpServerRecord().Interval = QStringLiteral("0");
    last = Now;
    EXPECT_EQ(ComposeAlarmMail(2, key), QString());
    last = QStringLiteral("2024/01/05 13:29:59");
    EXPECT_NE(ComposeAlarmMail(2, key), QString());
}

TEST_F(AlarmMail, KindsSharingATimeHoldEachOtherBackUntilNormal)
{
    const ModelText &last = pduCircuitRecord(2, 1, 2, 3).LastMailTime2;
    EXPECT_NE(ComposeAlarmMail(2, QStringLiteral("PC004010203")), QString());
    // The step is in milliseconds: the clock now reads 13:30:05.
    Clock::advance(5000);
    EXPECT_EQ(ComposeAlarmMail(2, QStringLiteral("PC005010203")), QString());
    EXPECT_EQ(ComposeAlarmMail(2, QStringLiteral("PC006010203")), QString());
    // Two suppressed alarms later the time still reads 13:30:00, so repeated alarms cannot push
    // the next mail further away.
    EXPECT_EQ(last, Now);
    // The breaker keeps a time of its own.
    EXPECT_NE(ComposeAlarmMail(2, QStringLiteral("PC001010203")), QString());

    // The return to normal ignores the interval and moves the shared time a day back, to
    // 2024/01/04 13:30:05. The rising alert after it therefore sees 86400 s and is mailed in the
    // same second.
    EXPECT_NE(ComposeAlarmMail(2, QStringLiteral("PC003010203")), QString());
    EXPECT_EQ(last, QStringLiteral("2024/01/04 13:30:05"));
    EXPECT_NE(ComposeAlarmMail(2, QStringLiteral("PC005010203")), QString());
    EXPECT_EQ(last, QStringLiteral("2024/01/05 13:30:05"));

    // Another circuit of the same PDU is another device.
    pduCircuitRecord(2, 1, 2, 4).CircuitLabel = QStringLiteral("Circuit C1");
    EXPECT_NE(ComposeAlarmMail(2, QStringLiteral("PC004010204")), QString());
}

TEST_F(AlarmMail, MailOffOrNoRecipientGivesNothing)
{
    // The switch is compared as text: anything but exactly "1" counts as off, a stray blank
    // included.
    for (const char *enable : {"0", "", "1 ", " 1", "-1", "true"}) {
        SCOPED_TRACE(enable);
        smtpServerRecord().Enable = QString::fromLatin1(enable);
        setAllTimes(Earlier);
        EXPECT_EQ(ComposeAlarmMail(2, QStringLiteral("PC004010203")), QString());
        EXPECT_EQ(ComposeAlarmMail(2, QStringLiteral("PC003010203")), QString());
        // No time is stamped while mail is off, so an alarm that comes after mail is switched on
        // is not held back by one that was not sent.
        EXPECT_TRUE(changedTimes(Earlier).isEmpty());
    }
    smtpServerRecord().Enable = QStringLiteral("1");
    // With mail on but no address left the result is the same: neither an alarm nor a return to
    // normal yields a record or touches a time.
    for (SMTPRecipientRecord &r : smtpRecipientRecords())
        r.EmailAddress.clear();
    setAllTimes(Earlier);
    EXPECT_EQ(ComposeAlarmMail(2, QStringLiteral("PC004010203")), QString());
    EXPECT_EQ(ComposeAlarmMail(2, QStringLiteral("IPD02")), QString());
    EXPECT_TRUE(changedTimes(Earlier).isEmpty());
}

// Codes without a mail return an empty record instead of failing, whether they are events known
// elsewhere, such as the lamp codes SS008 and SS009, or no code at all.
TEST_F(AlarmMail, CodesThatSendNoMail)
{
    setAllTimes(Earlier);
    for (const char *key : {"SS0080100", "SS0090100", "PPS050102", "XXXXX", ""}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(ComposeAlarmMail(2, QString::fromLatin1(key)), QString());
    }
    EXPECT_TRUE(changedTimes(Earlier).isEmpty());
}

TEST_F(AlarmMail, ReadingsWithoutValueShowADash)
{
    // Runs of one to four dashes stand for a missing value. They must come out as a single "-",
    // without the decimal point that digits would get, and this includes the inside humidity that
    // is otherwise shown unchanged.
    pduCircuitRecord(2, 1, 2, 3).LoadAmp = QStringLiteral("---");
    pduOutletRecord(2, 1, 2, 3).LoadAmp = QStringLiteral("-");
    pduSensorRecord(2, 1, 2, 1).TempReading = QStringLiteral("----");
    pduSensorRecord(2, 1, 2, 1).HumidReading = QStringLiteral("---");
    fanUnitSensorRecord(2, 1, 2, 0).TempReading = QStringLiteral("-");
    mfISensorRecord(2, 1, 0).Reading01 = QStringLiteral("----");
    mfISensorRecord(2, 1, 0).Reading02 = QStringLiteral("---");
    mfISensorRecord(2, 1, 1).Reading02 = QStringLiteral("-");
    // The codes are returns to normal, which the interval does not hold back, so the times need no
    // setting back between rows.
    const struct
    {
        const char *key;
        const char *line;
    } cases[] = {
        {"PC003010203", "Load amp: -"},
        {"PO001010203", "Load amp: -"},
        {"PS003010201", "Temp. reading (Celsius): -"},
        {"PS006010201", "Humid. reading (%): -"},
        {"FS003010200", "Temp. reading (Celsius): -"},
        {"SS0030100", "Temp. reading (Celsius): -"},
        {"SS0100100", "Humid. reading (%): -"},
        {"SS0100101", "Humid. reading (%): -"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        // Part 1 of the body is the line right after the title, where the reading stands.
        EXPECT_EQ(fields(ComposeAlarmMail(2, QString::fromLatin1(c.key)))[5].section(US, 1, 1),
                  QString::fromLatin1(c.line));
    }
}

// An outlet mail composed before the outlet's number and circuit are read waits for them, at
// most a minute, then names what was read and "-" for the rest; never circuit 0's label.
TEST_F(AlarmMail, AnOutletMailWaitsForItsNumberAndCircuit)
{
    const QString key = QStringLiteral("PO002010203");
    // %1 takes the circuit's label and %2 the outlet's number, the two texts that can still be
    // unread when the alarm arrives.
    const QString subject
        = QStringLiteral("PDU Outlet amp. alarm - " G " - " B " - " P " - %1 - Outlet %2");
    PDUOutletRecord &outlet = pduOutletRecord(2, 1, 2, 3);
    const QDateTime composed = Clock::now();
    // A cutoff later than the moment of composing, so the mail counts as held long enough even
    // though nothing has been read.
    const QDateTime minuteOn = composed.addSecs(61);
    // One way in which a waiting mail is let go: the outlet's texts at the start, the step that
    // releases it, and the names expected afterwards.
    struct Case
    {
        const char *how;
        const char *number;
        const char *circuitType;
        std::function<void()> release;
        QDateTime heldBefore; // the moment takeReleasedAlarmMails is given
        const char *circuitNamed;
        const char *numberNamed;
    };
    // The first three rows pass the moment of composing as cutoff, and the mail was not held
    // before that, so their release must come from the texts. Circuit type "3" then names "Circuit
    // B2". In the third row the PDU counts as read while the outlet is still unknown, so both
    // names become "-".
    const Case cases[] = {
        {"its circuit read", "04", "-", [&] { outlet.OutletCircuitType = QStringLiteral("3"); },
         composed, "Circuit B2", "04"},
        {"its number read", "-", "3", [&] { outlet.OutletNumber = QStringLiteral("04"); }, composed,
         "Circuit B2", "04"},
        {"its PDU's texts read without them", "-", "",
         [] { alarmMailTextsRead(2, 1, MailDevice::PDU, 2); }, composed, "-", "-"},
        {"a minute passed", "04", "-", [] {}, minuteOn, "-", "04"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.how);
        // Waiting mails outlive a row, so the queue is emptied before the next one starts.
        resetHeldAlarmMails();
        setAllTimes(Earlier);
        outlet.OutletNumber = QString::fromLatin1(c.number);
        outlet.OutletCircuitType = QString::fromLatin1(c.circuitType);
        EXPECT_EQ(ComposeAlarmMail(2, key), QString());
        // A waiting mail has not been sent, so it must not stamp the time; otherwise the interval
        // would count from a mail nobody received.
        EXPECT_EQ(outlet.LastMailTime, Earlier) << "no mail yet";
        EXPECT_TRUE(alarmMailHoldIn(2));
        // The cutoff lies a minute before the mail was composed, so age cannot release it, and its
        // texts are still unread.
        EXPECT_TRUE(takeReleasedAlarmMails(2, composed.addSecs(-60)).isEmpty()) << "released early";
        c.release();
        // Returns keys, not records. The texts are looked up when the record is composed, so the
        // mail shows what has been read by then.
        ASSERT_EQ(takeReleasedAlarmMails(2, c.heldBefore), QStringList {key});
        EXPECT_FALSE(alarmMailHoldIn(2));
        // composeReleasedAlarmMail puts "-" for a text that is still unread, where
        // ComposeAlarmMail returned nothing for the same outlet.
        EXPECT_EQ(fields(composeReleasedAlarmMail(2, key))[4],
                  subject.arg(QLatin1String(c.circuitNamed), QLatin1String(c.numberNamed)));
    }

    // A known outlet is mailed at once; the return to normal of an outlet whose alarm waits
    // waits behind it, so the mails keep their order.
    resetHeldAlarmMails();
    setAllTimes(Earlier);
    outlet.OutletNumber = QStringLiteral("04");
    outlet.OutletCircuitType = QStringLiteral("1");
    EXPECT_EQ(fields(ComposeAlarmMail(2, key))[4], subject.arg(u"Circuit A2", u"04"));
    // The mail just composed stamped Now. The times go back so that the next alarm is stopped by
    // the unread circuit and not by the interval.
    setAllTimes(Earlier);
    outlet.OutletCircuitType = QStringLiteral("-");
    EXPECT_EQ(ComposeAlarmMail(2, key), QString());
    // The circuit is known again before the return to normal is composed, so the alarm ahead of it
    // is the sole reason for it to wait. Both then come out of one call, alarm first.
    outlet.OutletCircuitType = QStringLiteral("1");
    const QString normal = QStringLiteral("PO001010203");
    EXPECT_EQ(ComposeAlarmMail(2, normal), QString()) << "went ahead of the alarm";
    EXPECT_EQ(takeReleasedAlarmMails(2, composed.addSecs(-60)), (QStringList {key, normal}));
}

// After a swap a unit's mail waits for its box's texts too, and a second swap within the
// minute starts the minute again.
TEST_F(AlarmMail, ASwapHoldsAUnitsMailForItsBoxAndASecondSwapStartsItsMinuteAgain)
{
    const QString key = QStringLiteral("PP0010102");
    const QDateTime login = Clock::now();
    // Starts a hold on the group's device mails. From here a mail needs its texts reported through
    // alarmMailTextsRead before it goes out.
    holdDeviceAlarmMails(2);
    alarmMailTextsRead(2, 1, MailDevice::PDU, 2);
    EXPECT_EQ(ComposeAlarmMail(2, key), QString());
    EXPECT_TRUE(takeReleasedAlarmMails(2, login.addSecs(-60)).isEmpty())
        << "went before its box's texts";
    // A PDU mail names its box too, so the PDU's texts alone were not enough; the box's texts
    // complete the set and release the key.
    alarmMailTextsRead(2, 1, MailDevice::Box, 0);
    EXPECT_EQ(takeReleasedAlarmMails(2, login.addSecs(-60)), QStringList {key});

    EXPECT_NE(ComposeAlarmMail(2, QStringLiteral("MF00101")), QString()) << "its texts are read";
    // The second hold makes texts reported earlier count as unread again: the same key, releasable
    // a moment ago, waits once more.
    Clock::setFixed(login.addSecs(30));
    holdDeviceAlarmMails(2);
    EXPECT_EQ(ComposeAlarmMail(2, key), QString());
    // A minute after the first login, half a minute after the second.
    Clock::setFixed(login.addSecs(61));
    // The cutoff is 1 s after the first login and the second hold began at 30 s, so it is not old
    // enough. At 91 s the cutoff is 31 s, and the mail is released by age.
    EXPECT_TRUE(takeReleasedAlarmMails(2, Clock::now().addSecs(-60)).isEmpty());
    EXPECT_TRUE(alarmMailHoldIn(2));
    Clock::setFixed(login.addSecs(91));
    EXPECT_EQ(takeReleasedAlarmMails(2, Clock::now().addSecs(-60)), QStringList {key});
    EXPECT_FALSE(alarmMailHoldIn(2));
}

TEST_F(AlarmMail, FailuresThrowAndKeepTheTime)
{
    // Each key is well formed except for one field, mostly the first index past the end: boxes end
    // at 15, units at 3, circuits at 5, outlets at 71, fans at 8.
    const struct
    {
        const char *key;
        const char *why;
    } keys[] = {
        {"PC0041A0203", "box not a number"},
        {"PC004010206", "no seventh circuit"},
        {"PP0011602", "box 16"},
        {"PP0010104", "unit 4"},
        {"PO002010272", "outlet 72"},
        {"PS004010202", "PDU sensor 2"},
        {"FF002010209", "fan 9"},
        {"FS004010201", "fan unit sensor 1"},
        {"SS0040110", "inside sensor 10"},
    };
    setAllTimes(Earlier);
    for (const auto &k : keys) {
        SCOPED_TRACE(k.why);
        EXPECT_THROW(ComposeAlarmMail(2, QString::fromLatin1(k.key)), Failure);
    }
    EXPECT_THROW(ComposeAlarmMail(50, QStringLiteral("IPD01")), Failure);
    // Circuit type "6" is a number but no circuit. Unlike "-" or an empty text it does not make
    // the mail wait, it throws.
    pduOutletRecord(2, 1, 2, 3).OutletCircuitType = QStringLiteral("6");
    EXPECT_THROW(ComposeAlarmMail(2, QStringLiteral("PO001010203")), Failure);
    EXPECT_TRUE(changedTimes(Earlier).isEmpty());

    // An interval that is no whole number stops an alarm; a return to normal never reads it.
    for (const char *interval : {"abc", "", "1.5"}) {
        SCOPED_TRACE(interval);
        smtpServerRecord().Interval = QString::fromLatin1(interval);
        EXPECT_THROW(ComposeAlarmMail(2, QStringLiteral("PC004010203")), Failure);
        // The interval is checked before the time is stamped, so a failed alarm leaves the old
        // time in place.
        EXPECT_EQ(pduCircuitRecord(2, 1, 2, 3).LastMailTime2, Earlier);
    }
    // The interval still reads "1.5" here, and the return to normal goes out all the same.
    EXPECT_NE(ComposeAlarmMail(2, QStringLiteral("PC003010203")), QString());
    // Put back so that the failures below come from the last-mail time alone.
    smtpServerRecord().Interval = QStringLiteral("600");

    // A last-mail time that holds no time.
    for (const char *text : {"", "-", "2024/01/05", "2024/13/05 10:00:00"}) {
        SCOPED_TRACE(text);
        fanUnitFanRecord(2, 1, 2, 3).LastMailTime = QString::fromLatin1(text);
        EXPECT_THROW(ComposeAlarmMail(2, QStringLiteral("FF002010203")), Failure);
        // The unreadable text stays in the record; the failure neither clears nor replaces it.
        EXPECT_EQ(fanUnitFanRecord(2, 1, 2, 3).LastMailTime, QString::fromLatin1(text));
    }
}

// Addresses keep the order of their slots, and blank slots vanish together with their separator.
TEST_F(AlarmMail, RecipientList)
{
    EXPECT_EQ(GetAlarmRecipientList(),
              QStringLiteral("a@x.test") + US + QStringLiteral("b@x.test"));
    // Fills the whole array. The expected list spells out five addresses, so it must change along
    // with SMTPRecipientCount.
    for (int r = 0; r < SMTPRecipientCount; ++r)
        smtpRecipientRecords()[r].EmailAddress = QStringLiteral("r%1@x.test").arg(r);
    EXPECT_EQ(
        GetAlarmRecipientList(),
        QStringList({"r0@x.test", "r1@x.test", "r2@x.test", "r3@x.test", "r4@x.test"}).join(US));
    // Blank slots at both ends must not leave a separator at the start or the end of the list.
    smtpRecipientRecords()[0].EmailAddress.clear();
    smtpRecipientRecords()[4].EmailAddress.clear();
    EXPECT_EQ(GetAlarmRecipientList(),
              QStringList({"r1@x.test", "r2@x.test", "r3@x.test"}).join(US));
    for (SMTPRecipientRecord &r : smtpRecipientRecords())
        r.EmailAddress.clear();
    EXPECT_EQ(GetAlarmRecipientList(), QString());
}

} // namespace
