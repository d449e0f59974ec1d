#include "loader/product_profile.h"
#include "platform/failure.h"
#include "tests/loader/loader_fixture.h"

#include <QRegularExpression>

using namespace vxt;
using namespace vxt::loader;

TEST(ProductProfile, NumbersSelectTheirProfiles)
{
    struct Case
    {
        qint16 number;
        const char *code, *model, *build, *role, *database;
    };
    const Case cases[] = {
        {4, "VXT", "VXT-03", "K817T2", "vxt-03", "db_VXT-03"},
        {1, "PLX", "PLX-04", "K605T8", "plx-04", "db_PLX-04"},
        {2, "HTQ", "HTQ-04", "K606T4", "htq-04", "db_HTQ-04"},
        {3, "QMR", "QMR-04", "K817T27", "qmr-04", "db_QMR-04"},
        {0, "QMR", "QMR-04", "K817T27", "qmr-04", "db_QMR-04"},
        {-1, "QMR", "QMR-04", "K817T27", "qmr-04", "db_QMR-04"},
    };
    for (const Case &c : cases) {
        SelectProductProfile(c.number);
        const ProductProfileRecord &p = ProductProfile();
        EXPECT_EQ(p.ProductCode, QLatin1String(c.code)) << c.number;
        EXPECT_EQ(p.ProductModel, QLatin1String(c.model));
        EXPECT_EQ(p.ProductBuildCode, QLatin1String(c.build));
        EXPECT_EQ(p.DefaultDbRole, QLatin1String(c.role));
        EXPECT_EQ(p.DefaultDbRolePassword, p.DefaultDbRole);
        EXPECT_EQ(p.DefaultDbName, QLatin1String(c.database));
        EXPECT_EQ(p.DefaultDbPort, QLatin1String("5432"));
        EXPECT_TRUE(p.ModelLabelPrefix.isEmpty());
    }
    SelectProductProfile(4);
    EXPECT_EQ(ProductProfile().ProductDisplayName, QLatin1String("Corvane Manager"));
}

TEST(ProductProfile, VersionRecordTakesTheProfileAndTheProgramsVersion)
{
    resetLoaderState();
    SelectProductProfile(4);
    loader::SetAppVersionInfo(0);
    const LoaderConfigRecord &r = loaderConfig(0);
    EXPECT_EQ(r.AppModel, QLatin1String("VXT-03"));
    EXPECT_EQ(r.AppBuildCode, QLatin1String("K817T2"));
    EXPECT_EQ(r.AppDisplayName, QLatin1String("Corvane Manager"));
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+$")).match(r.AppVersion).hasMatch())
        << r.AppVersion.toStdString();
    EXPECT_THROW(loader::SetAppVersionInfo(2), IndexOutOfRange);
    EXPECT_THROW(loader::SetAppVersionInfo(-1), IndexOutOfRange);
}

TEST(ProductProfile, SplitVersionKeepsUpToFourParts)
{
    struct Case
    {
        const char *text, *major, *minor, *revision, *build;
    };
    const Case cases[] = {
        {"9.2.2.12338", "9", "2", "2", "12338"},
        {"x.x", "x", "x", "", ""},
        {"10", "10", "", "", ""},
        {"", "", "", "", ""},
        {"1.2.3.4.5", "1", "2", "3", "4"},
        {"7.1.11", "7", "1", "11", ""},
    };
    for (const Case &c : cases) {
        QString major = QStringLiteral("old"), minor, revision, build;
        SplitVersion(QLatin1String(c.text), major, minor, revision, build);
        EXPECT_EQ(QStringList({major, minor, revision, build}),
                  QStringList({QLatin1String(c.major), QLatin1String(c.minor),
                               QLatin1String(c.revision), QLatin1String(c.build)}))
            << c.text;
    }
}

