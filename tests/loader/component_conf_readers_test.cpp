/*
 * Checks the readers that take settings out of httpd.conf and postgresql.conf. Some look up a
 * single value by the form of its line; others fill two shared tables, variables and directives,
 * and expand ${...} references from them. InitConfigVariables must come first, since it sets the
 * names that the file readers then find values for. A value stays in its table until a later file
 * gives a new one.
 */
#include "setup/component_conf_readers.h"
#include "tests/loader/loader_fixture.h"

using namespace vxt;
using namespace vxt::loader;

namespace {

class ComponentConfReaders : public test::LoaderTest
{
protected:
    void SetUp() override
    {
        // gtest calls the most derived SetUp, so the base fixture has to be set up from here,
        // before its helpers are used.
        LoaderTest::SetUp();
        // A fatal failure in SetUp keeps the test body from running on tables without names.
        ASSERT_TRUE(InitConfigVariables());
    }
    QString httpd() const { return at(QStringLiteral("conf/httpd.conf")); }
};

} // namespace

TEST_F(ComponentConfReaders, TablesStartWithTheirNamesAndEmptyValues)
{
    // last is the index of the last named entry, not a count: 17 means 18 names. Entry 18 exists
    // but is unnamed.
    EXPECT_EQ(ConfigVariables().last, 17);
    EXPECT_EQ(ConfigVariables().entries[0].name, QLatin1String("${CFG_AppServ_root}"));
    EXPECT_EQ(ConfigVariables().entries[17].name, QLatin1String("${CFG_Apache_cgibin_PATH}"));
    EXPECT_TRUE(ConfigVariables().entries[18].name.isEmpty());
    EXPECT_EQ(ConfigDirectives().last, 3);
    // Directive names are bare words, while variable names include the ${ and }, the form in which
    // a reference appears in a value.
    EXPECT_EQ(ConfigDirectives().entries[3].name, QLatin1String("DocumentRoot"));
    for (const ConfigPair &pair : ConfigVariables().entries)
        EXPECT_TRUE(pair.value.isEmpty());
}

