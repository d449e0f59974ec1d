#include "loader/loader_config_file.h"
#include "tests/loader/loader_fixture.h"

using namespace vxt;
using namespace vxt::loader;

namespace {

class LoaderConfigFile : public test::LoaderTest
{
protected:
    LoaderConfigRecord &r() { return activeConfig(); }
    // An installed component: its executable (with a version) and its configuration file.
    void install(const QString &exe, const QString &version, const QString &conf)
    {
        executable(exe);
        versions.versions.insert(exe, version);
        write(conf, "# conf\n");
    }
};

} // namespace

TEST_F(LoaderConfigFile, EmptyFileGivesTheDerivedDefaults)
{
    write(config(), "");
    ASSERT_TRUE(DoSet_default_CFG(config(), 0));
    EXPECT_EQ(r().SetupFlag, QLatin1String("0"));
    EXPECT_EQ(r().AppServBase, QLatin1String("/opt/AppServ/"));
    EXPECT_EQ(r().Apache.ExePath, QLatin1String("/opt/AppServ/Apachex.x/bin/httpd"));
    EXPECT_EQ(r().Apache.ConfPath, QLatin1String("/opt/AppServ/Apachex.x/conf/httpd.conf"));
    EXPECT_EQ(r().Apache.RootFolder, QLatin1String("/opt/AppServ/Apachex.x"));
    EXPECT_EQ(r().ApacheServiceName, QLatin1String("Apache x.x"));
    EXPECT_EQ(r().ApacheServicePort, QLatin1String("80"));
    EXPECT_EQ(r().ApacheWwwRoot, QLatin1String("/opt/AppServ/www/"));
    EXPECT_EQ(r().ApacheWwwHome, QLatin1String("/opt/AppServ/www/VXT-03/"));
    EXPECT_EQ(r().Php.ExePath, QLatin1String("/opt/AppServ/PHPx/php"));
    EXPECT_EQ(r().Php.ConfPath, QLatin1String("/opt/AppServ/PHPx/php.ini"));
    EXPECT_EQ(r().Pgsql.ExePath, QLatin1String("/opt/AppServ/PostgreSQLx.x/bin/pg_ctl"));
    EXPECT_EQ(r().Pgsql.ConfPath, QLatin1String("/opt/AppServ/PostgreSQLx.x/data/postgresql.conf"));
    EXPECT_EQ(r().PgsqlServiceName, QLatin1String("PostgreSQL x.x"));
    EXPECT_EQ(r().PgsqlAdminName, QLatin1String("postgres"));
    EXPECT_EQ(r().PgsqlAdminPassword, DefaultSuperuserPassword());
    EXPECT_EQ(r().DbName, QLatin1String("db_VXT-03"));
    EXPECT_EQ(r().DbUserName, QLatin1String("vxt-03"));
    EXPECT_EQ(r().DbUserPassword, QLatin1String("vxt-03"));
    EXPECT_EQ(r().DbHost, QLatin1String("localhost"));
    EXPECT_EQ(r().DbPort, QLatin1String("5432"));
    EXPECT_EQ(r().AppModel, QLatin1String("VXT-03"));
    EXPECT_TRUE(prompt.shown.isEmpty());
}

TEST_F(LoaderConfigFile, VersionsAndBaseFolderShapeTheDefaults)
{
    write(config(),
          "[VXT]\r\nSetup=1\r\n[BASE_PATH]\r\nAppServ=/srv/x\r\n"
          "[APACHE_CFG]\r\nversion.ver= 2.4.20.0 \r\n"
          "[PHP_CFG]\r\nversion.ver=7.1.11.0\r\n"
          "[DATABASE_CFG]\r\nversion.ver=10\r\n");
    ASSERT_TRUE(DoSet_default_CFG(config(), 0));
    EXPECT_EQ(r().SetupFlag, QLatin1String("1"));
    EXPECT_EQ(r().AppServBase, QLatin1String("/srv/x/"));
    EXPECT_EQ(r().Apache.ExePath, QLatin1String("/srv/x/Apache2.4/bin/httpd"));
    EXPECT_EQ(r().Apache.ConfPath, QLatin1String("/srv/x/Apache2.4/conf/httpd.conf"));
    EXPECT_EQ(r().ApacheServiceName, QLatin1String("Apache 2.4"));
    EXPECT_EQ(r().ApacheWwwRoot, QLatin1String("/srv/x/www/"));
    EXPECT_EQ(r().Php.FolderName, QLatin1String("PHP7"));
    EXPECT_EQ(r().Pgsql.FolderName, QLatin1String("PostgreSQL10.0"));
    EXPECT_EQ(r().PgsqlServiceName, QLatin1String("PostgreSQL 10.0"));

    ASSERT_TRUE(DoRead_BASE_CFG(config(), 0));
    EXPECT_EQ(r().AppServBase, QLatin1String("/srv/x")); // no "/" added here
}

