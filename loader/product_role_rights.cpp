#include "loader/product_role_rights.h"

#include "foundation/scrambler.h"
#include "foundation/settings_record.h"
#include "foundation/sql_quoting.h"
#include "loader/database_probe.h"
#include "setup/loader_files.h"

#include <QStringList>

namespace vxt::loader {

namespace {

// The roles whose rights reach past the database into the server's machine or its roles.
const QString PowerfulRoles
    = QStringLiteral("(x.rolsuper OR x.rolcreaterole OR x.rolname IN ('pg_execute_server_program', "
                     "'pg_read_server_files', 'pg_write_server_files'))");

const QString NeverMore
    = QStringLiteral("the set-up never gives the product's password to a role with more rights "
                     "than the product's");

QString rightOf(const QString &name, bool super, bool createRole)
{
    if (super)
        return QStringLiteral("a superuser");
    if (createRole)
        return QStringLiteral("which has CREATEROLE");
    if (name == QLatin1String("pg_execute_server_program"))
        return QStringLiteral("which runs programs on the database server");
    if (name == QLatin1String("pg_read_server_files"))
        return QStringLiteral("which reads files on the database server");
    return QStringLiteral("which writes files on the database server");
}

QString wayOut(const QString &where, const QString &statement)
{
    return QStringLiteral("; name another role in ") + where
        + QStringLiteral(", or take the right away as the database superuser: ") + statement;
}

} // namespace

ProductRoleVerdict checkProductRole(DbConnection &superuser, const QString &role,
                                    const std::function<bool()> &logsInKnown, const QString &where)
{
    ProductRoleVerdict verdict;
    QString own;
    bool ownCreateRole = false;
    {
        DbRowSet rows = superuser.query(
            QStringLiteral("SELECT rolsuper::text AS s, rolreplication::text AS r, "
                           "rolbypassrls::text AS b, rolcreaterole::text AS cr, "
                           "(rolname = current_user)::text AS c FROM pg_roles WHERE rolname = ?"),
            {role});
        if (rows.atEnd()) {
            rows.close();
            return verdict;
        }
        const auto is = [&rows](const char *column) {
            return rows.value(QLatin1String(column)) == QLatin1String("true");
        };
        if (is("c"))
            own = QStringLiteral(" is the role the set-up connects as");
        else if (is("s"))
            own = QStringLiteral(" is a superuser");
        else if (is("r"))
            own = QStringLiteral(" may replicate (REPLICATION)");
        else if (is("b"))
            own = QStringLiteral(" bypasses row security (BYPASSRLS)");
        ownCreateRole = is("cr");
        rows.close();
    }
    if (!own.isEmpty()) {
        verdict.refusal = QStringLiteral("the role ") + role + own + QStringLiteral(": ")
            + NeverMore + QStringLiteral("; name another in ") + where;
        return verdict;
    }

    // pg_has_role(r, x, 'MEMBER') follows grants whatever their INHERIT, as SET ROLE does; the
    // role itself is left to its own attributes above.
    QStringList reached;
    QStringList superusers;
    {
        DbRowSet rows = superuser.query(
            QStringLiteral("SELECT x.rolname AS n, x.rolsuper::text AS s, "
                           "x.rolcreaterole::text AS c FROM pg_roles r JOIN pg_roles x ON x.oid "
                           "<> r.oid AND pg_has_role(r.oid, x.oid, 'MEMBER') WHERE r.rolname = ? "
                           "AND ")
                + PowerfulRoles + QStringLiteral(" ORDER BY x.rolname"),
            {role});
        for (; !rows.atEnd(); rows.moveNext()) {
            const QString name = rows.value(QStringLiteral("n"));
            const bool super = rows.value(QStringLiteral("s")) == QLatin1String("true");
            const QString text = QStringLiteral("\"") + name + QStringLiteral("\" (")
                + rightOf(name, super, rows.value(QStringLiteral("c")) == QLatin1String("true"))
                + QStringLiteral(")");
            // A member of a superuser is a member of every role: the superuser says it all.
            (super ? superusers : reached) << text;
        }
        rows.close();
    }
    if (!superusers.isEmpty())
        reached = superusers;
    if (!reached.isEmpty()) {
        // The grants of the role itself that lead there, so that one statement ends them all.
        QStringList grants;
        DbRowSet rows = superuser.query(
            QStringLiteral("SELECT g.rolname AS n FROM pg_auth_members a JOIN pg_roles g ON g.oid "
                           "= a.roleid JOIN pg_roles r ON r.oid = a.member WHERE r.rolname = ? AND "
                           "EXISTS (SELECT 1 FROM pg_roles x WHERE pg_has_role(g.oid, x.oid, "
                           "'MEMBER') AND ")
                + PowerfulRoles + QStringLiteral(") ORDER BY g.rolname"),
            {role});
        for (; !rows.atEnd(); rows.moveNext())
            grants << sqlQuotedIdentifier(rows.value(QStringLiteral("n")));
        rows.close();
        verdict.refusal = QStringLiteral("the role ") + role + QStringLiteral(" is a member of ")
            + reached.join(QStringLiteral(", of "))
            + QStringLiteral(": with the product's password, SET ROLE gives that role's rights, "
                             "and ")
            + NeverMore
            + wayOut(where,
                     QStringLiteral("REVOKE ") + grants.join(QStringLiteral(", "))
                         + QStringLiteral(" FROM ") + sqlQuotedIdentifier(role) + QLatin1Char(';'));
        return verdict;
    }

    if (ownCreateRole) {
        if (logsInKnown && logsInKnown()) {
            verdict.dropCreateRole = true;
        } else {
            verdict.refusal = QStringLiteral("the role ") + role
                + QStringLiteral(" has CREATEROLE (it may grant itself the server's program and "
                                 "file roles) and logs in with neither the password kept nor the "
                                 "one given, so it is no role this system made: ")
                + NeverMore + wayOut(where, dropCreateRoleStatement(role));
        }
    }
    return verdict;
}

QString dropCreateRoleStatement(const QString &role, const QString &quote)
{
    return QStringLiteral("ALTER ROLE ") + sqlQuotedIdentifier(role, quote)
        + QStringLiteral(" NOCREATEROLE;");
}

QString dropCreateRoleLine(const QString &role)
{
    return QStringLiteral("The role ") + role
        + QStringLiteral(" had CREATEROLE, which the product never uses: it is taken away (")
        + dropCreateRoleStatement(role) + QLatin1Char(')');
}

QString keptRolePassword(const QString &configPath)
{
    const auto stored = readConfigKey(QStringLiteral("DB"), QStringLiteral("UserPassword"),
                                      configPath, ConfigPasswordBufferSize);
    return stored ? ScrambleText2(stored->trimmed(), 2) : QString();
}

bool roleLogsIn(const QString &connectionTemplate, const QString &host, const QString &port,
                const QString &role, const QString &password)
{
    const QString connection = BuildConnectionString(connectionTemplate, host, port,
                                                     QStringLiteral("postgres"), role, password);
    return !connection.isEmpty() && DoVerify_db_schemaFrom_connectionStr(connection);
}

} // namespace vxt::loader
