#include "loader/startup_view.h"

#include <cstdio>

namespace vxt::loader {

namespace {

void print(const QString &text)
{
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

} // namespace

void ConsoleStartupView::setTitle(const QString &text)
{
    print(text);
}

void ConsoleStartupView::setProgressCaption(const QString &text)
{
    print(text);
}

void ConsoleStartupView::setVersionText(const QString &text)
{
    print(text);
}

} // namespace vxt::loader
