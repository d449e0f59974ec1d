#include "decode/pdu_protocol_switch.h"
#include "decode/pdu_removal.h"
#include "foundation/pending_marks.h"
#include "tests/decode/older_pdu_fixture.h"

namespace vxt::test {
namespace {

using PDURemoval = OlderPDUTest;

TEST_F(PDURemoval, RemovedPDUIsStoredDisabledWithOnlyItsIdentity)
{
    identifyPDU(3);
    PDURecord &pdu = pduRecord(G, B, 3);
    pdu.Name = QStringLiteral("Old name");
    ASSERT_TRUE(store.ToSET_PDU(G, B, 3, {QStringLiteral("Name")}, 1));
    identifyCircuit(3, 0);
    ASSERT_TRUE(store.ToSET_PDUCircuitV1(G, B, 3, 0, {QStringLiteral("LoadAmp")}, 1));
    identifyOutlet(3, 4);
    ASSERT_TRUE(store.ToSET_PDUOutletV1(G, B, 3, 4, {QStringLiteral("LoadAmp")}, 1));
    PDUOutletPendingMarks(G, B, 3, 4)[1] = QStringLiteral("120");

    link.ToSETRequestList(B, entry(QStringLiteral("0x61W"), B, 3));
    link.ToSETRequestList(B, entry(QStringLiteral("0x61W"), B, 1));
    link.ToSETRequestList(B, entry(QStringLiteral("0x25F"), B, 3));
    link.ToSETLoopList(B, entry(QStringLiteral("0x60W"), B, 3, QStringLiteral("0")));
    link.ToSETLoopList(B, entry(QStringLiteral("0x60W"), B, 2, QStringLiteral("0")));
    link.ToSET_PDUDisconnected(B, 3, -1);

    ToRemove_PDU(objects, G, B, 3);

    EXPECT_EQ(link.pduLink(B, 3).Disconnected, 0);
    EXPECT_EQ(
        link.deviceRequests(B),
        QStringList({entry(QStringLiteral("0x25F"), B, 3), entry(QStringLiteral("0x61W"), B, 1)}));
    EXPECT_EQ(link.deviceLoop(B),
              QStringList({entry(QStringLiteral("0x60W"), B, 2, QStringLiteral("0"))}));
    EXPECT_EQ(listener.deleted.size(), 2);

    EXPECT_EQ(pdu.PDUID, QStringLiteral("010404"));
    EXPECT_EQ(pdu.PDULevel, QStringLiteral("04"));
    EXPECT_EQ(pdu.MFID, QStringLiteral("0104"));
    EXPECT_EQ(pdu.Enable, QStringLiteral("0"));
    EXPECT_EQ(pdu.Name, QStringLiteral("-"));
    EXPECT_EQ(pdu.LastDateModified, QStringLiteral("2024/03/07 14:05:09"));
    EXPECT_EQ(PDUOutletPendingMarks(G, B, 3, 4)[1], QStringLiteral("-"));

    EXPECT_EQ(cell("tb_PDU", "PDUID", "010404", "Enable"), QStringLiteral("0"));
    EXPECT_EQ(cell("tb_PDU", "PDUID", "010404", "Name"), QStringLiteral("-"));
    EXPECT_EQ(cell("tb_PDU", "PDUID", "010404", "PDULevel"), QStringLiteral("04"));
    EXPECT_EQ(countOf("tb_PDU"), 1);
    EXPECT_EQ(countOf("tb_PDUCircuitV1"), 0);
    EXPECT_EQ(countOf("tb_PDUOutletV1"), 0);
}

TEST_F(PDURemoval, PDUWithoutRowsStillGetsItsDisabledRow)
{
    ToRemove_PDU(objects, G, B, 0);
    EXPECT_EQ(cell("tb_PDU", "PDUID", "010401", "Enable"), QStringLiteral("0"));
    EXPECT_EQ(cell("tb_PDU", "PDUID", "010401", "MFID"), QStringLiteral("0104"));
}

TEST_F(PDURemoval, LevelOutOfRangeIsLoggedAndChangesNothing)
{
    ToRemove_PDU(objects, G, B, 4);
    EXPECT_TRUE(errorLog().contains(QStringLiteral("ERROR_ToRemove_PDU erro_code(99) : 9, ")))
        << errorLog().toStdString();
    EXPECT_EQ(countOf("tb_PDU"), 0);
}

// A PDU with readings in every kind of record.
class SilentPDU : public OlderPDUTest
{
protected:
    void SetUp() override
    {
        OlderPDUTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        identifyPDU(1);
        PDURecord &pdu = pduRecord(G, B, 1);
        pdu.RealTimeClock = QStringLiteral("2024/03/07 14:00:00");
        pdu.Voltage = QStringLiteral("2300");
        pdu.Frequency = QStringLiteral("500");
        pdu.PowerFactor = QStringLiteral("095");
        pdu.PDUStatus = QStringLiteral("1");
        pdu.SearchStatus = QStringLiteral("0");
        pdu.Name = QStringLiteral("Rack PDU");
        pdu.ReplySeen = {1, 1, 1, 0};
        for (int c = 0; c < 2; ++c) {
            identifyCircuit(1, c);
            PDUCircuitRecord &r = pduCircuitRecord(G, B, 1, c);
            r.CircuitStatus = c == 0 ? QStringLiteral("1") : QStringLiteral("0");
            r.LoadAmp = QStringLiteral("050");
            r.AlarmAmp = QStringLiteral("160");
            r.ActivePower = QStringLiteral("0001150");
            r.CircuitBreakerStatus = QStringLiteral("1");
            r.LastDateModified = QStringLiteral("2024/03/07 10:00:00");
            ASSERT_TRUE(store.ToSET_PDUCircuitV1(G, B, 1, c, {QStringLiteral("LoadAmp")}, 1));
        }
        identifySensor(1, 0);
        PDUSensorRecord &sensor = pduSensorRecord(G, B, 1, 0);
        sensor.TempReading = QStringLiteral("0235");
        sensor.SensorStatus = QStringLiteral("2");
        sensor.SensorControl = QStringLiteral("1");
        sensor.Location = QStringLiteral("Inlet");
        ASSERT_TRUE(store.ToSET_PDUSensor(G, B, 1, 0, {QStringLiteral("TempReading")}, 1));
        identifyOutlet(1, 0);
        PDUOutletRecord &outlet = pduOutletRecord(G, B, 1, 0);
        outlet.LoadAmp = QStringLiteral("012");
        outlet.OutletOnDelayTime = QStringLiteral("3");
        outlet.OutletOnOffStatus = QStringLiteral("1");
        outlet.ActivePower = QStringLiteral("0000120");
        outlet.Name = QStringLiteral("Server");
        ASSERT_TRUE(store.ToSET_PDUOutletV1(G, B, 1, 0, {QStringLiteral("LoadAmp")}, 1));
        // Outlet 5 was never created.
        pduOutletRecord(G, B, 1, 5).LoadAmp = QStringLiteral("099");
    }
};

TEST_F(SilentPDU, ReadingsBlankAndStatusesZeroWhileConfigurationStays)
{
    EXPECT_EQ(toAnalyzeData_H00PH00(objects, G, B, 1), -1);

    const PDURecord &pdu = pduRecord(G, B, 1);
    EXPECT_EQ(pdu.RealTimeClock, QStringLiteral("-"));
    EXPECT_EQ(pdu.Voltage, QStringLiteral("-"));
    EXPECT_EQ(pdu.PDUStatus, QStringLiteral("0"));
    EXPECT_EQ(pdu.SearchStatus, QStringLiteral("0"));
    EXPECT_EQ(pdu.Name, QStringLiteral("Rack PDU"));
    EXPECT_EQ(pdu.ReplySeen, (std::array<qint16, 4> {0, 0, 0, 0}));
    EXPECT_EQ(cell("tb_PDU", "PDUID", "010402", "Voltage"), QStringLiteral("-"));
    EXPECT_EQ(cell("tb_PDU", "PDUID", "010402", "PDUStatus"), QStringLiteral("0"));

    const PDUCircuitRecord &a = pduCircuitRecord(G, B, 1, 0);
    EXPECT_EQ(a.LoadAmp, QStringLiteral("-"));
    EXPECT_EQ(a.AlarmAmp, QStringLiteral("-"));
    EXPECT_EQ(a.ActivePower, QStringLiteral("-"));
    EXPECT_EQ(a.CircuitBreakerStatus, QStringLiteral("0"));
    EXPECT_EQ(a.LastDateModified, QStringLiteral("2024/03/07 14:05:09"));
    EXPECT_EQ(cell("tb_PDUCircuitV1", "CircuitID", "01040201", "AlarmAmp"), QStringLiteral("-"));
    // An absent circuit keeps everything and is not written.
    const PDUCircuitRecord &b = pduCircuitRecord(G, B, 1, 1);
    EXPECT_EQ(b.LoadAmp, QStringLiteral("050"));
    EXPECT_EQ(b.LastDateModified, QStringLiteral("2024/03/07 10:00:00"));
    EXPECT_EQ(cell("tb_PDUCircuitV1", "CircuitID", "01040202", "LoadAmp"), QStringLiteral("050"));

    const PDUSensorRecord &sensor = pduSensorRecord(G, B, 1, 0);
    EXPECT_EQ(sensor.TempReading, QStringLiteral("-"));
    EXPECT_EQ(sensor.SensorStatus, QStringLiteral("0"));
    EXPECT_EQ(sensor.SensorControl, QStringLiteral("1"));
    EXPECT_EQ(sensor.Location, QStringLiteral("Inlet"));
    EXPECT_EQ(cell("tb_PDUSensor", "SensorID", "01040201", "SensorStatus"), QStringLiteral("0"));

    const PDUOutletRecord &outlet = pduOutletRecord(G, B, 1, 0);
    EXPECT_EQ(outlet.LoadAmp, QStringLiteral("-"));
    EXPECT_EQ(outlet.OutletOnDelayTime, QStringLiteral("-"));
    EXPECT_EQ(outlet.OutletOnOffStatus, QStringLiteral("0"));
    EXPECT_EQ(outlet.ActivePower, QStringLiteral("0000120"));
    EXPECT_EQ(outlet.Name, QStringLiteral("Server"));
    EXPECT_EQ(cell("tb_PDUOutletV1", "OutletID", "01040201", "LoadAmp"), QStringLiteral("-"));
    EXPECT_EQ(pduOutletRecord(G, B, 1, 5).LoadAmp, QStringLiteral("099"));
    EXPECT_EQ(countOf("tb_PDUOutletV1"), 1);
}

TEST_F(SilentPDU, SecondCallWritesNothing)
{
    ASSERT_EQ(toAnalyzeData_H00PH00(objects, G, B, 1), -1);
    Clock::advance(60000);
    ASSERT_EQ(toAnalyzeData_H00PH00(objects, G, B, 1), -1);
    EXPECT_EQ(pduRecord(G, B, 1).LastDateModified, QStringLiteral("2024/03/07 14:05:09"));
    EXPECT_EQ(pduCircuitRecord(G, B, 1, 0).LastDateModified, QStringLiteral("2024/03/07 14:05:09"));
    EXPECT_EQ(cell("tb_PDUOutletV1", "OutletID", "01040201", "LastDateModified"),
              QStringLiteral("2024/03/07 14:05:09"));
}

TEST_F(SilentPDU, FailedCircuitWriteRestoresThatCircuitOnly)
{
    // No row can hold this id, so the write of circuit A fails.
    PDUCircuitRecord &a = pduCircuitRecord(G, B, 1, 0);
    a.CircuitID = QStringLiteral("0104020112345678901234");
    identifyCircuit(1, 1);
    pduCircuitRecord(G, B, 1, 1).CircuitStatus = QStringLiteral("1");

    EXPECT_EQ(toAnalyzeData_H00PH00(objects, G, B, 1), -1);
    EXPECT_EQ(a.LoadAmp, QStringLiteral("050"));
    EXPECT_EQ(a.CircuitBreakerStatus, QStringLiteral("1"));
    EXPECT_EQ(a.LastDateModified, QStringLiteral("2024/03/07 10:00:00"));
    EXPECT_EQ(pduCircuitRecord(G, B, 1, 1).LoadAmp, QStringLiteral("-"));
    EXPECT_EQ(cell("tb_PDUCircuitV1", "CircuitID", "01040202", "LoadAmp"), QStringLiteral("-"));
    EXPECT_EQ(pduOutletRecord(G, B, 1, 0).LoadAmp, QStringLiteral("-"));
}

TEST_F(OlderPDUTest, PositionWithoutPDUIsNotWritten)
{
    pduRecord(G, B, 2).ReplySeen = {1, 0, 0, 0};
    EXPECT_EQ(toAnalyzeData_H00PH00(objects, G, B, 2), -1);
    EXPECT_EQ(pduRecord(G, B, 2).PDUID, QStringLiteral("-"));
    EXPECT_EQ(pduRecord(G, B, 2).PDUStatus, QStringLiteral("-"));
    EXPECT_EQ(pduRecord(G, B, 2).ReplySeen[0], 0);
    EXPECT_EQ(countOf("tb_PDU"), 0);
}

TEST_F(OlderPDUTest, SwitchQueuesAFirstStatusReadOfTheOlderProtocolInFront)
{
    identifyPDU(1);
    link.ToSETRequestList(B, entry(QStringLiteral("0x61W"), B, 0));
    link.ToSETRequestList(B, entry(QStringLiteral("1T20W"), B, 1));
    link.ToSETRequestList(B, entry(QStringLiteral("0x25F"), B, 1));
    link.ToSETLoopList(B, entry(QStringLiteral("1T20W"), B, 1, QStringLiteral("0")));
    link.ToSET_PDUDisconnected(B, 1, -1);
    const QString probe
        = entry(QStringLiteral("3T18W"), B, 1, QStringLiteral("1"), QStringLiteral("SXS"));

    ToSwitch_PDUCommand(objects, G, B, 1, probe);

    EXPECT_EQ(link.pduLink(B, 1).Disconnected, 0);
    const QStringList requests = link.deviceRequests(B);
    ASSERT_EQ(requests.size(), 3);
    const QString read = requests.at(0);
    EXPECT_EQ(field(read, 2), QStringLiteral("0x60W"));
    EXPECT_EQ(field(read, 3), QStringLiteral("03"));
    EXPECT_EQ(field(read, 4), QStringLiteral("01"));
    EXPECT_EQ(field(read, 7), QStringLiteral("1"));
    EXPECT_EQ(field(read, 8), QString());
    EXPECT_EQ(field(read, 1), QString());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^xxx\\d{12}$")).match(field(read, 0)).hasMatch())
        << field(read, 0).toStdString();
    EXPECT_EQ(requests.at(1), entry(QStringLiteral("0x25F"), B, 1));
    EXPECT_EQ(requests.at(2), entry(QStringLiteral("0x61W"), B, 0));
    EXPECT_TRUE(link.deviceLoop(B).isEmpty());
    EXPECT_EQ(listener.deleted.size(), 2);
    // Only a PDU that is not known gets a process row.
    EXPECT_EQ(countOf("tb_Process"), 0);
}

TEST_F(OlderPDUTest, SwitchOfAnUnknownPDUShowsItsReadAsAProcessRow)
{
    ToSwitch_PDUCommand(objects, G, B, 2, entry(QStringLiteral("3T18W"), B, 2));
    const QString id = field(link.deviceRequests(B).value(0), 0);
    ASSERT_FALSE(id.isEmpty());
    EXPECT_EQ(cell("tb_Process", "Idx", id, "GroupLevel"), QStringLiteral("01"));
    EXPECT_EQ(cell("tb_Process", "Idx", id, "MFLevel"), QStringLiteral("04"));
}

TEST_F(OlderPDUTest, SwitchDrawsAgainWhileTheIdIsTaken)
{
    // The sequence is seeded, so the first draw is known and can be taken beforehand.
    seedRandomSource(7);
    ToSwitch_PDUCommand(objects, G, B, 2, entry(QStringLiteral("3T18W"), B, 2));
    const QString first = field(link.deviceRequests(B).value(0), 0);
    link.ToDELRequestList(B, 2);
    seedRandomSource(7);
    ToSwitch_PDUCommand(objects, G, B, 2, entry(QStringLiteral("3T18W"), B, 2));
    const QString second = field(link.deviceRequests(B).value(0), 0);
    EXPECT_FALSE(second.isEmpty());
    EXPECT_NE(first, second);
    EXPECT_EQ(countOf("tb_Process"), 2);
}

} // namespace
} // namespace vxt::test
