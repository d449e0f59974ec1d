/*
 * Runs the Config.ini readers and the connection string builder against expected records. The
 * fixture's config() writes a file, DoRead_DEBUG_CFG or DoRead_DB_CFG reads it into one element of
 * the global settingsRecords(), and the test compares that element field by field. Messages go to
 * a scripted prompt and log lines to an echo, so a test can also tell whether a read stayed
 * silent. Because the records and the prompt are shared by the whole process, they are reset
 * around each fixture test. BuildConnectionString is tested on plain strings and then against a
 * live PostgreSQL server.
 */
#include "foundation/logs.h"
#include "foundation/scrambler.h"
#include "foundation/settings_record.h"
#include "platform/db_connection.h"
#include "platform/prompt.h"
#include "tests/support/program_folder.h"
#include "tests/support/test_database.h"

#include <QCoreApplication>
#include <QFile>
#include <gtest/gtest.h>

using namespace vxt;

namespace {

// The template a read is expected to store when the file gives no ConnectionString. The
// placeholder names are matched in exactly this case.
const QString BuiltInTemplate = QStringLiteral(
    "Driver={PostgreSQL UNICODE};Server=[Host];Port=[Port];Database=[DatabaseName];"
    "Uid=[UserName];Pwd=[UserPassword];");

class SettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The records outlive a test, so values read by an earlier one would otherwise still be
        // there.
        resetSettingsRecords();
        setPrompt(&prompt_);
    }
    void TearDown() override
    {
        // The installed pointer refers to a member of this fixture, which is destroyed right after
        // TearDown, so it has to be withdrawn first.
        setPrompt(nullptr);
        resetSettingsRecords();
    }

    // Each call rewrites the same Config.ini, so a path returned earlier then leads to the newer
    // content. The local QFile closes on return, which flushes the bytes before a reader opens the
    // file.
    QString config(const QByteArray &content)
    {
        const QString path = folder_.file(QStringLiteral("Config.ini"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }

    test::ProgramFolder folder_;
    ScriptedPrompt prompt_;
};

// Joins the ten switches into one text, so a case can state them as "0100001000". The order here
// fixes the meaning of each position in the expected texts: a field moved here must be moved in
// them too. An empty field shortens the text and fails the comparison.
QString flags(const DebugSettings &d)
{
    return QStringList {d.debug_use_mailer_ver_9,     d.show_error_popmsg, d.log_error_tofile,
                        d.show_track_popmsg,          d.log_track_tofile,  d.wsk_debug_log_tofile,
                        d.request_debug_log_tofile,   d.debug_print_out,   d.smtp_debug_log_tofile,
                        d.disconnect_debug_log_tofile}
        .join(QString());
}

// The nine numbers in the order the expected lists use. The last two are the disconnect intervals,
// whose default is 60 where the others have 0.
QList<int> intervals(const DebugSettings &d)
{
    return {d.debug_mf_log_todb_interval,         d.debug_pdu_log_todb_interval,
            d.debug_outlet_log_todb_interval,     d.debug_fanunit_log_todb_interval,
            d.debug_fanunitfan_log_todb_interval, d.debug_kwh_log_todb_interval,
            d.debug_backup_log_tofile_interval,   d.debug_set_mf_disconnect_interval,
            d.debug_set_pdu_disconnect_interval};
}

} // namespace

