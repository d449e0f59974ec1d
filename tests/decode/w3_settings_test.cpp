/*
 * Checks how a settings reply ends up in the PDU, circuit, sensor and outlet records, their
 * tables, the pending marks and the event list. SettingsReply holds the parts of one reply with
 * valid defaults; a test changes the parts it cares about, and W3Settings::decode turns them into
 * reply text and hands it to the decoder with a queue entry. The decoder returns -1 for a reply it
 * took and 0 for one it stopped at. Circuits and sensors must be configured before decoding,
 * because settings for unconfigured ones are passed over.
 */
#include "decode/w3_settings.h"
#include "tests/decode/w3_fixture.h"

namespace vxt {
namespace {

using test::entryFieldsOf;
using test::W3Bytes;

// The default message is what the settings decoder logs when it stops: number 0 with an empty
// text, even if the section decoder below it failed with 9 or 13. The step tells where it stopped:
// 3 is the mask, 4 the PDU section, 5 the circuits, 6 the sensors and 7 the outlets.
QString settingLine(int step, const QString &message = QStringLiteral("0, "))
{
    return QStringLiteral("ERROR_toUpdateData_H73PDUFn0028_Setting erro_code(%1) : ").arg(step)
        + message;
}

// A settings reply, field by field.
struct SettingsReply
{
    // The second character picks the outlet layout: 3 is the full record, 0 the narrow one, and 7
    // is unknown. A 1 as first character makes the decoder refuse the whole reply.
    QByteArray mask = "0300";
    // Stored as RTCStatus, but codes 3 and 4 are first adjusted by the check text below.
    QByteArray type = "2";
    QByteArray name = "Rack 7 PDU";
    QByteArray location = "Row B";
    // Equals the label the decoder expects for group G, so no correction is queued by default.
    QByteArray label = "003";
    QByteArray firmware = "FW 2.10";
    // The two model parts are stored joined without a blank, here as PX-3208V.
    QByteArray model1 = "PX-3";
    QByteArray model2 = "208V";
    QByteArray check = "3P208";
    QList<QByteArray> circuits;
    QList<QByteArray> sensors;
    QList<QByteArray> outlets;

