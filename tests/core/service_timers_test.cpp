/*
 * Checks the service's periodic ticks: alarm mail, orderly shutdown, request time-out and log
 * sampling. No test waits for a timer to fire; it fills the records in memory, sets the clock,
 * calls the tick function and reads the tables, records and flags. The clock moves only when a
 * test sets it, so limits can be tested to the second. What is due depends on texts kept in the
 * records and the system state, such as LastLogTime and TodayText, so a test first sets those that
 * would make an unrelated part of the tick run.
 */
#include "tests/core/core_fixture.h"

#include "foundation/ini_text_file.h"
#include "link/device_request_entry.h"

#include <QDir>
#include <QFileInfo>
#include <ctime>
#include <vector>

using namespace vxt;
using namespace vxt::test;

namespace {

// Joins the fields of a queued device request in the expected texts below.
const QChar RS(30);

// Opens the store and empties the request, mail and log tables, since most tests count rows. Until
// a test calls at(), the clock reads 2024/03/07 14:05:09, as the balloon texts of the shutdown
// test show.
class ServiceTimers : public CoreTest
{
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        // The base SetUp may have skipped the test, which ends only that function; without this
        // check the store would be opened all the same.
        if (IsSkipped())
            return;
        openStore();
        for (const char *table :
             {"tb_Request", "tb_SMTPList", "tb_MFLogGroup01", "tb_DoorLogGroup01",
              "tb_PDULogGroup01V1", "tb_PDUOutletLogGroup01V1", "tb_PDUSensorLogGroup01",
              "tb_PDUkWhLogGroup01V1", "tb_FanUnitLogGroup01"})
            sql(QStringLiteral("DELETE FROM \"%1\"").arg(QLatin1String(table)));
    }

    // Fixes the clock at a day of March 2024 in local time. It stands still until the next call,
    // so several ticks can run at the same second.
    void at(int day, int hour, int minute, int second)
    {
        Clock::setFixed(QDateTime(QDate(2024, 3, day), QTime(hour, minute, second)));
    }

    // Group 0 connected, box 0 and PDU 0 enabled and scanned.
    void connectedPDU()
    {
        // The box and the PDU log only if the whole chain is in order: group connected, box
        // enabled and connected, PDU enabled, connected and not scanning. Tests break one link of
        // this chain at a time.
        configureGroup(0, "1", loopbackAddress(90));
        ipdGroupRecord(0).Status = QStringLiteral("1");
        MFRecord &box = mfRecord(0, 0);
        box.MFID = QStringLiteral("0101");
        box.MFLevel = QStringLiteral("01");
        box.GroupID = QStringLiteral("01");
        box.Enable = QStringLiteral("1");
        // "0" means that no scan is running; with "1" on the PDU neither it nor its outlets write
        // rows.
        box.SearchStatus = QStringLiteral("0");
        box.MFStatus = QStringLiteral("1");
        PDURecord &pdu = pduRecord(0, 0, 0);
        pdu.PDUID = QStringLiteral("010101");
        pdu.MFID = box.MFID;
        pdu.PDULevel = QStringLiteral("01");
        pdu.Enable = QStringLiteral("1");
        pdu.SearchStatus = QStringLiteral("0");
        pdu.PDUStatus = QStringLiteral("1");
        pdu.RTCStatus = QStringLiteral("0");
        pdu.ReplySeen[0] = 1; // it has answered since its reset
    }
};

// Alarm mail tick ----------------------------------------------------------------------------

