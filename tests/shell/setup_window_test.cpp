#include "platform/service_catalog.h"
#include "shell/f_setup.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/test_database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace vxt {
namespace {

QString env(const char *name, const char *fallback)
{
    const QByteArray value = qgetenv(name);
    return value.isEmpty() ? QString::fromLatin1(fallback) : QString::fromLocal8Bit(value);
}

class SetupWindowTest : public test::ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        setServiceCatalog(&services);
        QDir().mkpath(folder.file(u"etc"_qs));
        QDir().mkpath(folder.file(u"sys"_qs));
        window = std::make_unique<F_Setup>(mainWindow);
        window->windowsFolder = folder.file(u"etc"_qs);
        window->systemFolder = folder.file(u"sys"_qs);
    }
    void TearDown() override
    {
        window.reset();
        setServiceCatalog(nullptr);
        ShellTest::TearDown();
    }
    void installService(const QString &name, const QString &command)
    {
        services.list->append(ServiceUnit {name, {command}});
    }
    // A program that adds its arguments, one a line, to <path>.args.
    void recordingProgram(const QString &relative)
    {
        const QString path = folder.file(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        writeFile(relative,
                  "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> '"
                      + path.toLocal8Bit() + ".args'\n");
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QStringList argsOf(const QString &path)
    {
        QStringList lines = QString::fromLocal8Bit(readFile(path + u".args"_qs)).split(u'\n');
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }

    FakeServiceCatalog services;
    std::unique_ptr<F_Setup> window;
};

TEST_F(SetupWindowTest, HttpdConfGivesPortAndWebRoot)
{
    struct Case
    {
        const char *name;
        QByteArray conf;
        QString port;
        QString webRoot;
    };
    const Case cases[] = {
        {"both directives", "ServerRoot \"/srv\"\nListen 8080\nDocumentRoot /srv/www\n", u"8080"_qs,
         u"/srv/www/"_qs},
        {"no Listen keeps the port", "DocumentRoot /srv/www/\n", u"444"_qs, u"/srv/www/"_qs},
        {"comma in DocumentRoot", "Listen 81\nDocumentRoot /srv/a,b\n", u"80"_qs,
         u"/opt/AppServ/www/"_qs},
        {"Listen from a Define",
         "Define CFG_Apache_Listen 81\nListen ${CFG_Apache_Listen}\n"
         "DocumentRoot /srv/www\n",
         u"81"_qs, u"/srv/www/"_qs},
        {"commented Listen",
         "#Listen 90\nListen 91\nDocumentRoot \"${CFG_Apache_DocumentRoot}\"\n"
         "Define CFG_AppServ_root /opt/x\n"
         "Define CFG_Apache_DocumentRoot ${CFG_AppServ_root}/www\n",
         u"91"_qs, u"/opt/x/www/"_qs},
        {"address in Listen", "Listen 127.0.0.1:8080\nDocumentRoot /w\n", u"80"_qs, u"/w/"_qs},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(u"httpd.conf"_qs, c.conf);
        window->ApachePort = u"444"_qs;
        window->WebRootFolder = u"/kept/"_qs;
        window->toReadHttpdConf(folder.file(u"httpd.conf"_qs));
        EXPECT_EQ(window->ApachePort, c.port);
        EXPECT_EQ(window->WebRootFolder, c.webRoot);
    }
    EXPECT_EQ(F_Setup::DoGet_http_conf_List(QString(), folder.file(u"httpd.conf"_qs)), QString());
}

TEST_F(SetupWindowTest, DetectionDecidesEveryOption)
{
    installService(u"apache2"_qs, u"/srv/Apache2.2/bin/httpd -k start"_qs);
    writeFile(u"etc/php.ini"_qs, "[PHP]\r\nextension_dir=\"/srv/php5/ext\"\r\n");
    window->Form_Load();
    EXPECT_EQ(window->Caption, u"Corvane Manager( VXT-03 )");
    window->Next();
    EXPECT_EQ(window->page, F_Setup::Page::Components);
    EXPECT_TRUE(window->ApacheFound);
    EXPECT_EQ(window->ApacheFolder, u"/srv/Apache2.2/bin");
    EXPECT_TRUE(window->PHPFound);
    EXPECT_EQ(window->PHPFolder, u"/srv/php5/ext");
    EXPECT_FALSE(window->PostgreSQLFound);
    EXPECT_EQ(window->useExisting, (std::array<bool, 3> {true, true, false}));

    window->chooseOption(F_Setup::PostgreSQL, true);
    window->chooseOption(F_Setup::Apache, false);
    window->chooseOption(F_Setup::PHP, true); // agrees with the detection: no message
    ASSERT_EQ(prompts.shown.size(), 2);
    EXPECT_EQ(prompts.shown[0].text,
              u"NOT found PostgreSQL in Management PC.\r\nPlease install the new one."_qs);
    EXPECT_EQ(prompts.shown[1].text,
              u"Apache has been found in Management PC.\r\nPlease use the existing one."_qs);
    EXPECT_EQ(window->useExisting, (std::array<bool, 3> {true, true, false}));
    EXPECT_EQ(window->newEntriesVisible, (std::array<bool, 3> {false, false, true}));

    // Without php.ini in the system's folder there is no scripting engine to use.
    QFile::remove(folder.file(u"etc/php.ini"_qs));
    window->toDetectComponents();
    window->chooseOption(F_Setup::PHP, true);
    EXPECT_EQ(prompts.shown.last().text,
              u"NOT found PHP in Management PC.\r\nPlease install the new one."_qs);
    EXPECT_FALSE(window->useExisting[F_Setup::PHP]);
}

TEST_F(SetupWindowTest, EntryErrorsEndTheRunBeforeAnythingIsInstalled)
{
    struct Case
    {
        QString port;
        QString password;
        QString message;
    };
    const Case cases[] = {
        {u"70000"_qs, u"7mrk4PLQ"_qs, u"Invalid Apache port."_qs},
        {u"8a"_qs, u"7mrk4PLQ"_qs, u"Invalid Apache port."_qs},
        {u"80"_qs, u"1234567"_qs, u"Invalid PostgreSQL password."_qs},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message.toStdString() + " " + c.port.toStdString());
        window->Form_Load();
        window->Next();
        window->ApacheFolderEntry = folder.path() + u"srv"_qs;
        window->ApachePortEntry = c.port;
        window->NewPostgreSQLPasswordEntry = c.password;
        prompts.shown.clear();
        window->Install();
        ASSERT_EQ(prompts.shown.size(), 1);
        EXPECT_EQ(prompts.shown[0].text, c.message);
        EXPECT_FALSE(window->GoOn);
        EXPECT_FALSE(QFileInfo::exists(folder.file(u"srv"_qs)));
        EXPECT_FALSE(QFileInfo::exists(config()));
        EXPECT_EQ(window->page, F_Setup::Page::Components);
        EXPECT_TRUE(window->installEnabled);
        EXPECT_EQ(mainWindow.opens, 0);
    }
}

