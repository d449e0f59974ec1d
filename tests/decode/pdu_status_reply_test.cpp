#include "decode/older_pdu_decoders.h"
#include "decode/older_pdu_framing.h"
#include "foundation/pending_marks.h"
#include "tests/decode/older_pdu_fixture.h"

namespace vxt::test {
namespace {

using frames::Circuit;
using frames::OutletStatus;
using frames::Status;

TEST(OlderPDUFrames, SplitDropsNoiseBeforeTheFrameStartAndTheTail)
{
    const QByteArray first = QByteArray("\x06", 1) + frames::scheduleEndFrame(0);
    const QByteArray second = frames::scheduleEndFrame(1);
    const QString reply = frames::reply(first + second + QByteArray("PHxx"));
    const QList<QStringView> split = older_pdu::splitOlderPDUFrames(reply);
    ASSERT_EQ(split.size(), 2);
    EXPECT_EQ(split.at(0).toString(), frames::reply(frames::scheduleEndFrame(0)));
    EXPECT_EQ(split.at(1).toString(), frames::reply(second));
    // A reply without any terminator holds no frame.
    const QString unended = frames::reply("PH0000");
    EXPECT_TRUE(older_pdu::splitOlderPDUFrames(unended).isEmpty());
    const QString none;
    EXPECT_TRUE(older_pdu::splitOlderPDUFrames(none).isEmpty());
    // Bytes without "PH" make an empty frame.
    const QString noFrameStart = frames::reply(QByteArray("xx") + frames::end);
    const QList<QStringView> empty = older_pdu::splitOlderPDUFrames(noFrameStart);
    ASSERT_EQ(empty.size(), 1);
    EXPECT_TRUE(empty.at(0).isEmpty());
}

TEST(OlderPDUFrames, BlockFramesCarryOnlyTheirBlocks)
{
    const struct
    {
        int blocks;
        qsizetype length;
        qsizetype entries;
    } cases[] = {{1, 212, 11}, {2, 376, 15}, {6, 1032, 31}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.blocks);
        const QString frame = frames::reply(
            frames::outletStatusFrame(0, QList<OutletStatus>(c.blocks, OutletStatus())));
        ASSERT_EQ(frame.size(), c.length);
        const QStringList fields
            = older_pdu::cutBlockFrame(older_pdu::outletStatusFrameWidths(), frame);
        ASSERT_EQ(fields.size(), c.entries);
        EXPECT_EQ(fields.last(), QStringLiteral("<03><0D><0A>"));
        EXPECT_EQ(fields.at(6), frames::reply("012"));
        EXPECT_EQ(fields.at(9), QStringLiteral("<01>"));
    }
    const QString settings = frames::reply(
        frames::outletSettingsFrame(0, QList<frames::OutletSettings>(3, frames::OutletSettings())));
    ASSERT_EQ(settings.size(), 360);
    const QStringList fields
        = older_pdu::cutBlockFrame(older_pdu::outletSettingsFrameWidths(), settings);
    EXPECT_EQ(fields.size(), 7 + 5 * 3);
    EXPECT_EQ(fields.at(7), frames::reply("2"));
}

class StatusReply : public OlderPDUTest
{
protected:
    qint16 analyse(const Status &status, const QList<QByteArray> &outletFrames = {},
                   const QString &entryText = QString())
    {
        QByteArray bytes = status.bytes();
        for (const QByteArray &f : outletFrames)
            bytes += f;
        recreate.clear();
        return toAnalyzeData_H68PH00(
            objects, G, B,
            entryText.isEmpty() ? entry(QStringLiteral("0x60W"), B, status.unit) : entryText,
            frames::reply(bytes), recreate);
    }
    QString pduCell(const QString &column) { return cell("tb_PDU", "PDUID", "010402", column); }
    QString recreate;
};

TEST_F(StatusReply, FirstFrameIdentifiesTheNewPDUAndKeepsItsSearchOpen)
{
    currentSettings().Debug.disconnect_debug_log_tofile = QStringLiteral("1");
    pduRecord(G, B, 1).Enable = QStringLiteral("1");
    Status status;
    ASSERT_EQ(status.bytes().size(), 250);
    ASSERT_EQ(analyse(status), -1) << errorLog().toStdString();

    const PDURecord &pdu = pduRecord(G, B, 1);
    EXPECT_EQ(pdu.PDUID, QStringLiteral("010402"));
    EXPECT_EQ(pdu.PDULevel, QStringLiteral("02"));
    EXPECT_EQ(pdu.ManufacturingCode, QStringLiteral("MFG00001"));
    EXPECT_EQ(pdu.RealTimeClock, QStringLiteral("2024/03/07 14:05:09"));
    EXPECT_EQ(pdu.Voltage, QStringLiteral("2300"));
    EXPECT_EQ(pdu.Frequency, QStringLiteral("500"));
    EXPECT_EQ(pdu.PowerFactor, QStringLiteral("095"));
    EXPECT_EQ(pdu.RTCStatus, QStringLiteral("0"));
    EXPECT_EQ(pdu.SearchStatus, QStringLiteral("1"));
    EXPECT_EQ(pdu.PDUStatus, QStringLiteral("-"));
    EXPECT_EQ(pdu.OlderProtocol, 1);
    EXPECT_EQ(pdu.ReplySeen[0], 1);
    EXPECT_EQ(pdu.LastReplyTime, QStringLiteral("2024/03/07 14:05:09"));
    EXPECT_EQ(pduCell("ManufacturingCode"), QStringLiteral("MFG00001"));
    EXPECT_EQ(pduCell("SearchStatus"), QStringLiteral("1"));
    EXPECT_EQ(pduCell("LastDateModified"), QStringLiteral("2024/03/07 14:05:09"));
    // Only the settings read for the sensors' first readings; the search goes on.
    EXPECT_EQ(link.deviceRequests(B), QStringList {entry(QStringLiteral("0x61W"), B, 1)});

    EXPECT_EQ(pduCircuitRecord(G, B, 1, 0).CircuitLabel, QStringLiteral("Circuit A"));
    EXPECT_EQ(pduCircuitRecord(G, B, 1, 1).CircuitLabel, QStringLiteral("Circuit B"));
    EXPECT_EQ(cell("tb_PDUCircuitV1", "CircuitID", "01040201", "LoadAmp"), QStringLiteral("050"));

    QFile debug(folder.path() + QStringLiteral("Debug/202403/disconnect_IP_G0_M3_T20240307.txt"));
    ASSERT_TRUE(debug.open(QIODevice::ReadOnly));
    const QString lines = QString::fromLatin1(debug.readAll());
    EXPECT_TRUE(lines.contains(QStringLiteral("2024/03/07 14:05:09 F_VXT.toUpdateData_H68PDU = MF "
                                              "Level 3-PDU Level 1 CmdStatus(0) is  0 (Disc_034)")))
        << lines.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral(" Connection has been lost. (Disc_036)")));
}

