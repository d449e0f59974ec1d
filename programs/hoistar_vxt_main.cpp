#include "loader/setup_window.h"
#include "loader/startup_sequence.h"
#include "setup/program_home.h"
#include "setup/widget_prompt.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTimer>
#include <memory>

namespace {

// A window layer is there when a display (or a platform named for Qt) is.
bool windowLayerAvailable()
{
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")
        || !qEnvironmentVariableIsEmpty("DISPLAY")
        || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

} // namespace

// The loader: prepares the machine for the manager, then ends. Without a window layer there
// is no setup window: a machine whose set-up is not complete then ends the start-up with
// code 10.
int main(int argc, char *argv[])
{
    const bool windows = windowLayerAvailable();
    std::unique_ptr<QCoreApplication> app = windows
        ? std::make_unique<QApplication>(argc, argv)
        : std::make_unique<QCoreApplication>(argc, argv);
    const QString folder = vxt::loader::resolveProgramFolder(
        QCoreApplication::arguments(), QCoreApplication::applicationDirPath());
    vxt::loader::ConsoleStartupView view;
    vxt::loader::WidgetPrompt boxes;
    std::unique_ptr<vxt::loader::FirstTimeSetupWindow> setup;
    if (windows) {
        vxt::setPrompt(&boxes);
        setup = std::make_unique<vxt::loader::FirstTimeSetupWindow>(0);
    }
    vxt::loader::LoaderStartup startup(folder, view, setup.get());
    startup.onFinished = [] {
        QCoreApplication::quit();
    };
    QTimer::singleShot(0, [&startup] { startup.load(); });
    app->exec();
    const int result = startup.startupCompleted() ? 0 : 1;
    vxt::setPrompt(nullptr);
    return result;
}