TEST_F(LoaderConfigFile, DatabasePasswordIsStoredScrambledAndReadBack)
{
    ASSERT_TRUE(DoWrite_DB_CFG(config(), QStringLiteral("db.local"), QStringLiteral("5433"),
                               QStringLiteral("db_X"), QStringLiteral("role"),
                               QStringLiteral("s3cret;pw"), QString()));
    EXPECT_FALSE(read(config()).contains("s3cret"));
    EXPECT_EQ(QFileInfo(config()).permissions() & 0x0077, 0); // no one else may read it
    EXPECT_EQ(ini(config(), QStringLiteral("DB"), QStringLiteral("ConnectionString")),
              DefaultConnectionTemplate);
    ASSERT_TRUE(loader::DoRead_DB_CFG(config(), 0));
    EXPECT_EQ(r().DbHost, QLatin1String("db.local"));
    EXPECT_EQ(r().DbPort, QLatin1String("5433"));
    EXPECT_EQ(r().DbName, QLatin1String("db_X"));
    EXPECT_EQ(r().DbUserName, QLatin1String("role"));
    EXPECT_EQ(r().DbUserPassword, QLatin1String("s3cret;pw"));

    // Empty arguments write the defaults; a missing password reads as the role name.
    ASSERT_TRUE(DoWrite_DB_CFG(config(), {}, {}, {}, {}, {}, {}));
    EXPECT_EQ(ini(config(), QStringLiteral("DB"), QStringLiteral("DatabaseName")),
              QLatin1String("db_VXT-03"));
    write(config(), "[DB]\r\nUserName=other\r\n");
    ASSERT_TRUE(loader::DoRead_DB_CFG(config(), 0));
    EXPECT_EQ(r().DbUserPassword, QLatin1String("vxt-03"));
    EXPECT_EQ(r().DbHost, QLatin1String("localhost"));
    EXPECT_TRUE(prompt.shown.isEmpty());
}

TEST_F(LoaderConfigFile, MissingWebServerExecutableShowsCodeNine)
{
    const QString exe = at(QStringLiteral("Apache2.4/bin/httpd"));
    const QString conf = at(QStringLiteral("Apache2.4/conf/httpd.conf"));
    ASSERT_TRUE(DoWrite_APACHE_CFG(config(), {}, QStringLiteral("2.4.20.0"), exe, conf,
                                   QStringLiteral("apache2"), QStringLiteral("8080"),
                                   at(QStringLiteral("www/")), at(QStringLiteral("www/VXT-03/"))));
    EXPECT_FALSE(DoRead_APACHE_CFG(config(), 0));
    EXPECT_EQ(shownTexts(), QStringList {QStringLiteral("ERROR_DoRead_APACHE_CFG, erro_code=(9)")});
    EXPECT_EQ(r().Apache.Version, QLatin1String("2.4.20.0"));
}

TEST_F(LoaderConfigFile, ApacheReaderTakesTheExecutablesVersionAndFolder)
{
    const QString exe = at(QStringLiteral("Apache2.4/bin/httpd"));
    const QString conf = at(QStringLiteral("Apache2.4/conf/httpd.conf"));
    install(exe, QStringLiteral("2.4.57"), conf);
    ASSERT_TRUE(DoWrite_APACHE_CFG(config(), {}, QStringLiteral("2.4.20.0"), exe, conf,
                                   QStringLiteral("apache2"), QStringLiteral("8080"),
                                   at(QStringLiteral("www/")), at(QStringLiteral("www/VXT-03/"))));
    EXPECT_EQ(ini(config(), QStringLiteral("APACHE_CFG"), QStringLiteral("module_name")),
              QLatin1String("Apache"));
    ASSERT_TRUE(DoRead_APACHE_CFG(config(), 0));
    EXPECT_EQ(r().Apache.Version, QLatin1String("2.4.57"));
    EXPECT_EQ(r().Apache.VerMajor, QLatin1String("2"));
    EXPECT_EQ(r().Apache.VerRevision, QLatin1String("57"));
    EXPECT_EQ(r().Apache.FolderName, QLatin1String("bin"));
    EXPECT_EQ(r().Apache.ExeName, QLatin1String("httpd"));
    EXPECT_EQ(r().Apache.ExeFolder, at(QStringLiteral("Apache2.4/bin/")));
    EXPECT_EQ(r().ApacheModuleName, QLatin1String("Apache")); // a bin folder carries no version
    EXPECT_EQ(r().Apache.ConfName, QLatin1String("httpd.conf"));
    EXPECT_EQ(r().Apache.ConfFolder, at(QStringLiteral("Apache2.4/conf/")));
    EXPECT_EQ(r().ApacheServiceName, QLatin1String("apache2"));
    EXPECT_EQ(r().ApacheServicePort, QLatin1String("8080"));
    EXPECT_EQ(r().ApacheWwwHome, at(QStringLiteral("www/VXT-03/")));
    EXPECT_TRUE(prompt.shown.isEmpty());
}

