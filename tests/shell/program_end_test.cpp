/*
 * Exercises both sides of ending the program through UnloadAllFlag, which is 0 while the program
 * runs and -1 once it is to end. frm_About polls Config.ini, raises the flag when close_app_now is
 * 1 and refreshes two disconnect intervals on the way. F_UnloadAll acts on the flag: it starts the
 * main window's shutdown, waits for ClosedFlag and then closes the windows. The tests call the
 * timer handlers directly, so each call is exactly one tick.
 */
#include "shell/f_unload_all.h"
#include "shell/frm_about.h"
#include "tests/shell/shell_fixture.h"

#include <sys/stat.h>

namespace vxt {
namespace {

// Replaces the end of the program with a counter, so the test process goes on and can check how
// often the end was reached.
class ProgramEndTest : public test::ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        unloadAll = std::make_unique<F_UnloadAll>(mainWindow);
        unloadAll->onProgramEnd = [this] {
            ++programEnds;
        };
    }
    void TearDown() override
    {
        // The window goes before the base fixture is torn down, because it was built on that
        // fixture's mainWindow.
        unloadAll.reset();
        ShellTest::TearDown();
    }

    std::unique_ptr<F_UnloadAll> unloadAll;
    int programEnds = 0;
};

TEST_F(ProgramEndTest, NothingHappensWhileTheFlagIsDown)
{
    unloadAll->Form_Load();
    mainWindow.opens = 1;
    unloadAll->Timer1_Timer();
    EXPECT_TRUE(isWindowOpen(unloadAll.get()));
    EXPECT_EQ(mainWindow.closingStarts, 0);
    EXPECT_EQ(programEnds, 0);
}

TEST_F(ProgramEndTest, LoadWithTheFlagUpUnloadsAtOnce)
{
    systemState().UnloadAllFlag = -1;
    unloadAll->Form_Load();
    EXPECT_FALSE(isWindowOpen(unloadAll.get()));
    EXPECT_FALSE(unloadAll->Timer1.isActive());
}

// Three calls trace the shutdown: the first starts the closing, the second finds it still running
// and changes nothing, and the third, with ClosedFlag up, closes the windows and ends the program.
TEST_F(ProgramEndTest, OrderlyEndTakesTwoTicksAndUnloadsEveryWindow)
{
    logToFiles();
    unloadAll->Form_Load();
    mainWindow.opens = 1;
    test::RecordedWindow mainForm(QStringLiteral("F_VXT"));
    frm_About about(mainWindow, [] { return std::make_unique<LogOnlyTrayIcon>(); });
    about.Form_Load();
    ASSERT_TRUE(isWindowOpen(&about));

    systemState().UnloadAllFlag = -1;
    unloadAll->Timer1_Timer();
    EXPECT_EQ(mainWindow.closingStarts, 1);
    EXPECT_EQ(programEnds, 0);

    // The shutdown still runs: the closing timer is not switched on again.
    unloadAll->Timer1_Timer();
    EXPECT_EQ(mainWindow.closingStarts, 1);
    EXPECT_EQ(mainForm.closes, 0);

    systemState().ClosedFlag = -1;
    unloadAll->Timer1_Timer();
    EXPECT_EQ(mainForm.closes, 1);
    EXPECT_FALSE(isWindowOpen(&about));
    EXPECT_EQ(about.systemTray(), nullptr);
    EXPECT_FALSE(unloadAll->Timer1.isActive());
    EXPECT_TRUE(openWindows().isEmpty());
    EXPECT_EQ(programEnds, 1);
    EXPECT_EQ(
        logLines(QStringLiteral("Track")).filter(u"Timer1_Timer.UnloadAllFlag is true"_qs).size(),
        3);
}

// Unlike in the other tests, opens is not set here: there is no main window to shut down, so the
// end does not wait for ClosedFlag.
TEST_F(ProgramEndTest, StartEndedBeforeTheMainWindowEndsOnTheFirstTick)
{
    unloadAll->Form_Load();
    systemState().UnloadAllFlag = -1;
    unloadAll->Timer1_Timer();
    EXPECT_EQ(mainWindow.closingStarts, 0);
    EXPECT_EQ(programEnds, 1);
    EXPECT_FALSE(isWindowOpen(unloadAll.get()));
}

