// The circuit, sensor and outlet records of the data reply of function 0x0028.
#include "decode/column_changes.h"
#include "decode/decoder_support.h"
#include "decode/pdu_identity.h"
#include "decode/w3_data.h"
#include "decode/w3_reply.h"
#include "foundation/date_text.h"
#include "foundation/device_model.h"
#include "foundation/frame_notation.h"
#include "foundation/kwh_counters.h"
#include "foundation/pending_marks.h"
#include "foundation/procedure_boundary.h"
#include "foundation/reply_fields.h"
#include "link/device_request_entry.h"
#include "store/device_table.h"

namespace vxt {

namespace {

// The "no value" text of the model. Being a constant of the namespace, it outlives any view made
// of it, which energyText relies on.
const QString Dash = QStringLiteral("-");

// Blanks the pieces that do not count.
void blankPieces(QStringList &pieces, std::initializer_list<int> which)
{
    // The indexes must exist already. The circuit and sensor decoders pad the list first, the
    // outlet decoder refuses a short one.
    for (int i : which)
        pieces[i] = noValueField();
}

// An energy counter that is no number holds no value.
QStringView energyText(const FieldCharacters &piece)
{
    // The result points into the piece or at Dash, so the piece must live until the text has been
    // stored. The callers do both in one statement.
    const QStringView text = piece.left(8);
    return isNumericText(text) ? text : QStringView(Dash);
}

} // namespace

// Brings one circuit record into the model, raises its events and mails, and saves the changed
// columns. The body returns -1 both for a stored circuit and for one that is skipped, since 0 is
// the result that the section loops turn into a rejection of the whole reply.
qint16 toUpdateData_H73PDUFn0028_D_Circuit(ManagerObjects &objects, qint16 group, qint16 box,
                                           qint16 pdu, const QString &entry, QStringList &pieces)
{
    static const QString source = procedureSource(u"toUpdateData_H73PDUFn0028_D_Circuit");
    // The step is passed by reference and set ahead of each stage, so at a failure it holds the
    // number of the stage that was running. New code between two stages counts as part of the
    // earlier one.
    return runProcedure(source, qint16(0), [&](qint16 &step) {
        step = 99;
        // Parsed once here, because both confirmSetting calls below compare against the same
        // request.
        const AnsweredEntry answered = readAnsweredEntry(entry);
        const QString now = nowText();
        // Pieces are read up to index 13 and blanked up to 12, so a list cut with fewer widths is
        // filled up with empty texts instead of failing on access.
        while (pieces.size() < 15)
            pieces << QString();

        step = 1;
        const qint16 c = w3PieceNumber(pieces.at(0));

        step = 2;
        // A PDU whose identifier is still "-" has nothing to attach readings to. The circuit is
        // passed over and the rest of the reply goes on.
        PDURecord &unit = pduRecord(group, box, pdu);
        if (unit.PDUID == Dash)
            return qint16(-1);
        // Before the identity reply the circuit count is not known: the circuit is then
        // skipped as one beyond the count, not taken for a failed reply.
        const std::optional<qint16> count = w3KnownCount(CircuitCount(unit));
        // Circuit numbers count from 0: with a count of 12, numbers 0 to 11 are taken and 12 is
        // skipped.
        if (!count || c >= *count)
            return qint16(-1);

        step = 3;
        ColumnChanges changes;
        // This is a reference into the shared table, so each assignment below is visible to other
        // readers of the record before the database has accepted it. The copy taken next is what a
        // failed save puts back.
        PDUCircuitRecord &record = pduCircuitRecord(group, box, pdu, c);
        const PDUCircuitRecord saved = record;
        setCircuitIdentity(group, box, pdu, c);
        MarkSlots<5> &marks = PDUCircuitPendingMarks(group, box, pdu, c);
        // Binds the address of this circuit, so that the event calls below differ in their code
        // alone.
        auto key = [&](const char *code) {
            return deviceKey(QString::fromLatin1(code), box, pdu, c);
        };

        step = 4;
        // The load piece decides whether the circuit has readings: "<2D><2D><2D>" reads as "---"
        // and gives "0", anything else gives "1". This has to come before the blanking of step 5,
        // which overwrites piece 6.
        const QString status = FieldCharacters(pieces.at(6)).left(3) == u"---"
            ? QStringLiteral("0")
            : QStringLiteral("1");
        changes.set(record.CircuitStatus, status, QStringLiteral("CircuitStatus"));

        step = 5;
        // No load reading: no reading at all; the load state stays as received.
        if (record.CircuitStatus == u"0")
            blankPieces(pieces, {1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12});

        step = 6;
        // Each set call names its column. The names gathered in changes are what the save at the
        // end hands to the database, so a field stored without its name would not reach the table.
        changes.set(record.Voltage, FieldCharacters(pieces.at(1)).left(4),
                    QStringLiteral("Voltage"));
        step = 7;
        changes.set(record.Frequency, FieldCharacters(pieces.at(2)).left(3),
                    QStringLiteral("Frequency"));
        step = 8;
        changes.set(record.PowerFactor, FieldCharacters(pieces.at(3)).left(3),
                    QStringLiteral("PowerFactor"));

        step = 9;
        // Kept as a named object because breaker is a view into it and is used in several
        // statements below.
        const FieldCharacters breakerField(pieces.at(5));
        const QStringView breaker = breakerField.left(1);
        // Events belong to the transition, not to the state. An old value of "-" means there was
        // nothing to compare with, so the first reading is stored without an event. From "0" to
        // "1" writes PC001, from "1" to "0" writes PC002 and mails it.
        if (breaker != record.CircuitBreakerStatus) {
            const QString old = record.CircuitBreakerStatus;
            if (old != Dash) {
                if (breaker == u"1")
                    writeDeviceEvent(objects, group, key("PC001"));
                else if (old == u"1")
                    writeEventAndMail(objects, group, key("PC002"));
            }
            record.CircuitBreakerStatus = breaker;
            changes.add(QStringLiteral("CircuitBreakerStatus"));
        }
        // Reached with each reply that finds the breaker at "1", not just at the change, and after
        // the new state has been stored.
        if (record.CircuitBreakerStatus == u"1")
            sendAlarmMail(objects, group, key("PC001"));

        step = 10;
        changes.set(record.LoadAmp, FieldCharacters(pieces.at(6)).left(3),
                    QStringLiteral("LoadAmp"));
        step = 11;
        changes.set(record.PeakAmpTimestamp, FieldDigitsDateTime(pieces.at(7)).view(0),
                    QStringLiteral("PeakAmpTimestamp"));
        // The setting is confirmed after the reading it belongs to has been stored. The slot
        // number ties a code to its pending mark: PPS01 uses slot 4 here and PPS02 slot 3 below,
        // and the two must not be swapped.
        confirmSetting(objects, group, answered, {u"PPS01", box, pdu, c}, marks[4], 1,
                       FreeSlot::Ignored);
        step = 12;
        changes.set(record.PeakAmp, FieldCharacters(pieces.at(8)).left(3),
                    QStringLiteral("PeakAmp"));
        step = 13;
        changes.set(record.kWhTimestamp, FieldDigitsDateTime(pieces.at(9)).view(0),
                    QStringLiteral("kWhTimestamp"));
        confirmSetting(objects, group, answered, {u"PPS02", box, pdu, c}, marks[3], 1,
                       FreeSlot::Ignored);
        step = 14;
        // The counter text is checked first because a text that is no number must not go on to the
        // accumulation; "-" is stored in its place.
        changes.set(record.kWh, energyText(FieldCharacters(pieces.at(10))), QStringLiteral("kWh"));
        step = 15;
        // It is given the address but no reading, so it has to run after kWh has been stored in
        // the record.
        accumulateCircuitKWh(group, box, pdu, c);
        step = 16;
        changes.set(record.ActivePower, FieldCharacters(pieces.at(11)).left(7),
                    QStringLiteral("ActivePower"));
        step = 17;
        changes.set(record.ApparentPower, FieldCharacters(pieces.at(12)).left(7),
                    QStringLiteral("ApparentPower"));

        step = 18;
        // One list serves the state change and the mail, which keeps the codes of both in step.
        const AlarmCodes loadCodes {{u"PC003", u"PC004", u"PC005", u"PC006"}, box, pdu, c};
        const FieldCharacters loadField(pieces.at(13));
        // Piece 13 is not among the blanked ones, so the load state is followed even for a circuit
        // without a load reading. The change is stored first, because the mail call below goes by
        // the state in the record.
        alarmStateChange(objects, group, record.CircuitLoadAmpStatus, loadField.left(1),
                         QStringLiteral("CircuitLoadAmpStatus"), changes, loadCodes);

        step = 19;
        alarmStateMail(objects, group, record.CircuitLoadAmpStatus, loadCodes);

        step = 20;
        // The time moves when at least one column changed. It is set before the save and is undone
        // with the rest if the save fails.
        if (!changes.isEmpty())
            record.LastDateModified = now;
        // Called even with no changed column. On failure the whole record goes back to its earlier
        // content, so the next reply finds the same differences again and has another chance to
        // save them.
        if (!objects.database().ToSET_PDUCircuitV1(group, box, pdu, c, changes.names(),
                                                   changes.count()))
            record = saved;
        step = 0;
        return qint16(-1);
    });
}

// Brings one sensor into the model from the joined pieces of its two records. With seven pieces to
// a record, the second one starts at index 7: temperature and its state are pieces 2 and 5,
// humidity and its state are 9 and 12, which is 7+2 and 7+5. The number and the on/off control are
// taken from the first record.
qint16 toUpdateData_H73PDUFn0028_D_Sensor(ManagerObjects &objects, qint16 group, qint16 box,
                                          qint16 pdu, const QString &entry, QStringList &pieces)
{
    static const QString source = procedureSource(u"toUpdateData_H73PDUFn0028_D_Sensor");
    return runProcedure(source, qint16(0), [&](qint16 &step) {
        step = 99;
        const AnsweredEntry answered = readAnsweredEntry(entry);
        const QString now = nowText();
        while (pieces.size() < 14)
            pieces << QString();

        step = 1;
        const qint16 n = w3PieceNumber(pieces.at(0));
        // Takes the step by reference, so a refused number is reported at step 2 and not at step
        // 1. Number 0 gives sensor 0 and number 2 gives sensor 1, so no count check is needed
        // below.
        const int s = w3SensorOfNumber(n, step);

        step = 3;
        PDURecord &unit = pduRecord(group, box, pdu);
        if (unit.PDUID == Dash)
            return qint16(-1);

        step = 4;
        ColumnChanges changes;
        PDUSensorRecord &record = pduSensorRecord(group, box, pdu, s);
        const PDUSensorRecord saved = record;
        setSensorIdentity(group, box, pdu, s);
        auto key = [&](const char *code) {
            return deviceKey(QString::fromLatin1(code), box, pdu, s);
        };
        // These three are copies made before any blanking, so that the choice of the status goes
        // by what was received.
        const QString control = MixBytesToText(pieces.at(6), 1);
        const QString temp = MixBytesToText(pieces.at(2), 3);
        const QString humid = MixBytesToText(pieces.at(9), 3);

        step = 5;
        QString status;
        // The order of the tests matters. A sensor switched off gets "-" whatever its readings
        // say; next, a missing temperature gives "0" and discards the humidity too; a missing
        // humidity alone gives "1"; both present give "2". For example, control "1", temperature
        // "253" and humidity "---" give "1" with pieces 9 and 12 blanked.
        if (control == u"0") {
            blankPieces(pieces, {2, 5, 9, 12});
            status = Dash;
        } else if (temp == u"---") {
            blankPieces(pieces, {2, 5, 9, 12});
            status = QStringLiteral("0");
        } else if (humid == u"---") {
            blankPieces(pieces, {9, 12});
            status = QStringLiteral("1");
        } else {
            status = QStringLiteral("2");
        }

        // A reading where there was none: the settings of the sensor are read again.
        bool appeared = false;
        // Asked about the old text, and just when the new text differs from it, so a sensor that
        // stays without a reading does not count as having appeared.
        auto noReading = [&](const QString &old) {
            return old == u"----" || old == Dash;
        };

        step = 6;
        QString t = MixBytesToText(pieces.at(2), 3);
        // A reading is held with a leading zero: "253" becomes "0253". The zero must be added
        // before the comparison with the record, or an unchanged temperature would look new in
        // each reply. The no-value texts stay as they are.
        if (t != u"---" && t != Dash)
            t = QStringLiteral("0") + t;
        if (t != record.TempReading) {
            appeared = appeared || noReading(record.TempReading);
            record.TempReading = t;
            changes.add(QStringLiteral("TempReading"));
        }

        step = 7;
        const QString h = MixBytesToText(pieces.at(9), 3);
        // Humidity is stored without the added zero. Either reading can set appeared, and neither
        // clears what the other has set.
        if (h != record.HumidReading) {
            appeared = appeared || noReading(record.HumidReading);
            record.HumidReading = h;
            changes.add(QStringLiteral("HumidReading"));
        }

        step = 8;
        // Must precede the status and alarm steps, which take the on/off control from the record.
        // Piece 6 is never blanked, so this is the value as received.
        changes.set(record.SensorControl, MixBytesToText(pieces.at(6), 1),
                    QStringLiteral("SensorControl"));
        MarkSlots<8> &marks = PDUSensorPendingMarks(group, box, pdu, s);
        // PSS01 and PSS02 share slot 0, so both codes are tried against the same mark.
        confirmSetting(objects, group, answered, {u"PSS01", box, pdu, s}, marks[0], 1,
                       FreeSlot::Ignored);
        confirmSetting(objects, group, answered, {u"PSS02", box, pdu, s}, marks[0], 1,
                       FreeSlot::Ignored);

        step = 9;
        // Going to "0" writes PS001, leaving "0" writes PS002 and mails it, and a move between "1"
        // and "2" is stored without an event. Switching the sensor off stores "-" silently,
        // because the control is then "0".
        if (status != record.SensorStatus) {
            if (record.SensorControl != u"0") {
                if (status == u"0")
                    writeDeviceEvent(objects, group, key("PS001"));
                else if (record.SensorStatus == u"0")
                    writeEventAndMail(objects, group, key("PS002"));
            }
            record.SensorStatus = status;
            changes.add(QStringLiteral("SensorStatus"));
        }
        if (record.SensorStatus == u"0" && record.SensorControl == u"1")
            sendAlarmMail(objects, group, key("PS001"));

        // The reading states raise events only while the sensor is on and has the reading;
        // the first mail of an alarm goes out at once.
        const bool active = record.SensorControl == u"1";
        step = 10;
        // Temperature counts as read with status "1" or "2", humidity below with "2" alone. Each
        // alarm has its own mail time, so a mail for one does not shift the timing of the other.
        alarmStateEvents(objects, group, record.TempReadingStatus, MixBytesToText(pieces.at(5), 1),
                         QStringLiteral("TempReadingStatus"), changes,
                         {{u"PS003", u"PS004", u"PS005", nullptr}, box, pdu, s},
                         {(record.SensorStatus == u"1" || record.SensorStatus == u"2") && active,
                          &record.LastMailTime2});

        step = 11;
        const AlarmCodes humidCodes {{u"PS006", u"PS007", u"PS008", nullptr}, box, pdu, s};
        alarmStateChange(objects, group, record.HumidReadingStatus,
                         MixBytesToText(pieces.at(12), 1), QStringLiteral("HumidReadingStatus"),
                         changes, humidCodes,
                         {record.SensorStatus == u"2" && active, &record.LastMailTime3});

        step = 12;
        alarmStateMail(objects, group, record.HumidReadingStatus, humidCodes);

        step = 13;
        if (!changes.isEmpty())
            record.LastDateModified = now;
        // The save comes before the follow-up request, which depends on appeared and on the PDU
        // record, not on the sensor record.
        if (!objects.database().ToSET_PDUSensor(group, box, pdu, s, changes.names(),
                                                changes.count()))
            record = saved;

        step = 14;
        // Before the identity reply the outlet class is not known; the settings read that
        // follows the identity reply brings the sensor's texts then.
        if (appeared) {
            // The value joins the layout code and the outlet class: with 20 outlets the class text
            // is "32", put directly behind the code.
            if (const std::optional<qint16> outlets = w3KnownCount(OutletCount(unit))) {
                const QString value = OutletLayoutCode(unit) + w3OutletClassText(*outlets);
                const QString request
                    = followUpEntry(QStringLiteral("1T19W"), box, pdu, value, QStringLiteral("2"));
                objects.link(group).ToSETRequestList(box, request);
            }
        }
        step = 0;
        return qint16(-1);
    });
}

// Works like the circuit decoder, but a short list of pieces is refused instead of padded, and
// whether the outlet is measured comes from the model, not from the reply.
qint16 toUpdateData_H73PDUFn0028_D_Outlet(ManagerObjects &objects, qint16 group, qint16 box,
                                          qint16 pdu, const QString &entry, QStringList &pieces)
{
    static const QString source = procedureSource(u"toUpdateData_H73PDUFn0028_D_Outlet");
    return runProcedure(source, qint16(0), [&](qint16 &step) {
        step = 99;
        const AnsweredEntry answered = readAnsweredEntry(entry);
        const QString now = nowText();
        // The caller cuts ten pieces by the layout; any fewer is a malformed call.
        if (pieces.size() < 10)
            throw IndexOutOfRange();

        step = 1;
        const qint16 n = w3PieceNumber(pieces.at(0));

        step = 2;
        PDURecord &unit = pduRecord(group, box, pdu);
        if (unit.PDUID == Dash)
            return qint16(-1);
        // Skipped before the identity reply, as the circuits are.
        const std::optional<qint16> count = w3KnownCount(OutletCount(unit));
        // With a count of 24, outlets 0 to 23 are taken.
        if (!count || n >= *count)
            return qint16(-1);

        step = 3;
        ColumnChanges changes;
        PDUOutletRecord &record = pduOutletRecord(group, box, pdu, n);
        const PDUOutletRecord saved = record;
        setOutletIdentity(group, box, pdu, n);
        // Index 2 is left out on purpose of the list: an outlet without measurement still reports
        // whether it is on or off.
        if (record.OutletMesureStatus == u"0")
            blankPieces(pieces, {1, 3, 4, 5, 6, 7, 8, 9});
        MarkSlots<9> &marks = PDUOutletPendingMarks(group, box, pdu, n);
        // A piece the layout does not carry holds no value; the on/off state then reads "on".
        static const QString on = QStringLiteral("<31>");
        // Returns a reference, which is why the default for the on/off state is a static text and
        // not a local one. An empty piece 2 is thus read as "<31>", which is stored as "1".
        auto piece = [&](int i) -> const QString & {
            if (!pieces.at(i).isEmpty())
                return pieces.at(i);
            return i == 2 ? on : noValueField();
        };

        step = 4;
        changes.set(record.LoadAmp, FieldCharacters(piece(1)).left(3), QStringLiteral("LoadAmp"));
        step = 5;
        changes.set(record.OutletOnOffStatus, FieldCharacters(piece(2)).left(1),
                    QStringLiteral("OutletOnOffStatus"));
        // PPS03 and PPS04 both act on slot 8, after the on/off state has been stored.
        confirmSetting(objects, group, answered, {u"PPS03", box, pdu, n}, marks[8], 1,
                       FreeSlot::Ignored);
        confirmSetting(objects, group, answered, {u"PPS04", box, pdu, n}, marks[8], 1,
                       FreeSlot::Ignored);
        step = 6;
        changes.set(record.PeakAmpTimestamp, FieldDigitsDateTime(piece(3)).view(0),
                    QStringLiteral("PeakAmpTimestamp"));
        // Slot 5 belongs to POS01 and slot 4 to POS02 below, another numbering than that of the
        // circuit marks.
        confirmSetting(objects, group, answered, {u"POS01", box, pdu, n}, marks[5], 1,
                       FreeSlot::Ignored);
        step = 7;
        changes.set(record.PeakAmp, FieldCharacters(piece(4)).left(3), QStringLiteral("PeakAmp"));
        step = 8;
        changes.set(record.kWhTimestamp, FieldDigitsDateTime(piece(5)).view(0),
                    QStringLiteral("kWhTimestamp"));
        confirmSetting(objects, group, answered, {u"POS02", box, pdu, n}, marks[4], 1,
                       FreeSlot::Ignored);
        step = 9;
        changes.set(record.kWh, energyText(FieldCharacters(piece(6))), QStringLiteral("kWh"));
        step = 10;
        // As with the circuits, no reading is passed, so kWh must have been stored before.
        accumulateOutletKWh(group, box, pdu, n);
        step = 11;
        changes.set(record.ActivePower, FieldCharacters(piece(7)).left(7),
                    QStringLiteral("ActivePower"));
        step = 12;
        changes.set(record.ApparentPower, FieldCharacters(piece(8)).left(7),
                    QStringLiteral("ApparentPower"));

        step = 13;
        // The first mail of an alarm goes out at once.
        const AlarmCodes loadCodes {{u"PO001", u"PO002", u"PO003", u"PO004"}, box, pdu, n};
        const FieldCharacters loadField(piece(9));
        // The condition is fixed at true: unlike the sensor alarms, this one does not depend on
        // another state of the record.
        alarmStateChange(objects, group, record.OutletLoadAmpStatus, loadField.left(1),
                         QStringLiteral("OutletLoadAmpStatus"), changes, loadCodes,
                         {true, &record.LastMailTime});

        step = 14;
        alarmStateMail(objects, group, record.OutletLoadAmpStatus, loadCodes);

        step = 15;
        if (!changes.isEmpty())
            record.LastDateModified = now;
        // A failed save puts back the record as it was before step 3 changed it, the modification
        // time included.
        if (!objects.database().ToSET_PDUOutletV1(group, box, pdu, n, changes.names(),
                                                  changes.count()))
            record = saved;
        step = 0;
        return qint16(-1);
    });
}

} // namespace vxt
