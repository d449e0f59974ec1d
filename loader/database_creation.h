#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace vxt::loader {

// The product's login role and database, made as the administrator on the database
// "postgres". The mode comes from the verification: "new" (role dropped and created anew),
// "update" (the existing role gets the configured password), "inuse" (the role keeps its
// password); the database is dropped and created in every mode. The role gets no right beyond
// LOGIN and CREATEDB: an existing one loses the CREATEROLE an earlier set-up gave it, and one
// with more is refused before any statement runs.

// The [DB] and [DATABASE_CFG] values of the record element; on failure what the run made is
// dropped again and the result is false.
bool CreateDatabaseAndRole(qint16 index);

// What one run of myDBSchema made: its clean-up drops that and nothing else (a database or role
// of that name that it did not make may be another site's).
struct MadeObjects
{
    bool database = false;
    bool role = false;
};

// Empty on success; otherwise the error text, already shown in a box. The connection
// template is read from configPath ([PostgreSQL] ConnectionString, else the built-in one).
// Names the server would cut are refused before any statement runs.
QString myDBSchema(const QString &host, const QString &connectDatabase, const QString &adminName,
                   const QString &adminPassword, const QString &port, const QString &databaseName,
                   const QString &role, const QString &rolePassword, const QString &mode,
                   const QString &configPath, MadeObjects &made);
// Drops what the run made: the database, then the role. Empty on success; nothing is shown.
QString myDBSchema_DropExisting(const QString &host, const QString &connectDatabase,
                                const QString &adminName, const QString &adminPassword,
                                const QString &port, const QString &databaseName,
                                const QString &role, const MadeObjects &made,
                                const QString &configPath);

// The statements of one mode, in the order they run; quote is the server's identifier quote.
// dropCreateRole (modes "update" and "inuse"): the existing role's CREATEROLE is taken away
// first.
QStringList roleAndDatabaseStatements(const QString &databaseName, const QString &role,
                                      const QString &rolePassword, const QString &mode,
                                      const QString &quote, bool dropCreateRole = false);

} // namespace vxt::loader
