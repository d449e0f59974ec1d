#include "foundation/settings_record.h"

#include "foundation/ini_text_file.h"
#include "foundation/logs.h"
#include "foundation/number_text.h"
#include "foundation/procedure_boundary.h"
#include "foundation/process_state.h"
#include "foundation/scrambler.h"
#include "platform/prompt.h"

#include <QRegularExpression>
#include <cmath>
#include <limits>
#include <optional>

#ifndef VXT_VERSION_MAJOR
#error "the build passes the project version as VXT_VERSION_MAJOR, _MINOR and _PATCH"
#endif

namespace vxt {

namespace {

std::array<SettingsRecord, SettingsRecordCount> g_records;
qint16 g_index = 0;

const QString DebugSection = QStringLiteral("DEBUG_CFG");
const QString DBSection = QStringLiteral("DB");
constexpr qint32 KeyBufferSize = 256;
// The scrambled password takes three characters for each of the password's: room for the
// longest one the set-up accepts.
constexpr qint32 PasswordBufferSize = 1024;

const QString DefaultConnectionTemplate = QStringLiteral(
    "Driver={PostgreSQL UNICODE};Server=[Host];Port=[Port];Database=[DatabaseName];"
    "Uid=[UserName];Pwd=[UserPassword];");

bool validElement(qint16 element)
{
    return element >= 0 && element < SettingsRecordCount;
}

// The key's value, or nothing when it is missing (unreadable, "#NULL" or empty).
std::optional<QString> readKey(const QString &section, const QString &key, const QString &path,
                               qint32 bufferSize = KeyBufferSize)
{
    QString value;
    if (toGETIniFile(section, key, value, path, bufferSize).isEmpty() || value == IniMissingValue
        || value.isEmpty())
        return std::nullopt;
    return value;
}

QString readFlag(const QString &key, const QString &path)
{
    const auto value = readKey(DebugSection, key, path);
    return (value && *value == QLatin1String("1")) ? QStringLiteral("1") : QStringLiteral("0");
}

// Gives false for a number outside the 16-bit range; the field then keeps its value.
bool readInterval(const QString &key, qint16 defaultValue, const QString &path, qint16 &field)
{
    const auto value = readKey(DebugSection, key, path);
    const QString text = value ? value->trimmed() : QString();
    if (!isNumberText(text)) {
        field = defaultValue;
        return true;
    }
    const std::optional<qint16> rounded = roundedInt16(text.toDouble());
    if (!rounded)
        return false;
    field = *rounded;
    return true;
}

// A value that could end its attribute or add one goes in braces, a "}" in it doubled. Where
// the template already puts the placeholder in braces, only the "}" is doubled.
QString connectionValue(const QString &value, bool bracedInTemplate)
{
    static const QRegularExpression special(QStringLiteral("[;{}=]|^\\s|\\s$"));
    if (!value.contains(special))
        return value;
    QString escaped = value;
    escaped.replace(QLatin1Char('}'), QStringLiteral("}}"));
    return bracedInTemplate ? escaped : QLatin1Char('{') + escaped + QLatin1Char('}');
}

} // namespace

std::array<SettingsRecord, SettingsRecordCount> &settingsRecords()
{
    return g_records;
}

qint16 &settingsIndex()
{
    return g_index;
}

SettingsRecord &currentSettings()
{
    return validElement(g_index) ? g_records[g_index] : g_records[0];
}

void resetSettingsRecords()
{
    g_records = {};
    g_index = 0;
}

namespace {
[[maybe_unused]] const bool resetSettingsRecordsRegistered
    = registerProcessReset(resetSettingsRecords);
} // namespace

QString formatProgramVersion(const QString &major, const QString &minor, const QString &revision)
{
    QStringList parts;
    for (const QString &part : {major, minor, revision})
        parts << QString::number(part.trimmed().toLongLong());
    return parts.join(QLatin1Char('.'));
}

QString programVersion()
{
    return formatProgramVersion(QStringLiteral(VXT_VERSION_MAJOR),
                                QStringLiteral(VXT_VERSION_MINOR),
                                QStringLiteral(VXT_VERSION_PATCH));
}

void SetAppVersionInfo(qint16 element)
{
    if (!validElement(element))
        return;
    VersionRecord &version = g_records[element].Version;
    version.ProgramVersion = programVersion();
    version.ModelCode = QStringLiteral("VXT-03");
    version.BuildCode = QStringLiteral("K817T2");
    version.ProductName = QStringLiteral("Corvane Manager");
}

bool DoRead_DEBUG_CFG(const QString &configFilePath, qint16 element)
{
    if (!validElement(element))
        return false;
    DebugSettings &debug = g_records[element].Debug;
    const QString &path = configFilePath;

    debug.debug_use_mailer_ver_9 = readFlag(QStringLiteral("debug_use_mailer_ver_9"), path);
    debug.show_error_popmsg = readFlag(QStringLiteral("show_error_popmsg"), path);
    debug.log_error_tofile = readFlag(QStringLiteral("log_error_tofile"), path);
    debug.show_track_popmsg = readFlag(QStringLiteral("show_track_popmsg"), path);
    debug.log_track_tofile = readFlag(QStringLiteral("log_track_tofile"), path);
    debug.wsk_debug_log_tofile = readFlag(QStringLiteral("wsk_debug_log_tofile"), path);
    debug.request_debug_log_tofile = readFlag(QStringLiteral("request_debug_log_tofile"), path);
    debug.debug_print_out = readFlag(QStringLiteral("debug_print_out"), path);
    debug.smtp_debug_log_tofile = readFlag(QStringLiteral("smtp_debug_log_tofile"), path);
    debug.disconnect_debug_log_tofile
        = readFlag(QStringLiteral("disconnect_debug_log_tofile"), path);

    const struct
    {
        const char *key;
        qint16 defaultValue;
        qint16 DebugSettings::*field;
    } intervals[] = {
        {"debug_mf_log_todb_interval", 0, &DebugSettings::debug_mf_log_todb_interval},
        {"debug_pdu_log_todb_interval", 0, &DebugSettings::debug_pdu_log_todb_interval},
        {"debug_outlet_log_todb_interval", 0, &DebugSettings::debug_outlet_log_todb_interval},
        {"debug_fanunit_log_todb_interval", 0, &DebugSettings::debug_fanunit_log_todb_interval},
        {"debug_fanunitfan_log_todb_interval", 0,
         &DebugSettings::debug_fanunitfan_log_todb_interval},
        {"debug_kwh_log_todb_interval", 0, &DebugSettings::debug_kwh_log_todb_interval},
        {"debug_backup_log_tofile_interval", 0, &DebugSettings::debug_backup_log_tofile_interval},
        {"debug_set_mf_disconnect_interval", 60, &DebugSettings::debug_set_mf_disconnect_interval},
        {"debug_set_pdu_disconnect_interval", 60,
         &DebugSettings::debug_set_pdu_disconnect_interval},
        {"smtp_mail_max_age_hours", 24, &DebugSettings::smtp_mail_max_age_hours},
    };
    for (const auto &interval : intervals) {
        if (!readInterval(QString::fromLatin1(interval.key), interval.defaultValue, path,
                          debug.*interval.field))
            return false;
    }
    return true;
}

bool DoRead_DB_CFG(const QString &configFilePath, qint16 element)
{
    int step = 99;
    if (!validElement(element)) {
        prompt().message(currentSettings().Version.ProductName,
                         QStringLiteral("ERROR_DoRead_DB_CFG, erro_code=(%1)").arg(step));
        return false;
    }
    DBConnectionSettings &db = g_records[element].DB;
    const QString &path = configFilePath;

    const struct
    {
        const char *key;
        const char *defaultValue;
        QString DBConnectionSettings::*field;
    } keys[] = {
        {"Host", "localhost", &DBConnectionSettings::Host},
        {"Port", "5432", &DBConnectionSettings::Port},
        {"DatabaseName", "db_VXT_03", &DBConnectionSettings::DatabaseName},
        {"UserName", "VXT_03", &DBConnectionSettings::UserName},
    };
    for (int i = 0; i < 4; ++i) {
        auto value = readKey(DBSection, QString::fromLatin1(keys[i].key), path);
        if (!value) {
            step = i + 1;
            value = QString::fromLatin1(keys[i].defaultValue);
        }
        db.*keys[i].field = value->trimmed();
    }

    auto storedPassword
        = readKey(DBSection, QStringLiteral("UserPassword"), path, PasswordBufferSize);
    if (!storedPassword) {
        step = 5;
        // The loader stores the password scrambled; the default is the default user name.
        storedPassword = ScrambleText(QString::fromLatin1(keys[3].defaultValue), 2);
    }
    db.UserPassword = ScrambleText2(storedPassword->trimmed(), 2);

    auto connectionTemplate = readKey(DBSection, QStringLiteral("ConnectionString"), path);
    if (!connectionTemplate) {
        step = 6;
        connectionTemplate = DefaultConnectionTemplate;
    }
    db.ConnectionTemplate = connectionTemplate->trimmed();
    db.DatabaseTypeLetter = QStringLiteral("P");
    // A whole number of megabytes; anything else keeps the default, and says so.
    db.KeptRowsMB = DBConnectionSettings().KeptRowsMB;
    if (const auto keptRows = readKey(DBSection, QStringLiteral("KeptRowsMB"), path)) {
        bool ok = false;
        const qint32 megabytes = keptRows->trimmed().toInt(&ok);
        if (ok && megabytes >= 0)
            db.KeptRowsMB = megabytes;
        else
            LogError(procedureSource(u"DoRead_DB_CFG"), 7,
                     QStringLiteral("Config.ini [DB] KeptRowsMB=") + keptRows->trimmed()
                         + QStringLiteral(" is not a whole number of megabytes from 0 to %1: "
                                          "KeptRowsMB=%2 applies")
                               .arg(std::numeric_limits<qint32>::max())
                               .arg(db.KeptRowsMB),
                     true, true, LinePriority::Warning);
    }
    db.OdbcConnectionString = BuildConnectionString(db.ConnectionTemplate, db.Host, db.Port,
                                                    db.DatabaseName, db.UserName, db.UserPassword);
    return true;
}

QString BuildConnectionString(const QString &connectionTemplate, const QString &host,
                              const QString &port, const QString &databaseName,
                              const QString &userName, const QString &userPassword)
{
    const std::pair<QString, const QString *> placeholders[] = {
        {QStringLiteral("[Host]"), &host},
        {QStringLiteral("[DatabaseName]"), &databaseName},
        {QStringLiteral("[UserName]"), &userName},
        {QStringLiteral("[UserPassword]"), &userPassword},
        {QStringLiteral("[Port]"), &port},
    };
    // One pass over the template: a value is never searched for placeholders itself.
    QString result;
    result.reserve(connectionTemplate.size() + 64);
    qsizetype i = 0;
    while (i < connectionTemplate.size()) {
        bool filled = false;
        if (connectionTemplate.at(i) == QLatin1Char('[')) {
            for (const auto &[placeholder, value] : placeholders) {
                if (QStringView(connectionTemplate).mid(i).startsWith(placeholder)) {
                    const qsizetype after = i + placeholder.size();
                    const bool braced = i > 0 && connectionTemplate.at(i - 1) == QLatin1Char('{')
                        && after < connectionTemplate.size()
                        && connectionTemplate.at(after) == QLatin1Char('}');
                    result += connectionValue(*value, braced);
                    i = after;
                    filled = true;
                    break;
                }
            }
        }
        if (!filled)
            result += connectionTemplate.at(i++);
    }
    return result;
}

} // namespace vxt
