/*
 * Checks that quietOdbcDriverLogs writes a copy of an ODBC configuration with the driver logs
 * switched off and points ODBCSYSINI at it, and that it changes nothing when no log is on or a
 * link stands where the copy would go. Two tests work on made-up folders; the last opens a real
 * database connection and looks for a log of this process in the temporary folder.
 */
#include "platform/odbc_driver_logs.h"
#include "tests/support/test_database.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <unistd.h>

namespace vxt {
namespace {

// A file that cannot be opened reads as empty, so a missing copy shows up as a difference in
// content.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString &path, const QByteArray &content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

// ODBCSYSINI belongs to the whole process: left pointing at a copy, it would name a folder that is
// removed with its test.
class OdbcDriverLogs : public ::testing::Test
{
protected:
    void SetUp() override { saved = qgetenv("ODBCSYSINI"); }
    void TearDown() override { qputenv("ODBCSYSINI", saved); }

    QTemporaryDir system;
    QTemporaryDir base;
    // Nothing exists at this path at first, so a test can tell whether the folder was made, or put
    // something else there.
    QString copy() const { return base.filePath(QStringLiteral("copy")); }
    QByteArray saved;
};

TEST_F(OdbcDriverLogs, TheCopyTurnsEveryDriverLogOffAndKeepsTheRest)
{
    // The log keys differ in case, spacing and value (1 and 2); each must become 0 with its
    // spelling and spaces kept.
    writeAll(system.filePath(QStringLiteral("odbcinst.ini")),
             "[PostgreSQL Unicode]\nDriver=psqlodbcw.so\nDebug=1\nCommLog = 1\nUsageCount=1\n"
             "[Other]\ncommlog=2\n");
    writeAll(system.filePath(QStringLiteral("odbc.ini")), "[site]\nDriver=Other\n");

    ASSERT_TRUE(quietOdbcDriverLogs(system.path(), copy()));
    EXPECT_EQ(readAll(copy() + QStringLiteral("/odbcinst.ini")),
              "[PostgreSQL Unicode]\nDriver=psqlodbcw.so\nDebug=0\nCommLog = 0\nUsageCount=1\n"
              "[Other]\ncommlog=0\n");
    EXPECT_EQ(readAll(copy() + QStringLiteral("/odbc.ini")), "[site]\nDriver=Other\n");
    EXPECT_EQ(qgetenv("ODBCSYSINI"), QFile::encodeName(copy()));
    EXPECT_EQ(QFile::permissions(copy())
                  & (QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ReadGroup
                     | QFileDevice::WriteGroup),
              QFileDevice::Permissions());
}

TEST_F(OdbcDriverLogs, NothingIsDoneWhenNoLogIsOnOrTheCopyFolderIsNotOurs)
{
    qputenv("ODBCSYSINI", "unchanged");
    writeAll(system.filePath(QStringLiteral("odbcinst.ini")), "[D]\nDebug=0\nCommLog=0\n");
    EXPECT_FALSE(quietOdbcDriverLogs(system.path(), copy()));
    EXPECT_FALSE(QFile::exists(copy()));

    writeAll(system.filePath(QStringLiteral("odbcinst.ini")), "[D]\nCommLog=1\n");
    // The link leads back to the system folder, so writing through it would overwrite the original
    // configuration.
    ASSERT_TRUE(QFile::link(system.path(), copy()));
    EXPECT_FALSE(quietOdbcDriverLogs(system.path(), copy()));
    EXPECT_EQ(readAll(system.filePath(QStringLiteral("odbcinst.ini"))), "[D]\nCommLog=1\n");
    EXPECT_EQ(qgetenv("ODBCSYSINI"), "unchanged");
}

// The driver names its log psqlodbc_<program>_<user><pid>.log in the temporary folder; a log
// left by an earlier process of the same name and number is older than this test.
TEST(OdbcDriverLogsOfThisProcess, AConnectionLeavesNoDriverLog)
{
    const QDateTime start = QDateTime::currentDateTime().addSecs(-1);
    test::TestDatabase db;
    VXT_REQUIRE_DATABASE(db);
    db.connection().execute(QStringLiteral("SELECT 1"));
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    // The \D before the process number keeps 123 from matching a log that ends in 4123.
    const QRegularExpression ours(QStringLiteral(R"(^psqlodbc_%1_.*\D%2\.log$)")
                                      .arg(QRegularExpression::escape(program))
                                      .arg(::getpid()));
    const QFileInfoList logs
        = QDir(QDir::tempPath()).entryInfoList({QStringLiteral("psqlodbc_*")}, QDir::Files);
    for (const QFileInfo &log : logs)
        EXPECT_FALSE(ours.match(log.fileName()).hasMatch() && log.lastModified() >= start)
            << log.fileName().toStdString();
}

} // namespace
} // namespace vxt
