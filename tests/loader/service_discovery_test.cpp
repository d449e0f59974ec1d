#include "foundation/file_utilities.h"
#include "loader/service_discovery.h"
#include "tests/loader/loader_fixture.h"

#include <QStringEncoder>

using namespace vxt;
using namespace vxt::loader;

namespace {

class ServiceDiscovery : public test::LoaderTest
{
protected:
    void SetUp() override
    {
        LoaderTest::SetUp();
        httpd = at(QStringLiteral("AppServ/Apache2.4/bin/httpd"));
        pgCtl = at(QStringLiteral("pg/bin/pg_ctl"));
        installed(httpd, QStringLiteral("2.4.57"));
        installed(pgCtl, QStringLiteral("15.5"));
        write(config(),
              QStringLiteral("[APACHE_CFG]\r\nbin_file_full_path=%1\r\nversion.ver=2.4.57\r\n"
                             "[DATABASE_CFG]\r\nbin_file_full_path=%2\r\nversion.ver=15.5\r\n"
                             "[PostgreSQL]\r\nExePID=77\r\nExeStage=Old\r\n")
                  .arg(httpd, pgCtl)
                  .toUtf8());
        services.statusList = QList<ServiceStatus> {
            {QStringLiteral("cron.service"), QStringLiteral("/usr/sbin/cron -f"), 300, 0,
             QStringLiteral("Running")},
            {QStringLiteral("apache2.service"), httpd + QStringLiteral(" -k start"), 1234, 0,
             QStringLiteral("Running")},
            {QStringLiteral("postgresql@15-main.service"),
             QLatin1Char('"') + pgCtl + QStringLiteral("\" start -D /var/lib/pg"), 2345, 3,
             QStringLiteral("Stopped")},
        };
    }
    void installed(const QString &exe, const QString &version)
    {
        executable(exe);
        versions.versions.insert(exe, version);
    }
    QString key(const char *section, const char *name) const
    {
        return ini(config(), QString::fromLatin1(section), QString::fromLatin1(name));
    }
    void writeListing(const QString &path, const QString &text)
    {
        QStringEncoder utf16(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
        write(path, utf16.encode(text));
    }
    static QString row(const QString &name, const QString &exit, const QString &path,
                       const QString &pid, const QString &state)
    {
        return name.leftJustified(56) + exit.leftJustified(10) + path.leftJustified(100)
            + pid.leftJustified(11) + state.leftJustified(15) + QStringLiteral("\r\n");
    }

    QString httpd;
    QString pgCtl;
};

} // namespace

TEST_F(ServiceDiscovery, ListingIsReadByItsColumns)
{
    const QString path = at(QStringLiteral("listing.txt"));
    writeListing(path,
                 QStringLiteral("\r\n")
                     + row(QStringLiteral("DisplayName"), QStringLiteral("ExitCode"),
                           QStringLiteral("PathName"), QStringLiteral("ProcessId"),
                           QStringLiteral("State"))
                     + row(QStringLiteral("Web Server"), QStringLiteral("0"),
                           QLatin1Char('"') + httpd + QStringLiteral("\" -k run"),
                           QStringLiteral("1234"), QStringLiteral("Running"))
                     + row(QStringLiteral("Broken"), QStringLiteral("1077"),
                           QStringLiteral("\"/opt/x/bin/tool -k"), QStringLiteral("0"),
                           QStringLiteral("Stopped"))
                     + row(QString(), QStringLiteral("0"), QStringLiteral("/usr/sbin/sshd -D"),
                           QStringLiteral("55"), QStringLiteral("Running"))
                     + QStringLiteral("\r\n"));
    EXPECT_FALSE(Read_wmic_output_file(path).isEmpty());
    ASSERT_EQ(maxListProcess(), 2); // the line without a name falls out of its columns
    const ProcessEntry &web = ListProcess()[0];
    EXPECT_EQ(web.DisplayName, QLatin1String("Web Server"));
    EXPECT_EQ(web.ExitCode, 0);
    EXPECT_EQ(web.ProcessId, 1234);
    EXPECT_EQ(web.ExePID, 1234);
    EXPECT_EQ(web.ExeStage, QLatin1String("Running"));
    EXPECT_EQ(web.ExeNameStr, QLatin1String("httpd"));
    EXPECT_EQ(web.ExePathStr, at(QStringLiteral("AppServ/Apache2.4/bin/")));
    EXPECT_EQ(web.ExeVerStr, QLatin1String("2.4.57"));
    const ProcessEntry &broken = ListProcess()[1];
    EXPECT_EQ(broken.ExitCode, 1077);
    EXPECT_EQ(broken.PathName, QLatin1String("\"/opt/x/bin/tool -k"));
    EXPECT_TRUE(broken.ExeNameStr.isEmpty());
    EXPECT_EQ(broken.ExePID, -1);
    EXPECT_TRUE(ListProcess()[2].DisplayName.isEmpty()); // reset
    EXPECT_TRUE(prompt.shown.isEmpty());
}

TEST_F(ServiceDiscovery, NarrowNameColumnHidesTheHeader)
{
    const QString path = at(QStringLiteral("listing.txt"));
    writeListing(path,
                 QStringLiteral("DisplayName  ExitCode  PathName  ProcessId  State\r\n"
                                "cron         0         /usr/sbin/cron 300  Running\r\n"));
    EXPECT_FALSE(Read_wmic_output_file(path).isEmpty());
    EXPECT_EQ(maxListProcess(), 0);
}

TEST_F(ServiceDiscovery, MoreThanAThousandServicesFailTheReading)
{
    const QString path = at(QStringLiteral("listing.txt"));
    QString text
        = row(QStringLiteral("DisplayName"), QStringLiteral("ExitCode"), QStringLiteral("PathName"),
              QStringLiteral("ProcessId"), QStringLiteral("State"));
    for (int i = 0; i < 1001; ++i)
        text += row(QStringLiteral("s") + QString::number(i), QStringLiteral("0"),
                    QStringLiteral("/bin/x"), QString::number(i), QStringLiteral("Running"));
    writeListing(path, text);
    EXPECT_EQ(Read_wmic_output_file(path), QString());
    EXPECT_EQ(maxListProcess(), 0);
    ASSERT_EQ(prompt.shown.size(), 1);
    EXPECT_TRUE(
        prompt.shown[0].text.startsWith(QLatin1String("ERROR_Read_wmic_output_file : Desc=")));
    EXPECT_TRUE(prompt.shown[0].text.endsWith(QLatin1String("erl=5")));
}

TEST_F(ServiceDiscovery, BuiltInListingComesFromTheServiceManager)
{
    EXPECT_TRUE(DoProcHandler_Refresh_ListProcess());
    ASSERT_EQ(maxListProcess(), 3);
    EXPECT_EQ(ListProcess()[2].DisplayName, QLatin1String("postgresql@15-main.service"));
    EXPECT_EQ(ListProcess()[2].ExeNameStr, QLatin1String("pg_ctl"));
    EXPECT_EQ(ListProcess()[2].ExitCode, 3);
    EXPECT_TRUE(QFileInfo::exists(at(QStringLiteral("wmic_services.txt"))));

    services.statusList = QList<ServiceStatus> {};
    EXPECT_FALSE(DoProcHandler_Refresh_ListProcess());
    EXPECT_EQ(maxListProcess(), 0);
    ASSERT_EQ(prompt.shown.size(), 1);
    EXPECT_TRUE(prompt.shown[0].text.startsWith(
        QLatin1String("ERROR_DoProcHandler_Refresh_ListProcess, maxListProcess(0) : ")));
}

TEST_F(ServiceDiscovery, ConfiguredCommandWritesTheListingFile)
{
    setShellPollInterval(20);
    const QString script = at(QStringLiteral("list.sh"));
    write(script, "#!/bin/sh\ncp \"$1\" \"$2\"\n");
    QFile::setPermissions(script, QFile::permissions(script) | QFileDevice::ExeOwner);
    const QString prepared = at(QStringLiteral("prepared.txt"));
    writeListing(prepared, serviceListingText(*services.statusList));
    write(config(),
          read(config())
              + QStringLiteral("[INFO]\r\nwmic_services_cmd=%1 %2 {$WMIC_OUTPUT_PATH}\r\n"
                               "wmic_services_output={$AppServ}out list.txt\r\n")
                    .arg(script, prepared)
                    .toUtf8());
    activeConfig().AppServBase = at(QStringLiteral("base/"));
    QDir().mkpath(at(QStringLiteral("base")));
    EXPECT_FALSE(GetProcessHandleByWMIC().isEmpty());
    EXPECT_EQ(maxListProcess(), 3);
    EXPECT_TRUE(QFileInfo::exists(at(QStringLiteral("base/out list.txt"))));

    // A command that writes nothing.
    QFile::remove(prepared);
    EXPECT_EQ(GetProcessHandleByWMIC(), QString());
    EXPECT_EQ(maxListProcess(), 0);
    EXPECT_EQ(
        shownTexts(),
        (QStringList {QStringLiteral("Not Found file ") + at(QStringLiteral("base/out list.txt")),
                      QStringLiteral("ERROR_GetProcessHandleByWMIC, error_code=2")}));
    setShellPollInterval(1000);
}

TEST_F(ServiceDiscovery, CommandThatCannotStartOrDoesNotEndFailsTheListing)
{
    const QByteArray settings = read(config());
    write(config(),
          settings + "[INFO]\r\nwmic_services_cmd=" + at(QStringLiteral("missing")).toUtf8()
              + " {$WMIC_OUTPUT_PATH}\r\n");
    EXPECT_EQ(GetProcessHandleByWMIC(), QString());
    EXPECT_EQ(maxListProcess(), 0);

    // 601 polls, shortened to a millisecond each, while the program sleeps on.
    setShellPollInterval(1);
    write(config(), settings + "[INFO]\r\nwmic_services_cmd=/bin/sleep 2\r\n");
    EXPECT_EQ(GetProcessHandleByWMIC(), QString());
    setShellPollInterval(1000);
    EXPECT_EQ(shownTexts(),
              (QStringList {QStringLiteral("ERROR_GetProcessHandleByWMIC, error_code=99"),
                            QStringLiteral("ERROR_GetProcessHandleByWMIC, error_code=1")}));
}

TEST_F(ServiceDiscovery, StoppedDatabaseServerIsStartedOnYes)
{
    prompt.answers = {Prompt::Answer::Yes};
    EXPECT_TRUE(CheckComponentServices(config()));
    EXPECT_EQ(key("Apache", "ExePID"), QLatin1String("1234"));
    EXPECT_EQ(key("Apache", "ExeStage"), QLatin1String("Running"));
    EXPECT_EQ(key("PostgreSQL", "ExePID"), QLatin1String("2345"));
    EXPECT_EQ(key("PostgreSQL", "ExeStage"), QLatin1String("Stopped"));
    ASSERT_EQ(prompt.shown.size(), 1);
    EXPECT_EQ(prompt.shown[0].text,
              QStringLiteral("Service : ") + pgCtl
                  + QStringLiteral(" is NOT running!\r\nStart the service now?"));
    EXPECT_EQ(services.startRequests, QStringList {QStringLiteral("postgresql@15-main.service")});
    EXPECT_EQ(ComponentServices()[1].ExitCode, 3);
    EXPECT_EQ(ComponentServices()[1].DisplayName, QLatin1String("postgresql@15-main.service"));
    EXPECT_TRUE(ComponentServices()[2].ExeNameStr.isEmpty());
}

TEST_F(ServiceDiscovery, DeclinedStartEndsTheCheck)
{
    prompt.answers = {Prompt::Answer::No};
    EXPECT_FALSE(CheckComponentServices(config()));
    EXPECT_EQ(shownTexts().last(),
              QStringLiteral("Service is stopped!\r\nPath : ") + pgCtl
                  + QStringLiteral("\r\nVer. : 15.5"));
    EXPECT_TRUE(services.startRequests.isEmpty());
}

TEST_F(ServiceDiscovery, MismatchedWebServerLeavesTheDatabaseServerUnexamined)
{
    struct Case
    {
        const char *what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"version",
         [&] {
             versions.versions.insert(httpd, QStringLiteral("2.4.58"));
         }},
        {"letter case",
         [&] {
             (*services.statusList)[1].commandLine = httpd.toUpper() + QStringLiteral(" -k");
         }},
        {"process id 0",
         [&] {
             (*services.statusList)[1].processId = 0;
         }},
    };
    for (const Case &c : cases) {
        SetUp();
        prompt.shown.clear();
        c.change();
        EXPECT_FALSE(CheckComponentServices(config())) << c.what;
        EXPECT_EQ(
            shownTexts(),
            QStringList {QStringLiteral("Not found service or mismatched version !\r\nPath : ")
                         + httpd + QStringLiteral("\r\nVer. : 2.4.57")})
            << c.what;
        EXPECT_EQ(key("PostgreSQL", "ExePID"), QLatin1String("77")) << c.what;
        EXPECT_EQ(key("Apache", "ExePID"), QLatin1String("#NULL")) << c.what;
    }
}

