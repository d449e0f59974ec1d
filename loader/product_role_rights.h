#pragma once

#include "platform/db_connection.h"

#include <QString>
#include <functional>

namespace vxt::loader {

// What the set-up may do with an existing role that is to carry the product's password. The
// password is kept in Config.ini and, in the clear, by the web front end: whoever reads it has
// every right the role has or can take with SET ROLE, so the role gets no more than the
// product's own (LOGIN, CREATEDB, its database).
struct ProductRoleVerdict
{
    // Why the role cannot be the product's, with the way out; empty when it can.
    QString refusal;
    // The role's only right beyond the product's is its own CREATEROLE, and it logs in with a
    // password the set-up knows: an earlier set-up of this system made it so, and CREATEROLE is
    // taken away (it lets the role grant itself the server's program and file roles).
    bool dropCreateRole = false;
};

// Looks at the role on the superuser's connection: its own attributes, then every role it is a
// member of, directly or through others, that is a superuser, has CREATEROLE, or runs programs
// or reads or writes files on the server. A role that does not exist passes. logsInKnown tells
// whether the role logs in with the password kept or the one given; it is asked only when the
// role's own CREATEROLE is in question. where names the place another role is named ("[DB]
// UserName of .../Config.ini").
ProductRoleVerdict checkProductRole(DbConnection &superuser, const QString &role,
                                    const std::function<bool()> &logsInKnown, const QString &where);

// The statement that takes the role's CREATEROLE away; quote is the server's identifier quote.
QString dropCreateRoleStatement(const QString &role, const QString &quote = QStringLiteral("\""));
// The line that says it is taken away.
QString dropCreateRoleLine(const QString &role);

// The product role's password that Config.ini keeps ([DB] UserPassword, unscrambled); empty
// when there is none.
QString keptRolePassword(const QString &configPath);

// Whether the role logs in with the password to the maintenance database, the way the manager
// will reach the server.
bool roleLogsIn(const QString &connectionTemplate, const QString &host, const QString &port,
                const QString &role, const QString &password);

} // namespace vxt::loader
