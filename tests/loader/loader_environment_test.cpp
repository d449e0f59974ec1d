#include "loader/loader_environment.h"
#include "tests/loader/loader_fixture.h"

using namespace vxt;
using namespace vxt::loader;

namespace {

class LoaderEnvironment : public test::LoaderTest
{
protected:
    LoaderConfigRecord &r() { return activeConfig(); }
};

QString joined(std::initializer_list<const char *> parts)
{
    QStringList list;
    for (const char *part : parts)
        list.append(QString::fromUtf8(part));
    return list.join(QChar(31));
}

} // namespace

TEST_F(LoaderEnvironment, AccessTestRewritesTheWholeSection)
{
    write(config(),
          "[VXT]\r\nSetup=1\r\n[Enviroment]\r\nstale=1\r\nlast_access=old\r\n[DB]\r\nHost=h\r\n");
    loader::SetAppVersionInfo(0);
    r().OsName = QStringLiteral("Debian GNU/Linux 12");
    r().OsVersion = QStringLiteral("6.1.0");
    ASSERT_TRUE(DoTest_access_right(config(), 0));
    const QString file = QString::fromLatin1(read(config()));
    const qsizetype start = file.indexOf(QLatin1String("[Enviroment]"));
    ASSERT_GE(start, 0);
    QStringList keys;
    for (const QString &line : file.mid(start).split(QStringLiteral("\r\n")).mid(1)) {
        if (line.startsWith(QLatin1Char('[')))
            break;
        if (!line.isEmpty())
            keys.append(line.section(QLatin1Char('='), 0, 0));
    }
    EXPECT_EQ(keys,
              (QStringList {QStringLiteral("last_access"), QStringLiteral("app_build_ver"),
                            QStringLiteral("app_version"), QStringLiteral("app_model"),
                            QStringLiteral("app_solution_name"), QStringLiteral("OS_name"),
                            QStringLiteral("OS_build_number"), QStringLiteral("OS_Version"),
                            QStringLiteral("OS_CSDVersion"), QStringLiteral("OS_Country_code")}));
    const QString env = QStringLiteral("Enviroment");
    EXPECT_EQ(ini(config(), env, QStringLiteral("last_access")),
              QLatin1String("2026/12/31,10:20:30"));
    EXPECT_EQ(ini(config(), env, QStringLiteral("app_version")), QLatin1String("K817T2"));
    EXPECT_EQ(ini(config(), env, QStringLiteral("app_build_ver")), r().AppVersion);
    EXPECT_EQ(ini(config(), env, QStringLiteral("OS_name")), QLatin1String("Debian GNU/Linux 12"));
    EXPECT_EQ(ini(config(), QStringLiteral("DB"), QStringLiteral("Host")), QLatin1String("h"));
    EXPECT_TRUE(prompt.shown.isEmpty());
}

TEST_F(LoaderEnvironment, AccessTestFailsWhenTheFileCannotBeWritten)
{
    QDir().mkpath(config());
    EXPECT_FALSE(DoTest_access_right(config(), 0));
    EXPECT_EQ(shownTexts(),
              QStringList {QStringLiteral("ERROR_DoTest_access_right, error_code=97")});
}

TEST_F(LoaderEnvironment, DebugSwitchesFollowTheirKinds)
{
    write(config(),
          "[DEBUG_CFG]\r\nshow_error_popmsg=on\r\nlog_error_tofile=1\r\n"
          "show_install_button=no\r\nrect_logging=1\r\n"
          "debug_sync_rtc_compare_value=abc\r\ndebug_pdu_log_todb_interval= 12 \r\n"
          "debug_php_session_gc_maxlifetime=forever\r\n");
    ASSERT_TRUE(ReadDebugConfig(config(), 0));
    EXPECT_EQ(r().show_error_popmsg, QLatin1String("0"));
    EXPECT_EQ(r().log_error_tofile, QLatin1String("1"));
    EXPECT_EQ(r().show_install_button, QLatin1String("1"));
    EXPECT_EQ(r().RectLogging, -1);
    EXPECT_EQ(r().debug_sync_rtc_compare_value, 15);
    EXPECT_EQ(r().debug_pdu_log_todb_interval, 12);
    EXPECT_EQ(r().debug_php_session_gc_maxlifetime, QLatin1String("31536000"));
    EXPECT_EQ(r().debug_php_session_name, QLatin1String("KRSESSID"));
    EXPECT_EQ(r().show_debugOption_sysTrayMenu, QLatin1String("0"));

    write(config(), "[DEBUG_CFG]\r\nshow_install_button=0\r\n");
    ASSERT_TRUE(ReadDebugConfig(config(), 0));
    EXPECT_EQ(r().show_install_button, QLatin1String("0"));
    EXPECT_EQ(r().show_service_button, QLatin1String("0"));
}

