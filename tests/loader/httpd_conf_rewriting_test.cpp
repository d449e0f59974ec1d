#include "loader/httpd_conf_rewriting.h"
#include "schema/progress_label.h"
#include "tests/loader/loader_fixture.h"

using namespace vxt;
using namespace vxt::loader;

namespace {

const QByteArray ModuleAnchor
    = "LoadModule ${CFG_Apache_php_module_name} \"${CFG_Apache_php_module_dll}\"\n";
const QByteArray DirectoryAnchor = "<Directory \"${CFG_Apache_DocumentRoot}\">\n";
const QByteArray Modules = "LoadModule deflate_module modules/mod_deflate.so\n"
                           "LoadModule expires_module modules/mod_expires.so\n"
                           "LoadModule rewrite_module modules/mod_rewrite.so\n"
                           "LoadModule session_module modules/mod_session.so\n"
                           "LoadModule session_cookie_module modules/mod_session_cookie.so\n"
                           "LoadModule session_crypto_module modules/mod_session_crypto.so\n";
const QByteArray Block = DirectoryAnchor
    + "    Options -Indexes\n    AllowOverride All\n    Require all granted\n</Directory>\n";

class HttpdConfRewriting : public test::LoaderTest
{
protected:
    void SetUp() override
    {
        LoaderTest::SetUp();
        web = at(QStringLiteral("AppServ/Apache2.4/"));
        templatePath = web + QStringLiteral("conf/httpd_template.conf");
        target = web + QStringLiteral("conf/httpd.conf");
        activeConfig().AppModel = QStringLiteral("VXT-03");
        activeConfig().AppServBase = QStringLiteral("/srv/AppServ/");
        ProgressLabel() = [this](const QString &text) {
            captions << text;
        };
    }
    void TearDown() override
    {
        ProgressLabel() = {};
        LoaderTest::TearDown();
    }
    bool conf(const QByteArray &content, const QString &port = QStringLiteral("8080"))
    {
        write(templatePath, content);
        return DoCheckAndUpdate_httpd_conf(0, templatePath, web, port, QStringLiteral("7"), true);
    }
    QStringList lines(const QString &path) const
    {
        return QString::fromUtf8(read(path)).split(QStringLiteral("\r\n"));
    }

    QString web, templatePath, target;
    QStringList captions;
};

} // namespace

TEST_F(HttpdConfRewriting, MarksAreFilledOnActiveDefineLinesOnly)
{
    write(config(), "[APACHE_CFG]\r\nssl_service_port=x43\r\n");
    ASSERT_TRUE(conf("Define CFG_AppServ_root \"#####001\"\n"
                     "Define CFG_Apache_ServerRoot \"#####009\" #####009\n"
                     "Define CFG_Apache_Listen #####002 and #####003.#####004\n"
                     "Define CFG_Apache_php_root \"#####010\"\n"
                     "Define CFG_Apache_ServerName #####007\n"
                     "Define CFG_SSL #####011\n"
                     "Listen #####002\n"
                     "# Define CFG_X #####002\n"
                     + ModuleAnchor + Modules + Block));
    const QStringList out = lines(target);
    EXPECT_EQ(out.at(0), QStringLiteral("Define CFG_AppServ_root \"/srv/AppServ\""));
    EXPECT_EQ(out.at(1),
              QStringLiteral("Define CFG_Apache_ServerRoot \"") + web.chopped(1)
                  + QStringLiteral("\" ") + web.chopped(1));
    EXPECT_EQ(out.at(2), QStringLiteral("Define CFG_Apache_Listen 8080 and 2.4"));
    EXPECT_EQ(out.at(3), QStringLiteral("Define CFG_Apache_php_root \"/srv/AppServ/php7\""));
    EXPECT_EQ(out.at(4), QStringLiteral("Define CFG_Apache_ServerName localhost"));
    EXPECT_EQ(out.at(5), QStringLiteral("Define CFG_SSL #####011")); // not a number: kept
    EXPECT_EQ(out.at(6), QStringLiteral("Listen #####002"));
    EXPECT_EQ(out.at(7), QStringLiteral("# Define CFG_X #####002"));
    EXPECT_TRUE(QFileInfo(web + QStringLiteral("logs")).isDir());
    EXPECT_TRUE(captions.contains(QStringLiteral("Verifying configuration (httpd.conf) ... 0/")
                                  + QString::number(read(templatePath).count('\n'))));
}

TEST_F(HttpdConfRewriting, EmptyBaseFolderStopsAtTheFirstMarkOfIt)
{
    activeConfig().AppServBase.clear();
    EXPECT_FALSE(conf("Define CFG_AppServ_root #####001\n" + ModuleAnchor + Modules + Block));
    ASSERT_EQ(prompt.shown.size(), 1);
    EXPECT_EQ(prompt.shown.first().text,
              QStringLiteral("ERROR_DoCheckAndUpdate_httpd_conf, error_code=2"));
    EXPECT_FALSE(QFile::exists(target));
}

