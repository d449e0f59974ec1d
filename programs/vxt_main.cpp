#include "core/f_vxt.h"
#include "foundation/file_utilities.h"
#include "foundation/logs.h"
#include "foundation/settings_record.h"
#include "foundation/system_state.h"
#include "platform/clock.h"
#include "platform/console_lines.h"
#include "platform/event_loop.h"
#include "platform/folder_check.h"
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
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Exit codes.
constexpr int ExitDone = 0; // ended by its own closing (a signal included)
constexpr int ExitFailed = 1; // the start-up ended for another reason
constexpr int ExitUsage = 2;
constexpr int ExitSetupIncomplete = 3;
constexpr int ExitSecondInstance = 4;
constexpr int ExitDatabase = 5; // server unreachable, login refused or schema invalid
constexpr int ExitProgramFolder = 6; // missing, not a folder, not writable or full
constexpr int ExitConfigFile = 7; // Config.ini unreadable, empty or garbled

const char *const Usage
    = "Usage: VXT [--home DIR]\n"
      "\n"
      "The manager: polls the devices through their IP dongles, keeps the database, sends alarm\n"
      "mail and serves the web front end's requests. Without a display it runs headless: no\n"
      "window, questions answered with their defaults, error lines on stderr.\n"
      "\n"
      "  --home DIR  the program folder (default: VXT_HOME, else the program's own folder)\n"
      "  --version   the product, its model, version and build\n"
      "  --help      this text\n"
      "\n"
      "SIGTERM, SIGINT or SIGHUP closes it in order (service status back to 0, links and mail\n"
      "stopped); a second one ends it at once.\n"
      "\n"
      "Exit codes: 0 closed in order, 1 the start-up ended, 2 a wrong command line, 3 set-up is\n"
      "not complete, 4 another VXT runs with this program folder, 5 the database cannot be\n"
      "used (server unreachable, login refused, schema invalid), 6 the program folder cannot be\n"
      "used (missing, not a folder, not writable, full), 7 Config.ini cannot be read or parsed.\n"
      "The reason of a failed start is the last line on stderr.\n";

void say(vxt::LinePriority priority, const QString &text)
{
    vxt::writeConsoleLine(priority, text);
}

// Qt's own messages reach the console weighed like ours.
void qtMessage(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    vxt::LinePriority priority = vxt::LinePriority::Debug;
    switch (type) {
    case QtDebugMsg:
        priority = vxt::LinePriority::Debug;
        break;
    case QtInfoMsg:
        priority = vxt::LinePriority::Info;
        break;
    case QtWarningMsg:
        priority = vxt::LinePriority::Warning;
        break;
    case QtCriticalMsg:
    case QtFatalMsg:
        priority = vxt::LinePriority::Error;
        break;
    }
    say(priority, text);
}

QString executableFolder(const char *argv0)
{
    // Before an application object exists; /proc names the real file.
    const QString target = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    return QFileInfo(target.isEmpty() ? QString::fromLocal8Bit(argv0) : target).absolutePath();
}

QString versionText()
{
    vxt::SetAppVersionInfo(0);
    const vxt::VersionRecord &version = vxt::settingsRecords()[0].Version;
    return QStringLiteral("VXT ") + version.ProductName + QStringLiteral(" ( ") + version.ModelCode
        + QStringLiteral(")\nVer. ") + version.BuildCode + QStringLiteral(" ( build ")
        + version.ProgramVersion + QStringLiteral(" )\n");
}

// Without a session nobody gives the program a runtime folder, and Qt asks for one as it
// starts: a private one in the program folder does. In a folder of another user (a run as
// root over the unit's folder) it would be left behind as ours: there the one Qt itself would
// take, in the temporary folder, serves.
void provideRuntimeFolder(const QString &home)
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    struct stat homeStatus
    {
    };
    const bool ownHome = ::stat(QFile::encodeName(home).constData(), &homeStatus) == 0
        && homeStatus.st_uid == ::geteuid();
    const QByteArray folder = ownHome
        ? QFile::encodeName(home + QStringLiteral("/.runtime"))
        : QFile::encodeName(QDir::tempPath() + QStringLiteral("/runtime-")
                            + QString::number(::geteuid()));
    ::mkdir(folder.constData(), 0700);
    struct stat status
    {
    };
    if (::lstat(folder.constData(), &status) != 0 || !S_ISDIR(status.st_mode)
        || status.st_uid != ::geteuid())
        return;
    if ((status.st_mode & 07777) != 0700 && ::chmod(folder.constData(), 0700) != 0)
        return;
    qputenv("XDG_RUNTIME_DIR", folder);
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

struct RunEnd
{
    int code = ExitDone;
    QString reason; // the last line of a failed start
};

