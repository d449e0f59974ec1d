/*
 * Gives the mail tests a mail object that is open on its own database and program folder, with the
 * process state reset and the clock fixed before each test. A test fills the queue through the
 * mail object or writes rows straight into the table, points the object at a sink, and runs the
 * oldest mail. It then reads the outcome from the table and from the log files.
 */
#pragma once

#include "alerts/alarm_mail_record.h"
#include "alerts/u_mail.h"
#include "foundation/process_state.h"
#include "foundation/random_source.h"
#include "foundation/settings_record.h"
#include "foundation/system_state.h"
#include "platform/clock.h"
#include "tests/alerts/mail_to_sink.h"
#include "tests/support/program_folder.h"
#include "tests/support/smtp_sink.h"
#include "tests/support/test_database.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <gtest/gtest.h>

namespace vxt::test {

struct SMTPListRow
{
    QString Idx;
    QString FileName;
    QString LastDateModified;
};

// A mail object on the test's own database and program folder, error and SMTP debug logs on,
// its timer ticking fast.
class MailFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        VXT_REQUIRE_DATABASE(db);
        resetProcessState();
        SettingsRecord &settings = currentSettings();
        settings.ProgramFolder = folder.path();
        settings.Debug.log_error_tofile = QStringLiteral("1");
        settings.Debug.show_error_popmsg = QStringLiteral("0");
        settings.Debug.smtp_debug_log_tofile = QStringLiteral("1");
        // The parts are joined with no separator, so the folder's path has to end with one;
        // logText relies on the same.
        cache = folder.path() + MailCacheSubfolder;
        ASSERT_TRUE(QDir().mkpath(cache));
        Clock::setFixed(QDateTime(QDate(2024, 1, 5), QTime(13, 30, 10)));

        openMailOnLoopback(mail, db.connectionString(), cache);
        ASSERT_EQ(systemState().MailConnFailed, 0);
        mail.setSendTimeLimit(2000);
        mail.setUserName(QStringLiteral("alarm"));
        mail.setUserPassword(QStringLiteral("-"));
    }

    // The close comes before the reset, while the settings still name this test's folder and log
    // switches.
    void TearDown() override
    {
        mail.toCloseConn();
        resetProcessState();
    }

    // The port is enough, since openMailOnLoopback has already named the server.
    void useSink(const SmtpSink &sink) { mail.setSMTPPort(QString::number(sink.port())); }

    static QString record(const QString &title, const QString &body,
                          const QString &to
                          = QStringLiteral("a@x.test") + QChar(31) + QStringLiteral("b@x.test"))
    {
        AlarmMailRecord r;
        r.DATETIME = QStringLiteral("2024/01/05 13:30:00");
        r.TO = to;
        r.TITLE = title;
        r.BODY = body;
        return alarmMailRecordText(r);
    }

    QList<SMTPListRow> rows()
    {
        QList<SMTPListRow> result;
        // Rows with equal times come in no fixed order.
        DbRowSet set = db.connection().query(
            QStringLiteral("SELECT * FROM \"tb_SMTPList\" ORDER BY \"LastDateModified\""));
        for (; !set.atEnd(); set.moveNext())
            result.append({set.value(QStringLiteral("Idx")), set.value(QStringLiteral("FileName")),
                           set.value(QStringLiteral("LastDateModified"))});
        return result;
    }

    void insertRow(const QString &idx, const QString &fileName, const QString &time)
    {
        // The values go in by position, and no mail file is made for the row.
        db.connection().execute(QStringLiteral("INSERT INTO \"tb_SMTPList\" VALUES (?, ?, ?)"),
                                {idx, fileName, time});
    }

    // Every file under the folder of the program folder, one after the other.
    QString logText(const QString &subfolder) const
    {
        QString text;
        QDirIterator it(folder.path() + subfolder, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            // A file that does not open is passed over, and a missing folder gives an empty text.
            QFile file(it.next());
            if (file.open(QIODevice::ReadOnly))
                text += QString::fromLatin1(file.readAll());
        }
        return text;
    }
    QString errorLog() const { return logText(QStringLiteral("Error")); }
    QString smtpDebugLog() const { return logText(QStringLiteral("Debug")); }

    // Takes the oldest queued mail through the control timer; true when it ended in time.
    bool runOldestMail(int timeoutMs = 15000)
    {
        // True tells that the send is over, not that the mail was taken; the sink or the rows tell
        // that.
        return startOldestMail(mail)
            && waitUntil([&] { return !mail.mailInProgress(); }, timeoutMs);
    }

    // Members go in reverse order, so the mail object is destroyed while its database and folder
    // still exist.
    ProgramFolder folder;
    TestDatabase db;
    QString cache;
    U_Mail mail;
};

} // namespace vxt::test
