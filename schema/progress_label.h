#pragma once

#include <QString>
#include <functional>

namespace vxt {

// Where the schema manager writes its progress captions: the caller points it at its own
// label (the main window's start-up caption, the setup window's progress line) before it
// calls. Empty: captions go nowhere.
using ProgressLabelTarget = std::function<void(const QString &caption)>;
ProgressLabelTarget &ProgressLabel();

// Writes the caption on the progress label and lets the pending events run once, so that it
// is drawn and running timers get their turn.
void showProgressCaption(const QString &caption);

} // namespace vxt