TEST_F(LoaderEnvironment, NumberOutsideSixteenBitsStopsTheReading)
{
    write(config(),
          "[DEBUG_CFG]\r\ndebug_pdu_log_todb_interval=40000\r\n"
          "debug_outlet_log_todb_interval=7\r\nlog_error_tofile=1\r\n");
    r().debug_outlet_log_todb_interval = 99;
    EXPECT_FALSE(ReadDebugConfig(config(), 0));
    EXPECT_EQ(r().log_error_tofile, QLatin1String("1")); // read before the bad key
    EXPECT_EQ(r().debug_outlet_log_todb_interval, 99); // after it: left as it was
    EXPECT_TRUE(prompt.shown.isEmpty());
}

TEST_F(LoaderEnvironment, OsTextNeedsItsExactNumberOfParts)
{
    ASSERT_TRUE(ParseOsInfo(0, joined({"19045", "Windows 10", "1", "", "10.0.19045"}), false));
    EXPECT_EQ(r().OsBuildNumber, QLatin1String("19045"));
    EXPECT_EQ(r().OsName, QLatin1String("Windows 10"));
    EXPECT_EQ(r().OsCountryCode, QLatin1String("1"));
    EXPECT_EQ(r().OsVersion, QLatin1String("10.0.19045"));
    EXPECT_TRUE(r().OsArchitecture.isEmpty());

    ASSERT_TRUE(ParseOsInfo(0, joined({"1", "n", "c", "s", "6.1.7601", "64-bit"}), true));
    EXPECT_EQ(r().OsArchitecture, QLatin1String("64-bit"));
    EXPECT_EQ(r().OsVersion, QLatin1String("6.1.7601"));

    ASSERT_TRUE(ParseOsInfo(0, joined({"1", "n", "c", "s", "6.1.7601", "64-bit"}), false));
    EXPECT_TRUE(r().OsName.isEmpty());
    EXPECT_TRUE(r().OsVersion.isEmpty());
    EXPECT_TRUE(r().OsArchitecture.isEmpty());
    ASSERT_TRUE(ParseOsInfo(0, QString(), false));
    EXPECT_TRUE(r().OsBuildNumber.isEmpty());
}

TEST_F(LoaderEnvironment, OsClassComesFromTheMajorVersion)
{
    const std::pair<const char *, qint16> cases[] = {
        {"6.1.7601", 6}, {"10.0.19045", 10}, {"5.1.2600", 5}, {"", 10},
        {".5", 10},      {"5", 10},          {"7.3.0", 10},
    };
    for (const auto &[version, expected] : cases) {
        r().OsVersion = QString::fromLatin1(version);
        EXPECT_EQ(GetOSMajorVersion(0), expected) << version;
    }
}

