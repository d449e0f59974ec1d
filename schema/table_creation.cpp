#include "schema/table_creation.h"

#include "foundation/date_text.h"
#include "foundation/device_model.h"
#include "foundation/logs.h"
#include "foundation/model_array.h"
#include "foundation/procedure_boundary.h"
#include "foundation/settings_record.h"
#include "foundation/system_state.h"
#include "foundation/two_digits.h"
#include "platform/clock.h"
#include "platform/db_connection.h"
#include "platform/failure.h"
#include "schema/progress_label.h"
#include "schema/schema_question.h"
#include "schema/schema_template.h"

#include <QFileInfo>
#include <QStringList>

namespace vxt {

namespace {

// The program folder as the backup setting stores it: with its closing separator, every
// backslash written "#SL".
QString programFolderWithSL()
{
    QString folder = currentSettings().ProgramFolder;
    if (!folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('\\')))
        folder += QLatin1Char('/');
    folder.replace(QLatin1Char('\\'), QLatin1String("#SL"));
    return folder;
}

// One default row per box and schedule of the group, boxes 01 to 16, schedules 01 to 06.
QString scheduleRowsOfGroup(const QString &statements, const QString &group)
{
    QString rows;
    for (int box = 1; box <= BoxCount; ++box) {
        for (int schedule = 1; schedule <= MFOutletScheduleCount; ++schedule) {
            QString row
                = replaceLiteralPlaceholder(statements, QStringLiteral("{$GroupLevel}"), group);
            row = replaceLiteralPlaceholder(row, QStringLiteral("{$MFLevel}"), twoDigits(box));
            row = replaceLiteralPlaceholder(row, QStringLiteral("{$MFOutletSchedule}"),
                                            twoDigits(schedule));
            rows += row;
        }
    }
    return rows;
}

struct Stop
{
    QString errorText;
};

} // namespace

QString CREATE_TABLES_IFNOTEXIST(const QString &tableNames, const QString &connectionText)
{
    const QString source = QStringLiteral("ERROR_CREATE_TABLES_IFNOTEXIST");
    QString errorText;
    try {
        const QString kWhColumns = outletKWhColumnDefinitions();
        const QDateTime now = Clock::now();
        const QString clock = DateToText(now, 0);
        const QString path = schemaTemplatePath();
        const QStringList names = tableNames.split(QLatin1Char(','));
        bool any = false;
        for (const QString &name : names)
            any = any || !name.isEmpty();
        // Without the template nothing could be built: that is no success.
        if (any && !QFileInfo(path).isFile())
            throw Stop {QStringLiteral("Error:") + QStringLiteral("Fail to read table template [")
                        + path + QStringLiteral("]!")};

        for (const QString &name : names) {
            if (name.isEmpty())
                continue;
            const SchemaSection where = schemaSectionOf(name);
            showProgressCaption(QStringLiteral("Reading table template [") + where.section
                                + QStringLiteral("] for table [") + name + QStringLiteral("]... "));
            QString create = readSchemaTemplate(path, where.section, QLatin1String(SqlCreateKey));
            if (create.isEmpty())
                continue;
            showProgressCaption(QStringLiteral("Bulding table [") + name
                                + QStringLiteral("] ... "));
            if (!where.groupText.isEmpty())
                create.replace(QStringLiteral("{$GID}"), where.groupText);
            create.replace(QStringLiteral("{$DF_Outlet_kWh}"),
                           where.outletKWhColumns ? kWhColumns : QString());
            if (!myEXECUTE_SQL(connectionText, create))
                throw Stop {QStringLiteral("Error:") + QStringLiteral("Fail to create table [")
                            + name + QStringLiteral("]!")};

            showProgressCaption(QStringLiteral("Reading default row template [") + name
                                + QStringLiteral("] ... "));
            QString insert = readSchemaTemplate(path, where.section, QLatin1String(SqlInsertKey));
            if (insert.isEmpty())
                continue;
            const QString inserting = QStringLiteral("Inserting default row data to table [") + name
                + QStringLiteral("] ... ");
            showProgressCaption(inserting);
            insert = replaceLiteralPlaceholder(insert, QStringLiteral("{$MPCClock}"), clock);

            if (name == QLatin1String("tb_MFOutletSchedule")) {
                for (int group = 1; group <= GroupCount; ++group) {
                    const QString g = twoDigits(group);
                    showProgressCaption(inserting + QStringLiteral("(GroupLevel=") + g
                                        + QStringLiteral(")!"));
                    INSERT_DEFAULT_TO_tb_MFOutletSchedule_by_Group(connectionText, group,
                                                                   scheduleRowsOfGroup(insert, g));
                }
                continue;
            }
            if (name == QLatin1String("tb_IPDGroup")) {
                QString copies;
                for (int group = 1; group <= GroupCount; ++group)
                    copies += QString(insert).replace(QStringLiteral("{$GID}"), twoDigits(group));
                insert = copies;
            } else if (name == QLatin1String("tb_SystemStatus")) {
                const VersionRecord &version = currentSettings().Version;
                insert = replaceLiteralPlaceholder(insert, QStringLiteral("{$MPCClock_YYYYMMDD}"),
                                                   now.toString(QStringLiteral("yyyyMMdd")));
                insert = replaceLiteralPlaceholder(insert, QStringLiteral("{$C_Software_Model}"),
                                                   version.ModelCode);
                insert = replaceLiteralPlaceholder(insert, QStringLiteral("{$C_Software_Version}"),
                                                   version.BuildCode);
                insert = replaceLiteralPlaceholder(insert, QStringLiteral("{$Max_GroupLevel}"),
                                                   QString::number(GroupCount));
            } else if (name == QLatin1String("tb_BackupSetting")) {
                insert = replaceLiteralPlaceholder(insert, QStringLiteral("{$Path_#SL}"),
                                                   programFolderWithSL());
            } else if (name == QLatin1String("tb_GeneralSetting")
                       || name == QLatin1String("tb_SystemUser")
                       || name == QLatin1String("tb_SMTPServer")
                       || name == QLatin1String("tb_SMTPRecipient")) {
                // nothing more to fill in
            } else if (!where.groupText.isEmpty()) {
                insert.replace(QStringLiteral("{$GID}"), where.groupText);
            }
            if (!myEXECUTE_SQL(connectionText, insert))
                throw Stop {QStringLiteral("Error:")
                            + QStringLiteral("Fail to insert defautl row data to table [") + name
                            + QStringLiteral("]!")};
        }
        showProgressCaption(QStringLiteral(" "));
        return {};
    } catch (const Stop &stop) {
        errorText = stop.errorText;
    } catch (const Failure &failure) {
        // A template that cannot be read: the reader's reason names it.
        errorText = QStringLiteral("Error:") + failure.description();
    } catch (...) {
        errorText = source;
    }
    LogError(source, 0, errorText);
    return errorText;
}

