#include "loader/config_upgrade.h"

#include "foundation/file_utilities.h"
#include "loader/loader_config.h"
#include "loader/loader_config_file.h"
#include "loader/loader_paths.h"
#include "loader/product_profile.h"
#include "loader/settings_saving.h"
#include "platform/prompt.h"
#include "setup/loader_boundary.h"
#include "setup/loader_files.h"

namespace vxt::loader {

namespace {

QString trimmedOrEmpty(const QString &section, const char *key, const QString &path)
{
    const auto value = readConfigKey(section, QString::fromLatin1(key), path);
    return value ? value->trimmed() : QString();
}

} // namespace

bool ReadOldVersionConfig(const QString &configPath, qint16 index)
{
    try {
        LoaderConfigRecord &r = loaderConfig(index);
        const QString product = ProductProfile().ProductCode;
        const auto setup = readConfigKey(product, QStringLiteral("Setup"), configPath);
        r.OldSetup
            = setup && *setup == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("0");
        r.OldVCode = trimmedOrEmpty(product, "VCode", configPath);
        r.OldWebBrowserPath = trimmedOrEmpty(QStringLiteral("WebBrowser"), "Path", configPath);
        r.OldApachePath = trimmedOrEmpty(QStringLiteral("Apache"), "Path", configPath);
        r.OldApachePort = trimmedOrEmpty(QStringLiteral("Apache"), "Port", configPath);
        r.OldApacheWebPath = trimmedOrEmpty(QStringLiteral("Apache"), "WebPath", configPath);
        r.OldPHPPath = trimmedOrEmpty(QStringLiteral("PHP"), "Path", configPath);
        r.OldPostgreSQLPath = trimmedOrEmpty(QStringLiteral("PostgreSQL"), "Path", configPath);
        return true;
    } catch (...) {
        return false;
    }
}

bool DoCheckAndUpgradeConfig(const QString &configPath, qint16 index)
{
    const auto report = [&](qint16 code) {
        showLoaderMessage(QStringLiteral("ERROR_DoCheckAndUpgradeConfig, error_code=")
                          + QString::number(code) + QStringLiteral(", conf_file_path=")
                          + configPath);
    };
    return runLoaderRoutine(
        false, [&](qint16 code, const QString &) { report(code); },
        [&](qint16 &code) {
            ReadOldVersionConfig(configPath, index);
            const LoaderConfigRecord &r = loaderConfig(index);
            if (r.OldVCode.isEmpty())
                return true;
            const ProductProfileRecord &profile = ProductProfile();
            const Prompt::Answer answer = prompt().ask(
                LoaderCaption,
                QStringLiteral("A previous version of ") + profile.ProductModel
                    + QStringLiteral(" configuration is detected. Upgrade now?\r\n")
                    + QStringLiteral("[Yes]: Continue to upgarde and apply changes now.\r\n")
                    + QStringLiteral("[No]: Do not upgrade and close applicaiton now."),
                {Prompt::Answer::Yes, Prompt::Answer::No}, Prompt::Answer::No);
            if (answer != Prompt::Answer::Yes) {
                UnloadAllFlag() = true;
                return false;
            }
            const auto fail = [&](qint16 failed) {
                code = failed;
                report(code);
                return false;
            };
            const QString folder = r.AppFolder;
            MakeFolderTree(folder + QStringLiteral("/Old_version/"));
            CopyFileTo(configPath, folder + QStringLiteral("/Old_version/Config.ini"));
            if (FileExists(folder + QStringLiteral("/Config._00"))) {
                CopyFileTo(folder + QStringLiteral("/Config._00"),
                           folder + QStringLiteral("/Config.ini"));
                keepOwnerOnly(folder + QStringLiteral("/Config.ini"));
            }
            if (toSETIniFile(profile.ProductCode, QStringLiteral("Setup"), r.OldSetup, configPath)
                != configPath)
                return fail(1);
            if (!r.OldWebBrowserPath.isEmpty()
                && toSETIniFile(QStringLiteral("WebBrowser"), QStringLiteral("Path"),
                                r.OldWebBrowserPath, configPath)
                    != configPath)
                return fail(1);
            if (!DoWrite_DB_CFG(configPath, QStringLiteral("localhost"), profile.DefaultDbPort,
                                profile.DefaultDbName, profile.DefaultDbRole,
                                profile.DefaultDbRolePassword, DefaultConnectionTemplate))
                return fail(1);

            QString major, minor, revision, build;
            const QString apacheExe = r.OldApachePath + QStringLiteral("bin/httpd");
            const QString apacheVersion = GetExeFileVersion(apacheExe);
            QString apacheConf = apacheExe;
            apacheConf.replace(QStringLiteral("/bin/httpd"), QStringLiteral("/conf/httpd.conf"));
            SplitVersion(apacheVersion, major, minor, revision, build);
            if (!DoWrite_APACHE_CFG(configPath, QStringLiteral("Apache"), apacheVersion, apacheExe,
                                    apacheConf,
                                    QStringLiteral("Apache") + major + QLatin1Char('.') + minor,
                                    r.OldApachePort, r.OldApacheWebPath,
                                    r.OldApacheWebPath + profile.ProductModel + QLatin1Char('/')))
                return fail(4);
            if (profile.ProductCode == QLatin1String("VXT")
                && !DoWrite_APACHE_VXT_Compatbile(configPath, r.OldApachePath, r.OldApachePort,
                                                  r.OldApacheWebPath))
                return fail(4);

            const QString phpExe = r.OldPHPPath + QStringLiteral("php");
            const QString phpIni = r.OldPHPPath + QStringLiteral("php.ini");
            if (!FileExists(phpExe))
                return fail(5);
            if (!FileExists(phpIni))
                return fail(6);
            if (!DoWrite_PHP_CFG(configPath, QStringLiteral("PHP"), GetExeFileVersion(phpExe),
                                 phpExe, phpIni))
                return fail(7);
            if (profile.ProductCode == QLatin1String("VXT")
                && !DoWrite_PHP_VXT_Compatbile(configPath, r.OldPHPPath))
                return fail(7);

            const QString pgExe = r.OldPostgreSQLPath + QStringLiteral("bin/pg_ctl");
            const QString pgVersion = GetExeFileVersion(pgExe);
            QString pgConf = pgExe;
            pgConf.replace(QStringLiteral("/bin/pg_ctl"), QStringLiteral("/data/postgresql.conf"));
            SplitVersion(pgVersion, major, minor, revision, build);
            if (!DoWrite_DATABASE_CFG(
                    configPath, QStringLiteral("PostgreSQL"), pgVersion, pgExe, pgConf,
                    QStringLiteral("postgresql-") + major + QLatin1Char('.') + minor,
                    QStringLiteral("5432"), QStringLiteral("postgres"), DefaultSuperuserPassword()))
                return fail(8);
            return true;
        });
}

} // namespace vxt::loader
