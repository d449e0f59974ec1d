/*
 * Drives the timer handler of the daily log backup tick by tick and checks what a run leaves
 * behind: balloons, captions, the time of the last run, error lines and files. A tick first fixes
 * the clock and then calls the handler directly, so the tests wait for no real timer. Tests that
 * export rows write them through the store, let the run flag them in the log register, and compare
 * the files with the store's own query for the day. The device model and the system state are
 * reached through global functions, so the fixture resets the model and the last run's time before
 * a test.
 */
#include "foundation/date_text.h"
#include "foundation/device_model.h"
#include "reports/backup_tree.h"
#include "reports/daily_log_backup.h"
#include "store/u_database.h"
#include "tests/reports/reports_fixture.h"
#include "tests/support/test_database.h"

namespace vxt {
namespace {

// The last run a test starts from unless it sets its own. Without a debug interval a tick later on
// 7 March is not due, and the first one on 8 March is.
const QDateTime StartOfRun(QDate(2024, 3, 7), QTime(10, 0));
// Separates the parts of a device event text that is handed to the store.
const QString RS = QString(QChar(30));

// The hooks take the place of the program's timer and windows and record what the backup tells
// them. A test can also use a hook to change state in the middle of a run, while the handler is
// still at work.
class DailyLogBackupTest : public test::ReportsTest
{
protected:
    void SetUp() override
    {
        test::ReportsTest::SetUp();
        // The model outlives a test, so levels and names left by an earlier one would otherwise
        // turn up in this test's rows.
        resetDeviceModel();
        systemState().LastBackupDate = StartOfRun;
        backup.switchTimerOff = [this] {
            ++timerSwitchedOff;
        };
        backup.showBallonTips = [this](const QString &text, bool longBalloon) {
            // The first 19 characters are the moment of the balloon. They are cut off so that the
            // expected lists need no times, and [short] marks a balloon shown with longBalloon
            // false.
            balloons << text.mid(19) + (longBalloon ? "" : " [short]");
            // The part cut off is compared with the clock at the time of the call, so a balloon
            // that follows Clock::advance must carry the later moment.
            EXPECT_TRUE(text.startsWith(DateToText(Clock::now(), 0))) << text.toStdString();
            // Called after the text is recorded, so a test that acts here finds this balloon
            // already in the list.
            if (onBalloon)
                onBalloon(text.mid(19));
        };
        backup.caption = [this](const QString &c) {
            captions << c;
        };
    }
    void TearDown() override
    {
        // This depends on the database being available, not on openStore having been called. The
        // close is therefore also reached in tests that never opened the store.
        if (db.available())
            store.toCloseConn();
        test::ReportsTest::TearDown();
    }
    // The store of a database of the test's own, the log register on the same database.
    void openStore()
    {
        // The log register connects through this template and not through the store's connection.
        // Both must lead to the same database, or the run finds no rows to flag.
        currentSettings().DB.ConnectionTemplate = db.connectionString();
        store.toOpenConn(db.connectionString(), QStringLiteral("P"));
        objects.Database = &store;
    }
    void tickAt(const QDateTime &moment)
    {
        // The clock has to stand at the moment before the handler runs, because the handler
        // compares it with LastBackupDate.
        Clock::setFixed(moment);
        backup.tmr_Backup_Timer();
    }
    // The day a query gives for a device, as the backup file must hold it.
    QStringList dayOf(const char *mode, const QString &day, int g, int b, int u = 0, int i = 0)
    {
        // Positions count from 0 while levels and file names count from 1: g 0 and b 2 ask for
        // group 1, box 3.
        QStringList rows;
        store.ToGET_Log_Date(QString::fromLatin1(mode), day, rows, g, b, u, i);
        return rows;
    }
    static QStringList fullRun()
    {
        // The balloons of a run that reaches its end, 17 in all: the start, one without a
        // percentage, 14 with one, and the closing one, which is the one short balloon.
        QStringList b {": Log backup processor is starting ...",
                       ": Log backup processor is writing files..."};
        for (const char *p : {"10%", "20%", "30%", "40%", "50%", "60%", "70%", "80%", "85%", "90%",
                              "95%", "96%", "97%", "98%"})
            b << QStringLiteral(": Log backup processor is writing files...") + p;
        b << ": Log backup processor is accomplished successfully. [short]";
        return b;
    }

