/*
 * Runs the manager's start-up against a test database and a temporary program folder, from loading
 * the window to hiding it once the manager runs. Timer1_Timer is the engine: a tick advances
 * systemState().StartupStep, the checks run at steps 3, 5 and 7, and the loading procedure
 * follows. Tests enter midway by storing the step before the wanted one and ticking by hand, or
 * call a check or VXT_StartUpLoading directly; the last test lets the event loop deliver the
 * ticks. Outcomes are read from the window captions, the tables, the track and error lines and the
 * group lists. The web file tests cover how the loading refreshes the site and writes its
 * configuration.
 */
#include "tests/core/core_fixture.h"

#include "core/link_limits.h"
#include "foundation/ini_text_file.h"

#include <QDir>
#include <QSignalBlocker>
#include <QThread>
#include <QTimer>
#include <arpa/inet.h>

using namespace vxt;
using namespace vxt::test;

namespace {

// Supplies what a complete start-up needs on disk and in the settings, so a test breaks just the
// one condition it is about.
class Startup : public CoreTest
{
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        // A skip in the base SetUp returns only from that function, so it has to be asked for
        // again here before anything else is prepared.
        if (IsSkipped())
            return;
        // The schedule check at step 7 takes its INSERT template from this file. It is a copy in
        // the test's own folder, so tests may edit or delete it.
        ASSERT_TRUE(QFile::copy(QStringLiteral(VXT_SCHEMA_TEMPLATE_FILE),
                                folder.file(QStringLiteral("VXT-03_DBSchema.ini"))));
        // Port 8080 reappears in the address the browser is opened with. "#NULL" selects the
        // default browser, which `opened` records with the prefix "default "; a real path is
        // recorded as "path|address".
        SystemState &state = systemState();
        state.ApachePort = QStringLiteral("8080");
        state.ApacheWebPath = folder.file(QStringLiteral("www/"));
        state.WebBrowserPath = QStringLiteral("#NULL");
        ASSERT_TRUE(QDir().mkpath(folder.file(QStringLiteral("www"))));
        ASSERT_TRUE(QDir().mkpath(folder.file(QStringLiteral("EmailServ/Cache"))));
    }

    // Ticks by hand; the timer itself stays armed but cannot fire in between, as a timer is
    // never delivered again while its own tick runs.
    void tickUntilStep(qint16 last)
    {
        // The step checks can run the event loop. Blocking the signals keeps a due timeout from
        // starting a step of its own, while isActive() still reports whether the start-up has
        // ended.
        const QSignalBlocker blocker(vxt->Timer1);
        // The loop also ends when a failed step stops the timer, so callers check how it ended.
        // One tick can pass `last` by far: with 10 as the limit, the tick that runs the loading
        // leaves the step above 4050.
        while (vxt->Timer1.isActive() && systemState().StartupStep < last)
            vxt->Timer1_Timer();
    }

    QString groupCell(const QString &level, const QString &column)
    {
        return cell("tb_IPDGroup", "GroupLevel", level, column);
    }
};

TEST_F(Startup, TheWindowLoadsWithItsCaptionsAndArmsTheStepMachine)
{
    // The replaced hook only counts, which shows that Form_Load asks for the tray owner exactly
    // once.
    int owners = 0;
    vxt->shell.loadTrayOwner = [&] {
        ++owners;
    };
    vxt->Form_Load();
    EXPECT_EQ(owners, 1);
    EXPECT_EQ(vxt->window.Label4, "Corvane Manager( VXT-03 )");
    EXPECT_EQ(vxt->window.Label3, "Ver. K817T2 ( build " + programVersion() + " )");
    EXPECT_EQ(vxt->window.WidthTwips, 11355);
    EXPECT_EQ(vxt->window.HeightTwips, 2325);
    EXPECT_TRUE(vxt->window.Frame1Visible);
    EXPECT_TRUE(vxt->Timer1.isActive());
    EXPECT_EQ(vxt->Timer1.interval(), 5000);
    EXPECT_TRUE(isWindowOpen(vxt.get()));
    EXPECT_EQ(trackLines(), QStringList({"F_VXT track_code(1) : Form.Load"}));

    // The first tick cuts the long initial wait of 5000 ms to 1000 ms and shows the window. The
    // second one moves the step to 2 but leaves the caption at 1.
    vxt->Timer1_Timer();
    EXPECT_EQ(vxt->Timer1.interval(), 1000);
    EXPECT_EQ(vxt->window.Label1, "Loading ... 1");
    EXPECT_TRUE(vxt->window.Visible);
    vxt->Timer1_Timer();
    EXPECT_EQ(systemState().StartupStep, 2) << "step 2 passes without work";
    EXPECT_EQ(vxt->window.Label1, "Loading ... 1");
}

