#include "loader/database_creation.h"

#include "foundation/settings_record.h"
#include "foundation/sql_quoting.h"
#include "loader/database_probe.h"
#include "loader/identifier_length.h"
#include "loader/loader_config.h"
#include "loader/product_role_rights.h"
#include "platform/db_connection.h"
#include "schema/progress_label.h"
#include "setup/loader_boundary.h"

namespace vxt::loader {

namespace {

QString modeOf(const QString &mode)
{
    if (mode == QLatin1String("update") || mode == QLatin1String("inuse"))
        return mode;
    return QStringLiteral("new");
}

} // namespace

QStringList roleAndDatabaseStatements(const QString &databaseName, const QString &role,
                                      const QString &rolePassword, const QString &mode,
                                      const QString &quote, bool dropCreateRole)
{
    const QString database = sqlQuotedIdentifier(databaseName, quote);
    const QString quotedRole = sqlQuotedIdentifier(role, quote);
    const QString m = modeOf(mode);
    QStringList statements;
    statements << QStringLiteral("DROP DATABASE IF EXISTS ") + database + QLatin1Char(';');
    if (m == QLatin1String("new")) {
        statements << QStringLiteral("DROP ROLE IF EXISTS ") + quotedRole + QLatin1Char(';');
        statements << QStringLiteral("CREATE ROLE ") + quotedRole
                + QStringLiteral(" LOGIN PASSWORD ") + sqlTextLiteral(rolePassword)
                + QStringLiteral("  CREATEDB NOCREATEROLE NOREPLICATION;");
    } else if (dropCreateRole) {
        statements << dropCreateRoleStatement(role, quote);
    }
    if (m == QLatin1String("update")) {
        statements << QStringLiteral("ALTER ROLE ") + quotedRole + QStringLiteral(" WITH PASSWORD ")
                + sqlTextLiteral(rolePassword) + QLatin1Char(';');
    }
    // From template0: a server whose template1 has another collation than C refuses C
    // otherwise.
    statements
        << QStringLiteral("CREATE DATABASE ") + database + QStringLiteral(" WITH OWNER = ")
            + quotedRole
            + QStringLiteral(
                " TEMPLATE = template0 ENCODING = 'UTF8' TABLESPACE = pg_default LC_COLLATE = 'C' "
                "LC_CTYPE = 'C' CONNECTION LIMIT = -1;");
    return statements;
}

QString myDBSchema(const QString &host, const QString &connectDatabase, const QString &adminName,
                   const QString &adminPassword, const QString &port, const QString &databaseName,
                   const QString &role, const QString &rolePassword, const QString &mode,
                   const QString &configPath, MadeObjects &made)
{
    made = {};
    qint16 step = 99;
    try {
        step = 1;
        const QString connectionTemplate = ReadConnectionStringTemplate(configPath);
        step = 2;
        const QString connectionString = BuildConnectionString(
            connectionTemplate, host, port, connectDatabase, adminName, adminPassword);
        if (connectionString.isEmpty())
            throw Failure(QStringLiteral("5"), QStringLiteral("Invalid connection string"));
        step = 3;
        DbConnection connection;
        connection.open(connectionString);
        step = 4;
        const QString quote = connection.identifierQuote();
        step = 5;
        if (const QString problem
            = productNameLengthProblem(databaseName, role, serverNameLimit(connection));
            !problem.isEmpty())
            throw Failure(QStringLiteral("5"), problem);
        const QString m = modeOf(mode);
        // A role found on the server: the set-up's verification refused one with more rights
        // than the product's, or one with CREATEROLE that logs in with no password it knows;
        // what is left of CREATEROLE is an earlier set-up's, and goes.
        bool dropCreateRole = false;
        if (m != QLatin1String("new")) {
            const ProductRoleVerdict verdict = checkProductRole(
                connection, role, [] { return true; },
                QStringLiteral("[DB] UserName of ") + configPath);
            if (!verdict.refusal.isEmpty())
                throw Failure(QStringLiteral("5"), verdict.refusal);
            dropCreateRole = verdict.dropCreateRole;
        }
        const QStringList statements
            = roleAndDatabaseStatements(databaseName, role, rolePassword, m, quote, dropCreateRole);
        const QString dropCreateRoleText = dropCreateRoleStatement(role, quote);
        for (qsizetype i = 0; i < statements.size(); ++i) {
            // 6 the database's drop; in "new" 7 the role's drop, 8 its creation and 9 the
            // database's creation; otherwise 7 for each statement after the drop.
            step = i == 0 ? 6 : m == QLatin1String("new") ? 6 + i : 7;
            connection.execute(statements.at(i));
            const QString &statement = statements.at(i);
            if (statement.startsWith(QLatin1String("CREATE ROLE ")))
                made.role = true;
            else if (statement.startsWith(QLatin1String("CREATE DATABASE ")))
                made.database = true;
            if (dropCreateRole && statements.at(i) == dropCreateRoleText)
                showProgressCaption(dropCreateRoleLine(role));
        }
        step = 10;
        connection.close();
        step = 11;
        return {};
    } catch (const Failure &error) {
        // The description is the server's; the statements (with the password) are not shown.
        const QString text = QStringLiteral("Error :") + error.description()
            + QStringLiteral("error_code = ") + QString::number(step) + QStringLiteral(",(")
            + error.number() + QStringLiteral(")") + QStringLiteral(",myDBSchema");
        showLoaderMessage(text);
        return text;
    }
}

QString myDBSchema_DropExisting(const QString &host, const QString &connectDatabase,
                                const QString &adminName, const QString &adminPassword,
                                const QString &port, const QString &databaseName,
                                const QString &role, const MadeObjects &made,
                                const QString &configPath)
{
    if (!made.database && !made.role)
        return {};
    try {
        DbConnection connection;
        connection.open(BuildConnectionString(ReadConnectionStringTemplate(configPath), host, port,
                                              connectDatabase, adminName, adminPassword));
        const QString quote = connection.identifierQuote();
        if (made.database)
            connection.execute(QStringLiteral("DROP DATABASE IF EXISTS ")
                               + sqlQuotedIdentifier(databaseName, quote) + QLatin1Char(';'));
        if (made.role)
            connection.execute(QStringLiteral("DROP ROLE IF EXISTS ")
                               + sqlQuotedIdentifier(role, quote) + QLatin1Char(';'));
        connection.close();
        return {};
    } catch (const Failure &error) {
        return error.description();
    }
}

bool CreateDatabaseAndRole(qint16 index)
{
    try {
        const LoaderConfigRecord &r = loaderConfig(index);
        const QString mode = modeOf(r.DatabaseInitialMode);
        const QString connectDatabase = QStringLiteral("postgres");
        const QString adminHost = r.PgsqlAdminHost.isEmpty() ? r.DbHost : r.PgsqlAdminHost;
        MadeObjects made;
        const QString error = myDBSchema(adminHost, connectDatabase, r.PgsqlAdminName,
                                         r.PgsqlAdminPassword, r.DbPort, r.DbName, r.DbUserName,
                                         r.DbUserPassword, mode, r.ConfigFilePath, made);
        if (error.isEmpty())
            return true;
        // In "update" and "inuse" the role was there before the run: it stays.
        myDBSchema_DropExisting(adminHost, connectDatabase, r.PgsqlAdminName, r.PgsqlAdminPassword,
                                r.DbPort, r.DbName, r.DbUserName, made, r.ConfigFilePath);
    } catch (...) { }
    return false;
}

} // namespace vxt::loader
