#pragma once

#include "platform/db_connection.h"

#include <QString>
#include <QtGlobal>

namespace vxt::loader {

// The server keeps at most max_identifier_length bytes (UTF-8) of a database or role name and
// silently cuts a longer one, at the start of a character: a statement with the whole name
// then reaches whatever holds the cut one.

// max_identifier_length of the connection's server.
qsizetype serverNameLimit(DbConnection &connection);
// The name as the server keeps it.
QString serverStoredName(const QString &name, qsizetype limit);
// Why the server would cut the value of key ("[DB] DatabaseName"): its length in bytes, the
// limit and the name it would take; empty when it fits.
QString nameLengthProblem(const QString &key, const QString &name, qsizetype limit);
// The first of the product's two names ([DB] DatabaseName, then [DB] UserName) that the server
// would cut, said as nameLengthProblem says it; empty when both fit.
QString productNameLengthProblem(const QString &databaseName, const QString &role, qsizetype limit);
// The same said of a site set up with such a name, which it has used cut: what names it.
QString nameCutLine(const QString &key, const QString &name, qsizetype limit, const QString &what);

} // namespace vxt::loader
