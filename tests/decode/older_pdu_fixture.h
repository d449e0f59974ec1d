#pragma once

#include "alerts/device_event_text.h"
#include "foundation/device_model.h"
#include "foundation/frame_notation.h"
#include "foundation/process_state.h"
#include "foundation/random_source.h"
#include "foundation/system_state.h"
#include "platform/clock.h"
#include "tests/decode/decoder_fixture.h"
#include "tests/store/store_fixture.h"

#include <QFile>
#include <algorithm>
#include <gtest/gtest.h>

namespace vxt::test {

// Frames of the older PDU protocol as a PDU sends them, built byte by byte.
namespace frames {

// A value of exactly `width` bytes: shorter values are filled with "0".
inline QByteArray fit(const QByteArray &value, int width)
{
    return value.leftJustified(width, '0', true);
}

inline QByteArray header(int unit, char code, int number = 0)
{
    return QByteArray("PH") + '\x01' + QByteArray::number(unit).rightJustified(2, '0') + code
        + '\x00' + QByteArray::number(number).rightJustified(2, '0');
}

inline const QByteArray end = QByteArray("\x03\r\n", 3);

struct Circuit
{
    QByteArray breaker = "0";
    QByteArray load = "050";
    QByteArray peakTime = "240307130000";
    QByteArray peak = "160";
    QByteArray energyTime = "240307140000";
    QByteArray energy = "00001000";
    QByteArray active = "0001150";
    QByteArray apparent = "0001200";
};

struct Sensor
{
    QByteArray temperature = "0235";
    QByteArray humidity = "455";
    char readingStatus = '\x00'; // bits 3-2 temperature, 1-0 humidity
    char control = '3';
};

// The status frame (250 bytes).
struct Status
{
    int unit = 1;
    QByteArray clock = "240307140509";
    QByteArray code = "MFG00001";
    QByteArray voltage = "2300";
    QByteArray frequency = "500";
    QByteArray powerFactor = "095";
    Circuit a;
    Circuit b;
    char loadStatus = '\x00'; // bits 3-2 circuit A, 1-0 circuit B
    QByteArray onOff = QByteArray(12, '\x00'); // byte 11 bit 0 is outlet 1
    Sensor s1;
    Sensor s2;

    QByteArray bytes() const
    {
        QByteArray f = header(unit, '\x68');
        f += fit(clock, 12) + 'T';
        f += fit(code, 8) + fit(voltage, 4) + fit(frequency, 3) + fit(powerFactor, 3);
        for (const Circuit *c : {&a, &b}) {
            f += fit(c->breaker, 1) + fit(c->load, 3);
            f += fit(c->peakTime, 12) + 'T' + fit(c->peak, 3);
            f += fit(c->energyTime, 12) + 'T' + fit(c->energy, 8);
            f += fit(c->active, 7) + fit(c->apparent, 7);
        }
        f += loadStatus;
        f += fit(onOff, 12);
        f += fit(s1.temperature, 4) + fit(s1.humidity, 3) + fit(s2.temperature, 4)
            + fit(s2.humidity, 3);
        f += QByteArray(66, '-');
        f += s1.readingStatus;
        f += s2.readingStatus;
        f += s1.control;
        f += s2.control;
        return f + end;
    }
};

struct OutletStatus
{
    QByteArray load = "012";
    QByteArray peakTime = "240307120000";
    QByteArray peak = "020";
    QByteArray energyTime = "240307140000";
    QByteArray energy = "00000500";
    char status = '\x01'; // bits 3-2 load status, 1-0 on/off

    QByteArray bytes() const
    {
        return fit(load, 3) + fit(peakTime, 12) + 'T' + fit(peak, 3) + fit(energyTime, 12) + 'T'
            + fit(energy, 8) + status;
    }
};

inline QByteArray outletStatusFrame(int unit, const QList<OutletStatus> &blocks)
{
    QByteArray f = header(unit, '\x68');
    for (const OutletStatus &b : blocks)
        f += b.bytes();
    return f + end;
}

// The model frame (240 bytes): one character per outlet in each layout field.
inline QByteArray modelFrame(int unit, const QByteArray &model, const QByteArray &types,
                             const QByteArray &control, const QByteArray &circuits)
{
    QByteArray f = header(unit, '\x69');
    f += model.leftJustified(32, ' ', true);
    f += types.leftJustified(49, '-', true);
    f += QByteArray(49, 'x');
    f += control.leftJustified(49, '-', true);
    f += circuits.leftJustified(49, '-', true);
    return f + end;
}

struct SensorSettings
{
    QByteArray location = "Inlet";
    QByteArray tempAlarm = "0400", humidAlarm = "800", tempAlert = "0350", humidAlert = "700",
               tempLow = "0100", humidLow = "200";
};

// The settings frame (182 bytes).
struct Settings
{
    int unit = 1;
    QByteArray firmware = "1VA-2.10";
    QByteArray name = "Rack PDU";
    QByteArray location = "Row 3";
    QByteArray groupLabel = "001";
    QByteArray circuitA[4] = {"160", "140", "010", "200"};
    QByteArray circuitB[4] = {"150", "130", "005", "200"};
    SensorSettings s1;
    SensorSettings s2;