TEST_F(Startup, AWindowLoadedForTheEndOrWithoutMailDoesNothing)
{
    // Flags use -1 for set and 0 for cleared. Each of the two is raised alone, so either one is
    // shown to stop Form_Load before it arms the timer or writes its track line.
    systemState().MailConnFailed = -1;
    vxt->Form_Load();
    EXPECT_FALSE(vxt->Timer1.isActive());
    systemState().MailConnFailed = 0;
    systemState().UnloadAllFlag = -1;
    vxt->Form_Load();
    EXPECT_FALSE(vxt->Timer1.isActive());
    EXPECT_FALSE(isWindowOpen(vxt.get()));
    EXPECT_TRUE(trackLines().isEmpty());
}

TEST_F(Startup, TheDatabaseChecksPassOnAValidDatabaseAndFillTheDefaultSchedules)
{
    // With the table emptied, the rows counted below must come from step 7: 50 groups of 16 boxes
    // give 800. An ID joins group, box and schedule, so 501606 is group 50, box 16, schedule 06.
    sql(QStringLiteral("DELETE FROM \"tb_MFOutletSchedule\""));
    vxt->Form_Load();
    tickUntilStep(8);
    // An inactive timer here would mean that a check failed and ended the start-up before step 8.
    ASSERT_TRUE(vxt->Timer1.isActive()) << errorLines().join("\n").toStdString();
    EXPECT_EQ(systemState().StartupStep, 8);
    EXPECT_EQ(vxt->window.Label1, "Verifying database schema ... 8");
    EXPECT_EQ(countOf("tb_MFOutletSchedule"), 800) << "one default row per box of every group";
    EXPECT_EQ(cell("tb_MFOutletSchedule", "ScheduleID", "501606", "MFID"), "5016");
    EXPECT_EQ(systemState().UnloadAllFlag, 0);
    EXPECT_TRUE(errorLines().isEmpty()) << errorLines().join("\n").toStdString();
}

