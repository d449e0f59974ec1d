/*
 * Fills the global settings records from a ManagerSettings that the caller may change after
 * building it. The constructor captures the folder, the database, the server and the connection
 * string. setUpManagerSettings() then resets the shared state and writes those values over it, so
 * what it does not assign keeps its reset value.
 */
#include "tests/support/manager_settings.h"

#include "foundation/device_model.h"
#include "foundation/system_state.h"
#include "tests/support/test_database.h"

namespace vxt::test {

ManagerSettings::ManagerSettings(const QString &programFolder, const TestDatabase &db)
    : programFolder(programFolder), databaseName(db.name()),
      host(qEnvironmentVariable("PGHOST", QStringLiteral("localhost"))),
      port(qEnvironmentVariable("PGPORT", QStringLiteral("5432"))),
      odbcConnectionString(db.connectionString())
{ }

SettingsRecord &setUpManagerSettings(const ManagerSettings &manager)
{
    if (manager.freshModel) {
        resetDeviceModel();
        resetSystemState();
    }
    // The reset has to come before the assignments below, which it would otherwise undo.
    resetSettingsRecords();
    SetAppVersionInfo(settingsIndex());
    SettingsRecord &settings = currentSettings();
    settings.ProgramFolder = manager.programFolder;
    // Plain joining, so the folder needs its closing slash: "/tmp/a/" gives "/tmp/a/Config.ini".
    settings.ConfigFilePath = manager.programFolder + QStringLiteral("Config.ini");
    const QString on = QStringLiteral("1");
    const QString off = QStringLiteral("0");
    settings.Debug.log_error_tofile = on;
    settings.Debug.log_track_tofile = manager.trackLog ? on : off;
    if (manager.requestDebugLog)
        settings.Debug.request_debug_log_tofile = on;
    settings.Debug.show_error_popmsg = off;
    settings.Debug.show_track_popmsg = off;
    DBConnectionSettings &db = settings.DB;
    db.Host = manager.host;
    db.Port = manager.port;
    // Read at this call, while host and port were read when the ManagerSettings was built; an
    // unset variable gives an empty string.
    db.UserName = qEnvironmentVariable("PGUSER");
    db.UserPassword = qEnvironmentVariable("PGPASSWORD");
    db.DatabaseName = manager.databaseName;
    db.DatabaseTypeLetter = QStringLiteral("P");
    db.OdbcConnectionString = manager.odbcConnectionString;
    if (manager.connectionTemplate)
        db.ConnectionTemplate = QStringLiteral(
            "Driver={PostgreSQL UNICODE};Server=[Host];Port=[Port];Database=[DatabaseName];"
            "Uid=[UserName];Pwd=[UserPassword];");
    return settings;
}

} // namespace vxt::test