TEST_F(ComponentConfReaders, DefineAndDirectiveLinesAreFoundByTheirForm)
{
    // The file mixes lines that must match with near misses: commented lines, a name that is not
    // the first word, and a Define without a value. The CRLF endings must not end up in a value.
    write(httpd(),
          "# Define CFG_Apache_Listen 1111\r\n"
          "Define\tCFG_Apache_Listen\t8080\r\n"
          "Define CFG_Apache_ServerName\r\n"
          "Define CFG_Apache_LogLevel   warn  # kept\r\n"
          "#Listen 81\r\n"
          "Use Listen 82\r\n"
          "Listen 80\r\n"
          "Listen ${CFG_Apache_Listen}\r\n");
    struct Case
    {
        const char *name;
        qint16 mode;
        const char *value;
    };
    // Mode 1 reads Define lines and mode 0 plain directives; mode 2 finds nothing. Listen gives
    // 80, not the reference further down, so the first matching line wins. Text after a "#" inside
    // a value is kept.
    const Case cases[] = {
        {"CFG_Apache_Listen", 1, "8080"},
        {"CFG_Apache_ServerName", 1, ""}, // nothing after the name
        {"CFG_Apache_LogLevel", 1, "warn  # kept"},
        {"Listen", 0, "80"},
        {"CFG_Apache_Listen", 0, ""}, // a variable needs its Define
        {"Listen", 1, ""},
        {"Listen", 2, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DoGet_http_conf(httpd(), QString::fromLatin1(c.name), c.mode),
                  QString::fromLatin1(c.value))
            << c.name << " mode " << c.mode;
    // A name that is not found gives an empty text without a message.
    EXPECT_TRUE(prompt.shown.isEmpty());
}

TEST_F(ComponentConfReaders, DocumentRootExpandsVariablesPassByPass)
{
    write(httpd(),
          "Define CFG_AppServ_root /srv/AppServ\n"
          "Define CFG_Apache_DocumentRoot ${CFG_AppServ_root}/www\n"
          "DocumentRoot \"${CFG_Apache_DocumentRoot}\"\n"
          "ServerRoot \"${CFG_Unknown}/x\"\n");
    // Both tables are read before expanding, since the directive's value refers to the variables.
    ASSERT_TRUE(ReadConfigVariables(httpd()));
    ASSERT_TRUE(ReadConfigDirectives(httpd()));
    EXPECT_EQ(GetConfigDirective(QStringLiteral("DocumentRoot")),
              QLatin1String("\"${CFG_Apache_DocumentRoot}\""));
    // The first pass gives "${CFG_AppServ_root}/www" and the second "/srv/AppServ/www". The
    // quotation marks belong to the value and stay.
    EXPECT_EQ(GetExpandedConfigDirective(QStringLiteral("DocumentRoot")),
              QLatin1String("\"/srv/AppServ/www\""));
    // A reference to a name outside the table stays as it is.
    EXPECT_EQ(GetExpandedConfigDirective(QStringLiteral("ServerRoot")),
              QLatin1String("\"${CFG_Unknown}/x\""));
    EXPECT_EQ(GetConfigDirective(QStringLiteral("NoSuch")), QString());

    // A later file without the lines keeps the values read before.
    write(httpd(), "Listen 80\n");
    // Reading does not clear the table first: Listen is new, and DocumentRoot is left from the
    // earlier file.
    ASSERT_TRUE(ReadConfigDirectives(httpd()));
    EXPECT_EQ(GetConfigDirective(QStringLiteral("Listen")), QLatin1String("80"));
    EXPECT_EQ(GetConfigDirective(QStringLiteral("DocumentRoot")),
              QLatin1String("\"${CFG_Apache_DocumentRoot}\""));
}

TEST_F(ComponentConfReaders, SelfReferringVariableIsGivenBackUnexpanded)
{
    // Each pass would put back the reference it replaces, giving "a", "aa" and so on without end.
    // The expansion has to stop by itself, and it returns the text as it came, not a half-expanded
    // one.
    ConfigVariables().entries[0].value = QStringLiteral("a${CFG_AppServ_root}");
    const QString text = QStringLiteral("x ${CFG_AppServ_root} y");
    EXPECT_EQ(ExpandConfigVariables(text), text);
}

TEST_F(ComponentConfReaders, PostgresqlSettingsNeedBlankThenEquals)
{
    const QString conf = at(QStringLiteral("data/postgresql.conf"));
    struct Case
    {
        const char *content, *value;
    };
    // A blank is needed before the equals sign, so "port= 5435" does not count. A trailing comment
    // is cut off here, unlike in httpd.conf. "port =" gives the same empty text as a missing
    // setting, so the caller cannot tell them apart.
    const Case cases[] = {
        {"port = 5432\n", "5432"}, {"\tport = 5433\t\t# (change requires restart)\n", "5433"},
        {"#port = 5434\n", ""},    {"port= 5435\n", ""},
        {"port 5436\n", ""},       {"port =\n", ""},
    };
    for (const Case &c : cases) {
        write(conf, c.content);
        EXPECT_EQ(DoGet_postgresql_conf(conf, QStringLiteral("port")), QString::fromLatin1(c.value))
            << c.content;
    }
}

TEST_F(ComponentConfReaders, MissingFileShowsItsMessageWithCodeZero)
{
    EXPECT_EQ(DoGet_http_conf(at(QStringLiteral("none.conf")), QStringLiteral("Listen"), 0),
              QString());
    EXPECT_EQ(DoGet_postgresql_conf(at(QStringLiteral("none.conf")), QStringLiteral("port")),
              QString());
    // The missing file is reported to the user as well as returned as an empty text, one message
    // for each call, in the order of the calls.
    EXPECT_EQ(shownTexts(),
              (QStringList {QStringLiteral("ERROR_DoGet_http_conf : error_code=(0)"),
                            QStringLiteral("ERROR_DoGet_postgresql_conf : error_code=(0)")}));
    // The log starts with the name of the file-reading step, while the messages name the DoGet
    // functions.
    EXPECT_TRUE(errorLog().startsWith("toGETTextFile, "));
}

TEST_F(ComponentConfReaders, ActiveLinesSkipBlanksAndComments)
{
    struct Case
    {
        const char *line;
        bool active;
        const char *after;
    };
    const Case cases[] = {
        {"", false, ""},
        {"   \t  ", false, "   \t  "},
        {"\t# comment", false, "\t# comment"},
        {"  \tListen 80 ", true, "Listen 80"},
        {"Listen 80", true, "Listen 80"},
    };
    for (const Case &c : cases) {
        // The function changes its argument, so it gets a copy. An active line comes back trimmed
        // at both ends; a blank or comment line comes back as it was.
        QString line = QString::fromLatin1(c.line);
        EXPECT_EQ(GetActiveConfLine(line), c.active) << c.line;
        EXPECT_EQ(line, QString::fromLatin1(c.after)) << c.line;
    }
    // The inner tab becomes one blank; the tabs and blanks at the ends go.
    EXPECT_EQ(TabsToSpacesTrim(QStringLiteral("\t a\tb \t")), QLatin1String("a b"));
}
