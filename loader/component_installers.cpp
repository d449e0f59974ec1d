#include "loader/component_installers.h"

#include "foundation/file_utilities.h"
#include "foundation/logs.h"
#include "loader/httpd_conf_rewriting.h"
#include "loader/loader_config.h"
#include "loader/loader_environment.h"
#include "loader/loader_paths.h"
#include "loader/product_profile.h"
#include "loader/setup_wizard.h"
#include "platform/component_installer.h"
#include "platform/path_text.h"
#include "schema/progress_label.h"
#include "setup/loader_boundary.h"
#include "setup/loader_files.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

namespace vxt::loader {

namespace {

const QString CrLf = QStringLiteral("\r\n");

// Fails a routine with its message (the rest after the code).
struct InstallFailure
{
    int code;
    QString rest;
};

QString commandText(const InstallerCommand &command)
{
    QStringList parts {command.program};
    parts << command.arguments;
    return parts.join(QLatin1Char(' '));
}

InstallerCommand commandOf(const QStringList &argv, bool visible)
{
    InstallerCommand command;
    if (!argv.isEmpty()) {
        command.program = argv.first();
        command.arguments = argv.mid(1);
    }
    command.elevated = true;
    command.visible = visible;
    return command;
}

// A whole number within 64 bits, blanks around it allowed.
bool isWholeNumber(const QString &text)
{
    bool ok = false;
    text.trimmed().toLongLong(&ok);
    return ok;
}

// The database installer's switches: "no" and "0" are empty, "yes" is "1".
QString pgsqlSetting(const QString &config, qint16 index, const char *key, bool isSwitch)
{
    QString value = DoRead_INIFile_thisItem(config, index, QStringLiteral("PGSQL_INSTALLER"),
                                            QLatin1String(key));
    if (value == QLatin1String("no") || value == QLatin1String("0"))
        value.clear();
    if (isSwitch && value == QLatin1String("yes"))
        value = QStringLiteral("1");
    return value;
}

void caption(const QString &text)
{
    showProgressCaption(text);
}

// The words of a component whose installer command Config.ini does not hold.
QString noCommand(const char *section, const QString &key, const QString &config)
{
    return QStringLiteral(", no installer command is configured ([") + QLatin1String(section)
        + QStringLiteral("] ") + key + QStringLiteral(" in ") + config + QStringLiteral(")!");
}

// A configured command needs the installer's file only when it names it.
bool needsFile(const QString &command, const QString &placeholder)
{
    return command.contains(placeholder);
}

} // namespace

QStringList fillCommand(const QString &commandLine, const QList<QPair<QString, QString>> &values)
{
    QStringList argv = QProcess::splitCommand(commandLine);
    for (QString &argument : argv) {
        QString filled;
        qsizetype i = 0;
        while (i < argument.size()) {
            bool matched = false;
            for (const auto &[placeholder, value] : values) {
                if (!placeholder.isEmpty()
                    && QStringView(argument).mid(i).startsWith(placeholder)) {
                    filled += value;
                    i += placeholder.size();
                    matched = true;
                    break;
                }
            }
            if (!matched)
                filled += argument.at(i++);
        }
        argument = filled;
    }
    return argv;
}

bool DoUpdate_ApacheBatchFiles(qint16 index, const QString &destinationFolder)
{
    qint16 step = 99;
    try {
        const LoaderConfigRecord &r = loaderConfig(index);
        const char *files[]
            = {"apache_service_install.bat", "apache_service_start.bat", "apache_service_stop.bat",
               "apache_service_uninstall.bat", "apache_uninstall.bat"};
        for (int i = 0; i < 5; ++i) {
            step = static_cast<qint16>(i + 1);
            QString text
                = ReadText_TXT_File(r.Apache.InstallerFolder + QLatin1String(files[i]), false);
            if (i == 4)
                text.replace(QStringLiteral("{$installer_apache_msi}"), r.Apache.InstallerPath);
            text.replace(QStringLiteral("{$service_bin}"), r.Apache.ExePath);
            text.replace(QStringLiteral("{$service_name}"), r.ApacheServiceName);
            if (i == 4)
                text.replace(QStringLiteral("{$installer_php_msi}"), r.Php.InstallerPath);
            WriteText_TXT_File(destinationFolder + QLatin1String(files[i]), text, false);
        }
        return true;
    } catch (const Failure &error) {
        LogError(QStringLiteral("ERROR_DoUpdate_ApacheBatchFiles"), step,
                 QStringLiteral("Err ") + error.number() + QStringLiteral(", ")
                     + error.description(),
                 true, true);
        return false;
    }
}

bool DoInstall_ApacheMsi(SetupWizard &wizard, qint16 index, const QString &webServerFolder,
                         const QString &listenPort)
{
    const QString prefix = QStringLiteral("ERROR_DoInstall_ApacheMsi, error_code=");
    try {
        LoaderConfigRecord &r = loaderConfig(index);
        const QString config = r.ConfigFilePath;
        wizard.state().progressRed = false;
        const QString folder = withSlash(webServerFolder);
        const QString major = PhpVersionText().left(1);
        const auto setting = [&](const char *section, const QString &key) {
            return DoRead_INIFile_thisItem(config, index, QLatin1String(section), key);
        };
        const bool force = setting("APACHE_INSTALLER", QStringLiteral("skip_if_installed"))
            == QLatin1String("1");
        const auto install
            = [&](const InstallerCommand &command, int failure, const QString &component) {
                  if (!componentInstaller().run(command))
                      throw InstallFailure {failure,
                                            QStringLiteral(", failed to install ") + component
                                                + QStringLiteral("!") + CrLf + QLatin1Char('(')
                                                + commandText(command) + QLatin1Char(')')};
              };
        const QString httpd = folder + QStringLiteral("bin/httpd");
        if (!FileExists(httpd) || force) {
            caption(QStringLiteral("Starting installion of Apache ..."));
            r.AppServBase = GetAppServRootPath(folder);
            for (const char *sub : {"www/", "temp/", "www/cgi-bin/", "www/temp/"})
                MakeFolderTree(r.AppServBase + QLatin1String(sub));
            // This system has no package installer of its own to hand a package to.
            const QString configured
                = setting("APACHE_INSTALLER", QStringLiteral("apache_installer_cmd"));
            const QString source = QStringLiteral("{$src_apache_installer}");
            if (configured.isEmpty())
                throw InstallFailure {
                    2,
                    noCommand("APACHE_INSTALLER", QStringLiteral("apache_installer_cmd"), config)};
            if (needsFile(configured, source) && !FileExists(r.Apache.InstallerPath))
                throw InstallFailure {2,
                                      QStringLiteral(", file not found (") + r.Apache.InstallerPath
                                          + QStringLiteral(")!")};
            caption(QStringLiteral("Installing Apache ..."));
            const QStringList argv = fillCommand(configured,
                                                 {{source, r.Apache.InstallerPath},
                                                  {QStringLiteral("{$dest_apache_path}"), folder}});
            install(commandOf(argv, false), 1, QStringLiteral("Apache"));
            if (!FileExists(httpd))
                throw InstallFailure {
                    3, QStringLiteral(", file not found (") + httpd + QStringLiteral(")!")};
        }
        const QString templatePath = folder + QStringLiteral("conf/httpd_template.conf");
        if (!DoCheckAndUpdate_httpd_template_conf(index, templatePath, folder, true))
            throw InstallFailure {4, QStringLiteral(", failed to update httpd_template.conf!")};
        if (!DoCheckAndUpdate_httpd_conf(index, templatePath, folder, listenPort, major, true))
            throw InstallFailure {4, QStringLiteral(", failed to update httpd.conf!")};
        const QString php = r.AppServBase + QStringLiteral("php") + major + QLatin1Char('/');
        if (!FileExists(php + QStringLiteral("php")) || force) {
            caption(QStringLiteral("Starting installion of PHP ..."));
            const QString configured
                = setting("PHP_INSTALLER", QStringLiteral("php_installer_cmd"));
            const QString source = QStringLiteral("{$src_php_installer}");
            if (configured.isEmpty())
                throw InstallFailure {
                    5, noCommand("PHP_INSTALLER", QStringLiteral("php_installer_cmd"), config)};
            if (needsFile(configured, source) && !FileExists(r.Php.InstallerPath))
                throw InstallFailure {5,
                                      QStringLiteral(", file not found (") + r.Php.InstallerPath
                                          + QStringLiteral(")!")};
            caption(QStringLiteral("Installing PHP ..."));
            const QStringList argv = fillCommand(
                configured,
                {{source, r.Php.InstallerPath}, {QStringLiteral("{$dest_php_path}"), php}});
            install(commandOf(argv, false), 4, QStringLiteral("PHP"));
            if (!FileExists(php + QStringLiteral("php")))
                throw InstallFailure {
                    6, QStringLiteral(", file not found (") + php + QStringLiteral("php)!")};
        }
        MakeFolderTree(php + QStringLiteral("temp/"));
        const QString phpIni = php + QStringLiteral("php.ini");
        if (!FileExists(phpIni))
            throw InstallFailure {
                7, QStringLiteral(", file not found (") + phpIni + QStringLiteral(")!")};
        caption(QStringLiteral("Updating configuration (php.ini) ... "));
        const QChar q = QLatin1Char('"');
        toSETIniFile(QStringLiteral("PHP"), QStringLiteral("extension_dir"),
                     q + php + QStringLiteral("ext") + q, phpIni);
        toSETIniFile(QStringLiteral("Session"), QStringLiteral("session.save_path"),
                     q + php + QStringLiteral("temp/") + q, phpIni);
        toSETIniFile(QStringLiteral("PHP"), QStringLiteral("auto_globals_jit"),
                     QStringLiteral("Off"), phpIni);
        if (r.AppModel.contains(QLatin1String("VXT")))
            toSETIniFile(QStringLiteral("PHP"), QStringLiteral("error_reporting"),
                         QStringLiteral("E_ALL & ~E_WARNING & ~E_NOTICE & ~E_DEPRECATED"), phpIni);
        toSETIniFile(QStringLiteral("Session"), QStringLiteral("session.name"),
                     r.debug_php_session_name, phpIni);
        toSETIniFile(QStringLiteral("Session"), QStringLiteral("session.gc_maxlifetime"),
                     r.debug_php_session_gc_maxlifetime, phpIni);
        if (GetOSMajorVersion(index) != 5) {
            const QString name = QStringLiteral("Microsoft Visual C++  Redistributable");
            caption(QStringLiteral("Starting installion of ") + name + QStringLiteral(" ..."));
            QString number = QStringLiteral("14");
            QString installer = r.Msvc14InstallerPath;
            if (r.OsArchitecture.startsWith(QLatin1String("64"))) {
                number = major == QLatin1String("8") ? QStringLiteral("17") : QStringLiteral("16");
                installer = r.Msvc17InstallerPath;
            }
            const QString section = QStringLiteral("MSVC") + number + QStringLiteral("_INSTALLER");
            const auto key = [&](const char *suffix) {
                return DoRead_INIFile_thisItem(config, index, section,
                                               QStringLiteral("msvc") + number
                                                   + QLatin1String(suffix));
            };
            const QString configured = key("_installer_cmd");
            const QString source
                = QStringLiteral("{$src_msvc") + number + QStringLiteral("_installer}");
            if (key("_installer_skip") == QLatin1String("1")) {
            } else if (configured.isEmpty()) {
                // A runtime of another system: nothing to run unless a command is given.
                caption(name + QStringLiteral(": no installer command is configured ([") + section
                        + QStringLiteral("] msvc") + number
                        + QStringLiteral("_installer_cmd), skipped"));
            } else {
                if (needsFile(configured, source) && !FileExists(installer))
                    throw InstallFailure {
                        9, QStringLiteral(", file not found (") + installer + QStringLiteral(")!")};
                caption(QStringLiteral("Installing ") + name + QStringLiteral(" ..."));
                const QStringList argv = fillCommand(
                    configured,
                    {{source, installer},
                     {QStringLiteral("{$dest_msvc") + number + QStringLiteral("_path}"), php}});
                install(commandOf(argv, key("_installer_silent") != QLatin1String("1")), 8, name);
            }
        }
        if (!FileExists(httpd))
            throw InstallFailure {
                14, QStringLiteral(", file not found (") + httpd + QStringLiteral(")!")};
        if (!DoCheck_ExeVersionFolder(httpd, r.Apache.Version, r.Apache.VerMajor, r.Apache.VerMinor,
                                      r.Apache.VerRevision, r.Apache.VerBuild, r.ApacheModuleName,
                                      r.Apache.FolderName, r.Apache.ExeName, r.Apache.ExeFolder))
            throw InstallFailure {
                99, QStringLiteral(", no version can be read from ") + httpd + QStringLiteral("!")};
        r.Apache.ExePath = httpd;
        r.ApacheServiceName = r.ApacheInstallerService;
        caption(QStringLiteral("Updating scripts ... "));
        if (!DoUpdate_ApacheBatchFiles(index, folder))
            throw InstallFailure {99,
                                  QStringLiteral(", the service scripts cannot be written to ")
                                      + folder + QStringLiteral("!")};
        const auto service = [&](const char *cmdKey, const char *silentKey,
                                 const QStringList &usual, bool withExe, int failure,
                                 const char *words) {
            const QString configured = setting("APACHE_INSTALLER", QLatin1String(cmdKey));
            QList<QPair<QString, QString>> values;
            if (withExe)
                values.append({QStringLiteral("{$httpd_exe_full_path}"), r.Apache.ExePath});
            values.append({QStringLiteral("{$httpd_service_name}"), r.ApacheServiceName});
            values.append({QStringLiteral("{$dest_apache_path}"), folder});
            const QStringList argv = configured.isEmpty() ? usual : fillCommand(configured, values);
            const InstallerCommand command = commandOf(
                argv, setting("APACHE_INSTALLER", QLatin1String(silentKey)) != QLatin1String("1"));
            if (!componentInstaller().run(command))
                throw InstallFailure {
                    failure, QLatin1String(words) + commandText(command) + QStringLiteral(")!")};
        };
        caption(QStringLiteral("Installing service (") + r.ApacheServiceName
                + QStringLiteral(") ... "));
        service("install_service_cmd", "install_service_silent",
                {r.Apache.ExePath, QStringLiteral("-k"), QStringLiteral("install"),
                 QStringLiteral("-n"), r.ApacheServiceName},
                true, 11, ", failed to install service (");
        caption(QStringLiteral("Starting service (") + r.ApacheServiceName
                + QStringLiteral(") ... "));
        service("start_service_cmd", "start_service_silent",
                {r.Apache.ExePath, QStringLiteral("-k"), QStringLiteral("start"),
                 QStringLiteral("-n"), r.ApacheServiceName},
                false, 12, ", failed to start service (");
        if (!wizard.CheckInstalledServices(index, 0, r.Apache.ExePath, QString()))
            throw InstallFailure {13,
                                  QStringLiteral(", failed to start service (") + r.Apache.ExePath
                                      + QStringLiteral(")!")};
        caption(QStringLiteral("Starting service (") + r.ApacheServiceName
                + QStringLiteral(") ... success"));
        return true;
    } catch (const InstallFailure &failure) {
        wizard.state().progressRed = true;
        showLoaderMessage(prefix + QString::number(failure.code) + failure.rest);
    } catch (const Failure &error) {
        wizard.state().progressRed = true;
        showLoaderMessage(prefix + QStringLiteral("99, ") + error.description());
    } catch (...) {
        wizard.state().progressRed = true;
        showLoaderMessage(prefix + QStringLiteral("99"));
    }
    return false;
}

bool DoUpdate_postgresql_conf(qint16, const QString &confPath, bool showProgress)
{
    qint16 step = 99;
    try {
        step = 1;
        if (showProgress)
            caption(QStringLiteral("Reading configuration (postgresql.conf) ..."));
        step = 2;
        QStringList lines;
        toGETTextFile(confPath, lines);
        step = 3;
        bool cache = false, buffers = false;
        const qsizetype last = lines.size() - 1;
        for (qsizetype i = 0; i <= last; ++i) {
            if (showProgress)
                caption(QStringLiteral("Verifying configuration ... ") + QString::number(i)
                        + QLatin1Char('/') + QString::number(last));
            const QString line = lines.at(i);
            const QString trimmed = line.trimmed();
            if (!trimmed.isEmpty() && trimmed.contains(QLatin1String("effective_cache_size"))) {
                lines[i]
                    = QLatin1Char('#') + line + CrLf + QStringLiteral("effective_cache_size=1GB");
                cache = true;
            } else if (!trimmed.isEmpty() && trimmed.startsWith(QLatin1String("shared_buffers"))) {
                lines[i] = QLatin1Char('#') + line + CrLf + QStringLiteral("shared_buffers=512MB");
                buffers = true;
            } else if (trimmed.isEmpty() && i == last) {
                QString added;
                if (!cache)
                    added += CrLf + QStringLiteral("effective_cache_size=1GB");
                if (!buffers)
                    added += CrLf + QStringLiteral("shared_buffers=512MB");
                if (!added.isEmpty())
                    lines[i] = added;
            }
        }
        step = 4;
        if (showProgress)
            caption(QStringLiteral("Updating configuration (postgresql.conf)... "));
        toSETTextFile(confPath, lines, 2);
        return true;
    } catch (const Failure &error) {
        LogError(QStringLiteral("ERROR_DoUpdate_postgresql_conf"), step,
                 QStringLiteral("Err ") + error.number() + QStringLiteral(", ")
                     + error.description(),
                 true, true);
        return false;
    }
}

bool DoInstall_PostgreSQL(SetupWizard &wizard, qint16 index, const QString &databaseFolder,
                          const QString &superuser, const QString &superuserPassword,
                          const QString &port)
{
    const QString prefix = QStringLiteral("ERROR_DoInstall_PostgreSQL, error_code=");
    QString recorded; // the installer's command, its password masked
    try {
        LoaderConfigRecord &r = loaderConfig(index);
        const QString config = r.ConfigFilePath;
        const QString folder = withSlash(databaseFolder);
        const QString prefixFolder = folder.chopped(1);
        wizard.state().progressRed = false;
        caption(QStringLiteral("Starting installion of PostgreSQL ..."));
        const QString configured = pgsqlSetting(config, index, "postgresql_installer_cmd", false);
        // A configured command is the installer: the shipped package is not needed for it.
        if (configured.isEmpty() && !FileExists(r.Pgsql.InstallerPath))
            throw InstallFailure {3,
                                  QStringLiteral(", file not found (") + r.Pgsql.InstallerPath
                                      + QStringLiteral(") and")
                                      + noCommand("PGSQL_INSTALLER",
                                                  QStringLiteral("postgresql_installer_cmd"),
                                                  config)
                                            .mid(1)};
        caption(QStringLiteral("Installing PostgreSQL ..."));
        const QString mask(8, QLatin1Char('*'));
        const auto masked = [&](QStringList argv) {
            for (QString &argument : argv)
                if (!superuserPassword.isEmpty())
                    argument.replace(superuserPassword, mask);
            return argv.join(QLatin1Char(' '));
        };
        bool show = false;
        QStringList argv;
        bool run = true;
        if (!configured.isEmpty()) {
            argv = fillCommand(configured, {});
            recorded = masked(argv);
        } else {
            r.PgsqlServiceName = r.PgsqlInstallerService;
            show = pgsqlSetting(config, index, "postgresql_installer_silent", true)
                != QLatin1String("1");
            const QString skip = pgsqlSetting(config, index, "postgresql_installer_skip", true);
            if (skip == QLatin1String("1")) {
                run = false;
            } else if (!skip.isEmpty()) {
                argv = fillCommand(
                    skip,
                    {{QStringLiteral("{$installer_service_name}"), r.PgsqlInstallerService},
                     {QStringLiteral("{$admin_user}"), superuser},
                     {QStringLiteral("{$admin_pass}"), superuserPassword},
                     {QStringLiteral("{$service_port}"), port},
                     {QStringLiteral("{$prefix}"), prefixFolder},
                     {QStringLiteral("{$datadir}"), folder}});
                recorded = masked(argv);
            } else {
                const QString option
                    = pgsqlSetting(config, index, "postgresql_installer_option", false);
                QStringList options;
                if (!option.isEmpty()) {
                    options = fillCommand(
                        option,
                        {{QStringLiteral("#####001"), r.PgsqlInstallerService},
                         {QStringLiteral("#####002"), superuser},
                         {QStringLiteral("#####003"), superuserPassword},
                         {QStringLiteral("#####004"), superuser},
                         {QStringLiteral("#####005"), superuserPassword},
                         {QStringLiteral("#####006"), port},
                         {QStringLiteral("#####007"), prefixFolder},
                         {QStringLiteral("#####008"), folder + QStringLiteral("data")}});
                } else {
                    options = {QStringLiteral("--unattendedmodeui"),
                               QStringLiteral("minimal"),
                               QStringLiteral("--mode"),
                               QStringLiteral("unattended"),
                               QStringLiteral("--installer-language"),
                               QStringLiteral("en"),
                               QStringLiteral("--servicename"),
                               r.PgsqlInstallerService,
                               QStringLiteral("--superaccount"),
                               superuser,
                               QStringLiteral("--superpassword"),
                               superuserPassword,
                               QStringLiteral("--serviceaccount"),
                               superuser,
                               QStringLiteral("--servicepassword"),
                               superuserPassword,
                               QStringLiteral("--serverport"),
                               port,
                               QStringLiteral("--prefix"),
                               prefixFolder,
                               QStringLiteral("--datadir"),
                               folder + QStringLiteral("data"),
                               QStringLiteral("--locale"),
                               QStringLiteral("C")};
                    bool ok = false;
                    const int versionMajor = r.Pgsql.VerMajor.toInt(&ok);
                    if (ok && versionMajor >= 10)
                        options << QStringLiteral("--disable-components")
                                << QStringLiteral("stackbuilder");
                    else
                        options << QStringLiteral("--disable-stackbuilder") << QStringLiteral("1");
                    options << QStringLiteral("--install_runtimes") << QStringLiteral("1");
                }
                argv = QStringList {r.Pgsql.InstallerPath} + options;
                recorded = masked(argv);
            }
        }
        if (run) {
            InstallerCommand command = commandOf(argv, show);
            if (!componentInstaller().run(command))
                throw InstallFailure {1,
                                      QStringLiteral(", failed to install PostgreSQL!") + CrLf
                                          + QLatin1Char('(') + recorded + QLatin1Char(')')};
        }
        if (pgsqlSetting(config, index, "postgresql_config_skip", true) != QLatin1String("1")) {
            if (!DoUpdate_postgresql_conf(index, folder + QStringLiteral("data/postgresql.conf"),
                                          true))
                throw InstallFailure {6,
                                      QStringLiteral(", failed to conf update PostgreSQL!") + CrLf
                                          + QLatin1Char('(') + recorded + QLatin1Char(')')};
            if (pgsqlSetting(config, index, "enable_verification_after_install", true)
                == QLatin1String("1")) {
                const QString delay = pgsqlSetting(config, index, "delay_checking_service", false);
                if (isWholeNumber(delay) && delay.toLongLong() > 0) {
                    caption(QStringLiteral("Verifying PostgreSQL ..."));
                    QElapsedTimer waited;
                    waited.start();
                    while (waited.elapsed() < delay.toLongLong() * 1000)
                        QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
                }
                if (!wizard.CheckInstalledServices(index, 1, QString(),
                                                   folder + QStringLiteral("bin/pg_ctl")))
                    throw InstallFailure {2,
                                          QStringLiteral(", failed to install PostgreSQL!") + CrLf
                                              + QLatin1Char('(') + recorded + QLatin1Char(')')};
            }
        }
        r.Pgsql.RootFolder = folder;
        const QString odbc = pgsqlSetting(config, index, "psqlodbc_installer_cmd", false);
        const QString odbcSource = QStringLiteral("{$installer_full_path}");
        if (pgsqlSetting(config, index, "postgresql_odbc_skip", true) == QLatin1String("1")) {
        } else if (odbc.isEmpty()) {
            caption(QStringLiteral("ODBC driver: no installer command is configured "
                                   "([PGSQL_INSTALLER] psqlodbc_installer_cmd), skipped"));
        } else {
            if (needsFile(odbc, odbcSource) && !FileExists(r.OdbcInstallerPath))
                throw InstallFailure {5,
                                      QStringLiteral(", file not found (") + r.OdbcInstallerPath
                                          + QStringLiteral(")!")};
            caption(QStringLiteral("Installing ODBC Driverfor PostgreSQL ..."));
            const QStringList odbcArgv = fillCommand(odbc, {{odbcSource, r.OdbcInstallerPath}});
            componentInstaller().run(commandOf(odbcArgv, show)); // its result does not count
        }
        return true;
    } catch (const InstallFailure &failure) {
        wizard.state().progressRed = true;
        showLoaderMessage(prefix + QString::number(failure.code) + failure.rest);
    } catch (const Failure &error) {
        wizard.state().progressRed = true;
        showLoaderMessage(QStringLiteral("DoInstall_PostgreSQL, error_code=99, ")
                          + error.description());
    } catch (...) {
        wizard.state().progressRed = true;
        showLoaderMessage(QStringLiteral("DoInstall_PostgreSQL, error_code=99"));
    }
    return false;
}

} // namespace vxt::loader
