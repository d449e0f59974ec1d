/*
 * Stores the choices made at set-up in the configuration file, adding what can be derived from
 * them: program versions, and the paths that the web server's own configuration names. There are
 * two passes over the same choices. Save_Setting writes the loader's detailed sections and loads
 * the httpd.conf tables; Save_Setting_for_VXT_compatible then writes shorter sections and looks up
 * the same tables without loading them again, so it must run second. Both stop at the first step
 * that fails, show a numbered message and return false, and sections written before that step are
 * not undone.
 */
#include "loader/settings_saving.h"

#include "foundation/file_utilities.h"
#include "loader/loader_config.h"
#include "loader/loader_config_file.h"
#include "loader/loader_paths.h"
#include "platform/postgresql_clusters.h"
#include "schema/progress_label.h"
#include "setup/component_conf_readers.h"
#include "setup/loader_boundary.h"
#include "setup/loader_files.h"

#include <QList>
#include <QPair>

namespace vxt::loader {

namespace {

QString unquoted(const QString &text)
{
    // A text that is a single quote character both starts and ends with a quote; the length test
    // keeps it from being taken for a pair.
    if (text.size() >= 2 && text.startsWith(QLatin1Char('"')) && text.endsWith(QLatin1Char('"')))
        return text.mid(1, text.size() - 2);
    return text;
}

// Builds one message line, for example "ERROR_Save_Setting, error_code=4, conf_file_path=<path>:
// [APACHE_CFG] cannot be written". With an empty reason the text ends after the path, without the
// colon.
void stepFailed(const char *routine, qint16 code, const QString &path,
                const QString &reason = QString())
{
    showLoaderMessage(QStringLiteral("ERROR_") + QString::fromLatin1(routine)
                      + QStringLiteral(", error_code=") + QString::number(code)
                      + QStringLiteral(", conf_file_path=") + path
                      + (reason.isEmpty() ? QString() : QStringLiteral(": ") + reason));
}

QString notWritten(const char *section)
{
    return QStringLiteral("[") + QLatin1String(section) + QStringLiteral("] cannot be written");
}

// Replaces an empty value only; a value of spaces counts as given and is kept.
QString orDefault(const QString &value, const QString &defaultValue)
{
    return value.isEmpty() ? defaultValue : value;
}

// The folder where the file name stands after "/bin/": "<folder>/bin/httpd" gives
// "<folder>/conf/httpd.conf".
QString siblingPath(const QString &exePath, const QString &exeName, const QString &subFolder,
                    const QString &confName)
{
    // The replacement works in place, so it is done on a copy. A path that does not contain
    // "/bin/" followed by the file name comes back unchanged.
    QString path = exePath;
    return path.replace(QStringLiteral("/bin/") + exeName,
                        QLatin1Char('/') + subFolder + QLatin1Char('/') + confName);
}

} // namespace

bool webServerInstalled(const QString &apacheFolder, const QString &exeName)
{
    // Without this test an empty folder would become "/" below, and the check would look for the
    // program in the system's own /bin.
    if (apacheFolder.isEmpty())
        return false;
    QString folder = apacheFolder;
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return FileExists(folder + QStringLiteral("bin/") + exeName);
}

// Writes in the order DB, web server, PHP, database server. The codes 1 to 8 number the steps, so
// the code in a message tells how far the run got: code 5, for instance, means that [DB] and
// [APACHE_CFG] were already written.
bool Save_Setting(const QString &configPath, qint16 index, const QString &apacheFolder,
                  const QString &apachePort, const QString &dbPort, const QString &dbName,
                  const QString &dbUser, const QString &dbPassword, const QString &pgsqlFolder,
                  const QString &pgsqlPort, const QString &adminName, const QString &adminPassword)
{
    return runLoaderRoutine(
        false,
        [&](qint16 code, const QString &failure) {
            stepFailed("Save_Setting", code, configPath, failure);
        },
        [&](qint16 &code) {
            const LoaderConfigRecord &r = loaderConfig(index);
            // Records the code for the routine around it, shows the message and gives back false,
            // so that a step can end the whole body with a single return.
            const auto fail = [&](qint16 failed, const QString &reason) {
                code = failed;
                stepFailed("Save_Setting", code, configPath, reason);
                return false;
            };
            if (!DoWrite_DB_CFG(configPath, r.DbHost, dbPort, dbName, dbUser, dbPassword,
                                r.DbConnectionTemplate))
                return fail(1, notWritten("DB"));
            if (webServerInstalled(apacheFolder, r.Apache.ExeName)) {
                const QString exePath = apacheFolder + QStringLiteral("bin/") + r.Apache.ExeName;
                const QString version = GetExeFileVersion(exePath);
                const QString confPath = siblingPath(exePath, r.Apache.ExeName,
                                                     QStringLiteral("conf"), r.Apache.ConfName);
                // Both reads must come before the first GetExpandedConfigDirective call. That call
                // takes no file path and answers from the tables filled here.
                if (!ReadConfigVariables(confPath))
                    return fail(2,
                                QStringLiteral("the variables of ") + confPath
                                    + QStringLiteral(" cannot be read"));
                if (!ReadConfigDirectives(confPath))
                    return fail(3,
                                QStringLiteral("the directives of ") + confPath
                                    + QStringLiteral(" cannot be read"));
                QString root = unquoted(GetExpandedConfigDirective(QStringLiteral("DocumentRoot")));
                root.replace(QLatin1Char('\\'), QLatin1Char('/'));
                const QString wwwRoot = root + QLatin1Char('/');
                const QString wwwHome = wwwRoot + r.AppModel + QLatin1Char('/');
                if (!DoWrite_APACHE_CFG(configPath, r.ApacheModuleName, version, exePath, confPath,
                                        r.ApacheServiceName, apachePort, wwwRoot, wwwHome))
                    return fail(4, notWritten("APACHE_CFG"));
                // The PHP folder comes from the web server's PHPIniDir directive, not from a
                // choice of the user, so the PHP steps can run only after httpd.conf has been
                // read.
                const QString iniDir
                    = unquoted(GetExpandedConfigDirective(QStringLiteral("PHPIniDir")));
                const QString phpFolder = iniDir + QLatin1Char('/');
                const QString phpExe = phpFolder + r.Php.ExeName;
                // With no PHPIniDir the folder is just "/", so the program is normally not found
                // there. The unextended iniDir is kept to tell this case from a wrong folder in
                // the message.
                if (!FileExists(phpExe))
                    return fail(5,
                                iniDir.isEmpty() ? confPath + QStringLiteral(" names no PHPIniDir")
                                                 : phpExe + QStringLiteral(" is missing"));
                const QString phpIni = phpFolder + r.Php.ConfName;
                if (!FileExists(phpIni))
                    return fail(6, phpIni + QStringLiteral(" is missing"));
                if (!DoWrite_PHP_CFG(configPath, r.PhpModuleName, GetExeFileVersion(phpExe), phpExe,
                                     phpIni))
                    return fail(7, notWritten("PHP_CFG"));
            } else {
                // A missing web server is no failure: the caption tells the user, and the database
                // server's step below still runs.
                showProgressCaption(QStringLiteral("No web server at ") + apacheFolder
                                    + QStringLiteral(": its settings keep their defaults"));
            }
            // The configuration file comes from the first source that fits: the reported path if
            // that file exists; for the name postgresql.conf, a lookup by folder and port;
            // otherwise the "data" folder beside "bin", so that /opt/pg/bin/<exe> gives
            // /opt/pg/data/<conf>.
            const QString pgExe = pgsqlFolder + QStringLiteral("bin/") + r.Pgsql.ExeName;
            // The distribution keeps the configuration apart from the programs.
            const QString pgConf
                = !r.PgsqlReportedConfPath.isEmpty() && FileExists(r.PgsqlReportedConfPath)
                ? r.PgsqlReportedConfPath
                : r.Pgsql.ConfName == QLatin1String("postgresql.conf")
                ? databaseServerConfigFile(pgsqlFolder, pgsqlPort)
                : siblingPath(pgExe, r.Pgsql.ExeName, QStringLiteral("data"), r.Pgsql.ConfName);
            if (!DoWrite_DATABASE_CFG(configPath, r.PgsqlModuleName, GetExeFileVersion(pgExe),
                                      pgExe, pgConf, r.PgsqlServiceName, pgsqlPort, adminName,
                                      adminPassword))
                return fail(8, notWritten("DATABASE_CFG"));
            return true;
        });
}

// Uses the same codes as Save_Setting for the matching components: 4 web server, 5 and 7 PHP, 8
// database server.
bool Save_Setting_for_VXT_compatible(const QString &configPath, qint16 index,
                                     const QString &apacheFolder, const QString &apachePort,
                                     const QString &pgsqlFolder)
{
    return runLoaderRoutine(
        false,
        [&](qint16 code, const QString &failure) {
            stepFailed("Save_Setting_for_VXT_compatible", code, configPath, failure);
        },
        [&](qint16 &code) {
            const auto fail = [&](qint16 failed, const QString &reason) {
                code = failed;
                stepFailed("Save_Setting_for_VXT_compatible", code, configPath, reason);
                return false;
            };
            // Save_Setting skips httpd.conf under this same condition, so no directive is looked
            // up here. The empty web and PHP paths make the writers below put in their defaults.
            if (!webServerInstalled(apacheFolder, loaderConfig(index).Apache.ExeName)) {
                if (!DoWrite_APACHE_VXT_Compatbile(configPath, apacheFolder, apachePort, {}))
                    return fail(4, notWritten("Apache"));
                if (!DoWrite_PHP_VXT_Compatbile(configPath, {}))
                    return fail(7, notWritten("PHP"));
                if (!DoWrite_POSTGRESQL_VXT_Compatbile(configPath, pgsqlFolder))
                    return fail(8, notWritten("PostgreSQL"));
                return true;
            }
            const QString root
                = unquoted(GetExpandedConfigDirective(QStringLiteral("DocumentRoot")));
            if (!DoWrite_APACHE_VXT_Compatbile(configPath, apacheFolder, apachePort,
                                               root + QLatin1Char('/')))
                return fail(4, notWritten("Apache"));
            QString iniDir = GetExpandedConfigDirective(QStringLiteral("PHPIniDir"));
            // Tested before the slash is added, since afterwards the text could no longer be empty
            // and the default PHP folder would not be used either.
            if (iniDir.isEmpty())
                return fail(5, QStringLiteral("httpd.conf names no PHPIniDir"));
            iniDir = unquoted(iniDir) + QLatin1Char('/');
            if (!DoWrite_PHP_VXT_Compatbile(configPath, iniDir))
                return fail(7, notWritten("PHP"));
            if (!DoWrite_POSTGRESQL_VXT_Compatbile(configPath, pgsqlFolder))
                return fail(8, notWritten("PostgreSQL"));
            return true;
        });
}

// Empty arguments turn into defaults, so no key is written blank: an empty port is stored as 80,
// while 8080 is stored as given.
bool DoWrite_APACHE_VXT_Compatbile(const QString &configPath, const QString &apachePath,
                                   const QString &apachePort, const QString &webPath)
{
    return writeConfigKeys(
        "DoWrite_APACHE_VXT_Compatbile", QStringLiteral("Apache"), configPath,
        {
            {QStringLiteral("Path"),
             orDefault(apachePath, DefaultAppServBase + QStringLiteral("Apache2.4/"))},
            {QStringLiteral("Port"), orDefault(apachePort, QStringLiteral("80"))},
            {QStringLiteral("WebPath"),
             orDefault(webPath, DefaultAppServBase + QStringLiteral("www/"))},
        });
}

bool DoWrite_PHP_VXT_Compatbile(const QString &configPath, const QString &phpPath)
{
    return writeConfigKeys("DoWrite_PHP_VXT_Compatbile", QStringLiteral("PHP"), configPath,
                           {{QStringLiteral("Path"),
                             orDefault(phpPath, DefaultAppServBase + QStringLiteral("php5/"))}});
}

// The default here is a fixed system folder, unlike the web server and PHP defaults, which are
// built on DefaultAppServBase.
bool DoWrite_POSTGRESQL_VXT_Compatbile(const QString &configPath, const QString &pgsqlPath)
{
    return writeConfigKeys("DoWrite_POSTGRESQL_VXT_Compatbile", QStringLiteral("PostgreSQL"),
                           configPath,
                           {{QStringLiteral("Path"),
                             orDefault(pgsqlPath, QStringLiteral("/usr/lib/postgresql/9.0/"))}});
}

} // namespace vxt::loader
