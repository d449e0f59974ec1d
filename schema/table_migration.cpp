#include "schema/table_migration.h"

#include "foundation/date_text.h"
#include "foundation/logs.h"
#include "foundation/sql_quoting.h"
#include "foundation/system_state.h"
#include "platform/clock.h"
#include "platform/failure.h"
#include "schema/database_table_list.h"
#include "schema/progress_label.h"
#include "schema/schema_question.h"
#include "schema/schema_template.h"
#include "schema/table_creation.h"

namespace vxt {

namespace {

struct Migration
{
    const char *section;
    const char *olderName; // the per-group ones take the group after it
    const char *keyColumn;
    bool perGroup;
};

constexpr Migration migrations[] = {
    {"tb_PDUCircuitV1", "tb_PDUCircuit", "CircuitID", false},
    {"tb_PDUOutletV1", "tb_PDUOutlet", "OutletID", false},
    {"tb_PDULogGroupV1", "tb_PDULogGroup", "Idx", true},
    {"tb_PDUkWhLogGroupV1", "tb_PDUkWhLogGroup", "Idx", true},
    {"tb_PDUOutletLogGroupV1", "tb_PDUOutletLogGroup", "Idx", true},
};

const Migration *migrationOf(const QString &section)
{
    for (const Migration &migration : migrations)
        if (section == QLatin1String(migration.section))
            return &migration;
    return nullptr;
}

// The group enters table names, so it must be two digits where one is taken, and nothing
// where none is.
bool validGroup(const Migration &migration, const QString &group)
{
    if (!migration.perGroup)
        return group.isEmpty();
    return group.size() == 2 && group[0].isDigit() && group[1].isDigit() && group[0].unicode() < 128
        && group[1].unicode() < 128;
}

// The first "BK<n>_<older>_<date>" that the database did not hold when the validation began.
QString backupNameOf(const QString &olderName, const QString &date)
{
    const QString tables = QLatin1Char(',') + DatabaseTableList();
    for (int n = 1;; ++n) {
        const QString name = QStringLiteral("BK%1_").arg(n) + olderName + QLatin1Char('_') + date;
        if (!tables.contains(QLatin1Char(',') + name + QLatin1Char(',')))
            return name;
    }
}

} // namespace

QString QuoteName(const QString &name)
{
    const QString quote = systemState().QuoteChar;
    QString inner = name;
    inner.replace(quote, quote + quote);
    return quote + inner + quote;
}

QString TABLE_MIGRATION_to_V1(const QString &section, const QString &group,
                              const QString &connectionText)
{
    QString errorText;
    try {
        const QString kWhColumns = outletKWhColumnDefinitions();
        const QDateTime now = Clock::now();
        const QString time = DateToText(now, 0);
        const Migration *migration = migrationOf(section);
        if (!migration || !validGroup(*migration, group))
            throw Failure(QStringLiteral("5"),
                          QStringLiteral("Invalid procedure call or argument"));
        const QString olderName = QLatin1String(migration->olderName) + group;
        const QString newName = olderName + QStringLiteral("V1");
        const QString path = schemaTemplatePath();

        showProgressCaption(QStringLiteral("Reading table creation template [") + section
                            + QStringLiteral("] ... "));
        QString create = readSchemaTemplate(path, section, QLatin1String(SqlCreateKey));
        if (create.isEmpty())
            throw Failure(QStringLiteral("0"), QString());
        showProgressCaption(QStringLiteral("Reading table migration template [") + section
                            + QStringLiteral("] ... "));
        QString migrate = readSchemaTemplate(path, section, QLatin1String(SqlMigrateKey));
        if (migrate.isEmpty())
            throw Failure(QStringLiteral("0"), QString());

        // Each failed step asks; "Yes" goes on with the next step of this migration.
        const auto goOn = [&](const QString &text, const QString &question) {
            errorText = text;
            if (!askToContinueMigration(errorText, question))
                return false;
            errorText.clear();
            return true;
        };
        const QString failurePrefix = QStringLiteral("ERROR_TABLE_MIGRATION_to_V1:");
        bool aborted = false;

        showProgressCaption(QStringLiteral("Bulding table [") + newName + QStringLiteral("] ... "));
        if (!myDB_CheckTableExists(connectionText, newName)) {
            create.replace(QStringLiteral("{$GID}"), group);
            create.replace(QStringLiteral("{$DF_Outlet_kWh}"), kWhColumns);
            if (!myEXECUTE_SQL(connectionText, create))
                aborted = !goOn(failurePrefix + QStringLiteral("Fail to create table [") + newName
                                    + QStringLiteral("]!"),
                                ContinueQuestionTerminate);
        }

        if (!aborted) {
            showProgressCaption(QStringLiteral("migrating data to table [") + newName
                                + QStringLiteral("] ... "));
            migrate.replace(QStringLiteral("{$GID}"), group);
            if (!myEXECUTE_SQL(connectionText, migrate))
                aborted = !goOn(failurePrefix + QStringLiteral("Fail to migrate data to table [")
                                    + newName + QStringLiteral("]!"),
                                ContinueQuestionTermiante);
        }

        if (!aborted) {
            const QString backupName
                = backupNameOf(olderName, now.toString(QStringLiteral("yyyyMMdd")));
            showProgressCaption(QStringLiteral("Updating table [") + olderName
                                + QStringLiteral("] to [") + backupName + QStringLiteral("] ... "));
            const QString backup = QuoteName(backupName);
            QString batch = QStringLiteral("ALTER TABLE ") + QuoteName(olderName)
                + QStringLiteral(" RENAME TO ") + backup + QStringLiteral(";");
            if (!migration->perGroup)
                batch += QStringLiteral("ALTER TABLE ") + backup
                    + QStringLiteral(" DROP CONSTRAINT IF EXISTS ")
                    + QuoteName(olderName + QStringLiteral("_PDUID_fkey")) + QStringLiteral(";");
            batch += QStringLiteral("ALTER TABLE ") + backup
                + QStringLiteral(" DROP CONSTRAINT IF EXISTS ")
                + QuoteName(olderName + QStringLiteral("_pkey")) + QStringLiteral(";");
            batch += QStringLiteral("ALTER TABLE ") + backup + QStringLiteral(" ADD CONSTRAINT ")
                + QuoteName(backupName + QStringLiteral("_pkey")) + QStringLiteral(" PRIMARY KEY (")
                + QuoteName(QLatin1String(migration->keyColumn)) + QStringLiteral(");");
            batch += QStringLiteral("COMMENT ON TABLE ") + backup + QStringLiteral(" IS ")
                + sqlTextLiteral(QStringLiteral("Migrated to ") + newName + QStringLiteral(" on ")
                                 + time)
                + QStringLiteral(";");
            if (!myEXECUTE_SQL(connectionText, batch))
                aborted = !goOn(failurePrefix + QStringLiteral("Fail to alter table [") + olderName
                                    + QStringLiteral("] to [") + backupName + QStringLiteral("]!"),
                                ContinueQuestionTermiante);
        }

        if (!aborted)
            return {};
    } catch (const Failure &failure) {
        if (errorText.isEmpty())
            errorText = QStringLiteral("Error:") + failure.description() + QStringLiteral("(")
                + failure.number() + QStringLiteral(")");
    } catch (const std::exception &error) {
        if (errorText.isEmpty())
            errorText = QStringLiteral("Error:") + QString::fromLocal8Bit(error.what())
                + QStringLiteral("(0)");
    } catch (...) {
        if (errorText.isEmpty())
            errorText = QStringLiteral("Error:(0)");
    }
    systemState().UnloadAllFlag = -1;
    LogError(QStringLiteral("ERROR_TABLE_MIGRATION_to_V1"), 0, errorText);
    showProgressCaption(errorText);
    return errorText;
}

} // namespace vxt
