#pragma once

#include <QString>
#include <QtGlobal>

namespace vxt::loader {

// The manager's tables, one selection character per table or per family of 50 per-group
// tables. A selection text names the tables to build or to test, in its own order.
inline const QString ManagerTableSelection
    = QStringLiteral("13456789abcdefghijklmnopABCDEFGHIJKLMNO");
// "Use existing" tests everything but the fan unit log families (N and O).
inline const QString ManagerTableSelectionInUse
    = ManagerTableSelection.left(ManagerTableSelection.size() - 2);

// The table name, or the 50 names of a family joined by "," (group 01 first); "" for a
// character outside the list.
QString DoGet_TableNames_For_VXT(const QString &character);

// Builds the selected tables through the schema manager's table creation on the product's
// connection ([DB] of the record element). False at the first character outside the list or
// the first creation that failed; what was built stays.
bool DoDB_CreateNewTables_For_VXT(qint16 index, const QString &selection);

// Removes from DBCheckResult the character of every single table found and of every complete
// family (the family chains stop at their first incomplete family). True when nothing is
// left. Only ordinary tables of the product database count; names compare with case.
bool DoDB_TablesExistingTest_For_VXT(QString &DBCheckResult);

// The product connection of the record element: [DB] template, host, port, database, role
// and role password.
QString productConnectionString(qint16 index);

} // namespace vxt::loader
