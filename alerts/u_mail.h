#pragma once

#include "platform/db_connection.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QtGlobal>
#include <algorithm>
#include <deque>
#include <exception>
#include <memory>

namespace vxt {

// The folder of the queued mail files under the program folder.
inline const QString MailCacheSubfolder = QStringLiteral("EmailServ/Cache/");
// Ticks of the mail control timer.
inline constexpr int MailControlInterval = 1000;
// The pause before a mail that failed for a passing reason is tried again: it doubles with
// each failure, up to the longest.
inline constexpr qint64 MailRetryFirstPauseSeconds = 30;
inline constexpr qint64 MailRetryLongestPauseSeconds = 1800;
// Rows of mails queued while the connection is gone, kept for its return up to this cap,
// whatever the store's bound on its own kept rows. A mail past it can never get its row: its
// file is deleted at once.
inline constexpr qsizetype MailKeptRowLimit = 10000;

// The alarm mail queue: every queued mail is a mail file in the mail cache folder and a
// tb_SMTPList row naming it. The mail control timer takes one mail at a time from reading its
// file to sending it and deleting row and file. A mail that failed for a reason that may pass
// (no connection, a time-out, a 4xx reply; a file that could not be read for now: no file
// descriptor free, no memory, an I/O error, held by another program) stays at the head of the
// queue and is tried again after a growing pause, until it is older than the age limit; any
// other failure drops it. A mail file that can never be read (not a regular file, over the
// reader's bound, refused by its permissions) drops its mail at once with one error line.
// A mail queued while the connection is gone keeps its row on the object until the
// connection returns, so it goes out in its turn; past the cap of kept rows it is lost. Every
// operation catches and logs its own failures.
class U_Mail : public QObject
{
    Q_OBJECT

public:
    explicit U_Mail(QObject *parent = nullptr);
    ~U_Mail() override;

    void toOpenConn(const QString &ConnectionStr, const QString &LG_DatabaseStr);
    void toCloseConn();
    // The path of the oldest queued mail file ("" when none), its row key into M_Key.
    QString toGetFileName(QString &M_Key, const QString &M_FileFilter = QString());
    // Starts the mail, or only counts the pause while one is in progress.
    void toSendMail(const QString &M_Key, const QString &M_FileName);
    // Queues a composed mail record as a file and a row; "" for the empty record.
    QString toOutputMailFile(const QString &M_MailRecord, const QString &M_Folder = QString());

    // The closing has begun: from now on no mail starts its send, and a mail that waits for
    // its send or its retry stays queued for the next start. True while a mail already being
    // sent has still to finish and leave the queue; the closing waits for that (a send ends
    // within its time limit). The close runs it too.
    bool holdForClosing();
    // Rows of mails queued while the connection was gone, still waiting for its return.
    qsizetype keptRowCount() const { return keptRows_.size(); }
    // Mails past the cap of kept rows whose loss has not been reported yet.
    qsizetype mailsLostToCap() const { return lostToCap_; }

    void setSMTPSer(const QString &value) { SMTPSer_ = value; }
    void setSMTPPort(const QString &value) { SMTPPort_ = value; }
    void setPOP3Ser(const QString &value) { POP3Ser_ = value; }
    void setPOP3Port(const QString &value) { POP3Port_ = value; }
    void setUserEmail(const QString &value) { UserEmail_ = value; }
    void setUserName(const QString &value) { UserName_ = value; }
    // "-" is the stored form of no password.
    void setUserPassword(const QString &value);
    // What the next mail will use. The password is only compared, never handed out.
    const QString &smtpSer() const { return SMTPSer_; }
    const QString &smtpPort() const { return SMTPPort_; }
    const QString &pop3Ser() const { return POP3Ser_; }
    const QString &pop3Port() const { return POP3Port_; }
    const QString &userEmail() const { return UserEmail_; }
    const QString &userName() const { return UserName_; }
    bool userPasswordIs(const QString &value) const { return UserPassword_ == value; }
    // The folder of the mail files, ending with "/"; a path read back from the table is used
    // only when it lies inside it.
    void setSMTPCache(const QString &value);
    void setPingTimeout(qint32 value) { PingTimeout_ = value; }

    // Where tests shorten the control timer's tick and a send's time limit, and trust the
    // certificate of their own server.
    void setControlInterval(int milliseconds) { tmr_MailControl.setInterval(milliseconds); }
    void setSendTimeLimit(int milliseconds) { sendTimeLimitMs_ = milliseconds; }
    // Tests reach the cap of kept rows with a few mails; at least one row is kept.
    void setKeptRowLimit(qsizetype rows) { keptRowLimit_ = std::max<qsizetype>(rows, 1); }
    void setTrustedCertificates(const QString &pemFile) { trustedCertificates_ = pemFile; }

