#pragma once

#include <QString>

namespace vxt {

// The tables the database held when the validation began, each followed by ",". The
// migrations choose their backup names against it.
QString &DatabaseTableList();

// The base tables of the database, each name followed by ","; the empty text on failure
// (after the error line).
QString myDB_getTableList(const QString &connectionText);

// True when the database has a base table of exactly that name; false also on failure.
bool myDB_CheckTableExists(const QString &connectionText, const QString &tableName);

// The expected names (joined by ",") that are not among the present ones, compared exactly,
// in the expected order, each followed by ",".
QString CheckDBSchema_For_NotExist(const QString &present, const QString &expected);

} // namespace vxt