TEST_F(SetupWindowTest, NewComponentsAreInstalledUntilTheDriverFails)
{
    // The shipped component files.
    writeFile(u"dummy"_qs, "");
    QDir().mkpath(folder.file(u"ServerParts/Apache2.2/conf"_qs));
    writeFile(u"ServerParts/Apache2.2/conf/httpd.conf"_qs,
              "ServerRoot #####001\r\nLoadModule php5_module #####002\r\n"
              "DocumentRoot #####003\r\nScriptAlias /cgi-bin/ #####004\r\nAlias /icons/ #####005");
    recordingProgram(u"ServerParts/Apache2.2/bin/httpd"_qs);
    QDir().mkpath(folder.file(u"ServerParts/php5/ext"_qs));
    writeFile(u"ServerParts/php5/php.ini"_qs, "[PHP]\r\nextension_dir=x\r\n");
    writeFile(u"ServerParts/php5/ext/php_pgsql.dll"_qs, "lib");
    recordingProgram(u"ServerParts/PostgreSQL/Server/postgresql-9.0.3-2-windows.exe"_qs);

    window->Form_Load();
    window->Next();
    const QString base = folder.path() + u"srv/"_qs;
    window->ApacheFolderEntry = base;
    window->ApachePortEntry = u"8088"_qs;
    window->PHPFolderEntry = base;
    window->PostgreSQLFolderEntry = base + u"pg/"_qs;
    window->NewPostgreSQLPasswordEntry = u"pass word$1"_qs;
    window->Install();

    const QString apache = base + u"Apache2.2/"_qs;
    QStringList lines;
    ASSERT_FALSE(toGETTextFile(apache + u"conf/httpd.conf"_qs, lines).isEmpty());
    EXPECT_EQ(lines,
              (QStringList {u"ServerRoot "_qs + apache,
                            u"LoadModule php5_module "_qs + base + u"php5/php5apache2_2.dll"_qs,
                            u"DocumentRoot "_qs + base + u"www/"_qs,
                            u"ScriptAlias /cgi-bin/ "_qs + base + u"www/cgi-bin/"_qs,
                            u"Alias /icons/ "_qs + base + u"icons/"_qs}));
    EXPECT_TRUE(QFileInfo(base + u"www"_qs).isDir());
    // The copied program ran (it records beside the shipped one): the service install,
    // then the restart.
    EXPECT_EQ(argsOf(folder.file(u"ServerParts/Apache2.2/bin/httpd"_qs)),
              (QStringList {u"-k"_qs, u"install"_qs, u"-n"_qs, u"Apache2.2"_qs, u"-f"_qs,
                            apache + u"conf/httpd.conf"_qs, u"-k"_qs, u"restart"_qs, u"-n"_qs,
                            u"Apache2.2"_qs}));

    const QString php = base + u"php5/"_qs;
    QString value;
    toGETIniFile(u"PHP"_qs, u"extension_dir"_qs, value, php + u"php.ini"_qs, 256);
    EXPECT_EQ(value, php + u"ext"_qs);
    toGETIniFile(u"Session"_qs, u"session.save_path"_qs, value, php + u"php.ini"_qs, 256);
    EXPECT_EQ(value, base + u"temp/"_qs);
    EXPECT_TRUE(QFileInfo(base + u"temp"_qs).isDir());
    EXPECT_TRUE(QFile::exists(folder.file(u"etc/php.ini"_qs)));
    EXPECT_TRUE(QFile::exists(folder.file(u"sys/php_pgsql.dll"_qs)));

    const QStringList installer
        = argsOf(folder.file(u"ServerParts/PostgreSQL/Server/postgresql-9.0.3-2-windows.exe"_qs));
    const qsizetype at = installer.indexOf(u"--superpassword"_qs);
    ASSERT_GE(at, 0);
    EXPECT_EQ(installer.value(at + 1), u"pass word$1");
    EXPECT_EQ(installer.value(installer.indexOf(u"--prefix"_qs) + 1), base + u"pg"_qs);
    EXPECT_EQ(installer.value(installer.indexOf(u"--datadir"_qs) + 1), base + u"pg/data"_qs);

    // There is no package installer of that name here.
    ASSERT_FALSE(prompts.shown.isEmpty());
    EXPECT_EQ(prompts.shown.last().text, u"CAN NOT install PostgreSQL driver.");
    EXPECT_EQ(window->page, F_Setup::Page::Failure);
    EXPECT_FALSE(QFileInfo::exists(config()));
    EXPECT_EQ(mainWindow.opens, 0);

    window->Back();
    EXPECT_EQ(window->page, F_Setup::Page::StartupSetting);
    EXPECT_TRUE(window->installEnabled);
}