TEST_F(StatusReply, DisabledPDUIsLeftAlone)
{
    pduRecord(G, B, 1).Enable = QStringLiteral("0");
    EXPECT_EQ(analyse(Status()), -1);
    EXPECT_EQ(pduRecord(G, B, 1).PDUID, QStringLiteral("-"));
    EXPECT_EQ(pduRecord(G, B, 1).ReplySeen[0], 0);
    EXPECT_EQ(countOf("tb_PDU"), 0);
}

TEST_F(StatusReply, SameFrameTwiceWritesNothingTheSecondTime)
{
    identifyPDU(1);
    ASSERT_EQ(analyse(Status()), -1);
    Clock::advance(5000);
    ASSERT_EQ(analyse(Status()), -1);
    EXPECT_EQ(pduRecord(G, B, 1).LastDateModified, QStringLiteral("2024/03/07 14:05:09"));
    EXPECT_EQ(pduCell("LastDateModified"), QStringLiteral("2024/03/07 14:05:09"));
    EXPECT_EQ(pduCircuitRecord(G, B, 1, 0).LastDateModified, QStringLiteral("2024/03/07 14:05:09"));
    // The closing marks are set on every frame.
    EXPECT_EQ(pduRecord(G, B, 1).LastReplyTime, QStringLiteral("2024/03/07 14:05:14"));
}

