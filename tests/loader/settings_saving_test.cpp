#include "loader/loader_config_file.h"
#include "loader/settings_saving.h"
#include "setup/component_conf_readers.h"
#include "tests/loader/loader_fixture.h"

using namespace vxt;
using namespace vxt::loader;

namespace {

class SettingsSaving : public test::LoaderTest
{
protected:
    void SetUp() override
    {
        LoaderTest::SetUp();
        write(config(), "");
        ASSERT_TRUE(DoSet_default_CFG(config(), 0));
        ASSERT_TRUE(InitConfigVariables());
        apache = at(QStringLiteral("AppServ/Apache2.4/"));
        pgsql = at(QStringLiteral("pg/"));
        installed(apache + QStringLiteral("bin/httpd"), QStringLiteral("2.4.57"));
        installed(at(QStringLiteral("AppServ/php8/php")), QStringLiteral("8.2.7"));
        write(at(QStringLiteral("AppServ/php8/php.ini")), "");
        executable(pgsql + QStringLiteral("bin/pg_ctl")); // tells no version
    }
    void installed(const QString &exe, const QString &version)
    {
        executable(exe);
        versions.versions.insert(exe, version);
    }
    void httpdConf(const QByteArray &extra)
    {
        write(apache + QStringLiteral("conf/httpd.conf"),
              "Define CFG_AppServ_root " + at(QStringLiteral("AppServ")).toUtf8()
                  + "\n"
                    "Define CFG_Apache_DocumentRoot ${CFG_AppServ_root}/www\n"
                    "DocumentRoot \"${CFG_Apache_DocumentRoot}\"\n"
                  + extra);
    }
    bool save(const QString &apachePort = QStringLiteral("8080"))
    {
        return Save_Setting(config(), 0, apache, apachePort, QStringLiteral("5433"),
                            QStringLiteral("db_Site"), QStringLiteral("site"),
                            QStringLiteral("role pw"), pgsql, QStringLiteral("5433"),
                            QStringLiteral("postgres"), QStringLiteral("admin pw"));
    }
    QString key(const char *section, const char *name) const
    {
        return ini(config(), QString::fromLatin1(section), QString::fromLatin1(name));
    }

    QString apache;
    QString pgsql;
};

} // namespace

TEST_F(SettingsSaving, ChoicesAreCompletedFromDiskAndHttpdConf)
{
    httpdConf("PHPIniDir \"${CFG_AppServ_root}/php8\"\n");
    ASSERT_TRUE(save());
    const QString www = at(QStringLiteral("AppServ/www/"));
    EXPECT_EQ(key("DB", "Host"), QLatin1String("localhost"));
    EXPECT_EQ(key("DB", "Port"), QLatin1String("5433"));
    EXPECT_EQ(key("DB", "DatabaseName"), QLatin1String("db_Site"));
    EXPECT_EQ(key("DB", "UserName"), QLatin1String("site"));
    EXPECT_FALSE(read(config()).contains("role pw"));
    EXPECT_FALSE(read(config()).contains("admin pw"));
    EXPECT_EQ(key("APACHE_CFG", "version.ver"), QLatin1String("2.4.57"));
    EXPECT_EQ(key("APACHE_CFG", "bin_file_full_path"), apache + QStringLiteral("bin/httpd"));
    EXPECT_EQ(key("APACHE_CFG", "conf_file_full_path"), apache + QStringLiteral("conf/httpd.conf"));
    EXPECT_EQ(key("APACHE_CFG", "service_port"), QLatin1String("8080"));
    EXPECT_EQ(key("APACHE_CFG", "www_root_path"), www);
    EXPECT_EQ(key("APACHE_CFG", "www_home_path"), www + QStringLiteral("VXT-03/"));
    EXPECT_EQ(key("PHP_CFG", "version.ver"), QLatin1String("8.2.7"));
    EXPECT_EQ(key("PHP_CFG", "bin_file_full_path"), at(QStringLiteral("AppServ/php8/php")));
    EXPECT_EQ(key("PHP_CFG", "conf_file_full_path"), at(QStringLiteral("AppServ/php8/php.ini")));
    // No version on the database server's executable: the writer's default.
    EXPECT_EQ(key("DATABASE_CFG", "version.ver"), QLatin1String("9.2.2.12338"));
    EXPECT_EQ(key("DATABASE_CFG", "bin_file_full_path"), pgsql + QStringLiteral("bin/pg_ctl"));
    EXPECT_EQ(key("DATABASE_CFG", "conf_file_full_path"),
              pgsql + QStringLiteral("data/postgresql.conf"));
    EXPECT_EQ(key("DATABASE_CFG", "service_port"), QLatin1String("5433"));

    ASSERT_TRUE(loader::DoRead_DB_CFG(config(), 0));
    EXPECT_EQ(activeConfig().DbUserPassword, QLatin1String("role pw"));

    ASSERT_TRUE(
        Save_Setting_for_VXT_compatible(config(), 0, apache, QStringLiteral("8080"), pgsql));
    EXPECT_EQ(key("Apache", "Path"), apache);
    EXPECT_EQ(key("Apache", "Port"), QLatin1String("8080"));
    EXPECT_EQ(key("Apache", "WebPath"), www);
    EXPECT_EQ(key("PHP", "Path"), at(QStringLiteral("AppServ/php8/")));
    EXPECT_EQ(key("PostgreSQL", "Path"), pgsql);
    EXPECT_TRUE(prompt.shown.isEmpty());
}

