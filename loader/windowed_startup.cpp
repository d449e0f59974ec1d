#include "loader/windowed_startup.h"

#include "loader/setup_window.h"
#include "loader/startup_sequence.h"
#include "platform/prompt.h"
#include "setup/widget_prompt.h"

#include <QApplication>
#include <QTimer>

namespace vxt::loader {

bool runWindowedStartup(const QString &programFolder, QString &failureLine)
{
    // The verification's boxes come before the set-up window is shown, each the only window
    // while it is open: the start-up ends the program, not the closing of its last window.
    const bool quitOnLastWindow = QApplication::quitOnLastWindowClosed();
    QApplication::setQuitOnLastWindowClosed(false);
    ConsoleStartupView view;
    Prompt &previous = prompt();
    WidgetPrompt boxes;
    setPrompt(&boxes);
    FirstTimeSetupWindow setup(0);
    LoaderStartup startup(programFolder, view, &setup);
    startup.onFinished = [] {
        QCoreApplication::quit();
    };
    QTimer::singleShot(0, [&startup] { startup.load(); });
    QCoreApplication::exec();
    setPrompt(&previous);
    QApplication::setQuitOnLastWindowClosed(quitOnLastWindow);
    failureLine = startup.failureLine();
    return startup.startupCompleted();
}

} // namespace vxt::loader