TEST_F(StatusReply, AnotherManufacturingCodeRebuildsThePDUAndSkipsTheOutletFrames)
{
    identifyPDU(1, QStringLiteral("OLDCODE1"));
    pduRecord(G, B, 1).Name = QStringLiteral("Old name");
    identifyCircuit(1, 0);
    ASSERT_TRUE(store.ToSET_PDUCircuitV1(G, B, 1, 0, {QStringLiteral("LoadAmp")}, 1));
    identifyOutlet(1, 0);
    ASSERT_TRUE(store.ToSET_PDUOutletV1(G, B, 1, 0, {QStringLiteral("LoadAmp")}, 1));
    identifySensor(1, 1);
    ASSERT_TRUE(store.ToSET_PDUSensor(G, B, 1, 1, {QStringLiteral("Location")}, 1));
    systemState().CircuitKWhLast(G, B, 1, 0) = QStringLiteral("00000900");

    const QByteArray outlets = frames::outletStatusFrame(1, {OutletStatus()});
    ASSERT_EQ(analyse(Status(), {outlets}), -1) << errorLog().toStdString();
    EXPECT_EQ(recreate, QStringLiteral("1"));

    const PDURecord &pdu = pduRecord(G, B, 1);
    EXPECT_EQ(pdu.PDUID, QStringLiteral("010402"));
    EXPECT_EQ(pdu.Enable, QStringLiteral("1"));
    EXPECT_EQ(pdu.ManufacturingCode, QStringLiteral("MFG00001"));
    EXPECT_EQ(pdu.Name, QStringLiteral("-"));
    EXPECT_EQ(pdu.StatusSeen, -1);
    EXPECT_EQ(pduCell("ManufacturingCode"), QStringLiteral("MFG00001"));
    // The outlet rows are gone and the outlet frame was not applied.
    EXPECT_EQ(countOf("tb_PDUOutletV1"), 0);
    EXPECT_EQ(pduOutletRecord(G, B, 1, 0).OutletID, QStringLiteral("-"));
    // The old sensor and the circuit rows went; the circuits of this frame are written anew.
    EXPECT_EQ(countOf("tb_PDUSensor"), 2);
    EXPECT_EQ(cell("tb_PDUSensor", "SensorID", "01040202", "Location"), QStringLiteral("-"));
    EXPECT_EQ(cell("tb_PDUCircuitV1", "CircuitID", "01040201", "LoadAmp"), QStringLiteral("050"));
    // The energy reading starts again from this frame.
    EXPECT_EQ(systemState().CircuitKWhLast(G, B, 1, 0), QStringLiteral("00001000"));
    EXPECT_EQ(systemState().CircuitKWhTotal(G, B, 1, 0), QStringLiteral("00000000"));
}

TEST_F(StatusReply, FinishedSearchSetsTheClockAndConnectsThePDU)
{
    identifyPDU(1);
    PDURecord &pdu = pduRecord(G, B, 1);
    pdu.SearchStatus = QStringLiteral("1");
    pdu.PDUStatus = QStringLiteral("0");
    pdu.PrevState = 0;
    pdu.Firmware = QStringLiteral("PX-1VF-210");
    pdu.ReplySeen = {1, 1, 1, 0};

    ASSERT_EQ(analyse(Status()), -1);
    EXPECT_EQ(pdu.SearchStatus, QStringLiteral("0"));
    EXPECT_EQ(pdu.PDUStatus, QStringLiteral("1"));
    EXPECT_EQ(pdu.PrevState, -1);
    EXPECT_EQ(pduCell("PDUStatus"), QStringLiteral("1"));
    const QStringList requests = link.deviceRequests(B);
    ASSERT_EQ(requests.size(), 3);
    EXPECT_EQ(requests.at(0), entry(QStringLiteral("0x61W"), B, 1));
    EXPECT_EQ(field(requests.at(1), 2), QStringLiteral("0x59W"));
    EXPECT_EQ(field(requests.at(1), 6), QStringLiteral("1"));
    EXPECT_EQ(field(requests.at(1), 4), QStringLiteral("01"));
    EXPECT_EQ(requests.at(2), entry(QStringLiteral("0x06W"), B, 1));
    EXPECT_EQ(eventDescriptions(), expectedEvents({QStringLiteral("PP0020301")}));
    const qint64 mails = queuedMails();
    EXPECT_EQ(mails, 1);

    Clock::advance(1000);
    ASSERT_EQ(analyse(Status()), -1);
    EXPECT_EQ(eventDescriptions().size(), 1);
    EXPECT_EQ(link.deviceRequests(B).size(), 3);
}

TEST_F(StatusReply, NeverReportedPDUConnectsWithoutAnEvent)
{
    identifyPDU(1);
    PDURecord &pdu = pduRecord(G, B, 1);
    pdu.SearchStatus = QStringLiteral("1");
    pdu.ReplySeen = {1, 1, 1, 0};
    ASSERT_EQ(analyse(Status()), -1);
    EXPECT_EQ(pdu.PDUStatus, QStringLiteral("1"));
    EXPECT_EQ(
        link.deviceRequests(B),
        QStringList({entry(QStringLiteral("0x61W"), B, 1), entry(QStringLiteral("0x06W"), B, 1)}));
    EXPECT_TRUE(eventDescriptions().isEmpty());
}

