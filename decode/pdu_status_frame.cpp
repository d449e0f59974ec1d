// The status frame of the older PDU protocol (the first frame of the reply to "0x60W").
#include "decode/column_changes.h"
#include "decode/decoder_support.h"
#include "decode/older_pdu_decoders.h"
#include "decode/pdu_identity.h"
#include "foundation/date_text.h"
#include "foundation/device_model.h"
#include "foundation/frame_notation.h"
#include "foundation/kwh_counters.h"
#include "foundation/logs.h"
#include "foundation/pending_marks.h"
#include "foundation/procedure_boundary.h"
#include "foundation/reply_fields.h"
#include "link/device_request_entry.h"
#include "store/device_table.h"

namespace vxt {

namespace {

// Decodes a PDU's status frame into its PDU, circuit, sensor and outlet records, and raises
// events, mails and follow-up requests from the changes it finds. The entry method at the end
// settles identity, link state and shared readings first, because the circuits copy voltage,
// frequency and power factor from the PDU record. Circuits, sensors and outlets follow, each
// record saved beforehand and restored when its write fails. The sections share one StatusCall,
// and some overwrite frame fields in place, so a later step sees the blanked or converted text.
// The states set here decide which limits the settings frame stores.
const QString Dash = QStringLiteral("-");

// Context of one frame. fields is a reference to the caller's list, and now is read once so that
// the records changed by a frame carry the same date.
struct StatusCall
{
    ManagerObjects &objects;
    qint16 group;
    qint16 box;
    int unit = 0;
    QString now;
    AnsweredEntry answered;
    QStringList &fields;
};

void disconnectDebug(const StatusCall &call, const QString &tail)
{
    const QString line = nowText() + QStringLiteral(" F_VXT.toUpdateData_H68PDU = ")
        + QStringLiteral("MF Level ") + QString::number(call.box) + QStringLiteral("-PDU Level ")
        + QString::number(call.unit) + tail;
    LogDisconnectDebug(QStringLiteral("G%1_M%2").arg(call.group).arg(call.box), line, true, true);
}

// Search status and the follow-up requests of a finished search.
void linkState(const StatusCall &call, PDURecord &pdu, ColumnChanges &changes)
{
    // The link counts as searching until all three reply flags are set; the first missing one is
    // logged and ends the loop. This decoder sets flag 0 only at its end, so a frame that arrives
    // with flag 0 clear still reports a search.
    QString searching = QStringLiteral("0");
    for (int i = 0; i < 3; ++i) {
        if (pdu.ReplySeen[std::size_t(i)] == 0) {
            disconnectDebug(call, QStringLiteral(" CmdStatus(%1) is  0 (Disc_034)").arg(i));
            searching = QStringLiteral("1");
            break;
        }
    }
    if (pdu.SearchStatus != searching) {
        // Leaving "1" means the search has ended, so the requests are queued once, on the change.
        // The other branch, entered from a status other than "1", only logs.
        if (pdu.SearchStatus == QStringLiteral("1")) {
            disconnectDebug(call, QStringLiteral(" Connection is restoring. (Disc_035)"));
            U_IPD &link = call.objects.link(call.group);
            link.ToSETRequestList(call.box,
                                  followUpEntry(QStringLiteral("0x06W"), call.box, call.unit));
            // At most one 0x59W request is queued, even if the firmware text held two of the
            // codes.
            for (const char *firmware : {"1VC", "1VD", "1VF", "1VG"}) {
                if (pdu.Firmware.contains(QLatin1StringView(firmware))) {
                    link.ToSETRequestList(call.box,
                                          followUpEntry(QStringLiteral("0x59W"), call.box,
                                                        call.unit, QStringLiteral("1")));
                    break;
                }
            }
        } else {
            disconnectDebug(call, QStringLiteral(" Connection has been lost. (Disc_036)"));
        }
        pdu.SearchStatus = searching;
        changes.add(QStringLiteral("SearchStatus"));
    }
}

void reconnection(const StatusCall &call, PDURecord &pdu, ColumnChanges &changes)
{
    // Reads the SearchStatus that linkState has just set, so it must run after it. A PDU still
    // searching, or already "1", is left alone.
    if (pdu.SearchStatus != QStringLiteral("0") || pdu.PDUStatus == QStringLiteral("1"))
        return;
    // The event and mail need status "0" together with PrevState 0; a PDU in another state becomes
    // "1" silently.
    if (pdu.PDUStatus == QStringLiteral("0") && pdu.PrevState == 0) {
        const QString key = deviceKey(QStringLiteral("PP002"), call.box, call.unit);
        writeEventAndMail(call.objects, call.group, key);
    }
    pdu.PrevState = -1;
    pdu.PDUStatus = QStringLiteral("1");
    changes.add(QStringLiteral("PDUStatus"));
}

// One of circuits A (0) and B (1).
void circuitSection(StatusCall &call, int c, qint16 &step)
{
    // Circuit A uses fields 11 to 16 and circuit B fields 17 to 22; field 23 is shared.
    const int base = 6 * c;
    const qint16 group = call.group;
    const int box = call.box;
    const int unit = call.unit;
    QStringList &fields = call.fields;
    const PDURecord &pdu = pduRecord(group, box, unit);
    PDUCircuitRecord &circuit = pduCircuitRecord(group, box, unit, c);
    MarkSlots<5> &marks = PDUCircuitPendingMarks(group, box, unit, c);
    ColumnChanges changes;

    step = 9;
    const PDUCircuitRecord saved = circuit;
    setCircuitIdentity(group, box, unit, c);

    step = 10;
    // The frame has one voltage and frequency for the whole PDU, so both circuits take them from
    // the PDU record updated earlier.
    changes.set(circuit.Voltage, pdu.Voltage, QStringLiteral("Voltage"));
    changes.set(circuit.Frequency, pdu.Frequency, QStringLiteral("Frequency"));
    changes.set(circuit.LoadAmp, FieldCharacters(replyField(fields, 12 + base)).left(3),
                QStringLiteral("LoadAmp"));
    // Power factor counts only with a load: "012" takes the PDU's value, "000" and "---" give
    // "000".
    const bool loaded = !circuit.LoadAmp.contains(u'-') && circuit.LoadAmp != QStringLiteral("000");
    changes.set(circuit.PowerFactor, loaded ? pdu.PowerFactor.toString() : QStringLiteral("000"),
                QStringLiteral("PowerFactor"));

    step = 11;
    changes.set(circuit.CircuitStatus,
                circuit.LoadAmp == QStringLiteral("---") ? QStringLiteral("0")
                                                         : QStringLiteral("1"),
                QStringLiteral("CircuitStatus"));

    step = 12;
    // Peak, energy and the two powers are blanked before they are read below; breaker and load
    // keep their fields.
    if (circuit.CircuitStatus == QStringLiteral("0")) {
        for (int i = 13; i <= 16; ++i)
            replyField(fields, i + base) = noValueField();
    }

    step = 13;
    const FieldCharacters breakerField(replyField(fields, 11 + base));
    // A view does not own its characters, which is why the decoded field above has a name and
    // lives to the end of the method.
    const QStringView breaker = breakerField.left(1);
    // Compared before the new state is stored. A stored "-" is a first reading and raises nothing;
    // a change to "1" writes PC001, and leaving "1" writes PC002 with a mail.
    if (breaker != circuit.CircuitBreakerStatus && circuit.CircuitBreakerStatus != Dash) {
        if (breaker == QStringLiteral("1")) {
            writeDeviceEvent(call.objects, group, deviceKey(QStringLiteral("PC001"), box, unit, c));
        } else if (circuit.CircuitBreakerStatus == QStringLiteral("1")) {
            const QString key = deviceKey(QStringLiteral("PC002"), box, unit, c);
            writeEventAndMail(call.objects, group, key);
        }
    }
    changes.set(circuit.CircuitBreakerStatus, breaker, QStringLiteral("CircuitBreakerStatus"));
    // Asked for with each frame that finds "1", unlike the event, which needs a change.
    if (circuit.CircuitBreakerStatus == QStringLiteral("1"))
        sendAlarmMail(call.objects, group, deviceKey(QStringLiteral("PC001"), box, unit, c));

    step = 14;
    // One field carries both parts: view 0 is the timestamp, view 1 the value.
    const FieldDigitsDateTime peak(replyField(fields, 13 + base));
    changes.set(circuit.PeakAmp, peak.view(1), QStringLiteral("PeakAmp"));
    step = 15;
    changes.set(circuit.PeakAmpTimestamp, peak.view(0), QStringLiteral("PeakAmpTimestamp"));
    confirmSetting(call.objects, group, call.answered, {u"PPS01", box, unit, c}, marks[4]);

    step = 16;
    const FieldDigitsDateTime energy(replyField(fields, 14 + base));
    const QStringView kWh = energy.view(1);
    changes.set(circuit.kWh, isNumericText(kWh) ? kWh : QStringView(Dash), QStringLiteral("kWh"));
    // Gets only the indexes, not the reading, so it has to follow the line that stores kWh.
    accumulateCircuitKWh(group, box, unit, c);
    step = 17;
    changes.set(circuit.kWhTimestamp, energy.view(0), QStringLiteral("kWhTimestamp"));
    confirmSetting(call.objects, group, call.answered, {u"PPS02", box, unit, c}, marks[3]);

    step = 18;
    changes.set(circuit.ActivePower, FieldCharacters(replyField(fields, 15 + base)).left(7),
                QStringLiteral("ActivePower"));
    step = 19;
    changes.set(circuit.ApparentPower, FieldCharacters(replyField(fields, 16 + base)).left(7),
                QStringLiteral("ApparentPower"));

    step = 20;
    const AlarmCodes loadCodes {{u"PC003", u"PC004", u"PC005", u"PC006"}, box, unit, c};
    // Field 23 holds a bit pair per circuit, picked by c. The stored state changes here, so the
    // mail step after it works on the new one.
    alarmStateChange(call.objects, group, circuit.CircuitLoadAmpStatus,
                     MixBitPair(replyField(fields, 23), qint16(c)),
                     QStringLiteral("CircuitLoadAmpStatus"), changes, loadCodes);

    step = 21;
    alarmStateMail(call.objects, group, circuit.CircuitLoadAmpStatus, loadCodes);
    if (!changes.isEmpty())
        circuit.LastDateModified = call.now;
    if (!call.objects.database().ToSET_PDUCircuitV1(group, box, unit, c, changes.names(),
                                                    changes.count()))
        circuit = saved;
}

// Both sensors; true when a sensor started to deliver a reading.
bool sensorSection(StatusCall &call)
{
    const qint16 group = call.group;
    const int box = call.box;
    const int unit = call.unit;
    QStringList &fields = call.fields;
    bool reread = false;
    for (int s = 0; s < PDUSensorCount; ++s) {
        // Sensor 0 reads temperature and humidity from fields 25 and 26, sensor 1 from 27 and 28.
        const int base = 2 * s;
        // Sensor 1's reading status and control are fields 33 and 35; sensor 2's follow them.
        const int statusField = 33 + s;
        const int controlField = 35 + s;
        PDUSensorRecord &sensor = pduSensorRecord(group, box, unit, s);
        ColumnChanges changes;
        const PDUSensorRecord saved = sensor;
        setSensorIdentity(group, box, unit, s);

        const QString control
            = MixBytesToText(replyField(fields, controlField), 1) == QStringLiteral("3")
            ? QStringLiteral("1")
            : QStringLiteral("0");
        if (control != sensor.SensorControl) {
            // A sensor switched on again forgets its earlier loss, so a missing reading writes
            // PS001 once more.
            if (sensor.SensorControl == QStringLiteral("0"))
                sensor.PrevState = -1;
            changes.set(sensor.SensorControl, control, QStringLiteral("SensorControl"));
        }

        ModelText &enableMark = PDUSensorPendingMarks(group, box, unit, s)[0];
        // PSS01 and PSS02 share this mark, so an answer to either request is checked against it.
        confirmSetting(call.objects, group, call.answered, {u"PSS01", box, unit, s}, enableMark);
        confirmSetting(call.objects, group, call.answered, {u"PSS02", box, unit, s}, enableMark);

        QString status;
        // The status field is blanked too, so the alarm bits decoded further down do not come from
        // a sensor without readings.
        auto blankReadings = [&] {
            replyField(fields, 25 + base) = noValueField();
            replyField(fields, 26 + base) = noValueField();
            replyField(fields, statusField) = noValueField();
        };
        // The tests run from widest to narrowest: "-" is switched off, "0" no temperature, "1"
        // temperature alone, "2" both. Temperature decides before humidity, so "----" gives "0"
        // whatever the humidity field says.
        if (sensor.SensorControl == QStringLiteral("0")) {
            blankReadings();
            status = Dash;
        } else if (MixBytesToText(replyField(fields, 25 + base), 4) == QStringLiteral("----")) {
            blankReadings();
            status = QStringLiteral("0");
        } else if (MixBytesToText(replyField(fields, 26 + base), 3) == QStringLiteral("---")) {
            replyField(fields, 26 + base) = noValueField();
            status = QStringLiteral("1");
        } else {
            status = QStringLiteral("2");
        }
        changes.set(sensor.SensorStatus, status, QStringLiteral("SensorStatus"));

        if (sensor.SensorStatus == QStringLiteral("1")) {
            // PrevState 0 means a loss was recorded, so PS002 is written just for a return from
            // it.
            if (sensor.PrevState == 0) {
                const QString key = deviceKey(QStringLiteral("PS002"), box, unit, s);
                writeEventAndMail(call.objects, group, key);
            }
            sensor.PrevState = -1;
        } else if (sensor.SensorStatus == QStringLiteral("0")) {
            // After the first frame without a reading PrevState is 0, so the frames that follow
            // write no second event.
            if (sensor.PrevState != 0)
                writeDeviceEvent(call.objects, group,
                                 deviceKey(QStringLiteral("PS001"), box, unit, s));
            sensor.PrevState = 0;
        }
        if (sensor.SensorControl == QStringLiteral("1")
            && sensor.SensorStatus == QStringLiteral("0"))
            sendAlarmMail(call.objects, group, deviceKey(QStringLiteral("PS001"), box, unit, s));

        const QString temperature = MixBytesToText(replyField(fields, 25 + base), 4);
        // A placeholder giving way to other text asks for a reread, which the caller turns into a
        // 0x61W request; a change from one reading to another does not.
        if (temperature != sensor.TempReading) {
            if (sensor.TempReading == Dash || sensor.TempReading == QStringLiteral("----"))
                reread = true;
            changes.set(sensor.TempReading, temperature, QStringLiteral("TempReading"));
        }
        const QString humidity = MixBytesToText(replyField(fields, 26 + base), 3);
        if (humidity != sensor.HumidReading) {
            if (sensor.HumidReading == Dash || sensor.HumidReading == QStringLiteral("---"))
                reread = true;
            changes.set(sensor.HumidReading, humidity, QStringLiteral("HumidReading"));
        }

        changes.set(sensor.PeakTemp, Dash, QStringLiteral("PeakTemp"));
        changes.set(sensor.PeakTempTimestamp, Dash, QStringLiteral("PeakTempTimestamp"));
        changes.set(sensor.PeakHumid, Dash, QStringLiteral("PeakHumid"));
        changes.set(sensor.PeakHumidTimestamp, Dash, QStringLiteral("PeakHumidTimestamp"));

        // The reading states: normal, alarm and rising alert.
        const QString &statusBits = replyField(fields, statusField);
        // Pair 0 of the status field is temperature, pair 1 humidity. The fourth code is null,
        // since these states have three codes.
        alarmStateEvents(call.objects, group, sensor.TempReadingStatus,
                         MixBitPairDashZero(statusBits, 0), QStringLiteral("TempReadingStatus"),
                         changes, {{u"PS003", u"PS004", u"PS005", nullptr}, box, unit, s});
        alarmStateEvents(call.objects, group, sensor.HumidReadingStatus,
                         MixBitPairDashZero(statusBits, 1), QStringLiteral("HumidReadingStatus"),
                         changes, {{u"PS006", u"PS007", u"PS008", nullptr}, box, unit, s});

        if (!changes.isEmpty())
            sensor.LastDateModified = call.now;
        if (!call.objects.database().ToSET_PDUSensor(group, box, unit, s, changes.names(),
                                                     changes.count()))
            sensor = saved;
    }
    return reread;
}

void outletSwitchingSection(StatusCall &call, qint16 &step)
{
    const qint16 group = call.group;
    const int box = call.box;
    const int unit = call.unit;
    QString &bitsField = replyField(call.fields, 24);
    // Converted in place and used for all outlets. The raw text is gone afterwards, so this must
    // run once per frame.
    bitsField = MixLowNibbleBits(bitsField);
    const QString &bits = bitsField;
    for (int o = 0; o < PDUOutletCount; ++o) {
        step = qint16(24 + o);
        PDUOutletRecord &outlet = pduOutletRecord(group, box, unit, o);
        if (outlet.OutletID == Dash)
            continue;
        ColumnChanges changes;
        const PDUOutletRecord saved = outlet;
        setOutletIdentity(group, box, unit, o);
        // The frame has bits for outlets 1 to 48 (the last character is outlet 1); the others
        // keep their state.
        const qsizetype position = bits.size() - 1 - o;
        // With 48 characters, outlet index 0 reads position 47 and index 47 position 0. A shorter
        // string makes the position negative for the higher outlets, which then keep their state.
        if (o < 48 && position >= 0)
            changes.set(outlet.OutletOnOffStatus, QStringView(bits).mid(position, 1),
                        QStringLiteral("OutletOnOffStatus"));
        ModelText &switching = PDUOutletPendingMarks(group, box, unit, o)[8];
        confirmSetting(call.objects, group, call.answered, {u"PPS03", box, unit, o}, switching);
        confirmSetting(call.objects, group, call.answered, {u"PPS04", box, unit, o}, switching);
        if (!changes.isEmpty())
            outlet.LastDateModified = call.now;
        if (!call.objects.database().ToSET_PDUOutletV1(group, box, unit, o, changes.names(),
                                                       changes.count()))
            outlet = saved;
    }
}

} // namespace

qint16 toUpdateData_H68PDU(ManagerObjects &objects, qint16 group, qint16 box, const QString &entry,
                           QStringList &fields, QString &recreate)
{
    static const QString source = procedureSource(u"toUpdateData_H68PDU");
    return runProcedure(source, qint16(0), [&](qint16 &step) {
        step = 99;
        const AnsweredEntry answered = readAnsweredEntry(entry, ShortEntry::ReadsEmpty);
        StatusCall call {objects, group, box, 0, nowText(), answered, fields};
        U_Database &store = objects.database();

        // A PDU built anew runs the identity part once more, as a new PDU.
        for (;;) {
            step = 1;
            call.unit = replyAddress(fields);
            PDURecord &pdu = pduRecord(group, box, call.unit);
            if (pdu.Enable == QStringLiteral("0"))
                return qint16(-1);
            ColumnChanges changes;
            const PDURecord saved = pdu;
            // Must be read before setPDUIdentity, which gives the record its identity; afterwards
            // a new PDU could not be told from a known one.
            const bool unidentified = pdu.PDUID == Dash;
            setPDUIdentity(group, box, call.unit);

            step = 2;
            const bool newCode
                = changes.set(pdu.ManufacturingCode, MixBytesToText(replyField(fields, 7), 8),
                              QStringLiteral("ManufacturingCode"));
            // A different code from an identified PDU is treated as another unit at this address:
            // the old rows go and the record is reset. An unidentified PDU passes by, so the
            // second round goes on once the reset has cleared the identity.
            if (newCode && !unidentified) {
                step = 3;
                store.ToDEL_PDUSensor(group, box, call.unit);
                store.ToDEL_PDUOutletV1(group, box, call.unit);
                store.ToDEL_PDUCircuitV1(group, box, call.unit);
                ResetPDU(group, box, call.unit);
                // Needed for the second round, which leaves at once when Enable is "0".
                pdu.Enable = QStringLiteral("1");
                pdu.StatusSeen = -1; // the box configuration must not queue a first read again
                // Written only here, so the caller has to give recreate its starting value.
                recreate = QStringLiteral("1");
                ResetPDUKWhLast(group, box, call.unit);
                continue;
            }

            step = 4;
            pduCircuitRecord(group, box, call.unit, 0).CircuitLabel = QStringLiteral("Circuit A");
            pduCircuitRecord(group, box, call.unit, 1).CircuitLabel = QStringLiteral("Circuit B");
            changes.set(pdu.RealTimeClock, MixDigitsToDateTime(replyField(fields, 6), 0),
                        QStringLiteral("RealTimeClock"));
            changes.set(pdu.Voltage, MixBytesToText(replyField(fields, 8), 4),
                        QStringLiteral("Voltage"));
            changes.set(pdu.Frequency, MixBytesToText(replyField(fields, 9), 3),
                        QStringLiteral("Frequency"));
            changes.set(pdu.PowerFactor, MixBytesToText(replyField(fields, 10), 3),
                        QStringLiteral("PowerFactor"));
            changes.set(pdu.RTCStatus, QStringLiteral("0"), QStringLiteral("RTCStatus"));

            step = 5;
            linkState(call, pdu, changes);
            step = 6;
            reconnection(call, pdu, changes);

            step = 7;
            if (!changes.isEmpty())
                pdu.LastDateModified = call.now;
            if (!store.ToSET_PDU(group, box, call.unit, changes.names(), changes.count()))
                pdu = saved;

            step = 8;
            // If the first write of a new PDU failed, the saved "-" is back and the sections are
            // skipped; the next frame starts the identity again.
            if (pdu.PDUID == Dash)
                return qint16(-1);
            for (int c = 0; c < 2; ++c)
                circuitSection(call, c, step);

            step = 22;
            if (sensorSection(call))
                objects.link(group).ToSETRequestList(
                    box, followUpEntry(QStringLiteral("0x61W"), box, call.unit));

            step = 23;
            outletSwitchingSection(call, step);

            // Reached only when all sections have run, so a disabled or unidentified PDU does not
            // count as having replied.
            pdu.OlderProtocol = 1;
            pdu.ReplySeen[0] = 1;
            pdu.LastReplyTime = call.now;
            step = 0;
            return qint16(-1);
        }
    });
}

} // namespace vxt
