#include "loader/product_role_recheck.h"

#include "foundation/settings_record.h"
#include "loader/identifier_length.h"
#include "platform/db_connection.h"
#include "platform/failure.h"
#include "setup/role_rights.h"

namespace vxt::loader {

QString recheckProductRole(const QString &configPath,
                           const std::function<void(const QString &)> &say)
{
    if (!DoRead_DB_CFG(configPath, 0))
        return QStringLiteral("cannot read the [DB] settings of ") + configPath;
    const DBConnectionSettings &db = currentSettings().DB;
    DbConnection connection;
    try {
        connection.open(db.OdbcConnectionString);
        const qsizetype limit = serverNameLimit(connection);
        for (const auto &[key, name, what] :
             {std::tuple {QStringLiteral("[DB] DatabaseName"), db.DatabaseName,
                          QStringLiteral("database")},
              {QStringLiteral("[DB] UserName"), db.UserName, QStringLiteral("role")}})
            if (const QString line
                = nameCutLine(key + QStringLiteral(" of ") + configPath, name, limit, what);
                !line.isEmpty())
                say(line);
        const RoleRights rights = readRoleRights(connection, connectionRole(connection));
        if (const auto excess = excessRight(rights))
            return excess->words
                + QStringLiteral(", and its password is kept in Config.ini and by the web front "
                                 "end: the set-up goes no further; ")
                + takeAwayAdvice(excess->statement);
        if (rights.createRole) {
            try {
                connection.execute(QStringLiteral("ALTER ROLE CURRENT_USER NOCREATEROLE"));
                say(dropCreateRoleLine(rights.role));
            } catch (const Failure &refused) {
                say(QStringLiteral("The role ") + rights.role
                    + QStringLiteral(" has CREATEROLE, which the product never uses, and the "
                                     "server does not let it take that from itself (")
                    + refused.description().trimmed() + QStringLiteral("); ")
                    + takeAwayAdvice(dropCreateRoleStatement(rights.role)));
            }
        }
        connection.close();
    } catch (const Failure &error) {
        say(QStringLiteral("The rights of the product role ") + db.UserName
            + QStringLiteral(" cannot be read: ") + error.description().trimmed());
    }
    return {};
}

} // namespace vxt::loader