TEST_F(StatusReply, FailedRowWriteOfANewPDURestoresItBeforeAnyCircuit)
{
    pduRecord(G, B, 1).Enable = QStringLiteral("1");
    // An id longer than its column: the row cannot be inserted.
    mfRecord(G, B).MFID = QStringLiteral("0104-far-too-long-id");
    ASSERT_EQ(analyse(Status()), -1);
    EXPECT_EQ(pduRecord(G, B, 1).PDUID, QStringLiteral("-"));
    EXPECT_EQ(pduRecord(G, B, 1).ManufacturingCode, QStringLiteral("-"));
    EXPECT_EQ(pduCircuitRecord(G, B, 1, 0).CircuitID, QStringLiteral("-"));
    EXPECT_EQ(pduRecord(G, B, 1).ReplySeen[0], 0);
    EXPECT_EQ(countOf("tb_PDUCircuitV1"), 0);
}

TEST_F(StatusReply, AbsentAndUnloadedCircuits)
{
    identifyPDU(1);
    Status status;
    status.a.load = "---";
    status.b.load = "000";
    ASSERT_EQ(analyse(status), -1);
    const PDUCircuitRecord &a = pduCircuitRecord(G, B, 1, 0);
    EXPECT_EQ(a.CircuitStatus, QStringLiteral("0"));
    EXPECT_EQ(a.PowerFactor, QStringLiteral("000"));
    for (const ModelText *value : {&a.PeakAmp, &a.PeakAmpTimestamp, &a.kWh, &a.kWhTimestamp,
                                   &a.ActivePower, &a.ApparentPower})
        EXPECT_EQ(*value, QStringLiteral("-"));
    EXPECT_EQ(systemState().CircuitKWhLast(G, B, 1, 0), QStringLiteral("-"));
    const PDUCircuitRecord &b = pduCircuitRecord(G, B, 1, 1);
    EXPECT_EQ(b.CircuitStatus, QStringLiteral("1"));
    EXPECT_EQ(b.PowerFactor, QStringLiteral("000"));
    EXPECT_EQ(b.PeakAmp, QStringLiteral("160"));
    EXPECT_EQ(b.PeakAmpTimestamp, QStringLiteral("2024/03/07 13:00:00"));
    EXPECT_EQ(b.kWh, QStringLiteral("00001000"));
    EXPECT_EQ(b.kWhTimestamp, QStringLiteral("2024/03/07 14:00:00"));
    EXPECT_EQ(b.Voltage, QStringLiteral("2300"));
    EXPECT_EQ(cell("tb_PDUCircuitV1", "CircuitID", "01040201", "CircuitStatus"),
              QStringLiteral("0"));
}

TEST_F(StatusReply, EnergyAccumulatesOnlyRises)
{
    identifyPDU(1);
    const struct
    {
        QByteArray reading;
        const char *total;
    } frames[] = {{"00001000", "00000000"}, {"00001250", "00000250"}, {"00000010", "00000250"}};
    for (const auto &f : frames) {
        SCOPED_TRACE(f.reading.constData());
        systemState().PDUKWhChanged(G, B, 1) = 0;
        Status status;
        status.a.energy = f.reading;
        ASSERT_EQ(analyse(status), -1);
        EXPECT_EQ(systemState().CircuitKWhTotal(G, B, 1, 0), QString::fromLatin1(f.total));
        EXPECT_EQ(systemState().CircuitKWhLast(G, B, 1, 0), QString::fromLatin1(f.reading));
        EXPECT_EQ(systemState().PDUKWhChanged(G, B, 1), -1);
    }
    // A counter that is not a number is stored as "-" and adds nothing.
    Status status;
    status.a.energy = "12AB5678";
    ASSERT_EQ(analyse(status), -1);
    EXPECT_EQ(pduCircuitRecord(G, B, 1, 0).kWh, QStringLiteral("-"));
    EXPECT_EQ(systemState().CircuitKWhTotal(G, B, 1, 0), QStringLiteral("00000250"));
}

TEST_F(StatusReply, BreakerAndLoadStatusEvents)
{
    identifyPDU(1);
    // Frame by frame: circuit A's breaker and circuit B's load status (bits 1-0), with the
    // events and the number of mails each frame queues.
    const struct
    {
        const char *breaker;
        char loadBits;
        QStringList events;
        int mails;
    } steps[] = {
        // First values: the breaker raises nothing, the load status does.
        {"1", 0x02, {QStringLiteral("PC005030101")}, 2},
        {"0", 0x02, {QStringLiteral("PC002030100")}, 2},
        {"1", 0x02, {QStringLiteral("PC001030100")}, 2},
        {"1", 0x00, {QStringLiteral("PC003030101")}, 2},
        {"0", 0x00, {QStringLiteral("PC002030100")}, 1},
    };
    QStringList seen;
    for (const auto &s : steps) {
        SCOPED_TRACE(std::string(s.breaker) + " " + std::to_string(s.loadBits));
        Clock::advance(1000);
        const qint64 before = queuedMails();
        Status status;
        status.a.breaker = s.breaker;
        status.loadStatus = s.loadBits;
        ASSERT_EQ(analyse(status), -1);
        seen << s.events;
        EXPECT_EQ(eventDescriptions(), expectedEvents(seen));
        EXPECT_EQ(queuedMails() - before, s.mails);
    }
    EXPECT_EQ(pduCircuitRecord(G, B, 1, 1).CircuitLoadAmpStatus, QStringLiteral("0"));
}

