#pragma once

#include "decode/w3_reply.h"
#include "foundation/device_model.h"
#include "foundation/frame_notation.h"
#include "foundation/pending_marks.h"
#include "foundation/process_state.h"
#include "foundation/random_source.h"
#include "foundation/system_state.h"
#include "link/device_request_entry.h"
#include "platform/clock.h"
#include "tests/decode/decoder_fixture.h"
#include "tests/store/store_fixture.h"

#include <QDir>
#include <gtest/gtest.h>

namespace vxt::test {

// Bytes of a newer-protocol reply.
struct W3Bytes
{
    // A text padded with blanks, or cut, to its width.
    static QByteArray text(const char *value, int width)
    {
        QByteArray bytes(value);
        bytes = bytes.left(width);
        while (bytes.size() < width)
            bytes.append(' ');
        return bytes;
    }
    // Field 0: kind digit, register, data length and data.
    static QByteArray field0(const char *reg, const QByteArray &data, char kind = '2')
    {
        return QByteArray(1, kind) + QByteArray(reg)
            + QByteArray::number(data.size()).rightJustified(4, '0') + data;
    }
    static QByteArray records(const QList<QByteArray> &list) { return join(list, '\x1E'); }
    static QByteArray join(const QList<QByteArray> &list, char separator)
    {
        QByteArray joined;
        for (int i = 0; i < list.size(); ++i) {
            if (i > 0)
                joined.append(separator);
            joined.append(list.at(i));
        }
        return joined;
    }
    // The whole reply of a PDU address: head, fields and trailer, in pure notation.
    static QString reply(int pdu, const QList<QByteArray> &fields)
    {
        QByteArray bytes("PH\x06");
        bytes.append(QByteArray::number(pdu).rightJustified(2, '0'));
        bytes.append("\x73\x02"
                     "0001");
        bytes.append(join(fields, '\x1F'));
        bytes.append("00\x03\r\n");
        return BytesToMixText(bytes);
    }
    // A record of the absent marker for an item number.
    static QByteArray absent(const char *number) { return QByteArray(number) + "----"; }
};

// The decoders' world: a database with the device tables empty, the store, the mail queue
// and the link object of the group, a program folder with the error log on, a fixed clock
// and one configured PDU (group 2, box 3, unit 1).
class W3Test : public DecoderTest
{
protected:
    static constexpr qint16 G = 2;
    static constexpr qint16 B = 3;
    static constexpr qint16 U = 1;

    W3Test() : DecoderTest(G) { }

    void SetUp() override
    {
        VXT_REQUIRE_DATABASE(db);
        resetProcessState();
        prepareDeviceTables(db.connection());
        if (HasFatalFailure())
            return;
        // The model's reset dates (mail times a day back) follow the fixed clock.
        Clock::setFixed(QDateTime(QDate(2024, 3, 7), QTime(14, 5, 9)));
        useProgramFolder();

        openObjects(G, QStringLiteral("600"));
        if (HasFatalFailure())
            return;
        objects.CircuitLabelSets = {{
            {"Circuit A", "Circuit B", "-", "-", "-", "-"},
            {"Circuit B1", "Circuit B2", "Circuit B3", "Circuit B4", "-", "-"},
            {"B1", "B2", "B3", "-", "-", "-"},
            {"B1", "B2", "B3", "B4", "B5", "B6"},
            {"L1 - B1", "L2 - B2", "L3 - B3", "-", "-", "-"},
            {"L1 - B1", "L1 - B2", "L2 - B3", "L2 - B4", "L3 - B5", "L3 - B6"},
        }};

        ipdGroupRecord(G).GroupLevel = QStringLiteral("03");
        MFRecord &box = mfRecord(G, B);
        box.MFID = QStringLiteral("0304");
        box.MFLevel = QStringLiteral("04");
        configurePDU(U);
    }
    void TearDown() override
    {
        closeObjects();
        resetProcessState();
    }

