#pragma once

#include "platform/db_connection.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace vxt::loader {

// The product role's password is kept in Config.ini and, in the clear, by the web front end:
// whoever reads it has every right the role has or can take with SET ROLE. So the role needs
// no more than the product's own (LOGIN, CREATEDB, its database); the set-up and the manager
// read what it has beyond that, on any connection (pg_roles and pg_has_role are open to every
// role).
struct RoleRights
{
    QString role;
    bool exists = false;
    // The role the connection logs in as.
    bool connectsAs = false;
    // The first of its own attributes beyond the product's, in words (" is a superuser"), and
    // the statement that ends it; empty when none.
    QString ownRight;
    QString ownStatement;
    bool createRole = false;
    // The roles it is a member of, directly or through others, that are superusers, have
    // CREATEROLE or are predefined roles of the server (pg_database_owner aside), each as
    // "\"name\" (what it gives)"; only the superusers when there are any, since a member of a
    // superuser is a member of every role.
    QStringList reached;
    // The REVOKE of the role's own grants that lead there.
    QString revoke;
};

// The rights of the role (a role that does not exist has none).
RoleRights readRoleRights(DbConnection &connection, const QString &role);
// The role the connection logs in as.
QString connectionRole(DbConnection &connection);

// What the role has beyond the product's rights, in words ("the role x is a superuser"), with
// the statement a database superuser runs to end it; nothing when its only extra right is
// CREATEROLE, or it has none.
struct ExcessRight
{
    QString words;
    QString statement;
};
std::optional<ExcessRight> excessRight(const RoleRights &rights);

// The way out of a right beyond the product's: the statement, as the database superuser.
QString takeAwayAdvice(const QString &statement);
// Every right beyond the product's, CREATEROLE included, with its way out, in one line; empty
// when the role has none.
QString rightsBeyondProduct(const RoleRights &rights);

// The statement that takes the role's CREATEROLE away; quote is the server's identifier quote.
QString dropCreateRoleStatement(const QString &role, const QString &quote = QStringLiteral("\""));
// The line that says it is taken away.
QString dropCreateRoleLine(const QString &role);

} // namespace vxt::loader