// The program from its application object to the end of its loop.
RunEnd run(int &argc, char *argv[], const QString &home, const QString &exeFolder, bool headless)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VXT"));
    QApplication::setQuitOnLastWindowClosed(false);

    vxt::loader::WidgetPrompt boxes;
    if (!headless)
        vxt::setPrompt(&boxes);
    // The first error of the start is its reason; the lines after it mostly follow from it.
    QString firstError;
    // Error, warning and notice lines reach the console whatever the log switches say;
    // headless the track lines too, as nobody sees the windows.
    vxt::setLogEcho([headless, &firstError](vxt::LinePriority weight, const QString &line) {
        const QString oneLine = vxt::tokenedControls(line.trimmed());
        if (weight == vxt::LinePriority::Error && firstError.isEmpty()
            && vxt::systemState().StartupStep < 99) {
            // Without the time stamp; a server's message often runs over lines.
            const QString simple = line.simplified();
            firstError = vxt::tokenedControls(simple.mid(simple.indexOf(QLatin1Char('=')) + 1));
        }
        if (weight != vxt::LinePriority::Info || headless)
            say(weight, oneLine);
    });

    QString reason;
    if (!vxt::loader::provideShippedFile(QStringLiteral("VXT-03_DBSchema.ini"), home, exeFolder,
                                         true, reason))
        say(vxt::LinePriority::Error, QStringLiteral("VXT: ") + reason);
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
        say(vxt::LinePriority::Notice, QStringLiteral("VXT: signal %1: closing").arg(number));
        vxt::systemState().UnloadAllFlag = -1;
    });

    bool running = false;
    QTimer::singleShot(0, [&] {
        startup.Form_Load();
        // A start that ended loads no window at all.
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

    if (startup.folderUnusable())
        return {ExitProgramFolder, startup.endReason()};
    if (startup.secondInstance())
        return {ExitSecondInstance, startup.endReason()};
    if (startup.configUnusable())
        return {ExitConfigFile, startup.endReason()};
    if (startup.setupIncomplete())
        return {ExitSetupIncomplete,
                QStringLiteral("set-up is not complete in ") + home
                    + (headless ? QStringLiteral("; without a display, set up with: ")
                               + QFileInfo(startup.loaderPath()).absoluteFilePath()
                               + QStringLiteral(" --unattended --home ") + home
                                : QString())};
    if (running || vxt::TerminationSignals::received() != 0)
        return {ExitDone, {}};
    const QString because = firstError.isEmpty() ? QStringLiteral(" (see the error lines above)")
                                                 : QStringLiteral(": ") + firstError;
    if (startup.openMainWindow())
        return {ExitDatabase, QStringLiteral("the database cannot be used") + because};
    return {ExitFailed, QStringLiteral("the start-up ended") + because};
}

} // namespace

// The manager: the start-up object decides whether the main window opens; the unload-all
// step ends the program.
int main(int argc, char *argv[])
{
    // The whole line is read before any of it is acted on: a wrong one is refused whatever
    // else it holds.
    QStringList arguments;
    bool help = false;
    bool version = false;
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            help = true;
            continue;
        }
        if (argument == "--version") {
            version = true;
            continue;
        }
        if (argument == "--home" && i + 1 < argc && argv[i + 1][0] != '\0') {
            arguments << QStringLiteral("--home") << QString::fromLocal8Bit(argv[++i]);
            continue;
        }
        say(vxt::LinePriority::Error,
            QStringLiteral("VXT: ") + QString::fromLocal8Bit(argument)
                + QStringLiteral(": unknown option or missing value (see VXT --help)"));
        return ExitUsage;
    }
    if (help || version) {
        const QString failure
            = vxt::writeStandardOutput(help ? QByteArray(Usage) : versionText().toLocal8Bit());
        if (!failure.isEmpty()) {
            say(vxt::LinePriority::Error, QStringLiteral("VXT: ") + failure);
            return ExitFailed;
        }
        return ExitDone;
    }
    qInstallMessageHandler(qtMessage);
    vxt::Clock::keepTimeZoneForTheRun();

    const QString exeFolder = executableFolder(argv[0]);
    const QString home = vxt::loader::resolveProgramFolder(arguments, exeFolder);
    // Everything the manager keeps lies in the program folder: a folder that cannot take a
    // file ends the start before any of it is tried.
    const QString obstacle = home.isEmpty()
        ? QStringLiteral("the root folder cannot be the program folder")
        : vxt::folderObstacle(home);
    if (!obstacle.isEmpty()) {
        say(vxt::LinePriority::Error, QStringLiteral("VXT: ") + obstacle);
        return ExitProgramFolder;
    }
    if (::geteuid() == 0)
        say(vxt::LinePriority::Warning,
            QStringLiteral("VXT: runs as root: what it makes in the program folder belongs to "
                           "root (its unit runs it as the user vxt)"));
    provideRuntimeFolder(home);

    // Without a desktop the manager runs headless: no boxes, the tray only logs.
    const bool headless = !vxt::loader::displayAvailable();
    if (headless && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    vxt::useQtEventLoop();
    // Every object of the run is gone before the reason is said, so that it is the last line.
    const RunEnd end = run(argc, argv, home, exeFolder, headless);
    if (!end.reason.isEmpty())
        say(vxt::LinePriority::Error, QStringLiteral("VXT: ") + end.reason);
    return end.code;
}