TEST_F(ServiceTimers, TheMailTickOffersTheOldestMailOnlyWhileAlarmMailIsOn)
{
    const QString cache = folder.path() + QStringLiteral("EmailServ/Cache/");
    ASSERT_TRUE(QDir().mkpath(cache));
    vxt->mail().setSMTPCache(cache);
    vxt->mail().setControlInterval(20);
    vxt->mail().setSendTimeLimit(500);
    vxt->mail().toOpenConn(db.connectionString(), QStringLiteral("P"));
    // The waiting mail is a row that names a file, so the file is written first.
    toSETIniFile("Mail", "Title", "t", cache + QStringLiteral("m1.ini"));
    sql(QStringLiteral("INSERT INTO \"tb_SMTPList\" VALUES ('k1', ?, '2024/03/07 14:00:00')"),
        {cache + QStringLiteral("m1.ini")});

    // An empty text and texts that are no number count as off and raise nothing. The same mail
    // waits through all five rounds, so only the switch can be holding it back.
    for (const char *off : {"0", "", "-", "False", "abc"}) {
        smtpServerRecord().Enable = QString::fromLatin1(off);
        vxt->tmr_SMTP_Timer();
        EXPECT_FALSE(vxt->mail().mailInProgress()) << "switch '" << off << "'";
        EXPECT_EQ(vxt->MailBusy, 0);
    }
    smtpServerRecord().Enable = QStringLiteral("1");
    vxt->tmr_SMTP_Timer();
    // The tick only starts the mail: it returns with MailBusy at 0 while the sending goes on, so
    // that flag does not tell whether a mail is under way.
    EXPECT_TRUE(vxt->mail().mailInProgress());
    EXPECT_EQ(vxt->MailBusy, 0);
    // The connection is closed only after the mail has ended, whatever its outcome.
    waitUntil([&] { return !vxt->mail().mailInProgress(); }, 3000);
    vxt->mail().toCloseConn();
}

// Orderly shutdown ---------------------------------------------------------------------------

TEST_F(ServiceTimers, TheShutdownWaitsForBusyTimersThenStopsEverything)
{
    vxt->createLink(1);
    // Starts the link's main timer, so that the later checks can tell a link that still runs from
    // one that was stopped.
    vxt->link(1)->ToStart_IPD(loopbackAddress(91), QStringLiteral("digest"), true);
    for (QTimer *timer : {&vxt->tmr_Log, &vxt->tmr_SMTP, &vxt->tmr_Backup, &vxt->tmr_RequestHandler,
                          &vxt->tmr_RequestTimeout})
        timer->start();
    vxt->tmr_Closing.start();
    // Stands in for a backup in progress; it alone keeps the shutdown waiting.
    vxt->backup().BackupBusy = true;

    // Two ticks show that the wait repeats: the timers are stopped and the state is 3, but
    // tmr_Closing stays active to look again, and each tick shows one balloon.
    vxt->tmr_Closing_Timer();
    vxt->tmr_Closing_Timer();
    EXPECT_EQ(serviceState(), "3");
    for (QTimer *timer : {&vxt->tmr_Log, &vxt->tmr_SMTP, &vxt->tmr_Backup, &vxt->tmr_RequestHandler,
                          &vxt->tmr_RequestTimeout})
        EXPECT_FALSE(timer->isActive());
    EXPECT_EQ(systemState().ClosedFlag, 0);
    EXPECT_TRUE(vxt->tmr_Closing.isActive());
    EXPECT_TRUE(vxt->link(1)->isMainTimerEnabled()) << "links run until the wait is over";
    EXPECT_EQ(balloons,
              QStringList({"long:2024/03/07 14:05:09: Stopping VXT-03 ...",
                           "long:2024/03/07 14:05:09: Stopping VXT-03 ..."}));

    // The row is spoilt on purpose, so the value VXT-03 found below can only have been written by
    // the tick that completes the shutdown.
    sql(QStringLiteral("UPDATE \"tb_SystemStatus\" SET \"Value\" = 'x' WHERE \"Idx\" = 'Model'"));
    vxt->backup().BackupBusy = false;
    vxt->tmr_Closing_Timer();
    EXPECT_EQ(serviceState(), "0");
    EXPECT_EQ(cell("tb_SystemStatus", "Idx", "Model", "Value"), "VXT-03");
    EXPECT_EQ(systemState().ClosedFlag, -1);
    EXPECT_FALSE(vxt->tmr_Closing.isActive());
    EXPECT_FALSE(vxt->link(1)->isMainTimerEnabled());
    // The two waiting ticks showed one balloon each and the completing tick two, 1 + 1 + 2 = 4;
    // the further tick below adds one more and makes 5.
    EXPECT_EQ(balloons.size(), 4);
    EXPECT_EQ(balloons.last(), "short:2024/03/07 14:05:09: Stopping VXT-03 ...");

    // A further tick stops at the wait; the store is closed, so nothing is written.
    vxt->tmr_Closing_Timer();
    EXPECT_EQ(serviceState(), "0");
    EXPECT_EQ(balloons.size(), 5);
}