// An error while the closing is started must not keep the program from ending: the same tick
// closes the windows and ends it, without waiting for ClosedFlag.
TEST_F(ProgramEndTest, FailureInTheTickEndsTheProgramAtOnce)
{
    unloadAll->Form_Load();
    mainWindow.opens = 1;
    mainWindow.failOnClosingQuery = true;
    test::RecordedWindow other(QStringLiteral("frm_About"));
    systemState().UnloadAllFlag = -1;
    unloadAll->Timer1_Timer();
    EXPECT_EQ(other.closes, 1);
    EXPECT_EQ(programEnds, 1);
}

class CloseSwitchTest : public test::ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        about = std::make_unique<frm_About>(mainWindow,
                                            [] { return std::make_unique<LogOnlyTrayIcon>(); });
    }
    void TearDown() override
    {
        about.reset();
        ShellTest::TearDown();
    }
    std::unique_ptr<frm_About> about;
};

// The switch is written back to 0 when it is obeyed; left at 1 it would end the next start of the
// program as well.
TEST_F(CloseSwitchTest, CloseAppNowOneEndsTheProgramAndIsReset)
{
    logToFiles();
    set(QStringLiteral("DEBUG_CFG"), QStringLiteral("close_app_now"), QStringLiteral("1"));
    about->Form_Load();
    ASSERT_TRUE(about->Timer1.isActive());

    about->Timer1_Timer();

    EXPECT_EQ(get(QStringLiteral("DEBUG_CFG"), QStringLiteral("close_app_now")), u"0");
    EXPECT_EQ(systemState().UnloadAllFlag, -1);
    EXPECT_TRUE(logHas(QStringLiteral("Track"),
                       QStringLiteral("checkCloseAppNow track_code(1) : close_app_now is 1")));

    // The next tick finds the flag up and stops the switch for good.
    about->Timer1_Timer();
    EXPECT_FALSE(about->Timer1.isActive());
    EXPECT_TRUE(logHas(QStringLiteral("Track"),
                       QStringLiteral("frm_About track_code(1) : "
                                      "Timer1_Timer.UnloadAllFlag is true")));
}

// A value that is not exactly 1 does not close. The quotes keep the space in " 1", which therefore
// does not count, and the file must stay byte for byte the same because there was nothing to
// reset.
TEST_F(CloseSwitchTest, OtherCloseValuesChangeNothing)
{
    for (const QByteArray &value : {QByteArray("\" 1\""), QByteArray("yes"), QByteArray("")}) {
        SCOPED_TRACE(value.constData());
        writeFile(QStringLiteral("Config.ini"), "[DEBUG_CFG]\r\nclose_app_now=" + value + "\r\n");
        const QByteArray before = readFile(config());
        about->checkCloseAppNow();
        EXPECT_EQ(systemState().UnloadAllFlag, 0);
        EXPECT_EQ(readFile(config()), before);
    }
}

