#pragma once

#include "platform/db_connection.h"
#include "setup/role_rights.h"

#include <QString>
#include <functional>

namespace vxt::loader {

// What the set-up may do with an existing role that is to carry the product's password.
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
// member of, directly or through others, that is a superuser, has CREATEROLE, or is one of the
// server's predefined roles (readRoleRights). A role that does not exist passes. logsInKnown
// tells whether the role logs in with the password kept or the one given; it is asked only when
// the role's own CREATEROLE is in question. where names the place another role is named ("[DB]
// UserName of .../Config.ini").
ProductRoleVerdict checkProductRole(DbConnection &superuser, const QString &role,
                                    const std::function<bool()> &logsInKnown, const QString &where);

// The product role's password that Config.ini keeps ([DB] UserPassword, unscrambled); empty
// when there is none.
QString keptRolePassword(const QString &configPath);

// Whether the role logs in with the password to the maintenance database, the way the manager
// will reach the server.
bool roleLogsIn(const QString &connectionTemplate, const QString &host, const QString &port,
                const QString &role, const QString &password);

} // namespace vxt::loader