TEST_F(Startup, TheLoadingStepBringsTheManagerToRunningAndTheNextTickHidesTheWindow)
{
    // Group 03 is the one enabled group and its address answers the echo. Its stored status is
    // '1', so the '0' expected later proves that the loading rewrote it.
    sql(QStringLiteral("UPDATE \"tb_IPDGroup\" SET \"Enable\" = '1', \"IPAddress\" = "
                       "'%1', \"Status\" = '1' WHERE \"GroupLevel\" = '03'")
            .arg(loopbackAddress(81)));
    // Leftovers of an earlier run; the loading has to empty both tables.
    sql(QStringLiteral("INSERT INTO \"tb_Process\" VALUES ('old', '01', '01', '-')"));
    sql(QStringLiteral("INSERT INTO \"tb_Request\" (\"RequestID\", \"Status\") VALUES ('r', '1')"));
    answeringAddresses << inet_addr(loopbackAddress(81).toLatin1().constData());
    // Stored schedules of the first and the last box reach the model.
    sql(QStringLiteral("DELETE FROM \"tb_MFOutletSchedule\" WHERE \"MFID\" IN ('0101', '5016')"));
    // The four values fill ID, box, schedule and name. The model counts from zero, so 010102 lands
    // in record (0, 0, 1) and 501606 in (49, 15, 5).
    for (const char *row : {"'010102', '0101', '02', 'first'", "'501606', '5016', '06', 'last'"})
        sql(QStringLiteral("INSERT INTO \"tb_MFOutletSchedule\" VALUES (%1, '1', '0', '0', '-', "
                           "'01', '01', '00', '00', '0', '', '', '', '', '0000', 'stamp')")
                .arg(QLatin1StringView(row)));

    vxt->Form_Load();
    // Starting from 8 skips the database checks, which have tests of their own.
    systemState().StartupStep = 8;
    tickUntilStep(10);
    EXPECT_EQ(mfOutletScheduleRecord(0, 0, 1).Name, "first");
    EXPECT_EQ(mfOutletScheduleRecord(49, 15, 5).Name, "last");
    EXPECT_EQ(mfOutletScheduleRecord(49, 15, 5).Enable, "1");
    // No row is stored for schedule 01 of box 0101, so its record still carries the default name.
    EXPECT_EQ(mfOutletScheduleRecord(0, 0, 0).Name, "OutletSchedule_1");
    EXPECT_GT(systemState().StartupStep, 4050) << "every caption advanced the step";
    EXPECT_EQ(serviceState(), "1");
    // The lists hold zero-based group indexes as text: group 03 is "2". The other 49 groups are in
    // the dead list, so the two lists together cover all 50.
    EXPECT_EQ(vxt->lbx_GroupProcess, QStringList({"2"}));
    EXPECT_EQ(vxt->lbx_GroupDead.size(), 49);
    EXPECT_EQ(countOf("tb_Process"), 0);
    EXPECT_EQ(countOf("tb_Request"), 0);
    EXPECT_EQ(groupCell("03", "Status"), "0") << "marked disconnected before it was read";
    ASSERT_NE(vxt->link(2), nullptr);
    EXPECT_TRUE(vxt->link(2)->isMainTimerEnabled());
    EXPECT_NE(vxt->link(49), nullptr);
    for (QTimer *timer : {&vxt->tmr_Log, &vxt->tmr_SMTP, &vxt->tmr_Backup, &vxt->tmr_RequestHandler,
                          &vxt->tmr_RequestTimeout})
        EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(vxt->tmr_RequestTimeout.interval(), 60000);
    EXPECT_EQ(opened, QStringList({"default http://127.0.0.1:8080/VXT-03/"}));
    EXPECT_EQ(vxt->window.Label1, "Opening browser ...");
    EXPECT_EQ(vxt->objects().CircuitLabelSets[0][1], "Circuit B");
    EXPECT_EQ(vxt->objects().CircuitLabelSets[1][3], "Circuit B4");
    EXPECT_EQ(cell("tb_SystemStatus", "Idx", "Version", "Value"), "K817T2");
    EXPECT_EQ(systemState().TodayText, "20240307");
    EXPECT_TRUE(vxt->Timer1.isActive());

    // 32767 is the largest step a qint16 can hold, so in practice the loop runs until the start-up
    // stops its own timer.
    tickUntilStep(32767);
    EXPECT_FALSE(vxt->window.Visible);
    EXPECT_FALSE(vxt->Timer1.isActive());
    EXPECT_EQ(trackLines().last(), "F_VXT track_code(4) : Timer1_Timer");
    // The group's main timer is running, so the link is stopped before the fixture is taken down.
    vxt->link(2)->ToStop_IPD();
}

TEST_F(Startup, RunningTheScheduleStepTwiceAddsNothing)
{
    sql(QStringLiteral("DELETE FROM \"tb_MFOutletSchedule\""));
    ASSERT_TRUE(vxt->toVerifyDBTables_OutletSchedules());
    // The changed name tells a row that was left alone from one that was deleted and inserted
    // again, which the row count could not show.
    sql(QStringLiteral("UPDATE \"tb_MFOutletSchedule\" SET \"Name\" = 'kept' "
                       "WHERE \"ScheduleID\" = '010106'"));
    ASSERT_TRUE(vxt->toVerifyDBTables_OutletSchedules());
    EXPECT_EQ(countOf("tb_MFOutletSchedule"), 800);
    EXPECT_EQ(cell("tb_MFOutletSchedule", "ScheduleID", "010106", "Name"), "kept");
}