    QByteArray bytes() const
    {
        auto text = [](const QByteArray &v, int w) {
            return v.leftJustified(w, ' ', true);
        };
        QByteArray f = header(unit, '\x69');
        f += text(firmware, 16) + text(name, 16) + text(location, 16);
        f += QByteArray(1, 'x') + QByteArray(4, 'x') + QByteArray(16, 'x');
        f += fit(groupLabel, 3) + text(s1.location, 16) + text(s2.location, 16);
        for (const QByteArray &v : circuitA)
            f += fit(v, 3);
        for (const QByteArray &v : circuitB)
            f += fit(v, 3);
        for (const SensorSettings *s : {&s1, &s2})
            f += fit(s->tempAlarm, 4) + fit(s->humidAlarm, 3) + fit(s->tempAlert, 4)
                + fit(s->humidAlert, 3) + fit(s->tempLow, 4) + fit(s->humidLow, 3);
        return f + end;
    }
};

struct OutletSettings
{
    QByteArray name = "Server";
    char delay = '2';
    QByteArray alarm = "100", alert = "080", low = "001";
    QByteArray bytes() const
    {
        return name.leftJustified(16, ' ', true) + delay + fit(alarm, 3) + fit(alert, 3)
            + fit(low, 3);
    }
};

inline QByteArray outletSettingsFrame(int unit, const QList<OutletSettings> &blocks)
{
    QByteArray f = header(unit, '\x69');
    for (const OutletSettings &b : blocks)
        f += b.bytes();
    return f + end;
}

struct Schedule
{
    int unit = 1;
    int number = 1; // 1-based
    QByteArray month = "01", day = "01", hour = "00", minute = "00";
    char weekday = '0', action = '0';
    QByteArray outlets = QByteArray(12, '\x00'); // byte 0 bit 0 is outlet 1

    QByteArray bytes() const
    {
        QByteArray f = header(unit, '\x67', number);
        f += fit(month, 2) + fit(day, 2) + fit(hour, 2) + fit(minute, 2);
        f += weekday;
        f += action;
        f += 'x';
        f += fit(outlets, 12);
        return f + end;
    }
};

inline QByteArray scheduleEndFrame(int unit)
{
    return header(unit, '\x67') + end;
}

// A reply as the link object hands it over: every byte a token.
inline QString reply(const QByteArray &bytes)
{
    return BytesToMixText(bytes);
}

} // namespace frames

// Group 0 (level "01"), box 3 (MFID "0104"): a store, a mail queue and a link object on the
// test's own database and program folder, with the error log on and alarm mail enabled.
class OlderPDUTest : public DecoderTest
{
protected:
    static constexpr qint16 G = 0;
    static constexpr qint16 B = 3;

    OlderPDUTest() : DecoderTest(G) { }

    void SetUp() override
    {
        VXT_REQUIRE_DATABASE(db);
        resetProcessState();
        prepareDeviceTables(db.connection());
        if (HasFatalFailure())
            return;
        prepareEventAndMailTables();
        if (HasFatalFailure())
            return;
        useProgramFolder();
        Clock::setFixed(QDateTime(QDate(2024, 3, 7), QTime(14, 5, 9)));

        openObjects(G, QStringLiteral("0"));
        if (HasFatalFailure())
            return;

        IPDGroupRecord &group = ipdGroupRecord(G);
        group.GroupID = QStringLiteral("01");
        group.GroupLevel = QStringLiteral("01");
        MFRecord &box = mfRecord(G, B);
        box.MFID = QStringLiteral("0104");
        box.MFLevel = QStringLiteral("04");
        box.GroupID = QStringLiteral("01");
    }

    void TearDown() override
    {
        closeObjects();
        resetProcessState();
    }

    void prepareEventAndMailTables()
    {
        DbConnection &conn = db.connection();
        const QStringList existing = conn.tables();
        const QString events = QStringLiteral("tb_EventIPDGroup01");
        if (existing.contains(events)) {
            conn.execute(QStringLiteral("DELETE FROM \"%1\"").arg(events));
        } else {
            QString create = createStatementOf(QStringLiteral("tb_EventIPDGroup"));
            ASSERT_FALSE(create.isEmpty());
            conn.execute(create.replace(QStringLiteral("{$GID}"), QStringLiteral("01")));
        }
        for (const QString &table : {QStringLiteral("tb_SMTPList"), QStringLiteral("tb_Process")}) {
            if (existing.contains(table)) {
                conn.execute(QStringLiteral("DELETE FROM \"%1\"").arg(table));
            } else {
                const QString create = createStatementOf(table);
                ASSERT_FALSE(create.isEmpty());
                conn.execute(create);
            }
        }
    }

