/*
 * Runs the loader as a separate program against a private PostgreSQL server and program folder,
 * and judges it by its exit code, its output, Config.ini and the server's catalogs. configWith
 * prepares a Config.ini, an unattended helper starts the run, and iniValue, column and logsIn look
 * at what it left. That a refused run changed nothing is shown by comparing text pictures from
 * serverState, setupSettings or configText before and after it. Such a picture has to be taken
 * after the test's own preparations, or these would count as changes.
 */
#include "foundation/scrambler.h"
#include "foundation/settings_record.h"
#include "platform/db_connection.h"
#include "tests/programs/program_run.h"
#include "tests/support/private_server.h"
#include "tests/support/program_folder.h"
#include "tests/support/test_database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <gtest/gtest.h>

namespace vxt::test {
namespace {

const QString Loader = QStringLiteral(VXT_LOADER_PROGRAM);
// The longest role password the set-up takes.
constexpr int LongestRolePassword = 256;

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    // A missing file reads as empty, so iniValue on a Config.ini that was never written gives an
    // empty string, and the checks that Setup is not "1" hold in that case too.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Gives the rest of the first line in the section that starts with the key and "=", whatever the
// case: key "port" on "Port=5432" gives "5432". Trimming takes off the "\r" of the line end first.
// A missing key and an empty value both compare equal to an empty string, so a caller cannot tell
// them apart.
QString iniValue(const QString &path, const QString &section, const QString &key)
{
    for (const QByteArray &raw : fileBytes(path).split('\n')) {
        static QString current;
        const QString line = QString::fromLatin1(raw).trimmed();
        if (line.startsWith(QLatin1Char('[')))
            current = line.mid(1, line.size() - 2);
        else if (current.compare(section, Qt::CaseInsensitive) == 0
                 && line.startsWith(key + QLatin1Char('='), Qt::CaseInsensitive))
            return line.mid(key.size() + 1);
    }
    return {};
}

// Collects one column in row order. The query has to give its expression the name asked for, hence
// "AS r", and needs an ORDER BY where two results are compared, because PostgreSQL promises no
// order without one.
QStringList column(DbConnection &c, const QString &sql, const QString &name)
{
    QStringList values;
    DbRowSet rows = c.query(sql);
    while (!rows.atEnd()) {
        values << rows.value(name);
        rows.moveNext();
    }
    rows.close();
    return values;
}

// A copy of the shipped Config.ini with keys of [DB] set to raw values.
void configWith(const QString &path, const QList<QPair<QByteArray, QByteArray>> &dbKeys)
{
    // Removed first, so that no earlier Config.ini is left for a run to pick up if one of the
    // checks below ends this function early. Such a check leaves only this function; the calling
    // test goes on.
    QFile::remove(path);
    QFile source(QStringLiteral(VXT_CONFIG_TEMPLATE_FOLDER "/Config.x64"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    QByteArray text = source.readAll();
    // The search for each key begins at this section, so keys of the same name in earlier sections
    // stay as they are.
    const qsizetype section = text.indexOf("[DB]");
    ASSERT_GE(section, 0);
    for (const auto &[key, value] : dbKeys) {
        const qsizetype at = text.indexOf("\n" + key + "=", section);
        // A key has to be in the template already: this helper changes values and cannot add keys.
        ASSERT_GE(at, 0) << key.constData();
        const qsizetype end = text.indexOf("\r\n", at + 1);
        // Replaces the key and its old value but keeps both line breaks. In "\nPort=5432\r\n" at
        // is 0 and end is 10, so 9 characters from index 1 are replaced. The value goes in as raw
        // bytes, which lets a test store a carriage return or a NUL.
        text.replace(at + 1, end - at - 1, key + "=" + value);
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

// Config.ini without its access time, which every start records.
QString configText(const QString &path)
{
    // The other lines keep their order and their "\r", so two results are equal only if the rest
    // of the file is the same.
    QStringList lines = QString::fromLatin1(fileBytes(path)).split(QLatin1Char('\n'));
    lines.removeIf(
        [](const QString &line) { return line.startsWith(QLatin1String("last_access=")); });
    return lines.join(QLatin1Char('\n'));
}

// What the set-up writes of Config.ini: its [DB] section and Setup (each start of the loader
// brings the other sections up to date).
QString setupSettings(const QString &path)
{
    QString text
        = QStringLiteral("Setup=") + iniValue(path, QStringLiteral("VXT"), QStringLiteral("Setup"));
    for (const char *key : {"Host", "Port", "DatabaseName", "UserName", "UserPassword"})
        text += QLatin1Char(' ') + QLatin1String(key) + QLatin1Char('=')
            + iniValue(path, QStringLiteral("DB"), QLatin1String(key));
    return text;
}

// The server's roles with their password digests and CREATEROLE, and its databases.
QString serverState(DbConnection &admin)
{
    // coalesce keeps roles without a password in the picture, because joining text with NULL gives
    // NULL in SQL. A role x with no password but with CREATEROLE reads "x::true". Grants of
    // membership and attributes such as BYPASSRLS are not part of it. pg_authid, unlike pg_roles,
    // shows the real digests and is readable only by a superuser, so admin has to be connected as
    // one.
    return column(admin,
                  QStringLiteral("SELECT rolname || ':' || coalesce(rolpassword, '') || ':' "
                                 "|| rolcreaterole::text AS r FROM pg_authid ORDER BY rolname"),
                  QStringLiteral("r"))
               .join(QLatin1Char(','))
        + QLatin1Char('|')
        + column(admin, QStringLiteral("SELECT datname FROM pg_database ORDER BY datname"),
                 QStringLiteral("datname"))
              .join(QLatin1Char(','));
}

// What a set-up leaves in the server and the program folder, to compare two runs.
QString snapshot(PrivateServer &server, const QString &database, const QString &config)
{
    DbConnection admin;
    admin.open(server.connectionString());
    QString text = column(admin,
                          QStringLiteral("SELECT rolname || ':' || rolpassword AS r FROM "
                                         "pg_authid ORDER BY rolname"),
                          QStringLiteral("r"))
                       .join(QLatin1Char(','));
    text += column(admin, QStringLiteral("SELECT datname FROM pg_database ORDER BY datname"),
                   QStringLiteral("datname"))
                .join(QLatin1Char(','));
    admin.close();
    // A PostgreSQL connection sees the tables of one database only, so the product's tables need a
    // connection of their own beside the one used for the roles.
    DbConnection product;
    product.open(server.connectionString(database));
    QStringList tables = product.tables();
    // Names and rows are both sorted, so a difference in order alone does not count as a change.
    // Each row is cast whole to text, which brings any column that differs into the comparison.
    tables.sort();
    text += tables.join(QLatin1Char(','));
    for (const char *table : {"tb_SystemStatus", "tb_SystemUser", "tb_BackupSetting",
                              "tb_SMTPServer", "tb_SMTPRecipient", "tb_GeneralSetting"})
        text += column(product,
                       QStringLiteral("SELECT t::text AS r FROM \"%1\" t ORDER BY 1")
                           .arg(QLatin1String(table)),
                       QStringLiteral("r"))
                    .join(QLatin1Char(';'));
    product.close();
    return text + configText(config);
}

// GoogleTest builds a new fixture object for every test, so each one starts with its own program
// folder and its own server, and no role, database or Config.ini carries over. A test that makes
// several installations does so in subfolders and against the one server.
class LoaderProgram : public ::testing::Test
{
protected:
    QString home() const { return folder.path().chopped(1); }
    QString config() const { return folder.file(QStringLiteral("Config.ini")); }
    // A port of 0 stands for the private server's own port. The extra options come after --home,
    // and input is what the loader finds on its standard input.
    ProgramRun unattended(const QStringList &extra = {}, quint16 port = 0,
                          const QByteArray &input = {})
    {
        return runProgram(
            Loader,
            QStringList {QStringLiteral("--unattended"), QStringLiteral("--home"), home()} + extra,
            programEnvironment(QStringLiteral("127.0.0.1"), port ? port : server.port()), 300000,
            input);
    }

    // The unattended set-up of another program folder, the superuser's connection in env.
    static ProgramRun unattendedAt(const QString &home, const QStringList &extra,
                                   const QProcessEnvironment &env)
    {
        return runProgram(
            Loader,
            QStringList {QStringLiteral("--unattended"), QStringLiteral("--home"), home} + extra,
            env, 300000);
    }
    // The server switched to password logins: admin connected as its superuser, and the
    // environment of a set-up that logs in the same way.
    QProcessEnvironment passwordLogins(DbConnection &admin, const QString &superuserPassword)
    {
        // EXPECT is used because the ASSERT macros return without a value and cannot stand in a
        // function that returns one. The switch has to come before the login, so that admin
        // connects the same way as the loader will. The loader gets the superuser's password
        // through PGPASSWORD and not on its command line.
        EXPECT_TRUE(server.askForPasswords(superuserPassword));
        admin.open(server.loginString(QStringLiteral("postgres"), QStringLiteral("postgres"),
                                      superuserPassword));
        QProcessEnvironment env = programEnvironment(QStringLiteral("127.0.0.1"), server.port());
        env.insert(QStringLiteral("PGPASSWORD"), superuserPassword);
        return env;
    }
    ProgramFolder folder;
    PrivateServer server;
};

TEST_F(LoaderProgram, SetsUpAnEmptyServerAndASecondRunChangesNothing)
{
    TestDatabase reference; // the run's server holds the full schema the template makes
    VXT_REQUIRE_DATABASE(reference);
    ASSERT_TRUE(server.available()) << server.reason().toStdString();
    // The administrator digest setting applies to the table the set-up builds.
    const QString digest = QStringLiteral("0123456789ABCDEF0123456789ABCDEF");
    QFile::copy(QStringLiteral(VXT_CONFIG_TEMPLATE_FOLDER "/Config.x64"), config());
    {
        QFile file(config());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QByteArray text = file.readAll();
        file.close();
        const qsizetype at = text.indexOf("[DATABASE_CFG]");
        ASSERT_GE(at, 0);
        // The insertion point is just after the line break of the section's header, so the setting
        // becomes the first key of [DATABASE_CFG], whatever follows there.
        text.insert(text.indexOf('\n', at) + 1,
                    "default_admin_digest=" + digest.toLatin1() + "\r\n");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }
    // Holds a space, ";", "=" and braces, which have a meaning in a connection string, so a
    // password joined in without quoting would break the login or be cut short.
    const QString password = QStringLiteral("Role pw; with=odd {chars}");
    const QString passwordFile = folder.file(QStringLiteral("role.pw"));
    {
        QFile file(passwordFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The line break ends the line in the file and is no part of the password: the value read
        // back from Config.ini below has to equal the password without it.
        file.write(password.toUtf8() + "\n");
    }

    const ProgramRun first = unattended({QStringLiteral("--password-file"), passwordFile});
    ASSERT_TRUE(first.finished);
    ASSERT_EQ(first.exitCode, 0) << first.out.toStdString() << first.err.toStdString();
    EXPECT_TRUE(first.out.contains(QLatin1String("Creating new database schema and role")));
    EXPECT_TRUE(first.out.contains(QLatin1String("Set-up complete.")));
    // The password must not turn up in either output stream, whether as progress text or inside an
    // error.
    EXPECT_FALSE(first.out.contains(password) || first.err.contains(password));

    EXPECT_EQ(iniValue(config(), QStringLiteral("VXT"), QStringLiteral("Setup")), u"1");
    EXPECT_EQ(iniValue(config(), QStringLiteral("DB"), QStringLiteral("Port")),
              QString::number(server.port()));
    const QString stored = iniValue(config(), QStringLiteral("DB"), QStringLiteral("UserPassword"));
    EXPECT_NE(stored, password);
    // Config.ini keeps the password in a changed form that ScrambleText2 with the same 2 turns
    // back. The check before it makes sure that the plain text was not simply stored.
    EXPECT_EQ(ScrambleText2(stored, 2), password);
    const QString database
        = iniValue(config(), QStringLiteral("DB"), QStringLiteral("DatabaseName"));
    const QString role = iniValue(config(), QStringLiteral("DB"), QStringLiteral("UserName"));

    DbConnection product;
    product.open(server.connectionString(database));
    QStringList tables = product.tables();
    QStringList expected = reference.connection().tables();
    tables.sort();
    expected.sort();
    EXPECT_EQ(tables, expected);
    // The administrator's row carries the digest put into Config.ini above, which shows that the
    // setting was read before the table was filled. The modification date is a fixed one and not
    // the time of the run.
    EXPECT_EQ(
        column(product,
               QStringLiteral("SELECT \"SystemUserID\" || ' ' || \"Password\" || ' ' || "
                              "\"LastDateModified\" AS r FROM \"tb_SystemUser\" WHERE "
                              "\"SystemUserID\" = '00'"),
               QStringLiteral("r")),
        QStringList {QStringLiteral("00 ") + digest + QStringLiteral(" 2011/01/01 00:00:00")});
    EXPECT_EQ(column(product,
                     QStringLiteral("SELECT \"Value\" FROM \"tb_SystemStatus\" WHERE \"Idx\" = "
                                    "'Service'"),
                     QStringLiteral("Value")),
              QStringList {QStringLiteral("0")});
    // The new database has to belong to the product's role and not to the superuser who created
    // it.
    EXPECT_EQ(column(product,
                     QStringLiteral("SELECT pg_get_userbyid(datdba) AS o FROM pg_database "
                                    "WHERE datname = current_database()"),
                     QStringLiteral("o")),
              QStringList {role});
    // Two booleans joined as text: "falsetrue" means no CREATEROLE but CREATEDB. The same notation
    // is used again for the role of an earlier set-up.
    EXPECT_EQ(column(product,
                     QStringLiteral("SELECT rolcreaterole::text || rolcreatedb::text AS f FROM "
                                    "pg_roles WHERE rolname = '%1'")
                         .arg(role),
                     QStringLiteral("f")),
              QStringList {QStringLiteral("falsetrue")});
    product.close();

    // Taken after the first run has finished and before the second one starts, it covers the roles
    // with their digests, the database names, the product's tables, the rows of six of them and
    // Config.ini.
    const QString before = snapshot(server, database, config());
    // No password file this time: the second run has to manage with what the first one left in
    // Config.ini.
    const ProgramRun second = unattended();
    ASSERT_TRUE(second.finished);
    EXPECT_EQ(second.exitCode, 0) << second.out.toStdString() << second.err.toStdString();
    EXPECT_FALSE(second.out.contains(QLatin1String("Creating new database")));
    // Compared as std::string so that a mismatch is printed as readable text.
    EXPECT_EQ(snapshot(server, database, config()).toStdString(), before.toStdString());
}

TEST_F(LoaderProgram, AnExistingDatabaseIsNeverDroppedBySetUp)
{
    ASSERT_TRUE(server.available()) << server.reason().toStdString();
    DbConnection admin;
    admin.open(server.connectionString());
    // This is the name the loader comes to by itself, as the program folder has no Config.ini yet.
    admin.execute(QStringLiteral("CREATE DATABASE \"db_VXT-03\""));
    admin.execute(QStringLiteral("CREATE TABLE keep_me (a int)"));
    admin.close();
    DbConnection inside;
    inside.open(server.connectionString(QStringLiteral("db_VXT-03")));
    inside.execute(QStringLiteral("CREATE TABLE keep_me (a int)"));
    // PostgreSQL refuses to drop a database that still has sessions. With this connection closed a
    // drop would go through, so the table found at the end shows that none took place.
    inside.close();

    const ProgramRun run = unattended();
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(QLatin1String("exists already"))) << run.err.toStdString();
    // This holds both for a Config.ini without the mark and for none at all: the folder must not
    // pass for one that is set up.
    EXPECT_NE(iniValue(config(), QStringLiteral("VXT"), QStringLiteral("Setup")), u"1");
    inside.open(server.connectionString(QStringLiteral("db_VXT-03")));
    EXPECT_TRUE(inside.tables().contains(QStringLiteral("keep_me")));
}

TEST_F(LoaderProgram, AnUnreachableServerIsAFailureWithItsReason)
{
    ASSERT_TRUE(server.available()) << server.reason().toStdString();
    // The fixture still knows the port after the stop, so the loader tries an address where
    // nothing answers.
    ASSERT_TRUE(server.stop());
    const ProgramRun run = unattended();
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(QLatin1String("cannot connect to the database server")))
        << run.err.toStdString();
    // The role's password from standard input: an empty one is refused before anything runs.
    const ProgramRun empty
        = unattended({QStringLiteral("--password-file"), QStringLiteral("-")}, 0, QByteArray("\n"));
    // The server is still stopped, yet the message is about the password. The loader therefore
    // looks at the password before it tries to connect. "-" names standard input, and a lone line
    // break there counts as an empty password.
    ASSERT_TRUE(empty.finished);
    EXPECT_EQ(empty.exitCode, 1);
    EXPECT_TRUE(empty.err.contains(QLatin1String("read from standard input is empty")))
        << empty.err.toStdString();
}

TEST_F(LoaderProgram, WithoutADisplayOnlyTheUnattendedSetUpRuns)
{
    const QString mistyped = folder.file(QStringLiteral("no-such/vxt"));
    // The exit codes tell the outcomes apart: 0 for help, 1 for a set-up that failed, 2 for a
    // wrong command line and 3 for a start that needs a display.
    const struct
    {
        QStringList arguments;
        int exitCode;
        const char *said; // on stdout for 0, else on stderr
    } cases[] = {
        {{}, 3, "--unattended --home"},
        {{QStringLiteral("--help")}, 0, "--password-file FILE"},
        {{QStringLiteral("--bogus")}, 2, "unknown option --bogus"},
        {{QStringLiteral("--password-file"), QStringLiteral("x")}, 2, "goes with --unattended"},
        {{QStringLiteral("--reset-role-password")}, 2, "goes with --unattended"},
        // A mistyped program folder is not made.
        {{QStringLiteral("--unattended"), QStringLiteral("--home"), mistyped},
         1,
         "does not exist, nor does its parent folder"},
    };
    for (const auto &c : cases) {
        // The mistyped case gives --home twice, first home() and then its own folder. The message
        // expected for it is about the second, so the later option wins.
        const ProgramRun run
            = runProgram(Loader, QStringList {QStringLiteral("--home"), home()} + c.arguments,
                         programEnvironment({}, 0), 60000);
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.said;
        EXPECT_TRUE((c.exitCode == 0 ? run.out : run.err).contains(QLatin1String(c.said)))
            << run.out.toStdString() << run.err.toStdString();
    }
    // Nothing was set up.
    EXPECT_FALSE(QFile::exists(config()));
    // Neither the folder nor its missing parent may have been created on the way to the refusal.
    EXPECT_FALSE(QFileInfo::exists(folder.file(QStringLiteral("no-such"))));
}

TEST_F(LoaderProgram, ASecondSetUpNeverTakesOverTheRoleOfTheFirst)
{
    ASSERT_TRUE(server.available()) << server.reason().toStdString();
    DbConnection admin;
    // Password logins are needed here: a server that lets everybody in would accept any password,
    // and the logsIn checks below would prove nothing.
    const QProcessEnvironment env = passwordLogins(admin, QStringLiteral("su-Secret-1"));
    const QString role = QStringLiteral("vxt-03");
    // The longest passwords fit Config.ini's readers, and the characters the connection
    // string must brace go through.
    QString first;
    // Each piece has 9 fixed characters and then the length so far, so the lengths go 0, 10, 21,
    // 32 and on to 205, which is cut to 200. The numbers make the pieces differ, so a password
    // that lost or repeated a part would not compare equal.
    while (first.size() < 200)
        first += QStringLiteral("Pw;{x}= '%1").arg(first.size());
    first.truncate(200);
    const QString second = QStringLiteral("the-second-password");
    // Writes the password with a line break after it and returns the path, so that a call can
    // stand inside an option list. Using a name again overwrites the file.
    const auto passwordFile = [this](const char *name, const QString &password) {
        const QString path = folder.file(QString::fromLatin1(name));
        writeFile(path, password.toUtf8() + "\n");
        return path;
    };

    // The first installation, in a program folder the set-up makes.
    const QString homeA = folder.file(QStringLiteral("a"));
    const ProgramRun a = unattendedAt(
        homeA, {QStringLiteral("--password-file"), passwordFile("first.pw", first)}, env);
    ASSERT_TRUE(a.finished);
    ASSERT_EQ(a.exitCode, 0) << a.out.toStdString() << a.err.toStdString();
    const QString configA = homeA + QStringLiteral("/Config.ini");
    // Qt reports the rights of the current user beside those of the owner, which are the same here
    // as the loader ran as this user. The folder is 0750 in Unix terms and Config.ini below it
    // 0600, so only the owner reads the stored password.
    EXPECT_EQ(QFileInfo(homeA).permissions() & 0x7777,
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                  | QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser
                  | QFileDevice::ReadGroup | QFileDevice::ExeGroup);
    EXPECT_EQ(QFileInfo(configA).permissions() & 0x7777,
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                  | QFileDevice::WriteUser);
    // The superuser's password was read from the environment and is not kept.
    EXPECT_TRUE(fileBytes(configA).contains("\nadmin_pass=\r\n")) << fileBytes(configA).constData();
    EXPECT_EQ(iniValue(configA, QStringLiteral("DB"), QStringLiteral("UserName")), role);
    // Asks the server itself, since a password in Config.ini that the role does not have would be
    // found out only when the product starts.
    EXPECT_TRUE(server.logsIn(role, first));
    // The manager's reader gets the whole password back.
    ASSERT_TRUE(DoRead_DB_CFG(configA, 0));
    // DoRead_DB_CFG fills the shared settings that currentSettings() returns. All 200 characters
    // have to come back, so neither the file nor its reader may cut the value.
    EXPECT_EQ(currentSettings().DB.UserPassword, first);

    // A second installation with another database and the same role is refused, changing
    // nothing.
    const QString homeB = folder.file(QStringLiteral("b"));
    ASSERT_TRUE(QDir().mkdir(homeB));
    const QString configB = homeB + QStringLiteral("/Config.ini");
    configWith(configB, {{"DatabaseName", "db_second"}});
    // Taken after the first installation, so it contains the role with its digest and the first
    // database. A refused run has to leave both and add no db_second.
    const QString before = serverState(admin);
    const ProgramRun refused = unattendedAt(
        homeB, {QStringLiteral("--password-file"), passwordFile("second.pw", second)}, env);
    ASSERT_TRUE(refused.finished);
    EXPECT_EQ(refused.exitCode, 1) << refused.out.toStdString();
    EXPECT_TRUE(refused.err.contains(QLatin1String("exists already and does not log in")))
        << refused.err.toStdString();
    EXPECT_TRUE(refused.err.contains(QLatin1String("--reset-role-password")));
    EXPECT_FALSE(refused.out.contains(QLatin1String("Set-up complete.")));
    EXPECT_EQ(serverState(admin).toStdString(), before.toStdString());
    EXPECT_TRUE(server.logsIn(role, first));
    // Both directions matter: the old password still works and the new one was not set, so the
    // first installation can go on logging in.
    EXPECT_FALSE(server.logsIn(role, second));

    // With the role's own password the second installation uses it as it is.
    const ProgramRun same = unattendedAt(
        homeB, {QStringLiteral("--password-file"), passwordFile("first.pw", first)}, env);
    ASSERT_TRUE(same.finished);
    EXPECT_EQ(same.exitCode, 0) << same.out.toStdString() << same.err.toStdString();
    EXPECT_TRUE(same.out.contains(QLatin1String("it stays as it is"))) << same.out.toStdString();
    EXPECT_TRUE(server.logsIn(role, first));

    // A re-run tries the password its Config.ini keeps first.
    const QString homeC = folder.file(QStringLiteral("c"));
    ASSERT_TRUE(QDir().mkdir(homeC));
    // ScrambleText with 2 gives the form in which Config.ini stores a password. No password file
    // is passed to the run, so the stored value is the only way for it to log in as the role.
    configWith(homeC + QStringLiteral("/Config.ini"),
               {{"DatabaseName", "db_third"}, {"UserPassword", ScrambleText(first, 2).toLatin1()}});
    const ProgramRun kept = unattendedAt(homeC, {}, env);
    ASSERT_TRUE(kept.finished);
    EXPECT_EQ(kept.exitCode, 0) << kept.out.toStdString() << kept.err.toStdString();
    EXPECT_TRUE(kept.out.contains(QLatin1String("the password kept in"))) << kept.out.toStdString();
    EXPECT_TRUE(server.logsIn(role, first));

    // Told to on the command line, the set-up gives the role the new password.
    configWith(configB, {{"DatabaseName", "db_fourth"}});
    // Config.ini was written anew from the template, which takes away the marks of the finished
    // set-up, and names a database that does not exist yet. The role is then the only thing in the
    // way, and the option settles that.
    const ProgramRun reset
        = unattendedAt(homeB,
                       {QStringLiteral("--password-file"), passwordFile("second.pw", second),
                        QStringLiteral("--reset-role-password")},
                       env);
    ASSERT_TRUE(reset.finished);
    EXPECT_EQ(reset.exitCode, 0) << reset.out.toStdString() << reset.err.toStdString();
    // The reset reaches past this folder. The installations in a and c share the role, and their
    // Config.ini still keeps the first password, which no longer logs in.
    EXPECT_TRUE(server.logsIn(role, second));
    EXPECT_FALSE(server.logsIn(role, first));
}

TEST_F(LoaderProgram, WhatTheSetUpCannotCarryThroughIsRefusedBeforeAnyChange)
{
    ASSERT_TRUE(server.available()) << server.reason().toStdString();
    DbConnection admin;
    admin.open(server.connectionString());
    // These three roles hold a far-reaching attribute themselves; the ones after them get theirs
    // through membership. PostgreSQL does not inherit attributes such as SUPERUSER or CREATEROLE
    // through a grant, but a member can switch to the granted role and use them.
    admin.execute(QStringLiteral("CREATE ROLE other_super SUPERUSER LOGIN"));
    admin.execute(QStringLiteral("CREATE ROLE replicator REPLICATION LOGIN"));
    admin.execute(QStringLiteral("CREATE ROLE row_bypass BYPASSRLS LOGIN"));
    // Roles whose password gives more through SET ROLE.
    admin.execute(QStringLiteral("CREATE ROLE of_super LOGIN"));
    admin.execute(QStringLiteral("GRANT postgres TO of_super"));
    // This role cannot log in itself. Its member of_admins can, which is why looking only at the
    // attributes of the role named in Config.ini would not be enough.
    admin.execute(QStringLiteral("CREATE ROLE role_admins CREATEROLE NOLOGIN"));
    admin.execute(QStringLiteral("CREATE ROLE of_admins LOGIN"));
    admin.execute(QStringLiteral("GRANT role_admins TO of_admins"));
    admin.execute(QStringLiteral("CREATE ROLE runs_programs LOGIN"));
    admin.execute(QStringLiteral("GRANT pg_execute_server_program TO runs_programs"));
    for (const char *predefined : {"pg_read_all_data", "pg_write_all_data", "pg_monitor"}) {
        admin.execute(QStringLiteral("CREATE ROLE \"of_%1\" LOGIN PASSWORD 'its-pw'")
                          .arg(QLatin1String(predefined)));
        // One arg() call fills both places of %1: GRANT pg_monitor TO "of_pg_monitor".
        admin.execute(QStringLiteral("GRANT %1 TO \"of_%1\"").arg(QLatin1String(predefined)));
    }
    // Taken once for all cases, so a change made by an early case would also show in the later
    // ones.
    const QString before = serverState(admin);
    // One character more than the longest password taken, the nearest value that has to be
    // refused.
    const QByteArray longPassword(LongestRolePassword + 1, 'p');
    // Each case names what differs from the template and a part of the message expected. Many set
    // reset to true because --reset-role-password must not get past these refusals. of_super
    // appears twice to check two parts of the text: the reason, and the REVOKE statement that the
    // administrator can run.
    const struct
    {
        QList<QPair<QByteArray, QByteArray>> db;
        const char *password; // the password file's bytes; nullptr: none
        qsizetype passwordSize;
        bool reset; // --reset-role-password
        const char *reason;
    } cases[] = {
        {{{"UserName", "postgres"}}, nullptr, 0, false, "is the role the set-up connects as"},
        {{{"UserName", "postgres"}}, nullptr, 0, true, "is the role the set-up connects as"},
        {{{"UserName", "other_super"}}, nullptr, 0, true, "other_super is a superuser"},
        {{{"UserName", "replicator"}}, nullptr, 0, false, "may replicate (REPLICATION)"},
        {{{"UserName", "row_bypass"}}, nullptr, 0, false, "bypasses row security (BYPASSRLS)"},
        {{{"UserName", "pg_monitor"}}, nullptr, 0, true, "is a reserved role"},
        {{{"UserName", "of_super"}},
         nullptr,
         0,
         true,
         "of_super is a member of \"postgres\" (a superuser)"},
        {{{"UserName", "of_super"}}, nullptr, 0, false, "REVOKE \"postgres\" FROM \"of_super\";"},
        {{{"UserName", "of_admins"}},
         nullptr,
         0,
         true,
         "is a member of \"role_admins\" (which has CREATEROLE)"},
        {{{"UserName", "runs_programs"}},
         nullptr,
         0,
         true,
         "\"pg_execute_server_program\" (which runs programs on the database server)"},
        {{{"UserName", "of_pg_read_all_data"}},
         nullptr,
         0,
         true,
         "\"pg_read_all_data\" (which reads every table of every database)"},
        {{{"UserName", "of_pg_write_all_data"}},
         nullptr,
         0,
         true,
         "\"pg_write_all_data\" (which writes every table of every database)"},
        {{{"UserName", "of_pg_monitor"}},
         nullptr,
         0,
         true,
         "REVOKE \"pg_monitor\" FROM \"of_pg_monitor\";"},
        {{{"DatabaseName", "db;x"}}, nullptr, 0, false, "holds \";\", which the connection"},
        {{{"DatabaseName", "{db}"}}, nullptr, 0, false, "holds \"{\""},
        {{{"UserName", "vxt=03"}}, nullptr, 0, false, "role name ([DB] UserName) \"vxt=03\" holds"},
        {{{"DatabaseName", "db\rx"}}, nullptr, 0, false, "holds a carriage return"},
        {{{"DatabaseName", QByteArray("db\0x", 4)}}, nullptr, 0, false, "holds a NUL character"},
        {{},
         "pass\xe2\x82\xac"
         "word\n",
         -1,
         false,
         "holds the character \"\xe2\x82\xac\" (U+20AC)"},
        // A character beyond U+FFFF is named whole, not by half its surrogate pair.
        {{},
         "pw\xf0\x9f\x98\x80\n",
         -1,
         false,
         "holds the character \"\xf0\x9f\x98\x80\" (U+1F600);"},
        {{}, "pass\0word\n", 10, false, "holds a NUL character"},
        {{}, longPassword.constData(), longPassword.size(), false, "characters long"},
    };
    for (const auto &c : cases) {
        configWith(config(), c.db);
        QStringList extra;
        // A size of -1 takes the text up to its terminating NUL. A real size is needed where a NUL
        // is part of the data: "pass\0word\n" is 10 bytes, and without the size only "pass" would
        // reach the file.
        if (c.password) {
            const QString path = folder.file(QStringLiteral("role.pw"));
            writeFile(path,
                      c.passwordSize < 0 ? QByteArray(c.password)
                                         : QByteArray(c.password, c.passwordSize));
            extra << QStringLiteral("--password-file") << path;
        }
        if (c.reset)
            extra << QStringLiteral("--reset-role-password");
        // Read after configWith has written the case's values and before the run. Only the keys
        // written by the set-up are compared, because starting the loader may change other
        // sections even when the set-up is refused.
        const QString configBefore = setupSettings(config());
        const ProgramRun run = unattended(extra);
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 1) << c.reason << "\n" << run.out.toStdString();
        // The expected text holds UTF-8 characters. Read as Latin-1, the three bytes of U+20AC
        // would become three characters and never match.
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.reason))) << run.err.toStdString();
        EXPECT_EQ(serverState(admin).toStdString(), before.toStdString()) << c.reason;
        EXPECT_NE(iniValue(config(), QStringLiteral("VXT"), QStringLiteral("Setup")), u"1");
        EXPECT_EQ(setupSettings(config()).toStdString(), configBefore.toStdString()) << c.reason;
    }
}

TEST_F(LoaderProgram, OnlyTheSystemsOwnEarlierRoleKeepsServingWithoutItsCreateRole)
{
    ASSERT_TRUE(server.available()) << server.reason().toStdString();
    DbConnection admin;
    const QProcessEnvironment env = passwordLogins(admin, QStringLiteral("su-Secret-2"));
    // As an earlier set-up made it.
    admin.execute(QStringLiteral(
        "CREATE ROLE \"vxt-03\" LOGIN PASSWORD 'earlier-pw' CREATEDB CREATEROLE NOREPLICATION"));
    const QString wrongFile = folder.file(QStringLiteral("wrong.pw"));
    writeFile(wrongFile, "not-its-password\n");

    // Neither the password kept nor the one given logs it in: another's role, refused whatever
    // the options.
    configWith(config(), {{"UserPassword", ScrambleText(QStringLiteral("kept-pw"), 2).toLatin1()}});
    const QString before = serverState(admin);
    const QString configBefore = setupSettings(config());
    // For a role without CREATEROLE, --reset-role-password is enough to set a new password. Here
    // it is passed too and must not help, since the role could be one that manages other roles.
    const ProgramRun refused = unattendedAt(
        home(),
        {QStringLiteral("--password-file"), wrongFile, QStringLiteral("--reset-role-password")},
        env);
    ASSERT_TRUE(refused.finished);
    EXPECT_EQ(refused.exitCode, 1) << refused.out.toStdString();
    EXPECT_TRUE(refused.err.contains(QLatin1String("the role vxt-03 has CREATEROLE")))
        << refused.err.toStdString();
    // The refusal also names the statement with which an administrator can clear the way.
    EXPECT_TRUE(refused.err.contains(QLatin1String("ALTER ROLE \"vxt-03\" NOCREATEROLE;")));
    EXPECT_EQ(serverState(admin).toStdString(), before.toStdString());
    EXPECT_EQ(setupSettings(config()).toStdString(), configBefore.toStdString());

    // The program folder of the set-up that made it keeps its password: the role is taken on
    // and loses CREATEROLE.
    configWith(config(),
               {{"UserPassword", ScrambleText(QStringLiteral("earlier-pw"), 2).toLatin1()}});
    // Neither a password file nor an option is given: the password in Config.ini alone proves that
    // the role belongs to this folder.
    const ProgramRun own = unattendedAt(home(), {}, env);
    ASSERT_TRUE(own.finished);
    EXPECT_EQ(own.exitCode, 0) << own.out.toStdString() << own.err.toStdString();
    EXPECT_TRUE(own.out.contains(QLatin1String(
        "The role vxt-03 had CREATEROLE, which the product never uses: it is taken away")))
        << own.out.toStdString();
    EXPECT_EQ(column(admin,
                     QStringLiteral("SELECT rolcreaterole::text || rolcreatedb::text AS f FROM "
                                    "pg_roles WHERE rolname = 'vxt-03'"),
                     QStringLiteral("f")),
              QStringList {QStringLiteral("falsetrue")});
    // Only the attribute goes. The role keeps its password, and CREATEDB too, as the check before
    // this one shows.
    EXPECT_TRUE(server.logsIn(QStringLiteral("vxt-03"), QStringLiteral("earlier-pw")));
}

TEST_F(LoaderProgram, TheManagerReachesTheServerTheWayTheSetUpDidUnlessThroughASocket)
{
    ASSERT_TRUE(server.available()) << server.reason().toStdString();
    DbConnection admin;
    admin.open(server.connectionString());
    // PostgreSQL's client library takes a host that starts with "/" as the folder of a Unix
    // socket, so this value can be used as the superuser's host. SHOW names its column after the
    // setting.
    const QString socketFolder = column(admin, QStringLiteral("SHOW unix_socket_directories"),
                                        QStringLiteral("unix_socket_directories"))
                                     .value(0);
    admin.close();
    const QString port = QString::number(server.port());
    // Over TCP the host that worked for the superuser replaces the one in Config.ini. Over a
    // socket "localhost" stays, and only the port is brought up to date.
    const struct
    {
        QString superuserHost;
        const char *name;
        QString host; // [DB] Host afterwards; Config.ini held "localhost"
    } cases[] = {
        {QStringLiteral("127.0.0.1"), "host", QStringLiteral("127.0.0.1")},
        {socketFolder, "socket", QStringLiteral("localhost")},
    };
    for (const auto &c : cases) {
        const QString home = folder.file(QString::fromLatin1(c.name));
        ASSERT_TRUE(QDir().mkdir(home));
        const QString configPath = home + QStringLiteral("/Config.ini");
        // Database and role are named after the case, db_host and vxt-host for instance. Both
        // cases share one server, and the second would otherwise meet what the first created. Port
        // starts as 5432, to be replaced by the server's real port in both cases.
        configWith(configPath,
                   {{"Host", "localhost"},
                    {"Port", "5432"},
                    {"DatabaseName", QByteArray("db_") + c.name},
                    {"UserName", QByteArray("vxt-") + c.name}});
        const ProgramRun run
            = unattendedAt(home, {}, programEnvironment(c.superuserHost, server.port()));
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
        EXPECT_EQ(iniValue(configPath, QStringLiteral("DB"), QStringLiteral("Host")).toStdString(),
                  c.host.toStdString())
            << c.name;
        EXPECT_EQ(iniValue(configPath, QStringLiteral("DB"), QStringLiteral("Port")).toStdString(),
                  port.toStdString())
            << c.name;
    }
}

// The server cuts a longer name to max_identifier_length bytes: another site's database and
// role of that length are what the product's names one byte longer would reach.
TEST_F(LoaderProgram, NamesTheServerWouldCutAreRefusedBeforeAnyChange)
{
    ASSERT_TRUE(server.available()) << server.reason().toStdString();
    DbConnection admin;
    admin.open(server.connectionString());
    const int limit = column(admin, QStringLiteral("SHOW max_identifier_length"),
                             QStringLiteral("max_identifier_length"))
                          .value(0)
                          .toInt();
    // The names below are padded to the limit, which needs room for the 8 characters of
    // "db_site_".
    ASSERT_GT(limit, 8);
    // Both names are exactly as long as the server allows. With PostgreSQL's usual 63, that is 8 +
    // 55 for the database and 5 + 58 for the role. With an "X" added they have 64 bytes, and the
    // server would cut them back to these very names.
    const QByteArray otherDatabase = "db_site_" + QByteArray(limit - 8, 'd');
    const QByteArray otherRole = "site_" + QByteArray(limit - 5, 'r');
    admin.execute(QStringLiteral("CREATE DATABASE \"%1\"").arg(QLatin1String(otherDatabase)));
    admin.execute(QStringLiteral("CREATE ROLE \"%1\" LOGIN PASSWORD 'site-pw'")
                      .arg(QLatin1String(otherRole)));
    {
        DbConnection site;
        site.open(server.connectionString(QLatin1String(otherDatabase)));
        site.execute(QStringLiteral("CREATE TABLE kept (a int)"));
        // The row is read back at the end, which shows that the other site's data is still there
        // and not just its database name.
        site.execute(QStringLiteral("INSERT INTO kept VALUES (7)"));
    }
    const QString before = serverState(admin);
    // Config.ini is read as Latin-1: "é" is one byte there, two in UTF-8.
    const QByteArray e = "\xe9";
    // The last case has 40 characters, which are 40 bytes in Config.ini but 80 in UTF-8. Counted
    // as characters it would fit under a limit of 63. The second case adds --reset-role-password,
    // which would give the other site's role a new password if the name were cut.
    const struct
    {
        QList<QPair<QByteArray, QByteArray>> db;
        bool reset;
        QString reason;
    } cases[] = {
        {{{"DatabaseName", otherDatabase + "X"}},
         false,
         QStringLiteral("[DB] DatabaseName is %1 bytes long (UTF-8); the database server keeps at "
                        "most %2 bytes of a name and would take it for \"%3\"")
             .arg(limit + 1)
             .arg(limit)
             .arg(QLatin1String(otherDatabase))},
        {{{"UserName", otherRole + "X"}},
         true,
         QStringLiteral("[DB] UserName is %1 bytes long").arg(limit + 1)},
        {{{"UserName", e.repeated(40)}}, false, QStringLiteral("[DB] UserName is 80 bytes long")},
    };
    for (const auto &c : cases) {
        configWith(config(), c.db);
        const ProgramRun run = unattended(
            c.reset ? QStringList {QStringLiteral("--reset-role-password")} : QStringList {});
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 1) << run.out.toStdString();
        EXPECT_TRUE(run.err.contains(c.reason)) << run.err.toStdString();
        // The other role's password digest is part of this picture, so a reset that reached it
        // would show.
        EXPECT_EQ(serverState(admin).toStdString(), before.toStdString());
        EXPECT_NE(iniValue(config(), QStringLiteral("VXT"), QStringLiteral("Setup")), u"1");
    }
    DbConnection site;
    site.open(server.connectionString(QLatin1String(otherDatabase)));
    EXPECT_EQ(column(site, QStringLiteral("SELECT a FROM kept"), QStringLiteral("a")),
              QStringList {QStringLiteral("7")});
}