QString INSERT_DEFAULT_TO_tb_MFOutletSchedule_by_Group(const QString &connectionText,
                                                       int groupLevel, const QString &statements)
{
    if (statements.isEmpty())
        return {};
    if (myEXECUTE_SQL(connectionText, statements))
        return {};
    const QString errorText
        = QStringLiteral("ERROR_INSERT_DEFAULT_TO_tb_MFOutletSchedule_by_Group:")
        + QStringLiteral("Fail to insert defautl row data to table [")
        + QStringLiteral("tb_MFOutletSchedule") + QStringLiteral("] ... ") + QStringLiteral("\r\n")
        + QStringLiteral("(GroupLevel=") + twoDigits(groupLevel) + QStringLiteral(")!");
    if (askToContinueMigration(errorText, ContinueQuestionTermiante))
        return {};
    systemState().UnloadAllFlag = -1;
    LogError(QStringLiteral("ERROR_INSERT_DEFAULT_TO_tb_MFOutletSchedule_by_Group"), 0, errorText);
    return errorText;
}

bool myEXECUTE_SQL(const QString &connectionText, const QString &statements)
{
    // The step reached, as the error log reports it: 1 open, 4 run, 5 close.
    int stage = 1;
    DbConnection connection;
    try {
        connection.open(connectionText);
        // The statements go to the server as one batch; no rows are read.
        stage = 4;
        connection.execute(statements);
        stage = 5;
        connection.close();
        return true;
    } catch (const std::exception &error) {
        const auto *failure = dynamic_cast<const Failure *>(&error);
        const QString description
            = failure ? failure->description() : QString::fromLocal8Bit(error.what());
        logStatementFailure(Failure(QString::number(stage), description), statements);
    } catch (...) {
        logStatementFailure(Failure(QString::number(stage), QString()), statements);
    }
    try {
        connection.close();
    } catch (...) { }
    return false;
}

} // namespace vxt
