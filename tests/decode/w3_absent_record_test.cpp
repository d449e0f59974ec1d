/*
 * Feeds absent records to the clearing functions in two situations where they must hold back: the
 * store refuses the write, or the identity reply has not yet given the counts. In the first, the
 * record in memory must go back to its earlier state, date and id included, so that it does not
 * run ahead of the store. In the second, circuits and outlets stay untouched while the sensor is
 * still cleared. Both situations end in -1, so the records have to be compared.
 */
#include "decode/w3_data.h"
#include "decode/w3_settings.h"
#include "tests/decode/w3_fixture.h"

namespace vxt {
namespace {

using W3AbsentRecords = test::W3Test;

TEST_F(W3AbsentRecords, ARefusedStoreWriteLeavesEveryRecordAsItWas)
{
    // The data reply's circuit 1 and outlet 4 have no id yet: the id their clearing gives them
    // goes back too. The settings reply clears configured items only.
    PDUCircuitRecord &c1 = pduCircuitRecord(G, B, U, 1);
    c1.LoadAmp = QStringLiteral("100");
    PDUOutletRecord &o4 = pduOutletRecord(G, B, U, 4);
    o4.kWh = QStringLiteral("00000100");
    configureCircuit(U, 0);
    PDUCircuitRecord &c0 = pduCircuitRecord(G, B, U, 0);
    c0.MaxAmp = QStringLiteral("200");
    configureOutlet(U, 3);
    PDUOutletRecord &o3 = pduOutletRecord(G, B, U, 3);
    o3.Name = QStringLiteral("Web");
    configureSensor(U, 1);
    PDUSensorRecord &s1 = pduSensorRecord(G, B, U, 1);
    s1.TempReading = QStringLiteral("0230");
    s1.HumidAlert = QStringLiteral("040");
    // Differs from the time a successful change would stamp, so a date that was not put back would
    // show.
    const QString stamp = QStringLiteral("2024/03/01 00:00:00");
    for (ModelText *t : {&c1.LastDateModified, &o4.LastDateModified, &c0.LastDateModified,
                         &o3.LastDateModified, &s1.LastDateModified})
        *t = stamp;
    // With its table gone a write must fail, while the records in memory are still there to be
    // changed and restored.
    for (const char *table : {"tb_PDUCircuitV1", "tb_PDUOutletV1", "tb_PDUSensor"})
        dropTable(QString::fromLatin1(table));

    EXPECT_EQ(toUpdateData_H73PDUFn0028_D_Circuit_Null(objects, G, B, U, 1), -1);
    // The 2 is a record number, not a sensor index. A sensor takes two records, so numbers 0 and 1
    // belong to sensor 0, and 2 leads to s1.
    EXPECT_EQ(toUpdateData_H73PDUFn0028_D_Sensor_Null(objects, G, B, U, 2), -1);
    EXPECT_EQ(toUpdateData_H73PDUFn0028_D_Outlet_Null(objects, G, B, U, 4), -1);
    EXPECT_EQ(toUpdateData_H73PDUFn0028_S_Circuit_Null(objects, G, B, U, 0), -1);
    EXPECT_EQ(toUpdateData_H73PDUFn0028_S_Sensor_Null(objects, G, B, U, 2), -1);
    EXPECT_EQ(toUpdateData_H73PDUFn0028_S_Outlet_Null(objects, G, B, U, 3), -1);
    // CircuitID is part of the check because the clearing fills it in before the write is tried.
    EXPECT_EQ((QStringList {c1.LoadAmp, c1.CircuitStatus, c1.CircuitID, c1.LastDateModified}),
              (QStringList {"100", "-", "-", stamp}));
    EXPECT_EQ((QStringList {o4.kWh, o4.OutletID, o4.LastDateModified}),
              (QStringList {"00000100", "-", stamp}));
    EXPECT_EQ((QStringList {c0.MaxAmp, c0.LastDateModified}), (QStringList {"200", stamp}));
    EXPECT_EQ((QStringList {o3.Name, o3.LastDateModified}), (QStringList {"Web", stamp}));
    // SensorControl started as "-". A clearing that was kept would have left it at "0".
    EXPECT_EQ((QStringList {s1.TempReading, s1.SensorControl, s1.HumidAlert, s1.LastDateModified}),
              (QStringList {"0230", "-", "040", stamp}));
}

TEST_F(W3AbsentRecords, AbsentRecordsBeforeTheCountsAreKnown)
{
    // The identity reply has not set the circuit count yet: the absent circuits are left as
    // they are, and the rest of the reply is decoded.
    CircuitCount(pduRecord(G, B, U)) = QStringLiteral("-");
    configureCircuit(U, 1);
    PDUCircuitRecord &c1 = pduCircuitRecord(G, B, U, 1);
    c1.CircuitStatus = QStringLiteral("1");
    c1.LoadAmp = QStringLiteral("100");
    c1.PowerFactor = QStringLiteral("095");
    c1.LastDateModified = QStringLiteral("2024/03/01 00:00:00");
    configureSensor(U, 1);
    PDUSensorRecord &s1 = pduSensorRecord(G, B, U, 1);
    s1.SensorControl = QStringLiteral("1");

    using test::W3Bytes;
    // Mask, clock, one character, an eight-character code and twelve filler characters make up the
    // PDU part.
    const QByteArray pduPart
        = QByteArray("1300") + "240307140509" + "0" + "MC000001" + QByteArray(12, '9');
    // Circuits 0 and 1 are absent, and the absent record 2 stands for the whole pair of sensor 1,
    // so the text after it is skipped. The outlet section is empty.
    const QString reply = W3Bytes::reply(
        U,
        {W3Bytes::field0("0028", pduPart),
         W3Bytes::records({W3Bytes::absent("0"), W3Bytes::absent("1")}),
         W3Bytes::records({W3Bytes::absent("2"), "never read"}), W3Bytes::records({})});
    QString flag;
    EXPECT_EQ(
        toUpdateData_H73PDUFn0028_Data(objects, G, B, entry(QStringLiteral("1T20W")), reply, flag),
        -1);
    EXPECT_EQ(errorLine(), QString());
    EXPECT_EQ((QStringList {c1.CircuitStatus, c1.LoadAmp, c1.LastDateModified}),
              (QStringList {"1", "100", "2024/03/01 00:00:00"}));
    // The circuit was skipped before any write, so its table has no row for it.
    EXPECT_EQ(cell("tb_PDUCircuitV1", "CircuitID", "03040202", "LoadAmp"), u"<no row>");
    // The sensor section comes after the circuits. Its clearing shows that the unknown count did
    // not stop the reply.
    EXPECT_EQ(s1.SensorControl, u"0");

    // An absent outlet before its count is known is left as it is, as the circuits are.
    OutletCount(pduRecord(G, B, U)) = QStringLiteral("-");
    PDUOutletRecord &o0 = pduOutletRecord(G, B, U, 0);
    o0.LoadAmp = QStringLiteral("045");
    EXPECT_EQ(toUpdateData_H73PDUFn0028_D_Outlet_Null(objects, G, B, U, 0), -1);
    EXPECT_EQ(errorLine(), QString());
    EXPECT_EQ(o0.LoadAmp, u"045");
}

} // namespace
} // namespace vxt
