/*
 * Runs the decoder for a fan unit's status reply and checks the unit, its temperature sensor and
 * its fans. FanStatusReply builds the raw frame, including the packed bits, and decode() cuts it
 * and passes it on with a request entry. Unit and sensor are written from the first reply on, but
 * fans appear only once completeSearch() has set all reply flags and the mask of present
 * positions. A manufacturing code that differs from the stored one makes the decoder rebuild the
 * unit, which it reports through the recreated text.
 */
#include "decode/fan_unit_status_reply.h"
#include "tests/decode/box_fan_fixture.h"

namespace vxt {
namespace {

using test::EventRow;
using test::two;

// Both are zero-based. IDs count from one and event keys do not: unit 2 of box 4 is 010503 in the
// tables and 0402 in an event key.
constexpr int B = 4;
constexpr int U = 2;

// A status reply of unit U: clock, sensor reading and threshold, flags, control byte, fan
// connection bits, one state nibble per fan position (failure bits 3-2, speed bits 1-0) and
// the manufacturing code.
struct FanStatusReply
{
    QByteArray bytes = test::fanReplyFrame(U, '\x25', 69);
    // Describes a unit with fans connected at positions 0 to 8 and nothing to report. Tests change
    // single fields from there.
    FanStatusReply()
    {
        set(7, "20240307140500");
        set(23, "0250");
        set(30, "0400");
        flags(0x00);
        control(0x10); // sensor on, no alarm, airflow bits 00
        connected(0x1FF);
        for (int i = 0; i < 20; ++i)
            nibble(i, 0x1); // normal, speed 1
        set(58, "FU-1234A");
    }
    FanStatusReply &set(int offset, const QByteArray &text)
    {
        bytes.replace(offset, text.size(), text);
        return *this;
    }
    FanStatusReply &flags(int value)
    {
        bytes[39] = char(value);
        return *this;
    }
    FanStatusReply &control(int value)
    {
        bytes[40] = char(value);
        return *this;
    }
    // Writes the connection bits with the highest byte first, so position 0 is the lowest bit of
    // byte 44. 0x1FF gives the bytes 00 01 FF.
    FanStatusReply &connected(quint32 bits)
    {
        bytes[42] = char((bits >> 16) & 0xFF);
        bytes[43] = char((bits >> 8) & 0xFF);
        bytes[44] = char(bits & 0xFF);
        return *this;
    }
    // Two positions share a byte, and the bytes run backwards from 54. Position 3 is the high half
    // of byte 53 and position 4 the low half of byte 52; the other half of the byte is kept.
    FanStatusReply &nibble(int position, int value)
    {
        char &byte = bytes[54 - position / 2];
        if (position % 2 == 0)
            byte = char((byte & 0xF0) | (value & 0x0F));
        else
            byte = char((byte & 0x0F) | ((value & 0x0F) << 4));
        return *this;
    }
};

class FanUnitStatus : public test::BoxFanTest
{
protected:
    void SetUp() override
    {
        test::BoxFanTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        configureBox(B);
        // Has to match the code in the default reply, otherwise each test would begin with a
        // rebuild.
        configureFanUnit(B, U).ManufacturingCode = QStringLiteral("FU-1234A");
    }

    qint16 decode(const FanStatusReply &reply, const QString &completion = QString())
    {
        // The field list is a named variable because it is handed to the decoder together with
        // recreated, which the tests read after the call.
        QStringList fields = cutFan(QStringLiteral("0x25F"), reply.bytes);
        return toAnalyzeData_F25FAGR(
            objects, G, B, entryWith(QStringLiteral("0x25F"), two(B), two(U), "0", completion),
            fields, recreated);
    }

    // Sets the two things the fans depend on: all reply flags, and a mask with one character per
    // position where '1' means that a fan is present.
    void completeSearch(const QString &mask)
    {
        FanUnitRecord &fu = fanUnitRecord(G, B, U);
        fu.ReplySeen.fill(1);
        fu.FanUnitInfoText = mask;
    }

