#include "loader/database_probe.h"

#include "loader/identifier_length.h"
#include "loader/loader_config.h"
#include "platform/db_connection.h"
#include "platform/failure.h"
#include "setup/loader_files.h"

#include <QRegularExpression>

namespace vxt::loader {

QString ReadConnectionStringTemplate(const QString &iniFile)
{
    try {
        QString value;
        const QString result = toGETIniFile(
            QStringLiteral("PostgreSQL"), QStringLiteral("ConnectionString"), value, iniFile, 256);
        if (!result.isEmpty() && !value.isEmpty() && value != QLatin1String("#NULL")) {
            const QString trimmed = value.trimmed();
            if (!trimmed.isEmpty())
                return trimmed;
        }
    } catch (...) { }
    return DefaultConnectionTemplate;
}

bool connectionWorks(const QString &connectionString, QString &reason)
{
    try {
        DbConnection connection;
        connection.open(connectionString);
        connection.tables();
        connection.close();
        return true;
    } catch (const Failure &error) {
        reason = error.description().trimmed();
    } catch (const std::exception &error) {
        reason = QString::fromLocal8Bit(error.what());
    }
    if (reason.isEmpty())
        reason = QStringLiteral("the server gave no reason");
    return false;
}

bool DoVerify_db_schemaFrom_connectionStr(const QString &connectionString)
{
    QString reason;
    return connectionWorks(connectionString, reason);
}

qint16 DoGet_dbname_and_role(const QString &connectionString, const QString &databaseName,
                             const QString &roleName, QString &databaseList, QString &roleList)
{
    databaseList.clear();
    roleList.clear();
    try {
        DbConnection connection;
        connection.open(connectionString);
        // The server lists the names it keeps: a longer one is found by what it keeps of it.
        const qsizetype limit = serverNameLimit(connection);
        const auto walk = [&connection, limit](const QString &sql, const QString &column,
                                               const QString &whole, QString &list) {
            const QString wanted = serverStoredName(whole, limit);
            bool found = false;
            DbRowSet rows = connection.query(sql);
            while (!rows.atEnd()) {
                const QString name = rows.value(column);
                if (name == wanted)
                    found = true;
                list += QLatin1Char(',') + name;
                rows.moveNext();
            }
            rows.close();
            return found;
        };
        const bool database = walk(QStringLiteral("SELECT datname FROM pg_database;"),
                                   QStringLiteral("datname"), databaseName, databaseList);
        const bool role = walk(QStringLiteral("Select rolname from pg_roles;"),
                               QStringLiteral("rolname"), roleName, roleList);
        connection.close();
        return static_cast<qint16>((database ? 2 : 0) + (role ? 1 : 0));
    } catch (...) {
        return 3;
    }
}

QString maskConnectionPassword(const QString &connectionString)
{
    // A braced value may hold ";" (with "}}" for a brace), a plain one runs to the next ";".
    static const QRegularExpression pwd(QStringLiteral("(\\b(?:Pwd|Password)\\s*=\\s*)"
                                                       "(\\{(?:[^}]|\\}\\})*\\}|[^;]*)"),
                                        QRegularExpression::CaseInsensitiveOption);
    QString masked = connectionString;
    masked.replace(pwd, QStringLiteral("\\1********"));
    return masked;
}

} // namespace vxt::loader
