#include "foundation/file_utilities.h"
#include "loader/loader_environment.h"
#include "loader/startup_sequence.h"
#include "platform/instance_lock.h"
#include "setup/component_conf_readers.h"
#include "tests/loader/loader_fixture.h"

#include <QSysInfo>

using namespace vxt;
using namespace vxt::loader;

namespace {

// A setup window that completes the set-up, as the wizard's apply step does.
class CompletingSetup : public FirstTimeSetup
{
public:
    explicit CompletingSetup(QString config) : config_(std::move(config)) { }
    bool showModal() override
    {
        ++shown;
        writePrivateProfileString(QStringLiteral("VXT"), QStringLiteral("Setup"),
                                  QStringLiteral("1"), config_);
        activeConfig().WindowStates[2] = 3;
        return true;
    }
    int shown = 0;

private:
    QString config_;
};

class StartupSequence : public test::LoaderTest
{
protected:
    void SetUp() override
    {
        LoaderTest::SetUp();
        base = at(QStringLiteral("AppServ/"));
        prog = base + QStringLiteral("Hoistar");
        cfg = prog + QStringLiteral("/Config.ini");
        QDir().mkpath(prog);
    }
    void TearDown() override
    {
        setShellPollInterval(1000);
        LoaderTest::TearDown();
    }
    // Everything a completed machine has: the three components, their services running and
    // an httpd.conf that matches the settings.
    void completedMachine()
    {
        installed(base + QStringLiteral("Apache2.4/bin/httpd"), QStringLiteral("2.4.57"));
        installed(base + QStringLiteral("php8/php"), QStringLiteral("8.2.7"));
        installed(base + QStringLiteral("pg/bin/pg_ctl"), QStringLiteral("15.5"));
        write(base + QStringLiteral("php8/php.ini"), "");
        write(base + QStringLiteral("pg/data/postgresql.conf"), "port = 5432\n");
        httpdConf = base.chopped(1).toUtf8();
        httpdConf = "Define CFG_AppServ_root " + httpdConf
            + "\r\nDefine CFG_Apache_Listen 80\r\nDefine CFG_Apache_version_major 2\r\n"
              "Define CFG_Apache_version_minor 4\r\nDefine CFG_Apache_php_version_major 8\r\n"
              "Define CFG_Apache_ServerAdmin root\r\nDefine CFG_Apache_ServerAddress localhost\r\n"
              "Define CFG_Apache_LogLevel error\r\nDocumentRoot \""
            + base.toUtf8() + "www\"\r\nListen 80\r\n";
        write(base + QStringLiteral("Apache2.4/conf/httpd.conf"), httpdConf);
        services.statusList = QList<ServiceStatus> {
            {QStringLiteral("apache2.service"),
             base + QStringLiteral("Apache2.4/bin/httpd -k start"), 1234, 0,
             QStringLiteral("Running")},
            {QStringLiteral("postgresql.service"), base + QStringLiteral("pg/bin/pg_ctl start"),
             2345, 0, QStringLiteral("Running")},
        };
    }
    QByteArray configText(const char *setup) const
    {
        return QStringLiteral("[VXT]\r\nSetup=%2\r\n[BASE_PATH]\r\nAppServ=%1\r\n"
                              "[DEBUG_CFG]\r\nshow_error_popmsg=1\r\nlog_error_tofile=1\r\n"
                              "[APACHE_CFG]\r\nversion.ver=2.4.57\r\n"
                              "bin_file_full_path=%1Apache2.4/bin/httpd\r\n"
                              "conf_file_full_path=%1Apache2.4/conf/httpd.conf\r\n"
                              "service_port=80\r\nwww_root_path=%1www\r\n"
                              "[PHP_CFG]\r\nversion.ver=8.2.7\r\nbin_file_full_path=%1php8/php\r\n"
                              "conf_file_full_path=%1php8/php.ini\r\n"
                              "[DATABASE_CFG]\r\nversion.ver=15.5\r\n"
                              "bin_file_full_path=%1pg/bin/pg_ctl\r\n"
                              "conf_file_full_path=%1pg/data/postgresql.conf\r\n"
                              "[DB]\r\nHost=127.0.0.1\r\nPort=1\r\nUserName=vxt-03\r\n")
            .arg(base, QString::fromLatin1(setup))
            .toUtf8();
    }
    void installed(const QString &exe, const QString &version)
    {
        executable(exe);
        versions.versions.insert(exe, version);
    }
    QString key(const char *section, const char *name) const
    {
        return ini(cfg, QString::fromLatin1(section), QString::fromLatin1(name));
    }
    QByteArray programErrorLog() const
    {
        return read(prog + QStringLiteral("/Error/202612/errlog_20261231.txt"));
    }
    std::unique_ptr<LoaderStartup> starter(FirstTimeSetup *setup = nullptr)
    {
        auto startup = std::make_unique<LoaderStartup>(prog, view, setup);
        startup->onFinished = [this] {
            ++finished;
        };
        return startup;
    }