TEST(ProductProfile, AppServRootIsTheFirstAppServFolderOrTheParent)
{
    const char *cases[][2] = {
        {"/opt/AppServ/www/VXT-03", "/opt/AppServ/"},
        {"/opt/AppServ/www/VXT-03/", "/opt/AppServ/"},
        {"/srv/tools/loader", "/srv/tools/"},
        {"/srv/appserv/x", "/srv/appserv/"}, // the name is compared in its exact case
        {"/tools", "/"},
        {"/", ""},
        {"", ""},
        {"C:\\AppServ\\www\\VXT-03", "C:/AppServ/"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GetAppServRootPath(QLatin1String(c[0])), QLatin1String(c[1])) << c[0];
}

class ExeVersionFolderTest : public test::LoaderTest
{
};

TEST_F(ExeVersionFolderTest, RecognisesTheComponentByItsExecutable)
{
    const QString php = at(QStringLiteral("php7.1/php"));
    const QString httpd = at(QStringLiteral("Apache2.4/bin/httpd"));
    const QString plain = at(QStringLiteral("plain/tool"));
    executable(php);
    executable(httpd);
    executable(plain);
    versions.versions.insert(php, QStringLiteral("7.1.11.0"));
    versions.versions.insert(httpd, QStringLiteral("2.4.20.0"));

    QString version, major, minor, revision, build, prefix = QStringLiteral("given"), folderName,
                                                    fileName, folderPath;
    ASSERT_TRUE(DoCheck_ExeVersionFolder(php, version, major, minor, revision, build, prefix,
                                         folderName, fileName, folderPath));
    EXPECT_EQ(version, QLatin1String("7.1.11.0"));
    EXPECT_EQ(fileName, QLatin1String("php"));
    EXPECT_EQ(folderName, QLatin1String("php7.1"));
    EXPECT_EQ(folderPath, at(QStringLiteral("php7.1/")));
    EXPECT_EQ(prefix, QLatin1String("php"));

    prefix = QStringLiteral("Apache");
    ASSERT_TRUE(DoCheck_ExeVersionFolder(httpd, version, major, minor, revision, build, prefix,
                                         folderName, fileName, folderPath));
    EXPECT_EQ(folderName, QLatin1String("bin"));
    EXPECT_EQ(prefix, QLatin1String("Apache")); // the version is on the folder above "bin"

    // Without a version, or without the file, nothing changes.
    version = QStringLiteral("kept");
    EXPECT_FALSE(DoCheck_ExeVersionFolder(plain, version, major, minor, revision, build, prefix,
                                          folderName, fileName, folderPath));
    EXPECT_FALSE(DoCheck_ExeVersionFolder(at(QStringLiteral("none/httpd")), version, major, minor,
                                          revision, build, prefix, folderName, fileName,
                                          folderPath));
    EXPECT_EQ(version, QLatin1String("kept"));

    QString name = QStringLiteral("n"), folderOf = QStringLiteral("f");
    EXPECT_FALSE(SplitExistingFilePath(at(QStringLiteral("none.conf")), name, folderOf));
    EXPECT_EQ(name + folderOf, QLatin1String("nf"));
    EXPECT_TRUE(SplitExistingFilePath(plain, name, folderOf));
    EXPECT_EQ(name, QLatin1String("tool"));
    EXPECT_EQ(folderOf, at(QStringLiteral("plain/")));
}

TEST(FileVersion, AComponentTellsItsVersionAndOtherProgramsAreNotRun)
{
    test::ProgramFolder folder;
    const auto script = [&](const QString &name, const QByteArray &body) {
        const QString path = folder.file(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n" + body);
        file.close();
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
        return path;
    };
    ComponentVersionQuery query;
    EXPECT_EQ(
        query.version(script(QStringLiteral("httpd"),
                             "[ \"$1\" = -v ] && echo 'Server version: Apache/2.4.57 (Unix)'\n")),
        QLatin1String("2.4.57"));
    const QString marker = folder.file(QStringLiteral("ran"));
    EXPECT_EQ(query.version(
                  script(QStringLiteral("tool"), "touch '" + marker.toUtf8() + "'\necho 1.2\n")),
              QString());
    EXPECT_FALSE(QFile::exists(marker));
    EXPECT_EQ(query.version(script(QStringLiteral("pg_ctl"), "exit 1\n")), QString());
}
