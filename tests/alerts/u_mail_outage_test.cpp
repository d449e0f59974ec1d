// The mail queue through a database outage: a private server that the test stops and starts,
// the clock standing still so that the connection's pauses pass at the test's word.
#include "alerts/u_mail.h"
#include "foundation/settings_record.h"
#include "foundation/system_state.h"
#include "platform/clock.h"
#include "tests/alerts/mail_to_sink.h"
#include "tests/store/store_fixture.h"
#include "tests/support/database_relay.h"
#include "tests/support/private_server.h"
#include "tests/support/program_folder.h"
#include "tests/support/smtp_sink.h"
#include "tests/support/test_database.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTimer>
#include <gtest/gtest.h>

namespace vxt {
namespace {

// The mail object under test and the test's own view of the table, on two separate connections.
// The site connection goes straight to the server, so it can still read the table while a relay
// cuts the mail object off. The sink records what was really sent, and the error log in the
// program folder shows what was reported.
class MailOutage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        VXT_REQUIRE_DATABASE(server);
        server.createDatabase(QStringLiteral("vxt"));
        site.open(server.connectionString(QStringLiteral("vxt")));
        const QString create = test::createStatementOf(QStringLiteral("tb_SMTPList"));
        ASSERT_FALSE(create.isEmpty());
        // The table has to exist before the mail object opens, as its queue lives there.
        site.execute(create);

        resetSettingsRecords();
        resetSystemState();
        currentSettings().ProgramFolder = folder.path();
        currentSettings().Debug.log_error_tofile = QStringLiteral("1");
        currentSettings().Debug.show_error_popmsg = QStringLiteral("0");
        cache = folder.path() + MailCacheSubfolder;
        ASSERT_TRUE(QDir().mkpath(cache));
        Clock::setFixed(QDateTime(QDate(2026, 5, 4), QTime(10, 0, 0)));
        ASSERT_TRUE(sink.isListening());
        openMail(mail);
    }
    void TearDown() override
    {
        // Closed while the settings still point at this test's folder, since a close can write to
        // the error log.
        mail.toCloseConn();
        site.close();
        Clock::reset();
        resetSettingsRecords();
    }

    // An empty connection text means straight to the server. The sink must already be listening,
    // because its port is read here.
    void openMail(U_Mail &object, const QString &connection = QString())
    {
        test::openMailOnLoopback(
            object,
            connection.isEmpty() ? server.connectionString(QStringLiteral("vxt")) : connection,
            cache);
        object.setSMTPPort(QString::number(sink.port()));
    }
    // The mail object on the database through the relay.
    void openThroughRelay(U_Mail &object, const test::DatabaseRelay &relay)
    {
        ASSERT_TRUE(relay.isListening());
        // The port is swapped inside the connection text. The match needs exactly "Port=n;" with
        // the server's port; with no match the text would stay as it is and the mail object would
        // go round the relay.
        openMail(object,
                 server.connectionString(QStringLiteral("vxt"))
                     .replace(QStringLiteral("Port=%1;").arg(server.port()),
                              QStringLiteral("Port=%1;").arg(relay.port())));
    }

    // The key breaks ties between equal times, so the order is the same on each read. The site
    // connection must be up, so after a server stop this is called once serverBack has run.
    QStringList column(const QString &name)
    {
        QStringList values;
        for (DbRowSet rows = site.query(QStringLiteral(
                 "SELECT * FROM \"tb_SMTPList\" ORDER BY \"LastDateModified\", \"Idx\""));
             !rows.atEnd(); rows.moveNext())
            values << rows.value(name);
        return values;
    }

    // Blank lines are dropped, so the size of the list is the number of reports; the tests use it
    // to show that something is told once.
    QStringList errorLines() const
    {
        QStringList lines;
        QDirIterator it(folder.path() + QStringLiteral("Error"), QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (file.open(QIODevice::ReadOnly))
                for (const QString &line : QString::fromLatin1(file.readAll()).split(u'\n'))
                    if (!line.trimmed().isEmpty())
                        lines << line.trimmed();
        }
        return lines;
    }

