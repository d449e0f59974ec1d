// The store through a server outage: a private server that the test stops and starts, the
// clock standing still so that the pauses between attempts pass at the test's word.
#include "foundation/device_model.h"
#include "foundation/settings_record.h"
#include "foundation/system_state.h"
#include "store/log_rows.h"
#include "tests/store/store_fixture.h"
#include "tests/support/private_server.h"
#include "tests/support/program_folder.h"

#include <QDirIterator>
#include <QRegularExpression>

namespace vxt {
namespace {

const QString RS = QString(QChar(30));
const QString GS = QString(QChar(29));

QString eventText(const QString &description)
{
    return QStringLiteral("Connection") + RS + description + RS + "1" + RS + "-";
}

class ConnectionOutage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!server.available()) {
            if (test::runningUnderCI())
                FAIL() << "private server: " << server.reason().toStdString();
            GTEST_SKIP() << "no private server: " << server.reason().toStdString();
        }
        DbConnection admin;
        admin.open(server.connectionString());
        admin.execute(QStringLiteral("CREATE DATABASE vxt"));
        site.open(server.connectionString(QStringLiteral("vxt")));
        for (const char *table : {"tb_Request", "tb_EventIPDGroup", "tb_SystemEvent"}) {
            const QString create = test::createStatementOf(QString::fromLatin1(table));
            ASSERT_FALSE(create.isEmpty()) << table;
            site.execute(QString(create).replace(QStringLiteral("{$GID}"), QStringLiteral("01")));
        }

        resetSettingsRecords();
        resetSystemState();
        resetDeviceModel();
        currentSettings().ProgramFolder = folder.path();
        currentSettings().Debug.log_error_tofile = QStringLiteral("1");
        Clock::setFixed(QDateTime(QDate(2026, 5, 4), QTime(10, 0, 0)));
        store.toOpenConn(server.connectionString(QStringLiteral("vxt")), QStringLiteral("P"));
    }
    void TearDown() override
    {
        store.toCloseConn();
        site.close();
        DbConnection::setReporter({});
        Clock::reset();
        resetSettingsRecords();
    }

    QStringList errorLogLines() const
    {
        QStringList lines;
        QDirIterator it(folder.path() + QStringLiteral("Error"), QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (file.open(QIODevice::ReadOnly))
                lines << QString::fromLatin1(file.readAll())
                             .split(QRegularExpression(QStringLiteral("\r?\n")),
                                    Qt::SkipEmptyParts);
        }
        return lines;
    }
    QStringList column(const QString &sql, const QString &name)
    {
        QStringList values;
        for (DbRowSet rows = site.query(sql); !rows.atEnd(); rows.moveNext())
            values << rows.value(name);
        return values;
    }
    void insertRequest(const QString &id)
    {
        site.execute(QStringLiteral("INSERT INTO \"tb_Request\" VALUES (?, 'ALA01', '', '1', '0', "
                                    "'admin', '2026/05/04 10:00:00')"),
                     {id});
    }

    test::PrivateServer server;
    test::ProgramFolder folder;
    DbConnection site; // the web front end's connection
    U_Database store;
};

