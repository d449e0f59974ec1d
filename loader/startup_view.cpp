/*
 * Prints the title, progress captions and version text as lines in the local 8-bit encoding,
 * flushing each so it appears before a long step starts.
 */
#include "loader/startup_view.h"

#include <cstdio>

namespace vxt::loader {

namespace {

void print(FILE *stream, const QString &text)
{
    std::fprintf(stream, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stream);
}

} // namespace

void ConsoleStartupView::setTitle(const QString &text)
{
    print(stream_, text);
}

void ConsoleStartupView::setProgressCaption(const QString &text)
{
    print(stream_, text);
}

void ConsoleStartupView::setVersionText(const QString &text)
{
    print(stream_, text);
}

} // namespace vxt::loader
