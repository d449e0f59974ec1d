#pragma once

#include <QString>
#include <QtGlobal>
#include <array>

namespace vxt {

// The manager's fixed identity.
struct VersionRecord
{
    QString ModelCode;
    // "K817T2"; Config.ini and the status table keep it under the key "Version".
    QString BuildCode;
    // The program's own version, major.minor.revision, shown after "build".
    QString ProgramVersion;
    QString ProductName;
};

// The DEBUG_CFG section of Config.ini. Each field bears its key's name; a flag holds "1" or
// "0" (empty until the section is read, so nothing is logged before that), an interval counts
// seconds.
struct DebugSettings
{
    QString debug_use_mailer_ver_9;
    QString show_error_popmsg;
    QString log_error_tofile;
    QString show_track_popmsg;
    QString log_track_tofile;
    QString wsk_debug_log_tofile;
    QString request_debug_log_tofile;
    QString debug_print_out;
    QString smtp_debug_log_tofile;
    // Hours a queued alarm mail is tried again after a failure that may pass.
    qint16 smtp_mail_max_age_hours = 24;
    QString disconnect_debug_log_tofile;
    qint16 debug_mf_log_todb_interval = 0;
    qint16 debug_pdu_log_todb_interval = 0;
    qint16 debug_outlet_log_todb_interval = 0;
    qint16 debug_fanunit_log_todb_interval = 0;
    qint16 debug_fanunitfan_log_todb_interval = 0;
    qint16 debug_kwh_log_todb_interval = 0;
    qint16 debug_backup_log_tofile_interval = 0;
    qint16 debug_set_mf_disconnect_interval = 0;
    qint16 debug_set_pdu_disconnect_interval = 0;
};

// The DB section of Config.ini and the connection string built from it.
struct DBConnectionSettings
{
    QString Host;
    QString Port;
    QString DatabaseName;
    QString UserName;
    QString UserPassword; // restored from its scrambled form; never shown or logged
    QString ConnectionTemplate;
    QString DatabaseTypeLetter;
    QString OdbcConnectionString;
    // KeptRowsMB: megabytes of log and event rows the store keeps, over all tables, while the
    // connection is gone. A value that is no whole number from 0 up keeps 256, with a warning
    // line naming both.
    qint32 KeptRowsMB = 256;
};

// The one settings record of the manager, filled at start-up and read for the whole run.
struct SettingsRecord
{
    QString ProgramFolder;
    QString ConfigFileName;
    QString ConfigFilePath;
    VersionRecord Version;
    DebugSettings Debug;
    DBConnectionSettings DB;
};

// Room for two records; the program uses element 0.
constexpr int SettingsRecordCount = 2;

std::array<SettingsRecord, SettingsRecordCount> &settingsRecords();
// The program-wide element index that every settings operation is given.
qint16 &settingsIndex();
// The record at the program-wide index (element 0 when the index is out of range).
SettingsRecord &currentSettings();
// Empties both records and sets the index to 0 (tests).
void resetSettingsRecords();

// Sets the identity fields of the given element.
void SetAppVersionInfo(qint16 element);
// Reads DEBUG_CFG into the element's DebugSettings; false when an interval is out of range or
// the element index is not 0 or 1.
bool DoRead_DEBUG_CFG(const QString &configFilePath, qint16 element);
// Reads DB into the element's DBConnectionSettings and builds the connection string; a failure
// shows a message box with the step reached.
bool DoRead_DB_CFG(const QString &configFilePath, qint16 element);
// Fills each placeholder of a connection template once, in one pass; a value holding ";", "{",
// "}", "=" or blanks at either end goes in braces, so it cannot add attributes.
QString BuildConnectionString(const QString &connectionTemplate, const QString &host,
                              const QString &port, const QString &databaseName,
                              const QString &userName, const QString &userPassword);
// The program's version as major.minor.revision, each without leading zeros.
QString programVersion();
// The parts of a version joined the same way ("1", "00", "0087" give "1.0.87").
QString formatProgramVersion(const QString &major, const QString &minor, const QString &revision);

} // namespace vxt