// A shutdown may come before anything was loaded. It must then neither wait nor fail on the
// unopened connections or on links that were never created.
TEST_F(ServiceTimers, AShutdownBeforeTheLoadingCompletesAtItsFirstTick)
{
    // A window whose store and mail connections were never opened.
    F_VXT fresh;
    int shown = 0;
    fresh.shell.showBallonTips = [&](const QString &, bool) {
        ++shown;
    };
    fresh.tmr_Closing.start();
    fresh.tmr_Closing_Timer();
    EXPECT_EQ(systemState().ClosedFlag, -1);
    EXPECT_FALSE(fresh.tmr_Closing.isActive());
    // One balloon on entering the tick and one on completing it, as in a shutdown after loading.
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(fresh.link(1), nullptr);
}

// Request time-out timer ---------------------------------------------------------------------

TEST_F(ServiceTimers, TakenRequestsAgeOnEveryEleventhTickAndGoAtTheFourthAgeing)
{
    // Two rows that differ in Status: '0' is a request already taken and '1' one still waiting.
    // Only the taken one may age.
    sql(QStringLiteral("INSERT INTO \"tb_Request\" (\"RequestID\", \"Status\", \"Timeout\") "
                       "VALUES ('taken', '0', '0'), ('waiting', '1', '0')"));
    const auto timeout = [this] {
        return cell("tb_Request", "RequestID", "taken", "Timeout");
    };
    // The clock's own date, so the new-day part of the tick stays out of this test.
    systemState().TodayText = QStringLiteral("20240307");
    // The counter must pass 10 before anything ages, so ageing falls on ticks 11, 22, 33 and 44.
    // Timeout reads 1, 2 and 3 after the first three, and the fourth deletes the row and does not
    // write 4.
    for (int tick = 1; tick <= 10; ++tick)
        vxt->tmr_RequestTimeout_Timer();
    EXPECT_EQ(timeout(), "0");
    EXPECT_EQ(vxt->RequestTimeoutTicks, 10);
    vxt->tmr_RequestTimeout_Timer();
    EXPECT_EQ(timeout(), "1");
    EXPECT_EQ(vxt->RequestTimeoutTicks, 0);
    for (int tick = 12; tick <= 33; ++tick)
        vxt->tmr_RequestTimeout_Timer();
    EXPECT_EQ(timeout(), "3");
    for (int tick = 34; tick <= 44; ++tick)
        vxt->tmr_RequestTimeout_Timer();
    EXPECT_EQ(timeout(), "<no row>");
    EXPECT_EQ(cell("tb_Request", "RequestID", "waiting", "Timeout"), "0");
    EXPECT_EQ(vxt->RequestTimeoutBusy, 0);
}

// Four PDUs are prepared, but only two may get a clock command: one of the older protocol and one
// of the newer. The third has not answered since its reset, and the fourth belongs to a box that
// is not connected.
TEST_F(ServiceTimers, TheFirstTickOfANewDaySetsTheClockOfEveryConnectedPDU)
{
    connectedPDU();
    pduRecord(0, 0, 0).OlderProtocol = 1;
    PDURecord &newer = pduRecord(0, 0, 1);
    // The reference points into the model, so this copies the whole record over PDU 1; the line
    // after it then changes the one field that matters.
    newer = pduRecord(0, 0, 0);
    newer.OlderProtocol = 0;
    mfRecord(0, 1) = mfRecord(0, 0);
    // The copied PDU below is ready in every other way, so its missing command is due to the box
    // alone.
    mfRecord(0, 1).MFStatus = QStringLiteral("0");
    pduRecord(0, 1, 0) = pduRecord(0, 0, 0);
    // Not answered since its reset: its protocol, and so its clock command, is unknown.
    pduRecord(0, 0, 2) = pduRecord(0, 0, 0);
    pduRecord(0, 0, 2).ReplySeen = {};
    systemState().TodayText = QStringLiteral("20240307");

    vxt->tmr_RequestTimeout_Timer();
    EXPECT_TRUE(vxt->link(0)->deviceRequests(0).isEmpty()) << "same date: nothing";

    // TodayText still holds 20240307, so this is the first tick that sees the new date.
    at(8, 0, 0, 40);
    vxt->tmr_RequestTimeout_Timer();
    // The command differs by protocol, 0x06W for the older and 1T01W for the newer, and the fifth
    // field is 00 for PDU 0 and 01 for PDU 1.
    const QString older = QStringList({"", "", "0x06W", "00", "00", "", "", "", ""}).join(RS);
    const QString latest = QStringList({"", "", "1T01W", "00", "01", "", "", "", ""}).join(RS);
    // PDU 0 is visited first, and PDU 1's entry is then put ahead of it, so the order here is the
    // reverse of the visit.
    EXPECT_EQ(vxt->link(0)->deviceRequests(0), QStringList({latest, older}))
        << "each queued in front";
    EXPECT_TRUE(vxt->link(0)->deviceRequests(1).isEmpty()) << "its box is not connected";
    EXPECT_EQ(systemState().TodayText, "20240308");

    // TodayText now matches the clock, so a second tick on the same day adds nothing.
    vxt->tmr_RequestTimeout_Timer();
    EXPECT_EQ(vxt->link(0)->deviceRequests(0).size(), 2);
}