TEST_F(StatusReply, PeakResetOfCircuitBIsConfirmed)
{
    identifyPDU(1);
    PDUCircuitPendingMarks(G, B, 1, 0)[4] = QStringLiteral("1");
    PDUCircuitPendingMarks(G, B, 1, 1)[4] = QStringLiteral("1");
    const QString key = QStringLiteral("PPS01030101");
    ASSERT_EQ(analyse(Status(), {},
                      entry(QStringLiteral("0x60W"), B, 1, {}, key, QStringLiteral("admin"))),
              -1);
    EXPECT_EQ(PDUCircuitPendingMarks(G, B, 1, 1)[4], QStringLiteral("-"));
    EXPECT_EQ(PDUCircuitPendingMarks(G, B, 1, 0)[4], QStringLiteral("1"));
    EXPECT_EQ(eventDescriptions(), expectedEvents({{key, QStringLiteral("admin"), qint16(1)}}));
}

TEST_F(StatusReply, SensorPresenceAndReadings)
{
    identifyPDU(1);
    Status status;
    status.s1.temperature = "----";
    status.s1.readingStatus = 0x05;
    status.s2.control = '0';
    ASSERT_EQ(analyse(status), -1);
    const PDUSensorRecord &s1 = pduSensorRecord(G, B, 1, 0);
    EXPECT_EQ(s1.SensorID, QStringLiteral("01040201"));
    EXPECT_EQ(s1.SensorControl, QStringLiteral("1"));
    EXPECT_EQ(s1.SensorStatus, QStringLiteral("0"));
    EXPECT_EQ(s1.TempReading, QStringLiteral("-"));
    EXPECT_EQ(s1.HumidReading, QStringLiteral("-"));
    EXPECT_EQ(s1.TempReadingStatus, QStringLiteral("0"));
    EXPECT_EQ(s1.HumidReadingStatus, QStringLiteral("0"));
    EXPECT_EQ(s1.PrevState, 0);
    const PDUSensorRecord &s2 = pduSensorRecord(G, B, 1, 1);
    EXPECT_EQ(s2.SensorControl, QStringLiteral("0"));
    EXPECT_EQ(s2.SensorStatus, QStringLiteral("-"));
    EXPECT_EQ(s2.TempReading, QStringLiteral("-"));
    EXPECT_EQ(s2.PeakTemp, QStringLiteral("-"));
    EXPECT_EQ(eventDescriptions(), expectedEvents({QStringLiteral("PS001030100")}));
    EXPECT_EQ(cell("tb_PDUSensor", "SensorID", "01040201", "SensorStatus"), QStringLiteral("0"));
    EXPECT_TRUE(link.deviceRequests(B).isEmpty());

    // Still silent: no second event, the mail is asked for again.
    Clock::advance(1000);
    const qint64 before = queuedMails();
    ASSERT_EQ(analyse(status), -1);
    EXPECT_EQ(eventDescriptions().size(), 1);
    EXPECT_EQ(queuedMails() - before, 1);

    // Temperature without humidity: back, with its event and mail, and the settings are read
    // once for the new reading.
    Clock::advance(1000);
    status.s1.temperature = "0235";
    status.s1.humidity = "---";
    status.s1.readingStatus = 0x04; // temperature alarm
    ASSERT_EQ(analyse(status), -1);
    EXPECT_EQ(s1.SensorStatus, QStringLiteral("1"));
    EXPECT_EQ(s1.TempReading, QStringLiteral("0235"));
    EXPECT_EQ(s1.HumidReading, QStringLiteral("-"));
    EXPECT_EQ(s1.TempReadingStatus, QStringLiteral("1"));
    EXPECT_EQ(s1.PrevState, -1);
    EXPECT_EQ(eventDescriptions(),
              expectedEvents({QStringLiteral("PS001030100"), QStringLiteral("PS002030100"),
                              QStringLiteral("PS004030100")}));
    EXPECT_EQ(link.deviceRequests(B), QStringList {entry(QStringLiteral("0x61W"), B, 1)});

    // Both readings: status 2 and no connection event; "3" is stored without an event.
    Clock::advance(1000);
    status.s1.humidity = "455";
    status.s1.readingStatus = 0x0C;
    ASSERT_EQ(analyse(status), -1);
    EXPECT_EQ(s1.SensorStatus, QStringLiteral("2"));
    EXPECT_EQ(s1.TempReadingStatus, QStringLiteral("3"));
    EXPECT_EQ(eventDescriptions().size(), 3);
}

