#pragma once

#include "platform/prompt.h"

namespace vxt::loader {

// Message boxes and questions as modal Qt boxes, for either program on a display; without a
// widget application they fall back to the defaults.
class WidgetPrompt : public Prompt
{
public:
    bool message(const QString &caption, const QString &text) override;
    Answer ask(const QString &caption, const QString &text, const QList<Answer> &buttons,
               Answer defaultAnswer) override;
};

} // namespace vxt::loader
