// The settings frames of the older PDU protocol's model and settings reply: the PDU's own
// settings and the outlet settings blocks.
#include "decode/column_changes.h"
#include "decode/decoder_support.h"
#include "decode/older_pdu_decoders.h"
#include "decode/pdu_identity.h"
#include "foundation/date_text.h"
#include "foundation/device_model.h"
#include "foundation/frame_notation.h"
#include "foundation/pending_marks.h"
#include "foundation/procedure_boundary.h"
#include "foundation/reply_fields.h"
#include "link/device_request_entry.h"

namespace vxt {

namespace {

// Decodes the settings a PDU reports into the PDU, circuit, sensor and outlet records, and writes
// the changed columns record by record. A row normally goes through applyRow, which stores the
// text and hands the pending mark of a setting to confirmSetting together with the request this
// reply answers. Which rows apply depends on states such as CircuitStatus and SensorStatus, which
// the status frame fills. Rows that do not apply have their fields replaced by the no-value field
// first, so the same calls handle both cases. Outlets arrive in blocks of eight and borrow their
// MaxAmp from a circuit.
const QString Dash = QStringLiteral("-");

constexpr int OutletsPerSettingsFrame = 8;

// One frame's context for applyRow. It holds references, so it must not outlive the decoder call,
// and fields is the caller's own list.
struct SettingsCall
{
    ManagerObjects &objects;
    qint16 group;
    int box;
    int unit;
    AnsweredEntry answered;
    QStringList &fields;
};

// One row: the field's text into the record field, then the confirmation of its setting.
void applyRow(SettingsCall &call, ColumnChanges &changes, ModelText &recordField, int field,
              qint16 length, const QString &column, const QString &code = QString(),
              ModelText *slot = nullptr, int item = -1)
{
    changes.set(recordField, MixBytesToText(replyField(call.fields, field), length), column);
    // Rows without a slot, such as Firmware or MaxAmp, are only stored: no pending setting is tied
    // to them here.
    if (slot)
        confirmSetting(call.objects, call.group, call.answered,
                       deviceKey(code, call.box, call.unit, item), *slot);
}

// "-" stays, a digit d gives d + 1, anything else "-".
QString powerUpDelay(const QString &text)
{
    // The size is tested first because at(0) needs a character. "0" gives "1" and "9" gives "10".
    if (text.size() == 1 && text.at(0) >= u'0' && text.at(0) <= u'9')
        return QString::number(text.at(0).digitValue() + 1);
    return Dash;
}

} // namespace

qint16 toUpdateData_H69PDU(ManagerObjects &objects, qint16 group, qint16 box, const QString &entry,
                           QStringList &fields)
{
    return runProcedure(procedureSource(u"toUpdateData_H69PDU"), qint16(0), [&](qint16 &step) {
        step = 99;
        const AnsweredEntry answered = readAnsweredEntry(entry);
        const QString now = nowText();

        step = 1;
        const qint16 unit = replyAddress(fields);
        SettingsCall call {objects, group, box, unit, answered, fields};
        U_Database &store = objects.database();
        PDURecord &pdu = pduRecord(group, box, unit);
        if (pdu.Enable == QStringLiteral("0"))
            return qint16(-1);
        ColumnChanges changes;
        // Taken before the first row, so a failed write below puts back every field of the PDU,
        // the date included.
        const PDURecord saved = pdu;
        if (pdu.PDUID != Dash) {
            MarkSlots<5> &marks = PDUPendingMarks(group, box, unit);
            step = 2;
            applyRow(call, changes, pdu.Firmware, 6, 16, QStringLiteral("Firmware"));
            step = 3;
            applyRow(call, changes, pdu.Name, 7, 16, QStringLiteral("Name"),
                     QStringLiteral("PPS05"), &marks[2]);
            step = 4;
            applyRow(call, changes, pdu.Location, 8, 16, QStringLiteral("Location"),
                     QStringLiteral("PPS06"), &marks[3]);
            step = 5;
            applyRow(call, changes, pdu.GroupLabel, 12, 3, QStringLiteral("GroupLabel"));
            // The PDU takes the group's number as its label.
            const QString groupNumber
                = QStringLiteral("%1").arg(group + 1, 3, 10, QLatin1Char('0'));
            // Group 0 wants "001" and group 4 "005". The record keeps the label the PDU reported;
            // the difference only queues a request carrying the wanted number.
            if (MixBytesToText(replyField(fields, 12), 3) != groupNumber)
                objects.link(group).ToSETRequestList(
                    box, followUpEntry(QStringLiteral("0x36W"), box, unit, groupNumber));
            if (!changes.isEmpty())
                pdu.LastDateModified = now;
            if (!store.ToSET_PDU(group, box, unit, changes.names(), changes.count()))
                pdu = saved;
        }
        if (pdu.PDUID == Dash)
            return qint16(-1);

        step = 6;
        for (int c = 0; c < 2; ++c) {
            PDUCircuitRecord &circuit = pduCircuitRecord(group, box, unit, c);
            // The list still holds the PDU's columns or those of the circuit before; without
            // clearing, they would be written as columns of this circuit.
            changes.clear();
            const PDUCircuitRecord copy = circuit;
            if (circuit.CircuitID == Dash)
                continue;
            setCircuitIdentity(group, box, unit, c);
            // Circuit 0 uses fields 15 to 18, circuit 1 fields 19 to 22.
            const int base = 4 * c;
            // The status frame sets "0" when the load reads "---"; the four limits are then
            // blanked before applyRow decodes them.
            if (circuit.CircuitStatus == QStringLiteral("0")) {
                for (int f = 15; f <= 18; ++f)
                    replyField(fields, f + base) = noValueField();
            }
            MarkSlots<5> &marks = PDUCircuitPendingMarks(group, box, unit, c);
            applyRow(call, changes, circuit.AlarmAmp, 15 + base, 3, QStringLiteral("AlarmAmp"),
                     QStringLiteral("PPS07"), &marks[0], c);
            applyRow(call, changes, circuit.AlertAmp, 16 + base, 3, QStringLiteral("AlertAmp"),
                     QStringLiteral("PPS08"), &marks[1], c);
            applyRow(call, changes, circuit.LowAmp, 17 + base, 3, QStringLiteral("LowAmp"),
                     QStringLiteral("PPS09"), &marks[2], c);
            applyRow(call, changes, circuit.MaxAmp, 18 + base, 3, QStringLiteral("MaxAmp"));
            if (!changes.isEmpty())
                circuit.LastDateModified = now;
            // The copy predates setCircuitIdentity, so a failed write undoes that as well; the
            // next circuit is still handled.
            if (!store.ToSET_PDUCircuitV1(group, box, unit, c, changes.names(), changes.count()))
                circuit = copy;
        }

        step = 7;
        for (int s = 0; s < PDUSensorCount; ++s) {
            PDUSensorRecord &sensor = pduSensorRecord(group, box, unit, s);
            changes.clear();
            const PDUSensorRecord copy = sensor;
            if (sensor.SensorID == Dash)
                continue;
            // Sensor 0 has its limits in fields 23 to 28, sensor 1 in 29 to 34. The locations
            // stand apart, one field each, at 13 and 14.
            const int base = 6 * s;
            auto blank = [&](std::initializer_list<int> indexes) {
                for (int f : indexes)
                    replyField(fields, f) = noValueField();
            };
            // The blanked rows follow the sensor's state: switched off loses its location and all
            // limits, no reading loses all limits, and temperature alone loses the humidity
            // limits. For sensor 1 with status "1" these are fields 30, 32 and 34.
            if (sensor.SensorControl == QStringLiteral("0"))
                blank({13 + s, 23 + base, 24 + base, 25 + base, 26 + base, 27 + base, 28 + base});
            else if (sensor.SensorStatus == QStringLiteral("0"))
                blank({23 + base, 24 + base, 25 + base, 26 + base, 27 + base, 28 + base});
            else if (sensor.SensorStatus == QStringLiteral("1"))
                blank({24 + base, 26 + base, 28 + base});
            MarkSlots<8> &marks = PDUSensorPendingMarks(group, box, unit, s);
            applyRow(call, changes, sensor.Location, 13 + s, 16, QStringLiteral("Location"),
                     QStringLiteral("PSS03"), &marks[1], s);
            applyRow(call, changes, sensor.TempAlarm, 23 + base, 4, QStringLiteral("TempAlarm"),
                     QStringLiteral("PSS04"), &marks[2], s);
            applyRow(call, changes, sensor.HumidAlarm, 24 + base, 3, QStringLiteral("HumidAlarm"),
                     QStringLiteral("PSS06"), &marks[5], s);
            applyRow(call, changes, sensor.TempAlert, 25 + base, 4, QStringLiteral("TempAlert"),
                     QStringLiteral("PSS05"), &marks[3], s);
            applyRow(call, changes, sensor.HumidAlert, 26 + base, 3, QStringLiteral("HumidAlert"),
                     QStringLiteral("PSS07"), &marks[6], s);
            // The low limits have no mark, so they are stored without a confirmation.
            applyRow(call, changes, sensor.TempLow, 27 + base, 4, QStringLiteral("TempLow"));
            applyRow(call, changes, sensor.HumidLow, 28 + base, 3, QStringLiteral("HumidLow"));
            if (!changes.isEmpty())
                sensor.LastDateModified = now;
            if (!store.ToSET_PDUSensor(group, box, unit, s, changes.names(), changes.count()))
                sensor = copy;
        }
        step = 0;
        return qint16(-1);
    });
}

qint16 toUpdateData_H69Outlet(ManagerObjects &objects, qint16 group, qint16 box,
                              const QString &entry, qint16 k, QStringList &fields)
{
    return runProcedure(procedureSource(u"toUpdateData_H69Outlet"), qint16(0), [&](qint16 &step) {
        step = 99;
        const AnsweredEntry answered = readAnsweredEntry(entry);
        const QString now = nowText();

        step = 1;
        const qint16 unit = replyAddress(fields);
        SettingsCall call {objects, group, box, unit, answered, fields};
        const PDURecord &pdu = pduRecord(group, box, unit);
        if (pdu.Enable == QStringLiteral("0"))
            return qint16(-1);
        step = 2;
        if (pdu.PDUID == Dash)
            return qint16(-1);
        step = 3;
        U_Database &store = objects.database();
        for (int i = 0; i < OutletsPerSettingsFrame; ++i) {
            step = qint16(4 + i);
            // Frame k = 2, block i = 3 is outlet index 19. Index and field count are both tested,
            // so a last frame with fewer blocks ends the loop and leaves the other outlets as they
            // are.
            const int n = OutletsPerSettingsFrame * k + i;
            // Block i and the terminator after it.
            if (n < 0 || n >= PDUOutletCount || fields.size() <= 11 + 5 * i)
                break;
            ColumnChanges changes;
            PDUOutletRecord &outlet = pduOutletRecord(group, box, unit, n);
            const PDUOutletRecord copy = outlet;
            // Skipping an outlet does not shift the blocks: base comes from i, not from the
            // outlets handled.
            if (outlet.OutletID == Dash)
                continue;
            // Block 0 uses fields 6 to 10, block 1 fields 11 to 15.
            const int base = 5 * i;
            const bool measured = outlet.OutletMesureStatus != QStringLiteral("0");
            if (!measured) {
                for (int f = 8; f <= 10; ++f)
                    replyField(fields, f + base) = noValueField();
            }
            MarkSlots<9> &marks = PDUOutletPendingMarks(group, box, unit, n);
            applyRow(call, changes, outlet.Name, 6 + base, 16, QStringLiteral("Name"),
                     QStringLiteral("POS03"), &marks[0], n);
            // The delay passes through powerUpDelay before it is stored, so it cannot use applyRow
            // and its confirmation follows by hand.
            changes.set(outlet.OutletOnDelayTime,
                        powerUpDelay(MixBytesToText(replyField(fields, 7 + base), 1)),
                        QStringLiteral("OutletOnDelayTime"));
            confirmSetting(objects, group, call.answered,
                           deviceKey(QStringLiteral("POS04"), box, unit, n), marks[6]);
            applyRow(call, changes, outlet.AlarmAmp, 8 + base, 3, QStringLiteral("AlarmAmp"),
                     QStringLiteral("POS05"), &marks[1], n);
            applyRow(call, changes, outlet.AlertAmp, 9 + base, 3, QStringLiteral("AlertAmp"),
                     QStringLiteral("POS06"), &marks[2], n);
            applyRow(call, changes, outlet.LowAmp, 10 + base, 3, QStringLiteral("LowAmp"),
                     QStringLiteral("POS07"), &marks[3], n);
            // No block has a maximum. A measured outlet takes circuit 0's MaxAmp, which
            // toUpdateData_H69PDU reads from field 18; an unmeasured one gets "-".
            changes.set(outlet.MaxAmp,
                        measured ? pduCircuitRecord(group, box, unit, 0).MaxAmp : ModelText(Dash),
                        QStringLiteral("MaxAmp"));
            if (!changes.isEmpty())
                outlet.LastDateModified = now;
            // Each outlet is written and, on failure, restored alone, so one failed write does not
            // lose the others.
            if (!store.ToSET_PDUOutletV1(group, box, unit, n, changes.names(), changes.count()))
                outlet = copy;
        }
        step = 0;
        return qint16(-1);
    });
}

} // namespace vxt
