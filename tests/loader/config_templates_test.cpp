#include "foundation/scrambler.h"
#include "foundation/settings_record.h"
#include "loader/first_time_setup.h"
#include "loader/loader_config.h"
#include "loader/startup_sequence.h"
#include "tests/loader/loader_fixture.h"
#include "tests/support/test_database.h"

#include <QSysInfo>
#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>

using namespace vxt;
using namespace vxt::loader;

namespace {

// The templates as the build keeps them beside its programs.
QByteArray shipped(const QString &name)
{
    QFile file(QStringLiteral(VXT_CONFIG_TEMPLATE_FOLDER "/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What this machine's start-up reports as its architecture, and so the template it takes.
QString machineArchitecture()
{
    return QSysInfo::WordSize == 64 ? QStringLiteral("64-bit") : QStringLiteral("32-bit");
}

// What one template is expected to give once the start-up has rebased it.
struct Shipped
{
    const char *file;
    const char *phpFolder; // under the base folder
    const char *phpRecordFolder; // the loader's own derived folder name
    const char *pgsqlFolder;
    const char *apacheInstaller; // nullptr: the loader's default for this machine
    const char *phpInstaller;
};

void PrintTo(const Shipped &shippedTemplate, std::ostream *out)
{
    *out << shippedTemplate.file;
}

const Shipped templates[] = {
    {"Config._00", "php5", "PHP5", "PostgreSQL9.2", nullptr, "Installer_php5.4.msi"},
    {"Config.x86", "php7", "PHP7", "PostgreSQL9.5", "Installer_apache2.4_x86.msi",
     "Installer_php7.0_x86.msi"},
    {"Config.x64", "php8", "PHP8", "PostgreSQL10.3", "Installer_apache2.4_x64.msi",
     "Installer_php8.1_x64.msi"},
};

// The setup window as the start-up reaches it: it notes what the stages left behind and closes
// without completing the set-up.
class NotingSetup : public FirstTimeSetup
{
public:
    NotingSetup(QString config, const ScriptedPrompt &prompt)
        : config_(std::move(config)), prompt_(prompt)
    { }
    bool showModal() override
    {
        ++shown;
        QString value;
        const int count = getPrivateProfileString(QStringLiteral("VXT"), QStringLiteral("Setup"),
                                                  QStringLiteral("#NULL"), value, 256, config_);
        setupKey = value.left(count);
        permissions = std::filesystem::status(config_.toStdString()).permissions();
        record = activeConfig();
        messagesBefore = prompt_.shown.size();
        return true;
    }
    int shown = 0;
    QString setupKey;
    std::filesystem::perms permissions = std::filesystem::perms::unknown;
    LoaderConfigRecord record;
    qsizetype messagesBefore = -1;

private:
    QString config_;
    const ScriptedPrompt &prompt_;
};

class ConfigTemplates : public test::LoaderTest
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
    QString key(const char *section, const char *name) const
    {
        return ini(cfg, QString::fromLatin1(section), QString::fromLatin1(name));
    }

    QString base, prog, cfg;
    RecordingStartupView view;
};

} // namespace

class NewMachine : public ConfigTemplates, public ::testing::WithParamInterface<Shipped>
{
};

// A new machine: an empty program folder holding only the template, put under the name this
// machine's start-up looks for.
TEST_P(NewMachine, TemplateTakesItToTheFirstTimeSetup)
{
    const Shipped &t = GetParam();
    const ConfigTemplate chosen = configTemplateFor(machineArchitecture());
    const QByteArray content = shipped(QString::fromLatin1(t.file));
    ASSERT_FALSE(content.isEmpty());
    const QString templatePath = prog + QLatin1Char('/') + chosen.fileName;
    write(templatePath, content);
    QFile::setPermissions(
        templatePath, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);

    NotingSetup setup(cfg, prompt);
    LoaderStartup startup(prog, view, &setup);
    startup.load();

    // The set-up window opens only after every stage up to the first Setup read passed.
    ASSERT_EQ(setup.shown, 1);
    EXPECT_EQ(setup.messagesBefore, 0) << shownTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(view.captions.contains(chosen.caption));
    EXPECT_TRUE(view.captions.contains(QStringLiteral("Loading component data (5) ...")));
    // The set-up was left incomplete, which alone ends this start.
    EXPECT_EQ(startup.failureCode(), 10);

    EXPECT_EQ(setup.setupKey, QLatin1String("0"));
    EXPECT_EQ(setup.record.SetupFlag, QLatin1String("0"));
    using std::filesystem::perms;
    EXPECT_EQ(setup.permissions, perms::owner_read | perms::owner_write);
    EXPECT_EQ(read(templatePath), content); // copied, not moved or changed
    EXPECT_EQ(key("VXT", "VCode"), QLatin1String("#NULL"));

    // The shipped base gave way to this machine's in the six component paths.
    const QString php = base + QLatin1String(t.phpFolder);
    const QString pgsql = base + QLatin1String(t.pgsqlFolder);
    EXPECT_EQ(key("BASE_PATH", "AppServ"), base);
    EXPECT_EQ(key("DATABASE_CFG", "bin_file_full_path"), pgsql + QStringLiteral("/bin/pg_ctl"));
    EXPECT_EQ(key("DATABASE_CFG", "conf_file_full_path"),
              pgsql + QStringLiteral("/data/postgresql.conf"));
    EXPECT_EQ(key("APACHE_CFG", "bin_file_full_path"),
              base + QStringLiteral("Apache2.4/bin/httpd"));
    EXPECT_EQ(key("APACHE_CFG", "conf_file_full_path"),
              base + QStringLiteral("Apache2.4/conf/httpd.conf"));
    EXPECT_EQ(key("PHP_CFG", "bin_file_full_path"), php + QStringLiteral("/php"));
    EXPECT_EQ(key("PHP_CFG", "conf_file_full_path"), php + QStringLiteral("/php.ini"));

    // The record as the defaults, the switches and the access test left it.
    const LoaderConfigRecord &r = setup.record;
    EXPECT_EQ(r.AppServBase, base);
    EXPECT_EQ(r.Apache.ExePath, base + QStringLiteral("Apache2.4/bin/httpd"));
    EXPECT_EQ(r.ApacheServiceName, QLatin1String("Apache 2.4"));
    EXPECT_EQ(r.ApacheWwwHome, base + QStringLiteral("www/VXT-03/"));
    EXPECT_EQ(r.Php.FolderName, QLatin1String(t.phpRecordFolder));
    EXPECT_EQ(r.Pgsql.RootFolder, pgsql);
    EXPECT_EQ(r.DbName, QLatin1String("db_VXT-03"));
    const QString apacheInstaller = t.apacheInstaller
        ? QString::fromLatin1(t.apacheInstaller)
        : (QSysInfo::WordSize == 64 ? QStringLiteral("Installer_apache2.4_x64.msi")
                                    : QStringLiteral("Installer_apache2.4_x86.msi"));
    EXPECT_EQ(r.Apache.InstallerFile, apacheInstaller);
    EXPECT_EQ(r.Php.InstallerFile, QLatin1String(t.phpInstaller));
    EXPECT_EQ(r.Php.InstallerPath,
              prog + QStringLiteral("/Installer/PHP/") + QLatin1String(t.phpInstaller));
    EXPECT_EQ(r.show_install_button, QLatin1String("1"));
    EXPECT_EQ(r.show_error_popmsg, QLatin1String("0"));
    EXPECT_EQ(r.debug_sync_rtc_compare_value, 15);
    EXPECT_EQ(r.debug_php_session_name, QLatin1String("KRSESSID"));
    EXPECT_EQ(r.debug_php_session_gc_maxlifetime, QLatin1String("31536000"));
    EXPECT_EQ(key("Enviroment", "app_model"), QLatin1String("VXT-03"));
    EXPECT_EQ(key("Enviroment", "last_access"), QLatin1String("2026/12/31,10:20:30"));
}

INSTANTIATE_TEST_SUITE_P(Shipped, NewMachine, ::testing::ValuesIn(templates),
                         [](const ::testing::TestParamInfo<Shipped> &info) {
                             std::string name = info.param.file;
                             std::replace(name.begin(), name.end(), '.', '_');
                             return name;
                         });

// A key a reader does not find still reads, as its default: so every key is looked for in the
// files themselves.
TEST_F(ConfigTemplates, EveryTemplateHoldsTheKeysItsReadersLookFor)
{
    const std::pair<const char *, QStringList> keys[] = {
        {"VXT", {"Setup", "IO_debug", "debug_mix_log"}},
        {"WebBrowser", {"Path"}},
        {"Apache", {"Path", "Port", "WebPath"}},
        {"PHP", {"Path"}},
        {"PostgreSQL", {"Path"}},
        {"DB", {"Host", "Port", "DatabaseName", "UserName", "UserPassword", "ConnectionString"}},
        {"Control", {"TCT", "IDCT", "TR", "UR", "CR", "CT", "IBCSO"}},
        {"DEBUG", {"Process_Track"}},
        {"DEBUG_CFG",
         {"close_app_now",
          "rect_logging",
          "show_service_button",
          "show_scanSrv_button",
          "show_browse_button",
          "show_install_button",
          "show_setting_sysTrayMenu",
          "show_testemail_sysTrayMenu",
          "show_debugOption_sysTrayMenu",
          "show_error_popmsg",
          "log_error_tofile",
          "show_track_popmsg",
          "log_track_tofile",
          "debug_use_mailer_ver_9",
          "wsk_debug_log_tofile",
          "debug_print_out",
          "smtp_debug_log_tofile",
          "smtp_mail_max_age_hours",
          "request_debug_log_tofile",
          "disconnect_debug_log_tofile",
          "debug_mf_log_todb_interval",
          "debug_pdu_log_todb_interval",
          "debug_outlet_log_todb_interval",
          "debug_fanunit_log_todb_interval",
          "debug_fanunitfan_log_todb_interval",
          "debug_kwh_log_todb_interval",
          "debug_backup_log_tofile_interval",
          "debug_rcm_log_todb_interval",
          "debug_set_mf_disconnect_interval",
          "debug_set_pdu_disconnect_interval",
          "debug_cir_caption_log_tofile",
          "debug_sync_rtc_log_tofile",
          "debug_ats_connection_log_tofile",
          "debug_sync_rtc_compare_value",
          "debug_startup_skip_check_db_schema",
          "debug_php_session_name",
          "debug_php_session_gc_maxlifetime"}},
        {"BASE_PATH", {"AppServ"}},
        {"DATABASE_CFG",
         {"module_name", "version.ver", "bin_file_full_path", "conf_file_full_path", "service_name",
          "service_port", "admin_name"}},
        {"PHP_CFG", {"module_name", "version.ver", "bin_file_full_path", "conf_file_full_path"}},
        {"APACHE_CFG",
         {"module_name", "version.ver", "bin_file_full_path", "conf_file_full_path", "service_name",
          "service_port", "www_root_path", "www_home_path"}},
        {"INFO",
         {"wmic_osinfo_cmd", "wmic_osinfo_output", "wmic_services_cmd", "wmic_services_output"}},
    };
    for (const Shipped &t : templates) {
        SCOPED_TRACE(t.file);
        const QString path = at(QLatin1String(t.file));
        write(path, shipped(QString::fromLatin1(t.file)));
        for (const auto &[section, names] : keys)
            for (const QString &name : names)
                EXPECT_NE(ini(path, QLatin1String(section), name), QLatin1String("#NULL"))
                    << section << " " << name.toStdString();
        // An old configuration is known by this key: a template holding it would ask for an
        // upgrade at every start.
        EXPECT_EQ(ini(path, QStringLiteral("VXT"), QStringLiteral("VCode")),
                  QLatin1String("#NULL"));
        // The connection template fills its placeholders at run time.
        EXPECT_EQ(ini(path, QStringLiteral("DB"), QStringLiteral("ConnectionString")),
                  DefaultConnectionTemplate);
        // Passwords only in their stored form.
        const QString stored = ini(path, QStringLiteral("DB"), QStringLiteral("UserPassword"));
        EXPECT_NE(stored, QLatin1String("vxt-03"));
        EXPECT_EQ(ScrambleText2(stored, 2), QLatin1String("vxt-03"));
        EXPECT_FALSE(read(path).contains(ShippedSuperuserPassword.toLatin1()));
        EXPECT_FALSE(read(path).contains(ScrambleText(ShippedSuperuserPassword, 2).toLatin1()));
    }
}

TEST_F(ConfigTemplates, TheManagerReadsItsSwitchesAndDatabaseSettingsFromEveryTemplate)
{
    for (const Shipped &t : templates) {
        SCOPED_TRACE(t.file);
        write(cfg, shipped(QString::fromLatin1(t.file)));
        resetSettingsRecords();
        ASSERT_TRUE(vxt::DoRead_DEBUG_CFG(cfg, 0));
        ASSERT_TRUE(vxt::DoRead_DB_CFG(cfg, 0));
        const SettingsRecord &s = settingsRecords()[0];
        EXPECT_EQ(s.Debug.show_error_popmsg, QLatin1String("0"));
        EXPECT_EQ(s.Debug.log_error_tofile, QLatin1String("0"));
        EXPECT_EQ(s.Debug.disconnect_debug_log_tofile, QLatin1String("0"));
        EXPECT_EQ(s.Debug.debug_pdu_log_todb_interval, 0);
        EXPECT_EQ(s.Debug.debug_set_mf_disconnect_interval, 60);
        EXPECT_EQ(s.Debug.debug_set_pdu_disconnect_interval, 60);
        // The manager's own defaults differ from what the loader writes: the file must hold
        // the loader's names.
        EXPECT_EQ(s.DB.Host, QLatin1String("localhost"));
        EXPECT_EQ(s.DB.Port, QLatin1String("5432"));
        EXPECT_EQ(s.DB.DatabaseName, QLatin1String("db_VXT-03"));
        EXPECT_EQ(s.DB.UserName, QLatin1String("vxt-03"));
        EXPECT_EQ(s.DB.UserPassword, QLatin1String("vxt-03"));
        EXPECT_EQ(s.DB.OdbcConnectionString,
                  QLatin1String("Driver={PostgreSQL UNICODE};Server=localhost;Port=5432;"
                                "Database=db_VXT-03;Uid=vxt-03;Pwd=vxt-03;"));
        EXPECT_TRUE(prompt.shown.isEmpty());
    }
    resetSettingsRecords();
}

// The shipped connection template names a driver this machine's ODBC layer knows.
TEST_F(ConfigTemplates, TheShippedConnectionTemplateReachesTheServer)
{
    test::TestDatabase db;
    VXT_REQUIRE_DATABASE(db);
    const auto env = [](const char *name, const char *fallback) {
        const QByteArray value = qgetenv(name);
        return value.isEmpty() ? QString::fromLatin1(fallback) : QString::fromLocal8Bit(value);
    };
    write(cfg, shipped(QStringLiteral("Config.x64")));
    const QString connection
        = BuildConnectionString(ini(cfg, QStringLiteral("DB"), QStringLiteral("ConnectionString")),
                                env("PGHOST", "localhost"), env("PGPORT", "5432"), db.name(),
                                env("PGUSER", "postgres"), env("PGPASSWORD", ""));
    DbConnection server;
    ASSERT_NO_THROW(server.open(connection));
    DbRowSet rows = server.query(QStringLiteral("SELECT current_database() AS name"));
    ASSERT_FALSE(rows.atEnd());
    EXPECT_EQ(rows.value(QStringLiteral("name")), db.name());
}