    // The server back; the clock past the connection's longest pause, so its next statement
    // opens it again.
    void serverBack()
    {
        // An assertion that fails here leaves this function alone, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        ASSERT_TRUE(server.start()) << server.reason().toStdString();
        // The test's own connection was lost with the server and is opened afresh.
        site.open(server.connectionString(QStringLiteral("vxt")));
        Clock::advance(DbConnection::longestPauseMs + 1000);
    }

    // Sends what is queued, oldest first, the way the manager's mail timer does.
    bool sendQueue(U_Mail &object)
    {
        // The bound ends the loop when a mail never leaves the queue. One turn is needed to find
        // the queue empty, so 20 turns serve at most 19 mails.
        for (int turn = 0; turn < 20; ++turn) {
            QString key;
            const QString path = object.toGetFileName(key);
            // True means that the queue has run empty, not that each mail was delivered; the tests
            // compare the subjects for that.
            if (path.isEmpty())
                return true;
            object.toSendMail(key, path);
            if (!test::waitUntil([&] { return !object.mailInProgress(); }, 60000))
                return false;
        }
        return false;
    }

    // In the order the sink holds them, which the tests take as the order of sending.
    QStringList subjects() const
    {
        QStringList seen;
        for (const test::SmtpSinkMessage &message : sink.messages())
            seen << message.header("Subject");
        return seen;
    }

    test::PrivateServer server;
    DbConnection site;
    test::ProgramFolder folder;
    test::SmtpSink sink;
    QString cache;
    U_Mail mail;
};

// The table's rows must end up as if there had been no outage: same order, same times, each mail
// sent once.
TEST_F(MailOutage, MailsComposedDuringAnOutageGetTheirRowsOnTheReturnAndGoOutOnceInOrder)
{
    const QString first = test::queueMailTitled(mail, QStringLiteral("before"));
    ASSERT_FALSE(first.isEmpty());
    ASSERT_TRUE(server.stop()) << server.reason().toStdString();
    QStringList paths {first};
    for (const char *title : {"during 1", "during 2", "during 3"}) {
        // Queueing still gives a path and a file while the row cannot be written; an empty path
        // would mean that the mail was refused.
        paths << test::queueMailTitled(mail, QString::fromLatin1(title));
        EXPECT_FALSE(paths.last().isEmpty()) << title;
        EXPECT_TRUE(QFileInfo::exists(paths.last())) << title;
    }
    // The mail from before the outage already has its row, so three are waiting and not four.
    EXPECT_EQ(mail.keptRowCount(), 3);
    // The connection reports its loss once; the mails are not failures.
    EXPECT_EQ(errorLines(), QStringList());

    ASSERT_NO_FATAL_FAILURE(serverBack());
    // The mail object writes them by itself, without a mail being composed or sent.
    ASSERT_TRUE(test::waitUntil([&] { return mail.keptRowCount() == 0; }, 30000));
    EXPECT_EQ(column(QStringLiteral("FileName")), paths);
    // The times are those of composing. The clock has since moved on by more than the longest
    // pause, so a time taken at the writing would be later than 10:00:04. The first is 10:00:01
    // because queueMailTitled moves the clock before it composes.
    EXPECT_EQ(column(QStringLiteral("LastDateModified")),
              QStringList(
                  {QStringLiteral("2026/05/04 10:00:01"), QStringLiteral("2026/05/04 10:00:02"),
                   QStringLiteral("2026/05/04 10:00:03"), QStringLiteral("2026/05/04 10:00:04")}));

    ASSERT_TRUE(sendQueue(mail));
    EXPECT_EQ(subjects(),
              QStringList({QStringLiteral("before"), QStringLiteral("during 1"),
                           QStringLiteral("during 2"), QStringLiteral("during 3")}));
    // A finished mail takes both its row and its file with it.
    EXPECT_TRUE(column(QStringLiteral("Idx")).isEmpty());
    EXPECT_TRUE(QDir(cache).entryList(QDir::Files).isEmpty()) << "a mail file without its row";
    EXPECT_EQ(errorLines(), QStringList());
}

