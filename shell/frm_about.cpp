/*
 * Owns the tray window and acts on its events: the right button opens the menu, Open starts a
 * browser on the front end and Exit begins the shutdown. A one-second timer reads two disconnect
 * intervals and the close_app_now key from the configuration file until UnloadAllFlag goes up.
 * Exit and close_app_now both raise that flag, but only Exit also starts the closing of the main
 * window at once.
 */
#include "shell/frm_about.h"

#include "foundation/file_utilities.h"
#include "foundation/ini_text_file.h"
#include "foundation/logs.h"
#include "foundation/number_text.h"
#include "foundation/procedure_boundary.h"
#include "foundation/settings_record.h"
#include "foundation/system_state.h"
#include "platform/failure.h"

#include <QProcess>
#include <cmath>
#include <limits>
#include <optional>

namespace vxt {

namespace {

constexpr qint32 LongBalloonMs = 30000;
constexpr qint32 ShortBalloonMs = 5000;
const QString DebugSection = QStringLiteral("DEBUG_CFG");

// A disconnect interval as the configuration gives it: 60 when the key is missing, empty, not
// a number or outside what the 16-bit field holds; nothing when the file cannot be read, with
// the failure kept.
std::optional<qint16> readDisconnectInterval(const QString &key, const QString &configPath,
                                             QString &failure)
{
    QString value;
    // An empty return value means a failed read, while a missing key is reported through value as
    // IniMissingValue. The two must stay apart, because only the second one leads to the default.
    if (toGETIniFile(DebugSection, key, value, configPath, 256, &failure).isEmpty())
        return std::nullopt;
    // A number out of range reaches the same default through value_or below: 40000 exceeds 32767,
    // the top of qint16, and becomes 60.
    if (value == IniMissingValue || value.isEmpty())
        return 60;
    // This setting has never taken digit groups.
    return numberTextInt16(value, DigitGroups::Rejected).value_or(60);
}

} // namespace

frm_About::frm_About(MainWindowHost &mainWindow, F_SystemTray::IconFactory iconFactory,
                     QObject *parent)
    : QObject(parent), mainWindow_(mainWindow), iconFactory_(std::move(iconFactory))
{
    Timer1.setInterval(1000);
    connect(&Timer1, &QTimer::timeout, this, &frm_About::Timer1_Timer);
}

frm_About::~frm_About()
{
    closeWindow();
}

void frm_About::Form_Load()
{
    // With the shutdown already under way the window neither registers nor starts its timer, and
    // no tray icon is made.
    if (systemState().UnloadAllFlag != 0) {
        closeWindow();
        return;
    }
    registerWindow(this);
    Timer1.start();
    ReloadSysTrayMenu();
}

void frm_About::ReloadSysTrayMenu()
{
    // The tray window and its two callbacks are made once. closeWindow resets the pointer, so a
    // later call builds them anew.
    if (!LG_frm_SystemTray) {
        LG_frm_SystemTray = std::make_unique<F_SystemTray>(iconFactory_);
        LG_frm_SystemTray->SysTrayMouseDown = [this](qint16 button) {
            // F_SystemTray::notify reports the right button as 2 and the left as 1, so pressing
            // the left button does nothing here.
            if (button == 2)
                LG_frm_SystemTray->ShowMenu();
        };
        LG_frm_SystemTray->MenuClick = [this](qint16, const QString &key) {
            SystemTrayClicked(key);
        };
    }
    F_SystemTray &tray = *LG_frm_SystemTray;
    tray.AddMenuItem(QStringLiteral("Open"), QStringLiteral("Open"));
    // The caption "-" makes ShowMenu treat this line as a separator, and its empty key matches no
    // branch of SystemTrayClicked.
    tray.AddMenuItem(QStringLiteral("-"), QString());
    tray.AddMenuItem(QStringLiteral("Exit"), QStringLiteral("Exit"));
    const VersionRecord &version = currentSettings().Version;
    tray.setToolTip(version.ProductName + QStringLiteral(" (") + version.ModelCode
                    + QStringLiteral("-") + version.BuildCode + QStringLiteral(")"));
    tray.setIconHandle(iconPath);
}

QString frm_About::frontEndAddress()
{
    return QStringLiteral("http://localhost:") + systemState().ApachePort + QStringLiteral("/")
        + currentSettings().Version.ModelCode + QStringLiteral("/");
}

void frm_About::SystemTrayClicked(const QString &key)
{
    runDescribedProcedure(
        procedureSource(u"SystemTrayClicked"),
        [&key](const QString &failure) {
            return QStringLiteral("sKEY=(") + key + QStringLiteral(") Err ") + failure;
        },
        [&](qint16 &step) {
            // Stays 99 for a key that matches neither branch. Open sets 1 and Exit sets 4, so the
            // step tells which branch a failure came from.
            step = 99;
            if (key == QStringLiteral("Open")) {
                step = 1;
                const SystemState &state = systemState();
                const QString address = frontEndAddress();
                if (state.UseDefaultBrowser != 0) {
                    OpenURL(address);
                } else {
                    // The configured browser is run as a program with the address as its one
                    // argument, never through a shell.
                    QProcess browser;
                    browser.setProgram(state.WebBrowserPath);
                    browser.setArguments({address});
                    // The browser is detached and so outlives the manager. A start that fails only
                    // returns false, so it is turned into a Failure for the procedure boundary to
                    // handle.
                    if (!browser.startDetached())
                        throw Failure(QStringLiteral("53"),
                                      QStringLiteral("File not found: ") + state.WebBrowserPath);
                }
            } else if (key == QStringLiteral("Exit")) {
                step = 4;
                // Any value other than 0 counts as raised. From here on the timers of this window
                // and of F_UnloadAll see the shutdown on their next tick.
                systemState().UnloadAllFlag = -1;
                mainWindow_.beginClosing();
            }
        });
}

void frm_About::showBallonTips(const QString &message, bool longBalloon)
{
    if (!LG_frm_SystemTray)
        return;
    LG_frm_SystemTray->ShowBalloonTip(message, QString(), BalloonIconInfo,
                                      longBalloon ? LongBalloonMs : ShortBalloonMs);
}

void frm_About::Timer1_Timer()
{
    if (systemState().UnloadAllFlag != 0) {
        LogTrack(QStringLiteral("frm_About"), 1,
                 QStringLiteral("Timer1_Timer.UnloadAllFlag is true"));
        // Stopping the timer keeps the log line above from being repeated every second and ends
        // the reading of the configuration.
        Timer1.stop();
        return;
    }
    checkCloseAppNow();
}

void frm_About::checkCloseAppNow()
{
    // These are references into the shared settings record, so an interval assigned below is at
    // once what its other readers see.
    SettingsRecord &settings = currentSettings();
    const QString &path = settings.ConfigFilePath;
    DebugSettings &debug = settings.Debug;

    // A file that cannot be read (a FIFO or a device put in its place, a huge file) leaves the
    // intervals read last as they are, and no close.
    QString failure;
    if (const auto mfInterval = readDisconnectInterval(
            QStringLiteral("debug_set_mf_disconnect_interval"), path, failure)) {
        if (debug.debug_set_mf_disconnect_interval != *mfInterval)
            debug.debug_set_mf_disconnect_interval = *mfInterval;
    }
    if (const auto pduInterval = readDisconnectInterval(
            QStringLiteral("debug_set_pdu_disconnect_interval"), path, failure)) {
        if (debug.debug_set_pdu_disconnect_interval != *pduInterval)
            debug.debug_set_pdu_disconnect_interval = *pduInterval;
    }

    QString value;
    const QString read
        = toGETIniFile(DebugSection, QStringLiteral("close_app_now"), value, path, 256, &failure);
    // Called on every tick, also with an empty text, because an empty failure is what lets the
    // next breakdown be logged again.
    noteConfigFailure(failure);
    if (read.isEmpty() || value != QStringLiteral("1"))
        return;
    LogTrack(QStringLiteral("checkCloseAppNow"), 1, QStringLiteral("close_app_now is 1"));
    // Set back to 0 before the flag goes up. If it stayed at 1, the first tick after the next
    // start would end the program again.
    toSETIniFile(DebugSection, QStringLiteral("close_app_now"), QStringLiteral("0"), path);
    systemState().UnloadAllFlag = -1;
}

void frm_About::noteConfigFailure(const QString &failure)
{
    if (failure.isEmpty()) {
        configFailing_ = false;
        return;
    }
    // Said when the file turns unusable, not on every tick while it stays so.
    if (configFailing_)
        return;
    configFailing_ = true;
    // Cuts the leading number off the failure text: "53, File not found" becomes "File not found".
    // The 2 skips the comma and the blank, and a text without them is kept whole.
    const qsizetype afterNumber = failure.indexOf(QStringLiteral(", "));
    const QString reason = afterNumber < 0 ? failure : failure.mid(afterNumber + 2);
    LogError(procedureSource(u"checkCloseAppNow"), 1,
             reason + QStringLiteral(": the settings read before stay in use"), false, true);
}

void frm_About::closeWindow()
{
    // The timer stops first, so no tick runs during the unload. An exception from the tray is
    // swallowed so that the window is still unregistered, and a second call, as from the
    // destructor, finds no tray left to close.
    Timer1.stop();
    try {
        if (LG_frm_SystemTray)
            LG_frm_SystemTray->closeWindow();
    } catch (...) { }
    LG_frm_SystemTray.reset();
    unregisterWindow(this);
}

} // namespace vxt
