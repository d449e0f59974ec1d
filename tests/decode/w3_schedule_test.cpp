#include "decode/w3_schedule.h"
#include "tests/decode/w3_fixture.h"

namespace vxt {
namespace {

using test::W3Bytes;

constexpr qint16 P = 2; // the answering PDU

// The 12 outlet bytes of a 48-character outlet text: character 4i + k + 1 is bit k of byte i.
QByteArray outletBytes(const QString &bits, char high = 0x30)
{
    QByteArray bytes;
    for (int i = 0; i < 12; ++i) {
        char byte = high;
        for (int k = 0; k < 4; ++k)
            if (bits.at(4 * i + k) == u'1')
                byte = char(byte | (1 << k));
        bytes.append(byte);
    }
    return bytes;
}

class W3Schedule : public test::W3Test
{
protected:
    void SetUp() override
    {
        W3Test::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        for (int s = 0; s < MFOutletScheduleCount; ++s) {
            MFOutletScheduleRecord &r = mfOutletScheduleRecord(G, B, s);
            r.MFID = mfRecord(G, B).MFID;
            r.ScheduleLevel = levelText(s + 1);
            r.ScheduleID = r.MFID + r.ScheduleLevel;
            r.Month = QStringLiteral("01");
            r.Date = QStringLiteral("15");
            r.Hour = QStringLiteral("08");
            r.Minute = QStringLiteral("30");
            r.Weekday = QStringLiteral("1");
            r.Action = QStringLiteral("1");
            r.OutletControl = QStringLiteral("0");
            r.P1 = r.P2 = r.P4 = QString(48, u'0');
            r.P3 = QStringLiteral("1010") + QString(40, u'0') + QStringLiteral("0001");
            r.ScheduleStatus = QStringLiteral("1101");
        }
    }
    // A record that matches the box's schedule, with the given changes.
    static QByteArray record(int number, const char *minute = "30", const QByteArray &outlets = {})
    {
        const MFOutletScheduleRecord &r = mfOutletScheduleRecord(G, B, 0);
        return QByteArray::number(number).rightJustified(2, '0') + "0115" + "08" + minute + "1"
            + "1" + "0" + (outlets.isEmpty() ? outletBytes(r.P3) : outlets);
    }
    static QList<QByteArray> sixRecords()
    {
        QList<QByteArray> records;
        for (int n = 1; n <= 6; ++n)
            records << record(n);
        return records;
    }
    qint16 decode(const QList<QByteArray> &records)
    {
        const QString reply
            = W3Bytes::reply(P, {W3Bytes::field0("0022", W3Bytes::records(records))});
        QString unused;
        return toAnalysis_H73PDUFn0022_Data(objects, G, B, entry(QStringLiteral("1T21W")), reply,
                                            unused);
    }
    QString status(int schedule) { return mfOutletScheduleRecord(G, B, schedule).ScheduleStatus; }
};

TEST_F(W3Schedule, EachPDUKeepsItsOwnCharacter)
{
    QList<QByteArray> records = sixRecords();
    records[2] = record(3, "31"); // one minute off
    // The high nibble of an outlet byte is not read.
    records[4] = record(5, "30", outletBytes(mfOutletScheduleRecord(G, B, 4).P3, char(0xF0)));
    records[5] = record(6, "30", outletBytes(QString(48, u'1')));
    pduRecord(G, B, P).OlderProtocol = 1;

    ASSERT_EQ(decode(records), -1) << errorLine().toStdString();
    EXPECT_EQ(status(0), u"1101");
    EXPECT_EQ(status(2), u"1111");
    EXPECT_EQ(status(4), u"1101");
    EXPECT_EQ(status(5), u"1111");
    // Every record rewrites its row's status and time stamp.
    EXPECT_EQ(rowCount("tb_MFOutletSchedule"), 6);
    EXPECT_EQ(cell("tb_MFOutletSchedule", "ScheduleID", "030401", "ScheduleStatus"), u"1101");
    EXPECT_EQ(cell("tb_MFOutletSchedule", "ScheduleID", "030403", "ScheduleStatus"), u"1111");
    EXPECT_EQ(mfOutletScheduleRecord(G, B, 2).LastDateModified, u"2024/03/07 14:05:09");
    const PDURecord &pdu = pduRecord(G, B, P);
    EXPECT_EQ(pdu.OlderProtocol, 0);
    EXPECT_EQ(pdu.ReplySeen, (std::array<qint16, 4> {0, 0, 0, 1}));
    EXPECT_EQ(pdu.LastReplyTime, u"2024/03/07 14:05:09");
    // The schedule itself is never changed.
    EXPECT_EQ(mfOutletScheduleRecord(G, B, 2).Minute, u"30");
}

TEST_F(W3Schedule, StatusOfTheFirstPDUAndExtraBytesAndRecords)
{
    mfOutletScheduleRecord(G, B, 0).ScheduleStatus = QStringLiteral("0000");
    mfOutletScheduleRecord(G, B, 0).P1 = QString(48, u'1');
    QList<QByteArray> records = sixRecords();
    records[1] = record(2, "30", outletBytes(QString(48, u'0'))) + "trailing bytes";
    records << QByteArray("garbage of a seventh record");
    const QString reply = W3Bytes::reply(0, {W3Bytes::field0("0022", W3Bytes::records(records))});
    QString unused;
    ASSERT_EQ(
        toAnalysis_H73PDUFn0022_Data(objects, G, B, entry(QStringLiteral("1T21W")), reply, unused),
        -1)
        << errorLine().toStdString();
    EXPECT_EQ(status(0), u"1000");
    EXPECT_EQ(status(1), u"0101");
}

TEST_F(W3Schedule, BadRecordStopsTheReplyAfterTheRecordsBefore)
{
    QList<QByteArray> records = sixRecords();
    records[0] = record(1, "31");
    records[3] = record(7);
    pduRecord(G, B, P).LastReplyTime = QStringLiteral("2024/03/06 14:05:09");
    EXPECT_EQ(decode(records), 0);
    const QStringList lines = errorLines();
    ASSERT_EQ(lines.size(), 2) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines.at(0).endsWith(
        u"ERROR_toUpdateData_H73PDUFn0022_Data erro_code(2) : 9, Subscript out of range"));
    EXPECT_TRUE(lines.at(1).endsWith(u"ERROR_toAnalysis_H73PDUFn0022_Data erro_code(5) : 0, "));
    EXPECT_EQ(status(0), u"1111");
    EXPECT_EQ(cell("tb_MFOutletSchedule", "ScheduleID", "030401", "ScheduleStatus"), u"1111");
    EXPECT_EQ(rowCount("tb_MFOutletSchedule"), 3);
    EXPECT_EQ(pduRecord(G, B, P).LastReplyTime, u"2024/03/06 14:05:09");
}

TEST_F(W3Schedule, FewerThanSixRecordsFailAtTheFirstMissing)
{
    EXPECT_EQ(decode(sixRecords().mid(0, 4)), 0);
    EXPECT_TRUE(errorLine().endsWith(
        u"ERROR_toAnalysis_H73PDUFn0022_Data erro_code(6) : 9, Subscript out of range"))
        << errorLine().toStdString();
    EXPECT_EQ(rowCount("tb_MFOutletSchedule"), 4);
}

} // namespace
} // namespace vxt
