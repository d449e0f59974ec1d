// A connection whose server goes away and comes back, on a private server the test stops
// and starts; the clock stands still so the pauses between attempts are the clock's.
#include "platform/clock.h"
#include "platform/db_connection.h"
#include "tests/support/private_server.h"
#include "tests/support/test_database.h"

#include <QList>
#include <gtest/gtest.h>

namespace vxt {
namespace {

struct Report
{
    QString label;
    DbConnection::Event event;
    QString detail;
};

class Reconnection : public ::testing::Test
{
protected:
    void SetUp() override
    {
        VXT_REQUIRE_DATABASE(server);
        DbConnection::setReporter(
            [this](const QString &label, DbConnection::Event event, const QString &detail) {
                reports.append({label, event, detail});
            });
        Clock::setFixed(QDateTime(QDate(2026, 5, 4), QTime(10, 0, 0)));
        conn.setLabel(QStringLiteral("Road"));
        conn.open(server.connectionString());
        conn.execute(QStringLiteral("CREATE TABLE \"tb_Road\" (\"Idx\" varchar(10))"));
    }
    void TearDown() override
    {
        conn.close();
        DbConnection::setReporter({});
        Clock::reset();
    }

    // True when the statement went to the driver, false when the pause refused it at once.
    // Either way it fails while the server is down.
    bool attempted()
    {
        try {
            conn.execute(QStringLiteral("INSERT INTO \"tb_Road\" VALUES ('x')"));
            ADD_FAILURE() << "the server is down";
        } catch (const DbConnectionLost &lost) {
            return lost.number() != QStringLiteral("3709");
        } catch (const Failure &failure) {
            ADD_FAILURE() << "not a loss: " << failure.description().toStdString();
        }
        return false;
    }

    test::PrivateServer server;
    DbConnection conn;
    QList<Report> reports;
};

TEST_F(Reconnection, ComesBackAfterPausesThatDoubleToThirtySecondsAndReportsOnce)
{
    ASSERT_TRUE(server.stop()) << server.reason().toStdString();
    EXPECT_TRUE(attempted()); // the statement that finds the connection gone
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports[0].label, QStringLiteral("Road"));
    EXPECT_EQ(reports[0].event, DbConnection::Event::Lost);
    EXPECT_TRUE(conn.isOpen());
    EXPECT_TRUE(conn.isLost());

    // Pauses after each failed attempt: 1, 2, 4, 8, 16, then 30 s for good.
    for (qint64 pause : {1000, 2000, 4000, 8000, 16000, 30000, 30000}) {
        Clock::advance(pause - 1);
        EXPECT_FALSE(attempted()) << "before the end of a pause of " << pause << " ms";
        Clock::advance(1);
        EXPECT_TRUE(attempted()) << "at the end of a pause of " << pause << " ms";
    }
    EXPECT_EQ(reports.size(), 1) << "one line for the whole outage";

    ASSERT_TRUE(server.start()) << server.reason().toStdString();
    EXPECT_FALSE(attempted()) << "the pause holds even once the server is back";
    Clock::advance(30000);
    EXPECT_EQ(conn.execute(QStringLiteral("INSERT INTO \"tb_Road\" VALUES ('y')")), 1);
    EXPECT_FALSE(conn.isLost());
    ASSERT_EQ(reports.size(), 2);
    EXPECT_EQ(reports[1].event, DbConnection::Event::Back);
    DbRowSet rows = conn.query(QStringLiteral("SELECT COUNT(*) AS n FROM \"tb_Road\""));
    EXPECT_EQ(rows.value(QStringLiteral("n")), QStringLiteral("1"));