    // What tests observe of the mail in progress.
    qint16 processState() const { return LG_ProcessState; }
    bool mailInProgress() const { return tmr_MailControl.isActive(); }
    qint16 pauseCount() const { return pauseCount_; }
    // When the mail at the head may be tried again (invalid while no retry waits).
    QDateTime retryAt() const { return retryAt_; }

private:
    void tmr_MailControl_Timer();
    void toReadMailFile();
    // True when the row was added or kept for the connection's return; false when the mail
    // got no row (the failure is logged; past the cap of kept rows the file is deleted).
    bool toAddMailToSendList(const QString &M_FileName);
    // False when the server refused the row (logged). A lost connection passes to the caller
    // as DbConnectionLost, as it does from isIdxExist: the caller keeps the row.
    bool toInsertMailList(const QDateTime &M_Time, const QString &M_Key, const QString &M_FileName);
    QString toGenTableKey(const QDateTime &M_Time);
    qint16 isIdxExist(const QString &M_TableName, const QString &M_Key);
    // A row on its way to the table while the connection is gone. The key of a first try
    // whose insert may have reached the server is kept, so that row is found, not doubled.
    struct KeptRow
    {
        QDateTime time;
        QString key;
        QString fileName;
    };
    // False when the cap is reached: the mail's file is deleted and counted.
    bool keepRow(KeptRow row);
    // Writes the kept rows, oldest first; true when none is left. Once they are all written,
    // the mails lost to the cap meanwhile are reported in one line.
    bool writeKeptRows();
    // The count of mails lost to the cap as a log text ("" when none), and the count cleared.
    QString takeLostToCapText();
    // The mail files of the cache that no row names: reported once, never sent (one may be a
    // mail already delivered whose file outlived its row).
    void checkMailCache();
    void toDeleteMail(const QString &M_TableName, const QString &M_Key, const QString &M_FileName);
    void toSetProcessState(qint32 value) { LG_ProcessState = static_cast<qint16>(value); }
    // After a failed send: the next state, 300 to keep the mail for a retry or 100 to drop it.
    qint16 stateAfterFailedSend();
    // After a failure that may pass: 300 while the mail is within the age limit counted from
    // `since`, else the drop is logged (`sinceText` tells what `since` is) and 100.
    qint16 retryOrDrop(const QDateTime &since, const QString &sinceText);
    // The mail file could not be read: dropped at once when it never can be, else tried again
    // as a send that may pass, its age counted from the first failed read.
    void toSetAsideMailFile(const std::exception &failure);
    // The mail at the head leaves the queue or is sent: its retry state goes with it.
    void forgetRetry();

    // The senders: -1 when the server took the mail, 0 otherwise.
    qint16 toSendOutMail(const QString &M_Server, const QString &M_Port, qint16 M_Secure1,
                         qint16 M_Secure2, qint16 M_Authenticate, const QString &M_Subject,
                         const QString &M_Body, const QString &M_Recipients,
                         const QString &M_SenderName, const QString &M_SenderAddress,
                         const QString &M_UserName, const QString &M_Password);
    qint16 toSendOutMailV95(const QString &M_Server, const QString &M_Port, qint16 M_Secure1,
                            qint16 M_Secure2, qint16 M_Authenticate, const QString &M_Subject,
                            const QString &M_Body, const QString &M_Recipients,
                            const QString &M_SenderName, const QString &M_SenderAddress,
                            const QString &M_UserName, const QString &M_Password);

    DbConnection &connection();
    QString quoted(const QString &name) const;
    // True when the path, its folders resolved but not its last part, lies inside the mail
    // cache folder.
    bool isInsideMailCache(const QString &path) const;

    QString connectionString_;
    QString IdentifierQuote;
    std::unique_ptr<DbConnection> connection_;
    std::unique_ptr<DbRowSet> rowSet_;

    QString SMTPSer_;
    QString SMTPPort_;
    QString POP3Ser_;
    QString POP3Port_;
    QString UserEmail_;
    QString UserName_;
    QString UserPassword_;
    QString SMTPCache_;
    qint32 PingTimeout_ = 0;

    QString mailKey_;
    QString mailFileName_;
    QString TO;
    QString CC;
    QString BCC;
    QString TITLE;
    QString DATETIME;
    QString BODY;
    QString ATT;

    qint16 LG_ProcessState = 0;
    qint16 pauseCount_ = 0;
    // Set while a send runs: pending events run meanwhile, and a tick then must not send
    // the same mail again.
    bool sending_ = false;
    // What the last failed send told of its failure.
    bool lastFailureMayPass_ = false;
    // The retry of the mail at the head: when, and the pause that follows the next failure.
    QDateTime retryAt_;
    qint64 retryPauseSeconds_ = MailRetryFirstPauseSeconds;
    // The mail file whose reads fail for a passing reason, and since when.
    QString readFailingFile_;
    QDateTime readFailingSince_;
    QTimer tmr_MailControl;
    int sendTimeLimitMs_;
    QString trustedCertificates_;
    // Set by the closing: no send starts any more.
    bool closing_ = false;
    std::deque<KeptRow> keptRows_;
    qsizetype keptRowLimit_ = MailKeptRowLimit;
    qsizetype lostToCap_ = 0;
    QTimer tmr_KeptRows;
    bool cacheChecked_ = false;
};

} // namespace vxt
