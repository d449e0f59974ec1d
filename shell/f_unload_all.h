#pragma once

#include "platform/program_windows.h"
#include "shell/main_window_host.h"

#include <QObject>
#include <QTimer>
#include <functional>

namespace vxt {

// The unload-all step: a window that is never shown and watches UnloadAllFlag once a second.
// When the flag is up it has the main window shut down in order and then unloads every
// window, itself last, which ends the program.
class F_UnloadAll : public QObject, public ProgramWindow
{
    Q_OBJECT

public:
    explicit F_UnloadAll(MainWindowHost &mainWindow, QObject *parent = nullptr);
    ~F_UnloadAll() override;

    void Form_Load();
    void Timer1_Timer();

    QString windowName() const override { return QStringLiteral("F_UnloadAll"); }
    void closeWindow() override;

    QTimer Timer1;
    // Called once no window is left (the program quits its event loop).
    std::function<void()> onProgramEnd;

private:
    void unloadEverything();

    MainWindowHost &mainWindow_;
};

} // namespace vxt
