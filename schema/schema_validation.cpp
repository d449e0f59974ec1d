#include "schema/schema_validation.h"

#include "foundation/logs.h"
#include "foundation/procedure_boundary.h"
#include "foundation/settings_record.h"
#include "foundation/two_digits.h"
#include "platform/db_connection.h"
#include "schema/database_table_list.h"
#include "schema/dongle_group_rows.h"
#include "schema/progress_label.h"
#include "schema/schema_table_set.h"
#include "schema/table_creation.h"
#include "schema/table_migration.h"

#include <QRegularExpression>
#include <QStringList>

namespace vxt {

namespace {

const QString DriverConnectionTemplate = QStringLiteral(
    "Driver=[Driver];Server=[Host];Port=[Port];Database=[DatabaseName];Uid=[UserName];"
    "Pwd=[UserPassword];");

// A driver name arrives in its braces ("{PostgreSQL UNICODE}"); anything else that could end
// the attribute or add one is braced the way every other value is.
QString driverValue(const QString &driverName)
{
    static const QRegularExpression braced(QStringLiteral("^\\{[^{}]*\\}$"));
    static const QRegularExpression special(QStringLiteral("[;{}=]|^\\s|\\s$"));
    if (braced.match(driverName).hasMatch() || !driverName.contains(special))
        return driverName;
    QString escaped = driverName;
    escaped.replace(QLatin1Char('}'), QStringLiteral("}}"));
    return QLatin1Char('{') + escaped + QLatin1Char('}');
}

QString myDBTestError(const QString &number, const QString &description)
{
    const QString text = QStringLiteral("myDBTestError :") + description + QStringLiteral("(")
        + number + QStringLiteral(")");
    LogError(QStringLiteral("myDBTestError"), 0, text);
    return text;
}

// Migrates the older table when the list names it, as the start-up has always done.
void migrateWhenPresent(QString &tables, const QString &olderName, const QString &section,
                        const QString &group, const QString &connectionText, bool dropFromList)
{
    const QString searched = olderName + QLatin1Char(',');
    // Whole entries only: another table whose name ends the same is no older table.
    const QString entry = QLatin1Char(',') + searched;
    if (!(QLatin1Char(',') + tables).contains(entry))
        return;
    showProgressCaption(QStringLiteral("Migrating database schema for table [") + searched
                        + QStringLiteral("] ... "));
    TABLE_MIGRATION_to_V1(section, group, connectionText);
    if (dropFromList) {
        QString padded = QLatin1Char(',') + tables;
        padded.replace(entry, QStringLiteral(","));
        tables = padded.mid(1);
    }
}

} // namespace

QString BuildDriverConnectionString(const QString &host, const QString &databaseName,
                                    const QString &userName, const QString &userPassword,
                                    const QString &port, const QString &driverName)
{
    // The driver goes in between the filled pieces, so no value is searched for a placeholder.
    QStringList pieces = DriverConnectionTemplate.split(QStringLiteral("[Driver]"));
    for (QString &piece : pieces)
        piece = BuildConnectionString(piece, host, port, databaseName, userName, userPassword);
    return pieces.join(driverValue(driverName));
}

QString ValidateDBSchema(const QString &host, const QString &databaseName, const QString &userName,
                         const QString &userPassword, const QString &port,
                         const QString &driverName)
{
    try {
        showProgressCaption(QStringLiteral("Verifying database schema ... "));
        const QString connectionText = BuildDriverConnectionString(host, databaseName, userName,
                                                                   userPassword, port, driverName);
        QString tables = myDB_getTableList(connectionText);
        DatabaseTableList() = tables;
        if (tables.isEmpty())
            return myDBTestError(QStringLiteral("0"), QString());

        showProgressCaption(QStringLiteral("Updating database schema ... "));
        const QString missing = CheckDBSchema_For_NotExist(tables, SchemaTableList());
        if (!missing.isEmpty())
            CREATE_TABLES_IFNOTEXIST(missing, connectionText);

        if (!tables.endsWith(QLatin1Char(',')))
            tables += QLatin1Char(',');
        migrateWhenPresent(tables, QStringLiteral("tb_PDUCircuit"),
                           QStringLiteral("tb_PDUCircuitV1"), QString(), connectionText, true);
        migrateWhenPresent(tables, QStringLiteral("tb_PDUOutlet"), QStringLiteral("tb_PDUOutletV1"),
                           QString(), connectionText, true);
        for (int group = 1; group <= 50; ++group) {
            const QString g = twoDigits(group);
            migrateWhenPresent(tables, QStringLiteral("tb_PDULogGroup") + g,
                               QStringLiteral("tb_PDULogGroupV1"), g, connectionText, false);
            migrateWhenPresent(tables, QStringLiteral("tb_PDUkWhLogGroup") + g,
                               QStringLiteral("tb_PDUkWhLogGroupV1"), g, connectionText, false);
            migrateWhenPresent(tables, QStringLiteral("tb_PDUOutletLogGroup") + g,
                               QStringLiteral("tb_PDUOutletLogGroupV1"), g, connectionText, false);
        }
        return {};
    } catch (const Failure &failure) {
        return myDBTestError(failure.number(), failure.description());
    } catch (const std::exception &error) {
        return myDBTestError(QStringLiteral("0"), QString::fromLocal8Bit(error.what()));
    } catch (...) {
        return myDBTestError(QStringLiteral("0"), QString());
    }
}

qint16 toUpgradeDBTablesCheck(const QString &host, const QString &databaseName,
                              const QString &userName, const QString &userPassword,
                              const QString &port, const QString &driverName)
{
    const QString source = procedureSource(u"toUpgradeDBTablesCheck");
    qint16 step = 99;
    try {
        BuildSchemaTableList();
        step = 1;
        const QString validation
            = ValidateDBSchema(host, databaseName, userName, userPassword, port, driverName);
        step = 2;
        qint16 result = 0;
        if (!validation.isEmpty()) {
            result = -1;
        } else {
            step = 4;
            const QString rows = DoDB_UpgradeTABLE_tb_IPDGroup(QStringLiteral("tb_IPDGroup"));
            step = 5;
            if (!rows.isEmpty())
                result = -2;
        }
        // These are no failures of this check: number 0, no description.
        if (result != 0)
            LogError(source, result, QStringLiteral("0, "));
        return result;
    } catch (const std::exception &error) {
        logFailure(source, step, error);
    } catch (...) {
        logUnknownFailure(source, step);
    }
    return step;
}

} // namespace vxt