TEST_F(Startup, ATemplateRowPartOfSixRowsGivesOneStatementOf96Rows)
{
    sql(QStringLiteral("DELETE FROM \"tb_MFOutletSchedule\""));
    QStringList rows;
    // Every fragment closes with ");" and they are joined without a separator, so the check must
    // turn these endings into one valid multi-row statement. Six schedules for 16 boxes make 96
    // rows per group, 4800 in all.
    for (int s = 1; s <= 6; ++s)
        rows << QStringLiteral("('{$GroupLevel}{$MFLevel}0%1', '{$GroupLevel}{$MFLevel}', '0%1', "
                               "'{$MPCClock}');")
                    .arg(s);
    const QString insert = QStringLiteral("INSERT INTO \"tb_MFOutletSchedule\" (\"ScheduleID\", "
                                          "\"MFID\", \"ScheduleLevel\", \"LastDateModified\")"
                                          " VALUES ")
        + rows.join(QString());
    // Overrides the INSERT template in the test's copy of the schema file; it must be written
    // before the check reads it.
    toSETIniFile("tb_MFOutletSchedule", "SQL_INSERT", insert,
                 folder.file(QStringLiteral("VXT-03_DBSchema.ini")));
    ASSERT_TRUE(vxt->toVerifyDBTables_OutletSchedules()) << errorLines().join("\n").toStdString();
    EXPECT_EQ(countOf("tb_MFOutletSchedule"), 50 * 96);
    // 071204 is group 07, box 12, schedule 04. The clock placeholder must have been replaced by
    // the test's fixed time.
    EXPECT_EQ(cell("tb_MFOutletSchedule", "ScheduleID", "071204", "LastDateModified"),
              "2024/03/07 14:05:09");
}

TEST_F(Startup, AMissingScheduleTemplateEndsTheStartUpAtStep7)
{
    QFile::remove(folder.file(QStringLiteral("VXT-03_DBSchema.ini")));
    vxt->Form_Load();
    systemState().StartupStep = 6;
    // Started by hand so that the check below can see the failing step switch it off.
    vxt->tmr_Closing.start();
    vxt->Timer1_Timer();
    EXPECT_EQ(systemState().UnloadAllFlag, -1);
    EXPECT_FALSE(vxt->Timer1.isActive());
    EXPECT_FALSE(vxt->tmr_Closing.isActive()) << "the unload-all step switches it on";
    // The track code tells where the start-up ended: 1 for the schema check at step 3, 2 for the
    // column check at step 5, 3 for the schedule check at step 7 and 4 for a normal finish.
    EXPECT_EQ(trackLines().last(), "F_VXT track_code(3) : Timer1_Timer");
    EXPECT_EQ(errorLines(),
              QStringList({"ERROR_toVerifyDBTables_OutletSchedules erro_code(0) : "
                           "ERROR_toVerifyDBTables_OutletSchedules erro_code(0) : 0,"}));
}

TEST_F(Startup, TheClosedFlagDuringTheColumnCheckEndsTheStartUpAtStep5)
{
    vxt->Form_Load();
    // The next tick raises the step to 5 and runs the column check, which finds the closed flag
    // set and gives up with code 100.
    systemState().StartupStep = 4;
    systemState().ClosedFlag = -1;
    vxt->Timer1_Timer();
    EXPECT_EQ(systemState().UnloadAllFlag, -1);
    EXPECT_EQ(trackLines().last(), "F_VXT track_code(2) : Timer1_Timer");
    ASSERT_EQ(errorLines().size(), 1);
    EXPECT_TRUE(errorLines()[0].startsWith("ERROR_toVerifyDBTablesColumn erro_code(100) : "));
}