TEST_F(StatusReply, OutletOnOffBitsAndSwitchingConfirmation)
{
    identifyPDU(1);
    for (int o : {0, 1, 2, 3, 5})
        identifyOutlet(1, o);
    identifyOutlet(1, 60);
    PDUOutletPendingMarks(G, B, 1, 5)[8] = QStringLiteral("1");
    PDUOutletPendingMarks(G, B, 1, 4)[8] = QStringLiteral("1");
    pduOutletRecord(G, B, 1, 60).OutletOnOffStatus = QStringLiteral("1");
    Status status;
    status.onOff[11] = 0x05; // outlets 1 and 3 on
    status.onOff[10] = 0x02; // outlet 6 on
    const QString key = QStringLiteral("PPS03030105");
    ASSERT_EQ(analyse(status, {}, entry(QStringLiteral("0x60W"), B, 1, {}, key)), -1);
    const char *expected[] = {"1", "0", "1", "0"};
    for (int o = 0; o < 4; ++o)
        EXPECT_EQ(pduOutletRecord(G, B, 1, o).OutletOnOffStatus, QString::fromLatin1(expected[o]))
            << o;
    EXPECT_EQ(pduOutletRecord(G, B, 1, 5).OutletOnOffStatus, QStringLiteral("1"));
    EXPECT_EQ(cell("tb_PDUOutletV1", "OutletID", "01040201", "OutletOnOffStatus"),
              QStringLiteral("1"));
    // Outlets beyond the 48 bits keep their state; one never created is neither written nor
    // confirmed.
    EXPECT_EQ(pduOutletRecord(G, B, 1, 60).OutletOnOffStatus, QStringLiteral("1"));
    EXPECT_EQ(pduOutletRecord(G, B, 1, 4).OutletID, QStringLiteral("-"));
    EXPECT_EQ(PDUOutletPendingMarks(G, B, 1, 4)[8], QStringLiteral("1"));
    EXPECT_EQ(PDUOutletPendingMarks(G, B, 1, 5)[8], QStringLiteral("-"));
    EXPECT_EQ(eventDescriptions(), expectedEvents({{key, QString(), qint16(1)}}));
    // Outlet 61 had nothing to change and got no row.
    EXPECT_EQ(countOf("tb_PDUOutletV1"), 5);
}

TEST_F(StatusReply, WrongLengthRejectsTheWholeReply)
{
    identifyPDU(1);
    const QString good = frames::reply(Status().bytes());
    for (int delta : {-4, 4}) {
        SCOPED_TRACE(delta);
        QString frame = good;
        if (delta < 0)
            frame.remove(40, 4);
        else
            frame.insert(40, QStringLiteral("<30>"));
        QString flag;
        EXPECT_EQ(
            toAnalyzeData_H68PH00(objects, G, B, entry(QStringLiteral("0x60W"), B, 1), frame, flag),
            0);
    }
    EXPECT_TRUE(
        errorLog().contains(QStringLiteral("ERROR_toAnalyzeData_H68PH00 erro_code(2) : 0, ")))
        << errorLog().toStdString();
    // An outlet frame of a wrong length stops the status frame too.
    QByteArray badOutlets = frames::outletStatusFrame(1, {OutletStatus()});
    badOutlets.insert(12, 'x');
    QString flag;
    EXPECT_EQ(toAnalyzeData_H68PH00(objects, G, B, entry(QStringLiteral("0x60W"), B, 1),
                                    frames::reply(Status().bytes() + badOutlets), flag),
              0);
    EXPECT_EQ(pduRecord(G, B, 1).Voltage, QStringLiteral("-"));
    EXPECT_EQ(pduRecord(G, B, 1).ReplySeen[0], 0);
}

class OutletStatusReply : public StatusReply
{
protected:
    void SetUp() override
    {
        StatusReply::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        identifyPDU(1);
        for (int o = 0; o < 14; ++o) {
            identifyOutlet(1, o);
            // The layout its model frame told: its mails name it at once.
            pduOutletRecord(G, B, 1, o).OutletNumber
                = QStringLiteral("%1").arg(o + 1, 2, 10, QLatin1Char('0'));
            pduOutletRecord(G, B, 1, o).OutletCircuitType = QStringLiteral("0");
        }
    }
};

