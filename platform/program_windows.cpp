/*
 * Keeps the program's open windows as one shared list of pointers it does not own, each at most
 * once.
 */
#include "platform/program_windows.h"

namespace vxt {

namespace {
QList<ProgramWindow *> &windows()
{
    static QList<ProgramWindow *> list;
    return list;
}
} // namespace

void registerWindow(ProgramWindow *window)
{
    if (window && !windows().contains(window))
        windows().append(window);
}

void unregisterWindow(ProgramWindow *window)
{
    windows().removeAll(window);
}

QList<ProgramWindow *> openWindows()
{
    // Returns a copy, so closing windows while walking it leaves the walk intact.
    return windows();
}

bool isWindowOpen(const ProgramWindow *window)
{
    return windows().contains(const_cast<ProgramWindow *>(window));
}

} // namespace vxt