// Kept rows live in the mail object, so a close during the outage loses them and leaves their
// files behind. The close reports this, and so does the next object that looks at the queue.
TEST_F(MailOutage, FilesLeftWithoutRowsAtTheEndAreReportedOnceByTheNextStartAndNotSent)
{
    ASSERT_FALSE(test::queueMailTitled(mail, QStringLiteral("with its row")).isEmpty());
    ASSERT_TRUE(server.stop()) << server.reason().toStdString();
    ASSERT_FALSE(test::queueMailTitled(mail, QStringLiteral("kept 1")).isEmpty());
    ASSERT_FALSE(test::queueMailTitled(mail, QStringLiteral("kept 2")).isEmpty());
    // The process ends before the connection comes back.
    mail.toCloseConn();
    const QStringList atTheEnd = errorLines();
    // One line for both files. The mail that got its row before the stop is not counted.
    ASSERT_EQ(atTheEnd.size(), 1) << atTheEnd.join("\n").toStdString();
    EXPECT_TRUE(atTheEnd.first().contains(
        QStringLiteral("UMailERROR_toCloseConn erro_code(3) : Err 0, 2 mail files left without "
                       "their tb_SMTPList row in ")
        + cache))
        << atTheEnd.first().toStdString();

    ASSERT_NO_FATAL_FAILURE(serverBack());
    // A second object on the same cache and table stands for the next start of the program.
    U_Mail next;
    openMail(next);
    ASSERT_TRUE(sendQueue(next));
    // A second look at the queue reports nothing again.
    ASSERT_TRUE(sendQueue(next));
    // Sending goes by the rows, so a file without one is never offered.
    EXPECT_EQ(subjects(), QStringList {QStringLiteral("with its row")});
    // The first line is the one from the close and has been checked above.
    const QStringList lines = errorLines().mid(1);
    ASSERT_EQ(lines.size(), 1) << lines.join("\n").toStdString();
    EXPECT_TRUE(
        lines.first().contains(QStringLiteral("UMailERROR_checkMailCache erro_code(2) : Err "
                                              "0, 2 mail files without a tb_SMTPList "
                                              "row in ")
                               + cache + QStringLiteral(": not sent")))
        << lines.first().toStdString();
    EXPECT_EQ(QDir(cache).entryList(QDir::Files).size(), 2) << "the files are left as they are";
    next.toCloseConn();
}

// The connection goes while a mail is being sent: the mail has had its turn, and the row that
// stays does not send it again once the connection is back.
TEST_F(MailOutage, AMailSentAsTheConnectionGoesIsNotSentAgain)
{
    // The slow answers stretch the send, so the 5 ms timer can stop the server while the mail is
    // still on its way.
    sink.setReplyDelay(200);
    const QString path = test::queueMailTitled(mail, QStringLiteral("only once"));
    ASSERT_FALSE(path.isEmpty());
    bool stopped = false;
    QTimer outage;
    outage.setInterval(5);
    QObject::connect(&outage, &QTimer::timeout, [&] {
        // The sink has seen a connection, so the send is under way. The flag keeps later ticks
        // from stopping the server again.
        if (!stopped && sink.connectionCount() > 0) {
            stopped = true;
            EXPECT_TRUE(server.stop()) << server.reason().toStdString();
        }
    });
    outage.start();
    QString key;
    // The key is taken while the server is up, and is compared below with the row that stayed.
    ASSERT_EQ(mail.toGetFileName(key), path);
    mail.toSendMail(key, path);
    ASSERT_TRUE(test::waitUntil([&] { return !mail.mailInProgress(); }, 60000));
    outage.stop();
    // Without this the test could pass with no outage at all.
    ASSERT_TRUE(stopped);
    EXPECT_EQ(subjects(), QStringList {QStringLiteral("only once")});
    // The file goes at the end of the send even though the row cannot be taken off.
    EXPECT_FALSE(QFileInfo::exists(path));

    ASSERT_NO_FATAL_FAILURE(serverBack());
    // The row has outlived its mail: this is the state from which a second send could start.
    EXPECT_EQ(column(QStringLiteral("Idx")), QStringList {key}) << "the row is gone already";
    // The left-over row must leave the queue without reaching the sink, so the subjects stay at
    // one.
    ASSERT_TRUE(sendQueue(mail));
    EXPECT_EQ(subjects(), QStringList {QStringLiteral("only once")});
    EXPECT_TRUE(column(QStringLiteral("Idx")).isEmpty());
    EXPECT_EQ(errorLines(), QStringList());
}

