#include "foundation/date_text.h"
#include "foundation/ini_text_file.h"
#include "platform/profile_string.h"
#include "tests/alerts/mail_fixture.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <csignal>
#include <fcntl.h>
#include <functional>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace vxt;
using namespace vxt::test;

namespace {

const QChar US(31);

class MailQueue : public MailFixture
{
protected:
    QStringList errorLines() const
    {
        return errorLog().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }

    QStringList subjects(const SmtpSink &sink) const
    {
        QStringList seen;
        for (const SmtpSinkMessage &message : sink.messages())
            seen << message.header("Subject");
        return seen;
    }

    // Sends the queue oldest first, one mail a turn, as the manager's mail timer does; the
    // turns taken, or -1 when a mail did not end in time or its turn left a retry waiting.
    int sendQueue()
    {
        for (int turns = 0; turns < 10; ++turns) {
            if (!startOldestMail(mail))
                return rows().isEmpty() ? turns : -1;
            if (!waitUntil([&] { return !mail.mailInProgress(); }, 15000)
                || mail.retryAt().isValid())
                return -1;
        }
        return -1;
    }

    enum class Left { Nothing, Itself };

    // A row naming the path at the head of the queue and two good mails behind it: the row is
    // dropped with one error line that holds `reason`, both good mails go out in order, and
    // at the path there is what `left` says.
    void expectDroppedAtTheHead(const QString &path, const QString &reason, Left left)
    {
        SmtpSink sink;
        ASSERT_TRUE(sink.isListening());
        useSink(sink);
        const qsizetype linesBefore = errorLines().size();
        insertRow(QStringLiteral("k-refused"), path, QStringLiteral("2024/01/05 13:00:00"));
        ASSERT_FALSE(queueMailTitled(mail, QStringLiteral("good 1")).isEmpty());
        ASSERT_FALSE(queueMailTitled(mail, QStringLiteral("good 2")).isEmpty());

        EXPECT_EQ(sendQueue(), 3) << "one turn for each mail";
        EXPECT_EQ(subjects(sink),
                  QStringList({QStringLiteral("good 1"), QStringLiteral("good 2")}));
        EXPECT_TRUE(rows().isEmpty());
        const QStringList lines = errorLines().mid(linesBefore);
        ASSERT_EQ(lines.size(), 1) << lines.join(QStringLiteral("\n")).toStdString();
        EXPECT_TRUE(
            lines.first().contains(QStringLiteral("UMailERROR_toReadMailFile erro_code(1) : Err ")))
            << lines.first().toStdString();
        EXPECT_TRUE(lines.first().endsWith(path + reason + QStringLiteral(": dropped")))
            << lines.first().toStdString();
        struct stat status = {};
        const bool there = ::lstat(QFile::encodeName(path).constData(), &status) == 0;
        EXPECT_EQ(there, left == Left::Itself);
    }
};

// A write lease on the file while it lives, as a program that is about to change it holds:
// a reader that never waits cannot open the file meanwhile. The signal that tells the holder
// of a reader is ignored.
class LeaseHeld
{
public:
    explicit LeaseHeld(const QString &path)
        : fd_(::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC))
    {
        previous_ = std::signal(SIGIO, SIG_IGN);
        held_ = fd_ >= 0 && ::fcntl(fd_, F_SETLEASE, F_WRLCK) == 0;
    }
    ~LeaseHeld()
    {
        if (fd_ >= 0) {
            ::fcntl(fd_, F_SETLEASE, F_UNLCK);
            ::close(fd_);
        }
        std::signal(SIGIO, previous_);
    }
    LeaseHeld(const LeaseHeld &) = delete;
    LeaseHeld &operator=(const LeaseHeld &) = delete;
    bool held() const { return held_; }

private:
    int fd_;
    void (*previous_)(int) = SIG_DFL;
    bool held_ = false;
};

// Root reads any file whatever its mode: this thread gives up that right while it lives, so
// a mode refuses a read as it does for the manager's own user.
class FileRightsDropped
{
public:
    FileRightsDropped()
    {
        if (::geteuid() != 0) {
            modesHold_ = true;
            return;
        }
        if (syscall(SYS_capget, &header_, saved_) != 0)
            return;
        __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        modesHold_ = syscall(SYS_capset, &header_, lowered) == 0;
        restore_ = modesHold_;
    }
    ~FileRightsDropped()
    {
        if (restore_)
            syscall(SYS_capset, &header_, saved_);
    }
    // True when a file's mode now refuses this thread a read.
    bool modesHold() const { return modesHold_; }

private:
    __user_cap_header_struct header_ {_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2] {};
    bool modesHold_ = false;
    bool restore_ = false;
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

    const QString paths[] = {outside, cache + QStringLiteral("../../outside.ini")};
    for (const QString &path : paths) {
        SCOPED_TRACE(path.toStdString());
        insertRow(QStringLiteral("k-out"), path, QStringLiteral("2024/01/05 13:00:00"));
        ASSERT_TRUE(runOldestMail());
        EXPECT_TRUE(rows().isEmpty());
        EXPECT_TRUE(QFileInfo::exists(outside));
        EXPECT_TRUE(errorLog().contains(QStringLiteral("File outside the mail cache: ") + path));
    }
    EXPECT_EQ(sink.connectionCount(), 0);
}

