/*
 * Builds data replies of a PDU as text, passes them through the decoder and checks the records,
 * stored rows, events, mails, queued requests and error log that result. DataReply holds the
 * sections and joins them in the order PDU, circuits, sensors, outlets, and the fixture class
 * wraps the call. The decoder works through the sections in that order and stops at the first one
 * that fails, so earlier sections stay applied. Many tests decode several replies in a row, and
 * their event and mail counts add up from one to the next.
 */
#include "decode/w3_data.h"
#include "tests/decode/w3_fixture.h"

namespace vxt {
namespace {

using test::entryFieldsOf;
using test::W3Bytes;

QString dataLine(int step, const QString &message = QStringLiteral("0, "))
{
    // The step number tells which part of the reply failed. In the tests below 2 goes with the
    // mask, 3 with the PDU section, 5 with the circuits, 6 with the sensors and 7 with the
    // outlets.
    return QStringLiteral("ERROR_toUpdateData_H73PDUFn0028_Data erro_code(%1) : ").arg(step)
        + message;
}

// A data reply, section by section.
struct DataReply
{
    // The second digit picks the layout of the outlet records: "1300" gives layout 3, "1100"
    // layout 1 and "1000" layout 0. With "0300" the reply is refused before anything is taken from
    // it.
    QByteArray mask = "1300";
    // Two digits each for year, month, day, hour, minute and second, so this one is decoded as
    // 2024/03/07 14:05:09.
    QByteArray clock = "240307140509";
    QByteArray code = "MC000001";
    // A list left empty still gives its section, only without records. That differs from a reply
    // in which the section is missing, which fails.
    QList<QByteArray> circuits;
    QList<QByteArray> sensors;
    QList<QByteArray> outlets;

    QString text(int pdu) const
    {
        const QByteArray data = mask + clock + "0" + W3Bytes::text(code, 8) + QByteArray(12, '9');
        // The order of the sections is their meaning, since nothing in them names their kind.
        // Swapping two would have sensors read as circuits.
        return W3Bytes::reply(pdu,
                              {W3Bytes::field0("0028", data), W3Bytes::records(circuits),
                               W3Bytes::records(sensors), W3Bytes::records(outlets)});
    }

    struct Circuit
    {
        // Zero-based, as in the model: '3' is the fourth circuit and is already beyond a count of
        // 3.
        char n = '0';
        const char *voltage = "2080";
        const char *frequency = "600";
        const char *powerFactor = "095";
        char breaker = '0';
        const char *load = "123";
        const char *peakTime = "240301101112";
        const char *peak = "150";
        const char *kWhTime = "240302101112";
        const char *kWh = "00001000";
        const char *active = "0012345";
        const char *apparent = "0012999";
        char loadState = '0';

