#include "loader/component_installers.h"
#include "loader/loader_config_file.h"
#include "loader/loader_environment.h"
#include "loader/setup_wizard.h"
#include "platform/component_installer.h"
#include "schema/progress_label.h"
#include "tests/loader/loader_fixture.h"

using namespace vxt;
using namespace vxt::loader;

namespace {

class ComponentInstallers : public test::LoaderTest
{
protected:
    void SetUp() override
    {
        LoaderTest::SetUp();
        setComponentInstaller(&installer);
        ProgressLabel() = [this](const QString &text) {
            captions << text;
        };
    }
    void TearDown() override
    {
        ProgressLabel() = {};
        setComponentInstaller(nullptr);
        LoaderTest::TearDown();
    }
    // The installer settings of Config.ini, read as the install button does.
    void settings(const QByteArray &content)
    {
        write(config(), content);
        ASSERT_TRUE(DoSet_default_CFG(config(), 0));
        ASSERT_TRUE(DoRead_INSTALLER_default(config(), 0));
    }
    // The scripting engine already there, with its settings file.
    void installed(const QString &phpFolder)
    {
        executable(phpFolder + QStringLiteral("php"));
        write(phpFolder + QStringLiteral("php.ini"), "[PHP]\r\n[Session]\r\n");
    }
    QStringList argv(int run) const
    {
        const InstallerCommand &c = installer.commands.at(run);
        return QStringList {c.program} + c.arguments;
    }

    RecordingComponentInstaller installer;
    QStringList captions;
};

} // namespace

TEST_F(ComponentInstallers, PostgresqlConfGetsTheTwoMemorySettings)
{
    const struct
    {
        QByteArray before;
        QByteArray after;
    } cases[] = {
        {"port = 5432\nshared_buffers = 128MB\n#effective_cache_size = 4GB\n",
         "port = 5432\r\n#shared_buffers = 128MB\r\nshared_buffers=512MB\r\n"
         "##effective_cache_size = 4GB\r\neffective_cache_size=1GB\r\n"},
        // Missing settings go at the end when the last line is blank ...
        {"port = 5432\n", "port = 5432\r\n\r\neffective_cache_size=1GB\r\nshared_buffers=512MB"},
        // ... and nowhere when it is not.
        {"port = 5432", "port = 5432"},
        // A setting of an earlier run is commented once more and set again.
        {"effective_cache_size=1GB\n",
         "#effective_cache_size=1GB\r\neffective_cache_size=1GB\r\n"
         "\r\nshared_buffers=512MB"},
    };
    const QString path = at(QStringLiteral("data/postgresql.conf"));
    for (const auto &c : cases) {
        write(path, c.before);
        ASSERT_TRUE(DoUpdate_postgresql_conf(0, path, false));
        EXPECT_EQ(text(path), c.after.toStdString()) << c.before.constData();
    }
}

TEST_F(ComponentInstallers, CommandLinesKeepEveryValueOneArgument)
{
    EXPECT_EQ(
        fillCommand(QStringLiteral("\"/opt/inst all\" --to {$dest} --pw={$pw}"),
                    {{QStringLiteral("{$dest}"), QStringLiteral("/a b; rm -rf /")},
                     {QStringLiteral("{$pw}"), QStringLiteral("x\" y {$dest}")}}),
        (QStringList {QStringLiteral("/opt/inst all"), QStringLiteral("--to"),
                      QStringLiteral("/a b; rm -rf /"), QStringLiteral("--pw=x\" y {$dest}")}));
}

