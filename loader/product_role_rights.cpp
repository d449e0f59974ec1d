#include "loader/product_role_rights.h"

#include "foundation/scrambler.h"
#include "foundation/settings_record.h"
#include "loader/database_probe.h"
#include "setup/loader_files.h"

namespace vxt::loader {

namespace {

const QString NeverMore
    = QStringLiteral("the set-up never gives the product's password to a role with more rights "
                     "than the product's");

QString wayOut(const QString &where, const QString &statement)
{
    return QStringLiteral("; name another role in ") + where + QStringLiteral(", or ")
        + takeAwayAdvice(statement);
}

} // namespace

ProductRoleVerdict checkProductRole(DbConnection &superuser, const QString &role,
                                    const std::function<bool()> &logsInKnown, const QString &where)
{
    ProductRoleVerdict verdict;
    const RoleRights rights = readRoleRights(superuser, role);
    if (rights.connectsAs) {
        verdict.refusal = QStringLiteral("the role ") + role
            + QStringLiteral(" is the role the set-up connects as: ") + NeverMore
            + QStringLiteral("; name another in ") + where;
        return verdict;
    }
    if (const auto excess = excessRight(rights)) {
        verdict.refusal
            = excess->words + QStringLiteral(": ") + NeverMore + wayOut(where, excess->statement);
        return verdict;
    }
    if (rights.createRole) {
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