TEST_F(Startup, AKWhTableThatCannotBeCheckedStopsTheColumnCheckAtIt)
{
    sql(QStringLiteral("DROP TABLE \"tb_63APDUkWhLogGroup03\""));
    EXPECT_FALSE(vxt->toVerifyDBTablesColumn());
    const QStringList lines = errorLines();
    ASSERT_FALSE(lines.isEmpty());
    // Only the last line is compared, as other errors may be logged before the check reports its
    // own.
    EXPECT_TRUE(lines.last().startsWith("ERROR_toVerifyDBTablesColumn erro_code(202) : "))
        << lines.join("\n").toStdString();
}

TEST_F(Startup, AnUnreachableSchemaEndsTheStartUpAtStep3)
{
    // Changed before the tick, so that the check at step 3 looks for a database that does not
    // exist.
    currentSettings().DB.DatabaseName = QStringLiteral("vxt_no_such_database");
    vxt->Form_Load();
    systemState().StartupStep = 2;
    vxt->Timer1_Timer();
    EXPECT_EQ(systemState().UnloadAllFlag, -1);
    EXPECT_EQ(trackLines().last(), "F_VXT track_code(1) : Timer1_Timer");
}

TEST_F(Startup, AStepPastTheLimitIsCaughtAndTheMachineGoesOn)
{
    vxt->Form_Load();
    // One more than 32767 does not fit the 16-bit step. The overflow must be logged inside the
    // tick and leave the timer armed, unlike a failed check, which stops it.
    systemState().StartupStep = 32767;
    vxt->Timer1_Timer();
    EXPECT_TRUE(vxt->Timer1.isActive());
    EXPECT_EQ(errorLines(), QStringList({"ERROR_Timer1_Timer erro_code(99) : 6, Overflow"}));
}

// Loading procedure --------------------------------------------------------------------------

TEST(LinkLimits, KeysAreConvertedFromTheirLeadingNumbers)
{
    ProgramFolder folder;
    const QString config = folder.file(QStringLiteral("Config.ini"));
    qint16 step = 0;
    // Without a file every key takes its default. The step counts the keys handled, so 7 means all
    // were read.
    EXPECT_EQ(readLinkLimits(config, step), LinkLimits({3000, 3000, 1, 1, 1, 10000, 20}));
    EXPECT_EQ(step, 7);

    // Numbers are rounded to whole ones, halves to the even neighbour, and then scaled: TCT 2.5
    // becomes 2 and 2000, 3.5 becomes 4 and 4000, while IBCSO 4 becomes 20 and 0.5 becomes 0.
    // Leading blanks and trailing text are ignored. A key that is present but empty or not numeric
    // gives 0, not the default.
    struct Case
    {
        const char *key;
        const char *value;
        int index;
        qint32 expected;
    } cases[] = {
        {"TCT", "2.5", 0, 2000}, {"TCT", "3.5", 0, 4000},  {"TCT", "", 0, 0},
        {"TCT", "abc", 0, 0},    {"IDCT", " 4s", 1, 4000}, {"TR", "-2", 2, -2},
        {"CR", "7", 4, 7},       {"CT", "12", 5, 12000},   {"IBCSO", "4", 6, 20},
        {"IBCSO", "0.5", 6, 0},
    };
    for (const Case &c : cases) {
        // A fresh file each round keeps the key of the previous case from still being set.
        QFile::remove(config);
        toSETIniFile("Control", c.key, c.value, config);
        EXPECT_EQ(readLinkLimits(config, step)[std::size_t(c.index)], c.expected)
            << c.key << "=" << c.value;
    }

    QFile::remove(config);
    // 3000000 times 1000 is 3000000000, above the 32-bit limit of 2147483647. CT is the sixth key,
    // and the step, passed by reference, keeps that position after the exception.
    toSETIniFile("Control", "CT", "3000000", config);
    step = 0;
    EXPECT_THROW(readLinkLimits(config, step), Failure);
    EXPECT_EQ(step, 6) << "the product beyond 32 bits fails at its own key";
}

