#include "core/f_vxt.h"
#include "foundation/file_utilities.h"
#include "foundation/logs.h"
#include "foundation/system_state.h"
#include "platform/clock.h"
#include "platform/event_loop.h"
#include "platform/program_windows.h"
#include "platform/prompt.h"
#include "platform/termination_signals.h"
#include "setup/display.h"
#include "setup/program_home.h"
#include "setup/widget_prompt.h"
#include "shell/desktop_tray_icon.h"
#include "shell/f_startup.h"
#include "shell/f_unload_all.h"
#include "shell/frm_about.h"
#include "shell/main_window_host.h"

#include <QApplication>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>
#include <cstdio>
#include <memory>

namespace {

// Exit codes.
constexpr int ExitDone = 0; // ended by its own closing (a signal included)
constexpr int ExitFailed = 1; // the start-up ended for another reason
constexpr int ExitUsage = 2;
constexpr int ExitSetupIncomplete = 3;
constexpr int ExitSecondInstance = 4;
constexpr int ExitDatabase = 5; // server unreachable, login refused or schema invalid

const char *const Usage
    = "Usage: VXT [--home DIR]\n"
      "\n"
      "The manager: polls the devices through their IP dongles, keeps the database, sends alarm\n"
      "mail and serves the web front end's requests. Without a display it runs headless: no\n"
      "window, questions answered with their defaults, error lines on stderr.\n"
      "\n"
      "  --home DIR  the program folder (default: VXT_HOME, else the program's own folder)\n"
      "  --help      this text\n"
      "\n"
      "SIGTERM or SIGINT closes it in order (service status back to 0, links and mail stopped);\n"
      "a second one ends it at once.\n"
      "\n"
      "Exit codes: 0 closed in order, 1 the start-up ended, 2 a wrong command line, 3 set-up is\n"
      "not complete, 4 another VXT runs with this program folder, 5 the database cannot be\n"
      "used (server unreachable, login refused, schema invalid).\n";

void printErr(const QString &text)
{
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}

// The main window as the shell sees it, with the tray's owner window beside it.
class ManagerWindows : public vxt::MainWindowHost
{
public:
    ManagerWindows() : about_(*this, [] { return vxt::makeDesktopTrayIcon(); }) { }

    void open() override
    {
        main_ = std::make_unique<vxt::F_VXT>();
        main_->shell.loadTrayOwner = [this] {
            about_.Form_Load();
        };
        main_->shell.showBallonTips = [this](const QString &text, bool longBalloon) {
            about_.showBallonTips(text, longBalloon);
        };
        main_->shell.openDefaultBrowser = [](const QString &address) {
            return vxt::OpenURL(address);
        };
        // The configured browser runs with the address as its own argument.
        main_->shell.startBrowser = [](const QStringList &argv) {
            return !argv.isEmpty() && QProcess::startDetached(argv.first(), argv.mid(1));
        };
        main_->Form_Load();
    }
    bool isOpen() const override { return main_ && vxt::isWindowOpen(main_.get()); }
    bool isClosing() const override { return main_ && main_->tmr_Closing.isActive(); }
    void beginClosing() override
    {
        if (main_)
            main_->tmr_Closing.start();
    }

private:
    vxt::frm_About about_;
    std::unique_ptr<vxt::F_VXT> main_;
};

} // namespace

// The manager: the start-up object decides whether the main window opens; the unload-all
// step ends the program.
int main(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            std::fputs(Usage, stdout);
            return ExitDone;
        }
        if (argument == "--home" && i + 1 < argc && argv[i + 1][0] != '\0') {
            ++i;
            continue;
        }
        printErr(QStringLiteral("VXT: ") + QString::fromLocal8Bit(argument)
                 + QStringLiteral(": unknown option or missing value (see VXT --help)"));
        return ExitUsage;
    }
    vxt::Clock::keepTimeZoneForTheRun();
    // Without a desktop the manager runs headless: no boxes, the tray only logs.
    const bool headless = !vxt::loader::displayAvailable();
    if (headless && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    vxt::useQtEventLoop();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VXT"));
    QApplication::setQuitOnLastWindowClosed(false);

    vxt::loader::WidgetPrompt boxes;
    if (!headless)
        vxt::setPrompt(&boxes);
    // Error lines reach the console whatever the log switches say; headless the track lines
    // too, as nobody sees the windows.
    vxt::setLogEcho([headless](bool error, const QString &line) {
        if (error || headless)
            printErr(line);
    });

    const QString home = vxt::loader::resolveProgramFolder(QApplication::arguments(),
                                                           QApplication::applicationDirPath());
    QString reason;
    if (!vxt::loader::provideShippedFile(QStringLiteral("VXT-03_DBSchema.ini"), home,
                                         QApplication::applicationDirPath(), true, reason))
        printErr(QStringLiteral("VXT: ") + reason);
    const QString folder = home + QStringLiteral("/");
    ManagerWindows windows;
    vxt::F_UnloadAll unloadAll(windows);
    unloadAll.onProgramEnd = [] {
        QCoreApplication::quit();
    };
    vxt::F_Startup startup(folder, windows, unloadAll);
    // Nobody could answer the loader's window.
    startup.loaderMayRun = !headless;

    vxt::TerminationSignals termination([](int number) {
        printErr(QStringLiteral("VXT: signal %1: closing").arg(number));
        vxt::systemState().UnloadAllFlag = -1;
    });

    bool running = false;
    QTimer::singleShot(0, [&] {
        startup.Form_Load();
        // A second instance loads no window at all.
        if (vxt::openWindows().isEmpty())
            QCoreApplication::quit();
    });
    // Whether the start-up steps came through, seen while the program runs.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (vxt::systemState().StartupStep >= 99)
            running = true;
    });
    watch.start(200);
    app.exec();
    watch.stop();
    if (vxt::systemState().StartupStep >= 99)
        running = true;
    vxt::setPrompt(nullptr);
    vxt::setLogEcho({});

    if (startup.secondInstance()) {
        printErr(QStringLiteral("VXT: another VXT runs with the program folder ") + home);
        return ExitSecondInstance;
    }
    if (startup.setupIncomplete()) {
        printErr(QStringLiteral("VXT: set-up is not complete in ") + home
                 + (headless ? QStringLiteral("; without a display, set up with:\n  ")
                            + QFileInfo(startup.loaderPath()).absoluteFilePath()
                            + QStringLiteral(" --unattended --home ") + home
                             : QString()));
        return ExitSetupIncomplete;
    }
    if (running || vxt::TerminationSignals::received() != 0)
        return ExitDone;
    if (startup.openMainWindow()) {
        printErr(QStringLiteral("VXT: the database cannot be used (see the error lines above)"));
        return ExitDatabase;
    }
    printErr(QStringLiteral("VXT: the start-up ended (see the error lines above)"));
    return ExitFailed;
}
