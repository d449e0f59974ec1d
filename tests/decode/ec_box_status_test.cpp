/*
 * Runs the decoder for a box's status reply and checks what one reply does to the box, its sensors
 * and its output points. The fixture configures box B with its sensors before each test, and
 * decode() then feeds in a reply that is normal except for the fields a test sets. Results depend
 * on the stored state as well as on the reply: events come from the change between the two, and
 * door and lamp events also wait until the box has had all its read replies, which
 * completeSearch() stands in for. Event rows and mails add up over a test, so the counts cover
 * every decode so far.
 */
#include "decode/ec_box_status_reply.h"
#include "tests/decode/box_fan_fixture.h"

#include <algorithm>

namespace vxt {
namespace {

using test::EventRow;
using test::two;

constexpr int B = 2;

// The box's status reply with everything normal.
struct StatusReply : test::BoxStatusReply
{
    StatusReply() : test::BoxStatusReply(B) { }
};

using namespace test::box_status;

class EcBoxStatus : public test::BoxFanTest
{
protected:
    void SetUp() override
    {
        test::BoxFanTest::SetUp();
        // SetUp goes on after the base call returns even if that call skipped or failed the test,
        // so it has to stop here before it touches the records.
        if (IsSkipped() || HasFatalFailure())
            return;
        configureBoxWithSensors(B);
    }

    // Takes the base type so that both a StatusReply and the result of a chained set() can be
    // passed.
    qint16 decode(const test::BoxStatusReply &reply)
    {
        return toAnalyzeData_HxxMFIO(objects, G,
                                     entryWith(QStringLiteral("0x07M"), two(B), "", "0", ""),
                                     cutMF(QStringLiteral("0x07M"), reply.bytes));
    }

    // The box has had all its read replies.
    void completeSearch() { mfRecord(G, B).ReplySeen.fill(1); }