TEST_F(Startup, ALinkLimitBeyond16BitsStopsTheLoadingBeforeAnyGroupStarts)
{
    sql(QStringLiteral("UPDATE \"tb_IPDGroup\" SET \"Enable\" = '1', \"IPAddress\" = "
                       "'%1' WHERE \"GroupLevel\" = '01'")
            .arg(loopbackAddress(82)));
    // 40 becomes 40000, which fits the 32-bit limits but not a 16-bit value of at most 32767. The
    // loading therefore fails after the limits are read, with every group still in the dead list,
    // no timer started and no browser opened.
    toSETIniFile("Control", "TCT", "40", currentSettings().ConfigFilePath);
    vxt->VXT_StartUpLoading();
    EXPECT_TRUE(errorLines().contains("ERROR_VXT_StartUpLoading erro_code(28) : 6, Overflow"))
        << errorLines().join("\n").toStdString();
    EXPECT_EQ(vxt->lbx_GroupDead.size(), 50);
    EXPECT_TRUE(vxt->lbx_GroupProcess.isEmpty());
    EXPECT_FALSE(vxt->tmr_Log.isActive());
    EXPECT_EQ(serviceState(), "2");
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(Startup, AConfiguredDisabledGroupLosesItsDongleRowAndAConfiguredBrowserIsStarted)
{
    sql(QStringLiteral("DELETE FROM \"tb_IPDongle\""));
    // Group 04 is not enabled, so its row must go. Group 05 is enabled just below, so its row must
    // survive and reach the record at index 4.
    sql(QStringLiteral("INSERT INTO \"tb_IPDongle\" (\"GroupID\", \"GroupLevel\", \"Name\") "
                       "VALUES ('04', '04', 'old'), ('05', '05', 'kept')"));
    sql(QStringLiteral("UPDATE \"tb_IPDGroup\" SET \"Enable\" = '1', \"IPAddress\" = '-' "
                       "WHERE \"GroupLevel\" = '05'"));
    systemState().WebBrowserPath = QStringLiteral("/opt/browser/run");
    vxt->VXT_StartUpLoading();
    EXPECT_EQ(cell("tb_IPDongle", "GroupID", "04", "Name"), "<no row>");
    EXPECT_EQ(cell("tb_IPDongle", "GroupID", "05", "Name"), "kept");
    EXPECT_EQ(ipDongleRecord(4).Name, "kept") << "the enabled group's dongle row is loaded";
    EXPECT_EQ(vxt->lbx_GroupProcess, QStringList({"4"}));
    // No address was registered as answering, so the group is started but begins in the
    // disconnected state.
    EXPECT_EQ(vxt->link(4)->retryCycles(), 3) << "no echo: started disconnected";
    EXPECT_EQ(opened, QStringList({"/opt/browser/run|http://127.0.0.1:8080/VXT-03/"}));
    vxt->link(4)->ToStop_IPD();
}

// Web front end files ------------------------------------------------------------------------

class WebFiles : public Startup
{
protected:
    void SetUp() override
    {
        Startup::SetUp();
        if (IsSkipped())
            return;
        currentSettings().DB.Host = QStringLiteral("dbhost");
        currentSettings().DB.Port = QStringLiteral("5999");
        // The host placeholder appears twice on one line, so replacing just the first occurrence
        // would be noticed.
        write(QStringLiteral("VXT-03/Content/Config_mask.php"),
              {"<?php", "$h='${db_host}:${db_port}'; $again='${db_host}';",
               "$n='${db_name}'; $u='${db_user}';", "?>"});
        // The site has no index.php of its own, so finding one there later proves that the shipped
        // copy was installed.
        write(QStringLiteral("VXT-03/index.php"), {"shipped"});
    }

    // Creates the parent folders first, so tests can name nested files freely. A failed assertion
    // here leaves only this helper; the calling test goes on.
    void write(const QString &relative, const QStringList &lines)
    {
        const QString path = folder.file(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        ASSERT_FALSE(toSETTextFile(path, lines, 2).isEmpty());
    }
    // The same key is written for the shipped folder and the installed one; the loading compares
    // the two values to decide on a refresh.
    void version(const QString &folderName, const QString &value)
    {
        QDir().mkpath(folder.file(folderName));
        toSETIniFile("VXT-03", "wwwVer", value,
                     folder.file(folderName + QStringLiteral("/version.ini")));
    }
    QString site(const QString &relative) const
    {
        return folder.file(QStringLiteral("www/VXT-03/") + relative);
    }
    QStringList configLines()
    {
        QStringList lines;
        toGETTextFile(site(QStringLiteral("Content/Config.php")), lines);
        return lines;
    }
};

TEST_F(WebFiles, EqualVersionsKeepTheSiteButRegenerateTheConfiguration)
{
    version("VXT-03", "1.4");
    version("www/VXT-03", "1.4");
    // This mask differs from the shipped one, so the expected lines show that the configuration is
    // rebuilt from the site's own mask when the site is kept.
    write("www/VXT-03/Content/Config_mask.php",
          {"<?php", "$h='${db_host}'; $h2='${db_host}';", "?>"});
    write("www/VXT-03/mine.txt", {"local"});
    write("www/VXT-03/Content/Config.php", {"stale"});
    vxt->VXT_StartUpLoading();
    EXPECT_TRUE(QFile::exists(site("mine.txt")));
    EXPECT_FALSE(QFile::exists(site("index.php")));
    EXPECT_EQ(configLines(), QStringList({"<?php", "$h='dbhost'; $h2='dbhost';", "?>"}));
}

// The installed version file: missing, empty, or differing from the shipped "1.4a" only in
// letter case.
class WebRefresh : public WebFiles, public ::testing::WithParamInterface<const char *>
{
};

TEST_P(WebRefresh, RefreshesTheSiteFromTheShippedCopy)
{
    const char *value = GetParam();
    version("VXT-03", "1.4a");
    // A local file that the shipped copy lacks: it must vanish, because a refresh replaces the
    // site and does not merely copy over it.
    write("www/VXT-03/mine.txt", {"local"});
    // A null parameter means that no version file is installed at all, which is a different case
    // from an empty value.
    if (value)
        version("www/VXT-03", QString::fromLatin1(value));
    vxt->VXT_StartUpLoading();
    EXPECT_FALSE(QFile::exists(site("mine.txt")));
    EXPECT_TRUE(QFile::exists(site("index.php")));
    // value() yields an empty string when the line does not exist, so a missing configuration
    // fails the comparison and does not abort the test.
    EXPECT_EQ(configLines().value(1), "$h='dbhost:5999'; $again='dbhost';");
    EXPECT_EQ(configLines().value(2),
              "$n='" + db.name() + "'; $u='" + currentSettings().DB.UserName + "';");
}

INSTANTIATE_TEST_SUITE_P(InstalledVersions, WebRefresh,
                         ::testing::Values(static_cast<const char *>(nullptr), "", "1.4A"));

TEST_F(WebFiles, AOneLineMaskIsWrittenUnchangedAndAMissingMaskWritesNothing)
{
    const QString mask = folder.file(QStringLiteral("one/mask.php"));
    const QString config = folder.file(QStringLiteral("one/config.php"));
    // A mask of a single line is copied with its placeholder still in place, and the call still
    // reports success.
    write("one/mask.php", {"$h='${db_host}';"});
    EXPECT_TRUE(vxt->toUpdateConfigFile(mask, config));
    QStringList lines;
    toGETTextFile(config, lines);
    EXPECT_EQ(lines, QStringList({"$h='${db_host}';"}));

    // The missing mask must be noticed before the target is opened, or an empty configuration
    // would be left behind.
    EXPECT_FALSE(vxt->toUpdateConfigFile(folder.file(QStringLiteral("one/none.php")),
                                         folder.file(QStringLiteral("one/out.php"))));
    EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("one/out.php"))));
    EXPECT_EQ(errorLines(), QStringList({"ERROR_toUpdateConfigFile erro_code(1) : 0,"}));
}

} // namespace

