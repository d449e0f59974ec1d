#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace vxt {

// Message boxes and questions. The program's window layer installs a real one; without it the
// headless prompt writes the text to the console and answers with the default at once.
class Prompt
{
public:
    enum class Answer { Ok, Cancel, Yes, No };

    virtual ~Prompt() = default;
    // A modal box with one OK button; returns when it is closed. False when it could not be
    // shown.
    virtual bool message(const QString &caption, const QString &text) = 0;
    // A modal question with the given buttons; the default answers when none can be given.
    virtual Answer ask(const QString &caption, const QString &text, const QList<Answer> &buttons,
                       Answer defaultAnswer)
        = 0;
};

// Logs every box to the console, never blocks.
class HeadlessPrompt : public Prompt
{
public:
    bool message(const QString &caption, const QString &text) override;
    Answer ask(const QString &caption, const QString &text, const QList<Answer> &buttons,
               Answer defaultAnswer) override;
};

// Records every box and answers from a script (tests).
class ScriptedPrompt : public Prompt
{
public:
    struct Shown
    {
        QString caption;
        QString text;
    };

    bool message(const QString &caption, const QString &text) override;
    Answer ask(const QString &caption, const QString &text, const QList<Answer> &buttons,
               Answer defaultAnswer) override;

    QList<Shown> shown;
    QList<Answer> answers; // taken from the front; the default when empty
    bool canShow = true; // false: every box fails to show
    // Called while a box is "open", before it returns (to see what happened before it closed).
    std::function<void(const Shown &)> onShow;
};

// The caption of the program's boxes: the application's name, "VXT" while it has none.
QString programTitle();

// The prompt in use; the headless one unless another is installed.
Prompt &prompt();
// Installs a prompt (not owned); nullptr goes back to the headless one.
void setPrompt(Prompt *replacement);

} // namespace vxt
