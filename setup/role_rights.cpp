/*
 * Reads from the server's catalogues what a role may do beyond the product's needs, and words it
 * together with the SQL that ends it. readRoleRights fills a RoleRights in up to three queries:
 * the role's own attributes, the powerful roles it can reach, and its direct grants that lead to
 * them. The functions after it work on that result or on a role name alone; they build text and
 * run no statement, so executing the SQL is left to the caller.
 */
#include "setup/role_rights.h"

#include "foundation/sql_quoting.h"

namespace vxt::loader {

namespace {

// The roles whose rights reach past the product's database: into the server's machine, its
// roles, other databases' data, other sessions or the server's settings and statistics. The
// server reserves the names beginning "pg_" to its predefined roles; pg_database_owner only
// stands for the owner of the database at hand.
const QString PowerfulRoles
    = QStringLiteral("(x.rolsuper OR x.rolcreaterole OR (starts_with(x.rolname, 'pg_') AND "
                     "x.rolname <> 'pg_database_owner'))");

// The attributes go before the name, so a superuser is called one whatever its name. The last
// return serves names beginning "pg_" that the table does not list, such as roles added by another
// server version.
QString rightOf(const QString &name, bool super, bool createRole)
{
    if (super)
        return QStringLiteral("a superuser");
    if (createRole)
        return QStringLiteral("which has CREATEROLE");
    static const struct
    {
        const char *name;
        const char *gives;
    } predefined[] = {
        {"pg_execute_server_program", "which runs programs on the database server"},
        {"pg_read_server_files", "which reads files on the database server"},
        {"pg_write_server_files", "which writes files on the database server"},
        {"pg_read_all_data", "which reads every table of every database"},
        {"pg_write_all_data", "which writes every table of every database"},
        {"pg_monitor", "which reads the server's statistics and other sessions' queries"},
        {"pg_read_all_stats", "which reads the server's statistics and other sessions' queries"},
        {"pg_read_all_settings", "which reads every setting of the server"},
        {"pg_stat_scan_tables", "which runs monitoring functions that lock tables"},
        {"pg_signal_backend", "which ends other roles' sessions"},
        {"pg_checkpoint", "which runs checkpoints"},
    };
    for (const auto &p : predefined)
        if (name == QLatin1String(p.name))
            return QLatin1String(p.gives);
    return QStringLiteral("a predefined role of the database server");
}

bool isTrue(const DbRowSet &rows, const char *column)
{
    // The queries cast their booleans to text, which PostgreSQL spells "true" and "false"; a
    // column selected without the cast might not compare equal here.
    return rows.value(QLatin1String(column)) == QLatin1String("true");
}

} // namespace

QString connectionRole(DbConnection &connection)
{
    DbRowSet rows = connection.query(QStringLiteral("SELECT current_user AS u"));
    const QString role = rows.atEnd() ? QString() : rows.value(QStringLiteral("u"));
    rows.close();
    return role;
}

RoleRights readRoleRights(DbConnection &connection, const QString &role)
{
    RoleRights rights;
    rights.role = role;
    {
        DbRowSet rows = connection.query(
            QStringLiteral("SELECT rolsuper::text AS s, rolreplication::text AS r, "
                           "rolbypassrls::text AS b, rolcreaterole::text AS cr, "
                           "(rolname = current_user)::text AS c FROM pg_roles WHERE rolname = ?"),
            {role});
        // For an unknown role all fields but the name keep their defaults, so excessRight and
        // rightsBeyondProduct find nothing to report. A caller that must tell this from a modest
        // role has to look at exists.
        if (rows.atEnd()) {
            rows.close();
            return rights;
        }
        rights.exists = true;
        rights.connectsAs = isTrue(rows, "c");
        const QString quoted = sqlQuotedIdentifier(role);
        // Sets the words and the statement together, so that they describe the same attribute. For
        // a role app and NOSUPERUSER the statement is: ALTER ROLE "app" NOSUPERUSER;
        const auto own = [&](const char *words, const char *attribute) {
            rights.ownRight = QLatin1String(words);
            rights.ownStatement = QStringLiteral("ALTER ROLE ") + quoted + QLatin1Char(' ')
                + QLatin1String(attribute) + QLatin1Char(';');
        };
        // Only the first match is kept, the widest right first: a superuser that may also
        // replicate is reported as a superuser alone, and the other attribute shows on a later
        // read, once the first is gone.
        if (isTrue(rows, "s"))
            own(" is a superuser", "NOSUPERUSER");
        else if (isTrue(rows, "r"))
            own(" may replicate (REPLICATION)", "NOREPLICATION");
        else if (isTrue(rows, "b"))
            own(" bypasses row security (BYPASSRLS)", "NOBYPASSRLS");
        // CREATEROLE is kept apart from ownRight because excessRight does not count it, while
        // rightsBeyondProduct does.
        rights.createRole = isTrue(rows, "cr");
        rows.close();
    }

    // pg_has_role(r, x, 'MEMBER') follows grants whatever their INHERIT, as SET ROLE does; the
    // role itself is left to its own attributes above.
    QStringList superusers;
    {
        // PowerfulRoles refers to its role as x, so each query that appends it must give pg_roles
        // that alias.
        DbRowSet rows = connection.query(
            QStringLiteral("SELECT x.rolname AS n, x.rolsuper::text AS s, "
                           "x.rolcreaterole::text AS c FROM pg_roles r JOIN pg_roles x ON x.oid "
                           "<> r.oid AND pg_has_role(r.oid, x.oid, 'MEMBER') WHERE r.rolname = ? "
                           "AND ")
                + PowerfulRoles + QStringLiteral(" ORDER BY x.rolname"),
            {role});
        for (; !rows.atEnd(); rows.moveNext()) {
            const QString name = rows.value(QStringLiteral("n"));
            const bool super = isTrue(rows, "s");
            const QString text = QStringLiteral("\"") + name + QStringLiteral("\" (")
                + rightOf(name, super, isTrue(rows, "c")) + QStringLiteral(")");
            (super ? superusers : rights.reached) << text;
        }
        rows.close();
    }
    // Naming the superusers is enough, since membership in one brings every other role along.
    if (!superusers.isEmpty())
        rights.reached = superusers;
    if (rights.reached.isEmpty())
        return rights;
    // The grants of the role itself that lead there, so that one statement ends them all.
    QStringList grants;
    // A grant counts when the granted role is powerful itself or leads to one that is, as
    // pg_has_role holds for a role and itself. Example: app is a member of ops, and ops of admins,
    // which has CREATEROLE. Then reached names admins, but the statement is REVOKE "ops" FROM
    // "app"; because ops is what app was granted. The condition is the full PowerfulRoles even
    // when reached was cut down to superusers.
    DbRowSet rows = connection.query(
        QStringLiteral("SELECT g.rolname AS n FROM pg_auth_members a JOIN pg_roles g ON g.oid "
                       "= a.roleid JOIN pg_roles r ON r.oid = a.member WHERE r.rolname = ? AND "
                       "EXISTS (SELECT 1 FROM pg_roles x WHERE pg_has_role(g.oid, x.oid, "
                       "'MEMBER') AND ")
            + PowerfulRoles + QStringLiteral(") ORDER BY g.rolname"),
        {role});
    for (; !rows.atEnd(); rows.moveNext())
        grants << sqlQuotedIdentifier(rows.value(QStringLiteral("n")));
    rows.close();
    rights.revoke = QStringLiteral("REVOKE ") + grants.join(QStringLiteral(", "))
        + QStringLiteral(" FROM ") + sqlQuotedIdentifier(role) + QLatin1Char(';');
    return rights;
}

std::optional<ExcessRight> excessRight(const RoleRights &rights)
{
    const QString subject = QStringLiteral("the role ") + rights.role;
    // The own attribute must be tested first: pg_has_role is true for a superuser with every role,
    // so reached then lists roles that were never granted to it, and a REVOKE would not help.
    if (!rights.ownRight.isEmpty())
        return ExcessRight {subject + rights.ownRight, rights.ownStatement};
    if (!rights.reached.isEmpty())
        return ExcessRight {subject + QStringLiteral(" is a member of ")
                                + rights.reached.join(QStringLiteral(", of "))
                                + QStringLiteral(": with the product's password, SET ROLE gives "
                                                 "that role's rights"),
                            rights.revoke};
    return std::nullopt;
}

QString takeAwayAdvice(const QString &statement)
{
    return QStringLiteral("take the right away as the database superuser: ") + statement;
}

QString rightsBeyondProduct(const RoleRights &rights)
{
    // CREATEROLE gets its own sentence only when there is no excess right; otherwise the excess
    // right alone is reported, with its statement.
    if (const auto excess = excessRight(rights))
        return excess->words + QStringLiteral("; ") + takeAwayAdvice(excess->statement);
    if (rights.createRole)
        return QStringLiteral("the role ") + rights.role
            + QStringLiteral(" has CREATEROLE, which the product never uses (it may grant itself "
                             "the server's program and file roles); ")
            + takeAwayAdvice(dropCreateRoleStatement(rights.role));
    return {};
}

QString dropCreateRoleStatement(const QString &role, const QString &quote)
{
    // The role name is quoted as an identifier, so capitals and special characters in it survive
    // in the statement.
    return QStringLiteral("ALTER ROLE ") + sqlQuotedIdentifier(role, quote)
        + QStringLiteral(" NOCREATEROLE;");
}

QString dropCreateRoleLine(const QString &role)
{
    return QStringLiteral("The role ") + role
        + QStringLiteral(" had CREATEROLE, which the product never uses: it is taken away (")
        + dropCreateRoleStatement(role) + QLatin1Char(')');
}

} // namespace vxt::loader
