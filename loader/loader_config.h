#pragma once

#include "setup/superuser_password.h"

#include <QString>
#include <QtGlobal>
#include <array>

namespace vxt::loader {

// What the loader knows of one component (web server, scripting engine, database server).
struct ComponentInfo
{
    QString Version;
    QString VerMajor;
    QString VerMinor;
    QString VerRevision;
    QString VerBuild;
    QString FolderName;
    QString ExeName;
    QString ExeFolder; // ends with "/"
    QString ExePath;
    QString ConfName;
    QString ConfFolder; // ends with "/"
    QString ConfPath;
    QString InstallerFile;
    QString InstallerFolder;
    QString InstallerPath;
    QString RootFolder; // without a closing "/"
};

// The loader's configuration record. Passwords are held in the clear here only; Config.ini
// keeps them scrambled.
struct LoaderConfigRecord
{
    ComponentInfo Php;
    QString PhpModuleName;
    ComponentInfo Apache;
    QString ApacheInstallerService;
    QString ApacheModuleName;
    QString ApacheServiceName;
    QString ApacheServicePort;
    QString ApacheWwwRoot;
    QString ApacheWwwHome;
    ComponentInfo Pgsql;
    QString PgsqlInstallerService;
    QString PgsqlModuleName;
    QString PgsqlServiceName;
    QString PgsqlServicePort;
    QString PgsqlAdminName;
    QString PgsqlAdminPassword;
    // The host of the administrator connection when it is not [DB] Host (a socket folder);
    // never stored.
    QString PgsqlAdminHost;
    // The configuration file the running server named for itself; never stored.
    QString PgsqlReportedConfPath;
    QString DatabaseInitialMode; // "new", "update" or "inuse"; never stored
    QString OdbcInstallerFile;
    QString OdbcInstallerFolder;
    QString OdbcInstallerPath;
    QString Msvc14InstallerFile;
    QString Msvc14InstallerFolder;
    QString Msvc14InstallerPath;
    QString Msvc16InstallerFile;
    QString Msvc16InstallerFolder;
    QString Msvc16InstallerPath;
    QString Msvc17InstallerFile;
    QString Msvc17InstallerFolder;
    QString Msvc17InstallerPath;
    QString AppFolder; // the program folder, without a closing "/"
    QString ConfigFileName;
    QString ConfigFileExt;
    QString ConfigFilePath;
    QString DbHost;
    QString DbPort;
    QString DbUserName;
    QString DbUserPassword;
    QString DbName;
    QString DbConnectionTemplate;
    QString AppModel;
    QString AppBuildCode;
    QString AppVersion;
    QString AppDisplayName;
    QString AppServBase;
    qint16 RectLogging = 0;
    // DEBUG_CFG, in the order the section is read.
    QString show_service_button;
    QString show_scanSrv_button;
    QString show_browse_button;
    QString show_install_button;
    QString show_setting_sysTrayMenu;
    QString show_testemail_sysTrayMenu;
    QString show_debugOption_sysTrayMenu;
    QString show_error_popmsg;
    QString log_error_tofile;
    QString wsk_debug_log_tofile;
    QString debug_print_out;
    QString smtp_debug_log_tofile;
    QString request_debug_log_tofile;
    qint32 debug_pdu_log_todb_interval = 0;
    qint32 debug_outlet_log_todb_interval = 0;
    qint32 debug_kwh_log_todb_interval = 0;
    qint32 debug_backup_log_tofile_interval = 0;
    qint32 debug_rcm_log_todb_interval = 0;
    QString debug_cir_caption_log_tofile;
    QString debug_sync_rtc_log_tofile;
    QString debug_ats_connection_log_tofile;
    qint32 debug_sync_rtc_compare_value = 0;
    QString debug_startup_skip_check_db_schema;
    QString debug_php_session_name;
    QString debug_php_session_gc_maxlifetime;
    QString show_track_popmsg;
    QString log_track_tofile;
    // Read from a configuration of the previous generation.
    QString OldSetup;
    QString OldVCode;
    QString OldWebBrowserPath;
    QString OldApachePath;
    QString OldApachePort;
    QString OldApacheWebPath;
    QString OldPHPPath;
    QString OldPostgreSQLPath;
    QString OsName;
    QString OsBuildNumber;
    QString OsCountryCode;
    QString OsCsdVersion;
    QString OsArchitecture;
    QString OsVersion;
    QString SetupFlag;
    std::array<qint16, 7> WindowStates {};
};

constexpr int LoaderConfigCount = 2;

std::array<LoaderConfigRecord, LoaderConfigCount> &LoaderConfig();
// The element of that index; any index but 0 or 1 throws vxt::IndexOutOfRange.
LoaderConfigRecord &loaderConfig(qint16 index);
// The element in use; always 0.
qint16 &activeIndex();
LoaderConfigRecord &activeConfig();

// True ends the loader at the next tick of its hidden window's timer.
bool &UnloadAllFlag();

// The component versions as Config.ini gives them ("x.x" when missing), set by the defaults.
QString &ApacheVersionText();
QString &PhpVersionText();
QString &PgsqlVersionText();

// The component base folder when Config.ini names none (the shipped "C:\AppServ\").
inline const QString DefaultAppServBase = QStringLiteral("/opt/AppServ/");
inline const QString DefaultConnectionTemplate = QStringLiteral(
    "Driver={PostgreSQL UNICODE};Server=[Host];Port=[Port];Database=[DatabaseName];"
    "Uid=[UserName];Pwd=[UserPassword];");

// Everything above back to its first state (tests).
void resetLoaderState();

} // namespace vxt::loader
