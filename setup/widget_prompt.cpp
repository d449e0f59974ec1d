#include "setup/widget_prompt.h"

#include <QApplication>
#include <QMessageBox>

namespace vxt::loader {

namespace {

QMessageBox::StandardButton buttonOf(Prompt::Answer answer)
{
    switch (answer) {
    case Prompt::Answer::Ok:
        return QMessageBox::Ok;
    case Prompt::Answer::Cancel:
        return QMessageBox::Cancel;
    case Prompt::Answer::Yes:
        return QMessageBox::Yes;
    case Prompt::Answer::No:
        return QMessageBox::No;
    }
    return QMessageBox::Ok;
}

} // namespace

bool WidgetPrompt::message(const QString &caption, const QString &text)
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return false;
    QMessageBox::information(nullptr, caption, text, QMessageBox::Ok);
    return true;
}

Prompt::Answer WidgetPrompt::ask(const QString &caption, const QString &text,
                                 const QList<Answer> &buttons, Answer defaultAnswer)
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()) || buttons.isEmpty())
        return defaultAnswer;
    QMessageBox::StandardButtons shown;
    for (Answer answer : buttons)
        shown |= buttonOf(answer);
    const int chosen
        = QMessageBox::question(nullptr, caption, text, shown, buttonOf(defaultAnswer));
    for (Answer answer : buttons)
        if (chosen == buttonOf(answer))
            return answer;
    return defaultAnswer;
}

} // namespace vxt::loader