TEST_F(ServiceDiscovery, StoppedWebServerDeclinedShowsItsOwnText)
{
    (*services.statusList)[1].state = QStringLiteral("Stopped");
    prompt.answers = {Prompt::Answer::No};
    EXPECT_FALSE(CheckComponentServices(config()));
    EXPECT_EQ(shownTexts().last(),
              QStringLiteral("Service is stopped !\r\nPath : ") + httpd
                  + QStringLiteral("\r\nVer. : 2.4.57"));
    EXPECT_EQ(prompt.shown.size(), 2); // the database server was not asked about
    EXPECT_EQ(key("Apache", "ExeStage"), QLatin1String("Stopped"));
}

TEST_F(ServiceDiscovery, BackslashesInTheConfiguredPathStillMatch)
{
    QString windowsStyle = pgCtl;
    windowsStyle.replace(QLatin1Char('/'), QLatin1Char('\\'));
    write(config(),
          QStringLiteral("[APACHE_CFG]\r\nbin_file_full_path=%1\r\nversion.ver=2.4.57\r\n"
                         "[DATABASE_CFG]\r\nbin_file_full_path=%2\r\nversion.ver=15.5\r\n")
              .arg(httpd, windowsStyle)
              .toUtf8());
    (*services.statusList)[2].state = QStringLiteral("Running");
    EXPECT_TRUE(CheckComponentServices(config()));
    EXPECT_TRUE(prompt.shown.isEmpty());
}

TEST_F(ServiceDiscovery, MissingSettingOrEmptyListFailsSilently)
{
    write(config(), "[APACHE_CFG]\r\nbin_file_full_path=/x/httpd\r\nversion.ver=2.4\r\n");
    EXPECT_FALSE(CheckComponentServices(config()));
    write(config(),
          QStringLiteral("[APACHE_CFG]\r\nbin_file_full_path=%1\r\nversion.ver=2.4.57\r\n"
                         "[DATABASE_CFG]\r\nbin_file_full_path=%2\r\nversion.ver=15.5\r\n")
              .arg(httpd, pgCtl)
              .toUtf8());
    services.statusList = QList<ServiceStatus> {};
    EXPECT_FALSE(CheckComponentServices(config()));
    EXPECT_TRUE(prompt.shown.isEmpty());
}