TEST_F(OutletStatusReply, FramesCarryTheirOutletsInOrder)
{
    QList<OutletStatus> full(6, OutletStatus());
    QList<OutletStatus> last(2, OutletStatus());
    last[1].load = "077";
    const QByteArray f0 = frames::outletStatusFrame(1, full);
    const QByteArray f2 = frames::outletStatusFrame(1, last);
    ASSERT_EQ(frames::reply(f2).size(), 376);
    ASSERT_EQ(analyse(Status(), {f0, f0, f2}), -1) << errorLog().toStdString();
    EXPECT_EQ(pduOutletRecord(G, B, 1, 13).LoadAmp, QStringLiteral("077"));
    EXPECT_EQ(pduOutletRecord(G, B, 1, 12).LoadAmp, QStringLiteral("012"));
    EXPECT_EQ(pduOutletRecord(G, B, 1, 0).PeakAmp, QStringLiteral("020"));
    EXPECT_EQ(pduOutletRecord(G, B, 1, 0).PeakAmpTimestamp, QStringLiteral("2024/03/07 12:00:00"));
    EXPECT_EQ(pduOutletRecord(G, B, 1, 0).kWh, QStringLiteral("00000500"));
    EXPECT_EQ(pduOutletRecord(G, B, 1, 0).OutletOnOffStatus, QStringLiteral("1"));
    EXPECT_EQ(cell("tb_PDUOutletV1", "OutletID", "01040214", "LoadAmp"), QStringLiteral("077"));
    EXPECT_EQ(countOf("tb_PDUOutletV1"), 14);
}

TEST_F(OutletStatusReply, UnmeasuredOutletKeepsItsReadings)
{
    PDUOutletRecord &outlet = pduOutletRecord(G, B, 1, 2);
    outlet.OutletMesureStatus = QStringLiteral("0");
    outlet.LoadAmp = QStringLiteral("999");
    outlet.OutletID = QStringLiteral("stale");
    QStringList fields = older_pdu::cutBlockFrame(
        older_pdu::outletStatusFrameWidths(),
        frames::reply(frames::outletStatusFrame(1, QList<OutletStatus>(6, OutletStatus()))));
    ASSERT_EQ(
        toUpdateData_H68Outlet(objects, G, B, 0, entry(QStringLiteral("0x60W"), B, 1), fields), -1);
    EXPECT_EQ(outlet.LoadAmp, QStringLiteral("999"));
    EXPECT_EQ(outlet.OutletID, QStringLiteral("01040203"));
    EXPECT_EQ(cell("tb_PDUOutletV1", "OutletID", "01040203", "LoadAmp"),
              QStringLiteral("<no row>"));
    EXPECT_EQ(pduOutletRecord(G, B, 1, 3).LoadAmp, QStringLiteral("012"));
}

TEST_F(OutletStatusReply, EnergyLoadStatusAndOnOff)
{
    auto decode = [&](const OutletStatus &block, const QString &entryText = QString()) {
        QStringList fields
            = older_pdu::cutBlockFrame(older_pdu::outletStatusFrameWidths(),
                                       frames::reply(frames::outletStatusFrame(1, {block})));
        return toUpdateData_H68Outlet(
            objects, G, B, 0,
            entryText.isEmpty() ? entry(QStringLiteral("0x60W"), B, 1) : entryText, fields);
    };
    SystemState &state = systemState();
    const PDUOutletRecord &outlet = pduOutletRecord(G, B, 1, 0);

    OutletStatus block;
    block.energy = "00001200";
    block.status = 0x07; // load alarm, both on/off bits
    state.OutletKWhTotal(G, B, 1, 0) = QStringLiteral("00000100");
    ASSERT_EQ(decode(block), -1);
    EXPECT_EQ(outlet.OutletLoadAmpStatus, QStringLiteral("1"));
    EXPECT_EQ(outlet.OutletOnOffStatus, QStringLiteral("11"));
    // A first status raises no event; its alarm mail is asked for at once.
    EXPECT_TRUE(eventDescriptions().isEmpty());
    EXPECT_EQ(queuedMails(), 1);

    Clock::advance(1000);
    block.energy = "00001234";
    block.status = 0x01;
    ASSERT_EQ(decode(block), -1);
    EXPECT_EQ(state.OutletKWhTotal(G, B, 1, 0), QStringLiteral("00000134"));
    EXPECT_EQ(outlet.OutletLoadAmpStatus, QStringLiteral("0"));
    EXPECT_EQ(eventDescriptions(), expectedEvents({QStringLiteral("PO001030100")}));
    EXPECT_EQ(queuedMails(), 2);

    Clock::advance(1000);
    block.energy = "00000010";
    block.status = 0x09; // rising alert
    ASSERT_EQ(decode(block), -1);
    EXPECT_EQ(state.OutletKWhTotal(G, B, 1, 0), QStringLiteral("00000134"));
    EXPECT_EQ(state.OutletKWhLast(G, B, 1, 0), QStringLiteral("00000010"));
    EXPECT_EQ(eventDescriptions(),
              expectedEvents({QStringLiteral("PO001030100"), QStringLiteral("PO003030100")}));
    EXPECT_EQ(queuedMails(), 3);

    // A peak reset whose mark was already freed is still confirmed, with flag 0.
    const QString key = QStringLiteral("POS01030100");
    ASSERT_EQ(decode(block, entry(QStringLiteral("0x60W"), B, 1, {}, key, QStringLiteral("ops"))),
              -1);
    PDUOutletPendingMarks(G, B, 1, 0)[4] = QStringLiteral("1");
    const QString energyKey = QStringLiteral("POS02030100");
    ASSERT_EQ(
        decode(block, entry(QStringLiteral("0x60W"), B, 1, {}, energyKey, QStringLiteral("ops"))),
        -1);
    EXPECT_EQ(PDUOutletPendingMarks(G, B, 1, 0)[4], QStringLiteral("-"));
    EXPECT_EQ(eventDescriptions(),
              expectedEvents({{QStringLiteral("PO001030100"), QString(), qint16(1)},
                              {QStringLiteral("PO003030100"), QString(), qint16(1)},
                              {key, QStringLiteral("ops"), qint16(0)},
                              {energyKey, QStringLiteral("ops"), qint16(-1)}}));
}