    QString base, prog, cfg;
    QByteArray httpdConf;
    RecordingStartupView view;
    int finished = 0;
};

} // namespace

TEST_F(StartupSequence, CompletedMachineRunsEveryStageAndEndsOnTheNextTick)
{
    completedMachine();
    write(cfg, configText("1"));
    auto startup = starter();
    startup->load();
    EXPECT_TRUE(startup->startupCompleted());
    EXPECT_EQ(startup->failureCode(), 0);
    EXPECT_TRUE(shownTexts().isEmpty()) << shownTexts().join(QLatin1Char('|')).toStdString();
    // The product role is read again at every run; a server that is not there is said.
    ASSERT_EQ(view.captions.size(), 8) << view.captions.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(view.captions.takeAt(6).startsWith(
        QLatin1String("The rights of the product role vxt-03 cannot be read: ")));
    EXPECT_EQ(view.captions,
              (QStringList {QStringLiteral("Loading OS information ..."),
                            QStringLiteral("Preparing component data (1) ..."),
                            QStringLiteral("Loading component data (2) ..."),
                            QStringLiteral("Loading component data (3) ..."),
                            QStringLiteral("Loading component data (4) ..."),
                            QStringLiteral("Loading component data (5) ..."),
                            QStringLiteral("Loading component data (6) ...")}));
    EXPECT_EQ(view.title, QLatin1String("Corvane Manager ( VXT-03)"));
    EXPECT_TRUE(view.version.startsWith(QLatin1String("Ver. K817T2 ( build ")));
    EXPECT_FALSE(view.visible);
    EXPECT_TRUE(QFileInfo(prog + QStringLiteral("/EmailServ/Cache")).isDir());
    EXPECT_EQ(key("DEBUG_CFG", "close_app_now"), QLatin1String("0"));
    EXPECT_EQ(key("Enviroment", "app_model"), QLatin1String("VXT-03"));
    EXPECT_EQ(key("Apache", "ExePID"), QLatin1String("1234"));
    EXPECT_EQ(key("PostgreSQL", "ExeStage"), QLatin1String("Running"));
    EXPECT_EQ(read(base + QStringLiteral("Apache2.4/conf/httpd.conf")), httpdConf);
    EXPECT_EQ(key("BASE_PATH", "AppServ"), base); // set-up complete: not rewritten

    EXPECT_FALSE(startup->startWindowOpen());
    EXPECT_TRUE(startup->aboutWindowOpen());
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(activeConfig().WindowStates[0], 2);
    startup->aboutTimerTick();
    EXPECT_FALSE(startup->aboutWindowOpen());
    EXPECT_EQ(activeConfig().WindowStates[3], 2);
    EXPECT_EQ(finished, 1);
    // The lock is free again for the next start.
    InstanceLock next(prog + QStringLiteral("/.Hoistar_VXT.lock"));
    EXPECT_TRUE(next.acquire());
}