TEST_F(CloseSwitchTest, DisconnectIntervalsAreRefreshed)
{
    struct Case
    {
        QByteArray line;
        qint16 expected;
    };
    // The setting is a 16-bit number: 70000 is beyond 32767 and falls back to 60, like text, an
    // empty value and a missing key. Spaces around 45 are tolerated, and -5 is taken as it stands.
    const Case cases[] = {
        {"debug_set_mf_disconnect_interval=90", 90},
        {"debug_set_mf_disconnect_interval=abc", 60},
        {"other=1", 60},
        {"debug_set_mf_disconnect_interval=", 60},
        {"debug_set_mf_disconnect_interval=\" 45 \"", 45},
        {"debug_set_mf_disconnect_interval=70000", 60},
        {"debug_set_mf_disconnect_interval=-5", -5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line.constData());
        // 7 is none of the expected values, so a setting that was left unwritten would show. The
        // second interval is 120 in each case and shows that a bad first one does not affect it.
        currentSettings().Debug.debug_set_mf_disconnect_interval = 7;
        writeFile(QStringLiteral("Config.ini"),
                  "[DEBUG_CFG]\r\n" + c.line + "\r\ndebug_set_pdu_disconnect_interval=120\r\n");
        about->checkCloseAppNow();
        EXPECT_EQ(currentSettings().Debug.debug_set_mf_disconnect_interval, c.expected);
        EXPECT_EQ(currentSettings().Debug.debug_set_pdu_disconnect_interval, 120);
    }
    // Without a configuration file both fall back to 60.
    QFile::remove(config());
    about->checkCloseAppNow();
    EXPECT_EQ(currentSettings().Debug.debug_set_pdu_disconnect_interval, 60);
    EXPECT_EQ(systemState().UnloadAllFlag, 0);
}

// A Config.ini that turns unusable leaves the intervals read last and no close; one error line
// says so when it turns, the next one only once it served again and broke again.
TEST_F(CloseSwitchTest, AnUnusableConfigKeepsTheIntervalsReadLastAndIsSaidOnce)
{
    logToFiles();
    const auto said = [this] {
        return logLines(QStringLiteral("Error"))
            .filter(QStringLiteral(": the settings read before stay in use"));
    };
    const auto intervals = [] {
        const DebugSettings &debug = currentSettings().Debug;
        return std::pair<int, int>(debug.debug_set_mf_disconnect_interval,
                                   debug.debug_set_pdu_disconnect_interval);
    };
    // Removes the path first, since on the second call a FIFO stands there and the text has to go
    // into a new regular file.
    const auto configure = [this](const QByteArray &mf, const QByteArray &pdu) {
        QFile::remove(config());
        writeFile(QStringLiteral("Config.ini"),
                  "[DEBUG_CFG]\r\ndebug_set_mf_disconnect_interval=" + mf
                      + "\r\ndebug_set_pdu_disconnect_interval=" + pdu + "\r\nclose_app_now=1\r\n");
    };
    configure("90", "120");
    ASSERT_TRUE(QFile::rename(config(), folder.file(QStringLiteral("Config.good"))));
    // A plain open of a FIFO for reading blocks until there is a writer, so the check has to
    // recognise the file type without such an open, or the loop below would hang. The readable
    // file with close_app_now=1 was moved aside, so the flag must stay 0.
    ASSERT_EQ(::mkfifo(QFile::encodeName(config()).constData(), 0600), 0);
    currentSettings().Debug.debug_set_mf_disconnect_interval = 90;
    currentSettings().Debug.debug_set_pdu_disconnect_interval = 120;
    for (int tick = 0; tick < 3; ++tick)
        about->checkCloseAppNow();
    EXPECT_EQ(intervals(), std::make_pair(90, 120));
    EXPECT_EQ(systemState().UnloadAllFlag, 0);
    ASSERT_EQ(said().size(), 1) << said().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(said()[0].contains(config() + QStringLiteral(" is a FIFO, not a regular file")))
        << said()[0].toStdString();

    configure("30", "40");
    about->checkCloseAppNow();
    EXPECT_EQ(intervals(), std::make_pair(30, 40));
    EXPECT_EQ(systemState().UnloadAllFlag, -1) << "the file serves again";
    systemState().UnloadAllFlag = 0;
    EXPECT_EQ(said().size(), 1);

    ASSERT_TRUE(QFile::remove(config()));
    // The link leads to a device whose data never ends, so reading it to the end would not return.
    // Two ticks add one line, because the recovery in between made this a new failure.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), config()));
    for (int tick = 0; tick < 2; ++tick)
        about->checkCloseAppNow();
    EXPECT_EQ(intervals(), std::make_pair(30, 40));
    ASSERT_EQ(said().size(), 2);
    EXPECT_TRUE(said()[1].contains(config() + QStringLiteral(" is a character device")))
        << said()[1].toStdString();
}

} // namespace
} // namespace vxt