// The row's version (xmin) moves with every UPDATE, even one that rewrites the same values: an
// identical repeated frame must send no statement for its outlets, a moved time stamp must.
TEST_F(OutletStatusReply, RepeatedFrameWritesNoRowAndAMovedStampDoes)
{
    const auto rowVersion = [&](const char *outletId) {
        DbRowSet rows = db.connection().query(
            QStringLiteral("SELECT xmin::text AS v FROM \"tb_PDUOutletV1\" WHERE \"OutletID\" = ?"),
            {QString::fromLatin1(outletId)});
        return rows.atEnd() ? QString() : rows.value(QStringLiteral("v"));
    };
    const auto decode = [&](const QList<OutletStatus> &blocks) {
        QStringList fields
            = older_pdu::cutBlockFrame(older_pdu::outletStatusFrameWidths(),
                                       frames::reply(frames::outletStatusFrame(1, blocks)));
        return toUpdateData_H68Outlet(objects, G, B, 0, entry(QStringLiteral("0x60W"), B, 1),
                                      fields);
    };
    QList<OutletStatus> blocks(6, OutletStatus());
    ASSERT_EQ(decode(blocks), -1);
    const QString first = rowVersion("01040201");
    const QString second = rowVersion("01040202");
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());

    Clock::advance(5000);
    ASSERT_EQ(decode(blocks), -1);
    EXPECT_EQ(rowVersion("01040201"), first);
    EXPECT_EQ(rowVersion("01040202"), second);

    // Only the time of the energy reading moves, and only for the second outlet.
    blocks[1].energyTime = "240307140500";
    ASSERT_EQ(decode(blocks), -1);
    EXPECT_EQ(rowVersion("01040201"), first);
    EXPECT_NE(rowVersion("01040202"), second);
    EXPECT_EQ(cell("tb_PDUOutletV1", "OutletID", "01040202", "kWhTimestamp"),
              QStringLiteral("2024/03/07 14:05:00"));
}

TEST_F(OutletStatusReply, FramesPastTheLastOutletChangeNothing)
{
    identifyOutlet(1, 71);
    QStringList fields = older_pdu::cutBlockFrame(
        older_pdu::outletStatusFrameWidths(),
        frames::reply(frames::outletStatusFrame(1, QList<OutletStatus>(6, OutletStatus()))));
    QStringList copy = fields;
    ASSERT_EQ(
        toUpdateData_H68Outlet(objects, G, B, 11, entry(QStringLiteral("0x60W"), B, 1), fields),
        -1);
    EXPECT_EQ(pduOutletRecord(G, B, 1, 71).LoadAmp, QStringLiteral("012"));
    EXPECT_EQ(toUpdateData_H68Outlet(objects, G, B, 12, entry(QStringLiteral("0x60W"), B, 1), copy),
              -1);
    EXPECT_EQ(countOf("tb_PDUOutletV1"), 1);
}

} // namespace
} // namespace vxt::test