TEST_F(ComponentInstallers, DatabaseInstallerRunsTheUnattendedInstallerWithItsOptions)
{
    settings("[PGSQL_INSTALLER]\r\npostgresql_installer=pg-setup.run\r\nservice_name=pg-svc\r\n"
             "postgresql_odbc_skip=yes\r\n");
    auto &r = activeConfig();
    executable(r.Pgsql.InstallerPath);
    const QString folder = at(QStringLiteral("AppServ/pg"));
    write(folder + QStringLiteral("/data/postgresql.conf"), "port = 5432\n");
    r.Pgsql.VerMajor = QStringLiteral("15");
    SetupWizard wizard;
    ASSERT_TRUE(DoInstall_PostgreSQL(wizard, 0, folder, QStringLiteral("postgres"),
                                     QStringLiteral("s3cr\"t pw"), QStringLiteral("5433")));
    ASSERT_EQ(installer.commands.size(), 1);
    const QStringList a = argv(0);
    EXPECT_EQ(a.first(), r.Pgsql.InstallerPath);
    EXPECT_TRUE(installer.commands.first().elevated);
    const auto after = [&](const char *option) {
        const qsizetype i = a.indexOf(QLatin1String(option));
        return i >= 0 && i + 1 < a.size() ? a.at(i + 1) : QStringLiteral("<none>");
    };
    EXPECT_EQ(after("--servicename"), QStringLiteral("pg-svc"));
    EXPECT_EQ(after("--superpassword"), QStringLiteral("s3cr\"t pw"));
    EXPECT_EQ(after("--serverport"), QStringLiteral("5433"));
    EXPECT_EQ(after("--prefix"), folder);
    EXPECT_EQ(after("--datadir"), folder + QStringLiteral("/data"));
    EXPECT_EQ(after("--disable-components"), QStringLiteral("stackbuilder"));
    EXPECT_FALSE(a.contains(QStringLiteral("--disable-stackbuilder")));
    EXPECT_EQ(r.PgsqlServiceName, QStringLiteral("pg-svc"));
    EXPECT_EQ(r.Pgsql.RootFolder, folder + QLatin1Char('/'));
    EXPECT_TRUE(
        read(folder + QStringLiteral("/data/postgresql.conf")).contains("shared_buffers=512MB"));

    // A failed start names the command with the password masked.
    installer.result = false;
    r.Pgsql.VerMajor = QStringLiteral("9");
    EXPECT_FALSE(DoInstall_PostgreSQL(wizard, 0, folder, QStringLiteral("postgres"),
                                      QStringLiteral("s3cr\"t pw"), QStringLiteral("5433")));
    EXPECT_TRUE(argv(1).contains(QStringLiteral("--disable-stackbuilder")));
    ASSERT_EQ(prompt.shown.size(), 1);
    const QString message = prompt.shown.first().text;
    EXPECT_TRUE(message.startsWith(QStringLiteral(
        "ERROR_DoInstall_PostgreSQL, error_code=1, failed to install PostgreSQL!\r\n(")));
    EXPECT_FALSE(message.contains(QStringLiteral("s3cr")));
    EXPECT_TRUE(wizard.state().progressRed);
}

TEST_F(ComponentInstallers, DatabaseInstallerSwitches)
{
    settings("[PGSQL_INSTALLER]\r\npostgresql_installer=pg-setup.run\r\n"
             "postgresql_installer_skip=yes\r\npostgresql_config_skip=1\r\n"
             "psqlodbc_installer_cmd=/opt/odbc-setup --file {$installer_full_path}\r\n");
    auto &r = activeConfig();
    const QString folder = at(QStringLiteral("pg/"));
    SetupWizard wizard;
    // The installer must be there even when its run is skipped.
    EXPECT_FALSE(DoInstall_PostgreSQL(wizard, 0, folder, QStringLiteral("postgres"),
                                      QStringLiteral("pw"), QStringLiteral("5432")));
    EXPECT_TRUE(prompt.shown.last().text.startsWith(
        QStringLiteral("ERROR_DoInstall_PostgreSQL, error_code=3, file not found (")));
    executable(r.Pgsql.InstallerPath);
    // The driver package is missing: failure 5 after the skipped run.
    EXPECT_FALSE(DoInstall_PostgreSQL(wizard, 0, folder, QStringLiteral("postgres"),
                                      QStringLiteral("pw"), QStringLiteral("5432")));
    EXPECT_TRUE(prompt.shown.last().text.startsWith(
        QStringLiteral("ERROR_DoInstall_PostgreSQL, error_code=5, ")));
    EXPECT_TRUE(installer.commands.isEmpty());
    // With the package the driver's own command runs; its failure does not count.
    write(r.OdbcInstallerPath, "");
    installer.result = false;
    EXPECT_TRUE(DoInstall_PostgreSQL(wizard, 0, folder, QStringLiteral("postgres"),
                                     QStringLiteral("pw"), QStringLiteral("5432")));
    ASSERT_EQ(installer.commands.size(), 1);
    EXPECT_EQ(argv(0),
              (QStringList {QStringLiteral("/opt/odbc-setup"), QStringLiteral("--file"),
                            r.OdbcInstallerPath}));
}