TEST_F(LoaderEnvironment, InstallerDefaultsFollowTheMachine)
{
    r().AppFolder = at(QStringLiteral("prog"));
    write(config(), "");
    struct Case
    {
        const char *architecture, *version, *apache, *apacheService, *pgsqlService, *pgsql, *odbc;
    };
    const Case cases[] = {
        {"", "5.1.2600", "Installer_apache2.4_xp.msi", "Apache 2.4", "PostgreSQL-9.5",
         "postgresql-9.5.3-1-win_x86.exe", "psqlodbc_x86.msi"},
        {"64-bit", "10.0", "Installer_apache2.4_x64.msi", "Apache 2.4_x64", "PostgreSQL-10.0_x64",
         "postgresql-10.3-1-win_x64.exe", "psqlodbc_x64.msi"},
        {"32-bit", "10.0", "Installer_apache2.4_x86.msi", "Apache 2.4_x86", "PostgreSQL-9.5_x86",
         "postgresql-9.5.3-1-win_x86.exe", "psqlodbc_x86.msi"},
        {"", "", "Installer_apache2.4_x86.msi", "Apache 2.4_x86", "PostgreSQL-9.5_x86",
         "postgresql-9.5.3-1-win_x86.exe", "psqlodbc_x86.msi"},
    };
    for (const Case &c : cases) {
        r().OsArchitecture = QString::fromLatin1(c.architecture);
        r().OsVersion = QString::fromLatin1(c.version);
        PhpVersionText() = QStringLiteral("8.1");
        ASSERT_TRUE(DoRead_INSTALLER_default(config(), 0));
        EXPECT_EQ(r().Apache.InstallerFile, QLatin1String(c.apache)) << c.architecture << c.version;
        EXPECT_EQ(r().ApacheInstallerService, QLatin1String(c.apacheService));
        EXPECT_EQ(r().PgsqlInstallerService, QLatin1String(c.pgsqlService));
        EXPECT_EQ(r().Pgsql.InstallerFile, QLatin1String(c.pgsql));
        EXPECT_EQ(r().OdbcInstallerFile, QLatin1String(c.odbc));
    }
    EXPECT_EQ(r().Apache.InstallerFolder, r().AppFolder + QStringLiteral("/Installer/Apache/"));
    EXPECT_EQ(r().Apache.InstallerPath,
              r().AppFolder + QStringLiteral("/Installer/Apache/Installer_apache2.4_x86.msi"));
    EXPECT_EQ(r().Msvc17InstallerPath,
              r().AppFolder + QStringLiteral("/Installer/MSVC17/vc_redist.x86.exe"));
    EXPECT_EQ(r().OdbcInstallerFolder, r().AppFolder + QStringLiteral("/Installer/PostgreSQL/"));

    // An engine version beginning with 5 reads its own key, with its own default.
    r().OsArchitecture = QStringLiteral("64-bit");
    PhpVersionText() = QStringLiteral("5.6");
    ASSERT_TRUE(DoRead_INSTALLER_default(config(), 0));
    EXPECT_EQ(r().Php.InstallerFile, QLatin1String("Installer_php5.4.msi"));
    write(config(), "[PHP_INSTALLER]\r\nphp5_installer= old.msi \r\nphp_installer=new.msi\r\n");
    ASSERT_TRUE(DoRead_INSTALLER_default(config(), 0));
    EXPECT_EQ(r().Php.InstallerFile, QLatin1String("old.msi"));
    PhpVersionText() = QStringLiteral("8.1");
    ASSERT_TRUE(DoRead_INSTALLER_default(config(), 0));
    EXPECT_EQ(r().Php.InstallerFile, QLatin1String("new.msi"));
    EXPECT_TRUE(prompt.shown.isEmpty());
}

TEST_F(LoaderEnvironment, SingleKeyReaderTrimsAndGivesEmptyForMissing)
{
    write(config(), "[INFO]\r\nwmic_osinfo_output=  {$AppServ}os.ini  \r\n");
    EXPECT_EQ(DoRead_INIFile_thisItem(config(), 0, QStringLiteral("INFO"),
                                      QStringLiteral("wmic_osinfo_output")),
              QLatin1String("{$AppServ}os.ini"));
    EXPECT_EQ(DoRead_INIFile_thisItem(config(), 0, QStringLiteral("INFO"),
                                      QStringLiteral("wmic_osinfo_cmd")),
              QString());
    EXPECT_TRUE(prompt.shown.isEmpty());
}