TEST_F(ServiceTimers, OneTimeSchedulesExpireOnceTheirMinuteHasPassed)
{
    systemState().TodayText = QStringLiteral("20240307");
    // Puts a schedule for 14:05 into the first place of a box. The reset comes first, so fields
    // not named here hold their defaults and not values from before. The name "mine" shows later
    // whether the schedule was reset.
    const auto schedule = [](int box, const char *action, const char *month, const char *date) {
        ResetMFOutletSchedule(0, box, 0);
        MFOutletScheduleRecord &r = mfOutletScheduleRecord(0, box, 0);
        r.Enable = QStringLiteral("1");
        r.Action = QString::fromLatin1(action);
        r.Month = QString::fromLatin1(month);
        r.Date = QString::fromLatin1(date);
        r.Hour = QStringLiteral("14");
        r.Minute = QStringLiteral("05");
        r.Name = QStringLiteral("mine");
    };
    // Of the four, only the first may expire: it has action 1 and its date is today. The second
    // has the repeating action 0, the third names 30 February, and the fourth is due tomorrow.
    schedule(0, "1", "03", "07");
    schedule(1, "0", "03", "07");
    schedule(2, "1", "02", "30");
    schedule(3, "1", "03", "08");
    // Replaces any row with this key, so the insert cannot clash and the table starts with the
    // same name as the record.
    sql(QStringLiteral("DELETE FROM \"tb_MFOutletSchedule\" WHERE \"ScheduleID\" = '010101'"));
    sql(QStringLiteral("INSERT INTO \"tb_MFOutletSchedule\" (\"ScheduleID\", \"Name\", \"Enable\") "
                       "VALUES ('010101', 'mine', '1')"));

    at(7, 14, 5, 59);
    vxt->tmr_RequestTimeout_Timer();
    EXPECT_EQ(mfOutletScheduleRecord(0, 0, 0).Name, "mine") << "within its minute";

    // The limit is the end of the minute and not its start: at 14:05:59 the schedule was still
    // kept, one second later it goes back to its defaults in memory and in the table.
    at(7, 14, 6, 0);
    vxt->tmr_RequestTimeout_Timer();
    EXPECT_EQ(mfOutletScheduleRecord(0, 0, 0).Name, "OutletSchedule_1");
    EXPECT_EQ(mfOutletScheduleRecord(0, 0, 0).Enable, "0");
    EXPECT_EQ(cell("tb_MFOutletSchedule", "ScheduleID", "010101", "Name"), "OutletSchedule_1");
    EXPECT_EQ(mfOutletScheduleRecord(0, 1, 0).Name, "mine") << "a repeating schedule stays";
    EXPECT_EQ(mfOutletScheduleRecord(0, 2, 0).Name, "mine") << "no such date: left alone";
    EXPECT_EQ(mfOutletScheduleRecord(0, 3, 0).Name, "mine") << "not yet come";
    EXPECT_TRUE(errorLines().isEmpty()) << errorLines().join("\n").toStdString();
}

// Log sampling timer -------------------------------------------------------------------------