TEST_F(StartupSequence, SecondInstanceChangesNothing)
{
    write(cfg, configText("1"));
    InstanceLock first(prog + QStringLiteral("/.Hoistar_VXT.lock"));
    ASSERT_TRUE(first.acquire());
    auto startup = starter();
    startup->load();
    ASSERT_EQ(prompt.shown.size(), 1);
    EXPECT_EQ(prompt.shown[0].caption, QLatin1String("Corvane Manager ( VXT-03)"));
    EXPECT_EQ(prompt.shown[0].text, QLatin1String("System is already opened."));
    EXPECT_TRUE(UnloadAllFlag());
    EXPECT_FALSE(QFileInfo::exists(prog + QStringLiteral("/EmailServ")));
    EXPECT_EQ(read(cfg), configText("1"));
    EXPECT_TRUE(view.captions.isEmpty());
    EXPECT_EQ(finished, 1);
}

TEST_F(StartupSequence, NewMachineGetsItsTemplateAndRunsTheSetup)
{
    const ConfigTemplate expected = configTemplateFor(
        QSysInfo::WordSize == 64 ? QStringLiteral("64-bit") : QStringLiteral("32-bit"));
    write(prog + QLatin1Char('/') + expected.fileName,
          "[VXT]\r\nSetup=1\r\n[DATABASE_CFG]\r\nbin_file_full_path=/opt/AppServ/pg/bin/pg_ctl\r\n"
          "conf_file_full_path=/opt/AppServ/pg/data/postgresql.conf\r\n"
          "[APACHE_CFG]\r\nbin_file_full_path=/opt/AppServ/Apache2.4/bin/httpd\r\n"
          "conf_file_full_path=/opt/AppServ/Apache2.4/conf/httpd.conf\r\n"
          "[PHP_CFG]\r\nbin_file_full_path=/opt/AppServ/php8/php\r\n"
          "conf_file_full_path=/opt/AppServ/php8/php.ini\r\n");
    CompletingSetup setup(cfg);
    auto startup = starter(&setup);
    startup->load();
    EXPECT_TRUE(view.captions.contains(expected.caption));
    EXPECT_TRUE(view.captions.contains(QStringLiteral("Entering first time setup ...")));
    EXPECT_EQ(setup.shown, 1);
    EXPECT_TRUE(startup->startupCompleted()); // the service checks failing does not fail it
    EXPECT_EQ(QFileInfo(cfg).permissions() & 0x0077, 0);
    EXPECT_EQ(key("BASE_PATH", "AppServ"), base);
    EXPECT_EQ(key("DATABASE_CFG", "bin_file_full_path"), base + QStringLiteral("pg/bin/pg_ctl"));
    EXPECT_EQ(key("APACHE_CFG", "conf_file_full_path"),
              base + QStringLiteral("Apache2.4/conf/httpd.conf"));
    EXPECT_EQ(key("PHP_CFG", "conf_file_full_path"), base + QStringLiteral("php8/php.ini"));
    // The components this machine lacks make the settings unreadable: said so.
    const QStringList failed = shownTexts().filter(QStringLiteral("ERROR_ReStartupLoading: "));
    ASSERT_EQ(failed.size(), 1) << shownTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(failed.first(),
              QStringLiteral("ERROR_ReStartupLoading: the settings cannot be read from ") + cfg);

    // The completed setup makes the closing tick check once more.
    startup->aboutTimerTick();
    EXPECT_EQ(shownTexts().filter(QStringLiteral("ERROR_ReStartupLoading: ")).size(), 2);
    EXPECT_EQ(finished, 1);
}

TEST_F(StartupSequence, WithoutTheSetupWizardTheStartUpSaysSoAndEndsWithCodeTen)
{
    write(cfg, configText("0"));
    auto startup = starter();
    startup->load();
    EXPECT_FALSE(startup->startupCompleted());
    EXPECT_EQ(startup->failureCode(), 10);
    // The code comes with the reason.
    const QString line = QStringLiteral("ERROR_StartUpLoading erro_code(10) : 0, set-up is not "
                                        "complete ([VXT] Setup of ")
        + cfg + QStringLiteral(" is not \"1\")");
    EXPECT_EQ(startup->failureLine(), line);
    EXPECT_EQ(shownTexts(),
              (QStringList {QStringLiteral("The first-time setup is not available in this build: "
                                           "set-up stays incomplete."),
                            line}));
    EXPECT_EQ(programErrorLog(), (line + QStringLiteral("\r\n")).toUtf8());
    EXPECT_EQ(key("VXT", "Setup"), QLatin1String("0"));
    EXPECT_TRUE(UnloadAllFlag());
    EXPECT_TRUE(startup->aboutWindowOpen()); // loaded at stage 10; its tick ends the program
    startup->aboutTimerTick();
    EXPECT_EQ(finished, 1);
}

