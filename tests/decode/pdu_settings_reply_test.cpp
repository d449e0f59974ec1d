#include "decode/older_pdu_decoders.h"
#include "decode/older_pdu_framing.h"
#include "foundation/pending_marks.h"
#include "tests/decode/older_pdu_fixture.h"

namespace vxt::test {
namespace {

using frames::OutletSettings;
using frames::Settings;

class ModelFrame : public OlderPDUTest
{
protected:
    qint16 decode(const QByteArray &types, const QByteArray &control = "3210",
                  const QByteArray &circuits = "AABB", qint16 unit = 1)
    {
        QStringList fields = older_pdu::cutFrame(
            older_pdu::modelFrameWidths(),
            frames::reply(frames::modelFrame(unit, "PX-3216 Rack PDU", types, control, circuits)));
        return toUpdateData_H69Model(objects, G, B, entry(QStringLiteral("0x61W"), B, unit),
                                     fields);
    }
};

TEST_F(ModelFrame, OutletLayoutAndNumbering)
{
    identifyPDU(1);
    ASSERT_EQ(frames::reply(frames::modelFrame(1, "", "", "", "")).size(), 960);
    ASSERT_EQ(decode("11221", "32100", "ABABA"), -1) << errorLog().toStdString();
    const PDURecord &pdu = pduRecord(G, B, 1);
    EXPECT_EQ(pdu.Model, QStringLiteral("PX-3216 Rack PDU"));
    EXPECT_EQ(cell("tb_PDU", "PDUID", "010402", "Model"), QStringLiteral("PX-3216 Rack PDU"));
    EXPECT_EQ(pdu.TotalNumberOfOutlet, QStringLiteral("5"));
    EXPECT_EQ(pdu.OlderProtocol, 1);
    EXPECT_EQ(pdu.ReplySeen[1], 1);
    const struct
    {
        const char *number, *control, *measured, *circuit;
    } expected[] = {{"01", "1", "1", "A"},
                    {"02", "0", "1", "B"},
                    {"C01", "1", "0", "A"},
                    {"C02", "0", "0", "B"},
                    {"05", "0", "0", "A"}};
    for (int v = 0; v < 5; ++v) {
        SCOPED_TRACE(v);
        const PDUOutletRecord &o = pduOutletRecord(G, B, 1, v);
        EXPECT_EQ(o.OutletID, QStringLiteral("0104020%1").arg(v + 1));
        EXPECT_EQ(o.OutletNumber, QString::fromLatin1(expected[v].number));
        EXPECT_EQ(o.OutletControl, QString::fromLatin1(expected[v].control));
        EXPECT_EQ(o.OutletMesureStatus, QString::fromLatin1(expected[v].measured));
        EXPECT_EQ(o.OutletCircuitType, QString::fromLatin1(expected[v].circuit));
        EXPECT_EQ(cell("tb_PDUOutletV1", "OutletID", o.OutletID, "OutletNumber"), o.OutletNumber);
    }
    EXPECT_EQ(pduOutletRecord(G, B, 1, 5).OutletID, QStringLiteral("-"));
    EXPECT_EQ(countOf("tb_PDUOutletV1"), 5);
}

TEST_F(ModelFrame, TypeTwoOutletsCountOnTheirOwn)
{
    identifyPDU(1);
    ASSERT_EQ(decode("111111111121", "333333333333"), -1);
    EXPECT_EQ(pduOutletRecord(G, B, 1, 10).OutletNumber, QStringLiteral("C01"));
    EXPECT_EQ(pduOutletRecord(G, B, 1, 11).OutletNumber, QStringLiteral("12"));
}

TEST_F(ModelFrame, OutletListEndsAtTheFirstDashOrTheFieldEnd)
{
    identifyPDU(1);
    pduRecord(G, B, 1).TotalNumberOfOutlet = QStringLiteral("8");
    ASSERT_EQ(decode("-111"), -1);
    EXPECT_EQ(pduRecord(G, B, 1).TotalNumberOfOutlet, QStringLiteral("8"));
    EXPECT_EQ(pduRecord(G, B, 1).OlderProtocol, 1);
    EXPECT_EQ(countOf("tb_PDUOutletV1"), 0);

    ASSERT_EQ(decode(QByteArray(49, '1'), QByteArray(49, '3')), -1);
    EXPECT_EQ(pduRecord(G, B, 1).TotalNumberOfOutlet, QStringLiteral("49"));
    EXPECT_EQ(pduOutletRecord(G, B, 1, 48).OutletNumber, QStringLiteral("49"));
    EXPECT_EQ(pduOutletRecord(G, B, 1, 49).OutletID, QStringLiteral("-"));
}

TEST_F(ModelFrame, DisabledOrUnknownPDUIsLeftAlone)
{
    identifyPDU(1);
    pduRecord(G, B, 1).Enable = QStringLiteral("0");
    ASSERT_EQ(decode("11"), -1);
    EXPECT_EQ(pduRecord(G, B, 1).Model, QStringLiteral("-"));
    EXPECT_EQ(pduRecord(G, B, 1).OlderProtocol, 0);
    // A PDU that no status frame has identified yet gets no outlets.
    ASSERT_EQ(decode("11", "33", "AA", 2), -1);
    EXPECT_EQ(pduRecord(G, B, 2).OlderProtocol, 0);
    EXPECT_EQ(pduOutletRecord(G, B, 2, 0).OutletID, QStringLiteral("-"));
    EXPECT_EQ(countOf("tb_PDUOutletV1"), 0);
}

// A PDU with both circuits and both sensors present, as the status frames leave it.
class SettingsFrame : public OlderPDUTest
{
protected:
    void SetUp() override
    {
        OlderPDUTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        identifyPDU(1);
        for (int i = 0; i < 2; ++i) {
            identifyCircuit(1, i);
            pduCircuitRecord(G, B, 1, i).CircuitStatus = QStringLiteral("1");
            identifySensor(1, i);
            pduSensorRecord(G, B, 1, i).SensorControl = QStringLiteral("1");
            pduSensorRecord(G, B, 1, i).SensorStatus = QStringLiteral("2");
        }
    }
    qint16 decode(const Settings &settings, const QString &entryText = QString())
    {
        QStringList fields = older_pdu::cutFrame(older_pdu::settingsFrameWidths(),
                                                 frames::reply(settings.bytes()));
        return toUpdateData_H69PDU(
            objects, G, B,
            entryText.isEmpty() ? entry(QStringLiteral("0x61W"), B, settings.unit) : entryText,
            fields);
    }
};

TEST_F(SettingsFrame, SettingsReachTheRecordsAndTheirRows)
{
    ASSERT_EQ(Settings().bytes().size(), 182);
    ASSERT_EQ(decode(Settings()), -1) << errorLog().toStdString();
    const PDURecord &pdu = pduRecord(G, B, 1);
    EXPECT_EQ(pdu.Firmware, QStringLiteral("1VA-2.10"));
    EXPECT_EQ(pdu.Name, QStringLiteral("Rack PDU"));
    EXPECT_EQ(pdu.Location, QStringLiteral("Row 3"));
    EXPECT_EQ(pdu.GroupLabel, QStringLiteral("001"));
    EXPECT_EQ(cell("tb_PDU", "PDUID", "010402", "Name"), QStringLiteral("Rack PDU"));
    const PDUCircuitRecord &b = pduCircuitRecord(G, B, 1, 1);
    EXPECT_EQ(b.AlarmAmp, QStringLiteral("150"));
    EXPECT_EQ(b.AlertAmp, QStringLiteral("130"));
    EXPECT_EQ(b.LowAmp, QStringLiteral("005"));
    EXPECT_EQ(b.MaxAmp, QStringLiteral("200"));
    EXPECT_EQ(cell("tb_PDUCircuitV1", "CircuitID", "01040202", "LowAmp"), QStringLiteral("005"));
    const PDUSensorRecord &s2 = pduSensorRecord(G, B, 1, 1);
    EXPECT_EQ(s2.Location, QStringLiteral("Inlet"));
    EXPECT_EQ(s2.TempAlarm, QStringLiteral("0400"));
    EXPECT_EQ(s2.HumidAlarm, QStringLiteral("800"));
    EXPECT_EQ(s2.TempAlert, QStringLiteral("0350"));
    EXPECT_EQ(s2.HumidAlert, QStringLiteral("700"));
    EXPECT_EQ(s2.TempLow, QStringLiteral("0100"));
    EXPECT_EQ(s2.HumidLow, QStringLiteral("200"));
    EXPECT_EQ(cell("tb_PDUSensor", "SensorID", "01040202", "HumidLow"), QStringLiteral("200"));
    // Group 0's label is already "001".
    EXPECT_TRUE(link.deviceRequests(B).isEmpty());
    EXPECT_TRUE(eventDescriptions().isEmpty());

    // The same frame again changes no record.
    Clock::advance(60000);
    ASSERT_EQ(decode(Settings()), -1);
    EXPECT_EQ(pdu.LastDateModified, QStringLiteral("2024/03/07 14:05:09"));
    EXPECT_EQ(b.LastDateModified, QStringLiteral("2024/03/07 14:05:09"));
    EXPECT_EQ(s2.LastDateModified, QStringLiteral("2024/03/07 14:05:09"));
}

TEST_F(SettingsFrame, ConfirmationsFreeOnlyTheNamedSlot)
{
    MarkSlots<5> &marks = PDUPendingMarks(G, B, 1);
    marks[2] = QStringLiteral("Rack PDU");
    PDUCircuitPendingMarks(G, B, 1, 1)[0] = QStringLiteral("150");
    PDUCircuitPendingMarks(G, B, 1, 0)[0] = QStringLiteral("160");
    pduRecord(G, B, 1).Name = QStringLiteral("Rack PDU"); // the PDU already reports it

    const QString nameKey = QStringLiteral("PPS050301");
    ASSERT_EQ(decode(Settings(),
                     entry(QStringLiteral("0x61W"), B, 1, {}, nameKey, QStringLiteral("admin"))),
              -1);
    EXPECT_EQ(marks[2], QStringLiteral("-"));
    const QString alarmKey = QStringLiteral("PPS07030101");
    ASSERT_EQ(decode(Settings(),
                     entry(QStringLiteral("0x61W"), B, 1, {}, alarmKey, QStringLiteral("admin"))),
              -1);
    EXPECT_EQ(PDUCircuitPendingMarks(G, B, 1, 1)[0], QStringLiteral("-"));
    EXPECT_EQ(PDUCircuitPendingMarks(G, B, 1, 0)[0], QStringLiteral("160"));
    // A slot that is free already: the event is written with flag 0.
    ASSERT_EQ(decode(Settings(),
                     entry(QStringLiteral("0x61W"), B, 1, {}, nameKey, QStringLiteral("admin"))),
              -1);
    EXPECT_EQ(eventDescriptions(),
              expectedEvents({{nameKey, QStringLiteral("admin"), qint16(1)},
                              {alarmKey, QStringLiteral("admin"), qint16(1)},
                              {nameKey, QStringLiteral("admin"), qint16(0)}}));
}

TEST_F(SettingsFrame, GroupLabelRequestWhenTheLabelDiffers)
{
    for (const QByteArray &label : {QByteArray("005"), QByteArray("---")}) {
        SCOPED_TRACE(label.constData());
        link.ToDELRequestList(B, 1);
        Settings settings;
        settings.groupLabel = label;
        ASSERT_EQ(decode(settings), -1);
        const QStringList requests = link.deviceRequests(B);
        ASSERT_EQ(requests.size(), 1);
        EXPECT_EQ(requests.at(0),
                  QStringList({{},
                               {},
                               QStringLiteral("0x36W"),
                               QStringLiteral("03"),
                               QStringLiteral("01"),
                               {},
                               QStringLiteral("001"),
                               {},
                               {}})
                      .join(QChar(30)));
    }
    EXPECT_EQ(countOf("tb_Process"), 0);
}

TEST_F(SettingsFrame, AbsentPartsGetDashes)
{
    pduCircuitRecord(G, B, 1, 0).CircuitStatus = QStringLiteral("0");
    pduSensorRecord(G, B, 1, 0).SensorControl = QStringLiteral("0");
    pduSensorRecord(G, B, 1, 1).SensorStatus = QStringLiteral("1");
    ASSERT_EQ(decode(Settings()), -1);
    const PDUCircuitRecord &a = pduCircuitRecord(G, B, 1, 0);
    for (const ModelText *v : {&a.AlarmAmp, &a.AlertAmp, &a.LowAmp, &a.MaxAmp})
        EXPECT_EQ(*v, QStringLiteral("-"));
    const PDUSensorRecord &s1 = pduSensorRecord(G, B, 1, 0);
    for (const ModelText *v : {&s1.Location, &s1.TempAlarm, &s1.TempAlert, &s1.TempLow,
                               &s1.HumidAlarm, &s1.HumidAlert, &s1.HumidLow})
        EXPECT_EQ(*v, QStringLiteral("-"));
    const PDUSensorRecord &s2 = pduSensorRecord(G, B, 1, 1);
    EXPECT_EQ(s2.Location, QStringLiteral("Inlet"));
    EXPECT_EQ(s2.TempAlarm, QStringLiteral("0400"));
    EXPECT_EQ(s2.TempLow, QStringLiteral("0100"));
    for (const ModelText *v : {&s2.HumidAlarm, &s2.HumidAlert, &s2.HumidLow})
        EXPECT_EQ(*v, QStringLiteral("-"));
}

TEST_F(SettingsFrame, UnknownCircuitIsSkippedAndAFailedWriteRestoresOnlyItsRecord)
{
    pduCircuitRecord(G, B, 1, 1).CircuitID = QStringLiteral("-");
    PDUCircuitPendingMarks(G, B, 1, 1)[0] = QStringLiteral("150");
    // Sensor 1 can have no row: its write fails.
    pduSensorRecord(G, B, 1, 0).SensorID = QStringLiteral("01040201-far-too-long");
    const QString key = QStringLiteral("PPS07030101");
    ASSERT_EQ(decode(Settings(), entry(QStringLiteral("0x61W"), B, 1, {}, key)), -1);
    EXPECT_EQ(pduCircuitRecord(G, B, 1, 1).AlarmAmp, QStringLiteral("-"));
    EXPECT_EQ(PDUCircuitPendingMarks(G, B, 1, 1)[0], QStringLiteral("150"));
    EXPECT_TRUE(eventDescriptions().isEmpty());
    EXPECT_EQ(pduSensorRecord(G, B, 1, 0).Location, QStringLiteral("-"));
    EXPECT_EQ(pduSensorRecord(G, B, 1, 0).LastDateModified, QStringLiteral("-"));
    EXPECT_EQ(pduSensorRecord(G, B, 1, 1).Location, QStringLiteral("Inlet"));
    EXPECT_EQ(pduCircuitRecord(G, B, 1, 0).AlarmAmp, QStringLiteral("160"));
}

TEST_F(SettingsFrame, DisabledUnknownOrShortEntryChangesNothing)
{
    pduRecord(G, B, 1).Enable = QStringLiteral("0");
    Settings settings;
    settings.groupLabel = "009";
    ASSERT_EQ(decode(settings), -1);
    EXPECT_EQ(pduRecord(G, B, 1).Name, QStringLiteral("-"));
    EXPECT_TRUE(link.deviceRequests(B).isEmpty());

    settings.unit = 2; // never identified
    pduRecord(G, B, 2).Enable = QStringLiteral("1");
    ASSERT_EQ(decode(settings), -1);
    EXPECT_EQ(pduRecord(G, B, 2).Name, QStringLiteral("-"));
    EXPECT_TRUE(link.deviceRequests(B).isEmpty());

    pduRecord(G, B, 1).Enable = QStringLiteral("1");
    QStringList eight = entry(QStringLiteral("0x61W"), B, 1).split(QChar(30));
    eight.removeLast();
    settings.unit = 1;
    EXPECT_EQ(decode(settings, eight.join(QChar(30))), 0);
    EXPECT_EQ(pduRecord(G, B, 1).Name, QStringLiteral("-"));
    EXPECT_TRUE(
        errorLog().contains(QStringLiteral("ERROR_toUpdateData_H69PDU erro_code(99) : 9, ")))
        << errorLog().toStdString();
}

class OutletSettingsFrame : public SettingsFrame
{
protected:
    qint16 decodeOutlets(qint16 k, const QList<OutletSettings> &blocks,
                         const QString &entryText = QString())
    {
        QStringList fields
            = older_pdu::cutBlockFrame(older_pdu::outletSettingsFrameWidths(),
                                       frames::reply(frames::outletSettingsFrame(1, blocks)));
        return toUpdateData_H69Outlet(
            objects, G, B, entryText.isEmpty() ? entry(QStringLiteral("0x61W"), B, 1) : entryText,
            k, fields);
    }
};

TEST_F(OutletSettingsFrame, BlocksOfFrameKAreOutlets8kOn)
{
    for (int o = 8; o < 16; ++o)
        identifyOutlet(1, o);
    identifyOutlet(1, 64);
    pduOutletRecord(G, B, 1, 9).OutletID = QStringLiteral("-");
    pduOutletRecord(G, B, 1, 11).OutletMesureStatus = QStringLiteral("0");
    pduCircuitRecord(G, B, 1, 0).MaxAmp = QStringLiteral("160");
    QList<OutletSettings> blocks(4, OutletSettings());
    const char delays[] = {'0', '9', '-', 'A'};
    for (int i = 0; i < 4; ++i)
        blocks[i].delay = delays[i];
    blocks[0].name = "Web 1";
    ASSERT_EQ(decodeOutlets(1, blocks), -1) << errorLog().toStdString();

    const PDUOutletRecord &o8 = pduOutletRecord(G, B, 1, 8);
    EXPECT_EQ(o8.Name, QStringLiteral("Web 1"));
    EXPECT_EQ(o8.OutletOnDelayTime, QStringLiteral("1"));
    EXPECT_EQ(o8.AlarmAmp, QStringLiteral("100"));
    EXPECT_EQ(o8.AlertAmp, QStringLiteral("080"));
    EXPECT_EQ(o8.LowAmp, QStringLiteral("001"));
    EXPECT_EQ(o8.MaxAmp, QStringLiteral("160"));
    EXPECT_EQ(cell("tb_PDUOutletV1", "OutletID", "01040209", "Name"), QStringLiteral("Web 1"));
    // A skipped outlet does not stop the next block.
    EXPECT_EQ(pduOutletRecord(G, B, 1, 9).Name, QStringLiteral("-"));
    EXPECT_EQ(pduOutletRecord(G, B, 1, 10).OutletOnDelayTime, QStringLiteral("-"));
    const PDUOutletRecord &o11 = pduOutletRecord(G, B, 1, 11);
    EXPECT_EQ(o11.OutletOnDelayTime, QStringLiteral("-"));
    EXPECT_EQ(o11.Name, QStringLiteral("Server"));
    for (const ModelText *v : {&o11.AlarmAmp, &o11.AlertAmp, &o11.LowAmp, &o11.MaxAmp})
        EXPECT_EQ(*v, QStringLiteral("-"));
    // Four blocks: outlets 12 to 15 are not looked at.
    EXPECT_EQ(pduOutletRecord(G, B, 1, 12).Name, QStringLiteral("-"));

    QList<OutletSettings> nine(1, OutletSettings());
    nine[0].delay = '9';
    ASSERT_EQ(decodeOutlets(1, nine), -1);
    EXPECT_EQ(o8.OutletOnDelayTime, QStringLiteral("10"));

    // Frame 8 holds outlets 64 to 71; a tenth frame changes nothing.
    ASSERT_EQ(decodeOutlets(8, blocks), -1);
    EXPECT_EQ(pduOutletRecord(G, B, 1, 64).Name, QStringLiteral("Web 1"));
    const qint64 rows = countOf("tb_PDUOutletV1");
    identifyOutlet(1, 71);
    EXPECT_EQ(decodeOutlets(9, blocks), -1);
    EXPECT_EQ(pduOutletRecord(G, B, 1, 71).Name, QStringLiteral("-"));
    EXPECT_EQ(countOf("tb_PDUOutletV1"), rows);
}

TEST_F(OutletSettingsFrame, PowerUpDelayConfirmedInItsFrameOnly)
{
    for (int o = 0; o < 16; ++o)
        identifyOutlet(1, o);
    PDUOutletPendingMarks(G, B, 1, 9)[6] = QStringLiteral("3");
    const QString key = QStringLiteral("POS04030109");
    const QString entryText = entry(QStringLiteral("0x61W"), B, 1, {}, key, QStringLiteral("ops"));
    const QList<OutletSettings> blocks(8, OutletSettings());
    ASSERT_EQ(decodeOutlets(0, blocks, entryText), -1);
    EXPECT_EQ(PDUOutletPendingMarks(G, B, 1, 9)[6], QStringLiteral("3"));
    EXPECT_TRUE(eventDescriptions().isEmpty());
    ASSERT_EQ(decodeOutlets(1, blocks, entryText), -1);
    EXPECT_EQ(PDUOutletPendingMarks(G, B, 1, 9)[6], QStringLiteral("-"));
    EXPECT_EQ(eventDescriptions(), expectedEvents({{key, QStringLiteral("ops"), qint16(1)}}));
}

TEST_F(OutletSettingsFrame, WholeReplyCarriesCircuitMaximumToTheOutlets)
{
    QByteArray bytes = frames::modelFrame(1, "PX", "1111111111", "3333333333", "ABABABABAB");
    Settings settings;
    settings.circuitA[3] = "320";
    bytes += settings.bytes();
    bytes += frames::outletSettingsFrame(1, QList<OutletSettings>(8, OutletSettings()));
    bytes += frames::outletSettingsFrame(1, QList<OutletSettings>(2, OutletSettings()));
    ASSERT_EQ(toAnalyzeData_H69PH00(objects, G, B, entry(QStringLiteral("0x61W"), B, 1),
                                    frames::reply(bytes)),
              -1)
        << errorLog().toStdString();
    EXPECT_EQ(pduCircuitRecord(G, B, 1, 0).MaxAmp, QStringLiteral("320"));
    for (int o : {0, 9})
        EXPECT_EQ(pduOutletRecord(G, B, 1, o).MaxAmp, QStringLiteral("320")) << o;
    EXPECT_EQ(cell("tb_PDUOutletV1", "OutletID", "01040210", "MaxAmp"), QStringLiteral("320"));
    EXPECT_EQ(pduRecord(G, B, 1).ReplySeen[1], 1);

    // A reply without its settings frame is refused before the model frame is applied.
    pduRecord(G, B, 1).Model = QStringLiteral("old");
    EXPECT_EQ(toAnalyzeData_H69PH00(objects, G, B, entry(QStringLiteral("0x61W"), B, 1),
                                    frames::reply(frames::modelFrame(1, "PX", "1", "3", "A"))),
              0);
    EXPECT_EQ(pduRecord(G, B, 1).Model, QStringLiteral("old"));
}

class ScheduleReply : public OlderPDUTest
{
protected:
    void SetUp() override
    {
        OlderPDUTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        identifyPDU(2);
        for (int s = 0; s < 6; ++s) {
            ResetMFOutletSchedule(G, B, s);
            ASSERT_TRUE(store.ToSET_MFOutletSchedule(G, B, s, {QStringLiteral("Name")}, 1));
        }
    }
    // Six schedule frames of PDU 2 that match the reset schedules, then the end frame.
    QList<frames::Schedule> matching()
    {
        QList<frames::Schedule> list;
        for (int s = 1; s <= 6; ++s) {
            frames::Schedule f;
            f.unit = 2;
            f.number = s;
            list << f;
        }
        return list;
    }
    qint16 analyse(const QList<frames::Schedule> &schedules, bool withEnd = true)
    {
        QByteArray bytes;
        for (const frames::Schedule &f : schedules)
            bytes += f.bytes();
        if (withEnd)
            bytes += frames::scheduleEndFrame(2);
        return toAnalyzeData_H67PH00(objects, G, B, entry(QStringLiteral("0x62W"), B, 2),
                                     frames::reply(bytes));
    }
};

TEST_F(ScheduleReply, EachPDUMarksItsOwnPosition)
{
    ASSERT_EQ(frames::reply(frames::Schedule().bytes()).size(), 140);
    mfOutletScheduleRecord(G, B, 0).ScheduleStatus = QStringLiteral("1111");
    mfOutletScheduleRecord(G, B, 3).Year = QStringLiteral("2031");
    mfOutletScheduleRecord(G, B, 3).Name = QStringLiteral("Changed");
    QList<frames::Schedule> schedules = matching();
    schedules[2].minute = "30";
    schedules[4].outlets[0] = 0x02; // outlet 2
    ASSERT_EQ(analyse(schedules), -1) << errorLog().toStdString();
    const char *expected[] = {"1101", "0000", "0010", "0000", "0010", "0000"};
    for (int s = 0; s < 6; ++s) {
        SCOPED_TRACE(s);
        EXPECT_EQ(mfOutletScheduleRecord(G, B, s).ScheduleStatus, QString::fromLatin1(expected[s]));
        EXPECT_EQ(cell("tb_MFOutletSchedule", "ScheduleID",
                       mfOutletScheduleRecord(G, B, s).ScheduleID, "ScheduleStatus"),
                  QString::fromLatin1(expected[s]));
    }
    EXPECT_EQ(pduRecord(G, B, 2).OlderProtocol, 1);
    EXPECT_EQ(pduRecord(G, B, 2).ReplySeen[2], 1);

    // The PDU's copy of schedule 5 now matches: its position clears.
    mfOutletScheduleRecord(G, B, 4).P3 = QStringLiteral("01") + QString(46, u'0');
    ASSERT_EQ(analyse(schedules), -1);
    EXPECT_EQ(mfOutletScheduleRecord(G, B, 4).ScheduleStatus, QStringLiteral("0000"));
}

TEST_F(ScheduleReply, MissingFramesAndBadNumbersFail)
{
    // Without the end frame the last schedule frame is taken for it.
    EXPECT_EQ(analyse(matching(), false), 0);
    EXPECT_TRUE(
        errorLog().contains(QStringLiteral("ERROR_toAnalyzeData_H67PH00 erro_code(3) : 0, ")))
        << errorLog().toStdString();
    EXPECT_EQ(pduRecord(G, B, 2).ReplySeen[2], 0);

    // Three schedule frames: those are compared, then the analysis stops.
    QList<frames::Schedule> three = matching().mid(0, 3);
    three[1].hour = "12";
    EXPECT_EQ(analyse(three), 0);
    EXPECT_EQ(mfOutletScheduleRecord(G, B, 1).ScheduleStatus, QStringLiteral("0010"));
    EXPECT_EQ(mfOutletScheduleRecord(G, B, 3).LastDateModified,
              QStringLiteral("2024/03/07 14:05:09"));

    QList<frames::Schedule> bad = matching();
    bad[0].number = 7;
    EXPECT_EQ(analyse(bad), 0);
    EXPECT_TRUE(errorLog().contains(QStringLiteral("ERROR_toUpdateData_H67PDU erro_code(1) : 9, ")))
        << errorLog().toStdString();
}

TEST_F(ScheduleReply, DisabledPDULeavesTheSchedules)
{
    pduRecord(G, B, 2).Enable = QStringLiteral("0");
    QList<frames::Schedule> schedules = matching();
    schedules[0].minute = "30";
    ASSERT_EQ(analyse(schedules), -1);
    EXPECT_EQ(mfOutletScheduleRecord(G, B, 0).ScheduleStatus, QStringLiteral("0000"));
    EXPECT_EQ(pduRecord(G, B, 2).OlderProtocol, 0);
}

} // namespace
} // namespace vxt::test