// A busy machine: every pass of the event loop costs a few milliseconds, so each database
// check lets events run for longer than one tick interval and ticks of Timer1 arrive while a
// step is still running. Every step must still run once, in order, and the loading procedure
// must be reached.
TEST_F(Startup, TicksThatArriveInsideTheChecksDoNotSkipTheLoadingProcedure)
{
    // What the event loop sees of the start-up, each mark once when it first shows: the first
    // and last caption of the column check and of the schedule check, then the loading.
    const QList<std::pair<QString, QString>> marks {
        {"columns first", "( tb_3PHPDUkWhLogGroup01 )"},
        {"columns last", "( tb_PDUkWhLogGroup50V1 )"},
        {"schedules first", "consistency ... 0.0... 0%"},
        {"schedules last", "consistency ... 49.15... 100%"},
    };
    QStringList seen;
    QTimer busy;
    // A zero interval fires on every pass of the event loop, so this timer both slows the loop
    // down and samples the window and the step.
    busy.setInterval(0);
    QObject::connect(&busy, &QTimer::timeout, [&] {
        QThread::msleep(4);
        for (const auto &[name, text] : marks)
            if (vxt->window.Label1.contains(text) && !seen.contains(name))
                seen << name;
        // The checks stay below this step; the loading raises it far higher with its captions.
        if (systemState().StartupStep > 10 && !seen.contains("loading"))
            seen << "loading";
    });
    // The step each delivered tick leaves behind; a tick delivered inside a check sees the
    // check's own odd step.
    QList<qint16> seenSteps;
    QObject::connect(&vxt->Timer1, &QTimer::timeout,
                     [&] { seenSteps << systemState().StartupStep; });

    vxt->Form_Load();
    // Form_Load armed the timer at 5000 ms; restarting it at 10 ms makes ticks fall due while a
    // check is still running.
    vxt->Timer1.start(10);
    busy.start();
    // The timer stops after a failure as well as after success, so this shows only that the
    // start-up ended; the expectations below tell which it was.
    const bool finished = waitUntil([&] { return !vxt->Timer1.isActive(); }, 240000);
    busy.stop();
    ASSERT_TRUE(finished) << "step " << systemState().StartupStep;

    // Marks are added when first seen, so the list proves the order too: a skipped check would
    // leave a gap and a late one would change places.
    EXPECT_EQ(seen,
              QStringList({"columns first", "columns last", "schedules first", "schedules last",
                           "loading"}));
    // The two long checks; the schema check may be over within one interval.
    for (const qint16 check : {5, 7})
        EXPECT_TRUE(seenSteps.contains(check)) << "no tick arrived inside check step " << check;
    EXPECT_EQ(systemState().UnloadAllFlag, 0);
    EXPECT_EQ(serviceState(), "1") << "the loading procedure ran";
    EXPECT_EQ(countOf("tb_Request"), 0);
    // A check that failed would have added a Timer1_Timer line with code 1, 2 or 3, and a second
    // finish another line with code 4.
    EXPECT_EQ(
        trackLines(),
        QStringList({"F_VXT track_code(1) : Form.Load", "F_VXT track_code(4) : Timer1_Timer"}));
    // Other errors are tolerated here; only those of the tick and of the checks would mean that
    // ticks had disturbed one another.
    for (const QString &line : errorLines())
        EXPECT_FALSE(line.startsWith("ERROR_Timer1_Timer") || line.startsWith("ERROR_toVerify"))
            << line.toStdString();
    EXPECT_FALSE(vxt->window.Visible);
    for (qint16 group = 0; group < GroupCount; ++group)
        if (U_IPD *ipd = vxt->link(group))
            ipd->ToStop_IPD();
}
