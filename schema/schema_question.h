#pragma once

#include <QString>

namespace vxt {

// The schema manager's question after a failed step: the error text, a blank line and the
// question, with Yes and No under the program's title. True for "Yes" (also the headless
// answer, so that an unattended start goes on).
bool askToContinueMigration(const QString &errorText, const QString &question);

// The two wordings the users know.
inline const QString ContinueQuestionTerminate
    = QStringLiteral("Continue the migration? ([Yes] to continue migration, [No] to terminate "
                     "the migration and close application now.)");
inline const QString ContinueQuestionTermiante
    = QStringLiteral("Continue the migration? ([Yes] to continue migration, [No] to termiante "
                     "the migration and close application now.)");

} // namespace vxt
