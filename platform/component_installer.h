#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace vxt {

// One run of a component's installer or service command: the program and its arguments,
// each argument passed as it is (never through a shell).
struct InstallerCommand
{
    QString program;
    QStringList arguments;
    bool elevated = false; // with administrator rights
    bool visible = true; // its window shown
};

// Runs installers and service commands of the components (web server, scripting engine,
// database server, ODBC driver).
class ComponentInstaller
{
public:
    virtual ~ComponentInstaller() = default;
    // True when the program was started and has ended; its exit code is not judged.
    virtual bool run(const InstallerCommand &command) = 0;
};

// Starts the program as an argument vector (through pkexec when elevated) and waits for its
// end while the events run.
class ProcessComponentInstaller : public ComponentInstaller
{
public:
    bool run(const InstallerCommand &command) override;
};

// Records every command and answers with a fixed result (tests); onRun may act as the
// installer would (leave files behind).
class RecordingComponentInstaller : public ComponentInstaller
{
public:
    bool run(const InstallerCommand &command) override
    {
        commands.append(command);
        if (onRun)
            onRun(command);
        return result;
    }
    QList<InstallerCommand> commands;
    bool result = true;
    std::function<void(const InstallerCommand &)> onRun;
};

// The installer in use; the process one unless another is installed.
ComponentInstaller &componentInstaller();
// Installs one (not owned); nullptr goes back to the process one.
void setComponentInstaller(ComponentInstaller *replacement);

} // namespace vxt