TEST_F(ServiceTimers, ADeviceLogsAtTheFirstTickStrictlyPastItsInterval)
{
    connectedPDU();
    mfRecord(0, 0).LastLogTime = QStringLiteral("2024/03/07 10:00:00");
    pduRecord(0, 0, 0).LastLogTime = QStringLiteral("2024/03/07 10:00:00");
    pduRecord(0, 0, 0).LogInterval = QStringLiteral("3600");
    // A date of today keeps the daily kWh pass out of the tick.
    systemState().LastKWhLogTime = QStringLiteral("2024/03/07 10:00:00");

    at(7, 10, 10, 0);
    vxt->tmr_Log_Timer();
    EXPECT_EQ(countOf("tb_MFLogGroup01"), 0) << "600 s exactly is not past the interval";

    // The box's interval is 600 s. At 10:10:00 exactly 600 s have passed and nothing is written;
    // at 10:10:01 it is 601 s and the row is due. The time of the row then becomes the start of
    // the next interval.
    at(7, 10, 10, 1);
    vxt->tmr_Log_Timer();
    EXPECT_EQ(countOf("tb_MFLogGroup01"), 1);
    EXPECT_EQ(mfRecord(0, 0).LastLogTime, "2024/03/07 10:10:01");
    EXPECT_EQ(countOf("tb_PDULogGroup01V1"), 0) << "the PDU keeps its own interval";

    // The PDU's last row is 602 s old, which is within its own 3600 s but past the 5 s set here.
    // The box logged one second ago and writes nothing more.
    currentSettings().Debug.debug_pdu_log_todb_interval = 5;
    at(7, 10, 10, 2);
    vxt->tmr_Log_Timer();
    EXPECT_EQ(countOf("tb_PDULogGroup01V1"), 1) << "the debug interval replaces the PDU's";
    EXPECT_EQ(countOf("tb_PDUSensorLogGroup01"), 1);
    EXPECT_EQ(countOf("tb_MFLogGroup01"), 1);
    EXPECT_EQ(vxt->LogBusy, 0);
    EXPECT_TRUE(errorLines().isEmpty()) << errorLines().join("\n").toStdString();
}

// With the clock behind the last row, the distance counts in either direction. At 09:59:59 it is 1
// s, at 09:50:00 exactly 600 s, and at 09:49:59 it is 601 s, so only the last writes a row.
// Without this, a device would stay silent until the clock had caught up.
TEST_F(ServiceTimers, AClockSetBackBehindTheLastRowLogsOnceTheIntervalLiesBetweenThem)
{
    connectedPDU();
    pduRecord(0, 0, 0).LastLogTime = QStringLiteral("2024/03/07 10:00:00");
    pduRecord(0, 0, 0).LogInterval = QStringLiteral("3600");
    systemState().LastKWhLogTime = QStringLiteral("2024/03/07 10:00:00");
    // The box's last row at 10:00:00, its interval 600 s; the clock set back before it.
    struct Tick
    {
        int minute;
        int second;
        bool due;
    };
    const Tick ticks[] = {{59, 59, false}, {50, 0, false}, {49, 59, true}};
    qint64 rows = 0;
    for (const Tick &tick : ticks) {
        // Set again before every tick, because a tick that logs moves it to the current time.
        mfRecord(0, 0).LastLogTime = QStringLiteral("2024/03/07 10:00:00");
        at(7, 9, tick.minute, tick.second);
        vxt->tmr_Log_Timer();
        // Adds 1 for a tick that is due and 0 otherwise, so rows is the total expected so far.
        rows += tick.due;
        EXPECT_EQ(countOf("tb_MFLogGroup01"), rows) << "09:" << tick.minute << ":" << tick.second;
        EXPECT_EQ(mfRecord(0, 0).LastLogTime,
                  tick.due ? Clock::now().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"))
                           : QStringLiteral("2024/03/07 10:00:00"));
    }
    EXPECT_EQ(countOf("tb_PDULogGroup01V1"), 0) << "601 s are within the PDU's hour";
    EXPECT_TRUE(errorLines().isEmpty()) << errorLines().join("\n").toStdString();
}

