#include "loader/program_home.h"
#include "loader/startup_sequence.h"

#include <QCoreApplication>
#include <QTimer>

// The loader: prepares the machine for the manager, then ends. The setup wizard is not part
// of this build, so a machine whose set-up is not complete ends the start-up with code 10.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QString folder = vxt::loader::resolveProgramFolder(
        QCoreApplication::arguments(), QCoreApplication::applicationDirPath());
    vxt::loader::ConsoleStartupView view;
    vxt::loader::LoaderStartup startup(folder, view, nullptr);
    startup.onFinished = [] {
        QCoreApplication::quit();
    };
    QTimer::singleShot(0, [&startup] { startup.load(); });
    app.exec();
    return startup.startupCompleted() ? 0 : 1;
}