        QByteArray bytes() const
        {
            // The parts are joined without padding, so a replaced value must keep its length or
            // the fields after it shift. The widths are 1, 4, 3, 3, 4, 1, 3, 12, 3, 12, 8, 7, 7, 1
            // and 7, which makes 76 characters.
            return QByteArray(1, n) + voltage + frequency + powerFactor + "xxxx"
                + QByteArray(1, breaker) + load + peakTime + peak + kWhTime + kWh + active
                + apparent + QByteArray(1, loadState) + "xxxxxxx";
        }
    };
    // Both records of a sensor.
    static QList<QByteArray> sensor(char n, const char *temp, char tempState, char control,
                                    const char *humid, char humidState)
    {
        // The first record carries the temperature and the control digit, the second the humidity
        // under the next number. So '0' gives records 0 and 1 for sensor 0, and '2' gives records
        // 2 and 3 for sensor 1. Callers pass an even digit, except where the refusal of an odd one
        // is tested.
        return {QByteArray(1, n) + "x" + temp + QByteArray(12, 'x') + "xxx"
                    + QByteArray(1, tempState) + QByteArray(1, control),
                QByteArray(1, char(n + 1)) + "x" + humid + QByteArray(12, 'x') + "xxx"
                    + QByteArray(1, humidState) + "x"};
    }
    // An outlet record of layout "3".
    static QByteArray outlet(const char *n, const char *load, char onOff, const char *kWh,
                             char loadState)
    {
        // The number has two digits and counts from zero: "02" is outlet index 2, whose id ends in
        // "03". With every field at its width the record is 2+3+1+12+3+12+8+7+7+1 = 56 characters
        // long.
        return QByteArray(n) + load + QByteArray(1, onOff) + "240301101112" + "150" + "240302101112"
            + kWh + "0001234" + "0001299" + QByteArray(1, loadState);
    }
};

class W3Data : public test::W3Test
{
protected:
    // The completion text is the key of a request that this reply confirms. Left out, the reply is
    // an ordinary poll and frees no pending mark.
    qint16 decode(const DataReply &reply, const QString &completion = {})
    {
        // Cleared before each call, so that a value found afterwards comes from this reply and not
        // from an earlier one.
        flag = QString();
        return toUpdateData_H73PDUFn0028_Data(
            objects, G, B, entry(QStringLiteral("1T20W"), completion, QStringLiteral("admin")),
            reply.text(U), flag);
    }
    QStringList requestKeys() const
    {
        QStringList keys;
        for (const QString &e : link.deviceRequests(B))
            keys << entryFieldsOf(e).value(2);
        return keys;
    }
    QString disconnectLog() const
    {
        QString text;
        // The log's file names are not assumed: the text of whatever lies below the folder is
        // joined. Without a file the result is empty, which the test with the switch off relies
        // on.
        QDirIterator it(folder.file(QStringLiteral("Debug")), QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (file.open(QIODevice::ReadOnly))
                text += QString::fromLatin1(file.readAll());
        }
        return text;
    }
    QString flag;
};

TEST_F(W3Data, PDUSectionFirstReplyAfterAReset)
{
    // The line about the lost connection is written only with this switch on. The next test leaves
    // it off and expects no text.
    currentSettings().Debug.disconnect_debug_log_tofile = QStringLiteral("1");
    PDURecord &pdu = pduRecord(G, B, U);
    // Starts at 1 so that the 0 expected below shows the reply itself putting the PDU back to the
    // newer protocol.
    pdu.OlderProtocol = 1;
    ASSERT_EQ(decode(DataReply()), -1) << errorLine().toStdString();
    EXPECT_EQ(flag, QString());
    EXPECT_EQ(pdu.RealTimeClock, u"2024/03/07 14:05:09");
    EXPECT_EQ(pdu.ManufacturingCode, u"MC000001");
    EXPECT_EQ(pdu.SearchStatus, u"1");
    // The PDU is not yet connected, because only one of the four kinds of reply has been seen. The
    // search goes on, with SearchStatus "1".
    EXPECT_EQ(pdu.PDUStatus, u"-");
    EXPECT_EQ(pdu.OlderProtocol, 0);
    // Slot 1 belongs to the data reply. The other three stay 0 until their own replies arrive.
    EXPECT_EQ(pdu.ReplySeen, (std::array<qint16, 4> {0, 1, 0, 0}));
    EXPECT_EQ(pdu.LastReplyTime, u"2024/03/07 14:05:09");
    EXPECT_EQ(cell("tb_PDU", "PDUID", "030402", "ManufacturingCode"), u"MC000001");
    EXPECT_EQ(cell("tb_PDU", "PDUID", "030402", "SearchStatus"), u"1");
    // The log counts levels from zero, 3 and 1, while the id "030402" of the same PDU counts from
    // one.
    EXPECT_TRUE(disconnectLog().contains(u" F_VXT.toUpdateData_H73PDUFn0028_D_PDU = MF Level "
                                         u"3-PDU Level 1 Connection has been lost. (Disc_038)"))
        << disconnectLog().toStdString();
    EXPECT_TRUE(link.deviceRequests(B).isEmpty());
    EXPECT_EQ(eventCount(), 0);
}

TEST_F(W3Data, SearchCompleteSetsTheClockAndConnects)
{
    PDURecord &pdu = pduRecord(G, B, U);
    pdu.ManufacturingCode = QStringLiteral("MC000001");
    pdu.SearchStatus = QStringLiteral("1");
    pdu.PDUStatus = QStringLiteral("-");
    // With all four kinds already seen, the next data reply completes the search: SearchStatus
    // goes from "1" to "0" and PDUStatus from "-" to "1".
    pdu.ReplySeen = {1, 1, 1, 1};
    ASSERT_EQ(decode(DataReply()), -1) << errorLine().toStdString();
    EXPECT_EQ(pdu.SearchStatus, u"0");
    EXPECT_EQ(pdu.PDUStatus, u"1");
    // The debug switch is off: no line, but the clock request all the same.
    EXPECT_EQ(disconnectLog(), QString());
    ASSERT_EQ(link.deviceRequests(B).size(), 1);
    // The request to set the clock goes to box 03 and PDU 01, the zero-based numbers again.
    EXPECT_EQ(entryFieldsOf(link.deviceRequests(B).first()),
              (QStringList {"", "", "1T01W", "03", "01", "", "", "", ""}));
    // The first connection after a reset is no reconnection.
    EXPECT_EQ(eventCount(), 0);

    // After a recorded disconnection the return raises PP002 once.
    pdu.PDUStatus = QStringLiteral("0");
    // Status "0" with PrevState 0 stands for a disconnection already recorded. The decoder puts
    // PrevState back to -1 as it raises the event, and the third reply finds nothing left to
    // report.
    pdu.PrevState = 0;
    ASSERT_EQ(decode(DataReply()), -1);
    EXPECT_EQ(pdu.PDUStatus, u"1");
    EXPECT_EQ(pdu.PrevState, -1);
    EXPECT_EQ(eventCount(), 1);
    EXPECT_EQ(mailRows(), 1);
    ASSERT_EQ(decode(DataReply()), -1);
    EXPECT_EQ(eventCount(), 1);
}

TEST_F(W3Data, NewManufacturingCodeRecreatesThePDU)
{
    PDURecord &pdu = pduRecord(G, B, U);
    pdu.ManufacturingCode = QStringLiteral("MC000001");
    pdu.Name = QStringLiteral("Old unit");
    configureCircuit(U, 0);
    configureOutlet(U, 0);
    configureSensor(U, 0);
    // One column is enough to create the row. Without these three rows the counts of 0 below would
    // hold even if nothing were deleted.
    ASSERT_TRUE(store.ToSET_PDUCircuitV1(G, B, U, 0, {QStringLiteral("LoadAmp")}, 1));
    ASSERT_TRUE(store.ToSET_PDUOutletV1(G, B, U, 0, {QStringLiteral("LoadAmp")}, 1));
    ASSERT_TRUE(store.ToSET_PDUSensor(G, B, U, 0, {QStringLiteral("TempReading")}, 1));
    systemState().CircuitKWhLast(G, B, U, 0) = QStringLiteral("00001000");
    // Outlet 3 has no record set up here, so its cleared energy base shows that the reset does not
    // stop at configured outlets.
    systemState().OutletKWhLast(G, B, U, 3) = QStringLiteral("00000100");

    DataReply reply;
    // One digit away from the code in the model, which is enough for the decoder to take it as a
    // different unit in the same place.
    reply.code = "MC000002";
    DataReply::Circuit circuit;
    reply.circuits = {circuit.bytes()};
    ASSERT_EQ(decode(reply), -1) << errorLine().toStdString();
    // Tells the caller that the PDU was created anew. After a reply with a familiar code the flag
    // stays unset.
    EXPECT_EQ(flag, u"1");
    EXPECT_EQ(rowCount("tb_PDUCircuitV1"), 0);
    EXPECT_EQ(rowCount("tb_PDUOutletV1"), 0);
    EXPECT_EQ(rowCount("tb_PDUSensor"), 0);
    EXPECT_EQ(pdu.ManufacturingCode, u"MC000002");
    EXPECT_EQ(pdu.Name, u"-");
    // The new unit is in use at once, under the id of its place, but with the old one's name gone.
    EXPECT_EQ(pdu.Enable, u"1");
    EXPECT_EQ(pdu.StatusSeen, -1);
    EXPECT_EQ(pdu.PDUID, u"030402");
    EXPECT_EQ(systemState().CircuitKWhLast(G, B, U, 0), u"-");
    EXPECT_EQ(systemState().OutletKWhLast(G, B, U, 3), u"-");
    // The circuits of this reply are not decoded, and the reply kind is not marked.
    EXPECT_EQ(pduCircuitRecord(G, B, U, 0).LoadAmp, u"-");
    EXPECT_EQ(pdu.ReplySeen[1], 0);
    EXPECT_EQ(cell("tb_PDU", "PDUID", "030402", "ManufacturingCode"), u"MC000002");
}

TEST_F(W3Data, PowerFactorAverageAndPDUVoltage)
{
    struct Case
    {
        const char *phases;
        QList<std::array<const char *, 3>> circuits; // power factor, load, status
        const char *expected;
    };
    // The average is rounded with halves going up: 095 and 096 give 95.5 and so "096", 094 and 095
    // give 94.5 and so "095". In the third case a load of zero, a load of "---" and status "0"
    // rule out one circuit each, and with none left the result is "000". With one phase the third
    // circuit is left out, so 090 and 080 give "085".
    const Case cases[] = {
        {"3", {{"095", "100", "1"}, {"096", "100", "1"}}, "096"},
        {"3", {{"094", "100", "1"}, {"095", "100", "1"}}, "095"},
        {"3", {{"090", "000", "1"}, {"080", "---", "1"}, {"070", "100", "0"}}, "000"},
        // Circuits 4 and 5 are beyond three phases.
        {"3",
         {{"090", "100", "1"},
          {"-", "-", "0"},
          {"-", "-", "0"},
          {"-", "-", "0"},
          {"010", "100", "1"},
          {"010", "100", "1"}},
         "090"},
        {"1", {{"090", "100", "1"}, {"080", "100", "1"}, {"010", "100", "1"}}, "085"},
        {"-", {{"090", "100", "1"}}, "000"},
    };
    for (const Case &c : cases) {
        PhaseCount(pduRecord(G, B, U)) = QString::fromLatin1(c.phases);
        for (int i = 0; i < PDUCircuitCount; ++i) {
            // Empties the places a shorter case does not fill. Otherwise circuits of the case
            // before would still count in the average.
            ResetPDUCircuit(G, B, U, i);
            if (i >= c.circuits.size())
                continue;
            configureCircuit(U, i);
            PDUCircuitRecord &r = pduCircuitRecord(G, B, U, i);
            r.PowerFactor = QString::fromLatin1(c.circuits[i][0]);
            r.LoadAmp = QString::fromLatin1(c.circuits[i][1]);
            r.CircuitStatus = QString::fromLatin1(c.circuits[i][2]);
            // One off the values a default circuit record would send. The replies here carry no
            // circuits, so 2081 and 599 on the PDU can only come from these records.
            r.Voltage = QStringLiteral("2081");
            r.Frequency = QStringLiteral("599");
        }
        ASSERT_EQ(decode(DataReply()), -1) << c.expected << errorLine().toStdString();
        EXPECT_EQ(pduRecord(G, B, U).PowerFactor, QString::fromLatin1(c.expected)) << c.expected;
    }
    EXPECT_EQ(pduRecord(G, B, U).Voltage, u"2081");
    EXPECT_EQ(pduRecord(G, B, U).Frequency, u"599");

    // A power factor that is no number fails the PDU section and the reply.
    clearErrors();
    PhaseCount(pduRecord(G, B, U)) = QStringLiteral("3");
    // The text cannot be read as a number, so the section logs its own line first and the reply
    // then adds step 3.
    pduCircuitRecord(G, B, U, 0).PowerFactor = QStringLiteral("9x5");
    EXPECT_EQ(decode(DataReply()), 0);
    const QString log = errorLines().join(u'\n');
    EXPECT_TRUE(log.contains(u"ERROR_toUpdateData_H73PDUFn0028_D_PDU erro_code(8) : 13, "))
        << log.toStdString();
    EXPECT_TRUE(log.contains(dataLine(3)));
}

TEST_F(W3Data, CircuitLabelsOnceAfterAReset)
{
    struct Case
    {
        const char *phases, *voltage, *current, *circuits;
        QStringList labels;
    };
    // With one phase the names depend on the current and the count. With three phases at 400 V the
    // circuits are spread over the lines: three give one to each, six give two each, so the third
    // is "L2 - B3". At 208 V and 480 V they are plain numbers. Places beyond the count get a plain
    // name too, such as "B4" after three circuits.
    const Case cases[] = {
        {"1",
         "230",
         "63",
         "4",
         {"Circuit B1", "Circuit B2", "Circuit B3", "Circuit B4", "B5", "B6"}},
        {"1", "230", "32", "2", {"Circuit A", "Circuit B", "B3", "B4", "B5", "B6"}},
        {"3", "400", "32", "3", {"L1 - B1", "L2 - B2", "L3 - B3", "B4", "B5", "B6"}},
        {"3", "400", "32", "6", {"L1 - B1", "L1 - B2", "L2 - B3", "L2 - B4", "L3 - B5", "L3 - B6"}},
        {"3", "208", "32", "3", {"B1", "B2", "B3", "B4", "B5", "B6"}},
        {"3", "480", "32", "4", {"B1", "B2", "B3", "B4", "B5", "B6"}},
    };
    for (const Case &c : cases) {
        PDURecord &pdu = pduRecord(G, B, U);
        PhaseCount(pdu) = QString::fromLatin1(c.phases);
        RatedVoltage(pdu) = QString::fromLatin1(c.voltage);
        RatedCurrent(pdu) = QString::fromLatin1(c.current);
        CircuitCount(pdu) = QString::fromLatin1(c.circuits);
        // Back to "-", the state after a reset. Labels already set are left alone, so the second
        // case would otherwise find those of the first.
        for (int i = 0; i < PDUCircuitCount; ++i)
            pduCircuitRecord(G, B, U, i).CircuitLabel = QStringLiteral("-");
        ASSERT_EQ(decode(DataReply()), -1) << errorLine().toStdString();
        QStringList labels;
        for (int i = 0; i < PDUCircuitCount; ++i)
            labels << pduCircuitRecord(G, B, U, i).CircuitLabel;
        EXPECT_EQ(labels, c.labels) << c.phases << c.voltage << c.circuits;
    }
    // Set once: a later reply leaves them.
    pduCircuitRecord(G, B, U, 3).CircuitLabel = QStringLiteral("Kept");
    ASSERT_EQ(decode(DataReply()), -1);
    EXPECT_EQ(pduCircuitRecord(G, B, U, 3).CircuitLabel, u"Kept");
}

TEST_F(W3Data, MaskWithoutDataAndMissingSections)
{
    DataReply reply;
    reply.mask = "0300";
    EXPECT_EQ(decode(reply), 0);
    EXPECT_EQ(errorLine(), dataLine(2));
    EXPECT_EQ(pduRecord(G, B, U).ManufacturingCode, u"-");

    // Only field 0: the circuit section is missing.
    clearErrors();
    // The PDU section is complete, so decoding gets past it and fails on reaching for the circuit
    // section, at step 5 with an index out of range.
    const QString shortReply = W3Bytes::reply(
        U,
        {W3Bytes::field0("0028",
                         QByteArray("1300240307140509") + "0" + "MC000001" + QByteArray(12, '9'))});
    QString changed;
    EXPECT_EQ(toUpdateData_H73PDUFn0028_Data(objects, G, B, entry(QStringLiteral("1T20W")),
                                             shortReply, changed),
              0);
    EXPECT_EQ(errorLine(), dataLine(5, QStringLiteral("9, Subscript out of range")));
}

TEST_F(W3Data, CircuitReadingsEventsAndEnergy)
{
    configureCircuit(U, 0);
    PDUCircuitRecord &c0 = pduCircuitRecord(G, B, U, 0);
    // A mark for a change still waiting to be confirmed. The completion key "PPS01030100" frees
    // it: after "PPS01" come box 03, PDU 01 and circuit 00.
    PDUCircuitPendingMarks(G, B, U, 0)[4] = QStringLiteral("1");
    DataReply reply;
    DataReply::Circuit circuit;
    circuit.breaker = '1';
    circuit.loadState = '1';
    reply.circuits = {circuit.bytes()};
    ASSERT_EQ(decode(reply, QStringLiteral("PPS01030100")), -1) << errorLine().toStdString();

    EXPECT_EQ((QStringList {c0.CircuitStatus, c0.Voltage, c0.Frequency, c0.PowerFactor,
                            c0.CircuitBreakerStatus, c0.LoadAmp, c0.PeakAmpTimestamp, c0.PeakAmp,
                            c0.kWhTimestamp, c0.kWh, c0.ActivePower, c0.ApparentPower,
                            c0.CircuitLoadAmpStatus}),
              (QStringList {"1", "2080", "600", "095", "1", "123", "2024/03/01 10:11:12", "150",
                            "2024/03/02 10:11:12", "00001000", "0012345", "0012999", "1"}));
    EXPECT_EQ(cell("tb_PDUCircuitV1", "CircuitID", "03040201", "kWh"), u"00001000");
    // First reply: no breaker event, but its mail; the alarm is an event from "-".
    QStringList titles = mailTitles();
    EXPECT_EQ(titles.size(), 2) << titles.join(u" | ").toStdString();
    EXPECT_EQ(eventCount(), 2); // PC004 and the confirmation
    EXPECT_EQ(PDUCircuitPendingMarks(G, B, U, 0)[4], u"-");
    // The first reading only sets the base. The total stays at zero, since counting 1000 would add
    // energy used before the circuit was watched.
    EXPECT_EQ(systemState().CircuitKWhLast(G, B, U, 0), u"00001000");
    EXPECT_EQ(systemState().CircuitKWhTotal(G, B, U, 0), u"00000000");
    EXPECT_EQ(systemState().PDUKWhChanged(G, B, U), -1);

    // Breaker back, load normal, energy up by 250.
    systemState().PDUKWhChanged(G, B, U) = 0;
    circuit.breaker = '0';
    circuit.loadState = '0';
    // 1250 less the base of 1000 adds 250 to the total, and 1250 becomes the new base.
    circuit.kWh = "00001250";
    reply.circuits = {circuit.bytes()};
    ASSERT_EQ(decode(reply), -1);
    EXPECT_EQ(eventCount(), 4); // PC002 and PC003
    EXPECT_EQ(mailTitles().size(), 4);
    EXPECT_EQ(systemState().CircuitKWhTotal(G, B, U, 0), u"00000250");
    EXPECT_EQ(systemState().PDUKWhChanged(G, B, U), -1);

    // A meter reset adds nothing and becomes the base; a reading that is no number is none.
    circuit.kWh = "00000010";
    reply.circuits = {circuit.bytes()};
    ASSERT_EQ(decode(reply), -1);
    EXPECT_EQ(systemState().CircuitKWhTotal(G, B, U, 0), u"00000250");
    EXPECT_EQ(systemState().CircuitKWhLast(G, B, U, 0), u"00000010");
    systemState().PDUKWhChanged(G, B, U) = 0;
    // The record shows "-", but the base stays at 10 and the change mark at 0, so one bad reading
    // does not disturb the count.
    circuit.kWh = "0000x010";
    reply.circuits = {circuit.bytes()};
    ASSERT_EQ(decode(reply), -1);
    EXPECT_EQ(c0.kWh, u"-");
    EXPECT_EQ(systemState().CircuitKWhLast(G, B, U, 0), u"00000010");
    EXPECT_EQ(systemState().PDUKWhChanged(G, B, U), 0);
    EXPECT_EQ(eventCount(), 4);
}

TEST_F(W3Data, CircuitWithoutLoadReadingAndBeyondTheCount)
{
    // Allows indices 0 to 2. Circuit 3 is configured all the same, so it is the count that keeps
    // it out.
    CircuitCount(pduRecord(G, B, U)) = QStringLiteral("3");
    configureCircuit(U, 0);
    configureCircuit(U, 3);
    PDUCircuitRecord &c0 = pduCircuitRecord(G, B, U, 0);
    c0.CircuitBreakerStatus = QStringLiteral("1");
    c0.CircuitLoadAmpStatus = QStringLiteral("0");
    DataReply reply;
    DataReply::Circuit none;
    // A load of dashes makes the decoder drop the other readings too, although the record carries
    // a valid voltage and energy. The status becomes "0" and the breaker "-", but the load state
    // is still taken over.
    none.load = "---";
    none.breaker = '1';
    none.loadState = '2';
    DataReply::Circuit beyond;
    beyond.n = '3';
    reply.circuits = {none.bytes(), beyond.bytes()};
    ASSERT_EQ(decode(reply), -1) << errorLine().toStdString();
    EXPECT_EQ((QStringList {c0.CircuitStatus, c0.Voltage, c0.LoadAmp, c0.PeakAmpTimestamp, c0.kWh,
                            c0.CircuitBreakerStatus, c0.CircuitLoadAmpStatus}),
              (QStringList {"0", "-", "-", "-", "-", "-", "2"}));
    // The breaker turned "-" from "1": its return; the load state went to rising alert.
    EXPECT_EQ(eventCount(), 2);
    EXPECT_EQ(pduCircuitRecord(G, B, U, 3).LoadAmp, u"-");
    EXPECT_EQ(rowCount("tb_PDUCircuitV1"), 1);
}

TEST_F(W3Data, RecordsBeforeTheCountsAreKnown)
{
    // A data reply ahead of the identity reply, as after a reconnection: the circuits and
    // outlets are skipped as ones beyond the count, the sensor is decoded without its re-read
    // (the identity reply's scan reads the settings), and the rest of the reply is decoded.
    CircuitCount(pduRecord(G, B, U)) = QStringLiteral("-");
    OutletCount(pduRecord(G, B, U)) = QStringLiteral("-");
    configureCircuit(U, 0);
    configureCircuit(U, 1);
    configureSensor(U, 0);
    configureOutlet(U, 2);
    pduOutletRecord(G, B, U, 2).OutletMesureStatus = QStringLiteral("1");
    PDUCircuitRecord &c1 = pduCircuitRecord(G, B, U, 1);
    c1.LoadAmp = QStringLiteral("100");
    c1.PowerFactor = QStringLiteral("095");
    DataReply reply;
    DataReply::Circuit first;
    // An alarm state would raise an event if the circuit were decoded, so the event count of 0 at
    // the end shows that it was skipped.
    first.loadState = '1';
    DataReply::Circuit second = first;
    second.n = '1';
    reply.circuits = {first.bytes(), second.bytes()};
    reply.sensors = DataReply::sensor('0', "235", '0', '1', "455", '0');
    reply.outlets = {DataReply::outlet("02", "045", '1', "00000100", '0')};
    ASSERT_EQ(decode(reply), -1) << errorLine().toStdString();
    EXPECT_EQ(errorLine(), QString());

    PDURecord &pdu = pduRecord(G, B, U);
    EXPECT_EQ((QStringList {pdu.RealTimeClock, pdu.ManufacturingCode, pdu.LastReplyTime}),
              (QStringList {"2024/03/07 14:05:09", "MC000001", "2024/03/07 14:05:09"}));
    // The reply counts as received although two of its sections were passed over.
    EXPECT_EQ(pdu.ReplySeen[1], 1);
    EXPECT_EQ(cell("tb_PDU", "PDUID", "030402", "ManufacturingCode"), u"MC000001");
    EXPECT_EQ((QStringList {pduCircuitRecord(G, B, U, 0).LoadAmp,
                            pduCircuitRecord(G, B, U, 0).CircuitLoadAmpStatus, c1.LoadAmp}),
              (QStringList {"-", "-", "100"}));
    EXPECT_EQ(rowCount("tb_PDUCircuitV1"), 0);
    EXPECT_EQ(pduSensorRecord(G, B, U, 0).TempReading, u"0235");
    EXPECT_EQ(cell("tb_PDUSensor", "SensorID", "03040201", "TempReading"), u"0235");
    // Compare the next test, where a first reading queues the settings request. Here the count is
    // unknown, so none is queued.
    EXPECT_TRUE(link.deviceRequests(B).isEmpty());
    EXPECT_EQ(pduOutletRecord(G, B, U, 2).LoadAmp, u"-");
    EXPECT_EQ(rowCount("tb_PDUOutletV1"), 0);
    // The skipped circuit's alarm state raised nothing.
    EXPECT_EQ(eventCount(), 0);
}

TEST_F(W3Data, SensorReadingsStatesAndReread)
{
    configureSensor(U, 0);
    PDUSensorRecord &s0 = pduSensorRecord(G, B, U, 0);
    DataReply reply;
    // The three digits 235 are stored as "0235", while the humidity keeps its three. Both being
    // present gives SensorStatus "2".
    reply.sensors = DataReply::sensor('0', "235", '1', '1', "455", '0');
    ASSERT_EQ(decode(reply), -1) << errorLine().toStdString();
    EXPECT_EQ((QStringList {s0.TempReading, s0.HumidReading, s0.SensorControl, s0.SensorStatus,
                            s0.TempReadingStatus, s0.HumidReadingStatus}),
              (QStringList {"0235", "455", "1", "2", "1", "0"}));
    EXPECT_EQ(cell("tb_PDUSensor", "SensorID", "03040201", "TempReading"), u"0235");
    // The alarm raises PS004 and its mail at once; the new reading asks for the settings.
    EXPECT_EQ(eventCount(), 1);
    EXPECT_EQ(mailRows(), 1);
    ASSERT_EQ(link.deviceRequests(B).size(), 1);
    // Asks box 03, PDU 01 for the settings. It is queued when a reading appears where there was
    // none, not when its value changes, so the list stays at one entry below.
    EXPECT_EQ(entryFieldsOf(link.deviceRequests(B).first()),
              (QStringList {"", "", "1T19W", "03", "01", "", "332", "2", ""}));

    // Back to normal with both readings present: PS003; the changed reading asks nothing.
    reply.sensors = DataReply::sensor('0', "236", '0', '1', "455", '0');
    ASSERT_EQ(decode(reply), -1);
    EXPECT_EQ(s0.TempReadingStatus, u"0");
    EXPECT_EQ(eventCount(), 2);
    EXPECT_EQ(mailRows(), 2);
    EXPECT_EQ(link.deviceRequests(B).size(), 1);

    // The temperature sensor is gone: PS001 once, its mail on every reply as the interval
    // allows.
    reply.sensors = DataReply::sensor('0', "---", '0', '1', "455", '0');
    ASSERT_EQ(decode(reply), -1);
    EXPECT_EQ((QStringList {s0.TempReading, s0.HumidReading, s0.SensorStatus, s0.TempReadingStatus,
                            s0.HumidReadingStatus}),
              (QStringList {"-", "-", "0", "-", "-"}));
    EXPECT_EQ(eventCount(), 3);
    EXPECT_EQ(mailRows(), 3);
    ASSERT_EQ(decode(reply), -1);
    EXPECT_EQ(eventCount(), 3);
    EXPECT_EQ(mailRows(), 3); // within the interval
    // Almost fifteen minutes after 14:05:09, when the mail interval has passed. The mail goes out
    // again, while the event is not repeated.
    Clock::setFixed(QDateTime(QDate(2024, 3, 7), QTime(14, 20, 0)));
    ASSERT_EQ(decode(reply), -1);
    EXPECT_EQ(mailRows(), 4);
}

TEST_F(W3Data, SensorControlAndHumidityStates)
{
    configureSensor(U, 1);
    PDUSensorRecord &s1 = pduSensorRecord(G, B, U, 1);
    // Filled in as a working sensor, so that switching it off changes every one of these fields
    // and could raise events.
    s1.TempReading = QStringLiteral("0230");
    s1.HumidReading = QStringLiteral("450");
    s1.SensorStatus = QStringLiteral("2");
    s1.SensorControl = QStringLiteral("1");
    s1.TempReadingStatus = QStringLiteral("0");
    s1.HumidReadingStatus = QStringLiteral("0");
    PDUSensorPendingMarks(G, B, U, 1)[0] = QStringLiteral("0");
    DataReply reply;
    // Deactivated: everything "-", no event from the change; the request is confirmed.
    reply.sensors = DataReply::sensor('2', "230", '1', '0', "450", '1');
    ASSERT_EQ(decode(reply, QStringLiteral("PSS02030101")), -1) << errorLine().toStdString();
    EXPECT_EQ((QStringList {s1.TempReading, s1.HumidReading, s1.SensorControl, s1.SensorStatus,
                            s1.TempReadingStatus, s1.HumidReadingStatus}),
              (QStringList {"-", "-", "0", "-", "-", "-"}));
    EXPECT_EQ(PDUSensorPendingMarks(G, B, U, 1)[0], u"-");
    // The one event is the confirmation of the request. The alarm states '1' in both records raise
    // none, because the control digit is '0'.
    EXPECT_EQ(eventCount(), 1);
    EXPECT_EQ(mailRows(), 0);

    // Temperature only: the humidity state is stored without an event.
    s1.SensorControl = QStringLiteral("1");
    s1.SensorStatus = QStringLiteral("1");
    s1.TempReading = QStringLiteral("0230");
    s1.TempReadingStatus = QStringLiteral("0");
    s1.HumidReadingStatus = QStringLiteral("0");
    // The humidity record reports state '1' without a reading, so "-" is stored as its state and
    // no event follows. SensorStatus is "1" with a temperature alone.
    reply.sensors = DataReply::sensor('2', "230", '0', '1', "---", '1');
    ASSERT_EQ(decode(reply), -1);
    EXPECT_EQ(s1.SensorStatus, u"1");
    EXPECT_EQ(s1.HumidReading, u"-");
    EXPECT_EQ(s1.HumidReadingStatus, u"-");
    EXPECT_EQ(eventCount(), 1);

    // A record number other than 0 or 2 stops the reply.
    clearErrors();
    // A pair has to begin with an even number. Number 1 is the second half of sensor 0's pair, so
    // the section fails and the reply stops at step 6.
    reply.sensors = DataReply::sensor('1', "230", '0', '1', "450", '0');
    EXPECT_EQ(decode(reply), 0);
    const QString log = errorLines().join(u'\n');
    EXPECT_TRUE(log.contains(u"ERROR_toUpdateData_H73PDUFn0028_D_Sensor erro_code(2) : 0, "));
    EXPECT_TRUE(log.contains(dataLine(6)));

    // An odd record count ends in the error path after the earlier pair.
    clearErrors();
    // Three records: a full pair for sensor 1, then the first half of one for sensor 0. Reading
    // the missing half fails, but sensor 1 keeps its new "0231", so earlier pairs are not undone.
    reply.sensors = DataReply::sensor('2', "231", '0', '1', "450", '0')
        + QList<QByteArray> {DataReply::sensor('0', "230", '0', '1', "450", '0').first()};
    EXPECT_EQ(decode(reply), 0);
    EXPECT_EQ(errorLine(), dataLine(6, QStringLiteral("9, Subscript out of range")));
    EXPECT_EQ(s1.TempReading, u"0231");
}

TEST_F(W3Data, OutletReadingsByLayout)
{
    configureOutlet(U, 2);
    PDUOutletRecord &o = pduOutletRecord(G, B, U, 2);
    // Marks the outlet as measured. With "0" here the decoder would store "-" for its readings and
    // take only the on/off state.
    o.OutletMesureStatus = QStringLiteral("1");
    // Its settings read: its mails name it at once.
    o.OutletNumber = QStringLiteral("03");
    o.OutletCircuitType = QStringLiteral("0");
    PDUOutletPendingMarks(G, B, U, 2)[4] = QStringLiteral("1");
    DataReply reply;
    reply.outlets = {DataReply::outlet("02", "045", '0', "00000100", '0')};
    // The key ends in 03, 01 and 02 for box, PDU and outlet, and "POS02" frees mark 4 of that
    // outlet. The confirmation is the single event.
    ASSERT_EQ(decode(reply, QStringLiteral("POS02030102")), -1) << errorLine().toStdString();
    EXPECT_EQ(
        (QStringList {o.LoadAmp, o.OutletOnOffStatus, o.PeakAmpTimestamp, o.PeakAmp, o.kWhTimestamp,
                      o.kWh, o.ActivePower, o.ApparentPower, o.OutletLoadAmpStatus}),
        (QStringList {"045", "0", "2024/03/01 10:11:12", "150", "2024/03/02 10:11:12", "00000100",
                      "0001234", "0001299", "0"}));
    EXPECT_EQ(cell("tb_PDUOutletV1", "OutletID", "03040203", "kWh"), u"00000100");
    EXPECT_EQ(PDUOutletPendingMarks(G, B, U, 2)[4], u"-");
    EXPECT_EQ(eventCount(), 1);

    // Energy up by 250, and the load alarm: PO002 with its first mail at once.
    reply.outlets = {DataReply::outlet("02", "145", '1', "00000350", '1')};
    // 350 less the base of 100 gives the total of 250. The reply after it repeats the same alarm
    // and sends no further mail within the interval.
    ASSERT_EQ(decode(reply), -1);
    EXPECT_EQ(systemState().OutletKWhTotal(G, B, U, 2), u"00000250");
    EXPECT_EQ(eventCount(), 2);
    EXPECT_EQ(mailRows(), 1);
    ASSERT_EQ(decode(reply), -1);
    EXPECT_EQ(mailRows(), 1);

    // Layout "0": nothing measured, the outlet is on.
    reply.mask = "1000";
    // In this layout the record is the number alone. Readings kept from the reply before must go
    // to "-", and an outlet that is listed counts as on.
    reply.outlets = {QByteArray("02")};
    ASSERT_EQ(decode(reply), -1) << errorLine().toStdString();
    EXPECT_EQ((QStringList {o.LoadAmp, o.OutletOnOffStatus, o.kWh, o.OutletLoadAmpStatus}),
              (QStringList {"-", "1", "-", "-"}));
    // Layout "1" carries the on/off state only.
    reply.mask = "1100";
    // Outlet number "02" followed by the on/off digit '0'.
    reply.outlets = {QByteArray("020")};
    ASSERT_EQ(decode(reply), -1);
    EXPECT_EQ(o.OutletOnOffStatus, u"0");
    EXPECT_EQ(o.LoadAmp, u"-");
}

TEST_F(W3Data, OutletSwitchingAndPeakResetConfirmations)
{
    configureOutlet(U, 2);
    pduOutletRecord(G, B, U, 2).OutletMesureStatus = QStringLiteral("1");
    MarkSlots<9> &marks = PDUOutletPendingMarks(G, B, U, 2);
    DataReply reply;
    reply.outlets = {DataReply::outlet("02", "045", '1', "00000100", '0')};
    struct Case
    {
        const char *key;
        int slot;
        bool freed;
    };
    // The first three keys name outlet 02 and free the slot that belongs to them: 8 for "PPS03"
    // and "PPS04", 5 for "POS01". The fourth names outlet 03, so the mark of outlet 02 stays. In
    // the last the outlet fits, but the mark is in slot 4, which "POS01" does not look at.
    const Case cases[] = {{"PPS03030102", 8, true},
                          {"PPS04030102", 8, true},
                          {"POS01030102", 5, true},
                          {"PPS04030103", 8, false},
                          {"POS01030102", 4, false}};
    for (const Case &c : cases) {
        marks.clear();
        marks[c.slot] = QStringLiteral("set");
        // Events add up over the cases, so the difference around each reply is compared.
        const qint64 before = eventCount();
        ASSERT_EQ(decode(reply, QString::fromLatin1(c.key)), -1) << c.key;
        EXPECT_EQ(marks[c.slot], c.freed ? u"-" : u"set") << c.key;
        // The confirmation event depends on a mark having been freed. A key that matches none
        // leaves no trace.
        EXPECT_EQ(eventCount() - before, c.freed ? 1 : 0) << c.key;
    }
}

TEST_F(W3Data, UnmeteredOutletsAndCounts)
{
    configureOutlet(U, 5);
    configureOutlet(U, 24);
    configureOutlet(U, 30);
    PDUOutletRecord &o = pduOutletRecord(G, B, U, 5);
    // Not measured: the load, energy and alarm state in the record are stored as "-", and the
    // alarm raises nothing, yet the on/off digit is still taken over.
    o.OutletMesureStatus = QStringLiteral("0");
    pduOutletRecord(G, B, U, 24).OutletMesureStatus = QStringLiteral("1");
    DataReply reply;
    reply.outlets = {DataReply::outlet("05", "045", '0', "00000100", '1'),
                     DataReply::outlet("24", "045", '0', "00000100", '1'),
                     DataReply::outlet("30", "045", '0', "00000100", '1')};
    ASSERT_EQ(decode(reply), -1) << errorLine().toStdString();
    EXPECT_EQ((QStringList {o.LoadAmp, o.OutletOnOffStatus, o.kWh, o.OutletLoadAmpStatus}),
              (QStringList {"-", "0", "-", "-"}));
    EXPECT_EQ(eventCount(), 0);
    // Beyond the 24 outlets, the first of them too: not decoded.
    EXPECT_EQ(pduOutletRecord(G, B, U, 24).LoadAmp, u"-");
    EXPECT_EQ(pduOutletRecord(G, B, U, 30).LoadAmp, u"-");
    // The one row is that of outlet 5. Index 24 is the first beyond the last valid index, 23.
    EXPECT_EQ(rowCount("tb_PDUOutletV1"), 1);

    // A layout without widths is refused.
    clearErrors();
    // Layout 9 has no table of widths, so the record cannot be cut and the reply ends at step 7.
    reply.mask = "1900";
    EXPECT_EQ(decode(reply), 0);
    EXPECT_EQ(errorLine(), dataLine(7));
}

TEST_F(W3Data, EmptyOutletSectionGivesIdsOnly)
{
    OutletCount(pduRecord(G, B, U)) = QStringLiteral("3");
    // Not a real id, but different from "-", which is enough for the decoder to leave it. Only
    // places still at "-" within the count of 3 are filled, indices 0 and 2 here.
    pduOutletRecord(G, B, U, 1).OutletID = QStringLiteral("kept");
    ASSERT_EQ(decode(DataReply()), -1) << errorLine().toStdString();
    EXPECT_EQ(pduOutletRecord(G, B, U, 0).OutletID, u"03040201");
    EXPECT_EQ(pduOutletRecord(G, B, U, 0).OutletLevel, u"01");
    EXPECT_EQ(pduOutletRecord(G, B, U, 1).OutletID, u"kept");
    EXPECT_EQ(pduOutletRecord(G, B, U, 2).OutletID, u"03040203");
    EXPECT_EQ(pduOutletRecord(G, B, U, 3).OutletID, u"-");
    // The ids are given in memory and no row is stored for them yet.
    EXPECT_EQ(rowCount("tb_PDUOutletV1"), 0);

    // Before the identity reply the count is not known: no outlet gets an id, and the reply
    // is still marked as received.
    OutletCount(pduRecord(G, B, U)) = QStringLiteral("-");
    pduOutletRecord(G, B, U, 0).OutletID = QStringLiteral("-");
    // Cleared because the first reply has set it already. The clock is moved for the same reason,
    // so that mark and time must come from the second reply.
    pduRecord(G, B, U).ReplySeen[1] = 0;
    Clock::setFixed(QDateTime(QDate(2024, 3, 7), QTime(14, 6, 0)));
    EXPECT_EQ(decode(DataReply()), -1);
    EXPECT_EQ(errorLine(), QString());
    EXPECT_EQ(pduOutletRecord(G, B, U, 0).OutletID, u"-");
    EXPECT_EQ(pduRecord(G, B, U).ReplySeen[1], 1);
    EXPECT_EQ(pduRecord(G, B, U).LastReplyTime, u"2024/03/07 14:06:00");
}

TEST_F(W3Data, AbsentRecordsClearReadings)
{
    configureCircuit(U, 1);
    configureOutlet(U, 4);
    configureSensor(U, 1);
    PDUCircuitRecord &c1 = pduCircuitRecord(G, B, U, 1);
    c1.CircuitStatus = QStringLiteral("1");
    c1.LoadAmp = QStringLiteral("100");
    c1.PowerFactor = QStringLiteral("095");
    c1.AlarmAmp = QStringLiteral("160");
    PDUOutletRecord &o4 = pduOutletRecord(G, B, U, 4);
    o4.kWh = QStringLiteral("00000100");
    o4.OutletOnOffStatus = QStringLiteral("1");
    o4.Name = QStringLiteral("Web");
    // The energy base must outlast the absence although the outlet's own kWh is wiped.
    systemState().OutletKWhLast(G, B, U, 4) = QStringLiteral("00000100");
    PDUSensorRecord &s1 = pduSensorRecord(G, B, U, 1);
    s1.SensorControl = QStringLiteral("1");
    s1.TempReading = QStringLiteral("0230");
    s1.Location = QStringLiteral("Front");

    DataReply reply;
    reply.circuits = {W3Bytes::absent("1")};
    // An absent first record stands for both halves of the pair, so the second text is passed over
    // whatever it holds.
    reply.sensors = {W3Bytes::absent("2"), "never read"};
    reply.outlets = {W3Bytes::absent("04")};
    ASSERT_EQ(decode(reply), -1) << errorLine().toStdString();
    EXPECT_EQ(c1.CircuitStatus, u"0");
    EXPECT_EQ(c1.LoadAmp, u"-");
    EXPECT_EQ(c1.AlarmAmp, u"160");
    EXPECT_EQ(s1.SensorControl, u"0");
    EXPECT_EQ(s1.TempReading, u"-");
    EXPECT_EQ(s1.Location, u"Front");
    // An absent outlet gets dashes over the full width of a field, eight for the energy and twelve
    // for a time, but a single "-" for its on/off state. Settings such as the name stay.
    EXPECT_EQ(o4.kWh, u"--------");
    EXPECT_EQ(o4.PeakAmpTimestamp, u"------------");
    EXPECT_EQ(o4.OutletOnOffStatus, u"-");
    EXPECT_EQ(o4.Name, u"Web");
    EXPECT_EQ(systemState().OutletKWhLast(G, B, U, 4), u"00000100");
    EXPECT_EQ(cell("tb_PDUCircuitV1", "CircuitID", "03040202", "CircuitStatus"), u"0");
    EXPECT_EQ(cell("tb_PDUOutletV1", "OutletID", "03040205", "kWh"), u"--------");
    EXPECT_EQ(cell("tb_PDUSensor", "SensorID", "03040202", "SensorControl"), u"0");

    // The same again writes nothing.
    c1.LastDateModified = QStringLiteral("2024/03/01 00:00:00");
    ASSERT_EQ(decode(reply), -1);
    EXPECT_EQ(c1.LastDateModified, u"2024/03/01 00:00:00");

    // Beyond the counts nothing changes; a sensor number of 3 stops the reply.
    CircuitCount(pduRecord(G, B, U)) = QStringLiteral("1");
    c1.LoadAmp = QStringLiteral("100");
    // An absent pair is named by its first number, 0 or 2. Number 3 is refused by the section, and
    // the reply then stops at step 6.
    reply.sensors = {W3Bytes::absent("3")};
    clearErrors();
    EXPECT_EQ(decode(reply), 0);
    EXPECT_EQ(c1.LoadAmp, u"100");
    const QString log = errorLines().join(u'\n');
    EXPECT_TRUE(log.contains(u"ERROR_toUpdateData_H73PDUFn0028_D_Sensor_Null erro_code(2) : 0, "));
    EXPECT_TRUE(log.contains(dataLine(6)));
}

TEST_F(W3Data, SectionDecodersOfAnUnknownPDUChangeNothing)
{
    PDURecord &pdu = pduRecord(G, B, U);
    // A PDU without an id counts as unknown. The section decoders then return -1 without changing,
    // storing or logging anything.
    pdu.PDUID = QStringLiteral("-");
    // The record is cut by hand here, since the section decoder takes the pieces and not the text.
    // The widths have to follow the order in which Circuit::bytes joins its fields.
    QStringList circuit = cutW3Pieces(BytesToMixText(DataReply::Circuit().bytes()),
                                      {1, 4, 3, 3, 4, 1, 3, 12, 3, 12, 8, 7, 7, 1, 7});
    const QString e = entry(QStringLiteral("1T20W"));
    EXPECT_EQ(toUpdateData_H73PDUFn0028_D_Circuit(objects, G, B, U, e, circuit), -1);
    EXPECT_EQ(toUpdateData_H73PDUFn0028_D_Circuit_Null(objects, G, B, U, 0), -1);
    EXPECT_EQ(toUpdateData_H73PDUFn0028_D_Sensor_Null(objects, G, B, U, 2), -1);
    EXPECT_EQ(toUpdateData_H73PDUFn0028_D_Outlet_Null(objects, G, B, U, 0), -1);
    EXPECT_EQ(pduCircuitRecord(G, B, U, 0).LoadAmp, u"-");
    // No id may be built for the circuit either, as it would rest on a PDU id that is not there.
    EXPECT_EQ(pduCircuitRecord(G, B, U, 0).CircuitID, u"-");
    EXPECT_EQ(pduSensorRecord(G, B, U, 1).SensorControl, u"-");
    EXPECT_EQ(pduOutletRecord(G, B, U, 0).OutletID, u"-");
    EXPECT_TRUE(errorLines().isEmpty());
}

} // namespace
} // namespace vxt