// The local zone for the length of a test; the one before it comes back after.
class LocalZone
{
public:
    // Notes whether TZ was set as well as its value, since an unset variable and an empty one are
    // different states to restore. The change holds for the whole process; tzset makes the C
    // library read the variable again.
    explicit LocalZone(const char *zone)
        : wasSet_(qEnvironmentVariableIsSet("TZ")), saved_(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    // Runs on each way out of the test, including a failed ASSERT, so the zone does not leak into
    // later tests.
    ~LocalZone()
    {
        if (wasSet_)
            qputenv("TZ", saved_);
        else
            qunsetenv("TZ");
        tzset();
    }
    // A copy would restore the zone a second time, possibly while the first object is still in
    // use.
    LocalZone(const LocalZone &) = delete;
    LocalZone &operator=(const LocalZone &) = delete;

private:
    bool wasSet_;
    QByteArray saved_;
};

// In Berlin the wall clock skips 02:00 to 03:00 on 2024/03/31 and reads 02:00 to 03:00 twice
// on 2024/10/27: a log interval stays in real seconds across both.
TEST_F(ServiceTimers, LogIntervalsAreRealSecondsAcrossDaylightSavingChanges)
{
    // Without the zone's data the time functions would not follow Berlin's rules, and the figures
    // below would not hold.
    if (!QFileInfo::exists(QStringLiteral("/usr/share/zoneinfo/Europe/Berlin")))
        GTEST_SKIP() << "this machine has no zone data for Europe/Berlin";
    const LocalZone berlin("Europe/Berlin");
    // Checks that the zone has really taken effect before anything relies on it: 1711846500 is
    // 00:55 UTC, which is 01:55 in winter time.
    ASSERT_EQ(
        QDateTime::fromSecsSinceEpoch(1711846500).toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")),
        "2024/03/31 01:55:00")
        << "the zone is not in effect";
    connectedPDU();
    PDUOutletRecord &outlet = pduOutletRecord(0, 0, 0, 0);
    outlet.OutletID = QStringLiteral("01010101");
    struct Tick
    {
        qint64 after; // seconds since the last row before the change
        int rows; // rows of each device so far
        const char *lastRow;
    };
    struct Case
    {
        const char *name;
        const char *lastRow; // a reading the wall clock makes once
        qint64 lastRowSeconds; // since 1970 UTC
        const char *interval;
        std::vector<Tick> ticks;
    };
    // In spring 301 s look like 3901 s on the wall clock, which must not log at 600 s; the row
    // comes at 601 s, read as 03:05:01. In autumn the row at 3601 s is stamped 02:20:01. At 7201 s
    // the clock reads the same again, just 3600 s later, so nothing is due. At 7202 s the texts
    // lie one second apart but the real distance is 3601 s, and a row is written.
    const Case cases[] = {
        {"spring: 01:55 CET, then 03:00:01 CEST is 301 s later",
         "2024/03/31 01:55:00",
         1711846500,
         "600",
         {{301, 0, "2024/03/31 01:55:00"},
          {600, 0, "2024/03/31 01:55:00"},
          {601, 1, "2024/03/31 03:05:01"}}},
        {"autumn: 02:20:01 is read in summer time, then an hour later in winter time",
         "2024/10/27 01:20:00",
         1729984800,
         "3600",
         {{3601, 1, "2024/10/27 02:20:01"},
          {7201, 1, "2024/10/27 02:20:01"},
          {7202, 2, "2024/10/27 02:20:02"}}},
    };
    const QStringList tables {"tb_MFLogGroup01", "tb_PDULogGroup01V1", "tb_PDUOutletLogGroup01V1"};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The expected counts start from nothing in each case, so the rows of the case before must
        // go.
        for (const QString &table : tables)
            sql(QStringLiteral("DELETE FROM \"%1\"").arg(table));
        // Box, PDU and outlet get the same last row and, below, the same interval, so one set of
        // expected values holds for all three tables.
        for (ModelText *lastRow :
             {&mfRecord(0, 0).LastLogTime, &pduRecord(0, 0, 0).LastLogTime, &outlet.LastLogTime})
            *lastRow = QString::fromLatin1(c.lastRow);
        mfRecord(0, 0).LogInterval = pduRecord(0, 0, 0).LogInterval = outlet.LogInterval
            = QString::fromLatin1(c.interval);
        systemState().LastKWhLogTime = QString::fromLatin1(c.lastRow);
        for (const Tick &tick : c.ticks) {
            SCOPED_TRACE(tick.after);
            // Set from seconds and not from a wall reading, because 02:20:01 occurs twice in the
            // autumn night and would not tell which one is meant.
            Clock::setFixed(QDateTime::fromSecsSinceEpoch(c.lastRowSeconds + tick.after));
            vxt->tmr_Log_Timer();
            for (const QString &table : tables)
                EXPECT_EQ(countOf(table), tick.rows) << table.toStdString();
            EXPECT_EQ(mfRecord(0, 0).LastLogTime, tick.lastRow);
            EXPECT_EQ(pduRecord(0, 0, 0).LastLogTime, tick.lastRow);
            EXPECT_EQ(outlet.LastLogTime, tick.lastRow);
        }
    }
    EXPECT_TRUE(errorLines().isEmpty()) << errorLines().join("\n").toStdString();
}