TEST_F(ConnectionOutage, RowsOfTheOutageAreWrittenOnItsReturnAndARequestIsTakenOnce)
{
    store.ToSET_DeviceEvent(0, eventText(QStringLiteral("before")));
    ASSERT_TRUE(server.stop()) << server.reason().toStdString();

    QStringList queue;
    for (int i = 1; i <= 5; ++i) {
        Clock::advance(1000);
        store.ToSET_DeviceEvent(0, eventText(QStringLiteral("outage %1").arg(i)));
        store.ToSET_SystemEvent(eventText(QStringLiteral("system %1").arg(i)));
        store.ToGET_UserRequest(queue);
    }
    EXPECT_EQ(store.keptRowCount(), 10);
    EXPECT_TRUE(queue.isEmpty());

    // The server is back before the store's next attempt; a request placed now waits for it.
    ASSERT_TRUE(server.start()) << server.reason().toStdString();
    site.open(server.connectionString(QStringLiteral("vxt")));
    insertRequest(QStringLiteral("R1"));
    Clock::advance(30000);

    // The request timer's calls, one a second, until the request is taken.
    for (int tick = 0; tick < 60 && queue.isEmpty(); ++tick) {
        store.ToGET_UserRequest(queue);
        Clock::advance(1000);
    }
    for (int tick = 0; tick < 3; ++tick)
        store.ToGET_UserRequest(queue);
    EXPECT_EQ(queue, QStringList({QStringLiteral("R1") + GS + "admin" + GS + "ALA01"}));
    EXPECT_EQ(store.keptRowCount(), 0);
    store.ToSET_DeviceEvent(0, eventText(QStringLiteral("after")));

    const QString order = QStringLiteral(" ORDER BY \"Date\", \"Time\"");
    EXPECT_EQ(column(QStringLiteral("SELECT * FROM \"tb_EventIPDGroup01\"") + order,
                     QStringLiteral("Description")),
              QStringList(
                  {"before", "outage 1", "outage 2", "outage 3", "outage 4", "outage 5", "after"}));
    EXPECT_EQ(
        column(QStringLiteral("SELECT * FROM \"tb_SystemEvent\"") + order, QStringLiteral("Time")),
        QStringList({"10:00:01", "10:00:02", "10:00:03", "10:00:04", "10:00:05"}));

    // One line for the loss and one for the return, and nothing for each refused statement.
    const QStringList lines = errorLogLines();
    ASSERT_EQ(lines.size(), 2) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(lines[0].contains(QStringLiteral("U_DatabaseERROR_Connection")));
    EXPECT_TRUE(lines[0].contains(QStringLiteral("connection lost")));
    EXPECT_TRUE(lines[1].contains(QStringLiteral("U_DatabaseERROR_Connection")));
    EXPECT_TRUE(lines[1].contains(QStringLiteral("connection back")));
}

TEST_F(ConnectionOutage, RowsOverTheBoundOfATableAreCountedInOneLine)
{
    ASSERT_TRUE(server.stop()) << server.reason().toStdString();
    const qint64 over = 3;
    for (qint64 i = 0; i < U_Database::KeptRowLimit + over; ++i)
        store.ToSET_DeviceEvent(0, eventText(QStringLiteral("outage %1").arg(i)));
    store.ToSET_SystemEvent(eventText(QStringLiteral("system")));
    EXPECT_EQ(store.keptRowCount(), U_Database::KeptRowLimit + 1);

    ASSERT_TRUE(server.start()) << server.reason().toStdString();
    site.open(server.connectionString(QStringLiteral("vxt")));
    Clock::advance(30000);
    bool written = false;
    for (int tick = 0; tick < 60 && !written; ++tick) {
        written = store.writeKeptRows();
        Clock::advance(1000);
    }
    ASSERT_TRUE(written);

    // The table keeps its own limit; the newest rows of the bound are there.
    EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) AS n FROM \"tb_EventIPDGroup01\""),
                     QStringLiteral("n")),
              QStringList({QString::number(LogRowLimit + 1)}));
    EXPECT_EQ(column(QStringLiteral("SELECT * FROM \"tb_EventIPDGroup01\" WHERE \"Description\" "
                                    "= 'outage 9999'"),
                     QStringLiteral("Description")),
              QStringList({"outage 9999"}));
    EXPECT_EQ(
        column(QStringLiteral("SELECT COUNT(*) AS n FROM \"tb_SystemEvent\""), QStringLiteral("n")),
        QStringList({"1"}));

    const QStringList lines = errorLogLines();
    ASSERT_EQ(lines.size(), 3) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(lines[2].contains(QStringLiteral("tb_EventIPDGroup01 3")))
        << lines[2].toStdString();
}

} // namespace
} // namespace vxt
