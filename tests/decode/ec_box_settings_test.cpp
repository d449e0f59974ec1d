/*
 * Runs the decoders for a box's identity, lamp mode, output mask and threshold replies against
 * hand-made frames. Each test patches bytes of a reply frame by offset, cuts the frame into fields
 * with cutMF and hands them to a decoder together with a request entry. It then compares the
 * places a reply reaches: the record in memory, the table row, the ReplySeen flag and, when the
 * entry carries a completion key, the pending mark and the event. A decoder returns -1 when it
 * runs to its end and 0 when an error stops it.
 */
#include "decode/ec_box_settings_replies.h"
#include "tests/decode/box_fan_fixture.h"

namespace vxt {
namespace {

using test::two;

// Zero-based index. The IDs count from one, so box 5 has MFID 0106 and its first output point is
// 010601.
constexpr int B = 5;

class EcBoxSettings : public test::BoxFanTest
{
protected:
    // Builds the request entry for box B. With a completion key the reply also counts as the
    // confirmation of a setting, which frees the pending mark and writes an event under that key.
    QString entry(const QString &key, const QString &completion = QString(),
                  const QString &unit = QString())
    {
        return entryWith(key, two(B), unit, QString(), completion);
    }
};

TEST_F(EcBoxSettings, IdentityReplyStoresTheManufacturingCode)
{
    QByteArray reply = test::mfReplyFrame(B, "MFGN", 29);
    // The field is 16 bytes wide from offset 10. Its outer spaces and the semicolon must not reach
    // the record, which ends up with EC-2000X7.
    test::putText(reply, 10, "  EC-2000;X7 ", 16);
    const QStringList fields = cutMF(QStringLiteral("0x03M"), reply);

    // An unconfigured box also gives -1, so the return value alone does not show that anything was
    // stored. The record and flag 1 have to be checked as well.
    EXPECT_EQ(toAnalyzeData_HxxMFGN(objects, G, QString(), fields), -1);
    EXPECT_EQ(mfRecord(G, B).ManufacturingCode, "-"); // box not configured
    EXPECT_EQ(mfRecord(G, B).ReplySeen[1], 0);

    configureBox(B);
    EXPECT_EQ(toAnalyzeData_HxxMFGN(objects, G, QString(), fields), -1);
    EXPECT_EQ(mfRecord(G, B).ManufacturingCode, "EC-2000X7");
    EXPECT_EQ(mfRecord(G, B).ReplySeen[1], 1);
    EXPECT_EQ(row("tb_MF", "MFID", "0106").value("ManufacturingCode"), "EC-2000X7");

    // The same code again writes nothing.
    Clock::advance(5000);
    EXPECT_EQ(toAnalyzeData_HxxMFGN(objects, G, QString(), fields), -1);
    // The clock has moved on by 5000, so a second write would have left a later time here.
    EXPECT_EQ(mfRecord(G, B).LastDateModified, "2024/03/07 14:05:09");
}

TEST_F(EcBoxSettings, LampModesAndTheirConfirmation)
{
    configureBoxWithSensors(B);
    QByteArray reply = test::mfReplyFrame(B, "MFGC", 33);
    reply[10] = '2';
    reply[11] = '-';
    // Slot 1 of point 0 holds the mode that waits for its confirmation. The reply brings the same
    // mode, and the slot goes back to "-", which means free.
    MFOSensorPendingMarks(G, B, 0)[1] = QStringLiteral("2");

    ASSERT_EQ(toAnalyzeData_HxxMFGC(objects, G, entry("0x02M", "MFS420500"),
                                    cutMF(QStringLiteral("0x02M"), reply)),
              -1);
    EXPECT_EQ(mfOSensorRecord(G, B, 0).OperationMode, "2");
    // A '-' is stored unchanged here, while the output mask reply turns it into "0".
    EXPECT_EQ(mfOSensorRecord(G, B, 1).OperationMode, "-");
    EXPECT_EQ(MFOSensorPendingMarks(G, B, 0)[1], "-");
    EXPECT_EQ(events(), QList<test::EventRow> {expectedEvent("MFS420500", "admin", 1)});
    EXPECT_EQ(row("tb_MFOSensor", "OSensorID", "010601").value("OperationMode"), "2");
    EXPECT_EQ(mfRecord(G, B).ReplySeen[2], 1);
}

TEST_F(EcBoxSettings, OutputMaskSelectorsChooseColumnAndFlag)
{
    struct Case
    {
        const char *selector;
        int column; // d
    };
    // The selector is not the column number: 21 leads to column 4 (Evt05) and 03 to column 11
    // (Evt12). An unknown selector such as 99 falls back to column 0.
    const Case cases[] = {{"08", 0}, {"11", 3},  {"21", 4},  {"24", 7}, {"16", 8},
                          {"17", 9}, {"01", 10}, {"03", 11}, {"99", 0}};
    // Pointers to members turn the column index into a field, so columns[4] reads Evt05 of
    // whichever point record it is applied to.
    ModelText MFOSensorRecord::*const columns[]
        = {&MFOSensorRecord::Evt01, &MFOSensorRecord::Evt02, &MFOSensorRecord::Evt03,
           &MFOSensorRecord::Evt04, &MFOSensorRecord::Evt05, &MFOSensorRecord::Evt06,
           &MFOSensorRecord::Evt07, &MFOSensorRecord::Evt08, &MFOSensorRecord::Evt09,
           &MFOSensorRecord::Evt10, &MFOSensorRecord::Evt11, &MFOSensorRecord::Evt12};
    configureBoxWithSensors(B);
    for (const Case &c : cases) {
        QByteArray reply = test::mfReplyFrame(B, "MFGO", 35);
        reply.replace(10, 2, c.selector);
        reply[12] = '1'; // lamp 1
        reply[13] = '-'; // lamp 2: no value, stored as "0"
        reply[14] = '1'; // beacon
        reply[16] = '0'; // alarm output
        reply[17] = '1'; // buzzer
        // Leaves only the flag of the current reply to be seen. This matters for 99: Evt01 already
        // holds the same values from selector 08, and flag 3 alone shows that the reply was taken
        // for column 0.
        mfRecord(G, B).ReplySeen.fill(0);
        ASSERT_EQ(toAnalyzeData_HxxMFGO(objects, G, entry("0x04M", QString(), c.selector),
                                        cutMF(QStringLiteral("0x04M"), reply)),
                  -1)
            << c.selector;
        // Points 3 and 4 expect "1" and "0", the reverse of the order in which bytes 16 and 17 are
        // set above.
        const QStringList expected {"1", "0", "1", "1", "0"};
        for (int p = 0; p < MFOSensorCount; ++p)
            EXPECT_EQ(mfOSensorRecord(G, B, p).*columns[c.column], expected[p])
                << c.selector << " point " << p;
        // Exactly one of the 16 flags may be set, at 3 plus the column: selector 21 sets flag 7.
        for (int e = 0; e < 16; ++e)
            EXPECT_EQ(mfRecord(G, B).ReplySeen[e], e == 3 + c.column ? 1 : 0) << c.selector;
    }
    const QStringList types {"0", "0", "1", "2", "3"};
    for (int p = 0; p < MFOSensorCount; ++p) {
        EXPECT_EQ(mfOSensorRecord(G, B, p).Type, types[p]);
        // Evt12 still holds what selector 03 wrote, because the last case went to column 0.
        EXPECT_EQ(row("tb_MFOSensor", "OSensorID", "0106" + two(p + 1)).value("Evt12"),
                  p == 1 ? "0" : (p == 4 ? "0" : "1"));
    }
}

TEST_F(EcBoxSettings, OutputMaskConfirmationNamesPointAndColumn)
{
    configureBoxWithSensors(B);
    QByteArray reply = test::mfReplyFrame(B, "MFGO", 35);
    reply.replace(10, 2, "22"); // column 5
    // Three slots come before the mask columns, so column 5 waits in slot 8.
    MFOSensorPendingMarks(G, B, 3)[3 + 5] = QStringLiteral("1");
    ASSERT_EQ(toAnalyzeData_HxxMFGO(objects, G, entry("0x04M", "MSO02050305", "22"),
                                    cutMF(QStringLiteral("0x04M"), reply)),
              -1);
    EXPECT_EQ(MFOSensorPendingMarks(G, B, 3)[8], "-");
    EXPECT_EQ(events(), QList<test::EventRow> {expectedEvent("MSO02050305", "admin", 1)});
}

TEST_F(EcBoxSettings, ThresholdsFollowWhatTheSensorReports)
{
    struct Case
    {
        const char *enable, *sub01, *sub02, *alert01, *alert02;
        const char *alarm01, *alarm02, *newAlert01, *newAlert02;
    };
    // In the third row the humidity state is "-": the temperature alarm is taken as 0450, the
    // missing temperature alert becomes "0000", and both humidity thresholds become "-". The
    // second row differs: without a temperature state neither alarm is taken, and the alerts stay
    // as they were.
    const Case cases[] = {
        {"0", "0", "0", "0300", "500", "-", "-", "-", "-"},
        {"1", "-", "0", "0300", "500", "-", "-", "0300", "500"},
        {"1", "0", "-", "-", "500", "0450", "-", "0000", "-"},
        {"1", "0", "0", "-", "-", "0450", "750", "0000", "000"},
        {"1", "1", "0", "0300", "500", "0450", "750", "0300", "500"},
    };
    configureBoxWithSensors(B);
    QByteArray reply = test::mfReplyFrame(B, "MFGS", 60);
    // Sensor 0 has its thresholds in bytes 31 to 37 and sensor 1 in bytes 38 to 44. Both get equal
    // values so that one expected row serves for both.
    reply.replace(31, 4, "0450");
    reply.replace(35, 3, "750");
    reply.replace(38, 4, "0450");
    reply.replace(42, 3, "750");
    const QStringList fields = cutMF(QStringLiteral("0x05M"), reply);
    for (const Case &c : cases) {
        // The decoder overwrites the thresholds, so each case has to set its own starting values.
        for (int s = 0; s < 2; ++s) {
            MFISensorRecord &sensor = mfISensorRecord(G, B, s);
            sensor.Enable = c.enable;
            sensor.SubStatus01 = c.sub01;
            sensor.SubStatus02 = c.sub02;
            sensor.Alert01 = c.alert01;
            sensor.Alert02 = c.alert02;
        }
        ASSERT_EQ(toAnalyzeData_HxxMFGS(objects, G, entry("0x05M"), fields), -1);
        for (int s = 0; s < 2; ++s) {
            const MFISensorRecord &sensor = mfISensorRecord(G, B, s);
            const std::string at
                = std::string(c.enable) + c.sub01 + c.sub02 + " sensor " + std::to_string(s);
            EXPECT_EQ(sensor.Alarm01, c.alarm01) << at;
            EXPECT_EQ(sensor.Alarm02, c.alarm02) << at;
            EXPECT_EQ(sensor.Alert01, c.newAlert01) << at;
            EXPECT_EQ(sensor.Alert02, c.newAlert02) << at;
            // A value the reply changed reaches the table.
            if (QString::fromLatin1(c.newAlert02) != QString::fromLatin1(c.alert02)) {
                EXPECT_EQ(row("tb_MFISensor", "ISensorID", sensor.ISensorID).value("Alert02"),
                          c.newAlert02)
                    << at;
            }
        }
    }
    EXPECT_EQ(mfRecord(G, B).ReplySeen[14], 1);
}

TEST_F(EcBoxSettings, HumidityAlarmConfirmedWithoutChange)
{
    configureBoxWithSensors(B);
    QByteArray reply = test::mfReplyFrame(B, "MFGS", 60);
    reply.replace(42, 3, "700");
    MFISensorRecord &sensor = mfISensorRecord(G, B, 1);
    sensor.SubStatus01 = QStringLiteral("0");
    sensor.SubStatus02 = QStringLiteral("0");
    // The record already has the 700 that the reply brings. Although no value changes, the mark
    // must be freed and the event written.
    sensor.Alarm02 = QStringLiteral("700");
    MFISensorPendingMarks(G, B, 1)[3] = QStringLiteral("700");
    ASSERT_EQ(toAnalyzeData_HxxMFGS(objects, G, entry("0x05M", "SSS040501"),
                                    cutMF(QStringLiteral("0x05M"), reply)),
              -1);
    EXPECT_EQ(MFISensorPendingMarks(G, B, 1)[3], "-");
    EXPECT_EQ(events(), QList<test::EventRow> {expectedEvent("SSS040501", "admin", 1)});
}

TEST_F(EcBoxSettings, FailuresEndTheDecoderWithTheirStep)
{
    configureBoxWithSensors(B);
    // Each call breaks something else: a box number that is refused, an address that is no number,
    // an entry that is too short, and a field list cut to five items.
    QByteArray lamp = test::mfReplyFrame(16, "MFGC", 33);
    EXPECT_EQ(toAnalyzeData_HxxMFGC(objects, G, entry("0x02M"), cutMF("0x02M", lamp)), 0);
    QByteArray output = test::mfReplyFrame(B, "MFGO", 35);
    output.replace(3, 2, "AB");
    EXPECT_EQ(toAnalyzeData_HxxMFGO(objects, G, entry("0x04M"), cutMF("0x04M", output)), 0);
    QByteArray thresholds = test::mfReplyFrame(B, "MFGS", 60);
    EXPECT_EQ(
        toAnalyzeData_HxxMFGS(objects, G, QStringLiteral("short"), cutMF("0x05M", thresholds)), 0);
    QByteArray identity = test::mfReplyFrame(B, "MFGN", 29);
    EXPECT_EQ(toAnalyzeData_HxxMFGN(objects, G, QString(), cutMF("0x03M", identity).mid(0, 5)), 0);
    const QStringList lines = errorLines();
    ASSERT_EQ(lines.size(), 4);
    // The number in parentheses is the step at which the decoder stopped, and the one after the
    // colon is the error. The lines come in the order of the calls.
    EXPECT_TRUE(lines[0].contains("ERROR_toAnalyzeData_HxxMFGC erro_code(1) : 9, "));
    EXPECT_TRUE(lines[1].contains("ERROR_toAnalyzeData_HxxMFGO erro_code(2) : 13, Type mismatch"));
    EXPECT_TRUE(lines[2].contains("ERROR_toAnalyzeData_HxxMFGS erro_code(99) : 9, "));
    EXPECT_TRUE(lines[3].contains("ERROR_toAnalyzeData_HxxMFGN erro_code(2) : 9, "));
    for (int e = 0; e < 16; ++e)
        EXPECT_EQ(mfRecord(G, B).ReplySeen[e], 0);
}

} // namespace
} // namespace vxt