// A file that can never be read does not hold the mails behind it. A regular file goes as a
// sent mail's does, a link as a link (never followed), anything else stays where it is.
TEST_F(MailQueue, AMailFileThatCanNeverBeReadIsDroppedWithOneLineAndTheQueueGoesOn)
{
    const QString outside = folder.path() + QStringLiteral("outside.ini");
    ASSERT_FALSE(toSETIniFile(QStringLiteral("Mail"), QStringLiteral("TO"),
                              QStringLiteral("a@x.test"), outside)
                     .isEmpty());
    struct Case
    {
        const char *name;
        std::function<bool(const QByteArray &path)> make;
        QString reason;
        Left left;
    };
    const Case cases[] = {
        {"over the reader's bound",
         [](const QByteArray &path) {
             QFile file(QFile::decodeName(path));
             return file.open(QIODevice::WriteOnly)
                 && file.write(QByteArray(ProfileFileLimit + 1, 'x')) == ProfileFileLimit + 1;
         },
         QStringLiteral(" is larger than 1 MiB"), Left::Nothing},
        {"a FIFO", [](const QByteArray &path) { return ::mkfifo(path.constData(), 0600) == 0; },
         QStringLiteral(" is a FIFO, not a regular file"), Left::Itself},
        {"a folder", [](const QByteArray &path) { return ::mkdir(path.constData(), 0700) == 0; },
         QStringLiteral(" is a folder, not a regular file"), Left::Itself},
        {"a link to /dev/zero",
         [](const QByteArray &path) { return ::symlink("/dev/zero", path.constData()) == 0; },
         QStringLiteral(" is a symbolic link"), Left::Nothing},
        {"a link to a mail file outside the cache",
         [&](const QByteArray &path) {
             return ::symlink(QFile::encodeName(outside).constData(), path.constData()) == 0;
         },
         QStringLiteral(" is a symbolic link"), Left::Nothing},
    };
    int number = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = cache + QStringLiteral("refused%1.ini").arg(++number);
        ASSERT_TRUE(c.make(QFile::encodeName(path)));
        expectDroppedAtTheHead(path, c.reason, c.left);
    }
    EXPECT_TRUE(QFileInfo(outside).isFile()) << "a link was followed";
    EXPECT_TRUE(QFileInfo(QStringLiteral("/dev/zero")).exists());
}

TEST_F(MailQueue, AMailFileItsModeRefusesIsDroppedWithOneLine)
{
    const QString path = cache + QStringLiteral("unreadable.ini");
    ASSERT_FALSE(
        toSETIniFile(QStringLiteral("Mail"), QStringLiteral("TO"), QStringLiteral("a@x.test"), path)
            .isEmpty());
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::Permissions()));
    const FileRightsDropped rights;
    if (!rights.modesHold())
        GTEST_SKIP() << "running as root, and this thread cannot give up reading every file";
    expectDroppedAtTheHead(path, QStringLiteral(": ") + QString::fromLocal8Bit(strerror(EACCES)),
                           Left::Nothing);
}

// A file held for now: the mail waits at the head as a send that may pass does, and goes out
// once its file can be read; a file that stays unreadable past the age limit is dropped.
TEST_F(MailQueue, AMailFileThatCannotBeReadForNowIsTriedAgainUntilTheAgeLimit)
{
    SmtpSink sink;
    ASSERT_TRUE(sink.isListening());
    useSink(sink);
    // One turn of the mail at the head while its file is held; false when it did not end.
    const auto turnWhileHeld = [&](const QString &path) {
        const LeaseHeld lease(path);
        EXPECT_TRUE(lease.held());
        return startOldestMail(mail) && waitUntil([&] { return !mail.mailInProgress(); }, 15000);
    };

    const QString held = queueMailTitled(mail, QStringLiteral("held"));
    ASSERT_FALSE(held.isEmpty());
    ASSERT_TRUE(turnWhileHeld(held));
    EXPECT_EQ(rows().size(), 1);
    EXPECT_TRUE(QFileInfo::exists(held));
    QStringList lines = errorLines();
    ASSERT_EQ(lines.size(), 1) << lines.join(QStringLiteral("\n")).toStdString();
    EXPECT_TRUE(lines.first().endsWith(QStringLiteral("UMailERROR_toReadMailFile erro_code(1) : "
                                                      "Err 70, cannot read ")
                                       + held + QStringLiteral(": ")
                                       + QString::fromLocal8Bit(strerror(EWOULDBLOCK))))
        << lines.first().toStdString();
    EXPECT_FALSE(startOldestMail(mail)) << "tried again within its pause";
    Clock::advance(MailRetryFirstPauseSeconds * 1000);
    ASSERT_TRUE(runOldestMail());
    EXPECT_EQ(subjects(sink), QStringList {QStringLiteral("held")});
    EXPECT_TRUE(rows().isEmpty());

    const QString stale = queueMailTitled(mail, QStringLiteral("stale"));
    ASSERT_FALSE(stale.isEmpty());
    const QString firstFailure = DateToText(Clock::now(), 0);
    ASSERT_TRUE(turnWhileHeld(stale));
    EXPECT_EQ(rows().size(), 1);
    Clock::advance((qint64(currentSettings().Debug.smtp_mail_max_age_hours) * 3600 + 1) * 1000);
    ASSERT_TRUE(turnWhileHeld(stale));
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(stale));
    EXPECT_EQ(subjects(sink), QStringList {QStringLiteral("held")});
    // A line for each failed read, and the drop (the logs of two days).
    lines = errorLines();
    EXPECT_EQ(lines.size(), 4) << lines.join(QStringLiteral("\n")).toStdString();
    const QString drop = QStringLiteral("M_FileName=(") + stale
        + QStringLiteral(") Err 0, not sent within 24 hours of its first failed read at ")
        + firstFailure + QStringLiteral(": dropped");
    EXPECT_EQ(lines.filter(drop).size(), 1) << lines.join(QStringLiteral("\n")).toStdString();
}

} // namespace
