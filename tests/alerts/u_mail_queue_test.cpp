#include "foundation/ini_text_file.h"
#include "tests/alerts/mail_fixture.h"

#include <QFileInfo>
#include <QRegularExpression>

using namespace vxt;
using namespace vxt::test;

namespace {

const QChar US(31);

class MailQueue : public MailFixture
{
};

QString iniValue(const QString &path, const QString &key)
{
    QString value;
    toGETIniFile(QStringLiteral("Mail"), key, value, path, 10000);
    return value;
}

TEST_F(MailQueue, OutputMailFileWritesTheFileAndOneRow)
{
    const QString body
        = QStringLiteral("Disconnection") + US + QStringLiteral("Master IP group 03");
    const QString path = mail.toOutputMailFile(record(QStringLiteral("Disconnection - G3"), body));

    ASSERT_FALSE(path.isEmpty());
    const QFileInfo info(path);
    EXPECT_EQ(info.absolutePath() + QLatin1Char('/'), cache);
    // The composition time, three numbers of 0 to 100 without leading zeros, ".ini".
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^20240105133000(100|[1-9]?[0-9]){3}\\.ini$"))
                    .match(info.fileName())
                    .hasMatch())
        << info.fileName().toStdString();
    EXPECT_EQ(iniValue(path, QStringLiteral("DATETIME")), QStringLiteral("2024/01/05 13:30:00"));
    EXPECT_EQ(iniValue(path, QStringLiteral("TO")),
              QStringLiteral("a@x.test") + US + QStringLiteral("b@x.test"));
    EXPECT_EQ(iniValue(path, QStringLiteral("CC")), QString());
    EXPECT_EQ(iniValue(path, QStringLiteral("TITLE")), QStringLiteral("Disconnection - G3"));
    EXPECT_EQ(iniValue(path, QStringLiteral("BODY")), body);
    EXPECT_EQ(iniValue(path, QStringLiteral("ATT")), QString());

    const QList<SMTPListRow> queued = rows();
    ASSERT_EQ(queued.size(), 1);
    EXPECT_EQ(queued[0].FileName, path);
    // The row key comes from the time of queueing, not from the composition.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^20240105133010[0-9]{3,9}$"))
                    .match(queued[0].Idx)
                    .hasMatch())
        << queued[0].Idx.toStdString();
    EXPECT_EQ(queued[0].LastDateModified, QStringLiteral("2024/01/05 13:30:10"));
}

TEST_F(MailQueue, RecordsThatQueueNothing)
{
    struct Case
    {
        const char *name;
        QString record;
        QString errorLine; // "" when nothing is logged
    };
    const QString rs(QChar(30));
    const Case cases[] = {
        {"empty record", QString(), QString()},
        {"three fields",
         QStringLiteral("2024/01/05 13:30:00") + rs + QStringLiteral("a@x.test") + rs,
         QStringLiteral("UMailERROR_toOutputMailFile erro_code(2) : Err 9,")},
        {"no time",
         QStringLiteral("not a time") + record(QStringLiteral("t"), QStringLiteral("b")).mid(19),
         QStringLiteral("UMailERROR_toOutputMailFile erro_code(2) : Err 13,")},
        // The mail file refuses line breaks, so none reaches a header.
        {"line break in the subject",
         record(QStringLiteral("Alarm\r\nBcc: evil@x.test"), QStringLiteral("b")),
         QStringLiteral("UMailERROR_toOutputMailFile erro_code(2) : Err 75,")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mail.toOutputMailFile(c.record), QString());
        EXPECT_TRUE(rows().isEmpty());
        EXPECT_TRUE(QDir(cache).entryList(QDir::Files).isEmpty());
        if (c.errorLine.isEmpty())
            EXPECT_EQ(errorLog(), QString());
        else
            EXPECT_TRUE(errorLog().contains(c.errorLine)) << errorLog().toStdString();
    }
}

TEST_F(MailQueue, MailsOfOneSecondGetTheirOwnFilesAndRows)
{
    const QString first = mail.toOutputMailFile(record(QStringLiteral("one"), QStringLiteral("1")));
    const QString second
        = mail.toOutputMailFile(record(QStringLiteral("two"), QStringLiteral("2")));
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());
    EXPECT_NE(first, second);
    const QList<SMTPListRow> queued = rows();
    ASSERT_EQ(queued.size(), 2);
    EXPECT_NE(queued[0].Idx, queued[1].Idx);
}