    int eventCount(const QString &key) { return int(events().count(expectedEvent(key))); }

    QString recreated;
};

TEST_F(FanUnitStatus, FirstReplyWritesUnitAndSensorButNoFans)
{
    ASSERT_EQ(decode(FanStatusReply()), -1);
    const FanUnitRecord &fu = fanUnitRecord(G, B, U);
    EXPECT_EQ(fu.FanUnitID, "010503");
    // This is the unit's own clock from the reply. LastReplyTime below is the time of the test
    // clock.
    EXPECT_EQ(fu.RealTimeClock, "2024/03/07 14:05:00");
    EXPECT_EQ(fu.SearchStatus, "1");
    EXPECT_EQ(fu.FanUnitStatus, "-");
    // No mask has been read yet, so the number of fans is unknown and no fan record is filled.
    EXPECT_EQ(fu.TotalNumberOfFan, "-");
    EXPECT_EQ(fu.CFM, "00");
    EXPECT_EQ(fu.ReplySeen[0], 1);
    EXPECT_EQ(fu.LastReplyTime, "2024/03/07 14:05:09");
    EXPECT_EQ(recreated, "");
    EXPECT_EQ(fanUnitFanRecord(G, B, U, 0).FanID, "-");
    EXPECT_EQ(countOf(QStringLiteral("tb_FanUnitFan")), 0);

    const FanUnitSensorRecord &sensor = fanUnitSensorRecord(G, B, U, 0);
    EXPECT_EQ(sensor.SensorID, "01050301");
    EXPECT_EQ(sensor.SensorControl, "1");
    EXPECT_EQ(sensor.CFMDriven, "0");
    EXPECT_EQ(sensor.SensorStatus, "1");
    EXPECT_EQ(sensor.TempReading, "0250");
    EXPECT_EQ(sensor.TempAlarm, "0400");
    // An alert that was never set becomes "0000", which means no alert limit.
    EXPECT_EQ(sensor.TempAlert, "0000");
    EXPECT_EQ(sensor.TempReadingStatus, "0");
    const auto sensorRow = row("tb_FanUnitSensor", "SensorID", "01050301");
    EXPECT_EQ(sensorRow.value("TempReading"), "0250");
    EXPECT_EQ(row("tb_FanUnit", "FanUnitID", "010503").value("RealTimeClock"),
              "2024/03/07 14:05:00");
    EXPECT_TRUE(events().isEmpty());
}

TEST_F(FanUnitStatus, PresentFansAreNumberedInPositionOrder)
{
    // Fans are present at positions 0, 1, 3 and 4. They fill records 0 to 3 without a gap, and
    // FanAuxText keeps the position.
    completeSearch(QStringLiteral("11011000000000000000"));
    FanStatusReply reply;
    reply.connected(0x1FF & ~(1u << 3)); // position 3 not connected
    // The upper two bits of a nibble are the failure, the lower two the speed. 0x5 gives status 1
    // and speed 1, while 0x4 gives status 1 with the fan off.
    reply.nibble(0, 0x2).nibble(1, 0x0).nibble(3, 0x4).nibble(4, 0x5);
    ASSERT_EQ(decode(reply), -1);

    const FanUnitRecord &fu = fanUnitRecord(G, B, U);
    EXPECT_EQ(fu.SearchStatus, "0");
    EXPECT_EQ(fu.FanUnitStatus, "1"); // from "-": no event
    EXPECT_EQ(fu.TotalNumberOfFan, "4");

    struct Fan
    {
        const char *position, *connection, *status, *onOff, *speed;
    };
    const Fan fans[] = {{"0", "1", "0", "1", "2"},
                        {"1", "1", "0", "0", "0"},
                        {"3", "0", "1", "0", "0"},
                        {"4", "1", "1", "1", "1"}};
    for (int k = 0; k < 4; ++k) {
        const FanUnitFanRecord &fan = fanUnitFanRecord(G, B, U, k);
        EXPECT_EQ(fan.FanID, "010503" + two(k + 1)) << k;
        EXPECT_EQ(fan.FanAuxText, fans[k].position) << k;
        EXPECT_EQ(fan.FanConnection, fans[k].connection) << k;
        EXPECT_EQ(fan.FanStatus, fans[k].status) << k;
        EXPECT_EQ(fan.FanOnOff, fans[k].onOff) << k;
        EXPECT_EQ(fan.FanSpeed, fans[k].speed) << k;
        EXPECT_EQ(row("tb_FanUnitFan", "FanID", fan.FanID).value("FanSpeed"), fans[k].speed);
    }
    // Position 5 is connected in the reply but missing from the mask, so it gets no record.
    EXPECT_EQ(fanUnitFanRecord(G, B, U, 4).FanID, "-");

    // Fan 2 lost its connection (its failure bits raise nothing), fan 3 failed.
    EXPECT_EQ(events().size(), 2);
    // The last two digits are the record index, not the position: position 3 is fan 2 and position
    // 4 is fan 3.
    EXPECT_EQ(eventCount("FF002040202"), 1);
    EXPECT_EQ(eventCount("FF002040203"), 1);
    EXPECT_EQ(mailCount(), 2);

    // The same reply again: no event, and the mails wait for the interval.
    Clock::advance(1000);
    ASSERT_EQ(decode(reply), -1);
    EXPECT_EQ(events().size(), 2);
    EXPECT_EQ(mailCount(), 2);

    // Fan 3 back to normal: its event with a mail.
    reply.nibble(4, 0x1);
    ASSERT_EQ(decode(reply), -1);
    EXPECT_EQ(eventCount("FF001040203"), 1);
    // The clock has not moved since the last decode, so the mail about the return does not wait
    // for the interval.
    EXPECT_EQ(mailCount(), 3);
}

TEST_F(FanUnitStatus, UnitBackAfterReportedDisconnection)
{
    completeSearch(QStringLiteral("10000000000000000000"));
    FanUnitRecord &fu = fanUnitRecord(G, B, U);
    fu.FanUnitStatus = QStringLiteral("0");
    // Together with FanUnitStatus "0" this stands for a disconnection that was already reported.
    // Without such a state the unit becomes connected silently, as in the test above.
    fu.PrevState = 0;
    ASSERT_EQ(decode(FanStatusReply()), -1);
    EXPECT_EQ(fu.FanUnitStatus, "1");
    EXPECT_EQ(fu.PrevState, -1);
    EXPECT_EQ(eventCount("FU0020402"), 1);
    EXPECT_EQ(mailCount(), 1);
}

TEST_F(FanUnitStatus, NewManufacturingCodeRebuildsTheUnit)
{
    completeSearch(QStringLiteral("10000000000000000000"));
    ASSERT_EQ(decode(FanStatusReply()), -1);
    ASSERT_EQ(countOf(QStringLiteral("tb_FanUnitFan")), 1);
    // A setting that still waits for the old unit must not survive the rebuild, so its mark is
    // checked further down.
    FanUnitPendingMarks(G, B, U)[2] = QStringLiteral("Old name");

    ASSERT_EQ(decode(FanStatusReply().set(58, "FU-9999Z")), -1);
    const FanUnitRecord &fu = fanUnitRecord(G, B, U);
    EXPECT_EQ(recreated, "1");
    EXPECT_EQ(fu.ManufacturingCode, "FU-9999Z");
    EXPECT_EQ(fu.Enable, "1");
    EXPECT_EQ(fu.StatusSeen, -1);
    // The rebuild also drops the reply flags and the mask. The search starts again, and the fan
    // rows stay away until it is complete.
    EXPECT_EQ(fu.SearchStatus, "1");
    EXPECT_EQ(fu.FanUnitInfoText, "-");
    EXPECT_EQ(FanUnitPendingMarks(G, B, U)[2], "-");
    EXPECT_EQ(countOf(QStringLiteral("tb_FanUnitFan")), 0);
    EXPECT_EQ(row("tb_FanUnit", "FanUnitID", "010503").value("ManufacturingCode"), "FU-9999Z");
    // The sensor comes back with this reply.
    EXPECT_EQ(row("tb_FanUnitSensor", "SensorID", "01050301").value("SensorStatus"), "1");

    // Emptied by hand so that the next check shows what the second reply with the same code does:
    // the code is stored by now and nothing is rebuilt.
    recreated.clear();
    ASSERT_EQ(decode(FanStatusReply().set(58, "FU-9999Z")), -1);
    EXPECT_EQ(recreated, "");
}

TEST_F(FanUnitStatus, RefusedWriteAfterRebuildSkipsFansAndSensor)
{
    ASSERT_EQ(decode(FanStatusReply()), -1);
    // The first reply has written its rows. From here on the write of the unit row fails, while
    // the sensor table can still be written.
    db.connection().execute(
        QStringLiteral("ALTER TABLE \"tb_FanUnit\" RENAME TO \"tb_FanUnit_away\""));
    ASSERT_EQ(decode(FanStatusReply().set(58, "FU-9999Z")), -1);
    db.connection().execute(
        QStringLiteral("ALTER TABLE \"tb_FanUnit_away\" RENAME TO \"tb_FanUnit\""));
    const FanUnitRecord &fu = fanUnitRecord(G, B, U);
    // The rebuild itself took place and is reported, even though the unit could not be written
    // afterwards.
    EXPECT_EQ(recreated, "1");
    EXPECT_EQ(fu.FanUnitID, "-"); // the reset record came back
    EXPECT_EQ(fu.ReplySeen[0], 0);
    // One day before the test clock, the value a reset gives. The time of this reply would have
    // been the 7th.
    EXPECT_EQ(fu.LastReplyTime, "2024/03/06 14:05:09"); // as reset, not stamped
    // The rebuild removed the sensor row of the first reply, and the decoder stopped before it
    // could write a new one.
    EXPECT_EQ(countOf(QStringLiteral("tb_FanUnitSensor")), 0);
    EXPECT_EQ(fanUnitSensorRecord(G, B, U, 0).SensorID, "-");
}

TEST_F(FanUnitStatus, SensorSwitchedOffOrWithoutReading)
{
    // Clears bit 0x10, the sensor switch. The frame still carries 0250 and 0400, but neither is
    // stored.
    ASSERT_EQ(decode(FanStatusReply().control(0x00)), -1);
    const FanUnitSensorRecord &sensor = fanUnitSensorRecord(G, B, U, 0);
    EXPECT_EQ(sensor.SensorControl, "0");
    EXPECT_EQ(sensor.SensorStatus, "-");
    EXPECT_EQ(sensor.TempAlert, "-");
    EXPECT_EQ(sensor.TempReading, "-");
    EXPECT_EQ(sensor.TempAlarm, "-");
    EXPECT_TRUE(events().isEmpty());
    EXPECT_EQ(mailCount(), 0);

    smtpServerRecord().Interval = QStringLiteral("0");
    FanStatusReply noReading;
    noReading.set(23, "----");
    ASSERT_EQ(decode(noReading), -1);
    EXPECT_EQ(sensor.TempReading, "----");
    // The frame still has a threshold of 0400. Without a reading it is not taken over, and the
    // sensor counts as lost.
    EXPECT_EQ(sensor.TempAlarm, "-");
    EXPECT_EQ(sensor.SensorStatus, "0");
    EXPECT_EQ(sensor.TempAlert, "0000");
    Clock::advance(1000);
    ASSERT_EQ(decode(noReading), -1);
    // One event for the loss but two mails: the interval of 0 lets the second reply mail again.
    EXPECT_EQ(eventCount("FS001040200"), 1);
    EXPECT_EQ(mailCount(), 2);
    EXPECT_EQ(events().size(), 1);
}

TEST_F(FanUnitStatus, ReadingStatusAndRisingAlert)
{
    struct Case
    {
        int control;
        const char *reading;
        const char *alert;
        const char *expected;
    };
    // The order matters, because the reading status is not reset between cases: "2", then "0", "0"
    // and "1". Each change gives one of the three events counted below. The last case has the
    // alarm bit 0x80 set, which wins although 0100 is under the alert.
    const Case cases[] = {{0x10, "0305", "0300", "2"},
                          {0x10, "0305", "0000", "0"},
                          {0x10, "----", "0300", "0"},
                          {0x90, "0100", "0300", "1"}};
    for (const Case &c : cases) {
        FanUnitSensorRecord &sensor = fanUnitSensorRecord(G, B, U, 0);
        sensor.TempAlert = c.alert;
        ASSERT_EQ(decode(FanStatusReply().control(c.control).set(23, c.reading)), -1);
        EXPECT_EQ(sensor.TempReadingStatus, c.expected) << c.reading << " " << c.alert;
    }
    EXPECT_EQ(eventCount("FS005040200"), 1);
    EXPECT_EQ(eventCount("FS003040200"), 1); // from "2" back to "0"
    EXPECT_EQ(eventCount("FS004040200"), 1);
}

TEST_F(FanUnitStatus, AirflowModeAndDriveBits)
{
    // Bits 3 and 2 of the control byte are the airflow mode: 0x18 has 10 there and gives "2", 0x1C
    // has 11 and gives "3". The drive bit comes from the flags byte instead.
    ASSERT_EQ(decode(FanStatusReply().control(0x18).flags(0x02)), -1);
    EXPECT_EQ(fanUnitRecord(G, B, U).CFM, "2");
    EXPECT_EQ(fanUnitSensorRecord(G, B, U, 0).CFMDriven, "1");
    ASSERT_EQ(decode(FanStatusReply().control(0x1C)), -1);
    EXPECT_EQ(fanUnitRecord(G, B, U).CFM, "3");
}

TEST_F(FanUnitStatus, ConfirmationWithTheSlotAlreadyFree)
{
    // No mark is pending for this key. The event is still written, but with 0 where a confirmation
    // that frees a mark has 1.
    ASSERT_EQ(decode(FanStatusReply(), QStringLiteral("FFS040402")), -1);
    EXPECT_EQ(events(), QList<EventRow> {expectedEvent("FFS040402", "admin", 0)});
    // Slot 3 waits for the alarm threshold, and 0400 is what the default reply reports.
    FanUnitSensorPendingMarks(G, B, U, 0)[3] = QStringLiteral("0400");
    ASSERT_EQ(decode(FanStatusReply(),
                     QStringLiteral("FSS0604020"
                                    "0")),
              -1);
    EXPECT_EQ(FanUnitSensorPendingMarks(G, B, U, 0)[3], "-");
    EXPECT_TRUE(events().contains(expectedEvent("FSS06040200", "admin", 1)));
}

TEST_F(FanUnitStatus, BadUnitAddressIsLogged)
{
    // The two characters at offset 3 are the unit address. "04" is a number but is refused as an
    // index in step 2; "X1" fails in step 1 because it is no number.
    EXPECT_EQ(decode(FanStatusReply().set(3, "04")), 0);
    EXPECT_EQ(decode(FanStatusReply().set(3, "X1")), 0);
    const QStringList lines = errorLines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].contains("ERROR_toAnalyzeData_F25FAGR erro_code(2) : 9, "));
    EXPECT_TRUE(lines[1].contains("ERROR_toAnalyzeData_F25FAGR erro_code(1) : 13, "));
    EXPECT_EQ(countOf(QStringLiteral("tb_FanUnit")), 0);
    EXPECT_EQ(fanUnitRecord(G, B, U).ReplySeen[0], 0);
}

} // namespace
} // namespace vxt