    test::TestDatabase db;
    U_Database store;
    // Built before openStore sets objects.Database, so the tests rely on the backup seeing later
    // changes to objects.
    DailyLogBackup backup {objects};
    QStringList balloons;
    QStringList captions;
    int timerSwitchedOff = 0;
    std::function<void(const QString &)> onBalloon;
};

// The time test alone: with the backup switched off, a run that passes it only moves the
// time of the last run on.
TEST_F(DailyLogBackupTest, RunsOncePerChangeOfDayOrAfterTheDebugInterval)
{
    // With the export off no store or database is needed, and LastBackupDate alone shows whether
    // the time test passed.
    backupSettingRecord().DataControl = QStringLiteral("0");
    struct Case
    {
        const char *what;
        qint16 interval;
        QDateTime last, now;
        bool runs;
    };
    const QDate day(2024, 3, 7);
    // With interval 0 a run is due when the date differs, in either direction. With interval 30
    // the date no longer counts: exactly 30 seconds are not enough, 31 are, and the 20 seconds
    // from 23:59:50 to 00:00:10 cross midnight without a run. A clock set back by a minute counts
    // as passed.
    const Case cases[] = {
        {"same day", 0, QDateTime(day, QTime(10, 0)), QDateTime(day, QTime(23, 59, 59)), false},
        {"after midnight", 0, QDateTime(day, QTime(10, 0)), QDateTime(day.addDays(1), QTime(0, 0)),
         true},
        {"days later", 0, QDateTime(day, QTime(23, 0)), QDateTime(day.addDays(5), QTime(1, 0)),
         true},
        {"clock set back a day", 0, QDateTime(day, QTime(0, 10)),
         QDateTime(day.addDays(-1), QTime(23, 50)), true},
        {"interval reached", 30, QDateTime(day, QTime(10, 0)), QDateTime(day, QTime(10, 0, 30)),
         false},
        {"interval passed", 30, QDateTime(day, QTime(10, 0)), QDateTime(day, QTime(10, 0, 31)),
         true},
        {"interval, clock back", 30, QDateTime(day, QTime(10, 0)), QDateTime(day, QTime(9, 59)),
         true},
        {"interval, midnight alone", 30, QDateTime(day, QTime(23, 59, 50)),
         QDateTime(day.addDays(1), QTime(0, 0, 10)), false},
    };
    for (const Case &c : cases) {
        currentSettings().Debug.debug_backup_log_tofile_interval = c.interval;
        systemState().LastBackupDate = c.last;
        tickAt(c.now);
        // A run that is due stores its own moment; a tick that is not due must leave the old one
        // untouched.
        EXPECT_EQ(systemState().LastBackupDate, c.runs ? c.now : c.last) << c.what;
        EXPECT_FALSE(backup.BackupBusy) << c.what;
    }
    EXPECT_TRUE(balloons.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(backupRoot()));
}

// The tick falls on the next day and would be due, but the end flag is looked at first. The day is
// not marked as done, so LastBackupDate still names 7 March.
TEST_F(DailyLogBackupTest, EndingProgramSwitchesTheTimerOffAndLeavesTheDayAlone)
{
    systemState().UnloadAllFlag = -1;
    tickAt(QDateTime(QDate(2024, 3, 8), QTime(0, 0, 1)));
    EXPECT_EQ(timerSwitchedOff, 1);
    EXPECT_EQ(systemState().LastBackupDate, StartOfRun);
    EXPECT_FALSE(backup.BackupBusy);
    EXPECT_TRUE(balloons.isEmpty());
}

TEST_F(DailyLogBackupTest, EndingProgramDuringTheRebuildStopsTheRunBeforeAnyPass)
{
    // Replaces the recording hook and raises the end flag at the first caption, which is when the
    // rebuild of the log register has just begun.
    backup.caption = [&](const QString &c) {
        captions << c;
        systemState().UnloadAllFlag = -1;
    };
    const QDateTime run(QDate(2024, 3, 8), QTime(0, 0, 1));
    tickAt(run);
    // No closing caption follows, since the rebuild returns without one when the flag is set.
    EXPECT_EQ(captions, QStringList({"optimizing log indexing  ... Begine"}));
    EXPECT_EQ(balloons, QStringList({": Log backup processor is starting ..."}));
    EXPECT_FALSE(backup.BackupBusy);
    // The time of the run is stored before the rebuild, so a run that is broken off still counts
    // as this day's run.
    EXPECT_EQ(systemState().LastBackupDate, run);
    EXPECT_TRUE(errorLogLines().isEmpty());
    // The timer is switched off by a tick that finds the flag already set when it starts, not by
    // the run during which the flag is raised.
    EXPECT_EQ(timerSwitchedOff, 0);
}

TEST_F(DailyLogBackupTest, FirstTickAfterMidnightExportsTheWholeStartDay)
{
    VXT_REQUIRE_DATABASE(db);
    openStore();
    // Group 1 box 3 (EC box, fan 9 of fan unit 2, the group's events), group 1 box 5 (outlet
    // 12 of PDU 2 of the older family) and group 2 box 3 (a three-phase PDU 1).
    mfRecord(0, 2).MFLevel = "03";
    // The comma is on purpose: it shows that names go into the file as they are, without quoting.
    mfRecord(0, 2).Name = "Rack, row 1";
    fanUnitRecord(0, 2, 1).FanUnitLevel = "02";
    fanUnitFanRecord(0, 2, 1, 8).FanLevel = "09";
    mfRecord(0, 4).MFLevel = "05";
    pduRecord(0, 4, 1).PDULevel = "02";
    pduOutletRecord(0, 4, 1, 11).OutletLevel = "12";
    mfRecord(1, 2).MFLevel = "03";
    pduRecord(1, 2, 0).PDULevel = "01";
    // Writes one round of rows at a given moment. The last argument of the PDU calls picks the
    // family: "1" goes to the older PDULog tables and "5" to the three-phase ones.
    const auto writeAll = [&](const QDateTime &moment) {
        Clock::setFixed(moment);
        store.ToSET_MFLog(0, 2);
        store.ToSET_FanUnitFanLog(0, 2, 1, 8);
        // The older family's outlet files follow its PDU log rows.
        store.ToSET_PDULog(0, 4, 1, "1");
        store.ToSET_PDUOutletLog(0, 4, 1, 11, "1");
        store.ToSET_PDULog(1, 2, 0, "5");
        // The four parts, together with the leading field, the date and the time, make the 7
        // fields expected of the event file.
        store.ToSET_DeviceEvent(0, "Box" + RS + "Box level 03" + RS + "1" + RS + "-");
    };
    // Before the program started, during the day, and after midnight before the tick.
    writeAll(QDateTime(QDate(2024, 3, 7), QTime(8, 0)));
    writeAll(QDateTime(QDate(2024, 3, 7), QTime(15, 30)));
    // One second before the tick, but already on 8 March. These rows must stay out of the export
    // of 7 March.
    writeAll(QDateTime(QDate(2024, 3, 8), QTime(0, 0, 0)));

    // The last second of the day is still the same date, so nothing may be written yet.
    tickAt(QDateTime(QDate(2024, 3, 7), QTime(23, 59, 59)));
    EXPECT_FALSE(QFileInfo::exists(backupRoot()));

    const QDateTime run(QDate(2024, 3, 8), QTime(0, 0, 1));
    tickAt(run);
    EXPECT_EQ(balloons, fullRun());
    EXPECT_EQ(captions.first(), "optimizing log indexing  ... Begine");
    EXPECT_EQ(captions.last(), "optimizing log indexing  ... End");
    EXPECT_EQ(systemState().LastBackupDate, run);
    EXPECT_FALSE(backup.BackupBusy);

    const QString day = "Year_2024/Month_03/Date_07/";
    // The whole tree is compared, so an extra file or folder with a file in it fails the test as
    // well as a missing one.
    EXPECT_EQ(
        filesBelow(backupRoot()),
        QStringList({day + "MasterIPGroup_01/Box_03/FanUnit_02/FanUnitFanLog/Fan_level_09.csv",
                     day + "MasterIPGroup_01/Box_05/PDULog/PDU_level_02.csv",
                     day + "MasterIPGroup_01/Box_05/PDU_02/PDUOutletLog/Outlet_level_12.csv",
                     day + "MasterIPGroup_01/DeviceEvent.csv",
                     day + "MasterIPGroup_01/MFLog/Box_level_03.csv",
                     day + "MasterIPGroup_02/Box_03/3PHPDULog/PDU_level_01.csv"}));
    struct Expected
    {
        const char *file, *mode;
        int g, b, u, i;
        int fields;
    };
    // The positions are those of the model, one less than the numbers in the path: Box_05, PDU_02
    // and Outlet_level_12 are 4, 1 and 11.
    const Expected expected[] = {
        {"MasterIPGroup_01/MFLog/Box_level_03.csv", "MFLog", 0, 2, 0, 0, 66},
        {"MasterIPGroup_01/Box_03/FanUnit_02/FanUnitFanLog/Fan_level_09.csv", "FanUnitFanLog", 0, 2,
         1, 8, 32},
        {"MasterIPGroup_01/Box_05/PDU_02/PDUOutletLog/Outlet_level_12.csv", "PDUOutletLog", 0, 4, 1,
         11, 50},
        {"MasterIPGroup_02/Box_03/3PHPDULog/PDU_level_01.csv", "3PHPDULog", 1, 2, 0, 0, 136},
        {"MasterIPGroup_01/DeviceEvent.csv", "DeviceEvent", 0, 0, 0, 0, 7},
    };
    for (const Expected &e : expected) {
        const QStringList lines = linesOf(backupRoot() + day + e.file);
        // Two rows of the day, in time order, then the final line end.
        ASSERT_EQ(lines.size(), 3) << e.file;
        // The file has to match the query line for line, including the empty element after the
        // last line end.
        EXPECT_EQ(lines, dayOf(e.mode, "2024/03/07", e.g, e.b, e.u, e.i)) << e.file;
        EXPECT_EQ(lines[0].section(',', 1, 2), "2024/03/07,08:00:00") << e.file;
        EXPECT_EQ(lines[1].section(',', 1, 2), "2024/03/07,15:30:00") << e.file;
        // The EC box name's comma splits its line into one more field.
        EXPECT_EQ(lines[0].split(',').size(), e.fields) << e.file;
    }

    // The next tick of the new day does nothing more.
    QFile::remove(backupRoot() + day + expected[0].file);
    balloons.clear();
    tickAt(run.addSecs(1));
    EXPECT_TRUE(balloons.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(backupRoot() + day + expected[0].file));
}

TEST_F(DailyLogBackupTest, SwitchedOffAtMidnightTheEndedDayIsNeverExported)
{
    VXT_REQUIRE_DATABASE(db);
    openStore();
    mfRecord(0, 0).MFLevel = "01";
    // A row on 7 March, so there is something that could be exported at midnight.
    Clock::setFixed(StartOfRun.addSecs(60));
    store.ToSET_MFLog(0, 0);

    backupSettingRecord().DataControl = "0";
    // The run is due and moves LastBackupDate on to 8 March although it exports nothing. That is
    // why the tick at noon, with the backup on again, is not due.
    tickAt(QDateTime(QDate(2024, 3, 8), QTime(0, 0, 1)));
    EXPECT_TRUE(balloons.isEmpty());
    backupSettingRecord().DataControl = "1";
    tickAt(QDateTime(QDate(2024, 3, 8), QTime(12, 0)));
    EXPECT_TRUE(balloons.isEmpty());

    // The next midnight exports 8 March, which has no rows: no folder at all, and the
    // balloons as for any run.
    tickAt(QDateTime(QDate(2024, 3, 9), QTime(0, 0, 1)));
    EXPECT_EQ(balloons, fullRun());
    EXPECT_FALSE(QFileInfo::exists(backupRoot()));
}

TEST_F(DailyLogBackupTest, FailureEndsTheRunWithItsStepAndPositionsAndNestedTicksWait)
{
    VXT_REQUIRE_DATABASE(db);
    openStore();
    mfRecord(0, 2).MFLevel = "03";
    pduRecord(0, 2, 1).PDULevel = "02";
    pduOutletRecord(0, 2, 1, 0).OutletLevel = "01";
    Clock::setFixed(StartOfRun);
    store.ToSET_PDULog(0, 2, 1, "0");
    store.ToSET_PDUOutletLog(0, 2, 1, 0, "0");

    bool busyAfterNestedTick = false;
    // Captures a local variable by reference; no balloon comes after the test body, so the hook is
    // not called once that variable is gone.
    onBalloon = [&](const QString &text) {
        if (text.endsWith("10%")) {
            // A tick that runs while the run yields.
            Clock::advance(2000);
            // The outer run is still busy, so this call has to return without a balloon of its own
            // and without clearing BackupBusy.
            backup.tmr_Backup_Timer();
            busyAfterNestedTick = backup.BackupBusy;
        }
        // The store object goes away before the outlet pass.
        if (text.endsWith("85%"))
            objects.Database = nullptr;
    };
    tickAt(QDateTime(QDate(2024, 3, 8), QTime(0, 0, 1)));
    EXPECT_TRUE(busyAfterNestedTick);
    EXPECT_FALSE(backup.BackupBusy);
    // The start, the balloon without a percentage, 10% to 80% and 85% make 11. The closing balloon
    // is missing because the run failed.
    EXPECT_EQ(balloons.size(), 11);
    EXPECT_EQ(balloons.last(), ": Log backup processor is writing files...85%");
    const QStringList errors = errorLogLines();
    ASSERT_EQ(errors.size(), 1);
    // x0 to x3 are the 0-based group, box, unit and outlet at which the run stopped: group 1, box
    // 3, PDU 2, outlet 1.
    EXPECT_TRUE(errors[0].endsWith(" erro_code(13) : (x0/x1/x2/x3=0/2/1/0), 91, Object variable "
                                   "not set"))
        << errors[0].toStdString();
    // The PDU log pass before it wrote its file.
    EXPECT_EQ(filesBelow(backupRoot()),
              QStringList({"Year_2024/Month_03/Date_07/MasterIPGroup_01/Box_03/PDULog/"
                           "PDU_level_02.csv"}));
}

TEST_F(DailyLogBackupTest, RootIsThePathTextDirectlyFollowedByTheBackupFolder)
{
    backupSettingRecord().Path = folder.file("data");
    // No separator is put between path and folder name, so a path without a final slash ends up as
    // the start of the name. Whoever sets the path must end it with one.
    EXPECT_EQ(backupRootFolder(), folder.file("dataVXT_Backup/"));
    backupSettingRecord().Path = QString();
    EXPECT_EQ(backupRootFolder(), "VXT_Backup/");
    backupSettingRecord().Path = "#NOT_A_SEPARATOR\\sub\\";
    // Backslashes become slashes; the other characters of the path stay as they are.
    EXPECT_EQ(backupRootFolder(), "#NOT_A_SEPARATOR/sub/VXT_Backup/");
    EXPECT_EQ(backupDayFolder("r/", 2023, 12, 18, "03"),
              "r/Year_2023/Month_12/Date_18/MasterIPGroup_03/");
    struct Case
    {
        const char *mode;
        int box, unit, item;
        const char *file;
    };
    // Positions are 0-based and appear as two digits counted from 1, so box 15 gives 16. Logs of a
    // box lie directly in the log folder, those of a unit below its box, and those of an outlet or
    // fan below box and unit. DeviceEvent ignores the positions, and a mode without a backup file
    // gives an empty text.
    const Case cases[] = {
        {"MFLog", 4, 0, 0, "MFLog/Box_level_05.csv"},
        {"DoorLog", 15, 0, 0, "DoorLog/Box_level_16.csv"},
        {"PDUkWhLog", 0, 3, 0, "Box_01/PDUkWhLog/PDU_level_04.csv"},
        {"PDUSensorLog", 1, 0, 0, "Box_02/PDUSensorLog/PDU_level_01.csv"},
        {"63APDUOutletLog", 4, 1, 11, "Box_05/PDU_02/63APDUOutletLog/Outlet_level_12.csv"},
        {"FanUnitLog", 2, 2, 0, "Box_03/FanUnitLog/FanUnit_level_03.csv"},
        {"FanUnitFanLog", 2, 1, 8, "Box_03/FanUnit_02/FanUnitFanLog/Fan_level_09.csv"},
        {"DeviceEvent", 7, 3, 5, "DeviceEvent.csv"},
        {"SystemEvent", 0, 0, 0, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(backupFileBelowDayFolder(c.mode, c.box, c.unit, c.item), c.file) << c.mode;
}

} // namespace
} // namespace vxt