TEST_F(ServiceTimers, EachOutletIsDueByItsOwnIntervalAndLastRow)
{
    connectedPDU();
    // Box and PDU logged one second before the tick, so only the outlets can be due.
    mfRecord(0, 0).LastLogTime = QStringLiteral("2024/03/07 10:00:00");
    pduRecord(0, 0, 0).LastLogTime = QStringLiteral("2024/03/07 10:00:00");
    systemState().LastKWhLogTime = QStringLiteral("2024/03/07 10:00:00");
    struct Outlet
    {
        const char *lastRow;
        const char *interval;
        bool due;
    };
    // Neighbours that share one text and neighbours that differ in one of the two.
    const Outlet outlets[]
        = {{"2024/03/07 09:00:00", "3600", true},  {"2024/03/07 09:30:00", "3600", false},
           {"2024/03/07 09:00:00", "7200", false}, {"2024/03/07 09:00:00", "3600", true},
           {"2024/03/07 09:30:00", "600", true},   {"2024/03/07 09:30:00", "3600", false}};
    for (int o = 0; o < int(std::size(outlets)); ++o) {
        PDUOutletRecord &outlet = pduOutletRecord(0, 0, 0, o);
        // The last two digits count from 01 while the index counts from 0: index 0 gives 01010101.
        outlet.OutletID = QStringLiteral("010101%1").arg(o + 1, 2, 10, QChar(u'0'));
        outlet.LastLogTime = QString::fromLatin1(outlets[o].lastRow);
        outlet.LogInterval = QString::fromLatin1(outlets[o].interval);
    }

    at(7, 10, 0, 1);
    vxt->tmr_Log_Timer();
    for (int o = 0; o < int(std::size(outlets)); ++o)
        EXPECT_EQ(pduOutletRecord(0, 0, 0, o).LastLogTime,
                  outlets[o].due ? "2024/03/07 10:00:01" : outlets[o].lastRow)
            << "outlet " << o;
    EXPECT_EQ(countOf("tb_PDUOutletLogGroup01V1"), 3);
    EXPECT_TRUE(errorLines().isEmpty()) << errorLines().join("\n").toStdString();
}

TEST_F(ServiceTimers, ScanningOrDisconnectedDevicesWriteNoRows)
{
    connectedPDU();
    pduRecord(0, 0, 0).SearchStatus = QStringLiteral("1");
    pduOutletRecord(0, 0, 0, 0).OutletID = QStringLiteral("01010101");
    // The last rows are six days old, so the interval is long past and only the state of the
    // devices can hold the rows back.
    pduOutletRecord(0, 0, 0, 0).LastLogTime = QStringLiteral("2024/03/01 10:00:00");
    pduRecord(0, 0, 0).LastLogTime = QStringLiteral("2024/03/01 10:00:00");
    systemState().LastKWhLogTime = QStringLiteral("2024/03/07 10:00:00");
    vxt->tmr_Log_Timer();
    EXPECT_EQ(countOf("tb_PDULogGroup01V1"), 0);
    EXPECT_EQ(countOf("tb_PDUOutletLogGroup01V1"), 0);

    pduRecord(0, 0, 0).SearchStatus = QStringLiteral("0");
    ipdGroupRecord(0).Status = QStringLiteral("0");
    vxt->tmr_Log_Timer();
    EXPECT_EQ(countOf("tb_PDULogGroup01V1"), 0);
    // LastLogTime is left alone while the device is not logged, so the first tick after it is
    // connected again is due at once and writes both rows.
    EXPECT_EQ(pduRecord(0, 0, 0).LastLogTime, "2024/03/01 10:00:00") << "its clock stands still";

    ipdGroupRecord(0).Status = QStringLiteral("1");
    vxt->tmr_Log_Timer();
    EXPECT_EQ(countOf("tb_PDULogGroup01V1"), 1);
    EXPECT_EQ(countOf("tb_PDUOutletLogGroup01V1"), 1);
}

