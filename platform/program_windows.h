#pragma once

#include <QList>
#include <QString>

namespace vxt {

// An open window of the program, as the window layer gives it.
class ProgramWindow
{
public:
    virtual ~ProgramWindow() = default;
    virtual QString windowName() const = 0;
    // Closes the window; a window that closes takes itself off the list (unregisterWindow).
    virtual void closeWindow() = 0;
};

// The program's open windows, in the order they were opened.
void registerWindow(ProgramWindow *window);
void unregisterWindow(ProgramWindow *window);
QList<ProgramWindow *> openWindows();
bool isWindowOpen(const ProgramWindow *window);

} // namespace vxt