// The connection goes after the server took a mail's row and before its answer came back: on
// the return the row is found by the key it was written with, not written again, and the mail
// goes out once. Its first insert, and the insert of a row kept through an outage.
TEST_F(MailOutage, ARowTheServerTookAsTheConnectionWentIsWrittenOnce)
{
    // The relay cuts on this text, so it has to match the start of the mail object's insert as it
    // is sent.
    const QByteArray insert = R"(INSERT INTO "tb_SMTPList")";
    struct Case
    {
        const char *title;
        bool keptThroughAnOutage;
    };
    const Case cases[] = {{"first insert", false}, {"kept row's insert", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        const QString title = QString::fromLatin1(c.title);
        test::DatabaseRelay relay(server.port());
        U_Mail object;
        ASSERT_NO_FATAL_FAILURE(openThroughRelay(object, relay));
        // For a first insert the cut is set before the mail is queued. For a kept row the relay
        // refuses first, so that the insert fails and the row is held back.
        if (c.keptThroughAnOutage)
            ASSERT_TRUE(relay.refuse());
        else
            relay.cutAfterStatement(insert);
        const QString path = test::queueMailTitled(object, title);
        ASSERT_FALSE(path.isEmpty());
        if (c.keptThroughAnOutage) {
            ASSERT_EQ(object.keptRowCount(), 1);
            ASSERT_TRUE(column(QStringLiteral("Idx")).isEmpty());
            // The cut is set before the relay accepts again, or the repeated insert could pass
            // through whole.
            relay.cutAfterStatement(insert);
            relay.accept();
            Clock::advance(DbConnection::longestPauseMs + 1000);
            // The mail object repeats the insert by itself once the pause is over, so the test has
            // to wait for it. In the other case the cut must have happened by the time
            // queueMailTitled returns.
            ASSERT_TRUE(test::waitUntil([&] { return relay.cutDone(); }, 30000));
        }
        ASSERT_TRUE(relay.cutDone());
        // The row is in the table and still counted as kept. Writing it again without looking
        // would give two rows for one mail.
        EXPECT_EQ(column(QStringLiteral("FileName")), QStringList {path}) << "the server took it";
        EXPECT_EQ(object.keptRowCount(), 1) << "its answer never came";

        // The cut was a new loss of the connection, so its pause has to pass as well.
        Clock::advance(DbConnection::longestPauseMs + 1000);
        ASSERT_TRUE(test::waitUntil([&] { return object.keptRowCount() == 0; }, 30000));
        EXPECT_EQ(column(QStringLiteral("FileName")), QStringList {path}) << "a row twice";
        ASSERT_TRUE(sendQueue(object));
        // Counted by title, because the sink holds the mails of both cases.
        EXPECT_EQ(subjects().count(title), 1);
        EXPECT_TRUE(column(QStringLiteral("Idx")).isEmpty());
        EXPECT_TRUE(QDir(cache).entryList(QDir::Files).isEmpty());
        object.toCloseConn();
    }
    EXPECT_EQ(errorLines(), QStringList());
}

// Past the cap of kept rows a mail can never get its row: its file goes at once, and the mails
// lost are told in one line once the connection is back, or at the close when it never came.
TEST_F(MailOutage, MailsPastTheCapOfKeptRowsLoseTheirFilesAndAreToldInOneLine)
{
    // The store's bound on its own kept rows does not hold the mail rows.
    currentSettings().DB.KeptRowsMB = 0;
    // The part that the report on the return and the report at the close have in common; each test
    // adds its own beginning and the number lost.
    const QString lostLine = QStringLiteral("mails past the 2 rows kept while the connection was "
                                            "gone: deleted from ")
        + cache + QStringLiteral(", not sent");
    // Numbers the titles through the whole test, so a mail from one outage cannot be taken for one
    // from another.
    int mails = 0;
    // Queues mails through an outage, two of them kept; the paths of the kept ones.
    const auto outage = [&](U_Mail &object, test::DatabaseRelay &relay, int count) {
        // The lambda returns a value, and fatal assertions need a function returning void, so the
        // checks in it are EXPECT.
        EXPECT_TRUE(relay.refuse());
        QStringList kept;
        for (int i = 0; i < count; ++i) {
            const QString path = test::queueMailTitled(object, QString::number(++mails));
            // A mail past the cap gives an empty path, which is how the caller learns that it was
            // not queued.
            if (!path.isEmpty())
                kept << path;
        }
        EXPECT_EQ(kept.size(), 2);
        EXPECT_EQ(object.keptRowCount(), 2);
        // The count covers the current outage: five mails lose 3, and the next three lose 1 and
        // not 4, so it starts again once the loss has been told.
        EXPECT_EQ(object.mailsLostToCap(), count - 2);
        QStringList files = QDir(cache).entryList(QDir::Files);
        EXPECT_EQ(files.size(), 2) << "a file past the cap stays";
        return kept;
    };
    // Gives the lines added since the last call and moves the mark on, so each step is judged by
    // its own reports.
    const auto newLines = [&](qsizetype &seen) {
        const QStringList lines = errorLines();
        const QStringList added = lines.mid(seen);
        seen = lines.size();
        return added;
    };
    qsizetype seen = 0;

    {
        SCOPED_TRACE("the connection comes back");
        test::DatabaseRelay relay(server.port());
        U_Mail object;
        ASSERT_NO_FATAL_FAILURE(openThroughRelay(object, relay));
        object.setKeptRowLimit(2);
        // Two outages on one object, to show that the second is counted and told on its own.
        for (const int count : {5, 3}) {
            const QStringList kept = outage(object, relay, count);
            EXPECT_EQ(newLines(seen), QStringList()) << "a line during the outage";
            relay.accept();
            Clock::advance(DbConnection::longestPauseMs + 1000);
            ASSERT_TRUE(test::waitUntil([&] { return object.keptRowCount() == 0; }, 30000));
            const QStringList lines = newLines(seen);
            ASSERT_EQ(lines.size(), 1) << lines.join("\n").toStdString();
            EXPECT_TRUE(lines.first().contains(
                QStringLiteral("UMailERROR_toAddMailToSendList erro_code(2) : Err 0, ")
                + QString::number(count - 2) + QLatin1Char(' ') + lostLine))
                << lines.first().toStdString();
            // The kept mails have their rows, in the order they were composed.
            EXPECT_EQ(column(QStringLiteral("FileName")), kept);
            ASSERT_TRUE(sendQueue(object));
            EXPECT_TRUE(QDir(cache).entryList(QDir::Files).isEmpty());
        }
        // The first outage queues 1 to 5 and keeps 1 and 2; the second queues 6 to 8 and keeps 6
        // and 7.
        EXPECT_EQ(subjects(),
                  QStringList({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("6"),
                               QStringLiteral("7")}));
        object.toCloseConn();
        EXPECT_EQ(newLines(seen), QStringList()) << "the loss told again at the close";
    }
    {
        SCOPED_TRACE("the close comes first");
        test::DatabaseRelay relay(server.port());
        U_Mail object;
        ASSERT_NO_FATAL_FAILURE(openThroughRelay(object, relay));
        object.setKeptRowLimit(2);
        // The relay is left refusing, so the close finds two rows still kept and one mail lost.
        outage(object, relay, 3);
        object.toCloseConn();
        const QStringList lines = newLines(seen);
        // Both losses share one line: the two files without a row and the one mail past the cap.
        ASSERT_EQ(lines.size(), 1) << lines.join("\n").toStdString();
        EXPECT_TRUE(lines.first().contains(
            QStringLiteral("UMailERROR_toCloseConn erro_code(3) : Err 0, 2 mail files left "
                           "without their tb_SMTPList row in ")
            + cache + QStringLiteral(": the connection did not come back; 1 ") + lostLine))
            << lines.first().toStdString();
        // The files of the kept mails stay on disk; the third went when it passed the cap.
        EXPECT_EQ(QDir(cache).entryList(QDir::Files).size(), 2);
    }
}

} // namespace
} // namespace vxt
