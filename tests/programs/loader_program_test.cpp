#include "foundation/scrambler.h"
#include "platform/db_connection.h"
#include "tests/programs/program_run.h"
#include "tests/support/private_server.h"
#include "tests/support/program_folder.h"
#include "tests/support/test_database.h"

#include <QFile>
#include <QSettings>
#include <gtest/gtest.h>

namespace vxt::test {
namespace {

const QString Loader = QStringLiteral(VXT_LOADER_PROGRAM);

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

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
    DbConnection product;
    product.open(server.connectionString(database));
    QStringList tables = product.tables();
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
    // Every start records its access time: that line is the one a run changes.
    QStringList lines = QString::fromLatin1(fileBytes(config)).split(QLatin1Char('\n'));
    lines.removeIf(
        [](const QString &line) { return line.startsWith(QLatin1String("last_access=")); });
    return text + lines.join(QLatin1Char('\n'));
}

class LoaderProgram : public ::testing::Test
{
protected:
    QString home() const { return folder.path().chopped(1); }
    QString config() const { return folder.file(QStringLiteral("Config.ini")); }
    ProgramRun unattended(const QStringList &extra = {}, quint16 port = 0,
                          const QByteArray &input = {})
    {
        return runProgram(
            Loader,
            QStringList {QStringLiteral("--unattended"), QStringLiteral("--home"), home()} + extra,
            programEnvironment(QStringLiteral("127.0.0.1"), port ? port : server.port()), 300000,
            input);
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
        text.insert(text.indexOf('\n', at) + 1,
                    "default_admin_digest=" + digest.toLatin1() + "\r\n");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }
    const QString password = QStringLiteral("Role pw; with=odd {chars}");
    const QString passwordFile = folder.file(QStringLiteral("role.pw"));
    {
        QFile file(passwordFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(password.toUtf8() + "\n");
    }

    const ProgramRun first = unattended({QStringLiteral("--password-file"), passwordFile});
    ASSERT_TRUE(first.finished);
    ASSERT_EQ(first.exitCode, 0) << first.out.toStdString() << first.err.toStdString();
    EXPECT_TRUE(first.out.contains(QLatin1String("Creating new database schema and role")));
    EXPECT_TRUE(first.out.contains(QLatin1String("Set-up complete.")));
    EXPECT_FALSE(first.out.contains(password) || first.err.contains(password));

    EXPECT_EQ(iniValue(config(), QStringLiteral("VXT"), QStringLiteral("Setup")), u"1");
    EXPECT_EQ(iniValue(config(), QStringLiteral("DB"), QStringLiteral("Port")),
              QString::number(server.port()));
    const QString stored = iniValue(config(), QStringLiteral("DB"), QStringLiteral("UserPassword"));
    EXPECT_NE(stored, password);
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
    EXPECT_EQ(column(product,
                     QStringLiteral("SELECT pg_get_userbyid(datdba) AS o FROM pg_database "
                                    "WHERE datname = current_database()"),
                     QStringLiteral("o")),
              QStringList {role});
    product.close();

    const QString before = snapshot(server, database, config());
    const ProgramRun second = unattended();
    ASSERT_TRUE(second.finished);
    EXPECT_EQ(second.exitCode, 0) << second.out.toStdString() << second.err.toStdString();
    EXPECT_FALSE(second.out.contains(QLatin1String("Creating new database")));
    EXPECT_EQ(snapshot(server, database, config()).toStdString(), before.toStdString());
}

TEST_F(LoaderProgram, AnExistingDatabaseIsNeverDroppedBySetUp)
{
    ASSERT_TRUE(server.available()) << server.reason().toStdString();
    DbConnection admin;
    admin.open(server.connectionString());
    admin.execute(QStringLiteral("CREATE DATABASE \"db_VXT-03\""));
    admin.execute(QStringLiteral("CREATE TABLE keep_me (a int)"));
    admin.close();
    DbConnection inside;
    inside.open(server.connectionString(QStringLiteral("db_VXT-03")));
    inside.execute(QStringLiteral("CREATE TABLE keep_me (a int)"));
    inside.close();

    const ProgramRun run = unattended();
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(QLatin1String("exists already"))) << run.err.toStdString();
    EXPECT_NE(iniValue(config(), QStringLiteral("VXT"), QStringLiteral("Setup")), u"1");
    inside.open(server.connectionString(QStringLiteral("db_VXT-03")));
    EXPECT_TRUE(inside.tables().contains(QStringLiteral("keep_me")));
}

TEST_F(LoaderProgram, AnUnreachableServerIsAFailureWithItsReason)
{
    ASSERT_TRUE(server.available()) << server.reason().toStdString();
    ASSERT_TRUE(server.stop());
    const ProgramRun run = unattended();
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(QLatin1String("cannot connect to the database server")))
        << run.err.toStdString();
    // The role's password from standard input: an empty one is refused before anything runs.
    const ProgramRun empty
        = unattended({QStringLiteral("--password-file"), QStringLiteral("-")}, 0, QByteArray("\n"));
    ASSERT_TRUE(empty.finished);
    EXPECT_EQ(empty.exitCode, 1);
    EXPECT_TRUE(empty.err.contains(QLatin1String("read from standard input is empty")))
        << empty.err.toStdString();
}

TEST_F(LoaderProgram, WithoutADisplayOnlyTheUnattendedSetUpRuns)
{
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
    };
    for (const auto &c : cases) {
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
}

} // namespace
} // namespace vxt::test