TEST_F(ServiceTimers, FlaggedPDUsWriteOneKWhRowAtTheFirstTickAfterMidnight)
{
    connectedPDU();
    SystemState &state = systemState();
    state.LastKWhLogTime = QStringLiteral("2024/03/07 10:00:00");
    // -1 flags the PDU as having new kWh values; the daily pass writes a row for it and then
    // clears the flag to 0.
    state.PDUKWhChanged(0, 0, 0) = -1;
    state.CircuitKWhTotal(0, 0, 0, 0) = QStringLiteral("00000012");
    ipdGroupRecord(0).Status = QStringLiteral("0"); // the pass ignores the device's state

    // More than 13 hours have passed, but the date is still that of the last pass; it is the
    // change of date that counts.
    at(7, 23, 59, 59);
    vxt->tmr_Log_Timer();
    EXPECT_EQ(countOf("tb_PDUkWhLogGroup01V1"), 0);

    at(8, 0, 0, 1);
    vxt->tmr_Log_Timer();
    EXPECT_EQ(countOf("tb_PDUkWhLogGroup01V1"), 1) << errorLines().join("\n").toStdString();
    EXPECT_EQ(state.PDUKWhChanged(0, 0, 0), 0);
    EXPECT_EQ(state.CircuitKWhTotal(0, 0, 0, 0), "-");
    // Only the date is stored, which stands for midnight. The next pass therefore waits for the
    // next date, not for 24 hours after this tick.
    EXPECT_EQ(state.LastKWhLogTime, "2024/03/08");

    // Flagged again on the same day, the PDU has something to write but no pass is due.
    state.PDUKWhChanged(0, 0, 0) = -1;
    at(8, 9, 0, 0);
    vxt->tmr_Log_Timer();
    EXPECT_EQ(countOf("tb_PDUkWhLogGroup01V1"), 1) << "waits for the next midnight";

    // The debug interval replaces the wait for midnight: at 09:00 the stored midnight is 32400 s
    // back, well past 60 s.
    currentSettings().Debug.debug_kwh_log_todb_interval = 60;
    vxt->tmr_Log_Timer();
    EXPECT_EQ(countOf("tb_PDUkWhLogGroup01V1"), 2) << "more than 60 s past that midnight";
}

TEST_F(ServiceTimers, AKWhRowThatCannotBeWrittenKeepsItsCounters)
{
    connectedPDU();
    SystemState &state = systemState();
    state.LastKWhLogTime = QStringLiteral("2024/03/06 10:00:00");
    state.PDUKWhChanged(0, 0, 0) = -1;
    state.CircuitKWhTotal(0, 0, 0, 0) = QStringLiteral("00000012");
    // Renaming the table makes the insert of the kWh row fail while the rest of the store still
    // works.
    sql(QStringLiteral("ALTER TABLE \"tb_PDUkWhLogGroup01V1\" RENAME TO \"hidden\""));
    vxt->tmr_Log_Timer();
    // The flag and the counter are cleared only after a row was written, so the counted energy is
    // not lost with a failed insert. The date of the pass moves on all the same.
    EXPECT_EQ(state.PDUKWhChanged(0, 0, 0), -1);
    EXPECT_EQ(state.CircuitKWhTotal(0, 0, 0, 0), "00000012");
    EXPECT_EQ(state.LastKWhLogTime, "2024/03/07");
}

TEST_F(ServiceTimers, ALogIntervalThatIsNoNumberStopsTheTickWithItsPosition)
{
    connectedPDU();
    systemState().LastKWhLogTime = QStringLiteral("2024/03/07 10:00:00");
    pduRecord(0, 0, 0).LogInterval = QStringLiteral("ten");
    vxt->tmr_Log_Timer();
    // The line carries the loop positions at which the tick stopped, here all 0 for the first PDU
    // of the first box, so the record with the bad interval can be found.
    EXPECT_EQ(errorLines(),
              QStringList({"ERROR_tmr_Log_Timer erro_code(6) : (x0/x1/x2/x3=0/0/0/0), "
                           "13, Type mismatch"}));
    // The flag is cleared after a failure too; left set, it would make the tick look as if it were
    // still running.
    EXPECT_EQ(vxt->LogBusy, 0);
}

TEST_F(ServiceTimers, TheUnloadAllFlagSwitchesTheLogTimerOff)
{
    connectedPDU();
    // Six days old, so the box would be due: the empty table shows that the tick stops before it
    // samples anything.
    mfRecord(0, 0).LastLogTime = QStringLiteral("2024/03/01 10:00:00");
    vxt->tmr_Log.start();
    systemState().UnloadAllFlag = -1;
    vxt->tmr_Log_Timer();
    // The tick switches off its own timer when it finds the flag set, so no further ticks follow.
    EXPECT_FALSE(vxt->tmr_Log.isActive());
    EXPECT_EQ(countOf("tb_MFLogGroup01"), 0);
}

} // namespace
