#include "loader/manager_tables.h"

#include "foundation/model_array.h"
#include "foundation/settings_record.h"
#include "foundation/system_state.h"
#include "foundation/two_digits.h"
#include "loader/default_rows.h"
#include "loader/loader_config.h"
#include "platform/db_connection.h"
#include "schema/table_creation.h"
#include "setup/loader_boundary.h"

#include <QStringList>
#include <array>
#include <bitset>

namespace vxt::loader {

namespace {

struct SingleTable
{
    char character;
    const char *name;
};

constexpr SingleTable SingleTables[] = {
    {'1', "tb_GeneralSetting"},
    {'3', "tb_BackupSetting"},
    {'4', "tb_Process"},
    {'5', "tb_Request"},
    {'6', "tb_SystemEvent"},
    {'7', "tb_SystemStatus"},
    {'8', "tb_SystemUser"},
    {'9', "tb_SystemUserLoggedin"},
    {'a', "tb_SMTPList"},
    {'b', "tb_SMTPRecipient"},
    {'c', "tb_SMTPServer"},
    {'d', "tb_IPDGroup"},
    {'e', "tb_IPDongle"},
    {'f', "tb_MF"},
    {'g', "tb_MFISensor"},
    {'h', "tb_MFOSensor"},
    {'i', "tb_MFOutletSchedule"},
    {'j', "tb_FanUnit"},
    {'k', "tb_FanUnitFan"},
    {'l', "tb_FanUnitSensor"},
    {'m', "tb_PDU"},
    {'n', "tb_PDUCircuitV1"},
    {'o', "tb_PDUOutletV1"},
    {'p', "tb_PDUSensor"},
};

struct Family
{
    char character;
    const char *prefix;
    bool v1;
};

// In the order the existence test tries them.
constexpr Family Families[] = {
    {'A', "tb_EventIPDGroup", false},        {'B', "tb_MFLogGroup", false},
    {'C', "tb_DoorLogGroup", false},         {'D', "tb_PDUSensorLogGroup", false},
    {'E', "tb_PDULogGroup", true},           {'F', "tb_PDUOutletLogGroup", true},
    {'G', "tb_PDUkWhLogGroup", true},        {'H', "tb_3PHPDULogGroup", false},
    {'I', "tb_3PHPDUOutletLogGroup", false}, {'J', "tb_3PHPDUkWhLogGroup", false},
    {'K', "tb_63APDULogGroup", false},       {'L', "tb_63APDUOutletLogGroup", false},
    {'M', "tb_63APDUkWhLogGroup", false},    {'N', "tb_FanUnitFanLogGroup", false},
    {'O', "tb_FanUnitLogGroup", false},
};
constexpr int FamilyCount = static_cast<int>(std::size(Families));

// The group 1 to 50 of a name that is the prefix followed by two characters (and "V1"), or 0.
int groupOf(const QString &name, const Family &family)
{
    const QString prefix = QLatin1String(family.prefix);
    const qsizetype length = prefix.size() + 2 + (family.v1 ? 2 : 0);
    if (name.size() != length || !name.startsWith(prefix))
        return 0;
    if (family.v1 && !name.endsWith(QLatin1String("V1")))
        return 0;
    const QString digits = name.mid(prefix.size(), 2);
    if (!digits.at(0).isDigit() || !digits.at(1).isDigit() || digits.at(0).unicode() > 127
        || digits.at(1).unicode() > 127)
        return 0;
    const int group = digits.toInt();
    return group >= 1 && group <= GroupCount ? group : 0;
}

} // namespace

QString productConnectionString(qint16 index)
{
    const LoaderConfigRecord &r = loaderConfig(index);
    return BuildConnectionString(r.DbConnectionTemplate, r.DbHost, r.DbPort, r.DbName, r.DbUserName,
                                 r.DbUserPassword);
}

QString DoGet_TableNames_For_VXT(const QString &character)
{
    if (character.size() != 1)
        return {};
    const QChar c = character.at(0);
    for (const SingleTable &table : SingleTables) {
        if (c == QLatin1Char(table.character))
            return QLatin1String(table.name);
    }
    for (const Family &family : Families) {
        if (c != QLatin1Char(family.character))
            continue;
        QStringList names;
        for (int group = 1; group <= GroupCount; ++group)
            names << QLatin1String(family.prefix) + twoDigits(group)
                    + (family.v1 ? QStringLiteral("V1") : QString());
        return names.join(QLatin1Char(','));
    }
    return {};
}

bool DoDB_CreateNewTables_For_VXT(qint16 index, const QString &selection)
{
    try {
        const LoaderConfigRecord &r = loaderConfig(index);
        const QString connection = productConnectionString(index);
        // The table creation takes the program folder and the identity from the settings
        // record; in the loader they are the profile's model and build code.
        SettingsRecord &settings = currentSettings();
        settings.ProgramFolder = r.AppFolder + QLatin1Char('/');
        settings.Version.ModelCode = r.AppModel;
        settings.Version.BuildCode = r.AppBuildCode;
        settings.Debug.show_error_popmsg = r.show_error_popmsg;
        settings.Debug.log_error_tofile = r.log_error_tofile;
        for (const QChar c : selection) {
            const QString names = DoGet_TableNames_For_VXT(QString(c));
            if (names.isEmpty())
                return false;
            const QString result = CREATE_TABLES_IFNOTEXIST(names, connection);
            // A "No" to the schedule question ends the loader.
            if (systemState().UnloadAllFlag)
                UnloadAllFlag() = true;
            if (!result.isEmpty())
                return false;
            // The table is new: its user rows take the configured digest and the fixed date
            // (a template without the table passes over it, and there is nothing to give).
            if (c == QLatin1Char('8')) {
                DbConnection users;
                users.open(connection);
                DbRowSet made = users.query(
                    QStringLiteral("SELECT tablename FROM pg_tables WHERE tablename = ? AND "
                                   "schemaname = current_schema()"),
                    {names});
                const bool exists = !made.atEnd();
                made.close();
                if (exists) {
                    for (const QString &statement :
                         defaultUserRowUpdates(defaultAdminPasswordDigest(r.ConfigFilePath)))
                        users.execute(statement);
                }
                users.close();
            }
        }
        return true;
    } catch (...) {
        return false;
    }
}

bool DoDB_TablesExistingTest_For_VXT(QString &DBCheckResult)
{
    qint16 step = 99;
    try {
        std::array<std::bitset<GroupCount + 1>, FamilyCount> found {};
        step = 1;
        const QString connectionText = productConnectionString(activeIndex());
        step = 2;
        DbConnection connection;
        connection.open(connectionText);
        step = 3;
        // The catalogue's ordinary tables only: views and other objects do not count.
        const QStringList tables = connection.tables();
        for (const QString &name : tables) {
            step = 4;
            bool single = false;
            for (const SingleTable &table : SingleTables) {
                if (name == QLatin1String(table.name)) {
                    DBCheckResult.remove(QLatin1Char(table.character), Qt::CaseSensitive);
                    single = true;
                    break;
                }
            }
            if (single)
                continue;
            for (int f = 0; f < FamilyCount; ++f) {
                step = static_cast<qint16>(5 + f);
                const int group = groupOf(name, Families[f]);
                if (group > 0) {
                    found[f].set(group);
                    break;
                }
            }
            step = 20;
        }
        // Chains of families, each stopping at its first incomplete family.
        static const char *const chains[] = {"EFG", "HIJ", "KLM", "NO", "ABCD"};
        step = 21;
        for (const char *chain : chains) {
            for (const char *c = chain; *c; ++c) {
                ++step;
                int f = 0;
                while (Families[f].character != *c)
                    ++f;
                bool complete = true;
                for (int group = 1; group <= GroupCount; ++group)
                    complete = complete && found[f].test(group);
                if (!complete)
                    break;
                DBCheckResult.remove(QLatin1Char(*c), Qt::CaseSensitive);
            }
        }
        step = DBCheckResult.isEmpty() ? 90 : 91;
        const bool result = DBCheckResult.isEmpty();
        step = 92;
        connection.close();
        step = 93;
        return result;
    } catch (const Failure &error) {
        showLoaderMessage(QStringLiteral("ERROR_DoDB_TablesExistingTest_For_VXT.DBCheckResult=")
                          + DBCheckResult + QStringLiteral("error_code=") + QString::number(step)
                          + QStringLiteral(", Err=") + error.number() + QStringLiteral(", ")
                          + error.description());
        return false;
    }
}

} // namespace vxt::loader
