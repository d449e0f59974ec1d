#include "tests/alerts/mail_fixture.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QSslSocket>
#include <QTimer>

#include <algorithm>

using namespace vxt;
using namespace vxt::test;

namespace {

const QChar US(31);

class MailSend : public MailFixture
{
protected:
    // Queues one mail and takes it through the control timer; the mail's file path. A mail
    // whose failure may pass stays queued, row and file.
    QString queueAndRun(const QString &title = QStringLiteral("Disconnection - Master IP group 03"),
                        const QString &body = QStringLiteral("Disconnection"),
                        const QString &to = QStringLiteral("a@x.test"), bool staysQueued = false)
    {
        const QString path = mail.toOutputMailFile(record(title, body, to));
        EXPECT_FALSE(path.isEmpty());
        EXPECT_TRUE(runOldestMail()) << "the mail did not end in time";
        if (staysQueued) {
            EXPECT_EQ(rows().size(), 1) << "the row of a mail to try again";
            EXPECT_TRUE(QFileInfo::exists(path)) << "the file of a mail to try again";
        } else {
            EXPECT_TRUE(rows().isEmpty()) << "the row outlived its mail";
            EXPECT_FALSE(QFileInfo::exists(path)) << "the file outlived its mail";
        }
        return path;
    }
    // Empties the queue and lets any retry pause pass.
    void startOver()
    {
        db.connection().execute(QStringLiteral("DELETE FROM \"tb_SMTPList\""));
        if (mail.retryAt().isValid())
            Clock::advance(std::max<qint64>(0, Clock::now().msecsTo(mail.retryAt())) + 1000);
    }
};

QString htmlOf(const SmtpSinkMessage &message)
{
    return QString::fromUtf8(QByteArray::fromBase64(message.body()));
}

TEST_F(MailSend, AMailGoesOutThroughTheSinkAndLeavesTheQueue)
{
    SmtpSink sink;
    ASSERT_TRUE(sink.isListening());
    useSink(sink);
    const QString title = QStringLiteral("Fan failure - Box level 02 (Row A)");
    // Plain texts as the composition gives them, markup and a non-Latin location included.
    const QString body = QStringLiteral("Fan failure") + US
        + QStringLiteral("<script>alert(1)</script> & \"Rack 7\"") + US
        + QStringLiteral("Lage: B\u00fcro \u6771\u4eac");
    queueAndRun(title, body, QStringLiteral("a@x.test") + US + QStringLiteral("b@x.test"));

    ASSERT_EQ(sink.messages().size(), 1);
    const SmtpSinkMessage sent = sink.messages().first();
    EXPECT_EQ(sent.mailFrom, QStringLiteral("vxt@corvane.test"));
    EXPECT_EQ(sent.recipients,
              QStringList({QStringLiteral("a@x.test"), QStringLiteral("b@x.test")}));
    EXPECT_EQ(sent.header("Subject"), title);
    EXPECT_EQ(sent.header("From"), QStringLiteral("\"vxt@corvane.test\" <vxt@corvane.test>"));
    EXPECT_EQ(sent.header("To"),
              QStringLiteral("\"a@x.test\" <a@x.test>, \"b@x.test\" <b@x.test>"));
    EXPECT_EQ(htmlOf(sent),
              QStringLiteral("<HTML><STYLE> BODY { font-family: Trebuchet MS, Helvetica, "
                             "sans-serif; font-size: 12px; } </STYLE>This email was created at "
                             "2024/01/05 13:30:00<br /><br /><br />Fan failure<br /><br />"
                             "&lt;script&gt;alert(1)&lt;/script&gt; &amp; &quot;Rack 7&quot;"
                             "<br /><br />Lage: B\u00fcro \u6771\u4eac</HTML>"));
    EXPECT_TRUE(sink.logins().isEmpty()) << "logged in with authentication off";
    EXPECT_FALSE(errorLog().contains(QStringLiteral("toSendOutMailV95")))
        << errorLog().toStdString();
}

TEST_F(MailSend, ARecipientListBeyondTheRoomLosesOnlyTheCutAddress)
{
    // Four addresses and their separators fill part or all of the 255 characters read
    // back; the fifth is cut.
    struct Case
    {
        const char *name;
        int length; // of each of the first four addresses
    };
    const Case cases[] = {{"room ends inside the fifth", 60}, {"room ends on a separator", 63}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SmtpSink sink;
        ASSERT_TRUE(sink.isListening());
        useSink(sink);
        QStringList addresses;
        for (char letter = 'a'; letter <= 'd'; ++letter)
            addresses.append(QString(c.length - 7, QLatin1Char(letter))
                             + QStringLiteral("@x.test"));
        addresses.append(QStringLiteral("fifth.recipient@x.test"));
        queueAndRun(QStringLiteral("Disconnection"), QStringLiteral("Disconnection"),
                    addresses.join(US));

        ASSERT_EQ(sink.messages().size(), 1);
        EXPECT_EQ(sink.messages()[0].recipients, addresses.mid(0, 4));
    }
}

TEST_F(MailSend, RefusingAndStallingServersLeaveTheMailUnsent)
{
    // The stalling servers are waited out.
    mail.setSendTimeLimit(1000);
    struct Case
    {
        const char *name;
        SmtpSink::Behaviour behaviour;
        const char *authentication;
        const char *debugLog;
        QString errorLine;
        bool staysQueued = false; // a failure that may pass
    };
    // Each line names its cause: the server's reply, a time-out or the connection closed.
    const QString line
        = QStringLiteral("UMailERROR_toSendOutMailV95 erro_code(16) : bytesTotal=( ");
    const Case cases[] = {
        {"login refused", SmtpSink::Behaviour::RefuseAuth, "1", "1",
         line
             + QStringLiteral("535) Err 0, the server replied: 535 5.7.8 Authentication "
                              "credentials invalid\r\n")},
        {"recipients refused", SmtpSink::Behaviour::RefuseRecipients, "0", "1",
         line
             + QStringLiteral("550) Err 0, the server replied: 550 5.1.1 Mailbox unavailable\r\n")},
        {"server stalls", SmtpSink::Behaviour::Stall, "0", "1",
         line + QStringLiteral("0) Err 0, timed out: "), true},
        {"end of the message never answered", SmtpSink::Behaviour::StallAfterData, "0", "1",
         line + QStringLiteral("354) Err 0, timed out: "), true},
        {"recipients deferred", SmtpSink::Behaviour::DeferRecipients, "0", "1",
         line + QStringLiteral("451) Err 0, the server replied: 451 4.3.0 Try again later\r\n"),
         true},
        {"server gone in the middle of the session", SmtpSink::Behaviour::HangUpAfterSender, "0",
         "1", line + QStringLiteral("250) Err 0, the connection closed: "), true},
        {"no diagnostics with the debug log off", SmtpSink::Behaviour::RefuseRecipients, "0", "0",
         QStringLiteral("UMailERROR_toSendOutMailV95 erro_code(14) : bytesTotal=( 550) Err 0, the "
                        "server replied: 550 5.1.1 Mailbox unavailable\r\n")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        startOver();
        SmtpSink sink(c.behaviour);
        ASSERT_TRUE(sink.isListening());
        useSink(sink);
        mail.setPOP3Ser(QString::fromLatin1(c.authentication));
        currentSettings().Debug.smtp_debug_log_tofile = QString::fromLatin1(c.debugLog);
        const qsizetype debugBefore = smtpDebugLog().size();

        queueAndRun(QStringLiteral("Disconnection - Master IP group 03"),
                    QStringLiteral("Disconnection"), QStringLiteral("a@x.test"), c.staysQueued);

        EXPECT_TRUE(sink.messages().isEmpty());
        // Ticks fell during the send; none of them started the mail a second time.
        EXPECT_EQ(sink.connectionCount(), 1);
        EXPECT_TRUE(errorLog().contains(c.errorLine)) << errorLog().toStdString();
        const QString debugAdded = smtpDebugLog().mid(debugBefore);
        if (QLatin1String(c.debugLog) == QLatin1String("1"))
            EXPECT_TRUE(debugAdded.contains(QStringLiteral("curl error")))
                << debugAdded.toStdString();
        else
            EXPECT_EQ(debugAdded, QString());
    }
}

// What the server says is written to the debug log as one line of its own: its control
// characters, C0 and C1, as their tokens.
TEST_F(MailSend, AServerReplyWithControlCharactersReachesTheDebugLogAsTokens)
{
    SmtpSink sink(SmtpSink::Behaviour::RefuseRecipients);
    ASSERT_TRUE(sink.isListening());
    sink.setRecipientRefusal("550 5.1.1 No\x1b[2J such\r box\xc2\x85here");
    useSink(sink);
    queueAndRun();
    const QString log = smtpDebugLog();
    EXPECT_TRUE(log.contains(QStringLiteral("550 5.1.1 No<1B>[2J such<0D> box<85>here")))
        << log.toStdString();
    for (const QChar c : {QChar(0x1b), QChar(0x85)})
        EXPECT_FALSE(log.contains(c)) << "a raw control character " << int(c.unicode());
    // Every line of the file ends where the writer ended it.
    EXPECT_EQ(log.count(u'\r'), log.count(QStringLiteral("\r\n")));
}

// A mail server outage: every mail queued meanwhile waits at its place, the head one tried
// again after a growing pause, until the server is back; then all go out in order, each once.
// A mail already older than the age limit when its try fails is dropped with one error line.
TEST_F(MailSend, MailsQueuedWhileTheServerIsDownGoOutInOrderOnceItIsBack)
{
    quint16 port = 0;
    {
        SmtpSink probe;
        ASSERT_TRUE(probe.isListening());
        port = probe.port();
    }
    mail.setSMTPPort(QString::number(port)); // nothing listens there now
    const auto queue = [&](const QString &title, const QString &composed) {
        AlarmMailRecord r;
        r.DATETIME = composed;
        r.TO = QStringLiteral("a@x.test");
        r.TITLE = title;
        r.BODY = QStringLiteral("Disconnection");
        EXPECT_FALSE(mail.toOutputMailFile(alarmMailRecordText(r)).isEmpty());
        Clock::advance(1000); // one second apart, so their queue order is defined
    };
    // The clock stands at 2024/01/05 13:30:10 and the age limit is 24 hours.
    queue(QStringLiteral("stale"), QStringLiteral("2024/01/04 13:00:00"));
    queue(QStringLiteral("first"), QStringLiteral("2024/01/05 13:30:00"));
    queue(QStringLiteral("second"), QStringLiteral("2024/01/05 13:30:05"));
    queue(QStringLiteral("third"), QStringLiteral("2024/01/05 13:30:08"));
    // One tick of the manager's mail timer: the oldest mail is offered; false when it did not
    // start.
    const auto tick = [&] {
        QString key;
        const QString path = mail.toGetFileName(key);
        if (path.isEmpty())
            return false;
        mail.toSendMail(key, path);
        if (!mail.mailInProgress())
            return false;
        EXPECT_TRUE(waitUntil([&] { return !mail.mailInProgress(); }, 15000));
        return true;
    };
    const auto dropLines = [&] {
        return errorLog().count(QStringLiteral("Err 0, not sent within 24 hours of "));
    };

    ASSERT_TRUE(tick());
    EXPECT_EQ(rows().size(), 3) << "the stale mail is dropped";
    EXPECT_EQ(dropLines(), 1);
    EXPECT_TRUE(errorLog().contains(QStringLiteral("hours of 2024/01/04 13:00:00: dropped")));

    ASSERT_TRUE(tick());
    EXPECT_EQ(rows().size(), 3) << "the first mail stays queued";
    EXPECT_FALSE(tick()) << "tried again within its pause";
    Clock::advance(MailRetryFirstPauseSeconds * 1000);
    ASSERT_TRUE(tick());
    EXPECT_EQ(rows().size(), 3);
    Clock::advance(MailRetryFirstPauseSeconds * 1000);
    EXPECT_FALSE(tick()) << "the pause has doubled";
    Clock::advance(MailRetryFirstPauseSeconds * 1000);

    SmtpSink sink(SmtpSink::Behaviour::Accept, SmtpSink::Tls::None, port);
    ASSERT_TRUE(sink.isListening()) << "the port was taken meanwhile";
    for (int round = 0; round < 10 && !rows().isEmpty(); ++round)
        tick();
    EXPECT_TRUE(rows().isEmpty());
    QStringList subjects;
    for (const SmtpSinkMessage &message : sink.messages())
        subjects << message.header("Subject");
    EXPECT_EQ(subjects, QStringList({"first", "second", "third"}));
    EXPECT_EQ(dropLines(), 1);
    EXPECT_TRUE(QDir(cache).entryList(QDir::Files).isEmpty()) << "every mail file is gone";
}

TEST_F(MailSend, OtherTimersKeepTickingWhileAServerStalls)
{
    SmtpSink sink(SmtpSink::Behaviour::Stall);
    ASSERT_TRUE(sink.isListening());
    useSink(sink);
    QElapsedTimer sinceLast;
    qint64 longestGap = 0;
    int ticks = 0;
    QTimer other;
    other.setInterval(20);
    QObject::connect(&other, &QTimer::timeout, [&] {
        if (ticks++ > 0)
            longestGap = std::max(longestGap, sinceLast.elapsed());
        sinceLast.start();
    });
    other.start();

    QElapsedTimer send;
    send.start();
    queueAndRun(QStringLiteral("Disconnection - Master IP group 03"),
                QStringLiteral("Disconnection"), QStringLiteral("a@x.test"), true);
    other.stop();

    // The send waited out its time limit of 2 s with the loop served all along.
    EXPECT_GE(send.elapsed(), 2000);
    EXPECT_GE(ticks, 40);
    EXPECT_LT(longestGap, 500);
}

TEST_F(MailSend, CredentialsReachTheServerButNoLog)
{
    struct Case
    {
        const char *mechanism;
        SmtpSink::Behaviour behaviour;
        QString password; // as set
        QString offered; // as the server must see it
    };
    const QString secret = QStringLiteral("Pw-7Hq!zX9");
    const Case cases[] = {
        {"PLAIN", SmtpSink::Behaviour::Accept, secret, secret},
        {"LOGIN", SmtpSink::Behaviour::Accept, secret, secret},
        {"PLAIN", SmtpSink::Behaviour::RefuseAuth, secret, secret},
        {"LOGIN", SmtpSink::Behaviour::RefuseAuth, secret, secret},
        {"PLAIN", SmtpSink::Behaviour::Accept, QStringLiteral("-"), QString()},
    };
    const QString user = QStringLiteral("alarm@corvane.test");
    mail.setUserName(user);
    mail.setPOP3Ser(QStringLiteral("1"));
    for (const Case &c : cases) {
        const bool refused = c.behaviour == SmtpSink::Behaviour::RefuseAuth;
        SCOPED_TRACE(std::string(c.mechanism) + (refused ? " refused" : " accepted"));
        SmtpSink sink(c.behaviour);
        ASSERT_TRUE(sink.isListening());
        sink.setAuthMechanisms(QString::fromLatin1(c.mechanism));
        useSink(sink);
        mail.setUserPassword(c.password);

        queueAndRun();

        ASSERT_EQ(sink.logins().size(), 1);
        EXPECT_EQ(sink.logins()[0].mechanism, QString::fromLatin1(c.mechanism));
        EXPECT_EQ(sink.logins()[0].user, user);
        EXPECT_EQ(sink.logins()[0].password, c.offered);
        EXPECT_EQ(sink.messages().size(), refused ? 0 : 1);
        const QString logs = smtpDebugLog() + errorLog();
        if (refused) { // the dialogue was written, its AUTH part masked
            EXPECT_TRUE(
                smtpDebugLog().contains(QStringLiteral("> AUTH ") + QLatin1String(c.mechanism)))
                << smtpDebugLog().toStdString();
        }
        EXPECT_FALSE(logs.contains(secret));
        EXPECT_FALSE(logs.contains(QString::fromLatin1(secret.toUtf8().toBase64())));
        EXPECT_FALSE(logs.contains(
            QString::fromLatin1(("\0" + user.toUtf8() + "\0" + secret.toUtf8()).toBase64())));
        EXPECT_FALSE(logs.contains(QString::fromLatin1(user.toUtf8().toBase64())));
    }
}

TEST_F(MailSend, SendsRefusedBeforeAnyConnection)
{
    struct Case
    {
        const char *name;
        QString sender;
        QString port; // "" for the sink's
        QString to;
        QString errorLine;
    };
    const QString sender = QStringLiteral("vxt@corvane.test");
    const QString to = QStringLiteral("a@x.test");
    const Case cases[] = {
        {"line break in the sender", QStringLiteral("vxt@corvane.test\r\nRCPT TO:<evil@x.test>"),
         QString(), to,
         QStringLiteral("UMailERROR_toSendOutMailV95 erro_code(12) : bytesTotal=( 0) Err 5,")},
        {"port above 32767", sender, QStringLiteral("40000"), to,
         QStringLiteral(
             "UMailERROR_toSendOutMailV95 erro_code(7) : bytesTotal=( 0) Err 6, Overflow")},
        {"port not a number", sender, QStringLiteral("smtp"), to,
         QStringLiteral("UMailERROR_toSendOutMailV95 erro_code(7) : bytesTotal=( 0) Err 13,")},
        // The recipient list ends at its first empty part: here before any address.
        {"no recipient before the first separator", sender, QString(),
         US + QStringLiteral("b@x.test"),
         QStringLiteral("UMailERROR_toSendOutMailV95 erro_code(16) : bytesTotal=( 0) Err 0, no "
                        "recipient\r\n")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SmtpSink sink;
        ASSERT_TRUE(sink.isListening());
        useSink(sink);
        if (!c.port.isEmpty())
            mail.setSMTPPort(c.port);
        mail.setUserEmail(c.sender);

        queueAndRun(QStringLiteral("Disconnection"), QStringLiteral("Disconnection"), c.to);

        EXPECT_EQ(sink.connectionCount(), 0);
        EXPECT_TRUE(errorLog().contains(c.errorLine)) << errorLog().toStdString();
    }
}

TEST_F(MailSend, SecureModesUseVerifiedTls)
{
    ASSERT_TRUE(QSslSocket::supportsSsl()) << "no TLS backend for the sink";
    struct Case
    {
        const char *name;
        SmtpSink::Tls served;
        const char *secureMode;
        bool trusted;
        bool sent;
    };
    const Case cases[] = {
        {"STARTTLS", SmtpSink::Tls::StartTls, "1", true, true},
        {"TLS from the first byte", SmtpSink::Tls::Implicit, "2", true, true},
        {"untrusted certificate", SmtpSink::Tls::Implicit, "2", false, false},
        {"untrusted certificate after STARTTLS", SmtpSink::Tls::StartTls, "1", false, false},
        {"server without STARTTLS", SmtpSink::Tls::None, "1", true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SmtpSink sink(SmtpSink::Behaviour::Accept, c.served);
        ASSERT_TRUE(sink.isListening());
        useSink(sink);
        mail.setPOP3Port(QString::fromLatin1(c.secureMode));
        // Untrusted: the system's own anchors, which know nothing of the sink's certificate.
        mail.setTrustedCertificates(c.trusted ? sink.certificateFile() : QString());

        queueAndRun();

        ASSERT_EQ(sink.messages().size(), c.sent ? 1 : 0);
        if (c.sent) {
            EXPECT_TRUE(sink.messages()[0].encrypted);
        }
    }
}

// The close comes between a send's end and the tick that takes the mail off the queue: the
// mail leaves the queue with the close, or the next start would send it again.
TEST_F(MailSend, AMailSentJustBeforeTheCloseIsNotSentAgainByTheNextStart)
{
    SmtpSink sink;
    ASSERT_TRUE(sink.isListening());
    sink.setReplyDelay(50);
    useSink(sink);
    const QString path
        = mail.toOutputMailFile(record(QStringLiteral("sent once"), QStringLiteral("x")));
    ASSERT_FALSE(path.isEmpty());
    ASSERT_TRUE(sendOldestAndHoldItsEnd(mail, sink));
    ASSERT_EQ(sink.messages().size(), 1);
    ASSERT_EQ(rows().size(), 1) << "the sent mail is still queued before the close";

    mail.toCloseConn();
    EXPECT_TRUE(rows().isEmpty()) << "the close left the sent mail queued";
    EXPECT_FALSE(QFileInfo::exists(path));

    // The next start sends what it finds queued.
    U_Mail next;
    openMailOnLoopback(next, db.connectionString(), cache);
    next.setSMTPPort(QString::number(sink.port()));
    if (startOldestMail(next)) {
        EXPECT_TRUE(waitUntil([&] { return !next.mailInProgress(); }, 15000));
    }
    next.toCloseConn();
    EXPECT_EQ(sink.messages().size(), 1) << "sent again by the next start";
    EXPECT_FALSE(errorLog().contains(QStringLiteral("UMailERROR"))) << errorLog().toStdString();
}

} // namespace