    // A later loss starts again from a pause of 1 s.
    ASSERT_TRUE(server.stop()) << server.reason().toStdString();
    EXPECT_TRUE(attempted());
    Clock::advance(999);
    EXPECT_FALSE(attempted());
    ASSERT_TRUE(server.start()) << server.reason().toStdString();
    Clock::advance(1);
    DbRowSet again = conn.query(QStringLiteral("SELECT COUNT(*) AS n FROM \"tb_Road\""));
    EXPECT_EQ(again.value(QStringLiteral("n")), QStringLiteral("1"));
    EXPECT_EQ(reports.size(), 4);
}

TEST_F(Reconnection, AStatementTheServerRefusesIsNoLoss)
{
    EXPECT_THROW(
        {
            try {
                conn.execute(QStringLiteral("INSERT INTO \"tb_Missing\" VALUES ('x')"));
            } catch (const DbConnectionLost &) {
                ADD_FAILURE() << "a refused statement is no loss";
            }
        },
        Failure);
    EXPECT_FALSE(conn.isLost());
    EXPECT_TRUE(reports.isEmpty());
    EXPECT_EQ(conn.execute(QStringLiteral("INSERT INTO \"tb_Road\" VALUES ('x')")), 1);
}

TEST_F(Reconnection, ASessionEndedByTheServerIsOpenedAgain)
{
    // The server stays up; only this connection's session is ended.
    DbConnection admin;
    admin.open(server.connectionString());
    admin.execute(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                 "WHERE pid <> pg_backend_pid() AND datname = 'postgres' "
                                 "AND backend_type = 'client backend'"));
    EXPECT_THROW(conn.execute(QStringLiteral("INSERT INTO \"tb_Road\" VALUES ('x')")),
                 DbConnectionLost);
    Clock::advance(1000);
    EXPECT_EQ(conn.execute(QStringLiteral("INSERT INTO \"tb_Road\" VALUES ('x')")), 1);
    ASSERT_EQ(reports.size(), 2);
    EXPECT_EQ(reports[0].event, DbConnection::Event::Lost);
    EXPECT_EQ(reports[1].event, DbConnection::Event::Back);
}

TEST_F(Reconnection, SessionSettingsComeBackWithEverySession)
{
    const auto level = [this] {
        return conn.query(QStringLiteral("SHOW synchronous_commit"))
            .value(QStringLiteral("synchronous_commit"));
    };
    EXPECT_EQ(level(), QStringLiteral("on"));
    conn.setSessionSetting(QStringLiteral("synchronous_commit"), QStringLiteral("off"));
    EXPECT_EQ(level(), QStringLiteral("off"));

    // A value the server refuses fails as a statement does; the session keeps its own.
    EXPECT_THROW(
        conn.setSessionSetting(QStringLiteral("synchronous_commit"), QStringLiteral("maybe")),
        Failure);
    EXPECT_FALSE(conn.isLost());
    EXPECT_EQ(conn.sessionSetting(QStringLiteral("synchronous_commit")), QStringLiteral("off"));
    EXPECT_EQ(level(), QStringLiteral("off"));

    DbConnection admin;
    admin.open(server.connectionString());
    const QString endOthers = QStringLiteral(
        "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE pid <> pg_backend_pid() "
        "AND datname = 'postgres' AND backend_type = 'client backend'");
    admin.execute(endOthers);
    EXPECT_THROW(level(), DbConnectionLost);
    // Set while the connection is lost: the next session takes it.
    conn.setSessionSetting(QStringLiteral("application_name"), QStringLiteral("road"));
    Clock::advance(1000);
    EXPECT_EQ(level(), QStringLiteral("off"));
    EXPECT_EQ(conn.query(QStringLiteral("SHOW application_name"))
                  .value(QStringLiteral("application_name")),
              QStringLiteral("road"));

    // Kept across a close and an open as well.
    conn.close();
    conn.open(server.connectionString());
    EXPECT_EQ(level(), QStringLiteral("off"));
    conn.setSessionSetting(QStringLiteral("synchronous_commit"), QStringLiteral("on"));
    EXPECT_EQ(level(), QStringLiteral("on"));
}

} // namespace
} // namespace vxt
