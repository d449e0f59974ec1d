#include "decode/fan_unit_text_replies.h"
#include "tests/decode/box_fan_fixture.h"

namespace vxt {
namespace {

using test::EventRow;
using test::two;

constexpr int B = 3;
constexpr int U = 1;

QByteArray textReply(char code, int width, const QByteArray &text, int unit = U)
{
    QByteArray reply = test::fanReplyFrame(unit, code, 7 + width + 3);
    test::putText(reply, 7, text, width);
    return reply;
}

class FanUnitTexts : public test::BoxFanTest
{
protected:
    void SetUp() override
    {
        test::BoxFanTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        configureBox(B);
    }
    QString entry(const QString &key, const QString &completion = QString())
    {
        return entryWith(key, two(B), two(U), QString(), completion);
    }
};

TEST_F(FanUnitTexts, NameReplyOfAnUnusableUnitChangesNothing)
{
    const QStringList fields = cutFan("0x24F", textReply('\x24', 16, "Top fans"));
    EXPECT_EQ(toAnalyzeData_F24FAGP(objects, G, B, entry("0x24F"), fields), -1);
    configureFanUnit(B, U).Enable = QStringLiteral("0");
    EXPECT_EQ(toAnalyzeData_F24FAGP(objects, G, B, entry("0x24F"), fields), -1);
    EXPECT_EQ(fanUnitRecord(G, B, U).Name, "-");
    EXPECT_EQ(fanUnitRecord(G, B, U).ReplySeen[2], 0);
    EXPECT_EQ(countOf(QStringLiteral("tb_FanUnit")), 0);
}

TEST_F(FanUnitTexts, NameIsStoredOnceAndEveryReplyCounts)
{
    configureFanUnit(B, U);
    ASSERT_EQ(toAnalyzeData_F24FAGP(objects, G, B, entry("0x24F"),
                                    cutFan("0x24F", textReply('\x24', 16, " Top fans "))),
              -1);
    EXPECT_EQ(fanUnitRecord(G, B, U).Name, "Top fans");
    EXPECT_EQ(row("tb_FanUnit", "FanUnitID", "010402").value("Name"), "Top fans");
    EXPECT_EQ(fanUnitRecord(G, B, U).ReplySeen[2], 1);

    fanUnitRecord(G, B, U).ReplySeen[2] = 0;
    Clock::advance(3000);
    ASSERT_EQ(toAnalyzeData_F24FAGP(objects, G, B, entry("0x24F"),
                                    cutFan("0x24F", textReply('\x24', 16, "Top fans"))),
              -1);
    EXPECT_EQ(fanUnitRecord(G, B, U).LastDateModified, "2024/03/07 14:05:09");
    EXPECT_EQ(fanUnitRecord(G, B, U).ReplySeen[2], 1);

    ASSERT_EQ(toAnalyzeData_F24FAGP(objects, G, B, entry("0x24F"),
                                    cutFan("0x24F", textReply('\x24', 16, ""))),
              -1);
    EXPECT_EQ(fanUnitRecord(G, B, U).Name, "");
}

TEST_F(FanUnitTexts, LocationReReadConfirmsTheRequest)
{
    configureFanUnit(B, U);
    FanUnitPendingMarks(G, B, U)[3] = QStringLiteral("Aisle 2");
    const QStringList fields = cutFan("0x28F", textReply('\x28', 16, "Aisle 2"));
    ASSERT_EQ(toAnalyzeData_F28FALL(objects, G, B, entry("0x28F", "FFS070301"), fields), -1);
    EXPECT_EQ(FanUnitPendingMarks(G, B, U)[3], "-");
    EXPECT_EQ(fanUnitRecord(G, B, U).Location, "Aisle 2");
    ASSERT_EQ(toAnalyzeData_F28FALL(objects, G, B, entry("0x28F", "FFS070301"), fields), -1);
    EXPECT_EQ(events(),
              (QList<EventRow> {expectedEvent("FFS070301", "admin", 0),
                                expectedEvent("FFS070301", "admin", 1)}))
        << "ordered by their result";
    EXPECT_EQ(fanUnitRecord(G, B, U).ReplySeen[3], 1);
}

TEST_F(FanUnitTexts, SensorLocationGoesToTheSensorRow)
{
    configureFanUnit(B, U);
    FanUnitSensorRecord &sensor = fanUnitSensorRecord(G, B, U, 0);
    sensor.FanUnitID = QStringLiteral("010402");
    sensor.SensorLevel = QStringLiteral("01");
    sensor.SensorID = QStringLiteral("01040201");
    FanUnitSensorPendingMarks(G, B, U, 0)[2] = QStringLiteral("Inlet");
    ASSERT_EQ(toAnalyzeData_F29FAGT(objects, G, B, entry("0x29F", "FSS03030100"),
                                    cutFan("0x29F", textReply('\x29', 16, "Inlet"))),
              -1);
    EXPECT_EQ(sensor.Location, "Inlet");
    EXPECT_EQ(row("tb_FanUnitSensor", "SensorID", "01040201").value("Location"), "Inlet");
    EXPECT_EQ(FanUnitSensorPendingMarks(G, B, U, 0)[2], "-");
    EXPECT_EQ(events(), QList<EventRow> {expectedEvent("FSS03030100", "admin", 1)});
    EXPECT_EQ(fanUnitRecord(G, B, U).ReplySeen[4], 1);
    EXPECT_EQ(countOf(QStringLiteral("tb_FanUnit")), 0);
}

TEST_F(FanUnitTexts, ModelKeepsItsWidthAfterDroppedCharacters)
{
    configureFanUnit(B, U);
    ASSERT_EQ(
        toAnalyzeData_F22FAGM(objects, G, B, QString(),
                              cutFan("0x22F", textReply('\x22', 22, "FX#&'9000-ABCDEFGHIJK;"))),
        -1);
    EXPECT_EQ(fanUnitRecord(G, B, U).Model, "FX9000-ABCDEFGHIJK");
    ASSERT_EQ(
        toAnalyzeData_F22FAGM(objects, G, B, QString(),
                              cutFan("0x22F", textReply('\x22', 22, "ABCDEFGHIJKLMNOPQRSTUV"))),
        -1);
    EXPECT_EQ(fanUnitRecord(G, B, U).Model, "ABCDEFGHIJKLMNOPQRSTUV");
    EXPECT_EQ(fanUnitRecord(G, B, U).ReplySeen[1], 1);
}

TEST_F(FanUnitTexts, LayoutGivesThePresenceMask)
{
    configureFanUnit(B, U);
    QByteArray reply = textReply('\x2A', 5, "L9-05");
    reply.insert(12, QByteArray("\x00\x00\x01\x0F\x03", 5));
    ASSERT_EQ(reply.size(), 20);
    const QStringList fields = cutFan("0x31F", reply);
    ASSERT_EQ(toAnalyzeData_F2AFAGI(objects, G, B, QString(), fields), -1);
    const FanUnitRecord &fu = fanUnitRecord(G, B, U);
    EXPECT_EQ(fu.FanUnitLayout, "L9-05");
    EXPECT_EQ(fu.FanUnitInfoText, "11001111100000000000");
    EXPECT_EQ(fu.ReplySeen[5], 1);
    EXPECT_EQ(row("tb_FanUnit", "FanUnitID", "010402").value("FanUnitLayout"), "L9-05");

    QStringList broken = fields;
    broken[8] = QStringLiteral("<0G>");
    EXPECT_EQ(fanPresenceText(broken), "1100111100000000");
}

TEST_F(FanUnitTexts, UnitAddressOutOfRangeFails)
{
    configureFanUnit(B, U);
    const QStringList fields = cutFan("0x24F", textReply('\x24', 16, "Top", 4));
    EXPECT_EQ(toAnalyzeData_F24FAGP(objects, G, B, entry("0x24F"), fields), 0);
    EXPECT_EQ(toAnalyzeData_F22FAGM(objects, G, B, QString(),
                                    cutFan("0x22F", textReply('\x22', 22, "M", 4))),
              0);
    const QStringList lines = errorLines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].contains("ERROR_toAnalyzeData_F24FAGP erro_code(1) : 9, "));
    EXPECT_TRUE(lines[1].contains("ERROR_toAnalyzeData_F22FAGM erro_code(2) : 9, "));
}

} // namespace
} // namespace vxt
