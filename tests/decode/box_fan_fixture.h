#pragma once

#include "alerts/device_event_text.h"
#include "foundation/device_model.h"
#include "foundation/frame_notation.h"
#include "foundation/pending_marks.h"
#include "foundation/process_state.h"
#include "foundation/system_state.h"
#include "link/fan_reply_tables.h"
#include "link/mf_reply_tables.h"
#include "platform/clock.h"
#include "tests/decode/decoder_fixture.h"

#include <QByteArray>
#include <QMap>
#include <QStringList>
#include <gtest/gtest.h>
#include <ostream>

inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace vxt::test {

inline QString two(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// One event row: category, description and result, as GetDeviceEventText builds them.
struct EventRow
{
    QString event;
    QString description;
    QString result;
    bool operator==(const EventRow &) const = default;
};

inline void PrintTo(const EventRow &row, std::ostream *os)
{
    *os << '{' << row.event.toStdString() << " | " << row.description.toStdString() << " | "
        << row.result.toStdString() << '}';
}

// A store, a mail queue and a link object of group 0 on the test's own database and program
// folder, with alarm mail switched on, the clock frozen and the reply tables built.
class BoxFanTest : public DecoderTest
{
protected:
    static constexpr qint16 G = 0;

    BoxFanTest() : DecoderTest(G) { }

    void SetUp() override
    {
        VXT_REQUIRE_DATABASE(db);
        resetProcessState();
        useProgramFolder();
        Clock::setFixed(QDateTime(QDate(2024, 3, 7), QTime(14, 5, 9)));

        for (const char *table :
             {"tb_MF", "tb_MFISensor", "tb_MFOSensor", "tb_PDU", "tb_PDUCircuitV1",
              "tb_PDUOutletV1", "tb_PDUSensor", "tb_FanUnit", "tb_FanUnitFan", "tb_FanUnitSensor",
              "tb_EventIPDGroup01", "tb_SMTPList"})
            db.connection().execute(QStringLiteral("DELETE FROM \"%1\"").arg(QLatin1String(table)));

        openObjects(G, QStringLiteral("600"));
        if (HasFatalFailure())
            return;
        InitMFCommandTable();
        InitFanCommandTable();

        ipdGroupRecord(G).GroupID = QStringLiteral("01");
        ipdGroupRecord(G).GroupLevel = QStringLiteral("01");
    }

    void TearDown() override
    {
        closeObjects();
        resetProcessState();
    }

    // A configured, enabled box: its id is the group's id and the box's two-digit level.
    MFRecord &configureBox(int box)
    {
        MFRecord &mf = mfRecord(G, box);
        mf.GroupID = QStringLiteral("01");
        mf.MFLevel = two(box + 1);
        mf.MFID = mf.GroupID + mf.MFLevel;
        mf.Enable = QStringLiteral("1");
        return mf;
    }

    // Box and its sensors and points configured with ids, all enabled.
    MFRecord &configureBoxWithSensors(int box)
    {
        MFRecord &mf = configureBox(box);
        for (int i = 0; i < MFISensorCount; ++i) {
            MFISensorRecord &s = mfISensorRecord(G, box, i);
            s.MFID = mf.MFID;
            s.ISensorLevel = two(i + 1);
            s.ISensorID = s.MFID + s.ISensorLevel;
            s.Enable = QStringLiteral("1");
        }
        for (int j = 0; j < MFOSensorCount; ++j) {
            MFOSensorRecord &o = mfOSensorRecord(G, box, j);
            o.MFID = mf.MFID;
            o.OSensorLevel = two(j + 1);
            o.OSensorID = o.MFID + o.OSensorLevel;
            o.Enable = QStringLiteral("1");
        }
        return mf;
    }

    // A configured fan unit behind the box, enabled.
    FanUnitRecord &configureFanUnit(int box, int unit)
    {
        FanUnitRecord &fu = fanUnitRecord(G, box, unit);
        fu.MFID = mfRecord(G, box).MFID;
        fu.FanUnitLevel = two(unit + 1);
        fu.FanUnitID = fu.MFID + fu.FanUnitLevel;
        fu.Enable = QStringLiteral("1");
        return fu;
    }

    // The columns of the row whose key column holds key; empty when there is none.
    QMap<QString, QString> row(const QString &table, const QString &keyColumn, const QString &key)
    {
        QMap<QString, QString> values;
        DbRowSet set = db.connection().query(
            QStringLiteral("SELECT * FROM \"%1\" WHERE \"%2\" = ?").arg(table, keyColumn), {key});
        if (set.atEnd())
            return values;
        for (const QString &column : set.columnNames())
            values.insert(column, set.value(column));
        return values;
    }

    QList<EventRow> events()
    {
        QList<EventRow> rows;
        DbRowSet set
            = db.connection().query(QStringLiteral("SELECT * FROM \"tb_EventIPDGroup01\" ORDER BY "
                                                   "\"Event\", \"Description\", \"Result\""));
        for (; !set.atEnd(); set.moveNext())
            rows.append({set.value(QStringLiteral("Event")),
                         set.value(QStringLiteral("Description")),
                         set.value(QStringLiteral("Result"))});
        return rows;
    }

    // The row the key's event writes, computed from the model as it stands.
    EventRow expectedEvent(const QString &key, const QString &requester = QString(),
                           qint16 flag = 1)
    {
        const QStringList parts = GetDeviceEventText(G, key, requester, flag).split(QChar(30));
        return {parts.value(0), parts.value(1), parts.value(2)};
    }

    int mailCount() { return countOf(QStringLiteral("tb_SMTPList")); }

    // A nine-field entry with requester and completion key.
    static QString entryWith(const QString &key, const QString &box, const QString &unit,
                             const QString &scan, const QString &completion,
                             const QString &requester = QStringLiteral("admin"))
    {
        return QStringList {QString(), requester, key,  box,       unit,
                            QString(), QString(), scan, completion}
            .join(QChar(30));
    }

    static QStringList cutMF(const QString &key, const QByteArray &bytes)
    {
        QStringList fields;
        GetMFReplyLength(key, BytesToMixText(bytes), fields);
        return fields;
    }
    static QStringList cutFan(const QString &key, const QByteArray &bytes)
    {
        QStringList fields;
        GetFanReplyLength(key, BytesToMixText(bytes), fields);
        return fields;
    }
};

// Reply frames by byte offset: the family letters, the acknowledgement, the address, the
// command echo or reply code, one byte, then the body, with a closing frame end.
inline QByteArray mfReplyFrame(int box, const QByteArray &echo, int length)
{
    QByteArray frame(length, '0');
    frame.replace(0, 2, "MF");
    frame[2] = '\x06';
    frame.replace(3, 2, QByteArray::number(box).rightJustified(2, '0'));
    frame.replace(5, 4, echo);
    frame[9] = '\x00';
    frame.replace(length - 3, 3, "\x03\x0D\x0A");
    return frame;
}

inline QByteArray fanReplyFrame(int unit, char code, int length)
{
    QByteArray frame(length, '0');
    frame.replace(0, 2, "FA");
    frame[2] = '\x06';
    frame.replace(3, 2, QByteArray::number(unit).rightJustified(2, '0'));
    frame[5] = code;
    frame[6] = '\x00';
    frame.replace(length - 3, 3, "\x03\x0D\x0A");
    return frame;
}

// Byte places of the EC box status reply (0x07M, 73 bytes) that tests set.
namespace box_status {
constexpr int Address = 3;
constexpr int TH1TempState = 10;
constexpr int TH1Temp = 11; // four digits, tenths of a degree
constexpr int TH2TempState = 15;
constexpr int TH2Temp = 16;
constexpr int TH1HumidState = 20;
constexpr int TH1Humid = 21; // three digits, tenths of a percent
constexpr int TH2HumidState = 24;
constexpr int TH2Humid = 25;
constexpr int Water1Connection = 28; // then water 1's state, water 2's connection and state
constexpr int Water1State = 29;
constexpr int Door1 = 36; // doors 1 to 4, one byte each
constexpr int Door2 = 37;
constexpr int SmokeShock1 = 44;
constexpr int SmokeShock2 = 45;
constexpr int Lamp1 = 49; // then lamp 2 and the beacon
constexpr int Lamp2 = 50;
constexpr int Beacon = 51;
} // namespace box_status

// A status reply of the box with everything normal: TH readings, water connected and dry,
// doors closed, no smoke, lamps off.
struct BoxStatusReply
{
    QByteArray bytes;
    explicit BoxStatusReply(int box) : bytes(mfReplyFrame(box, "MFIO", 73))
    {
        using namespace box_status;
        set(TH1TempState, "0").set(TH1Temp, "0235").set(TH2TempState, "0").set(TH2Temp, "0241");
        set(TH1HumidState, "0").set(TH1Humid, "455").set(TH2HumidState, "0").set(TH2Humid, "460");
        set(Water1Connection, "0000").set(Door1, "0000").set(SmokeShock1, "00");
        set(Lamp1, "00000");
    }
    BoxStatusReply &set(int place, const QByteArray &text)
    {
        bytes.replace(place, text.size(), text);
        return *this;
    }
};

// Puts text at offset, padded with blanks to width.
inline void putText(QByteArray &frame, int offset, const QByteArray &text, int width)
{
    frame.replace(offset, width, text.leftJustified(width, ' ', true));
}

} // namespace vxt::test