TEST_F(StartupSequence, MissingTemplateEndsWithCodeTwoBeforeTheSwitchesAreRead)
{
    auto startup = starter();
    startup->load();
    EXPECT_EQ(startup->failureCode(), 2);
    EXPECT_FALSE(QFileInfo::exists(cfg));
    EXPECT_TRUE(prompt.shown.isEmpty()); // the switches are still empty
    EXPECT_TRUE(programErrorLog().isEmpty());
    EXPECT_FALSE(startup->aboutWindowOpen());
    EXPECT_EQ(finished, 1);
}

TEST_F(StartupSequence, DeclinedUpgradeRunsNoStage)
{
    write(cfg, "[VXT]\r\nSetup=1\r\nVCode=7\r\n");
    prompt.answers = {Prompt::Answer::No};
    auto startup = starter();
    startup->load();
    EXPECT_TRUE(view.captions.isEmpty());
    EXPECT_EQ(read(cfg), QByteArray("[VXT]\r\nSetup=1\r\nVCode=7\r\n"));
    EXPECT_FALSE(startup->startupCompleted());
    EXPECT_EQ(finished, 1);
}

TEST_F(StartupSequence, BaseFolderIsWrittenOnlyBeforeTheSetup)
{
    const QByteArray paths = "[DATABASE_CFG]\r\nbin_file_full_path= /opt/AppServ/pg/bin/pg_ctl\r\n"
                             "conf_file_full_path=/opt/AppServ/pg/data/postgresql.conf\r\n"
                             "[APACHE_CFG]\r\nbin_file_full_path=/opt/AppServ/a/httpd\r\n"
                             "conf_file_full_path=/opt/appserv/a/httpd.conf\r\n"
                             "[PHP_CFG]\r\nbin_file_full_path=/opt/AppServ/p/php\r\n"
                             "conf_file_full_path=/opt/AppServ/p/php.ini\r\n";
    write(cfg, "[VXT]\r\nSetup=1\r\n" + paths);
    EXPECT_TRUE(UpdateAppServPathNow(true, true, true, true, QStringLiteral("/srv/b"), cfg));
    EXPECT_EQ(read(cfg), "[VXT]\r\nSetup=1\r\n" + paths);

    write(cfg, "[VXT]\r\nSetup=0\r\n" + paths);
    EXPECT_TRUE(UpdateAppServPathNow(true, true, true, true, QStringLiteral("/srv/b"), cfg));
    EXPECT_EQ(key("BASE_PATH", "AppServ"), QLatin1String("/srv/b/"));
    EXPECT_EQ(key("DATABASE_CFG", "bin_file_full_path"), QLatin1String("/srv/b/pg/bin/pg_ctl"));
    EXPECT_EQ(key("DATABASE_CFG", "conf_file_full_path"),
              QLatin1String("/srv/b/pg/data/postgresql.conf"));
    EXPECT_EQ(key("APACHE_CFG", "bin_file_full_path"), QLatin1String("/srv/b/a/httpd"));
    EXPECT_EQ(key("APACHE_CFG", "conf_file_full_path"),
              QLatin1String("/opt/appserv/a/httpd.conf")); // exact case only
    EXPECT_EQ(key("PHP_CFG", "conf_file_full_path"), QLatin1String("/srv/b/p/php.ini"));
    EXPECT_TRUE(prompt.shown.isEmpty());
}