    // The PDU section has no separators, so a part of the wrong length shifts everything behind
    // it. mask, type and label go in unpadded and must keep their lengths of 4, 1 and 3
    // characters.
    QString text(int pdu) const
    {
        const QByteArray data = mask + type + W3Bytes::text(name, 16) + W3Bytes::text(location, 16)
            + W3Bytes::text("", 16) + label + W3Bytes::text(firmware, 16)
            + W3Bytes::text(model1, 16) + W3Bytes::text(model2, 16) + "x"
            + W3Bytes::text(check, 16);
        // Each section is a field of its own, and the step numbers of the error lines follow the
        // same order.
        return W3Bytes::reply(pdu,
                              {W3Bytes::field0("0028", data), W3Bytes::records(circuits),
                               W3Bytes::records(sensors), W3Bytes::records(outlets)});
    }
    static QByteArray circuit(char n, const char *alarm, const char *alert, const char *low,
                              const char *max)
    {
        // The circuit number is a single character counted from 0. The thresholds take three
        // characters each, with the max last.
        return QByteArray(1, n) + W3Bytes::text("Circuit", 16) + alarm + alert + low + max;
    }
    // Both records of a sensor.
    static QList<QByteArray> sensor(char n, const char *location, const char *tempAlarm,
                                    const char *tempAlert, const char *humidAlarm,
                                    const char *humidAlert)
    {
        // n is the number of the first record, not of the sensor: sensor s owns records 2s and 2s
        // + 1, so '2' builds records 2 and 3 of sensor 1. Only the temperature record carries the
        // location.
        return {QByteArray(1, n) + W3Bytes::text("Temp", 16) + W3Bytes::text(location, 16)
                    + tempAlarm + tempAlert + "000",
                QByteArray(1, char(n + 1)) + W3Bytes::text("Humid", 16) + W3Bytes::text("", 16)
                    + humidAlarm + humidAlert + "000"};
    }
    // An outlet record of layout "3".
    static QByteArray outlet(const char *n, const char *name, const char *thresholds,
                             char capability, char circuit, char delay, const char *number = "A01")
    {
        // thresholds packs alarm, alert and low into nine characters, so 120100010 reads as 120,
        // 100 and 010. There is no max here, because the decoder takes it from the record of the
        // outlet's circuit.
        return QByteArray(n) + W3Bytes::text(name, 16) + thresholds + "C" + "x"
            + QByteArray(1, capability) + QByteArray(1, circuit) + QByteArray(1, delay) + number;
    }
};

class W3Settings : public test::W3Test
{
protected:
    // The reply is addressed to PDU U. completion names the setting that this reply confirms,
    // empty for none, and requester is the name shown in the event.
    qint16 decode(const SettingsReply &reply, const QString &completion = {},
                  const QString &requester = QStringLiteral("admin"))
    {
        return toUpdateData_H73PDUFn0028_Setting(
            objects, G, B, entry(QStringLiteral("1T19W"), completion, requester), reply.text(U));
    }
};

TEST_F(W3Settings, PDUSectionReachesModelAndTable)
{
    PDURecord &pdu = pduRecord(G, B, U);
    // A stale flag, set to show that a settings reply clears it.
    pdu.OlderProtocol = 1;
    SettingsReply reply;
    ASSERT_EQ(decode(reply), -1) << errorLine().toStdString();

    EXPECT_EQ(pdu.RTCStatus, u"2");
    EXPECT_EQ(pdu.Name, u"Rack 7 PDU");
    EXPECT_EQ(pdu.Location, u"Row B");
    EXPECT_EQ(pdu.GroupLabel, u"003");
    EXPECT_EQ(pdu.Firmware, u"FW 2.10");
    EXPECT_EQ(pdu.Model, u"PX-3208V");
    EXPECT_EQ(pdu.LastDateModified, u"2024/03/07 14:05:09");
    EXPECT_EQ(pdu.OlderProtocol, 0);
    // A settings reply sets the last two flags and leaves the first two alone. The extra
    // parentheses keep the macro from splitting the initializer at its commas.
    EXPECT_EQ(pdu.ReplySeen, (std::array<qint16, 4> {0, 0, 1, 1}));
    EXPECT_EQ(pdu.LastReplyTime, u"2024/03/07 14:05:09");
    // The row did not exist: the whole record is inserted.
    EXPECT_EQ(cell("tb_PDU", "PDUID", "030402", "Name"), u"Rack 7 PDU");
    // IDs count from 1 while the arrays count from 0, so PDU 1 has an ID ending in 02.
    EXPECT_EQ(cell("tb_PDU", "PDUID", "030402", "RTCStatus"), u"2");
    EXPECT_EQ(cell("tb_PDU", "PDUID", "030402", "Model"), u"PX-3208V");
    // The label matches the group: nothing is queued.
    EXPECT_TRUE(link.deviceRequests(B).isEmpty());

    // The same reply again changes nothing.
    pdu.LastDateModified = QStringLiteral("2024/03/01 00:00:00");
    ASSERT_EQ(decode(reply), -1);
    // The test clock stands still, so a second write would stamp the same time again. The older
    // stamp set above makes such a write visible.
    EXPECT_EQ(pdu.LastDateModified, u"2024/03/01 00:00:00");
}

// Codes 3 and 4 stay as they are with the check text 3P208. With the other texts tried here, 3
// becomes 5 and 4 becomes 6, while codes 0 and 6 are stored unchanged.
TEST_F(W3Settings, TypeCodeFollowsTheModelCheck)
{
    struct Case
    {
        const char *type;
        const char *check;
        const char *stored;
    };
    const Case cases[] = {{"3", "3P208", "3"}, {"3", "1P230", "5"}, {"4", "", "6"},
                          {"4", "3P208", "4"}, {"0", "x", "0"},     {"6", "x", "6"}};
    for (const Case &c : cases) {
        SettingsReply reply;
        reply.type = c.type;
        reply.check = c.check;
        ASSERT_EQ(decode(reply), -1) << c.type << c.check;
        EXPECT_EQ(pduRecord(G, B, U).RTCStatus, QString::fromLatin1(c.stored)) << c.type << c.check;
    }

    // The cases above have set the flags; they are cleared so that the last check can tell whether
    // the refused reply sets one.
    pduRecord(G, B, U).ReplySeen.fill(0);
    SettingsReply bad;
    bad.type = "7";
    EXPECT_EQ(decode(bad), 0);
    // One failure gives two lines, one from the PDU section decoder and one from the settings
    // decoder that called it. Each counts its own steps, and both are at 4 here.
    EXPECT_EQ(errorLines().size(), 2);
    EXPECT_TRUE(errorLines().join(u'\n').contains(
        u"ERROR_toUpdateData_H73PDUFn0028_S_PDU erro_code(4) : 0, "));
    EXPECT_TRUE(errorLines().join(u'\n').contains(settingLine(4)));
    // Still the 6 of the last case above: the refused code 7 is not stored.
    EXPECT_EQ(pduRecord(G, B, U).RTCStatus, u"6");
    EXPECT_EQ(pduRecord(G, B, U).ReplySeen[2], 0);
}

// The record shows the label that the PDU reported, and the correction leaves as a queued request.
TEST_F(W3Settings, WrongGroupLabelQueuesItsCorrection)
{
    SettingsReply reply;
    reply.label = "002";
    ASSERT_EQ(decode(reply), -1);
    EXPECT_EQ(pduRecord(G, B, U).GroupLabel, u"002");
    const QStringList queued = link.deviceRequests(B);
    ASSERT_EQ(queued.size(), 1);
    // The fields after 2T03W are the box and the PDU as indexes from 0, so 03 and 01 belong to the
    // ID 030402. The wanted label 003 follows after an empty field.
    EXPECT_EQ(entryFieldsOf(queued.first()),
              (QStringList {"", "", "2T03W", "03", "01", "", "003", "", ""}));
}

// The key PPS05 belongs to slot 2 of the PDU's marks, and its last four digits give box and PDU.
// The event is written only while that slot holds a value, so a repeated reply adds none.
TEST_F(W3Settings, NameChangeIsConfirmedOnceWhileItsSlotIsTaken)
{
    MarkSlots<5> &marks = PDUPendingMarks(G, B, U);
    marks[2] = QStringLiteral("Rack 7 PDU");
    marks[3] = QStringLiteral("Row C");
    ASSERT_EQ(decode(SettingsReply(), QStringLiteral("PPS050301"), QStringLiteral("jane")), -1);
    // A dash means that the slot is free.
    EXPECT_EQ(marks[2], u"-");
    EXPECT_EQ(marks[3], u"Row C"); // another setting's slot
    ASSERT_EQ(eventCount(), 1);
    EXPECT_TRUE(events().first().contains(u"[ jane ] : ")) << events().first().toStdString();

    ASSERT_EQ(decode(SettingsReply(), QStringLiteral("PPS050301"), QStringLiteral("jane")), -1);
    EXPECT_EQ(eventCount(), 1);
}

// Two ways to leave the PDU record alone: a refused mask ends the reply with 0, while an
// unconfigured PDU is skipped and the reply still succeeds.
TEST_F(W3Settings, RefusedMaskAndUnknownPDU)
{
    SettingsReply refused;
    refused.mask = "1300";
    refused.circuits = {SettingsReply::circuit('0', "100", "080", "010", "160")};
    // With the circuit configured, an untouched AlarmAmp can only come from the refusal. The
    // second half needs it too, to see the circuit section being applied.
    configureCircuit(U, 0);
    EXPECT_EQ(decode(refused), 0);
    EXPECT_EQ(errorLine(), settingLine(3));
    EXPECT_EQ(pduRecord(G, B, U).Name, u"-");
    EXPECT_EQ(pduCircuitRecord(G, B, U, 0).AlarmAmp, u"-");

    // A PDU that is not configured keeps its record; the sections go on.
    clearErrors();
    // A PDUID of a dash is what marks the PDU as not configured.
    pduRecord(G, B, U).PDUID = QStringLiteral("-");
    SettingsReply reply = refused;
    reply.mask = "0300";
    EXPECT_EQ(decode(reply), -1) << errorLine().toStdString();
    EXPECT_EQ(pduRecord(G, B, U).Name, u"-");
    EXPECT_EQ(pduCircuitRecord(G, B, U, 0).AlarmAmp, u"100");
}

TEST_F(W3Settings, CircuitThresholdsWithinTheCircuitCount)
{
    // With a count of 2 only the indexes 0 and 1 are taken. Circuit 2 is configured as well, so
    // nothing but the count keeps it out.
    CircuitCount(pduRecord(G, B, U)) = QStringLiteral("2");
    for (int c = 0; c < 3; ++c)
        configureCircuit(U, c);
    pduCircuitRecord(G, B, U, 5).CircuitID = QStringLiteral("-");
    // The same slot is filled in two circuits, to show that the key frees it in one of them only.
    PDUCircuitPendingMarks(G, B, U, 1)[1] = QStringLiteral("090");
    PDUCircuitPendingMarks(G, B, U, 0)[1] = QStringLiteral("090");
    SettingsReply reply;
    reply.circuits = {SettingsReply::circuit('0', "100", "080", "010", "160"),
                      SettingsReply::circuit('1', "101", "090", "011", "161"),
                      SettingsReply::circuit('2', "102", "082", "012", "162"),
                      SettingsReply::circuit('5', "105", "085", "015", "165")};
    // In this key 08 is the alert threshold, kept in slot 1, and the last 01 is the circuit index.
    // The key further down has 07 for the alarm threshold, kept in slot 0, and 00 for circuit 0.
    ASSERT_EQ(decode(reply, QStringLiteral("PPS08030101")), -1) << errorLine().toStdString();

    const PDUCircuitRecord &c1 = pduCircuitRecord(G, B, U, 1);
    EXPECT_EQ(c1.MaxAmp, u"161");
    EXPECT_EQ(c1.AlarmAmp, u"101");
    EXPECT_EQ(c1.AlertAmp, u"090");
    EXPECT_EQ(c1.LowAmp, u"011");
    // Circuit 1 has the ID ending in 02, again because IDs count from 1.
    EXPECT_EQ(cell("tb_PDUCircuitV1", "CircuitID", "03040202", "AlertAmp"), u"090");
    EXPECT_EQ(cell("tb_PDUCircuitV1", "CircuitID", "03040201", "MaxAmp"), u"160");
    // Beyond the count, and not configured: ignored.
    EXPECT_EQ(pduCircuitRecord(G, B, U, 2).AlarmAmp, u"-");
    EXPECT_EQ(pduCircuitRecord(G, B, U, 5).AlarmAmp, u"-");
    EXPECT_EQ(rowCount("tb_PDUCircuitV1"), 2);
    // Only the named circuit's slot is freed.
    EXPECT_EQ(PDUCircuitPendingMarks(G, B, U, 1)[1], u"-");
    EXPECT_EQ(PDUCircuitPendingMarks(G, B, U, 0)[1], u"090");
    EXPECT_EQ(eventCount(), 1);

    // Unchanged values: nothing written, the confirmation still happens.
    PDUCircuitRecord &c0 = pduCircuitRecord(G, B, U, 0);
    c0.LastDateModified = QStringLiteral("2024/03/01 00:00:00");
    PDUCircuitPendingMarks(G, B, U, 0)[0] = QStringLiteral("100");
    ASSERT_EQ(decode(reply, QStringLiteral("PPS07030100")), -1);
    // The old stamp survives, so the second reply did not rewrite the record although it confirmed
    // a setting.
    EXPECT_EQ(c0.LastDateModified, u"2024/03/01 00:00:00");
    EXPECT_EQ(PDUCircuitPendingMarks(G, B, U, 0)[0], u"-");
    EXPECT_EQ(eventCount(), 2);
}

// The record array ends at circuit 5, so number 6 raises a subscript error. A number that is
// merely beyond the configured count is passed over in silence instead.
TEST_F(W3Settings, CircuitNumberBeyondTheArrayStopsTheReply)
{
    configureCircuit(U, 0);
    SettingsReply reply;
    // The bad record comes first, so that circuit 0 shows whether anything after it is still
    // decoded.
    reply.circuits = {SettingsReply::circuit('6', "100", "080", "010", "160"),
                      SettingsReply::circuit('0', "100", "080", "010", "160")};
    EXPECT_EQ(decode(reply), 0);
    const QString log = errorLines().join(u'\n');
    EXPECT_TRUE(log.contains(u"ERROR_toUpdateData_H73PDUFn0028_S_Circuit erro_code(2) : 9, "
                             u"Subscript out of range"))
        << log.toStdString();
    EXPECT_TRUE(log.contains(settingLine(5)));
    EXPECT_EQ(pduCircuitRecord(G, B, U, 0).AlarmAmp, u"-");
    EXPECT_EQ(pduRecord(G, B, U).ReplySeen[2], 0);
}

// A failed table write does not fail the reply: the result is still -1 and the flag is still set.
// The circuit's texts go back to their old values, so the same settings would count as a change
// again.
TEST_F(W3Settings, FailedStoreWriteRestoresTheRecordButKeepsTheConfirmation)
{
    configureCircuit(U, 0);
    PDUCircuitPendingMarks(G, B, U, 0)[0] = QStringLiteral("100");
    // Without its table, the write of the circuit record has to fail.
    dropTable(QStringLiteral("tb_PDUCircuitV1"));
    SettingsReply reply;
    reply.circuits = {SettingsReply::circuit('0', "100", "080", "010", "160")};
    EXPECT_EQ(decode(reply, QStringLiteral("PPS07030100")), -1);
    EXPECT_EQ(pduCircuitRecord(G, B, U, 0).AlarmAmp, u"-");
    EXPECT_EQ(pduCircuitRecord(G, B, U, 0).LastDateModified, u"-");
    // The slot is freed and the event written although the new value was not kept: the
    // confirmation does not depend on the write.
    EXPECT_EQ(PDUCircuitPendingMarks(G, B, U, 0)[0], u"-");
    EXPECT_EQ(eventCount(), 1);
    EXPECT_EQ(pduRecord(G, B, U).ReplySeen[2], 1);
}

// SensorControl 0 stores nothing, not even the location. With control 1 the status decides: 0
// takes the location only, 1 adds the temperature thresholds and 2 the humidity ones as well.
// Whatever is not taken stays a dash.
TEST_F(W3Settings, SensorThresholdsFollowTheSensorState)
{
    struct Case
    {
        const char *control;
        const char *status;
        const char *location, *tempAlarm, *tempAlert, *humidAlarm, *humidAlert;
    };
    const Case cases[] = {
        {"0", "2", "-", "-", "-", "-", "-"},
        {"1", "0", "Front", "-", "-", "-", "-"},
        {"1", "1", "Front", "0035", "---", "-", "-"},
        {"1", "2", "Front", "0035", "---", "045", "040"},
    };
    for (const Case &c : cases) {
        configureSensor(U, 0);
        PDUSensorRecord &sensor = pduSensorRecord(G, B, U, 0);
        sensor.SensorControl = QString::fromLatin1(c.control);
        sensor.SensorStatus = QString::fromLatin1(c.status);
        SettingsReply reply;
        // Reserved and control characters of the location are dropped.
        reply.sensors = SettingsReply::sensor('0', " Fr\"o#n;t\x01 ", "035", "---", "045", "040");
        ASSERT_EQ(decode(reply), -1) << errorLine().toStdString();
        // A temperature of 035 is stored with four characters as 0035, while --- stays as it is
        // and humidity keeps its three characters. The blanks around the location are gone too.
        EXPECT_EQ((QStringList {sensor.Location, sensor.TempAlarm, sensor.TempAlert,
                                sensor.HumidAlarm, sensor.HumidAlert}),
                  (QStringList {c.location, c.tempAlarm, c.tempAlert, c.humidAlarm, c.humidAlert}))
            << c.control << c.status;
        // Clears the texts, so that a case cannot pass on values left by the one before it.
        ResetPDUSensor(G, B, U, 0);
    }
}

TEST_F(W3Settings, SensorRecordsAndConfirmations)
{
    // Only sensor 1 is configured. Its settings come from records 2 and 3.
    configureSensor(U, 1);
    PDUSensorRecord &second = pduSensorRecord(G, B, U, 1);
    second.SensorControl = QStringLiteral("1");
    second.SensorStatus = QStringLiteral("2");
    MarkSlots<8> &marks = PDUSensorPendingMarks(G, B, U, 1);
    // The slot holds 35 while the record will get 0035. The slot is freed all the same, so the two
    // texts need not be equal.
    marks[2] = QStringLiteral("35");
    marks[5] = QStringLiteral("45");
    // Sensor 0 is not configured: its records change nothing even when the key names it.
    PDUSensorPendingMarks(G, B, U, 0)[1] = QStringLiteral("Front");
    SettingsReply reply;
    reply.sensors = SettingsReply::sensor('0', "Front", "030", "025", "050", "045")
        + SettingsReply::sensor('2', "Back", "035", "030", "045", "040");
    // In this key 04 belongs to slot 2 and the last 01 is the sensor index. Slot 5 of the same
    // sensor is not named and stays taken.
    ASSERT_EQ(decode(reply, QStringLiteral("PSS04030101")), -1) << errorLine().toStdString();
    EXPECT_EQ(pduSensorRecord(G, B, U, 0).Location, u"-");
    EXPECT_EQ(PDUSensorPendingMarks(G, B, U, 0)[1], u"Front");
    EXPECT_EQ(second.Location, u"Back");
    EXPECT_EQ(second.TempAlarm, u"0035");
    EXPECT_EQ(second.HumidAlert, u"040");
    EXPECT_EQ(cell("tb_PDUSensor", "SensorID", "03040202", "TempAlarm"), u"0035");
    EXPECT_EQ(marks[2], u"-");
    EXPECT_EQ(marks[5], u"45");
    EXPECT_EQ(eventCount(), 1);

    // An absent pair clears the sensor's settings; its second record is never read.
    reply.sensors = {W3Bytes::absent("2"), "unreadable"};
    ASSERT_EQ(decode(reply), -1) << errorLine().toStdString();
    EXPECT_EQ((QStringList {second.Location, second.TempAlarm, second.TempAlert, second.HumidAlarm,
                            second.HumidAlert}),
              QStringList(5, QStringLiteral("-")));
    // Only the settings are cleared. The sensor keeps its control flag, and the dashes are written
    // to its row as well.
    EXPECT_EQ(second.SensorControl, u"1");
    EXPECT_EQ(cell("tb_PDUSensor", "SensorID", "03040202", "Location"), u"-");
}

// A present first record needs its partner, while an absent one can stand alone because the
// partner is never read. A pair has to begin with an even number, whether the record is present or
// absent.
TEST_F(W3Settings, SensorSectionErrorsStopTheReply)
{
    configureSensor(U, 0);
    // Control 1 and status 2 let every setting through, so the location shows which records were
    // applied.
    pduSensorRecord(G, B, U, 0).SensorControl = QStringLiteral("1");
    pduSensorRecord(G, B, U, 0).SensorStatus = QStringLiteral("2");
    struct Case
    {
        QList<QByteArray> records;
        qint16 result;
        const char *line; // another line than the settings decoder's, if any
        const char *location; // of sensor 0 afterwards
    };
    const Case cases[] = {
        // A first record numbered 1 is refused by the sensor decoder.
        {SettingsReply::sensor('1', "Front", "030", "025", "050", "045"), 0,
         "ERROR_toUpdateData_H73PDUFn0028_S_Sensor erro_code(2) : 0, ", "-"},
        // A pair and a present third record without its second.
        {SettingsReply::sensor('0', "Front", "030", "025", "050", "045")
             + QList<QByteArray> {SettingsReply::sensor('2', "Back", "035", "030", "045", "040")
                                      .first()},
         0, nullptr, "Front"},
        // A pair and an absent third record.
        {SettingsReply::sensor('0', "Front", "030", "025", "050", "045")
             + QList<QByteArray> {W3Bytes::absent("2")},
         -1, nullptr, "Front"},
        {{W3Bytes::absent("3")},
         0,
         "ERROR_toUpdateData_H73PDUFn0028_S_Sensor_Null erro_code(2) : 0, ",
         "-"},
    };
    for (const Case &c : cases) {
        clearErrors();
        // Two of the cases leave Front behind, which would hide that a later case applied nothing.
        pduSensorRecord(G, B, U, 0).Location = QStringLiteral("-");
        SettingsReply reply;
        reply.sensors = c.records;
        EXPECT_EQ(decode(reply), c.result);
        const QString log = errorLines().join(u'\n');
        if (c.result == 0) {
            EXPECT_TRUE(log.contains(u"ERROR_toUpdateData_H73PDUFn0028_Setting erro_code(6) : "))
                << log.toStdString();
        }
        // Null means that only the settings decoder's own line is expected, or none when the reply
        // succeeds.
        if (c.line) {
            EXPECT_TRUE(log.contains(QString::fromLatin1(c.line))) << log.toStdString();
        }
        // Records before the failing one stay applied.
        EXPECT_EQ(pduSensorRecord(G, B, U, 0).Location, QString::fromLatin1(c.location));
    }
}

TEST_F(W3Settings, OutletRecordOfTheFullLayout)
{
    configureCircuit(U, 2);
    // The outlet record below names circuit 2, and the outlet's MaxAmp of 160 is taken from here.
    pduCircuitRecord(G, B, U, 2).MaxAmp = QStringLiteral("160");
    configureOutlet(U, 7);
    PDUOutletRecord &outlet = pduOutletRecord(G, B, U, 7);
    outlet.OutletOnOffStatus = QStringLiteral("0");
    MarkSlots<9> &marks = PDUOutletPendingMarks(G, B, U, 7);
    marks[1] = QStringLiteral("120");
    SettingsReply reply;
    // Capability 3 means switched and metered. The delay digit counts from 0, so 4 is stored as 5.
    reply.outlets = {SettingsReply::outlet("07", "Web 1", "120100010", '3', '2', '4')};
    // In this key 05 belongs to slot 1, which holds the alarm value, and the last 07 is the outlet
    // index.
    ASSERT_EQ(decode(reply, QStringLiteral("POS05030107")), -1) << errorLine().toStdString();

    EXPECT_EQ(outlet.Name, u"Web 1");
    EXPECT_EQ(outlet.OutletType, u"C");
    EXPECT_EQ(outlet.OutletNumber, u"A01");
    EXPECT_EQ(outlet.OutletCircuitType, u"2");
    EXPECT_EQ(outlet.OutletMesureStatus, u"1");
    EXPECT_EQ(outlet.OutletControl, u"1");
    EXPECT_EQ(outlet.OutletOnOffStatus, u"0"); // switched: kept for the data reply
    EXPECT_EQ(outlet.OutletOnDelayTime, u"5");
    EXPECT_EQ(outlet.MaxAmp, u"160");
    EXPECT_EQ(outlet.AlarmAmp, u"120");
    EXPECT_EQ(outlet.AlertAmp, u"100");
    EXPECT_EQ(outlet.LowAmp, u"010");
    EXPECT_EQ(cell("tb_PDUOutletV1", "OutletID", "03040208", "Name"), u"Web 1");
    EXPECT_EQ(marks[1], u"-");
    EXPECT_EQ(eventCount(), 1);
}

// Capability 1 is switched, 2 is metered, 3 is both and 0 is neither. An outlet that is not
// switched is set to on, and one that is not metered gets --- as its amp texts. Delay digits 0 to
// 9 give 1 to 10, and the other characters tried give a dash.
TEST_F(W3Settings, OutletCapabilityAndDelay)
{
    configureCircuit(U, 1);
    // Each case names circuit 1, so a metered outlet gets this value as its MaxAmp.
    pduCircuitRecord(G, B, U, 1).MaxAmp = QStringLiteral("160");
    struct Case
    {
        char capability;
        char delay;
        const char *control, *measure, *onOff, *delayText, *maxAmp, *alarm;
    };
    const Case cases[] = {
        {'0', '0', "0", "0", "1", "1", "---", "---"},
        {'1', '9', "1", "0", "-", "10", "---", "---"},
        {'2', 'x', "0", "1", "1", "-", "160", "120"},
        {'3', '-', "1", "1", "-", "-", "160", "120"},
        // Neither switched nor metered: empty texts, and counted as metered.
        {'9', '3', "", "", "-", "4", "160", "120"},
    };
    for (const Case &c : cases) {
        configureOutlet(U, 4);
        SettingsReply reply;
        reply.outlets
            = {SettingsReply::outlet("04", "Db", "120100010", c.capability, '1', c.delay)};
        ASSERT_EQ(decode(reply), -1) << c.capability << errorLine().toStdString();
        const PDUOutletRecord &o = pduOutletRecord(G, B, U, 4);
        EXPECT_EQ((QStringList {o.OutletControl, o.OutletMesureStatus, o.OutletOnOffStatus,
                                o.OutletOnDelayTime, o.MaxAmp, o.AlarmAmp}),
                  (QStringList {c.control, c.measure, c.onOff, c.delayText, c.maxAmp, c.alarm}))
            << c.capability;
        // Needed between the cases: a switched outlet keeps the state it had, so the 1 stored by
        // the first case would still show in the second.
        ResetPDUOutlet(G, B, U, 4);
    }
}

TEST_F(W3Settings, NarrowOutletLayoutAndUnchangedUnswitchedOutlet)
{
    configureOutlet(U, 0);
    SettingsReply reply;
    // The second 0 of the mask selects the narrow layout. With the default mask the record below
    // would be cut by the wrong widths.
    reply.mask = "0000";
    // Layout "0": no thresholds and no delay.
    reply.outlets = {QByteArray("00") + W3Bytes::text("Lamp", 16) + "Cx21" + "A01"};
    ASSERT_EQ(decode(reply), -1) << errorLine().toStdString();
    PDUOutletRecord &o = pduOutletRecord(G, B, U, 0);
    EXPECT_EQ(o.Name, u"Lamp");
    EXPECT_EQ(o.OutletMesureStatus, u"1");
    EXPECT_EQ(o.OutletCircuitType, u"1");
    // Capability 2 is metered, but this layout has no thresholds to store, so the alarm is ---
    // here too.
    EXPECT_EQ(o.AlarmAmp, u"---");
    EXPECT_EQ(o.OutletOnDelayTime, u"-");
    EXPECT_EQ(o.OutletOnOffStatus, u"1");

    // Nothing changed, yet the on state is listed and stamped again.
    o.LastDateModified = QStringLiteral("2024/03/01 00:00:00");
    // The table is changed behind the decoder's back. Only a fresh write of the column can turn
    // the x into 1 again.
    db.connection().execute(QStringLiteral("UPDATE \"tb_PDUOutletV1\" SET \"OutletOnOffStatus\" "
                                           "= 'x'"));
    ASSERT_EQ(decode(reply), -1);
    EXPECT_EQ(o.LastDateModified, u"2024/03/07 14:05:09");
    EXPECT_EQ(cell("tb_PDUOutletV1", "OutletID", "03040201", "OutletOnOffStatus"), u"1");
}

TEST_F(W3Settings, OutletsBeyondTheCountAbsentOutletsAndUnknownLayout)
{
    configureOutlet(U, 3);
    // Outlet 30 is configured, so only the outlet count can keep its record out.
    configureOutlet(U, 30);
    PDUOutletRecord &three = pduOutletRecord(G, B, U, 3);
    three.Name = QStringLiteral("Web");
    three.OutletOnOffStatus = QStringLiteral("1");
    three.LoadAmp = QStringLiteral("012");
    PDUOutletPendingMarks(G, B, U, 3)[0] = QStringLiteral("New");
    SettingsReply reply;
    reply.outlets = {W3Bytes::absent("03"),
                     SettingsReply::outlet("30", "Beyond", "120100010", '3', '0', '0')};
    ASSERT_EQ(decode(reply), -1) << errorLine().toStdString();
    EXPECT_EQ(three.Name, u"-");
    EXPECT_EQ(three.MaxAmp, u"-");
    // Readings, states and slots are not touched by an absent record.
    EXPECT_EQ(three.LoadAmp, u"012");
    EXPECT_EQ(three.OutletOnOffStatus, u"1");
    EXPECT_EQ(PDUOutletPendingMarks(G, B, U, 3)[0], u"New");
    EXPECT_EQ(cell("tb_PDUOutletV1", "OutletID", "03040204", "Name"), u"-");
    // Outlet 30 lies beyond the 24 outlets of the PDU.
    EXPECT_EQ(pduOutletRecord(G, B, U, 30).Name, u"-");
    // The one row belongs to outlet 3: the absent record is written, the outlet beyond the count
    // is not.
    EXPECT_EQ(rowCount("tb_PDUOutletV1"), 1);

    // Outlet records that no layout can cut are refused.
    clearErrors();
    // The successful reply above has set the flags. They are cleared to show that the refused one
    // sets none.
    pduRecord(G, B, U).ReplySeen.fill(0);
    reply.mask = "0700";
    EXPECT_EQ(decode(reply), 0);
    EXPECT_EQ(errorLine(), settingLine(7));
    EXPECT_EQ(pduRecord(G, B, U).ReplySeen[2], 0);
    // Without outlet records the layout does not matter.
    reply.outlets.clear();
    EXPECT_EQ(decode(reply), -1);
}

// The count is turned into a number before it can limit anything, so a dash raises a type mismatch
// instead of counting as zero. This holds for an absent circuit record as well as for a present
// outlet record.
TEST_F(W3Settings, CountsThatAreNoNumberFailTheirDecoder)
{
    configureOutlet(U, 1);
    configureCircuit(U, 1);
    OutletCount(pduRecord(G, B, U)) = QStringLiteral("-");
    CircuitCount(pduRecord(G, B, U)) = QStringLiteral("-");
    SettingsReply reply;
    reply.circuits = {W3Bytes::absent("1")};
    EXPECT_EQ(decode(reply), 0);
    EXPECT_TRUE(errorLines().join(u'\n').contains(
        u"ERROR_toUpdateData_H73PDUFn0028_S_Circuit_Null erro_code(3) : 13, Type mismatch"));

    clearErrors();
    // The circuit records have to go, or the reply would stop at them again before reaching the
    // outlets.
    reply.circuits.clear();
    reply.outlets = {SettingsReply::outlet("01", "Db", "120100010", '3', '1', '0')};
    EXPECT_EQ(decode(reply), 0);
    EXPECT_TRUE(errorLines().join(u'\n').contains(
        u"ERROR_toUpdateData_H73PDUFn0028_S_Outlet erro_code(3) : 13, Type mismatch"));
    EXPECT_TRUE(errorLines().join(u'\n').contains(settingLine(7)));
}

} // namespace
} // namespace vxt