    // A PDU that the store knows: identified, enabled, with its row written.
    void identifyPDU(qint16 unit, const QString &code = QStringLiteral("MFG00001"))
    {
        PDURecord &pdu = pduRecord(G, B, unit);
        pdu.MFID = mfRecord(G, B).MFID;
        pdu.PDULevel = QStringLiteral("0%1").arg(unit + 1);
        pdu.PDUID = pdu.MFID + pdu.PDULevel;
        pdu.Enable = QStringLiteral("1");
        pdu.ManufacturingCode = code;
        ASSERT_TRUE(store.ToSET_PDU(G, B, unit, {QStringLiteral("Enable")}, 1));
    }

    // Circuit, sensor or outlet records of the PDU as the model and the settings replies
    // leave them.
    void identifyCircuit(qint16 unit, int c)
    {
        PDUCircuitRecord &r = pduCircuitRecord(G, B, unit, c);
        r.PDUID = pduRecord(G, B, unit).PDUID;
        r.CircuitLevel = QStringLiteral("0%1").arg(c + 1);
        r.CircuitID = r.PDUID + r.CircuitLevel;
    }
    void identifySensor(qint16 unit, int s)
    {
        PDUSensorRecord &r = pduSensorRecord(G, B, unit, s);
        r.PDUID = pduRecord(G, B, unit).PDUID;
        r.SensorLevel = QStringLiteral("0%1").arg(s + 1);
        r.SensorID = r.PDUID + r.SensorLevel;
    }
    void identifyOutlet(qint16 unit, int o, const QString &measured = QStringLiteral("1"))
    {
        PDUOutletRecord &r = pduOutletRecord(G, B, unit, o);
        r.PDUID = pduRecord(G, B, unit).PDUID;
        r.OutletLevel = QStringLiteral("%1").arg(o + 1, 2, 10, QLatin1Char('0'));
        r.OutletID = r.PDUID + r.OutletLevel;
        r.OutletMesureStatus = measured;
    }

    // The description column of every event row of the group, sorted.
    QStringList eventDescriptions()
    {
        QStringList texts;
        DbRowSet rows
            = db.connection().query(QStringLiteral("SELECT * FROM \"tb_EventIPDGroup01\""));
        for (; !rows.atEnd(); rows.moveNext())
            texts << rows.value(QStringLiteral("Description")) + QLatin1Char('|')
                    + rows.value(QStringLiteral("Result"));
        texts.sort();
        return texts;
    }
    // What eventDescriptions() holds for these events (key, requester, flag), sorted.
    static QStringList expectedEvents(const QList<std::tuple<QString, QString, qint16>> &events)
    {
        QStringList texts;
        for (const auto &[key, requester, flag] : events) {
            const QStringList parts = GetDeviceEventText(G, key, requester, flag).split(QChar(30));
            texts << parts.value(1) + QLatin1Char('|') + parts.value(2);
        }
        texts.sort();
        return texts;
    }
    static QStringList expectedEvents(const QStringList &keys)
    {
        QList<std::tuple<QString, QString, qint16>> events;
        for (const QString &key : keys)
            events.append({key, QString(), qint16(1)});
        return expectedEvents(events);
    }

    qint64 queuedMails() { return countOf(QStringLiteral("tb_SMTPList")); }
    QString cell(const QString &table, const QString &keyColumn, const QString &key,
                 const QString &column)
    {
        DbRowSet rows = db.connection().query(
            QStringLiteral("SELECT * FROM \"%1\" WHERE \"%2\" = ?").arg(table, keyColumn), {key});
        if (rows.atEnd())
            return QStringLiteral("<no row>");
        return rows.isNull(column) ? QStringLiteral("<null>") : rows.value(column);
    }

    // The error log of the fixed day.
    QString errorLog() const
    {
        QFile file(folder.path() + QStringLiteral("Error/202403/errlog_20240307.txt"));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromLatin1(file.readAll());
    }

    // A request entry of nine fields.
    static QString entry(const QString &key, int box, int unit, const QString &scan = {},
                         const QString &completion = {}, const QString &requester = {})
    {
        return QStringList {QString(),
                            requester,
                            key,
                            QStringLiteral("%1").arg(box, 2, 10, QLatin1Char('0')),
                            QStringLiteral("%1").arg(unit, 2, 10, QLatin1Char('0')),
                            QString(),
                            QString(),
                            scan,
                            completion}
            .join(QChar(30));
    }

    static QString field(const QString &entryText, int n)
    {
        return entryText.split(QChar(30)).value(n);
    }
};

} // namespace vxt::test