TEST_F(ComponentInstallers, WebServerInstallPreparesTheConfigurationAndStartsTheService)
{
    settings("[APACHE_INSTALLER]\r\nservice_name=apache-vxt\r\n"
             "apache_installer_cmd=/opt/unpack {$src_apache_installer} {$dest_apache_path}\r\n"
             "[MSVC14_INSTALLER]\r\nmsvc14_installer_skip=1\r\n"
             "[MSVC16_INSTALLER]\r\nmsvc16_installer_skip=1\r\n"
             "[MSVC17_INSTALLER]\r\nmsvc17_installer_skip=1\r\n");
    auto &r = activeConfig();
    PhpVersionText() = QStringLiteral("8.2.7");
    r.debug_php_session_name = QStringLiteral("KRSESSID");
    r.debug_php_session_gc_maxlifetime = QStringLiteral("31536000");
    write(r.Apache.InstallerPath, "package");
    const QString folder = at(QStringLiteral("AppServ/Apache2.4/"));
    const QString httpd = folder + QStringLiteral("bin/httpd");
    const QString php = at(QStringLiteral("AppServ/php8/"));
    // The package leaves the web server behind, with its template.
    installer.onRun = [&](const InstallerCommand &command) {
        if (command.program != QLatin1String("/opt/unpack"))
            return;
        executable(httpd);
        versions.versions.insert(httpd, QStringLiteral("2.4.57"));
        write(folder + QStringLiteral("conf/httpd_template.conf"),
              "Define CFG_Apache_Listen #####002\nListen ${CFG_Apache_Listen}\n");
    };
    installed(php);
    services.statusList = QList<ServiceStatus> {{QStringLiteral("apache-vxt.service"),
                                                 httpd + QStringLiteral(" -k start"), 7, 0,
                                                 QStringLiteral("Running")}};
    SetupWizard wizard;
    wizard.state().Text[2] = QStringLiteral("8081");
    ASSERT_TRUE(DoInstall_ApacheMsi(wizard, 0, folder.chopped(1), QStringLiteral("8081")))
        << shownTexts().join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(installer.commands.size(), 3);
    EXPECT_EQ(argv(0),
              (QStringList {QStringLiteral("/opt/unpack"), r.Apache.InstallerPath, folder}));
    EXPECT_EQ(argv(1),
              (QStringList {httpd, QStringLiteral("-k"), QStringLiteral("install"),
                            QStringLiteral("-n"), QStringLiteral("apache-vxt")}));
    EXPECT_EQ(argv(2).at(2), QStringLiteral("start"));
    EXPECT_TRUE(
        read(folder + QStringLiteral("conf/httpd.conf")).contains("Define CFG_Apache_Listen 8081"));
    EXPECT_EQ(ini(php + QStringLiteral("php.ini"), QStringLiteral("Session"),
                  QStringLiteral("session.name")),
              QStringLiteral("KRSESSID"));
    EXPECT_TRUE(read(php + QStringLiteral("php.ini"))
                    .contains("extension_dir=\"" + php.toUtf8() + "ext\""));
    // Only the manager's profile quiets the warnings.
    EXPECT_EQ(ini(php + QStringLiteral("php.ini"), QStringLiteral("PHP"),
                  QStringLiteral("error_reporting")),
              QStringLiteral("E_ALL & ~E_WARNING & ~E_NOTICE & ~E_DEPRECATED"));
    EXPECT_EQ(r.ApacheServiceName, QStringLiteral("apache-vxt"));
    EXPECT_EQ(captions.last(), QStringLiteral("Starting service (apache-vxt) ... success"));
}
