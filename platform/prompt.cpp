/*
 * Hands out the installed prompt, or a static console one that answers at once when none is set.
 * The scripted one records a box, runs its callback, then takes its answer from a queue.
 */
#include "platform/prompt.h"

#include "platform/console_lines.h"

#include <QCoreApplication>

namespace vxt {

QString programTitle()
{
    const QString name = QCoreApplication::applicationName();
    return name.isEmpty() ? QStringLiteral("VXT") : name;
}

bool HeadlessPrompt::message(const QString &caption, const QString &text)
{
    writeConsoleLine(LinePriority::Notice,
                     QLatin1Char('[') + caption + QStringLiteral("] ") + text);
    return true;
}

Prompt::Answer HeadlessPrompt::ask(const QString &caption, const QString &text,
                                   const QList<Answer> &, Answer defaultAnswer)
{
    writeConsoleLine(LinePriority::Notice,
                     QLatin1Char('[') + caption + QStringLiteral("] ") + text);
    return defaultAnswer;
}

bool ScriptedPrompt::message(const QString &caption, const QString &text)
{
    if (!canShow)
        return false;
    shown.append({caption, text});
    if (onShow)
        onShow(shown.last());
    return true;
}

Prompt::Answer ScriptedPrompt::ask(const QString &caption, const QString &text,
                                   const QList<Answer> &buttons, Answer defaultAnswer)
{
    if (canShow) {
        shown.append({caption, text});
        if (onShow)
            onShow(shown.last());
    }
    if (!canShow || answers.isEmpty())
        return defaultAnswer;
    // The answer is used up even when no button matches: with Yes queued and only Ok and Cancel
    // offered, Yes is dropped and the default returned.
    const Answer answer = answers.takeFirst();
    return buttons.contains(answer) ? answer : defaultAnswer;
}

namespace {
HeadlessPrompt headless;
Prompt *current = nullptr;
} // namespace

Prompt &prompt()
{
    return current ? *current : headless;
}

void setPrompt(Prompt *replacement)
{
    // Only the pointer is kept, so a replacement must be uninstalled before it is destroyed.
    current = replacement;
}

} // namespace vxt
