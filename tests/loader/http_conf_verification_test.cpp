/*
 * Checks the comparison of an Apache httpd.conf with the configured settings and the rewriting of
 * lines that differ. The tests write a small file, call DoVerifyUpdate_http_conf through verify(),
 * and compare the resulting text and the boxes shown. prompt.answers supplies the replies in the
 * order of the questions, so it has to follow the order of the differing lines in the file. An
 * accepted change keeps the old line as a comment under a mark line and puts the new one below it.
 */
#include "loader/http_conf_verification.h"
#include "tests/loader/loader_fixture.h"

using namespace vxt;
using namespace vxt::loader;

namespace {

// Compared literally, stamp included, so the run under test has to write exactly this stamp.
const std::string Mark = "#----Updated by VXT-03(20261231102030)----";

// Supplies the path of the file, one fixed set of expected settings and a file that agrees with
// them.
class HttpConfVerification : public test::LoaderTest
{
protected:
    QString httpd() const { return at(QStringLiteral("conf/httpd.conf")); }
    // The settings a matching file has: base /srv/AppServ/, port 80, Apache 2.4, PHP 8.
    bool verify(bool withoutAsking = false,
                const QString &documentRoot = QStringLiteral("/srv/AppServ/www"))
    {
        // The base path has a closing slash here, while the Define in matching() has none; the two
        // still count as equal. For DocumentRoot such a slash is a difference.
        return DoVerifyUpdate_http_conf(
            httpd(), QStringLiteral("/srv/AppServ/"), documentRoot, QStringLiteral("80"),
            QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("8"), QStringLiteral("root"),
            QStringLiteral("localhost"), QStringLiteral("error"), withoutAsking);
    }
    // Holds lines that could be mistaken for differences: a commented DocumentRoot with another
    // path, and one that refers to a variable instead of naming the path. Neither may lead to a
    // question.
    static QByteArray matching()
    {
        return "Define CFG_AppServ_root /srv/AppServ\r\n"
               "Define CFG_Apache_ServerRoot ${CFG_AppServ_root}/Apache2.4\r\n"
               "Define CFG_Apache_Listen 80\r\n"
               "Define CFG_Apache_version_major 2\r\n"
               "Define CFG_Apache_version_minor 4\r\n"
               "Define CFG_Apache_php_version_major 8\r\n"
               "Define CFG_Apache_ServerAdmin root\r\n"
               "Define CFG_Apache_ServerAddress localhost\r\n"
               "Define CFG_Apache_LogLevel error\r\n"
               "   # DocumentRoot \"/elsewhere\"\r\n"
               "DocumentRoot \"${CFG_Apache_DocumentRoot}\"\r\n"
               "<Directory \"/srv/AppServ/www\">\r\n"
               "Listen 80\r\n";
    }
};

} // namespace

TEST_F(HttpConfVerification, MatchingFileIsLeftByteForByte)
{
    write(httpd(), matching());
    EXPECT_TRUE(verify());
    EXPECT_EQ(read(httpd()), matching());
    EXPECT_TRUE(prompt.shown.isEmpty());
}

TEST_F(HttpConfVerification, AcceptedUpdateKeepsTheOldLineUnderTheMark)
{
    // Settings that the file lacks are not added: the result has the two changed lines and
    // ServerName, and nothing for the other values.
    write(httpd(),
          "Define CFG_Apache_Listen 8080\r\n"
          "Define CFG_Apache_ServerAdmin a\r\n"
          "ServerName x\r\n");
    prompt.answers = {Prompt::Answer::Yes, Prompt::Answer::Yes};
    EXPECT_TRUE(verify());
    // The "a" of "Apache" in the name stays; the file keeps its closing line end.
    EXPECT_EQ(text(httpd()),
              Mark
                  + "\r\n#Define CFG_Apache_Listen 8080\r\n"
                    "Define CFG_Apache_Listen 80\r\n"
                  + Mark
                  + "\r\n#Define CFG_Apache_ServerAdmin a\r\n"
                    "Define CFG_Apache_ServerAdmin root\r\n"
                    "ServerName x\r\n");
    ASSERT_EQ(prompt.shown.size(), 2);
    EXPECT_EQ(prompt.shown[0].caption, QLatin1String("DoVerifyUpdate_http_conf"));
    EXPECT_EQ(prompt.shown[0].text,
              QStringLiteral("Mismatched Apache configuration {CFG_Apache_Listen} !\r\n"
                             "Current : 8080\r\nNew  : 80\r\n"
                             "Please click [Yes] to update with new value. [No] to continue."));
}

TEST_F(HttpConfVerification, DecliningOneUpdateStillAsksTheNext)
{
    write(httpd(),
          "Define CFG_Apache_LogLevel warn\r\n"
          "\t# a tab first: still examined\r\n"
          "Define CFG_Apache_ServerAdmin\r\n"
          "Listen 0.0.0.0:80\r\n");
    prompt.answers = {Prompt::Answer::No, Prompt::Answer::Yes, Prompt::Answer::Yes};
    EXPECT_TRUE(verify());
    EXPECT_EQ(text(httpd()),
              std::string("Define CFG_Apache_LogLevel warn\r\n"
                          "\t# a tab first: still examined\r\n")
                  + Mark
                  + "\r\n#Define CFG_Apache_ServerAdmin\r\n"
                    "Define CFG_Apache_ServerAdmin\r\n"
                  + Mark + "\r\n#Listen 0.0.0.0:80\r\nListen \"80\"\r\n");
    EXPECT_EQ(prompt.shown.size(), 3);
}

TEST_F(HttpConfVerification, DocumentRootComparesSlashesAlike)
{
    write(httpd(), "DocumentRoot \"/srv/AppServ/www\"\r\n");
    // Backslashes and slashes count as the same separator, so this call leaves the file as
    // written, and the next one starts from the same line.
    EXPECT_TRUE(verify(false, QStringLiteral("\\srv\\AppServ\\www")));
    EXPECT_TRUE(prompt.shown.isEmpty());

    // A trailing separator is a difference; applied without asking.
    EXPECT_TRUE(verify(true, QStringLiteral("/srv/AppServ/www/")));
    EXPECT_EQ(text(httpd()),
              Mark
                  + "\r\n#DocumentRoot \"/srv/AppServ/www\"\r\n"
                    "DocumentRoot \"/srv/AppServ/www/\"\r\n");
    EXPECT_TRUE(prompt.shown.isEmpty());
}

TEST_F(HttpConfVerification, DefineInsideALongerWordIsStillAVariableLine)
{
    // "Defined" holds "Define": no directive is looked for on it, no name counts.
    write(httpd(), "<IfDefined X> DocumentRoot \"/other\"\r\nListenBacklog 511\r\n");
    prompt.answers = {Prompt::Answer::No};
    EXPECT_TRUE(verify());
    ASSERT_EQ(prompt.shown.size(), 1); // only the ListenBacklog line, as a Listen line
    // The text after the word Listen is taken as the value, which for ListenBacklog 511 leaves
    // "Backlog 511".
    EXPECT_TRUE(prompt.shown[0].text.contains(QLatin1String("Current : Backlog 511")));
}

TEST_F(HttpConfVerification, UnreadableFileFailsWithCodeZero)
{
    // No file was written before the call. The failure is reported in one box, and the missing
    // file is not created.
    EXPECT_FALSE(verify());
    EXPECT_EQ(shownTexts(),
              QStringList {QStringLiteral("ERROR_DoVerifyUpdate_http_conf : error_code=(0)")});
    EXPECT_FALSE(QFileInfo::exists(httpd()));
}