TEST_F(SettingsSaving, EmptyPortAndVersionlessWebServerTakeTheDefaults)
{
    httpdConf("PHPIniDir \"${CFG_AppServ_root}/php8\"\n");
    versions.versions.remove(apache + QStringLiteral("bin/httpd"));
    ASSERT_TRUE(save(QString()));
    ASSERT_TRUE(Save_Setting_for_VXT_compatible(config(), 0, apache, QString(), pgsql));
    EXPECT_EQ(key("APACHE_CFG", "version.ver"), QLatin1String("2.4.20.0"));
    EXPECT_EQ(key("APACHE_CFG", "service_port"), QLatin1String("80"));
    EXPECT_EQ(key("Apache", "Port"), QLatin1String("80"));
}

TEST_F(SettingsSaving, WithoutPhpIniDirBothStopWithCodeFive)
{
    httpdConf("");
    EXPECT_FALSE(save());
    EXPECT_EQ(shownTexts(),
              QStringList {QStringLiteral("ERROR_Save_Setting, error_code=5, conf_file_path=")
                           + config() + QStringLiteral(": ") + apache
                           + QStringLiteral("conf/httpd.conf names no PHPIniDir")});
    // Written before the failing step, and left so.
    EXPECT_EQ(key("DB", "DatabaseName"), QLatin1String("db_Site"));
    EXPECT_EQ(key("APACHE_CFG", "service_port"), QLatin1String("8080"));
    EXPECT_EQ(key("PHP_CFG", "bin_file_full_path"), QLatin1String("#NULL"));

    prompt.shown.clear();
    EXPECT_FALSE(Save_Setting_for_VXT_compatible(config(), 0, apache, QStringLiteral("80"), pgsql));
    EXPECT_EQ(
        shownTexts(),
        QStringList {
            QStringLiteral("ERROR_Save_Setting_for_VXT_compatible, error_code=5, conf_file_path=")
            + config() + QStringLiteral(": httpd.conf names no PHPIniDir")});
    EXPECT_EQ(key("Apache", "Port"), QLatin1String("80")); // step 2 ran before
}

TEST_F(SettingsSaving, WriterFailureIsReportedTwice)
{
    QFile::remove(config());
    QDir().mkpath(config());
    EXPECT_FALSE(DoWrite_POSTGRESQL_VXT_Compatbile(config(), pgsql));
    EXPECT_FALSE(save());
    EXPECT_EQ(
        shownTexts(),
        (QStringList {QStringLiteral("ERROR_DoWrite_POSTGRESQL_VXT_Compatbile, erro_code=(1)"),
                      QStringLiteral("ERROR_DoWrite_DB_CFG, erro_code=(1)"),
                      QStringLiteral("ERROR_Save_Setting, error_code=1, conf_file_path=") + config()
                          + QStringLiteral(": [DB] cannot be written")}));
}