TEST_F(SettingsTest, DebugSettingsFromConfigVariants)
{
    // The last case shows how numbers are taken: halves round to the even neighbour (2.5 gives 2,
    // 3.5 gives 4), 1e2 gives 100, and text that is no number gives the default, 0 for abc but 60
    // for ten. In the case before it, only show_error_popmsg=1 and the blank-padded
    // request_debug_log_tofile count as on, while 01, 2, -1 and yes do not.
    const struct
    {
        const char *name;
        // A null array stands for a file that does not exist, as opposed to a file without the
        // section.
        QByteArray ini;
        const char *flags; // in the order of the record's fields
        QList<int> intervals;
    } cases[] = {
        {"no file", QByteArray(), "0000000000", {0, 0, 0, 0, 0, 0, 0, 60, 60}},
        {"no section", "[DB]\r\nHost=x\r\n", "0000000000", {0, 0, 0, 0, 0, 0, 0, 60, 60}},
        {"all on",
         "[DEBUG_CFG]\r\ndebug_use_mailer_ver_9=1\r\nshow_error_popmsg=1\r\nlog_error_tofile=1\r\n"
         "show_track_popmsg=1\r\nlog_track_tofile=1\r\nwsk_debug_log_tofile=1\r\n"
         "request_debug_log_tofile=1\r\ndebug_print_out=1\r\nsmtp_debug_log_tofile=1\r\n"
         "disconnect_debug_log_tofile=1\r\n"
         "debug_mf_log_todb_interval=1\r\ndebug_pdu_log_todb_interval=2\r\n"
         "debug_outlet_log_todb_interval=3\r\ndebug_fanunit_log_todb_interval=4\r\n"
         "debug_fanunitfan_log_todb_interval=5\r\ndebug_kwh_log_todb_interval=6\r\n"
         "debug_backup_log_tofile_interval=7\r\ndebug_set_mf_disconnect_interval=8\r\n"
         "debug_set_pdu_disconnect_interval=9\r\n",
         "1111111111",
         {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"only exactly 1 switches on, names in any case",
         "[debug_cfg]\r\nSHOW_ERROR_POPMSG=1\r\nlog_error_tofile=yes\r\nshow_track_popmsg=2\r\n"
         "log_track_tofile=\r\nwsk_debug_log_tofile=#NULL\r\nrequest_debug_log_tofile=  1  \r\n"
         "smtp_debug_log_tofile=01\r\ndisconnect_debug_log_tofile=-1\r\n",
         "0100001000",
         {0, 0, 0, 0, 0, 0, 0, 60, 60}},
        {"interval forms",
         "[DEBUG_CFG]\r\ndebug_mf_log_todb_interval=abc\r\ndebug_pdu_log_todb_interval=2.5\r\n"
         "debug_outlet_log_todb_interval=3.5\r\ndebug_fanunit_log_todb_interval=-5\r\n"
         "debug_fanunitfan_log_todb_interval=32767\r\ndebug_kwh_log_todb_interval=-32768\r\n"
         "debug_backup_log_tofile_interval=1e2\r\ndebug_set_mf_disconnect_interval=\r\n"
         "debug_set_pdu_disconnect_interval=ten\r\n",
         "0000000000",
         {0, 2, 4, -5, 32767, -32768, 100, 60, 60}},
    };
    for (const auto &c : cases) {
        const QString path
            = c.ini.isNull() ? folder_.file(QStringLiteral("none.ini")) : config(c.ini);
        // Starts from a fresh record, so the ones left by the "all on" case cannot pass for values
        // read in the next case.
        settingsRecords()[0].Debug = DebugSettings {};
        // A missing file or section is no failure: the read returns true and the defaults apply.
        EXPECT_TRUE(DoRead_DEBUG_CFG(path, 0)) << c.name;
        EXPECT_EQ(flags(settingsRecords()[0].Debug), QLatin1String(c.flags)) << c.name;
        EXPECT_EQ(intervals(settingsRecords()[0].Debug), c.intervals) << c.name;
    }
    EXPECT_TRUE(prompt_.shown.isEmpty());
}

TEST_F(SettingsTest, DebugIntervalOutOfRangeEndsTheRead)
{
    // Element 1 is used here, so the read must also reach the record that is not the first.
    DebugSettings &debug = settingsRecords()[1].Debug;
    // 11 and 22 are neither defaults nor values in the file. If they survive, the read stopped at
    // the 40000 before it got to these fields, although the file does hold a 7 for the first of
    // them.
    debug.debug_fanunit_log_todb_interval = 11;
    debug.debug_set_pdu_disconnect_interval = 22;
    const QString path = config("[DEBUG_CFG]\r\nlog_error_tofile=1\r\n"
                                "debug_mf_log_todb_interval=5\r\ndebug_pdu_log_todb_interval=6\r\n"
                                "debug_outlet_log_todb_interval=40000\r\n"
                                "debug_fanunit_log_todb_interval=7\r\n");
    EXPECT_FALSE(DoRead_DEBUG_CFG(path, 1));
    // Fields taken before the failing one keep their new values; a failed read is not rolled back.
    EXPECT_EQ(debug.log_error_tofile, QLatin1String("1"));
    EXPECT_EQ(debug.debug_mf_log_todb_interval, 5);
    EXPECT_EQ(debug.debug_pdu_log_todb_interval, 6);
    EXPECT_EQ(debug.debug_fanunit_log_todb_interval, 11);
    EXPECT_EQ(debug.debug_set_pdu_disconnect_interval, 22);

    // A half above the top rounds out of range too; a negative number out of range as well.
    for (const char *value : {"32767.5", "-32769", "1e9"}) {
        // 32767.5 lies between 32767 and 32768 and rounds to the even 32768, one more than a
        // 16-bit number holds.
        const QString p = config(QByteArray("[DEBUG_CFG]\r\ndebug_set_mf_disconnect_interval=")
                                 + value + "\r\n");
        EXPECT_FALSE(DoRead_DEBUG_CFG(p, 0)) << value;
    }
    // An element other than 0 or 1 reads nothing.
    settingsRecords()[0].Debug.log_error_tofile = QStringLiteral("x");
    EXPECT_FALSE(DoRead_DEBUG_CFG(path, 2));
    EXPECT_FALSE(DoRead_DEBUG_CFG(path, -1));
    EXPECT_EQ(settingsRecords()[0].Debug.log_error_tofile, QLatin1String("x"));
    // The debug reader reports failure by its return value alone, without a message.
    EXPECT_TRUE(prompt_.shown.isEmpty());
}

TEST_F(SettingsTest, DatabaseSettingsFromConfigVariants)
{
    // Mode 2 yields hexadecimal digits only, so the conversion to Latin-1 bytes loses nothing.
    const QByteArray stored = ScrambleText(QStringLiteral("s3cret;}x"), 2).toLatin1();
    const struct
    {
        const char *name;
        QByteArray ini;
        // Filled by position, so the values must follow the field order of DBConnectionSettings.
        // The last text is the finished connection string, with the placeholders filled from the
        // same read.
        DBConnectionSettings expected;
    } cases[] = {
        {"no section",
         "[DEBUG_CFG]\r\nshow_error_popmsg=0\r\n",
         {"localhost", "5432", "db_VXT_03", "VXT_03", "VXT_03", BuiltInTemplate, "P",
          "Driver={PostgreSQL UNICODE};Server=localhost;Port=5432;Database=db_VXT_03;"
          "Uid=VXT_03;Pwd=VXT_03;"}},
        {"every key",
         "[DB]\r\nHost=db.example\r\nPort=5433\r\nDatabaseName=db_x\r\nUserName=u1\r\n"
         "UserPassword="
             + stored + "\r\nConnectionString=  Driver={X};Server=[Host];Pwd=[UserPassword];  \r\n",
         {"db.example", "5433", "db_x", "u1", "s3cret;}x",
          "Driver={X};Server=[Host];Pwd=[UserPassword];", "P",
          "Driver={X};Server=db.example;Pwd={s3cret;}}x};"}},
        {"#NULL and empty values take the defaults",
         "[DB]\r\nHost=#NULL\r\nPort=\r\nDatabaseName=\"\"\r\nUserName=u2\r\nUserPassword=\r\n",
         {"localhost", "5432", "db_VXT_03", "u2", "VXT_03", BuiltInTemplate, "P",
          "Driver={PostgreSQL UNICODE};Server=localhost;Port=5432;Database=db_VXT_03;"
          "Uid=u2;Pwd=VXT_03;"}},
        {"a template without placeholders, one in small letters",
         "[DB]\r\nConnectionString=DSN=fixed;Server=[host];\r\n",
         {"localhost", "5432", "db_VXT_03", "VXT_03", "VXT_03", "DSN=fixed;Server=[host];", "P",
          "DSN=fixed;Server=[host];"}},
        {"a stored password that does not restore (the group 999)",
         "[DB]\r\nUserPassword="
             + QByteArray::number(99 + ScramblePairOffset, 16).toUpper().repeated(2) + "\r\n",
         {"localhost", "5432", "db_VXT_03", "VXT_03", "", BuiltInTemplate, "P",
          "Driver={PostgreSQL UNICODE};Server=localhost;Port=5432;Database=db_VXT_03;"
          "Uid=VXT_03;Pwd=;"}},
    };
    for (const auto &c : cases) {
        // Element 0 is not reset between the cases. After "every key" has stored db.example, the
        // next case still expects localhost, so a missing, empty or #NULL key must actively write
        // its default.
        EXPECT_TRUE(DoRead_DB_CFG(config(c.ini), 0)) << c.name;
        const DBConnectionSettings &db = settingsRecords()[0].DB;
        EXPECT_EQ(db.Host, c.expected.Host) << c.name;
        EXPECT_EQ(db.Port, c.expected.Port) << c.name;
        EXPECT_EQ(db.DatabaseName, c.expected.DatabaseName) << c.name;
        EXPECT_EQ(db.UserName, c.expected.UserName) << c.name;
        // A missing password gives the default, but a stored one that cannot be restored gives an
        // empty text, and the read still returns true.
        EXPECT_EQ(db.UserPassword, c.expected.UserPassword) << c.name;
        EXPECT_EQ(db.ConnectionTemplate, c.expected.ConnectionTemplate) << c.name;
        EXPECT_EQ(db.DatabaseTypeLetter, c.expected.DatabaseTypeLetter) << c.name;
        // The password s3cret;}x contains a semicolon, which would end the attribute, so it
        // appears in braces with its own closing brace doubled: {s3cret;}}x}.
        EXPECT_EQ(db.OdbcConnectionString, c.expected.OdbcConnectionString) << c.name;
    }
    EXPECT_TRUE(prompt_.shown.isEmpty());
}

TEST_F(SettingsTest, DatabaseSettingsFailureShowsTheStep)
{
    // The caption expected below is the text this call stores as ProductName, so the version is
    // set before the read.
    SetAppVersionInfo(0);
    // Element 5 does not exist. Unlike the debug reader, this one also shows a message when it
    // fails.
    EXPECT_FALSE(DoRead_DB_CFG(config("[DB]\r\nHost=h\r\n"), 5));
    // Stops the test here if there is no message, since the next lines index the first one.
    ASSERT_EQ(prompt_.shown.size(), 1);
    EXPECT_EQ(prompt_.shown[0].text, QLatin1String("ERROR_DoRead_DB_CFG, erro_code=(99)"));
    EXPECT_EQ(prompt_.shown[0].caption, QLatin1String("Corvane Manager"));
    EXPECT_TRUE(settingsRecords()[0].DB.Host.isEmpty());
}

// A value that cannot be taken keeps the default, and one warning per read names both.
TEST_F(SettingsTest, KeptRowsBoundIsAWholeNumberOfMegabytes)
{
    // Blanks around a number are accepted, and 0 is a valid bound. 2147483648 is one above the
    // largest qint32 and is refused like a negative, a fraction or a word.
    const struct
    {
        const char *ini;
        qint32 expected;
        const char *found; // the value a warning names; nullptr: no warning
    } cases[] = {
        {"", 256, nullptr},
        {"[DB]\r\nKeptRowsMB=#NULL\r\n", 256, nullptr},
        {"[DB]\r\nKeptRowsMB= 64 \r\n", 64, nullptr},
        {"[DB]\r\nKeptRowsMB=0\r\n", 0, nullptr},
        {"[DB]\r\nKeptRowsMB=-5\r\n", 256, "-5"},
        {"[DB]\r\nKeptRowsMB=1.5\r\n", 256, "1.5"},
        {"[DB]\r\nKeptRowsMB=lots\r\n", 256, "lots"},
        {"[DB]\r\nKeptRowsMB=2147483648\r\n", 256, "2147483648"},
    };
    QList<std::pair<LinePriority, QString>> heard;
    // The echo captures heard by reference, so it must not stay installed after the list is gone.
    setLogEcho([&heard](LinePriority weight, const QString &line) {
        heard.append({weight, line});
    });
    for (const auto &c : cases) {
        SCOPED_TRACE(c.ini);
        // Each case counts only its own warnings, so the expected size of 1 means one per read.
        heard.clear();
        // A value read before does not stay when the key goes.
        settingsRecords()[0].DB.KeptRowsMB = 7;
        // A refused value does not fail the read; it only costs a warning.
        EXPECT_TRUE(DoRead_DB_CFG(config(c.ini), 0));
        EXPECT_EQ(settingsRecords()[0].DB.KeptRowsMB, c.expected);
        if (!c.found) {
            // value(0) returns an empty pair for an empty list, so building the failure text needs
            // no element to exist.
            EXPECT_TRUE(heard.isEmpty()) << heard.value(0).second.toStdString();
            continue;
        }
        ASSERT_EQ(heard.size(), 1);
        EXPECT_EQ(heard[0].first, LinePriority::Warning);
        // Only the end of the line is compared, which leaves open whatever the log puts before the
        // file name.
        EXPECT_TRUE(heard[0].second.endsWith(
            QStringLiteral("Config.ini [DB] KeptRowsMB=%1 is not a whole number of megabytes "
                           "from 0 to 2147483647: KeptRowsMB=256 applies")
                .arg(QLatin1String(c.found))))
            << heard[0].second.toStdString();
    }
    setLogEcho({});
}

TEST_F(SettingsTest, VersionInfo)
{
    SetAppVersionInfo(1);
    // Element 1 is filled and element 0 checked for being empty, which proves that the call writes
    // only the element it is given.
    const VersionRecord &version = settingsRecords()[1].Version;
    EXPECT_EQ(version.ModelCode, QLatin1String("VXT-03"));
    EXPECT_EQ(version.BuildCode, QLatin1String("K817T2"));
    EXPECT_EQ(version.ProductName, QLatin1String("Corvane Manager"));
    // Compared with the build's own definition, so a new project version needs no change here.
    EXPECT_EQ(version.ProgramVersion, QLatin1String(VXT_PROJECT_VERSION));
    EXPECT_EQ(programVersion(), QLatin1String(VXT_PROJECT_VERSION));
    EXPECT_TRUE(settingsRecords()[0].Version.ModelCode.isEmpty());
    // An element out of range sets nothing.
    SetAppVersionInfo(2);
    SetAppVersionInfo(-1);
    EXPECT_TRUE(settingsRecords()[0].Version.ModelCode.isEmpty());

    EXPECT_EQ(formatProgramVersion(QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("5")),
              QLatin1String("2.1.5"));
    // Leading zeros are dropped from each part: 00 becomes 0 and 0087 becomes 87.
    EXPECT_EQ(
        formatProgramVersion(QStringLiteral("1"), QStringLiteral("00"), QStringLiteral("0087")),
        QLatin1String("1.0.87"));
}

TEST(BuildConnectionString, FillsEachPlaceholderOnce)
{
    // The template is filled in one pass. With one replacement after another, the host "[Port]"
    // would turn into 1; here it stays as given. A value with a semicolon, a brace or a leading
    // blank is put in braces and each closing brace in it is doubled, so a;b}}c'd becomes
    // {a;b}}}}c'd}. Where the template already has the braces, only the doubling is done: a}b
    // gives {a}}b}.
    const struct
    {
        const char *name;
        QString tmpl, host, port, database, user, password, expected;
    } cases[] = {
        {"built-in template", BuiltInTemplate, "h", "5432", "db", "u", "p",
         "Driver={PostgreSQL UNICODE};Server=h;Port=5432;Database=db;Uid=u;Pwd=p;"},
        {"a value holding a later placeholder is not rewritten", BuiltInTemplate, "[Port]", "1",
         "[UserPassword]", "[Host]", "p",
         "Driver={PostgreSQL UNICODE};Server=[Port];Port=1;Database=[UserPassword];"
         "Uid=[Host];Pwd=p;"},
        {"every occurrence, exact case only", "[Host]|[Host]|[host]|[HOST]", "h", "", "", "", "",
         "h|h|[host]|[HOST]"},
        {"a password cannot add attributes", BuiltInTemplate, "h", "5432", "db", "u",
         "x;Uid=postgres",
         "Driver={PostgreSQL UNICODE};Server=h;Port=5432;Database=db;Uid=u;Pwd={x;Uid=postgres};"},
        {"braces and blanks", "Pwd=[UserPassword];Uid=[UserName];Database=[DatabaseName];", "", "",
         " lead", "a{b", "a;b}}c'd", "Pwd={a;b}}}}c'd};Uid={a{b};Database={ lead};"},
        {"a placeholder the template already braces", "Pwd={[UserPassword]};", "", "", "", "",
         "a}b", "Pwd={a}}b};"},
        {"ordinary values stay plain", "Pwd=[UserPassword];", "", "", "", "", "it's a-b.c",
         "Pwd=it's a-b.c;"},
        {"no placeholders, empty template", "", "h", "", "", "", "", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(BuildConnectionString(c.tmpl, c.host, c.port, c.database, c.user, c.password),
                  c.expected)
            << c.name;
}

// The driver reads a brace-quoted password back as the role's password.
TEST(BuildConnectionString, TheDriverAcceptsAQuotedPassword)
{
    test::TestDatabase db;
    VXT_REQUIRE_DATABASE(db);
    // Roles belong to the whole server, not to one database, so the process number keeps parallel
    // runs apart.
    const QString role = QStringLiteral("vxt_pw_%1").arg(QCoreApplication::applicationPid());
    // Holds the characters that matter to the quoting: semicolon, both braces, apostrophe and
    // equals sign.
    const QString password = QStringLiteral("a;b}c'd{e=f");
    DbConnection &admin = db.connection();
    // The apostrophe is doubled for the SQL literal only; the role's password itself has one.
    admin.execute(
        QStringLiteral("CREATE ROLE \"%1\" LOGIN PASSWORD '%2'")
            .arg(role, QString(password).replace(QLatin1Char('\''), QStringLiteral("''"))));
    // Drops the role however the test ends, including the early return of a failed ASSERT. It is
    // declared after db and so destroyed before it, while the admin connection still exists.
    struct DropRole
    {
        DbConnection &admin;
        QString role;
        ~DropRole()
        {
            // Destructors are noexcept by default, so a Failure that left this one would end the
            // whole test program.
            try {
                admin.execute(QStringLiteral("DROP ROLE IF EXISTS \"%1\"").arg(role));
            } catch (const Failure &) { }
        }
    } dropRole {admin, role};

    const QString host = qEnvironmentVariable("PGHOST", QStringLiteral("localhost"));
    const QString port = qEnvironmentVariable("PGPORT", QStringLiteral("5432"));
    {
        // The inner block destroys the role's row set and connection before the role is dropped.
        DbConnection connection;
        connection.open(
            BuildConnectionString(BuiltInTemplate, host, port, db.name(), role, password));
        DbRowSet rows = connection.query(QStringLiteral("SELECT current_user AS who"));
        ASSERT_FALSE(rows.atEnd());
        EXPECT_EQ(rows.value(QStringLiteral("who")), role);
    }
    // The server does check the password: a wrong one is refused.
    DbConnection refused;
    // Only the last letter differs. Without this check, a server that asks for no password would
    // let the first half pass even with wrong quoting.
    EXPECT_THROW(refused.open(BuildConnectionString(BuiltInTemplate, host, port, db.name(), role,
                                                    QStringLiteral("a;b}c'd{e=g"))),
                 Failure);
}
