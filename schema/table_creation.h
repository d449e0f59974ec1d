#pragma once

#include <QString>

namespace vxt {

// Creates the named tables (joined by ",") from the schema template, in the order given, and
// inserts their default rows. A table that already exists makes its creation fail, which
// stops the list. Gives the empty text when the list was worked through, otherwise the error
// text of the step that stopped it (also written to the error log).
QString CREATE_TABLES_IFNOTEXIST(const QString &tableNames, const QString &connectionText);

// Runs the default outlet schedule rows of one group (1 to 50). On failure the user is asked
// whether to go on: "Yes" gives the empty text, "No" raises UnloadAllFlag and gives the error
// text.
QString INSERT_DEFAULT_TO_tb_MFOutletSchedule_by_Group(const QString &connectionText,
                                                       int groupLevel, const QString &statements);

// Runs the statements as one batch on a connection of its own. False (after the error log
// line) when anything failed.
bool myEXECUTE_SQL(const QString &connectionText, const QString &statements);

} // namespace vxt
