#include "core/f_vxt.h"
#include "foundation/file_utilities.h"
#include "platform/program_windows.h"
#include "platform/prompt.h"
#include "setup/program_home.h"
#include "setup/widget_prompt.h"
#include "shell/desktop_tray_icon.h"
#include "shell/f_startup.h"
#include "shell/f_unload_all.h"
#include "shell/frm_about.h"
#include "shell/main_window_host.h"

#include <QApplication>
#include <QProcess>
#include <QTimer>
#include <memory>

namespace {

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
    // Without a desktop the manager runs headless: no boxes, the tray only logs.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VXT"));
    QApplication::setQuitOnLastWindowClosed(false);

    vxt::loader::WidgetPrompt boxes;
    if (QApplication::platformName() != QStringLiteral("offscreen"))
        vxt::setPrompt(&boxes);

    const QString folder = vxt::loader::resolveProgramFolder(QApplication::arguments(),
                                                             QApplication::applicationDirPath())
        + QStringLiteral("/");
    ManagerWindows windows;
    vxt::F_UnloadAll unloadAll(windows);
    unloadAll.onProgramEnd = [] {
        QCoreApplication::quit();
    };
    vxt::F_Startup startup(folder, windows, unloadAll);

    QTimer::singleShot(0, [&] {
        startup.Form_Load();
        // A second instance loads no window at all.
        if (vxt::openWindows().isEmpty())
            QCoreApplication::quit();
    });
    app.exec();
    vxt::setPrompt(nullptr);
    return 0;
}
