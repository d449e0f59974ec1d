#include "platform/component_installer.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>

namespace vxt {

bool ProcessComponentInstaller::run(const InstallerCommand &command)
{
    if (command.program.isEmpty())
        return false;
    QProcess process;
    QStringList arguments = command.arguments;
    QString program = command.program;
    if (command.elevated) {
        arguments.prepend(program);
        program = QStringLiteral("pkexec");
    }
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted(-1))
        return false;
    // The installer may take minutes: the loop keeps the window alive meanwhile.
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    if (process.state() != QProcess::NotRunning)
        loop.exec();
    return true;
}

namespace {

ComponentInstaller *&installed()
{
    static ComponentInstaller *current = nullptr;
    return current;
}

} // namespace

ComponentInstaller &componentInstaller()
{
    static ProcessComponentInstaller process;
    return installed() ? *installed() : process;
}

void setComponentInstaller(ComponentInstaller *replacement)
{
    installed() = replacement;
}

} // namespace vxt