TEST_F(HttpdConfRewriting, ModulesAreAcceptedDisabledOrAdded)
{
    ASSERT_TRUE(conf(ModuleAnchor
                     + "#LoadModule deflate_module modules/mod_deflate.so\n"
                       "    LoadModule expires_module modules/mod_expires.so\n"
                       "LoadModule\trewrite_module modules/mod_rewrite.so\n"
                       "Include LoadModule session_module x\n"
                       "LoadModule session_cookie_module modules/mod_session_cookie.so\n"
                       "LoadModule session_crypto_module modules/mod_session_crypto.so\n"
                     + Block));
    const QStringList out = lines(target);
    // Right after the anchor: deflate (commented), rewrite (tab), session (not at the start).
    EXPECT_EQ(out.at(1), QStringLiteral("LoadModule deflate_module modules/mod_deflate.so"));
    EXPECT_EQ(out.at(2), QStringLiteral("LoadModule rewrite_module modules/mod_rewrite.so"));
    EXPECT_EQ(out.at(3), QStringLiteral("LoadModule session_module modules/mod_session.so"));
    EXPECT_EQ(out.at(4), QStringLiteral("#LoadModule deflate_module modules/mod_deflate.so"));
    EXPECT_EQ(out.at(5), QStringLiteral("    LoadModule expires_module modules/mod_expires.so"));
    EXPECT_EQ(out.at(6), QStringLiteral("LoadModule\trewrite_module modules/mod_rewrite.so"));
    EXPECT_TRUE(out.at(7).startsWith(QStringLiteral("# commented by VXT-03 at ")));
    EXPECT_TRUE(out.at(7).endsWith(QStringLiteral("# Include LoadModule session_module x")));
}

TEST_F(HttpdConfRewriting, DirectoryBlocksAreCheckedAndCompletedAfterTheFirstAnchor)
{
    ASSERT_TRUE(conf(ModuleAnchor + Modules + DirectoryAnchor
                     + "    Options Indexes FollowSymLinks\n"
                       "    Options -Indexes +FollowSymLinks\n"
                       "</Directory>\n"
                     + DirectoryAnchor + "    Require all denied\n</Directory>\n"));
    const QStringList out = lines(target);
    const int anchor = 7;
    ASSERT_EQ(out.at(anchor), QString::fromUtf8(DirectoryAnchor.chopped(1)));
    EXPECT_EQ(out.at(anchor + 1), QStringLiteral("    AllowOverride All"));
    EXPECT_EQ(out.at(anchor + 2), QStringLiteral("    Require all granted"));
    EXPECT_TRUE(out.at(anchor + 3).endsWith(QStringLiteral("# Options Indexes FollowSymLinks")));
    EXPECT_EQ(out.at(anchor + 4), QStringLiteral("    Options -Indexes +FollowSymLinks"));
    // The second block is examined too, but nothing is added after its anchor.
    EXPECT_EQ(out.at(anchor + 6), QString::fromUtf8(DirectoryAnchor.chopped(1)));
    EXPECT_TRUE(out.at(anchor + 7).endsWith(QStringLiteral("# Require all denied")));
    EXPECT_EQ(out.at(anchor + 8), QStringLiteral("</Directory>"));
}

TEST_F(HttpdConfRewriting, WithoutAnchorsNothingIsAdded)
{
    const QByteArray content = "ServerRoot x\nListen 80\n";
    ASSERT_TRUE(conf(content));
    EXPECT_EQ(read(target), QByteArray("ServerRoot x\r\nListen 80\r\n"));
}

TEST_F(HttpdConfRewriting, TemplateIsRewrittenOnceAndThenLeftAlone)
{
    write(templatePath,
          "Define CFG_Apache_HTTPS_ServerRoot ${CFG_Apache_php_ServerRoot}\n" + ModuleAnchor
              + DirectoryAnchor + "</Directory>\n");
    ASSERT_TRUE(DoCheckAndUpdate_httpd_template_conf(0, templatePath, web, false));
    const QByteArray first = read(templatePath);
    const QStringList out = lines(templatePath);
    EXPECT_EQ(out.at(0),
              QStringLiteral("Define CFG_Apache_HTTPS_ServerRoot ${CFG_Apache_ServerRoot}"));
    EXPECT_EQ(out.at(2), QStringLiteral("LoadModule deflate_module modules/mod_deflate.so"));
    EXPECT_EQ(out.at(9), QStringLiteral("    Options -Indexes"));
    EXPECT_TRUE(captions.isEmpty()); // no progress asked for
    // A second run finds nothing to change: the file is not even written.
    const QDateTime written = QDateTime::currentDateTime().addSecs(-3600);
    QFile file(templatePath);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(written, QFileDevice::FileModificationTime));
    file.close();
    ASSERT_TRUE(DoCheckAndUpdate_httpd_template_conf(0, templatePath, web, false));
    EXPECT_EQ(read(templatePath), first);
    EXPECT_EQ(QFileInfo(templatePath).lastModified(), written);
    EXPECT_TRUE(prompt.shown.isEmpty());
}

TEST_F(HttpdConfRewriting, MissingTemplateFailsAtStepTwo)
{
    EXPECT_FALSE(DoCheckAndUpdate_httpd_template_conf(0, templatePath, web, true));
    ASSERT_FALSE(prompt.shown.isEmpty());
    EXPECT_EQ(prompt.shown.last().text,
              QStringLiteral("ERROR_DoCheckAndUpdate_httpd_template_conf, error_code=2"));
}
