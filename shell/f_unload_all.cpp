/*
 * Polls UnloadAllFlag on a one-second timer and drives the shutdown from it. A tick that sees the
 * flag asks the main window to close, and later ticks wait until that window is gone or ClosedFlag
 * is set. Then the other windows are unloaded, and closing this one raises onProgramEnd.
 */
#include "shell/f_unload_all.h"

#include "foundation/file_utilities.h"
#include "foundation/logs.h"
#include "foundation/system_state.h"

namespace vxt {

F_UnloadAll::F_UnloadAll(MainWindowHost &mainWindow, QObject *parent)
    : QObject(parent), mainWindow_(mainWindow)
{
    Timer1.setInterval(1000);
    connect(&Timer1, &QTimer::timeout, this, &F_UnloadAll::Timer1_Timer);
}

F_UnloadAll::~F_UnloadAll()
{
    unregisterWindow(this);
}

void F_UnloadAll::Form_Load()
{
    if (systemState().UnloadAllFlag != 0) {
        closeWindow();
        return;
    }
    registerWindow(this);
    Timer1.start();
}

void F_UnloadAll::closeWindow()
{
    // Read before unregistering, so a repeated call does not raise onProgramEnd again, nor does a
    // Form_Load that gives up before registering.
    const bool wasOpen = isWindowOpen(this);
    Timer1.stop();
    unregisterWindow(this);
    // A window that would not close must not keep the process alive.
    if (wasOpen && onProgramEnd)
        onProgramEnd();
}

void F_UnloadAll::unloadEverything()
{
    UnloadOtherForms(windowName());
    closeWindow();
}

void F_UnloadAll::Timer1_Timer()
{
    const SystemState &state = systemState();
    if (state.UnloadAllFlag == 0)
        return;
    try {
        LogTrack(QStringLiteral("F_UnloadAll"), 1,
                 QStringLiteral("Timer1_Timer.UnloadAllFlag is true"));
        if (state.ClosedFlag != 0 || !mainWindow_.isOpen()) {
            unloadEverything();
            return;
        }
        // Ticks keep passing here while the main window closes, so the test stops the closing from
        // being started again.
        if (!mainWindow_.isClosing())
            mainWindow_.beginClosing();
    } catch (...) {
        // Without a working shutdown the program still has to end.
        unloadEverything();
    }
}

} // namespace vxt