TEST_F(LoaderConfigFile, ReadingAllStopsAtTheMissingDatabaseServer)
{
    install(at(QStringLiteral("Apache2.4/bin/httpd")), QStringLiteral("2.4.57"),
            at(QStringLiteral("Apache2.4/conf/httpd.conf")));
    install(at(QStringLiteral("php8.2/php")), QStringLiteral("8.2.7"),
            at(QStringLiteral("php8.2/php.ini")));
    ASSERT_TRUE(DoWrite_APACHE_CFG(config(), {}, {}, at(QStringLiteral("Apache2.4/bin/httpd")),
                                   at(QStringLiteral("Apache2.4/conf/httpd.conf")), {}, {}, {},
                                   {}));
    ASSERT_TRUE(DoWrite_PHP_CFG(config(), {}, {}, at(QStringLiteral("php8.2/php")),
                                at(QStringLiteral("php8.2/php.ini"))));
    ASSERT_TRUE(DoWrite_DATABASE_CFG(config(), {}, {}, at(QStringLiteral("pg/bin/pg_ctl")),
                                     at(QStringLiteral("pg/data/postgresql.conf")), {}, {}, {},
                                     QStringLiteral("adminpw")));
    EXPECT_FALSE(read(config()).contains("adminpw"));

    EXPECT_FALSE(ReadAllComponentConfig(config(), 0));
    EXPECT_EQ(shownTexts(),
              QStringList {QStringLiteral("ERROR_DoRead_DATABASE_CFG, erro_code=(9)")});
    EXPECT_EQ(r().Apache.Version, QLatin1String("2.4.57"));
    EXPECT_EQ(r().Php.Version, QLatin1String("8.2.7"));
    EXPECT_EQ(r().PhpModuleName, QLatin1String("php")); // php8.2 holds version 8.2
    EXPECT_EQ(r().PgsqlAdminPassword, QLatin1String("adminpw"));
    EXPECT_EQ(r().DbName, QLatin1String("db_VXT-03"));

    // With the server in place but no postgresql.conf: code 10.
    prompt.shown.clear();
    executable(at(QStringLiteral("pg/bin/pg_ctl")));
    versions.versions.insert(at(QStringLiteral("pg/bin/pg_ctl")), QStringLiteral("15.5"));
    EXPECT_FALSE(DoRead_DATABASE_CFG(config(), 0));
    EXPECT_EQ(shownTexts(),
              QStringList {QStringLiteral("ERROR_DoRead_DATABASE_CFG, erro_code=(10)")});
}

TEST_F(LoaderConfigFile, WritersStopAtTheFirstKeyThatCannotBeWritten)
{
    QDir().mkpath(config()); // a folder where the file must be
    EXPECT_FALSE(DoWrite_PHP_CFG(config(), {}, {}, {}, {}));
    EXPECT_FALSE(DoWrite_DATABASE_CFG(config(), {}, {}, {}, {}, {}, {}, {}, {}));
    EXPECT_EQ(shownTexts(),
              (QStringList {QStringLiteral("ERROR_DoWrite_PHP_CFG, erro_code=(1)"),
                            QStringLiteral("ERROR_DoWrite_DATABASE_CFG, erro_code=(1)")}));
}

TEST_F(LoaderConfigFile, EmptyArgumentsWriteTheDefaults)
{
    PhpVersionText() = QStringLiteral("7.4");
    ASSERT_TRUE(DoWrite_PHP_CFG(config(), {}, {}, {}, {}));
    ASSERT_TRUE(DoWrite_DATABASE_CFG(config(), {}, {}, {}, {}, {}, {}, {}, {}));
    const auto key = [&](const char *section, const char *name) {
        return ini(config(), QString::fromLatin1(section), QString::fromLatin1(name));
    };
    EXPECT_EQ(key("PHP_CFG", "version.ver"), QLatin1String("2.4.20.0"));
    EXPECT_EQ(key("PHP_CFG", "bin_file_full_path"), QLatin1String("/opt/AppServ/PHP7/php"));
    EXPECT_EQ(key("PHP_CFG", "conf_file_full_path"), QLatin1String("/opt/AppServ/PHP7/php.ini"));
    EXPECT_EQ(key("DATABASE_CFG", "version.ver"), QLatin1String("9.2.2.12338"));
    EXPECT_EQ(key("DATABASE_CFG", "service_name"), QLatin1String("PostgreSQL 9.2"));
    EXPECT_EQ(key("DATABASE_CFG", "admin_name"), QLatin1String("postgres"));
    EXPECT_NE(key("DATABASE_CFG", "admin_pass"), DefaultSuperuserPassword());
}
