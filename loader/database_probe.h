#pragma once

#include <QString>
#include <QtGlobal>

namespace vxt::loader {

// What a database server holds, learnt before anything is created. Nothing here writes to
// the server or to Config.ini, and nothing is shown or logged.

// [PostgreSQL] ConnectionString of the file, trimmed; the built-in template when the key is
// missing, empty or "#NULL".
QString ReadConnectionStringTemplate(const QString &iniFile);

// Whether the connection opens and its table catalogue can be read; the server's words in
// reason when not.
bool connectionWorks(const QString &connectionString, QString &reason);
// The same without the reason.
bool DoVerify_db_schemaFrom_connectionStr(const QString &connectionString);

// 0 neither the database nor the role exists, 1 only the role, 2 only the database, 3 both,
// or the probe failed. The lists get ",<name>" per row, in row order. Names compare exactly,
// as the server keeps them (cut to its max_identifier_length).
qint16 DoGet_dbname_and_role(const QString &connectionString, const QString &databaseName,
                             const QString &roleName, QString &databaseList, QString &roleList);

// The connection string with the value of its Pwd attribute masked, for a message.
QString maskConnectionPassword(const QString &connectionString);

} // namespace vxt::loader
