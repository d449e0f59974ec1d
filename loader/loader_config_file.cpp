#include "loader/loader_config_file.h"

#include "foundation/file_utilities.h"
#include "foundation/scrambler.h"
#include "loader/loader_config.h"
#include "loader/loader_environment.h"
#include "loader/product_profile.h"
#include "setup/loader_boundary.h"
#include "setup/loader_files.h"

#include <QList>
#include <QPair>

namespace vxt::loader {

namespace {

const QString BasePath = QStringLiteral("BASE_PATH");
const QString DbSection = QStringLiteral("DB");
const QString DatabaseCfg = QStringLiteral("DATABASE_CFG");
const QString PhpCfg = QStringLiteral("PHP_CFG");
const QString ApacheCfg = QStringLiteral("APACHE_CFG");

QString base()
{
    return DefaultAppServBase;
}

QString pgsqlBinDefault()
{
    return base() + QStringLiteral("PostgreSQL9.2/bin/pg_ctl");
}
QString pgsqlConfDefault()
{
    return base() + QStringLiteral("PostgreSQL9.2/data/postgresql.conf");
}
QString phpBinDefault()
{
    return base() + QStringLiteral("PHP") + PhpVersionText().left(1) + QStringLiteral("/php");
}
QString phpConfDefault()
{
    return base() + QStringLiteral("PHP") + PhpVersionText().left(1) + QStringLiteral("/php.ini");
}
QString apacheBinDefault()
{
    return base() + QStringLiteral("Apache2.4/bin/httpd");
}
QString apacheConfDefault()
{
    return base() + QStringLiteral("Apache2.4/conf/httpd.conf");
}
QString wwwRootDefault()
{
    return base() + QStringLiteral("www/");
}
QString wwwHomeDefault()
{
    return wwwRootDefault() + ProductProfile().ProductModel + QLatin1Char('/');
}
QString roleDefault()
{
    return ProductProfile().ProductModel.toLower();
}

// The trimmed value, or the default; a missing key sets the code of its row.
QString readKey(const QString &section, const char *key, const QString &path,
                const QString &defaultValue, qint16 &code, qint16 row,
                qint32 bufferSize = ConfigBufferSize)
{
    const auto value = readConfigKey(section, QString::fromLatin1(key), path, bufferSize);
    if (!value) {
        code = row;
        return defaultValue;
    }
    return value->trimmed();
}

QString versionOrXx(const QString &section, const QString &path)
{
    const auto value = readConfigKey(section, QStringLiteral("version.ver"), path);
    return value ? value->trimmed() : QStringLiteral("x.x");
}

void splitInto(ComponentInfo &c)
{
    SplitVersion(c.Version, c.VerMajor, c.VerMinor, c.VerRevision, c.VerBuild);
}

QString minorOrZero(const ComponentInfo &c)
{
    return c.VerMinor.isEmpty() ? QStringLiteral("0") : c.VerMinor;
}

void readerFailed(const char *routine, qint16 code)
{
    showLoaderMessage(QStringLiteral("ERROR_") + QString::fromLatin1(routine)
                      + QStringLiteral(", erro_code=(") + QString::number(code) + QLatin1Char(')'));
}

QString orDefault(const QString &value, const QString &defaultValue)
{
    return value.isEmpty() ? defaultValue : value;
}

} // namespace

bool writeConfigKeys(const char *routine, const QString &section, const QString &path,
                     const QList<QPair<QString, QString>> &keys)
{
    return runLoaderRoutine(
        false, [&](qint16 code, const QString &) { readerFailed(routine, code); },
        [&](qint16 &code) {
            qint16 position = 0;
            for (const auto &[key, value] : keys) {
                ++position;
                if (!writeSucceeded(toSETIniFile(section, key, value, path))) {
                    code = position;
                    readerFailed(routine, code);
                    return false;
                }
            }
            return true;
        });
}

bool DoSet_default_CFG(const QString &configPath, qint16 index)
{
    try {
        LoaderConfigRecord &r = loaderConfig(index);
        const ProductProfileRecord &profile = ProductProfile();
        const auto setup = readConfigKey(profile.ProductCode, QStringLiteral("Setup"), configPath);
        r.SetupFlag
            = setup && *setup == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("0");
        SetAppVersionInfo(index);
        const auto appServ = readConfigKey(BasePath, QStringLiteral("AppServ"), configPath);
        if (appServ) {
            r.AppServBase = *appServ;
            if (!r.AppServBase.endsWith(QLatin1Char('/')))
                r.AppServBase += QLatin1Char('/');
        } else {
            r.AppServBase = DefaultAppServBase;
        }
        const QString &b = r.AppServBase;
        ApacheVersionText() = versionOrXx(ApacheCfg, configPath);
        PhpVersionText() = versionOrXx(PhpCfg, configPath);
        PgsqlVersionText() = versionOrXx(DatabaseCfg, configPath);

        r.ApacheModuleName = QStringLiteral("Apache");
        ComponentInfo &a = r.Apache;
        a.Version = ApacheVersionText();
        splitInto(a);
        const QString apacheTail = a.VerMajor + QLatin1Char('.') + minorOrZero(a);
        a.FolderName = r.ApacheModuleName + apacheTail;
        a.ExeName = QStringLiteral("httpd");
        a.ExeFolder = b + a.FolderName + QStringLiteral("/bin/");
        a.ExePath = a.ExeFolder + a.ExeName;
        a.ConfName = QStringLiteral("httpd.conf");
        a.ConfFolder = b + a.FolderName + QStringLiteral("/conf/");
        a.ConfPath = a.ConfFolder + a.ConfName;
        a.RootFolder = b + a.FolderName;
        r.ApacheServiceName = r.ApacheModuleName + QLatin1Char(' ') + apacheTail;
        r.ApacheServicePort = QStringLiteral("80");
        r.ApacheWwwRoot = b + QStringLiteral("www/");
        r.ApacheWwwHome = r.ApacheWwwRoot + r.AppModel + QLatin1Char('/');

        r.PhpModuleName = QStringLiteral("PHP");
        ComponentInfo &php = r.Php;
        php.Version = PhpVersionText();
        splitInto(php);
        php.FolderName = QStringLiteral("PHP") + php.VerMajor;
        php.ExeName = QStringLiteral("php");
        php.ExeFolder = b + php.FolderName + QLatin1Char('/');
        php.ConfFolder = php.ExeFolder;
        php.ConfName = QStringLiteral("php.ini");
        php.ExePath = php.ExeFolder + php.ExeName;
        php.ConfPath = php.ConfFolder + php.ConfName;
        php.RootFolder = b + php.FolderName;

        r.PgsqlModuleName = QStringLiteral("PostgreSQL");
        ComponentInfo &pg = r.Pgsql;
        pg.Version = PgsqlVersionText();
        splitInto(pg);
        const QString pgTail = pg.VerMajor + QLatin1Char('.') + minorOrZero(pg);
        pg.FolderName = r.PgsqlModuleName + pgTail;
        pg.ExeName = QStringLiteral("pg_ctl");
        pg.ExeFolder = b + pg.FolderName + QStringLiteral("/bin/");
        pg.ConfName = QStringLiteral("postgresql.conf");
        pg.ConfFolder = b + pg.FolderName + QStringLiteral("/data/");
        pg.ExePath = pg.ExeFolder + pg.ExeName;
        pg.ConfPath = pg.ConfFolder + pg.ConfName;
        pg.RootFolder = b + pg.FolderName;
        r.PgsqlServiceName = r.PgsqlModuleName + QLatin1Char(' ') + pgTail;
        r.PgsqlServicePort = QStringLiteral("5432");
        r.PgsqlAdminName = QStringLiteral("postgres");
        r.PgsqlAdminPassword = DefaultSuperuserPassword();

        r.DbName = profile.DefaultDbName;
        r.DbUserName = profile.DefaultDbRole;
        r.DbUserPassword = profile.DefaultDbRolePassword;
        r.DbPort = profile.DefaultDbPort;
        r.DbHost = QStringLiteral("localhost");
        r.DbConnectionTemplate = DefaultConnectionTemplate;

        DoRead_INSTALLER_default(configPath, index);
        return true;
    } catch (...) {
        return false;
    }
}

bool DoRead_BASE_CFG(const QString &configPath, qint16 index)
{
    return runLoaderRoutine(
        false, [](qint16 code, const QString &) { readerFailed("DoRead_BASE_CFG", code); },
        [&](qint16 &code) {
            loaderConfig(index).AppServBase
                = readKey(BasePath, "AppServ", configPath, DefaultAppServBase, code, 1);
            return true;
        });
}

bool DoRead_DB_CFG(const QString &configPath, qint16 index)
{
    return runLoaderRoutine(
        false, [](qint16 code, const QString &) { readerFailed("DoRead_DB_CFG", code); },
        [&](qint16 &code) {
            LoaderConfigRecord &r = loaderConfig(index);
            const QString &p = configPath;
            const ProductProfileRecord &profile = ProductProfile();
            r.DbHost = readKey(DbSection, "Host", p, QStringLiteral("localhost"), code, 1);
            r.DbPort = readKey(DbSection, "Port", p, QStringLiteral("5432"), code, 2);
            r.DbName = readKey(DbSection, "DatabaseName", p,
                               QStringLiteral("db_") + profile.ProductModel, code, 3);
            r.DbUserName = readKey(DbSection, "UserName", p, roleDefault(), code, 4);
            const QString stored
                = readKey(DbSection, "UserPassword", p, ScrambleText(roleDefault(), 2), code, 5,
                          ConfigPasswordBufferSize);
            r.DbUserPassword = ScrambleText2(stored, 2);
            r.DbConnectionTemplate
                = readKey(DbSection, "ConnectionString", p, DefaultConnectionTemplate, code, 6);
            return true;
        });
}

bool DoRead_DATABASE_CFG(const QString &configPath, qint16 index)
{
    return runLoaderRoutine(
        false, [](qint16 code, const QString &) { readerFailed("DoRead_DATABASE_CFG", code); },
        [&](qint16 &code) {
            LoaderConfigRecord &r = loaderConfig(index);
            const QString &p = configPath;
            ComponentInfo &pg = r.Pgsql;
            r.PgsqlModuleName
                = readKey(DatabaseCfg, "module_name", p, QStringLiteral("PostgreSQL"), code, 1);
            pg.Version
                = readKey(DatabaseCfg, "version.ver", p, QStringLiteral("9.2.2.12338"), code, 2);
            pg.ExePath = readKey(DatabaseCfg, "bin_file_full_path", p, pgsqlBinDefault(), code, 3);
            pg.ConfPath
                = readKey(DatabaseCfg, "conf_file_full_path", p, pgsqlConfDefault(), code, 4);
            r.PgsqlServiceName = readKey(DatabaseCfg, "service_name", p,
                                         QStringLiteral("PostgreSQL 9.2"), code, 5);
            r.PgsqlServicePort
                = readKey(DatabaseCfg, "service_port", p, QStringLiteral("5432"), code, 6);
            r.PgsqlAdminName
                = readKey(DatabaseCfg, "admin_name", p, QStringLiteral("postgres"), code, 7);
            const QString stored
                = readKey(DatabaseCfg, "admin_pass", p, ScrambleText(DefaultSuperuserPassword(), 2),
                          code, 8, ConfigPasswordBufferSize);
            r.PgsqlAdminPassword = ScrambleText2(stored, 2);
            if (r.PgsqlAdminPassword.isEmpty())
                r.PgsqlAdminPassword = DefaultSuperuserPassword();
            if (!DoCheck_ExeVersionFolder(pg.ExePath, pg.Version, pg.VerMajor, pg.VerMinor,
                                          pg.VerRevision, pg.VerBuild, r.PgsqlModuleName,
                                          pg.FolderName, pg.ExeName, pg.ExeFolder)) {
                readerFailed("DoRead_DATABASE_CFG", code = 9);
                return false;
            }
            if (!SplitExistingFilePath(pg.ConfPath, pg.ConfName, pg.ConfFolder)) {
                readerFailed("DoRead_DATABASE_CFG", code = 10);
                return false;
            }
            return true;
        });
}

bool DoRead_PHP_CFG(const QString &configPath, qint16 index)
{
    return runLoaderRoutine(
        false, [](qint16 code, const QString &) { readerFailed("DoRead_PHP_CFG", code); },
        [&](qint16 &code) {
            LoaderConfigRecord &r = loaderConfig(index);
            const QString &p = configPath;
            ComponentInfo &php = r.Php;
            r.PhpModuleName = readKey(PhpCfg, "module_name", p, QStringLiteral("PHP"), code, 1);
            php.Version = readKey(PhpCfg, "version.ver", p, QStringLiteral("2.4.20.0"), code, 2);
            php.ExePath = readKey(PhpCfg, "bin_file_full_path", p, phpBinDefault(), code, 3);
            php.ConfPath = readKey(PhpCfg, "conf_file_full_path", p, phpConfDefault(), code, 4);
            if (!DoCheck_ExeVersionFolder(php.ExePath, php.Version, php.VerMajor, php.VerMinor,
                                          php.VerRevision, php.VerBuild, r.PhpModuleName,
                                          php.FolderName, php.ExeName, php.ExeFolder)) {
                readerFailed("DoRead_PHP_CFG", code = 5);
                return false;
            }
            if (!SplitExistingFilePath(php.ConfPath, php.ConfName, php.ConfFolder)) {
                readerFailed("DoRead_PHP_CFG", code = 6);
                return false;
            }
            return true;
        });
}

bool DoRead_APACHE_CFG(const QString &configPath, qint16 index)
{
    return runLoaderRoutine(
        false, [](qint16 code, const QString &) { readerFailed("DoRead_APACHE_CFG", code); },
        [&](qint16 &code) {
            LoaderConfigRecord &r = loaderConfig(index);
            const QString &p = configPath;
            ComponentInfo &a = r.Apache;
            r.ApacheModuleName
                = readKey(ApacheCfg, "module_name", p, QStringLiteral("Apache"), code, 1);
            a.Version = readKey(ApacheCfg, "version.ver", p, ApacheVersionText(), code, 2);
            a.ExePath = readKey(ApacheCfg, "bin_file_full_path", p, apacheBinDefault(), code, 3);
            a.ConfPath = readKey(ApacheCfg, "conf_file_full_path", p, apacheConfDefault(), code, 4);
            r.ApacheServiceName
                = readKey(ApacheCfg, "service_name", p, QStringLiteral("Apache 2.4"), code, 5);
            r.ApacheServicePort
                = readKey(ApacheCfg, "service_port", p, QStringLiteral("80"), code, 6);
            r.ApacheWwwRoot = readKey(ApacheCfg, "www_root_path", p, wwwRootDefault(), code, 7);
            r.ApacheWwwHome = readKey(ApacheCfg, "www_home_path", p, wwwHomeDefault(), code, 8);
            if (!DoCheck_ExeVersionFolder(a.ExePath, a.Version, a.VerMajor, a.VerMinor,
                                          a.VerRevision, a.VerBuild, r.ApacheModuleName,
                                          a.FolderName, a.ExeName, a.ExeFolder)) {
                readerFailed("DoRead_APACHE_CFG", code = 9);
                return false;
            }
            if (!SplitExistingFilePath(a.ConfPath, a.ConfName, a.ConfFolder)) {
                readerFailed("DoRead_APACHE_CFG", code = 10);
                return false;
            }
            return true;
        });
}

bool webServerConfigured(const QString &configPath)
{
    const auto path = readConfigKey(ApacheCfg, QStringLiteral("bin_file_full_path"), configPath);
    return path && FileExists(path->trimmed());
}

bool ReadAllComponentConfig(const QString &configPath, qint16 index)
{
    try {
        // The web front end's server is optional: without it its sections keep their values.
        const bool web = webServerConfigured(configPath);
        return DoRead_DB_CFG(configPath, index)
            && (!web || (DoRead_APACHE_CFG(configPath, index) && DoRead_PHP_CFG(configPath, index)))
            && DoRead_DATABASE_CFG(configPath, index);
    } catch (...) {
        return false;
    }
}

bool DoWrite_DB_CFG(const QString &configPath, const QString &host, const QString &port,
                    const QString &databaseName, const QString &userName,
                    const QString &userPassword, const QString &connectionTemplate)
{
    return runLoaderRoutine(
        false, [](qint16 code, const QString &) { readerFailed("DoWrite_DB_CFG", code); },
        [&](qint16 &) {
            const QString model = ProductProfile().ProductModel;
            return writeConfigKeys(
                "DoWrite_DB_CFG", DbSection, configPath,
                {
                    {QStringLiteral("Host"), orDefault(host, QStringLiteral("localhost"))},
                    {QStringLiteral("Port"), orDefault(port, QStringLiteral("5432"))},
                    {QStringLiteral("DatabaseName"),
                     orDefault(databaseName, QStringLiteral("db_") + model)},
                    {QStringLiteral("UserName"), orDefault(userName, roleDefault())},
                    {QStringLiteral("UserPassword"),
                     ScrambleText(orDefault(userPassword, roleDefault()), 2)},
                    {QStringLiteral("ConnectionString"),
                     orDefault(connectionTemplate, DefaultConnectionTemplate)},
                });
        });
}

bool DoWrite_DATABASE_CFG(const QString &configPath, const QString &moduleName,
                          const QString &version, const QString &binPath, const QString &confPath,
                          const QString &serviceName, const QString &servicePort,
                          const QString &adminName, const QString &adminPassword)
{
    return runLoaderRoutine(
        false, [](qint16 code, const QString &) { readerFailed("DoWrite_DATABASE_CFG", code); },
        [&](qint16 &) {
            return writeConfigKeys(
                "DoWrite_DATABASE_CFG", DatabaseCfg, configPath,
                {
                    {QStringLiteral("module_name"),
                     orDefault(moduleName, QStringLiteral("PostgreSQL"))},
                    {QStringLiteral("version.ver"),
                     orDefault(version, QStringLiteral("9.2.2.12338"))},
                    {QStringLiteral("bin_file_full_path"), orDefault(binPath, pgsqlBinDefault())},
                    {QStringLiteral("conf_file_full_path"),
                     orDefault(confPath, pgsqlConfDefault())},
                    {QStringLiteral("service_name"),
                     orDefault(serviceName, QStringLiteral("PostgreSQL 9.2"))},
                    {QStringLiteral("service_port"),
                     orDefault(servicePort, QStringLiteral("5432"))},
                    {QStringLiteral("admin_name"),
                     orDefault(adminName, QStringLiteral("postgres"))},
                    // Left empty where the password is read anew at each run.
                    {QStringLiteral("admin_pass"),
                     SuperuserPasswordKept()
                         ? ScrambleText(orDefault(adminPassword, DefaultSuperuserPassword()), 2)
                         : QString()},
                });
        });
}

bool DoWrite_PHP_CFG(const QString &configPath, const QString &moduleName, const QString &version,
                     const QString &binPath, const QString &confPath)
{
    return runLoaderRoutine(
        false, [](qint16 code, const QString &) { readerFailed("DoWrite_PHP_CFG", code); },
        [&](qint16 &) {
            return writeConfigKeys(
                "DoWrite_PHP_CFG", PhpCfg, configPath,
                {
                    {QStringLiteral("module_name"), orDefault(moduleName, QStringLiteral("PHP"))},
                    {QStringLiteral("version.ver"), orDefault(version, QStringLiteral("2.4.20.0"))},
                    {QStringLiteral("bin_file_full_path"), orDefault(binPath, phpBinDefault())},
                    {QStringLiteral("conf_file_full_path"), orDefault(confPath, phpConfDefault())},
                });
        });
}

bool DoWrite_APACHE_CFG(const QString &configPath, const QString &moduleName,
                        const QString &version, const QString &binPath, const QString &confPath,
                        const QString &serviceName, const QString &servicePort,
                        const QString &wwwRootPath, const QString &wwwHomePath)
{
    return runLoaderRoutine(
        false, [](qint16 code, const QString &) { readerFailed("DoWrite_APACHE_CFG", code); },
        [&](qint16 &) {
            return writeConfigKeys(
                "DoWrite_APACHE_CFG", ApacheCfg, configPath,
                {
                    {QStringLiteral("module_name"),
                     orDefault(moduleName, QStringLiteral("Apache"))},
                    {QStringLiteral("version.ver"), orDefault(version, QStringLiteral("2.4.20.0"))},
                    {QStringLiteral("bin_file_full_path"), orDefault(binPath, apacheBinDefault())},
                    {QStringLiteral("conf_file_full_path"),
                     orDefault(confPath, apacheConfDefault())},
                    {QStringLiteral("service_name"),
                     orDefault(serviceName, QStringLiteral("Apache 2.4"))},
                    {QStringLiteral("service_port"), orDefault(servicePort, QStringLiteral("80"))},
                    {QStringLiteral("www_root_path"), orDefault(wwwRootPath, wwwRootDefault())},
                    {QStringLiteral("www_home_path"), orDefault(wwwHomePath, wwwHomeDefault())},
                });
        });
}

} // namespace vxt::loader
