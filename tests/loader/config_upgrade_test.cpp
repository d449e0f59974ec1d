#include "loader/config_upgrade.h"
#include "tests/loader/loader_fixture.h"

using namespace vxt;
using namespace vxt::loader;

namespace {

class ConfigUpgrade : public test::LoaderTest
{
protected:
    void SetUp() override
    {
        LoaderTest::SetUp();
        old = at(QStringLiteral("old/"));
        oldFile = QStringLiteral("[VXT]\r\nSetup=1\r\nVCode=A7\r\n"
                                 "[WebBrowser]\r\nPath=/usr/bin/firefox\r\n"
                                 "[Apache]\r\nPath=%1Apache/\r\nPort=8080\r\nWebPath=%1www/\r\n"
                                 "[PHP]\r\nPath=%1php/\r\n[PostgreSQL]\r\nPath=%1pg/\r\n")
                      .arg(old)
                      .toUtf8();
        write(config(), oldFile);
        installed(old + QStringLiteral("Apache/bin/httpd"), QStringLiteral("2.4.57"));
        installed(old + QStringLiteral("php/php"), QStringLiteral("8.2.7"));
        write(old + QStringLiteral("php/php.ini"), "");
        installed(old + QStringLiteral("pg/bin/pg_ctl"), QStringLiteral("15.5"));
    }
    void installed(const QString &exe, const QString &version)
    {
        executable(exe);
        versions.versions.insert(exe, version);
    }
    void shipTemplate()
    {
        write(at(QStringLiteral("Config._00")),
              "[VXT]\r\nSetup=0\r\n[WebBrowser]\r\nPath=/usr/bin/xdg-open\r\n"
              "[Control]\r\nTR=5\r\n");
        QFile::setPermissions(at(QStringLiteral("Config._00")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                  | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    }
    QString key(const char *section, const char *name) const
    {
        return ini(config(), QString::fromLatin1(section), QString::fromLatin1(name));
    }

    QString old;
    QByteArray oldFile;
};

} // namespace

TEST_F(ConfigUpgrade, FileWithoutVCodeIsLeftAlone)
{
    for (const QByteArray &content :
         {QByteArray("[VXT]\r\nSetup=1\r\n"), QByteArray("[VXT]\r\nSetup=1\r\nVCode=\r\n")}) {
        write(config(), content);
        EXPECT_TRUE(DoCheckAndUpgradeConfig(config(), 0));
        EXPECT_EQ(read(config()), content);
    }
    EXPECT_TRUE(prompt.shown.isEmpty());
    EXPECT_FALSE(UnloadAllFlag());
}

TEST_F(ConfigUpgrade, RefusalEndsTheLoaderAndTouchesNothing)
{
    shipTemplate();
    prompt.answers = {Prompt::Answer::No};
    EXPECT_FALSE(DoCheckAndUpgradeConfig(config(), 0));
    EXPECT_TRUE(UnloadAllFlag());
    EXPECT_EQ(read(config()), oldFile);
    EXPECT_FALSE(QFileInfo::exists(at(QStringLiteral("Old_version"))));
    ASSERT_EQ(prompt.shown.size(), 1);
    EXPECT_EQ(prompt.shown[0].text,
              QStringLiteral("A previous version of VXT-03 configuration is detected. Upgrade now?"
                             "\r\n[Yes]: Continue to upgarde and apply changes now.\r\n"
                             "[No]: Do not upgrade and close applicaiton now."));
}

TEST_F(ConfigUpgrade, ConsentCarriesTheOldValuesIntoTheTemplate)
{
    shipTemplate();
    prompt.answers = {Prompt::Answer::Yes};
    EXPECT_TRUE(DoCheckAndUpgradeConfig(config(), 0));
    EXPECT_FALSE(UnloadAllFlag());
    EXPECT_EQ(read(at(QStringLiteral("Old_version/Config.ini"))), oldFile);
    // The template was readable by all; the file that holds the passwords is not.
    EXPECT_EQ(QFileInfo(config()).permissions() & 0x0077, 0);

    EXPECT_EQ(key("VXT", "Setup"), QLatin1String("1"));
    EXPECT_EQ(key("VXT", "VCode"), QLatin1String("#NULL"));
    EXPECT_EQ(key("Control", "TR"), QLatin1String("5")); // from the template
    EXPECT_EQ(key("WebBrowser", "Path"), QLatin1String("/usr/bin/firefox"));
    EXPECT_EQ(key("DB", "Host"), QLatin1String("localhost"));
    EXPECT_EQ(key("DB", "DatabaseName"), QLatin1String("db_VXT-03"));
    EXPECT_EQ(key("DB", "UserName"), QLatin1String("vxt-03"));
    EXPECT_EQ(key("APACHE_CFG", "version.ver"), QLatin1String("2.4.57"));
    EXPECT_EQ(key("APACHE_CFG", "bin_file_full_path"), old + QStringLiteral("Apache/bin/httpd"));
    EXPECT_EQ(key("APACHE_CFG", "conf_file_full_path"),
              old + QStringLiteral("Apache/conf/httpd.conf"));
    EXPECT_EQ(key("APACHE_CFG", "service_name"), QLatin1String("Apache2.4"));
    EXPECT_EQ(key("APACHE_CFG", "service_port"), QLatin1String("8080"));
    EXPECT_EQ(key("APACHE_CFG", "www_root_path"), old + QStringLiteral("www/"));
    EXPECT_EQ(key("APACHE_CFG", "www_home_path"), old + QStringLiteral("www/VXT-03/"));
    EXPECT_EQ(key("Apache", "Path"), old + QStringLiteral("Apache/"));
    EXPECT_EQ(key("Apache", "Port"), QLatin1String("8080"));
    EXPECT_EQ(key("Apache", "WebPath"), old + QStringLiteral("www/"));
    EXPECT_EQ(key("PHP_CFG", "bin_file_full_path"), old + QStringLiteral("php/php"));
    EXPECT_EQ(key("PHP_CFG", "conf_file_full_path"), old + QStringLiteral("php/php.ini"));
    EXPECT_EQ(key("PHP_CFG", "version.ver"), QLatin1String("8.2.7"));
    EXPECT_EQ(key("PHP", "Path"), old + QStringLiteral("php/"));
    EXPECT_EQ(key("DATABASE_CFG", "bin_file_full_path"), old + QStringLiteral("pg/bin/pg_ctl"));
    EXPECT_EQ(key("DATABASE_CFG", "conf_file_full_path"),
              old + QStringLiteral("pg/data/postgresql.conf"));
    EXPECT_EQ(key("DATABASE_CFG", "service_name"), QLatin1String("postgresql-15.5"));
    EXPECT_EQ(key("DATABASE_CFG", "admin_name"), QLatin1String("postgres"));
    EXPECT_EQ(prompt.shown.size(), 1);

    // The template has no VCode: the next start asks nothing.
    EXPECT_TRUE(DoCheckAndUpgradeConfig(config(), 0));
    EXPECT_EQ(prompt.shown.size(), 1);
}

TEST_F(ConfigUpgrade, MissingPhpIniStopsAfterTheWebServer)
{
    shipTemplate();
    QFile::remove(old + QStringLiteral("php/php.ini"));
    prompt.answers = {Prompt::Answer::Yes};
    EXPECT_FALSE(DoCheckAndUpgradeConfig(config(), 0));
    EXPECT_FALSE(UnloadAllFlag());
    EXPECT_EQ(prompt.shown.last().text,
              QStringLiteral("ERROR_DoCheckAndUpgradeConfig, error_code=6, conf_file_path=")
                  + config());
    EXPECT_EQ(key("DB", "Port"), QLatin1String("5432"));
    EXPECT_EQ(key("APACHE_CFG", "service_port"), QLatin1String("8080"));
    EXPECT_EQ(key("PHP_CFG", "bin_file_full_path"), QLatin1String("#NULL"));
}

TEST_F(ConfigUpgrade, WithoutTheTemplateTheOldFileIsUpdatedInPlace)
{
    prompt.answers = {Prompt::Answer::Yes, Prompt::Answer::No};
    EXPECT_TRUE(DoCheckAndUpgradeConfig(config(), 0));
    EXPECT_EQ(key("VXT", "VCode"), QLatin1String("A7"));
    EXPECT_EQ(key("DB", "DatabaseName"), QLatin1String("db_VXT-03"));
    // So the question comes again.
    EXPECT_FALSE(DoCheckAndUpgradeConfig(config(), 0));
    EXPECT_EQ(prompt.shown.size(), 2);
}