    // Counts the rows equal to the expected event. The last four digits of the sensor, door and
    // lamp keys are the box and the zero-based index: 0204 is sensor 4 of box 2.
    int eventCount(const QString &key) { return int(events().count(expectedEvent(key))); }
};

TEST_F(EcBoxStatus, BoxNotConfiguredIsLeftAlone)
{
    // With "-" as its MFID the box counts as not configured. The decoder still returns -1 but
    // stores nothing.
    mfRecord(G, B).MFID = QStringLiteral("-");
    EXPECT_EQ(decode(StatusReply()), -1);
    EXPECT_EQ(mfRecord(G, B).SearchStatus, "-");
    EXPECT_EQ(mfRecord(G, B).ReplySeen[0], 0);
    EXPECT_EQ(mfISensorRecord(G, B, 0).Reading01, "-");
    EXPECT_TRUE(events().isEmpty());
}

TEST_F(EcBoxStatus, FirstReplyAfterResetStillSearches)
{
    StatusReply reply;
    reply.set(TH1TempState, "1"); // TH 1 temperature alarm already on
    reply.set(Water1Connection, "1"); // water 1 not connected
    reply.set(Door1, "1"); // door 1 open
    reply.set(Lamp1, "1"); // lamp 1 on
    ASSERT_EQ(decode(reply), -1);

    const MFRecord &mf = mfRecord(G, B);
    // Only flag 0 is set after this reply, so the search goes on and the box status stays unknown.
    EXPECT_EQ(mf.SearchStatus, "1");
    EXPECT_EQ(mf.MFStatus, "-");
    EXPECT_EQ(mf.ReplySeen[0], 1);
    EXPECT_EQ(mf.LastReplyTime, "2024/03/07 14:05:09");
    EXPECT_EQ(row("tb_MF", "MFID", "0103").value("SearchStatus"), "1");

    const MFISensorRecord &th1 = mfISensorRecord(G, B, 0);
    EXPECT_EQ(th1.Reading01, "0235");
    EXPECT_EQ(th1.Reading02, "455");
    EXPECT_EQ(th1.SubStatus01, "1");
    EXPECT_EQ(th1.Status, "1");
    EXPECT_EQ(mfISensorRecord(G, B, 4).Status, "0");
    // The connection bit of a water sensor is inverted on its way into Status: "1" from the box
    // gives "0", as for water 1, and "0" gives "1", as for water 2.
    EXPECT_EQ(mfISensorRecord(G, B, 5).Status, "1"); // connected: the box sends "0"
    EXPECT_EQ(mfISensorRecord(G, B, 6).SubStatus01, "1");
    EXPECT_EQ(mfOSensorRecord(G, B, 0).SubStatus, "1");
    EXPECT_EQ(row("tb_MFISensor", "ISensorID", "010301").value("Reading01"), "0235");

    // From "-" the alarm is raised, never its end; door and lamp stay quiet while searching.
    const QList<EventRow> rows = events();
    // Exactly two rows, so neither the open door 1 nor the lit lamp 1 has written one, although
    // both states were stored.
    EXPECT_EQ(rows.size(), 2);
    EXPECT_TRUE(rows.contains(expectedEvent("SS0040200")));
    EXPECT_TRUE(rows.contains(expectedEvent("SS0110204"))); // water 1 lost
    EXPECT_EQ(mailCount(), 2); // the temperature alarm and the lost water sensor

    // Both TH sensors got their first readings: one threshold read, unit "01".
    const QChar RS(30);
    const QString thresholdRead
        = QStringList {"", "", "0x05M", "02", "01", "", "", "", ""}.join(RS);
    EXPECT_EQ(link.deviceRequests(B), QStringList {thresholdRead});
}

TEST_F(EcBoxStatus, ThresholdReadOnlyWhenAReadingFirstTurnsUp)
{
    struct Case
    {
        const char *before;
        const char *reading;
        bool queued;
    };
    // What counts is a change of the text while either side has no number. "-" to "----" queues a
    // read too, whereas 0230 to 0235 does not.
    const Case cases[] = {{"-", "0235", true},
                          {"----", "0235", true},
                          {"-", "----", true},
                          {"0230", "0235", false},
                          {"0235", "0235", false}};
    for (const Case &c : cases) {
        for (int i = 0; i < 2; ++i) {
            mfISensorRecord(G, B, i).Reading01 = c.before;
            // Equals the humidity in the reply, so that only the temperature can cause a read.
            mfISensorRecord(G, B, i).Reading02 = QStringLiteral("455");
        }
        // The last two cases expect an empty queue, so requests from the earlier ones must be
        // gone.
        link.ToDELRequestList(B, 0);
        StatusReply reply;
        reply.set(TH1Temp, c.reading).set(TH2Temp, c.reading).set(TH2Humid, "455");
        ASSERT_EQ(decode(reply), -1);
        EXPECT_EQ(link.deviceRequests(B).size(), c.queued ? 1 : 0) << c.before << " " << c.reading;
    }
}

TEST_F(EcBoxStatus, RisingAlertFromTheAlertThreshold)
{
    struct Case
    {
        const char *state;
        const char *reading;
        const char *alert;
        const char *expected;
    };
    // The limit itself counts: 0300 against 0300 gives "2", 0299 stays "0". An alert of "0000" or
    // "-" switches the comparison off, and so does a reading of "----". An alarm state from the
    // box wins over the comparison, even with a reading of 0100.
    const Case cases[]
        = {{"0", "0300", "0300", "2"}, {"0", "0299", "0300", "0"}, {"0", "0300", "0000", "0"},
           {"0", "0300", "-", "0"},    {"0", "----", "0300", "0"}, {"1", "0100", "0300", "1"}};
    for (const Case &c : cases) {
        MFISensorRecord &th = mfISensorRecord(G, B, 1);
        // Starts each case from normal; otherwise the "2" of the first case would carry over into
        // the second.
        th.SubStatus01 = QStringLiteral("0");
        th.Alert01 = c.alert;
        StatusReply reply;
        reply.set(TH2TempState, c.state).set(TH2Temp, c.reading);
        ASSERT_EQ(decode(reply), -1);
        EXPECT_EQ(th.SubStatus01, c.expected) << c.state << " " << c.reading << " " << c.alert;
    }
    mfISensorRecord(G, B, 1).Alert01 = QStringLiteral("0300");
    mfISensorRecord(G, B, 1).SubStatus01 = QStringLiteral("0");
    ASSERT_EQ(decode(StatusReply().set(TH2Temp, "0300")), -1);
    EXPECT_EQ(eventCount("SS0050201"), 2); // once in the table, once here
}

TEST_F(EcBoxStatus, HumidityAlertAndReturnToNormal)
{
    MFISensorRecord &th = mfISensorRecord(G, B, 0);
    th.SubStatus02 = QStringLiteral("0");
    th.Alert02 = QStringLiteral("450");
    // The normal reply has a humidity of 455, which is above the alert of 450, so the state rises
    // to "2" although the box itself reports no alarm.
    ASSERT_EQ(decode(StatusReply()), -1);
    EXPECT_EQ(th.SubStatus02, "2");
    EXPECT_EQ(eventCount("SS0070200"), 1);
    ASSERT_EQ(decode(StatusReply().set(TH1Humid, "400")), -1);
    EXPECT_EQ(th.SubStatus02, "0");
    EXPECT_EQ(eventCount("SS0100200"), 1);
}

TEST_F(EcBoxStatus, BoxBackAfterReportedDisconnection)
{
    completeSearch();
    MFRecord &mf = mfRecord(G, B);
    mf.MFStatus = QStringLiteral("0");
    // A PrevState of 0 together with MFStatus "0" stands for a disconnection that was already
    // reported. The return sets it to -1 again.
    mf.PrevState = 0;
    ASSERT_EQ(decode(StatusReply()), -1);
    EXPECT_EQ(mf.SearchStatus, "0");
    EXPECT_EQ(mf.MFStatus, "1");
    EXPECT_EQ(mf.PrevState, -1);
    EXPECT_EQ(eventCount("MF00202"), 1);
    EXPECT_GE(mailCount(), 1);

    // From "-" (after a reset) the box becomes connected without an event.
    resetDeviceModel();
    configureBoxWithSensors(B);
    completeSearch();
    ASSERT_EQ(decode(StatusReply()), -1);
    EXPECT_EQ(mfRecord(G, B).MFStatus, "1");
    // The row from the first half is still in the table, so a count of 1 means that no new one was
    // written.
    EXPECT_EQ(eventCount("MF00202"), 1);
}

TEST_F(EcBoxStatus, DoorAndLampEventsOnceTheSearchIsComplete)
{
    completeSearch();
    // Doors from "-" stay quiet; a lamp reports its state whatever it was before.
    ASSERT_EQ(decode(StatusReply()), -1);
    // The extra parentheses keep the comma between the two list items from splitting the macro
    // arguments.
    EXPECT_EQ(events(), (QList<EventRow> {expectedEvent("SS0090200"), expectedEvent("SS0090201")}));

    StatusReply changed;
    changed.set(Door2, "1"); // door 2 opened
    changed.set(Lamp2, "1"); // lamp 2 on
    changed.set(Beacon, "1"); // beacon on: no event
    ASSERT_EQ(decode(changed), -1);
    EXPECT_EQ(eventCount("DR0020207"), 1);
    EXPECT_EQ(eventCount("SS0080201"), 1);
    // Two rows from the first reply and two from this one. Lamp 1 did not change and is not
    // reported again, and the beacon adds nothing.
    EXPECT_EQ(events().size(), 4);
    ASSERT_EQ(decode(StatusReply()), -1);
    EXPECT_EQ(eventCount("DR0010207"), 1);
    // The first row dates from the first reply, the second from lamp 2 going off now.
    EXPECT_EQ(eventCount("SS0090201"), 2);
    EXPECT_EQ(mfOSensorRecord(G, B, 3).SubStatus, "0");

    // A disabled lamp: "-", stored without event.
    mfOSensorRecord(G, B, 0).Enable = QStringLiteral("0");
    ASSERT_EQ(decode(StatusReply()), -1);
    EXPECT_EQ(mfOSensorRecord(G, B, 0).SubStatus, "-");
    EXPECT_EQ(mfOSensorRecord(G, B, 0).Status, "0");
    // Still the 4 rows from before plus door 2 closing and lamp 2 going off. The disabled lamp
    // added none.
    EXPECT_EQ(events().size(), 6);
}

TEST_F(EcBoxStatus, LostSensorReportedOnceAndMailedWhileItLasts)
{
    // With an interval of 0 the second decode may mail again. The search is not completed here, so
    // doors and lamps add no rows to the totals below.
    smtpServerRecord().Interval = QStringLiteral("0");
    StatusReply lost;
    lost.set(TH2TempState, "-").set(TH2Temp, "-").set(TH2HumidState, "-").set(TH2Humid, "-");
    ASSERT_EQ(decode(lost), -1);
    const MFISensorRecord &th2 = mfISensorRecord(G, B, 1);
    EXPECT_EQ(th2.Status, "0");
    // PrevState 0 remembers that the loss was reported. The second decode therefore mails again
    // but writes no second event.
    EXPECT_EQ(th2.PrevState, 0);
    Clock::advance(1000);
    ASSERT_EQ(decode(lost), -1);
    EXPECT_EQ(eventCount("SS0010201"), 1);
    EXPECT_EQ(mailCount(), 2);

    // Back: the return event with its mail.
    ASSERT_EQ(decode(StatusReply()), -1);
    EXPECT_EQ(eventCount("SS0020201"), 1);
    EXPECT_EQ(mailCount(), 3);

    // Disabled: no status, no event, no mail.
    mfISensorRecord(G, B, 1).Enable = QStringLiteral("0");
    Clock::advance(1000);
    ASSERT_EQ(decode(lost), -1);
    EXPECT_EQ(th2.Status, "-");
    EXPECT_EQ(th2.Reading01, "-");
    EXPECT_EQ(events().size(), 2);
    EXPECT_EQ(mailCount(), 3);
}

TEST_F(EcBoxStatus, WaterAndSmokeStates)
{
    StatusReply wet;
    wet.set(Water1State, "1"); // water 1 alarm
    wet.set(SmokeShock2, "1"); // smoke / shock 2 alarm
    ASSERT_EQ(decode(wet), -1);
    EXPECT_EQ(mfISensorRecord(G, B, 4).SubStatus01, "1");
    EXPECT_EQ(mfISensorRecord(G, B, 3).SubStatus01, "1");
    EXPECT_EQ(mfISensorRecord(G, B, 3).Status, "1");
    ASSERT_EQ(decode(StatusReply()), -1);
    // The counts are taken after both decodes, so each sensor has one row for its alarm and one
    // for its end.
    EXPECT_EQ(eventCount("SS0140204"), 1);
    EXPECT_EQ(eventCount("SS0130204"), 1);
    EXPECT_EQ(eventCount("SS0160203"), 1);
    EXPECT_EQ(eventCount("SS0150203"), 1);
}

TEST_F(EcBoxStatus, RefusedSensorWriteRestoresItsRecord)
{
    // Makes the write of the sensor row fail while the rest of the database keeps working.
    db.connection().execute(
        QStringLiteral("ALTER TABLE \"tb_MFISensor\" RENAME TO \"tb_MFISensor_away\""));
    StatusReply lost;
    lost.set(TH2TempState, "-").set(TH2Temp, "-").set(TH2HumidState, "-").set(TH2Humid, "-");
    ASSERT_EQ(decode(lost), -1);
    const MFISensorRecord &th2 = mfISensorRecord(G, B, 1);
    // The refused write puts the record back to its state before the reply, but the event row
    // written by then stays.
    EXPECT_EQ(th2.Status, "-");
    EXPECT_EQ(th2.PrevState, -1);
    EXPECT_EQ(eventCount("SS0010201"), 1);
    db.connection().execute(
        QStringLiteral("ALTER TABLE \"tb_MFISensor_away\" RENAME TO \"tb_MFISensor\""));
    ASSERT_EQ(decode(lost), -1);
    EXPECT_EQ(th2.Status, "0");
    // Because the record was put back, the same reply looks like a new loss and is reported a
    // second time.
    EXPECT_EQ(eventCount("SS0010201"), 2);
    EXPECT_TRUE(errorLines().isEmpty());
}

TEST_F(EcBoxStatus, BadBoxAddressIsLoggedAndWritesNothing)
{
    // "AB" already fails as a number in step 1. "16" converts but is refused as an index in step
    // 2. Both calls return 0.
    EXPECT_EQ(decode(StatusReply().set(Address, "AB")), 0);
    EXPECT_EQ(decode(StatusReply().set(Address, "16")), 0);
    const QStringList lines = errorLines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].contains("ERROR_toAnalyzeData_HxxMFIO erro_code(1) : 13, Type mismatch"));
    EXPECT_TRUE(lines[1].contains("ERROR_toAnalyzeData_HxxMFIO erro_code(2) : 9, "));
    EXPECT_EQ(mfRecord(G, B).ReplySeen[0], 0);
    // Configuring the box fills only the records in memory, so any row here would have come from
    // the decoder.
    EXPECT_EQ(countOf(QStringLiteral("tb_MF")), 0);
}

} // namespace
} // namespace vxt