TEST_F(SetupWindowTest, ApacheServiceThatCannotBeInstalledEndsTheRun)
{
    QDir().mkpath(folder.file(u"ServerParts/Apache2.2/conf"_qs));
    writeFile(u"ServerParts/Apache2.2/conf/httpd.conf"_qs, "ServerRoot #####001");
    window->Form_Load();
    window->Next();
    window->ApacheFolderEntry = folder.path() + u"srv/"_qs;
    window->Install();
    ASSERT_FALSE(prompts.shown.isEmpty());
    EXPECT_EQ(prompts.shown.last().text, u"CAN NOT install Apache.");
    EXPECT_EQ(window->page, F_Setup::Page::Failure);
}

TEST_F(SetupWindowTest, ExitQuestionUnloadsOnYesOnly)
{
    window->Form_Load();
    prompts.answers = {Prompt::Answer::No, Prompt::Answer::Yes};
    window->Cancel();
    EXPECT_TRUE(isWindowOpen(window.get()));
    EXPECT_EQ(prompts.shown.last().text,
              u"Are you sure to exist Corvane Manager start-up setting?");
    window->Close();
    EXPECT_FALSE(isWindowOpen(window.get()));
    EXPECT_EQ(mainWindow.opens, 0);
}

// With an existing database server: the run's server, as its administrator "postgres".
class SetupWindowDatabaseTest : public SetupWindowTest
{
protected:
    void SetUp() override
    {
        SetupWindowTest::SetUp();
        if (!probe.available())
            return;
        admin.open(test::connectionStringFor(u"postgres"_qs));
        // The run's administrator password is longer than the window accepts: an
        // administrator of the test's own with a password it takes.
        administrator
            = u"vxt_setup_admin_"_qs + QString::number(QCoreApplication::applicationPid());
        admin.execute(
            u"CREATE ROLE \"%1\" SUPERUSER LOGIN PASSWORD 'Admin-pw1'"_qs.arg(administrator));
        window->database().administrator = administrator;
        DBConnectionSettings &db = currentSettings().DB;
        db.Host = env("PGHOST", "localhost");
        db.Port = env("PGPORT", "5432");
        db.DatabaseTypeLetter = u"P"_qs;
        const QString suffix = QString::number(QCoreApplication::applicationPid());
        db.DatabaseName = u"db_Window_"_qs + suffix;
        db.UserName = u"VXT_window_"_qs + suffix;
        db.UserPassword = u"rolepass1"_qs;
        // A template of one section keeps the table creation short.
        writeFile(u"VXT-03_DBSchema.ini"_qs,
                  "[tb_3PHPDULogGroup]\r\nSQL_CREATE=CREATE TABLE \"tb_3PHPDULogGroup{$GID}\" "
                  "(\"Idx\" character varying(32) NOT NULL, PRIMARY KEY (\"Idx\"));\r\n");
        installService(u"apache2"_qs, folder.path() + u"apache/bin/httpd -k start"_qs);
        installService(u"postgresql"_qs, folder.path() + u"pg/bin/pg_ctl start"_qs);
        writeFile(u"etc/php.ini"_qs,
                  "[PHP]\r\nextension_dir=" + folder.path().toLocal8Bit() + "php/ext\r\n");
        QDir().mkpath(folder.file(u"apache/conf"_qs));
        writeFile(u"apache/conf/httpd.conf"_qs, "Listen 8181\nDocumentRoot /srv/web\n");
    }
    void TearDown() override
    {
        if (admin.isOpen()) {
            const DBConnectionSettings &db = currentSettings().DB;
            admin.execute(u"DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)"_qs.arg(db.DatabaseName));
            admin.execute(u"DROP ROLE IF EXISTS \"%1\""_qs.arg(db.UserName));
            admin.execute(u"DROP ROLE IF EXISTS \"%1\""_qs.arg(administrator));
            admin.close();
        }
        SetupWindowTest::TearDown();
    }
    void runWithExistingComponents()
    {
        window->Form_Load();
        window->Next();
        window->ExistingPostgreSQLPasswordEntry = u"Admin-pw1"_qs;
        window->Install();
    }

