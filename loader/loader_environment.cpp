#include "loader/loader_environment.h"

#include "foundation/number_text.h"
#include "loader/loader_config.h"
#include "platform/clock.h"
#include "setup/loader_boundary.h"
#include "setup/loader_files.h"

#include <QStringList>
#include <cmath>
#include <functional>
#include <limits>

namespace vxt::loader {

namespace {

const QString Enviroment = QStringLiteral("Enviroment");
const QString Debug = QStringLiteral("DEBUG_CFG");

// The 16-bit number of a numeric text (a half rounds to the even number); a number outside
// the range throws, as the conversion does.
qint16 toInteger16(const QString &text)
{
    const double rounded = std::nearbyint(text.toDouble());
    if (!(rounded >= std::numeric_limits<qint16>::min()
          && rounded <= std::numeric_limits<qint16>::max()))
        throw Failure(QStringLiteral("6"), QStringLiteral("Overflow"));
    return static_cast<qint16>(rounded);
}

QString flagOne(const QString &path, const QString &key)
{
    const auto value = readConfigKey(Debug, key, path);
    return value && *value == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("0");
}

QString flagZero(const QString &path, const QString &key)
{
    const auto value = readConfigKey(Debug, key, path);
    return value && *value == QLatin1String("0") ? QStringLiteral("0") : QStringLiteral("1");
}

qint32 number(const QString &path, const QString &key, qint16 defaultValue)
{
    const auto value = readConfigKey(Debug, key, path);
    const QString text = value ? value->trimmed() : QString();
    return isNumberText(text) ? toInteger16(text) : defaultValue;
}

QString text(const QString &path, const QString &key, const QString &defaultValue)
{
    const auto value = readConfigKey(Debug, key, path);
    return value ? value->trimmed() : defaultValue;
}

enum class Machine { Bits64, Bits32, XpClass, Other };

Machine machineOf(qint16 index)
{
    const LoaderConfigRecord &r = loaderConfig(index);
    if (r.OsArchitecture.startsWith(QLatin1String("64")))
        return Machine::Bits64;
    if (r.OsArchitecture.startsWith(QLatin1String("32")))
        return Machine::Bits32;
    return GetOSMajorVersion(index) == 5 ? Machine::XpClass : Machine::Other;
}

QString byMachine(Machine m, const char *x64, const char *x86, const char *xp, const char *other)
{
    switch (m) {
    case Machine::Bits64:
        return QString::fromLatin1(x64);
    case Machine::Bits32:
        return QString::fromLatin1(x86);
    case Machine::XpClass:
        return QString::fromLatin1(xp);
    case Machine::Other:
        break;
    }
    return QString::fromLatin1(other);
}

} // namespace

bool DoTest_access_right(const QString &configPath, qint16 index)
{
    return runLoaderRoutine(
        false,
        [](qint16 code, const QString &) {
            showLoaderMessage(QStringLiteral("ERROR_DoTest_access_right, error_code=")
                              + QString::number(code));
        },
        [&](qint16 &code) {
            const LoaderConfigRecord &r = loaderConfig(index);
            const auto failAt = [&](qint16 failed) {
                code = failed;
                showLoaderMessage(QStringLiteral("ERROR_DoTest_access_right, error_code=")
                                  + QString::number(code));
                return false;
            };
            if (!writeSucceeded(toDELIniSection(Enviroment, configPath)))
                return failAt(97);
            const QString now = Clock::now().toString(QStringLiteral("yyyy/MM/dd,HH:mm:ss"));
            const QList<QPair<QString, QString>> checked = {
                {QStringLiteral("last_access"), now},
                {QStringLiteral("app_build_ver"), r.AppVersion},
                {QStringLiteral("app_version"), r.AppBuildCode},
                {QStringLiteral("app_model"), r.AppModel},
                {QStringLiteral("app_solution_name"), r.AppDisplayName},
            };
            qint16 first = 1;
            for (const auto &[key, value] : checked) {
                if (!writeSucceeded(toSETIniFile(Enviroment, key, value, configPath)))
                    return failAt(first);
                const auto back = readConfigKey(Enviroment, key, configPath);
                if (!back)
                    return failAt(first + 1);
                if (*back != value)
                    return failAt(first + 2);
                first += 3;
            }
            const QList<QPair<QString, QString>> written = {
                {QStringLiteral("OS_name"), r.OsName},
                {QStringLiteral("OS_build_number"), r.OsBuildNumber},
                {QStringLiteral("OS_Version"), r.OsVersion},
                {QStringLiteral("OS_CSDVersion"), r.OsCsdVersion},
                {QStringLiteral("OS_Country_code"), r.OsCountryCode},
            };
            for (const auto &[key, value] : written) {
                if (!writeSucceeded(toSETIniFile(Enviroment, key, value, configPath)))
                    return failAt(first);
                ++first;
            }
            return true;
        });
}

bool ReadDebugConfig(const QString &configPath, qint16 index)
{
    try {
        LoaderConfigRecord &r = loaderConfig(index);
        const QString &p = configPath;
        // One step per key, in the order of the section; a failing step stops the reading.
        const QList<std::function<void()>> steps = {
            [&] {
                r.RectLogging
                    = flagOne(p, QStringLiteral("rect_logging")) == QLatin1String("1") ? -1 : 0;
            },
            [&] { r.show_service_button = flagOne(p, QStringLiteral("show_service_button")); },
            [&] { r.show_browse_button = flagOne(p, QStringLiteral("show_browse_button")); },
            [&] { r.show_install_button = flagZero(p, QStringLiteral("show_install_button")); },
            [&] { r.show_scanSrv_button = flagOne(p, QStringLiteral("show_scanSrv_button")); },
            [&] {
                r.show_setting_sysTrayMenu = flagOne(p, QStringLiteral("show_setting_sysTrayMenu"));
            },
            [&] {
                r.show_testemail_sysTrayMenu
                    = flagOne(p, QStringLiteral("show_testemail_sysTrayMenu"));
            },
            [&] { r.show_error_popmsg = flagOne(p, QStringLiteral("show_error_popmsg")); },
            [&] { r.log_error_tofile = flagOne(p, QStringLiteral("log_error_tofile")); },
            [&] { r.show_track_popmsg = flagOne(p, QStringLiteral("show_track_popmsg")); },
            [&] { r.log_track_tofile = flagOne(p, QStringLiteral("log_track_tofile")); },
            [&] { r.wsk_debug_log_tofile = flagOne(p, QStringLiteral("wsk_debug_log_tofile")); },
            [&] {
                r.request_debug_log_tofile = flagOne(p, QStringLiteral("request_debug_log_tofile"));
            },
            [&] { r.debug_print_out = flagOne(p, QStringLiteral("debug_print_out")); },
            [&] { r.smtp_debug_log_tofile = flagOne(p, QStringLiteral("smtp_debug_log_tofile")); },
            [&] {
                r.debug_pdu_log_todb_interval
                    = number(p, QStringLiteral("debug_pdu_log_todb_interval"), 0);
            },
            [&] {
                r.debug_outlet_log_todb_interval
                    = number(p, QStringLiteral("debug_outlet_log_todb_interval"), 0);
            },
            [&] {
                r.debug_rcm_log_todb_interval
                    = number(p, QStringLiteral("debug_rcm_log_todb_interval"), 0);
            },
            [&] {
                r.debug_kwh_log_todb_interval
                    = number(p, QStringLiteral("debug_kwh_log_todb_interval"), 0);
            },
            [&] {
                r.debug_backup_log_tofile_interval
                    = number(p, QStringLiteral("debug_backup_log_tofile_interval"), 0);
            },
            [&] {
                r.debug_cir_caption_log_tofile
                    = flagOne(p, QStringLiteral("debug_cir_caption_log_tofile"));
            },
            [&] {
                r.show_debugOption_sysTrayMenu
                    = QString::number(number(p, QStringLiteral("show_debugOption_sysTrayMenu"), 0));
            },
            [&] {
                r.debug_sync_rtc_log_tofile
                    = flagOne(p, QStringLiteral("debug_sync_rtc_log_tofile"));
            },
            [&] {
                r.debug_ats_connection_log_tofile
                    = flagOne(p, QStringLiteral("debug_ats_connection_log_tofile"));
            },
            [&] {
                r.debug_sync_rtc_compare_value
                    = number(p, QStringLiteral("debug_sync_rtc_compare_value"), 15);
            },
            [&] {
                r.debug_startup_skip_check_db_schema
                    = flagOne(p, QStringLiteral("debug_startup_skip_check_db_schema"));
            },
            [&] {
                r.debug_php_session_name
                    = text(p, QStringLiteral("debug_php_session_name"), QStringLiteral("KRSESSID"));
            },
            [&] {
                const QString value
                    = text(p, QStringLiteral("debug_php_session_gc_maxlifetime"), QString());
                r.debug_php_session_gc_maxlifetime
                    = isNumberText(value) ? value : QStringLiteral("31536000");
            },
        };
        for (const auto &step : steps)
            step();
        return true;
    } catch (...) {
        return false;
    }
}

bool ParseOsInfo(qint16 index, const QString &osText, bool withArchitecture)
{
    try {
        LoaderConfigRecord &r = loaderConfig(index);
        const QStringList parts = osText.split(QChar(31));
        const bool fits
            = (!withArchitecture && parts.size() == 5) || (withArchitecture && parts.size() == 6);
        r.OsBuildNumber = fits ? parts[0] : QString();
        r.OsName = fits ? parts[1] : QString();
        r.OsCountryCode = fits ? parts[2] : QString();
        r.OsCsdVersion = fits ? parts[3] : QString();
        r.OsVersion = fits ? parts[4] : QString();
        r.OsArchitecture = fits && withArchitecture ? parts[5] : QString();
        return true;
    } catch (...) {
        return false;
    }
}

qint16 GetOSMajorVersion(qint16 index)
{
    const QString &version = loaderConfig(index).OsVersion;
    const qsizetype dot = version.indexOf(QLatin1Char('.'));
    if (version.isEmpty() || dot <= 0)
        return 10;
    const QString major = version.left(dot);
    if (major == QLatin1String("5"))
        return 5;
    if (major == QLatin1String("6"))
        return 6;
    return 10;
}

bool DoRead_INSTALLER_default(const QString &configPath, qint16 index)
{
    qint16 missing = 0;
    return runLoaderRoutine(
        false,
        [&](qint16, const QString &) {
            showLoaderMessage(QStringLiteral("ERROR_DoRead_INSTALLER_default, erro_code=(")
                              + QString::number(missing == 0 ? 99 : missing) + QLatin1Char(')'));
        },
        [&](qint16 &) {
            LoaderConfigRecord &r = loaderConfig(index);
            const Machine m = machineOf(index);
            const QString folder = r.AppFolder;
            const auto read
                = [&](const char *section, const char *key, const QString &dflt, qint16 code) {
                      const auto value = readConfigKey(QString::fromLatin1(section),
                                                       QString::fromLatin1(key), configPath);
                      if (!value) {
                          missing = code;
                          return dflt;
                      }
                      return value->trimmed();
                  };
            const auto place = [&](const QString &file, const char *sub, QString &installerFolder,
                                   QString &installerPath) {
                installerFolder = folder + QString::fromLatin1(sub);
                installerPath = installerFolder + file;
            };

            r.Apache.InstallerFile
                = read("APACHE_INSTALLER", "apache_installer",
                       byMachine(m, "Installer_apache2.4_x64.msi", "Installer_apache2.4_x86.msi",
                                 "Installer_apache2.4_xp.msi", "Installer_apache2.4_x86.msi"),
                       1);
            place(r.Apache.InstallerFile, "/Installer/Apache/", r.Apache.InstallerFolder,
                  r.Apache.InstallerPath);
            r.ApacheInstallerService = read(
                "APACHE_INSTALLER", "service_name",
                byMachine(m, "Apache 2.4_x64", "Apache 2.4_x86", "Apache 2.4", "Apache 2.4_x86"),
                2);

            const bool php5 = PhpVersionText().startsWith(QLatin1Char('5'));
            r.Php.InstallerFile
                = read("PHP_INSTALLER", php5 ? "php5_installer" : "php_installer",
                       php5 ? QStringLiteral("Installer_php5.4.msi")
                            : byMachine(m, "Installer_php8.1_x64.msi", "Installer_php7.0_x86.msi",
                                        "Installer_php5.4.msi", "Installer_php7.0_x86.msi"),
                       3);
            place(r.Php.InstallerFile, "/Installer/PHP/", r.Php.InstallerFolder,
                  r.Php.InstallerPath);

            const bool x64 = m == Machine::Bits64;
            r.Pgsql.InstallerFile = read("PGSQL_INSTALLER", "postgresql_installer",
                                         x64 ? QStringLiteral("postgresql-10.3-1-win_x64.exe")
                                             : QStringLiteral("postgresql-9.5.3-1-win_x86.exe"),
                                         4);
            place(r.Pgsql.InstallerFile, "/Installer/PostgreSQL/", r.Pgsql.InstallerFolder,
                  r.Pgsql.InstallerPath);
            r.PgsqlInstallerService = read("PGSQL_INSTALLER", "service_name",
                                           byMachine(m, "PostgreSQL-10.0_x64", "PostgreSQL-9.5_x86",
                                                     "PostgreSQL-9.5", "PostgreSQL-9.5_x86"),
                                           5);
            r.OdbcInstallerFile = read(
                "PGSQL_INSTALLER", "psqlodbc_installer",
                x64 ? QStringLiteral("psqlodbc_x64.msi") : QStringLiteral("psqlodbc_x86.msi"), 6);
            place(r.OdbcInstallerFile, "/Installer/PostgreSQL/", r.OdbcInstallerFolder,
                  r.OdbcInstallerPath);

            const QString redist
                = x64 ? QStringLiteral("vc_redist.x64.exe") : QStringLiteral("vc_redist.x86.exe");
            r.Msvc14InstallerFile = read("MSVC14_INSTALLER", "msvc14_installer", redist, 4);
            place(r.Msvc14InstallerFile, "/Installer/MSVC14/", r.Msvc14InstallerFolder,
                  r.Msvc14InstallerPath);
            r.Msvc16InstallerFile = read("MSVC16_INSTALLER", "msvc16_installer", redist, 4);
            place(r.Msvc16InstallerFile, "/Installer/MSVC16/", r.Msvc16InstallerFolder,
                  r.Msvc16InstallerPath);
            r.Msvc17InstallerFile = read("MSVC17_INSTALLER", "msvc17_installer", redist, 4);
            place(r.Msvc17InstallerFile, "/Installer/MSVC17/", r.Msvc17InstallerFolder,
                  r.Msvc17InstallerPath);
            return true;
        });
}

QString DoRead_INIFile_thisItem(const QString &configPath, qint16, const QString &section,
                                const QString &key)
{
    return runLoaderRoutine(
        QString(),
        [](qint16 code, const QString &) {
            showLoaderMessage(QStringLiteral("ERROR_DoRead_INIFile_thisItem, erro_code=(")
                              + QString::number(code) + QLatin1Char(')'));
        },
        [&](qint16 &) {
            const auto value = readConfigKey(section, key, configPath);
            return value ? value->trimmed() : QString();
        });
}

} // namespace vxt::loader
