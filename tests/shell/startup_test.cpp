#include "foundation/logs.h"
#include "platform/profile_string.h"
#include "shell/f_startup.h"
#include "tests/shell/shell_fixture.h"

#include <QDir>
#include <QFileInfo>

namespace vxt {
namespace {

class StartupTest : public test::ShellTest
{
protected:
    // A loader in the program folder: it notes that it ran, puts next.ini (when there is one)
    // in place of Config.ini, then sleeps for the given seconds.
    void installLoader(int sleepSeconds = 0)
    {
        const QString dir = folder.path();
        QByteArray script = "#!/bin/sh\n";
        script += "echo ran >> '" + dir.toLocal8Bit() + "loader_ran'\n";
        script += "if [ -f '" + dir.toLocal8Bit() + "next.ini' ]; then cp '" + dir.toLocal8Bit()
            + "next.ini' '" + dir.toLocal8Bit() + "Config.ini'; fi\n";
        if (sleepSeconds > 0)
            script += "sleep " + QByteArray::number(sleepSeconds) + "\n";
        writeFile(QStringLiteral("Hoistar_VXT"), script);
        QFile::setPermissions(folder.file(QStringLiteral("Hoistar_VXT")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // What the loader leaves as Config.ini.
    void loaderLeaves(const QByteArray &content) { writeFile(QStringLiteral("next.ini"), content); }
    bool loaderRan() { return QFileInfo::exists(folder.file(QStringLiteral("loader_ran"))); }

    void runStartup()
    {
        unloadAll = std::make_unique<F_UnloadAll>(mainWindow);
        startup = std::make_unique<F_Startup>(folder.path(), mainWindow, *unloadAll);
        startup->Form_Load();
    }

    std::unique_ptr<F_UnloadAll> unloadAll;
    std::unique_ptr<F_Startup> startup;
};

TEST_F(StartupTest, SetupValueDecidesLoaderAndMainWindow)
{
    struct Case
    {
        const char *name;
        const char *setupBefore; // nullptr: key missing
        QByteArray loaderConfig; // empty: the loader leaves Config.ini as it is
        bool loaderExpected;
        bool mainWindowExpected;
    };
    const Case cases[] = {
        {"missing, loader leaves it missing", nullptr, "[VXT]\r\nOther=1\r\n", true, true},
        {"2, loader completes the set-up", "2", "[VXT]\r\nSetup=1\r\n", true, true},
        {"2, set-up still incomplete", "2", "[VXT]\r\nSetup=0\r\n", true, false},
        {"0 before, loader leaves 3", "0", "[VXT]\r\nSetup=3\r\n", true, true},
        {"1: no loader", "1", "", false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        for (const char *file : {"Config.ini", "loader_ran", "next.ini"})
            QFile::remove(folder.file(QString::fromLatin1(file)));
        if (c.setupBefore)
            set(QStringLiteral("VXT"), QStringLiteral("Setup"), QString::fromLatin1(c.setupBefore));
        else
            set(QStringLiteral("VXT"), QStringLiteral("Other"), QStringLiteral("1"));
        installLoader();
        if (!c.loaderConfig.isEmpty())
            loaderLeaves(c.loaderConfig);
        mainWindow = {};

        runStartup();

        EXPECT_EQ(loaderRan(), c.loaderExpected);
        EXPECT_EQ(startup->openMainWindow(), c.mainWindowExpected);
        EXPECT_EQ(mainWindow.opens, c.mainWindowExpected ? 1 : 0);
        EXPECT_EQ(systemState().UnloadAllFlag, c.mainWindowExpected ? 0 : -1);
        // The unload-all step runs on every road of a first instance.
        EXPECT_TRUE(isWindowOpen(unloadAll.get()));
        EXPECT_TRUE(unloadAll->Timer1.isActive());
        EXPECT_TRUE(prompts.shown.isEmpty());
        if (c.mainWindowExpected)
            EXPECT_EQ(get(QStringLiteral("VXT"), QStringLiteral("Version")), u"K817T2");
        else
            EXPECT_EQ(get(QStringLiteral("VXT"), QStringLiteral("Version")), u"#NULL");
        unloadAll.reset();
        TearDown();
    }
}

TEST_F(StartupTest, LoaderStillRunningAfterLastPollShowsMessageAndGoesOn)
{
    set(QStringLiteral("VXT"), QStringLiteral("Setup"), QStringLiteral("2"));
    loaderLeaves("[VXT]\r\nSetup=1\r\n");
    installLoader(4);

    runStartup();

    ASSERT_EQ(prompts.shown.size(), 1);
    EXPECT_EQ(prompts.shown[0].text, u"CAN NOT start Hoistar_VXT.exe");
    EXPECT_TRUE(loaderRan());
    // The loader had already replaced Config.ini when the wait gave up.
    EXPECT_EQ(mainWindow.opens, 1);
    EXPECT_EQ(systemState().UnloadAllFlag, 0);
}

TEST_F(StartupTest, LoaderThatCannotStartEndsTheStartSilently)
{
    set(QStringLiteral("VXT"), QStringLiteral("Setup"), QStringLiteral("2"));
    set(QStringLiteral("DEBUG_CFG"), QStringLiteral("log_track_tofile"), QStringLiteral("1"));
    logToFiles();

    runStartup();

    EXPECT_TRUE(prompts.shown.isEmpty());
    EXPECT_EQ(mainWindow.opens, 0);
    EXPECT_EQ(systemState().UnloadAllFlag, -1);
    EXPECT_EQ(get(QStringLiteral("VXT"), QStringLiteral("Version")), u"#NULL");
    EXPECT_TRUE(logHas(QStringLiteral("Track"),
                       QStringLiteral("F_Startup track_code(1) : "
                                      "Form.Load.errHandler")));
}

TEST_F(StartupTest, SettingsStageReadsTheConfiguration)
{
    writeFile(QStringLiteral("Config.ini"),
              "[VXT]\r\nSetup=1\r\nIO_debug=1\r\ndebug_mix_log=1\r\n"
              "[WebBrowser]\r\nPath=/usr/bin/firefox\r\n"
              "[DEBUG]\r\nProcess_Track=1\r\n"
              "[Apache]\r\nPath=/srv/apache/\r\nPort=8080\r\nWebPath=/srv/www/\r\n"
              "[PHP]\r\nPath=/srv/php/\r\n[PostgreSQL]\r\nPath=/srv/pg/\r\n"
              "[DEBUG_CFG]\r\nlog_track_tofile=1\r\n"
              "[DB]\r\nHost=dbhost\r\nPort=5999\r\nDatabaseName=db_x\r\n");

    runStartup();

    const SystemState &state = systemState();
    EXPECT_EQ(mainWindow.opens, 1);
    EXPECT_EQ(state.SetupValue, u"1");
    EXPECT_EQ(state.WebBrowserPath, u"/usr/bin/firefox");
    EXPECT_EQ(state.UseDefaultBrowser, 0);
    EXPECT_EQ(state.ProcessTrackFlag, -1);
    EXPECT_EQ(state.IODebugFlag, -1);
    EXPECT_EQ(state.MixLogFlag, -1);
    EXPECT_TRUE(QFileInfo(folder.file(QStringLiteral("drec"))).isDir());
    EXPECT_TRUE(QFileInfo(folder.file(QStringLiteral("EmailServ/Cache"))).isDir());
    EXPECT_EQ(state.ApachePath, u"/srv/apache/");
    EXPECT_EQ(state.ApachePort, u"8080");
    EXPECT_EQ(state.ApacheWebPath, u"/srv/www/");
    EXPECT_EQ(state.PHPPath, u"/srv/php/");
    EXPECT_EQ(state.PostgreSQLPath, u"/srv/pg/");
    EXPECT_EQ(currentSettings().DB.Host, u"dbhost");
    EXPECT_EQ(currentSettings().DB.Port, u"5999");
    EXPECT_EQ(currentSettings().Debug.log_track_tofile, u"1");
    EXPECT_EQ(get(QStringLiteral("VXT"), QStringLiteral("Version")), u"K817T2");
    EXPECT_EQ(state.GS, QString(QChar(29)));
    EXPECT_EQ(state.US, QString(QChar(31)));
    const QStringList track = logLines(QStringLiteral("Track"));
    ASSERT_EQ(track.size(), 3);
    EXPECT_TRUE(track[0].endsWith(u"Reload_Startup.StartupLoading END"));
    EXPECT_TRUE(track[1].endsWith(u"Reload_Startup End"));
    EXPECT_TRUE(track[2].endsWith(u"Form.Load.errHandler"));
}

TEST_F(StartupTest, SwitchValuesAreComparedAsTheyStand)
{
    struct Case
    {
        QByteArray browser;
        qint16 defaultBrowser;
        QByteArray processTrack;
        qint16 track;
    };
    const Case cases[] = {
        {"Path=ab", -1, "Process_Track=\" 1\"", 0},
        {"Path=abc", 0, "Process_Track=1", -1},
        {"Path=", -1, "Process_Track=yes", 0},
        {"Other=x", -1, "Other=1", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.browser.constData());
        SetUp();
        writeFile(QStringLiteral("Config.ini"),
                  "[VXT]\r\nSetup=1\r\nIO_debug=\" 1\"\r\n[WebBrowser]\r\n" + c.browser
                      + "\r\n[DEBUG]\r\n" + c.processTrack + "\r\n");
        mainWindow = {};
        runStartup();
        EXPECT_EQ(systemState().UseDefaultBrowser, c.defaultBrowser);
        EXPECT_EQ(systemState().ProcessTrackFlag, c.track);
        EXPECT_EQ(systemState().IODebugFlag, 0);
        EXPECT_FALSE(QFileInfo::exists(folder.file(QStringLiteral("drec"))));
        unloadAll.reset();
        TearDown();
    }
}

TEST_F(StartupTest, FailedDebugReadLeavesDatabaseSettingsUnread)
{
    writeFile(QStringLiteral("Config.ini"),
              "[VXT]\r\nSetup=1\r\n[DEBUG_CFG]\r\nlog_error_tofile=1\r\n"
              "debug_mf_log_todb_interval=99999\r\n[DB]\r\nHost=dbhost\r\n");

    runStartup();

    EXPECT_TRUE(currentSettings().DB.Host.isEmpty());
    EXPECT_TRUE(
        logHas(QStringLiteral("Error"), QStringLiteral("ERROR_StartupLoading erro_code(4)")));
    // The main window still opens; its schema check ends the program.
    EXPECT_EQ(mainWindow.opens, 1);
}

TEST_F(StartupTest, SecondInstanceShowsOneMessageAndTouchesNothing)
{
    writeFile(QStringLiteral("Config.ini"), "[VXT]\r\nSetup=1\r\n");
    InstanceLock first(folder.path() + QStringLiteral(".VXT.lock"));
    ASSERT_TRUE(first.acquire());
    const QByteArray before = readFile(config());

    // The second instance runs in a process of its own: the lock is per process.
    runStartup();

    ASSERT_EQ(prompts.shown.size(), 1);
    EXPECT_EQ(prompts.shown[0].text, u"VXT-03 is already started.");
    EXPECT_EQ(prompts.shown[0].caption, u"Corvane Manager ( VXT-03)");
    EXPECT_EQ(readFile(config()), before);
    EXPECT_FALSE(isWindowOpen(unloadAll.get()));
    EXPECT_FALSE(unloadAll->Timer1.isActive());
    EXPECT_EQ(mainWindow.opens, 0);
    EXPECT_EQ(systemState().UnloadAllFlag, -1);
    EXPECT_TRUE(openWindows().isEmpty());
}

// A Config.ini that the loader leaves unusable ends the start with its reason; it never reads
// as a set-up still to be done.
TEST_F(StartupTest, ConfigLeftUnusableByTheLoaderEndsWithItsReason)
{
    set(QStringLiteral("VXT"), QStringLiteral("Setup"), QStringLiteral("2"));
    loaderLeaves(" \r\n");
    installLoader();

    runStartup();

    EXPECT_TRUE(loaderRan());
    EXPECT_TRUE(startup->configUnusable());
    EXPECT_FALSE(startup->setupIncomplete());
    EXPECT_EQ(startup->endReason(), config() + QStringLiteral(" is empty"));
    EXPECT_EQ(mainWindow.opens, 0);
    EXPECT_EQ(systemState().UnloadAllFlag, -1);
}

// A Config.ini at the reader's bound: the manager's own Version write, which would take it
// over, is not made, so the keys read as they stand and no default is said to apply.
TEST_F(StartupTest, AConfigAtTheReadersBoundStaysReadable)
{
    QStringList echoed;
    setLogEcho([&echoed](LinePriority, const QString &line) { echoed << line; });
    QByteArray text = "[VXT]\r\nSetup=1\r\n[DB]\r\nHost=dbhost\r\nPort=5999\r\n"
                      "DatabaseName=db_x\r\nUserName=u\r\nUserPassword=p\r\n"
                      "ConnectionString=Driver={none};\r\n;";
    text.append(QByteArray(ProfileFileLimit - text.size(), 'x'));
    writeFile(QStringLiteral("Config.ini"), text);

    runStartup();
    setLogEcho({});

    EXPECT_FALSE(startup->configUnusable()) << startup->endReason().toStdString();
    EXPECT_EQ(mainWindow.opens, 1);
    EXPECT_EQ(currentSettings().DB.Host, u"dbhost");
    EXPECT_EQ(QFileInfo(config()).size(), ProfileFileLimit);
    EXPECT_TRUE(echoed.filter(QStringLiteral("has no [DB]")).isEmpty())
        << echoed.join('\n').toStdString();
}

// A Config.ini that the loading's reads cannot read is no file without keys: the start ends
// with the reader's reason, and no default is said to apply.
TEST_F(StartupTest, AConfigTheLoadingCannotReadEndsTheStartWithItsReason)
{
    QStringList echoed;
    setLogEcho([&echoed](LinePriority, const QString &line) { echoed << line; });
    QByteArray text = "[VXT]\r\nSetup=1\r\n;";
    text.append(QByteArray(ProfileFileLimit + 1 - text.size(), 'x'));
    writeFile(QStringLiteral("Config.ini"), text);
    unloadAll = std::make_unique<F_UnloadAll>(mainWindow);
    startup = std::make_unique<F_Startup>(folder.path(), mainWindow, *unloadAll);

    startup->StartupLoading();
    setLogEcho({});

    EXPECT_TRUE(startup->configUnusable());
    EXPECT_EQ(startup->endReason(), config() + QStringLiteral(" is larger than 1 MiB"));
    EXPECT_TRUE(echoed.filter(QStringLiteral("has no [DB]")).isEmpty())
        << echoed.join('\n').toStdString();
}

} // namespace
} // namespace vxt