TEST_F(StartupSequence, BaseFolderFailuresGiveTheirCodes)
{
    write(cfg,
          "[VXT]\r\nSetup=0\r\n[DATABASE_CFG]\r\nbin_file_full_path=/opt/AppServ/b\r\n"
          "conf_file_full_path=/opt/AppServ/c\r\n[APACHE_CFG]\r\nbin_file_full_path=/b\r\n"
          "conf_file_full_path=/c\r\n[PHP_CFG]\r\nconf_file_full_path=/c\r\n");
    EXPECT_FALSE(UpdateAppServPathNow(true, true, true, true, QStringLiteral("/srv/b/"), cfg));
    EXPECT_FALSE(UpdateAppServPathNow(true, true, true, true, QString(), cfg));
    EXPECT_EQ(shownTexts(),
              (QStringList {QStringLiteral("ERROR_UpdateAppServPathNow, error_code=104"),
                            QStringLiteral("ERROR_UpdateAppServPathNow, error_code=99")}));
}

TEST_F(StartupSequence, OsQueryCommandComesFromTheConfiguration)
{
    setShellPollInterval(20);
    const QString script = prog + QStringLiteral("/wmic.sh");
    write(script,
          "#!/bin/sh\nprintf '\\r\\n\\r\\nBuildNumber=2600\\r\\n\\r\\nCaption=Old System\\r\\n"
          "\\r\\nCountryCode=1\\r\\n\\r\\nCSDVersion=Service Pack 3\\r\\n\\r\\n"
          "Version=5.1.2600\\r\\n\\r\\n' > \"$1\"\n");
    QFile::setPermissions(script, QFile::permissions(script) | QFileDevice::ExeOwner);
    write(cfg,
          QStringLiteral("[INFO]\r\nwmic_osinfo_cmd=%1 {$WMIC_OUTPUT_PATH}\r\n"
                         "wmic_osinfo_output=%2/os info.ini\r\n")
              .arg(script, prog)
              .toUtf8());
    LoaderConfigRecord &r = activeConfig();
    r.AppFolder = prog;
    r.ConfigFilePath = cfg;
    const QString text = RunWmicOsInfo(false);
    EXPECT_EQ(
        text,
        QStringList({QStringLiteral("2600"), QStringLiteral("Old System"), QStringLiteral("1"),
                     QStringLiteral("Service Pack 3"), QStringLiteral("5.1.2600")})
            .join(QChar(31)));
    EXPECT_TRUE(read(prog + QStringLiteral("/os info.ini")).startsWith("[OS]\r\n"));

    // A query that writes nothing leaves every field empty.
    write(script, "#!/bin/sh\nexit 0\n");
    ASSERT_TRUE(ParseOsInfo(0, RunWmicOsInfo(false), false));
    EXPECT_TRUE(r.OsVersion.isEmpty());
    EXPECT_TRUE(r.OsName.isEmpty());
}

TEST_F(StartupSequence, TemplateFollowsTheArchitecture)
{
    const std::pair<const char *, const char *> cases[] = {
        {"", "Config._00"},
        {"64-bit", "Config.x64"},
        {"32-bit", "Config.x86"},
        {"ARM 64", "Config.x86"},
    };
    for (const auto &[architecture, file] : cases)
        EXPECT_EQ(configTemplateFor(QString::fromLatin1(architecture)).fileName,
                  QLatin1String(file))
            << architecture;
    EXPECT_EQ(configTemplateFor(QString()).caption,
              QLatin1String("Creating configuration file ..."));
}

TEST_F(StartupSequence, OnlyOtherProfilesStartTheirProgram)
{
    activeConfig().AppFolder = prog;
    activeConfig().log_error_tofile = QStringLiteral("1");
    auto startup = starter();
    activeConfig().AppModel = QStringLiteral("VXT-03");
    startup->StartAppNow();
    EXPECT_TRUE(view.captions.isEmpty());
    EXPECT_TRUE(programErrorLog().isEmpty());

    activeConfig().AppModel = QStringLiteral("PLX-04");
    startup->StartAppNow();
    EXPECT_TRUE(programErrorLog().endsWith(
        QStringLiteral(
            "=ERROR_StartAppNow erro_code(4) : error_code=4, file not found (%1/PLX)!\r\n")
            .arg(prog)
            .toUtf8()))
        << programErrorLog().constData();
    EXPECT_TRUE(view.captions.isEmpty());
}