    // A PDU known to the model, as the identity reply leaves it: 3 phases, 6 circuits, 24
    // outlets, layout code 3.
    void configurePDU(qint16 unit)
    {
        PDURecord &pdu = pduRecord(G, B, unit);
        pdu.MFID = mfRecord(G, B).MFID;
        pdu.PDULevel = levelText(unit + 1);
        pdu.PDUID = pdu.MFID + pdu.PDULevel;
        pdu.Enable = QStringLiteral("1");
        OutletLayoutCode(pdu) = QStringLiteral("3");
        PhaseCount(pdu) = QStringLiteral("3");
        CircuitCount(pdu) = QStringLiteral("6");
        OutletCount(pdu) = QStringLiteral("24");
        RatedVoltage(pdu) = QStringLiteral("208");
        RatedCurrent(pdu) = QStringLiteral("32");
    }
    void configureCircuit(qint16 unit, int circuit)
    {
        PDUCircuitRecord &c = pduCircuitRecord(G, B, unit, circuit);
        c.PDUID = pduRecord(G, B, unit).PDUID;
        c.CircuitLevel = levelText(circuit + 1);
        c.CircuitID = c.PDUID + c.CircuitLevel;
    }
    void configureOutlet(qint16 unit, int outlet)
    {
        PDUOutletRecord &o = pduOutletRecord(G, B, unit, outlet);
        o.PDUID = pduRecord(G, B, unit).PDUID;
        o.OutletLevel = levelText(outlet + 1);
        o.OutletID = o.PDUID + o.OutletLevel;
    }
    void configureSensor(qint16 unit, int sensor)
    {
        PDUSensorRecord &s = pduSensorRecord(G, B, unit, sensor);
        s.PDUID = pduRecord(G, B, unit).PDUID;
        s.SensorLevel = levelText(sensor + 1);
        s.SensorID = s.PDUID + s.SensorLevel;
    }

    // An entry of a PDU read with a requester and completion key.
    static QString entry(const QString &key, const QString &completion = {},
                         const QString &requester = {}, const QString &scan = {})
    {
        return QStringList {QString(), requester, key,  levelText(B), levelText(U),
                            QString(), QString(), scan, completion}
            .join(QChar(30));
    }

    void clearErrors() const { QDir(folder.file(QStringLiteral("Error"))).removeRecursively(); }
    // The one error line, without its time stamp; "" when there is none, "<n lines>" for more.
    QString errorLine() const
    {
        const QStringList lines = errorLines();
        if (lines.isEmpty())
            return {};
        if (lines.size() > 1)
            return QStringLiteral("<%1 lines> ").arg(lines.size()) + lines.join(u" | ");
        return lines.first().mid(lines.first().indexOf(u'=') + 1);
    }
    // Event rows of the group: "Event|Description|Result", sorted (row keys are random).
    QStringList events()
    {
        QStringList rows;
        DbRowSet set = db.connection().query(
            QStringLiteral("SELECT * FROM \"tb_EventIPDGroup03\" ORDER BY \"Idx\""));
        for (; !set.atEnd(); set.moveNext())
            rows << set.value(QStringLiteral("Event")) + u'|'
                    + set.value(QStringLiteral("Description")) + u'|'
                    + set.value(QStringLiteral("Result"));
        rows.sort();
        return rows;
    }
    qint64 eventCount() { return countOf(QStringLiteral("tb_EventIPDGroup03")); }
    qint64 mailRows() { return countOf(QStringLiteral("tb_SMTPList")); }
    // One column of a device row, "<no row>" when there is none.
    QString cell(const QString &table, const QString &keyColumn, const QString &key,
                 const QString &column)
    {
        DbRowSet rows = db.connection().query(
            QStringLiteral("SELECT * FROM \"%1\" WHERE \"%2\" = ?").arg(table, keyColumn), {key});
        if (rows.atEnd())
            return QStringLiteral("<no row>");
        return rows.value(column);
    }
    qint64 rowCount(const QString &table) { return countOf(table); }
    // Makes the next write of a table fail: the table is gone.
    void dropTable(const QString &table)
    {
        db.connection().execute(QStringLiteral("DROP TABLE \"%1\"").arg(table));
    }
};

// Fields of a queued request entry.
inline QStringList entryFieldsOf(const QString &entry)
{
    return entry.split(QChar(30));
}

} // namespace vxt::test