    test::TestDatabase probe;
    DbConnection admin;
    QString administrator;
};

#define REQUIRE_ADMIN()                                                                            \
    VXT_REQUIRE_DATABASE(probe);                                                                   \
    if (!admin.isOpen())                                                                           \
        GTEST_SKIP() << "no administrator connection";

TEST_F(SetupWindowDatabaseTest, SuccessfulRunRecordsTheComponentsAndOpensTheMainWindow)
{
    REQUIRE_ADMIN();
    runWithExistingComponents();

    EXPECT_TRUE(window->SetupSucceeded);
    EXPECT_EQ(mainWindow.opens, 1);
    EXPECT_FALSE(isWindowOpen(window.get()));
    EXPECT_EQ(window->progress, 100);
    EXPECT_EQ(get(u"VXT"_qs, u"Setup"_qs), u"1");
    EXPECT_EQ(get(u"Apache"_qs, u"Path"_qs), folder.path() + u"apache/"_qs);
    EXPECT_EQ(get(u"Apache"_qs, u"Port"_qs), u"8181");
    EXPECT_EQ(get(u"Apache"_qs, u"WebPath"_qs), u"/srv/web/");
    EXPECT_EQ(get(u"PHP"_qs, u"Path"_qs), folder.path() + u"php/"_qs);
    EXPECT_EQ(get(u"PostgreSQL"_qs, u"Path"_qs), folder.path() + u"pg/"_qs);
    EXPECT_EQ(systemState().ApachePort, u"8181");
    DbConnection product;
    const DBConnectionSettings &db = currentSettings().DB;
    product.open(test::connectionStringFor(db.DatabaseName));
    EXPECT_TRUE(product.tables().contains(u"tb_3PHPDULogGroup50"_qs));
}

TEST_F(SetupWindowDatabaseTest, ExistingDatabaseOrRoleStopsTheRun)
{
    REQUIRE_ADMIN();
    const DBConnectionSettings &db = currentSettings().DB;
    admin.execute(u"CREATE DATABASE \"%1\""_qs.arg(db.DatabaseName));
    runWithExistingComponents();
    ASSERT_FALSE(prompts.shown.isEmpty());
    EXPECT_EQ(prompts.shown.last().text,
              u"Database \""_qs + db.DatabaseName
                  + u"\" is already exist.\r\nPlease rename or delete the databse before "
                    "continue the installation."_qs);
    EXPECT_EQ(window->page, F_Setup::Page::Failure);

    admin.execute(u"DROP DATABASE \"%1\""_qs.arg(db.DatabaseName));
    admin.execute(u"CREATE ROLE \"%1\""_qs.arg(db.UserName));
    window->Back();
    window->Next();
    window->Install();
    EXPECT_EQ(prompts.shown.last().text,
              u"User role \""_qs + db.UserName
                  + u"\" is already exist.\r\nPlease rename or delete the user role before "
                    "continue the installation."_qs);
    EXPECT_EQ(window->page, F_Setup::Page::Failure);
    EXPECT_FALSE(QFileInfo::exists(config()));
    EXPECT_EQ(mainWindow.opens, 0);
}

} // namespace
} // namespace vxt