// A set-up folder's role is read again at every run of the set-up, on its own connection.
TEST_F(LoaderProgram, ASetUpFolderHasItsRoleReadAtEveryRun)
{
    ASSERT_TRUE(server.available()) << server.reason().toStdString();
    DbConnection admin;
    admin.open(server.connectionString());
    const int limit = column(admin, QStringLiteral("SHOW max_identifier_length"),
                             QStringLiteral("max_identifier_length"))
                          .value(0)
                          .toInt();
    // Exactly as long as allowed, 3 characters and 60 more for a limit of 63, so the first run
    // creates the database under its full name.
    const QByteArray database = "db_" + QByteArray(limit - 3, 'v');
    configWith(config(), {{"DatabaseName", database}});
    const ProgramRun first = unattended();
    ASSERT_TRUE(first.finished);
    ASSERT_EQ(first.exitCode, 0) << first.out.toStdString() << first.err.toStdString();

    // Written one byte longer, the site has run on the cut name: said, and the run goes on.
    QByteArray text = fileBytes(config());
    // The "\r" in the pattern ties it to the end of the value. Setup stays "1" in the file, so the
    // next run meets a folder that is already set up. There a name that is too long gives a
    // notice, while before a set-up it is refused.
    text.replace("DatabaseName=" + database + "\r", "DatabaseName=" + database + "X\r");
    writeFile(config(), text);
    // CREATEROLE given after the set-up: the role takes it from itself.
    admin.execute(QStringLiteral("ALTER ROLE \"vxt-03\" CREATEROLE"));
    const ProgramRun again = unattended();
    ASSERT_TRUE(again.finished);
    // Success with two notices: neither the long name nor the extra right may stop a site that is
    // already running.
    EXPECT_EQ(again.exitCode, 0) << again.out.toStdString() << again.err.toStdString();
    EXPECT_TRUE(again.out.contains(QStringLiteral("[DB] DatabaseName of ") + config()
                                   + QStringLiteral(" is %1 bytes long (UTF-8); the database "
                                                    "server keeps at most %2 bytes of a name: "
                                                    "this site's database is \"%3\"")
                                         .arg(limit + 1)
                                         .arg(limit)
                                         .arg(QLatin1String(database))))
        << again.out.toStdString();
    EXPECT_TRUE(again.out.contains(QLatin1String(
        "The role vxt-03 had CREATEROLE, which the product never uses: it is taken away (ALTER "
        "ROLE \"vxt-03\" NOCREATEROLE;)")))
        << again.out.toStdString();
    EXPECT_EQ(column(admin,
                     QStringLiteral("SELECT rolcreaterole::text AS f FROM pg_roles WHERE rolname "
                                    "= 'vxt-03'"),
                     QStringLiteral("f")),
              QStringList {QStringLiteral("false")});

    // More than the role can end itself: the run refuses, changing nothing.
    const struct
    {
        const char *grant;
        const char *revoke;
        const char *reason;
    } cases[] = {
        {"GRANT postgres TO \"vxt-03\"", "REVOKE postgres FROM \"vxt-03\"",
         "the role vxt-03 is a member of \"postgres\" (a superuser)"},
        {"GRANT pg_read_all_data TO \"vxt-03\"", "REVOKE pg_read_all_data FROM \"vxt-03\"",
         "take the right away as the database superuser: REVOKE \"pg_read_all_data\" FROM "
         "\"vxt-03\";"},
        {"ALTER ROLE \"vxt-03\" BYPASSRLS", "ALTER ROLE \"vxt-03\" NOBYPASSRLS",
         "bypasses row security (BYPASSRLS)"},
    };
    for (const auto &c : cases) {
        admin.execute(QLatin1String(c.grant));
        // Taken after the right was given, so only what the run itself does can make a difference.
        const QString before = serverState(admin);
        // Here the whole of Config.ini is compared, less its access time, and not just the keys of
        // the set-up: the earlier runs have already brought the other sections up to date.
        const QString configBefore = configText(config());
        const ProgramRun refused = unattended();
        ASSERT_TRUE(refused.finished);
        EXPECT_EQ(refused.exitCode, 1) << refused.out.toStdString();
        EXPECT_TRUE(refused.err.contains(QLatin1String(c.reason))) << refused.err.toStdString();
        // The run must not report success on a folder that was set up before when it refuses its
        // role.
        EXPECT_FALSE(refused.out.contains(QLatin1String("Set-up complete.")));
        EXPECT_EQ(serverState(admin).toStdString(), before.toStdString());
        EXPECT_EQ(configText(config()).toStdString(), configBefore.toStdString());
        // Taken back before the next case, so that each refusal comes from one right alone and its
        // message names that right.
        admin.execute(QLatin1String(c.revoke));
    }
}

} // namespace
} // namespace vxt::test