TEST_F(MailQueue, GetFileNameGivesTheOldest)
{
    QString key = QStringLiteral("untouched");
    EXPECT_EQ(mail.toGetFileName(key), QString());
    EXPECT_EQ(key, QStringLiteral("untouched"));

    const QString later
        = mail.toOutputMailFile(record(QStringLiteral("later"), QStringLiteral("b")));
    Clock::setFixed(QDateTime(QDate(2024, 1, 5), QTime(13, 29, 0)));
    const QString older
        = mail.toOutputMailFile(record(QStringLiteral("older"), QStringLiteral("b")));
    ASSERT_FALSE(later.isEmpty());
    ASSERT_FALSE(older.isEmpty());

    EXPECT_EQ(mail.toGetFileName(key), older);
    EXPECT_TRUE(key.startsWith(QStringLiteral("20240105132900"))) << key.toStdString();
    // The filter picks a file by its path.
    EXPECT_EQ(mail.toGetFileName(key, later), later);
    EXPECT_TRUE(key.startsWith(QStringLiteral("20240105133010"))) << key.toStdString();

    // A stored "#SL" reads back as a backslash.
    insertRow(QStringLiteral("k1"), QStringLiteral("C:#SLVXT#SLEmailServ#SLCache#SLm.ini"),
              QStringLiteral("2024/01/01 00:00:00"));
    EXPECT_EQ(mail.toGetFileName(key), QStringLiteral("C:\\VXT\\EmailServ\\Cache\\m.ini"));
    EXPECT_EQ(key, QStringLiteral("k1"));
}

TEST_F(MailQueue, AFailingStatementIsLoggedWithItsSql)
{
    mail.toCloseConn();
    QString key;
    EXPECT_EQ(mail.toGetFileName(key), QString());
    EXPECT_EQ(mail.toOutputMailFile(record(QStringLiteral("t"), QStringLiteral("b"))), QString());
    const QString log = errorLog();
    EXPECT_TRUE(log.contains(QStringLiteral("UMailERROR_toGetFileName erro_code(1) : SQLStr=(")))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("UMailERROR_toInsertMailList erro_code(1) : SQLStr=( "
                                            "INSERT INTO \"tb_SMTPList\"")))
        << log.toStdString();
}

TEST(MailConnection, AConnectionThatCannotOpenRaisesMailConnFailed)
{
    resetSystemState();
    resetSettingsRecords();
    U_Mail mail;
    mail.toOpenConn(QStringLiteral("Driver={No Such Driver};Server=127.0.0.1"),
                    QStringLiteral("P"));
    EXPECT_EQ(systemState().MailConnFailed, -1);
    resetSystemState();
}

TEST_F(MailQueue, PauseOfTenCallsAfterAMailThatWasBusy)
{
    // A mail whose file is gone ends two ticks later, its row deleted.
    const QString gone = cache + QStringLiteral("gone.ini");
    insertRow(QStringLiteral("k-gone"), gone, QStringLiteral("2024/01/05 13:00:00"));
    QString key;
    ASSERT_EQ(mail.toGetFileName(key), gone);
    mail.toSendMail(key, gone);
    ASSERT_TRUE(mail.mailInProgress());
    mail.toSendMail(key, gone);
    EXPECT_EQ(mail.pauseCount(), 10);
    ASSERT_TRUE(waitUntil([&] { return !mail.mailInProgress(); }, 5000));
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_TRUE(smtpDebugLog().contains(QStringLiteral("isFileExists(") + gone
                                        + QStringLiteral(")==False")));

    for (int call = 1; call <= 10; ++call) {
        mail.toSendMail(QStringLiteral("k2"), gone);
        EXPECT_FALSE(mail.mailInProgress()) << "call " << call;
    }
    mail.toSendMail(QStringLiteral("k2"), gone);
    EXPECT_TRUE(mail.mailInProgress());
    EXPECT_TRUE(waitUntil([&] { return !mail.mailInProgress(); }, 5000));
}

TEST_F(MailQueue, APathOutsideTheMailCacheIsNeitherMailedNorDeleted)
{
    SmtpSink sink;
    ASSERT_TRUE(sink.isListening());
    useSink(sink);
    // A readable mail file, so only the place stops it.
    const QString outside = folder.path() + QStringLiteral("outside.ini");
    ASSERT_FALSE(toSETIniFile(QStringLiteral("Mail"), QStringLiteral("TO"),
                              QStringLiteral("a@x.test"), outside)
                     .isEmpty());
    const QString link = cache + QStringLiteral("link.ini");
    ASSERT_TRUE(QFile::link(outside, link));

    const QString paths[] = {outside, cache + QStringLiteral("../../outside.ini"), link};
    for (const QString &path : paths) {
        SCOPED_TRACE(path.toStdString());
        insertRow(QStringLiteral("k-out"), path, QStringLiteral("2024/01/05 13:00:00"));
        ASSERT_TRUE(runOldestMail());
        EXPECT_TRUE(rows().isEmpty());
        EXPECT_TRUE(QFileInfo::exists(outside));
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        EXPECT_TRUE(errorLog().contains(QStringLiteral("File outside the mail cache: ") + path));
    }
    EXPECT_EQ(sink.connectionCount(), 0);
}

} // namespace
