#include "alerts/u_mail.h"

#include "alerts/smtp_mailer.h"
#include "foundation/date_text.h"
#include "foundation/file_utilities.h"
#include "foundation/ini_text_file.h"
#include "foundation/logs.h"
#include "foundation/procedure_boundary.h"
#include "foundation/random_source.h"
#include "foundation/settings_record.h"
#include "foundation/system_state.h"
#include "platform/clock.h"
#include "platform/failure.h"
#include "platform/profile_string.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace vxt {

namespace {

const QString MailSection = QStringLiteral("Mail");
const QString SMTPListTable = QStringLiteral("tb_SMTPList");
// Keys of a mail file in the order of the mail record's fields.
const std::array<QString, 7> MailKeys = {
    QStringLiteral("DATETIME"), QStringLiteral("TO"),    QStringLiteral("CC"),
    QStringLiteral("BCC"),      QStringLiteral("TITLE"), QStringLiteral("BODY"),
    QStringLiteral("ATT"),
};
// Room of a key read back (a longer value is cut one below it).
constexpr qint32 KeyRoom = 256;
constexpr qint32 BodyRoom = 10000;

const QString BodyStyle = QStringLiteral(
    "<STYLE> BODY { font-family: Trebuchet MS, Helvetica, sans-serif; font-size: 12px; } "
    "</STYLE>");

QString errText(const QString &failure)
{
    return QStringLiteral("Err ") + failure;
}

// The log text of a statement that failed: the statement, then the failure.
QString statementFailure(const QString &sql, const QString &failure)
{
    return QStringLiteral("SQLStr=( ") + sql + QStringLiteral(") ") + errText(failure);
}

// A statement on the mail list whose lost connection its caller handles: the loss goes on to
// the caller; any other failure is logged with the statement (as `sql` holds it then) and
// gives `failed`.
template<typename Result, typename Body>
Result runListStatement(const QString &source, const QString &sql, Result failed, Body &&body)
{
    qint16 step = 99;
    try {
        return body(step);
    } catch (const DbConnectionLost &) {
        throw;
    } catch (const std::exception &error) {
        logFailureMessage(source, step, statementFailure(sql, failureMessage(error)));
    } catch (...) {
        logFailureMessage(source, step,
                          statementFailure(sql, QStringLiteral("0, Unknown failure")));
    }
    return failed;
}

// Path separators of a Windows path stored in the table.
QString toStoredPath(QString path)
{
    return path.replace(QLatin1Char('\\'), QStringLiteral("#SL"));
}

QString fromStoredPath(QString path)
{
    return path.replace(QStringLiteral("#SL"), QStringLiteral("\\"));
}

// The profile-string files hold one byte per character: texts go in as UTF-8 bytes, so a
// location or a name in any script survives the round trip.
QString toFileText(const QString &text)
{
    return QString::fromLatin1(text.toUtf8());
}

QString fromFileText(const QString &text)
{
    return QString::fromUtf8(text.toLatin1());
}

[[noreturn]] void failMailFileAccess(const QString &path)
{
    throw Failure(QStringLiteral("75"), QStringLiteral("Path/File access error: ") + path);
}

QString readMailKey(const QString &key, const QString &path, qint32 room)
{
    QString value;
    if (toGETIniFile(MailSection, key, value, path, room).isEmpty())
        failMailFileAccess(path);
    return fromFileText(value);
}

// TO as the room lets it be read, but only whole addresses: an address that the room cuts
// would send the mail to someone else, so it is left out.
QString readRecipientList(const QString &path)
{
    const QString key = QStringLiteral("TO");
    QString value;
    if (toGETIniFile(MailSection, key, value, path, KeyRoom).isEmpty())
        failMailFileAccess(path);
    if (value.size() == KeyRoom - 1) {
        QString whole;
        if (!toGETIniFile(MailSection, key, whole, path, BodyRoom).isEmpty()
            && whole.size() > value.size() && whole.at(value.size()) != QChar(31)) {
            const qsizetype lastSeparator = value.lastIndexOf(QChar(31));
            value = lastSeparator < 0 ? QString() : value.left(lastSeparator);
        }
    }
    return fromFileText(value);
}

// After the reader refused a mail file: whether a later read may succeed. Only a regular file
// within the reader's bound that this process may read can: what failed then was the
// system's (no file descriptor free, no memory, an I/O error).
bool mayBeReadLater(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat status = {};
    if (::lstat(name.constData(), &status) != 0)
        return errno != EACCES && errno != EPERM && errno != ELOOP && errno != ENAMETOOLONG;
    if (!S_ISREG(status.st_mode) || status.st_size > ProfileFileLimit)
        return false;
    return ::faccessat(AT_FDCWD, name.constData(), R_OK, AT_EACCESS) == 0
        || (errno != EACCES && errno != EPERM);
}

// A link in the mail cache goes as a link: what it points at is never touched.
void removeLink(const QString &path)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path link = QFile::encodeName(path).toStdString();
    if (fs::is_symlink(fs::symlink_status(link, ec)))
        fs::remove(link, ec);
}

} // namespace

U_Mail::U_Mail(QObject *parent) : QObject(parent), sendTimeLimitMs_(SmtpSendTimeLimitMs)
{
    tmr_MailControl.setInterval(MailControlInterval);
    connect(&tmr_MailControl, &QTimer::timeout, this, &U_Mail::tmr_MailControl_Timer);
    // Kept rows go to the table as soon as the connection is back, whether or not the mail
    // timer reads the queue meanwhile.
    tmr_KeptRows.setInterval(MailControlInterval);
    connect(&tmr_KeptRows, &QTimer::timeout, this, [this] { writeKeptRows(); });
}

U_Mail::~U_Mail()
{
    tmr_MailControl.stop();
    tmr_KeptRows.stop();
    try {
        if (rowSet_)
            rowSet_->close();
        if (connection_)
            connection_->close();
    } catch (...) { }
}

void U_Mail::setUserPassword(const QString &value)
{
    UserPassword_ = value == QLatin1String("-") ? QString() : value;
}

void U_Mail::toOpenConn(const QString &ConnectionStr, const QString &LG_DatabaseStr)
{
    const bool opened
        = runDescribedProcedure(mailSource(u"toOpenConn"), false, errText, [&](qint16 &step) {
              step = 99;
              closing_ = false;
              cacheChecked_ = false;
              connection_ = std::make_unique<DbConnection>();
              connection_->setLabel(QStringLiteral("UMail"));
              rowSet_ = std::make_unique<DbRowSet>();
              step = 1;
              IdentifierQuote = LG_DatabaseStr == QLatin1String("P") ? QStringLiteral("\"")
                                                                     : QStringLiteral("`");
              connectionString_ = ConnectionStr;
              // The user and the password travel inside the connection string.
              step = 2;
              connection_->open(ConnectionStr);
              return true;
          });
    if (!opened)
        systemState().MailConnFailed = -1;
}

void U_Mail::toCloseConn()
{
    // A mail already sent leaves the queue while the connection is still open, or the next
    // start would send it again.
    holdForClosing();
    connectionString_.clear();
    // The last chance for the rows kept while the connection was gone; a mail left without its
    // row is reported again by the next start. Mails lost to the cap and not yet reported go
    // in the same line.
    QStringList unsaid;
    if (!keptRows_.empty() && !writeKeptRows())
        unsaid << QString::number(keptRows_.size())
                + QStringLiteral(" mail files left without their tb_SMTPList row in ") + SMTPCache_
                + QStringLiteral(": the connection did not come back");
    const QString lost = takeLostToCapText();
    if (!lost.isEmpty())
        unsaid << lost;
    if (!unsaid.isEmpty())
        LogError(mailSource(u"toCloseConn"), 3,
                 QStringLiteral("Err 0, ") + unsaid.join(QStringLiteral("; ")), true, true);
    keptRows_.clear();
    tmr_KeptRows.stop();
    runDescribedProcedure(mailSource(u"toCloseConn"), errText, [&](qint16 &step) {
        step = 99;
        if (rowSet_ && rowSet_->isOpen())
            rowSet_->close();
        step = 1;
        if (connection_)
            connection_->close();
        step = 2;
        rowSet_.reset();
        connection_.reset();
    });
}

DbConnection &U_Mail::connection()
{
    if (!connection_ || !rowSet_)
        throw Failure(QStringLiteral("91"), QStringLiteral("Object variable not set"));
    return *connection_;
}

QString U_Mail::quoted(const QString &name) const
{
    QString inner = name;
    inner.replace(IdentifierQuote, IdentifierQuote + IdentifierQuote);
    return IdentifierQuote + inner + IdentifierQuote;
}

bool U_Mail::isInsideMailCache(const QString &path) const
{
    namespace fs = std::filesystem;
    if (path.isEmpty() || SMTPCache_.isEmpty())
        return false;
    std::error_code ec;
    const fs::path root = fs::weakly_canonical(fs::absolute(SMTPCache_.toStdString(), ec), ec);
    if (ec)
        return false;
    const fs::path given = fs::absolute(path.toStdString(), ec);
    if (ec || given.filename().empty())
        return false;
    const fs::path resolved = fs::weakly_canonical(given.parent_path(), ec) / given.filename();
    if (ec)
        return false;
    const fs::path relative = resolved.lexically_relative(root);
    return !relative.empty() && *relative.begin() != "." && *relative.begin() != "..";
}

void U_Mail::setSMTPCache(const QString &value)
{
    SMTPCache_ = value;
    checkMailCache();
}

void U_Mail::checkMailCache()
{
    // Only once the kept rows are in the table: their files would count as unnamed otherwise.
    if (cacheChecked_ || SMTPCache_.isEmpty() || !connection_ || !rowSet_ || !keptRows_.empty())
        return;
    QString sql;
    const QString source = mailSource(u"checkMailCache");
    runDescribedProcedure(
        source, [&](const QString &failure) { return statementFailure(sql, failure); },
        [&](qint16 &step) {
            step = 1;
            sql = QStringLiteral("SELECT ") + quoted(QStringLiteral("FileName"))
                + QStringLiteral(" FROM ") + quoted(SMTPListTable);
            DbConnection &conn = connection();
            rowSet_->close();
            *rowSet_ = conn.query(sql);
            QSet<QString> named;
            for (; !rowSet_->atEnd(); rowSet_->moveNext())
                named.insert(
                    QDir::cleanPath(fromStoredPath(rowSet_->value(QStringLiteral("FileName")))));
            rowSet_->close();
            step = 2;
            cacheChecked_ = true;
            qsizetype unnamed = 0;
            const QFileInfoList files
                = QDir(SMTPCache_).entryInfoList({QStringLiteral("*.ini")}, QDir::Files);
            for (const QFileInfo &file : files)
                if (!named.contains(QDir::cleanPath(file.absoluteFilePath())))
                    ++unnamed;
            if (unnamed > 0)
                LogError(source, step,
                         QStringLiteral("Err 0, ") + QString::number(unnamed)
                             + QStringLiteral(" mail files without a tb_SMTPList row in ")
                             + SMTPCache_ + QStringLiteral(": not sent"),
                         true, true);
        });
    if (rowSet_ && rowSet_->isOpen())
        rowSet_->close();
}

QString U_Mail::toGetFileName(QString &M_Key, const QString &M_FileFilter)
{
    writeKeptRows();
    checkMailCache();
    QString sql;
    const QString result = runDescribedProcedure(
        mailSource(u"toGetFileName"), QString(),
        [&](const QString &failure) {
            return QStringLiteral("SQLStr=(") + sql + QStringLiteral(") ") + errText(failure);
        },
        [&](qint16 &step) {
            step = 99;
            QString filter;
            QVariantList values;
            if (!M_FileFilter.isEmpty()) {
                filter = QStringLiteral(" AND (") + quoted(QStringLiteral("FileName"))
                    + QStringLiteral(" = ?)");
                values.append(toStoredPath(M_FileFilter));
            }
            step = 1;
            sql = QStringLiteral("SELECT * FROM ") + quoted(SMTPListTable)
                + QStringLiteral(" WHERE (1 = 1)") + filter + QStringLiteral(" ORDER BY ")
                + quoted(QStringLiteral("LastDateModified")) + QStringLiteral(" ASC LIMIT 1");
            DbConnection &conn = connection();
            rowSet_->close();
            *rowSet_ = conn.query(sql, values);
            step = 2;
            QString path;
            if (!rowSet_->atEnd()) {
                M_Key = rowSet_->value(QStringLiteral("Idx"));
                path = fromStoredPath(rowSet_->value(QStringLiteral("FileName")));
            }
            step = 3;
            rowSet_->close();
            return path;
        });
    if (rowSet_ && rowSet_->isOpen())
        rowSet_->close();
    return result;
}

void U_Mail::toSendMail(const QString &M_Key, const QString &M_FileName)
{
    runDescribedProcedure(
        mailSource(u"toSendMail"),
        [&](const QString &failure) {
            return QStringLiteral("M_FileName=(") + M_FileName + QStringLiteral(") ")
                + errText(failure);
        },
        [&](qint16 &step) {
            step = 99;
            if (closing_)
                return; // it waits for the next start
            if (tmr_MailControl.isActive()) {
                // About ten seconds between the end of one mail and the start of the next.
                step = 4;
                pauseCount_ = 10;
                return;
            }
            step = 1;
            if (pauseCount_ != 0) {
                step = 3;
                --pauseCount_;
                return;
            }
            // The mail at the head failed for a passing reason: it waits out its pause.
            if (retryAt_.isValid() && Clock::now() < retryAt_)
                return;
            step = 2;
            TO.clear();
            CC.clear();
            BCC.clear();
            TITLE.clear();
            DATETIME.clear();
            BODY.clear();
            ATT.clear();
            mailKey_ = M_Key;
            mailFileName_ = M_FileName;
            LG_ProcessState = 0;
            tmr_MailControl.start();
        });
}

bool U_Mail::holdForClosing()
{
    closing_ = true;
    if (!tmr_MailControl.isActive())
        return false;
    if (sending_)
        return true;
    if (LG_ProcessState == 100 || LG_ProcessState == 200) {
        // Sent or given up: it leaves the queue now, while the connection is still open.
        tmr_MailControl_Timer();
        return tmr_MailControl.isActive();
    }
    // Not sent yet, or waiting for its retry: row and file stay for the next start.
    tmr_MailControl.stop();
    LG_ProcessState = 0;
    return false;
}

void U_Mail::tmr_MailControl_Timer()
{
    if (sending_)
        return;
    if (closing_ && (LG_ProcessState == 0 || LG_ProcessState == 1)) {
        tmr_MailControl.stop();
        LG_ProcessState = 0;
        return;
    }
    runDescribedProcedure(
        mailSource(u"tmr_MailControl_Timer"),
        [&](const QString &failure) {
            return QStringLiteral("LG_ProcessState=(") + QString::number(LG_ProcessState)
                + QStringLiteral(") ") + errText(failure);
        },
        [&](qint16 &step) {
            switch (LG_ProcessState) {
            case 0:
                step = 1;
                toReadMailFile();
                break;
            case 1: {
                step = 2;
                const qint16 secure1 = POP3Port_ == QLatin1String("1") ? -1 : 0;
                const qint16 secure2 = POP3Port_ == QLatin1String("2") ? -1 : 0;
                const qint16 authenticate = POP3Ser_ == QLatin1String("1") ? -1 : 0;
                step = 3;
                sending_ = true;
                struct SendingGuard
                {
                    bool &flag;
                    ~SendingGuard() { flag = false; }
                } guard {sending_};
                lastFailureMayPass_ = false;
                const qint16 result
                    = toSendOutMail(SMTPSer_, SMTPPort_, secure1, secure2, authenticate, TITLE,
                                    BODY, TO, UserEmail_, UserEmail_, UserName_, UserPassword_);
                step = 4;
                toSetProcessState(result == -1 ? 200 : stateAfterFailedSend());
                break;
            }
            case 300:
                // Row and file stay: the same mail heads the queue at its next turn.
                step = 9;
                tmr_MailControl.stop();
                LG_ProcessState = 0;
                retryAt_ = Clock::now().addSecs(retryPauseSeconds_);
                retryPauseSeconds_ = std::min(retryPauseSeconds_ * 2, MailRetryLongestPauseSeconds);
                break;
            case 100:
                step = 5;
                forgetRetry();
                step = 6;
                toDeleteMail(SMTPListTable, mailKey_, mailFileName_);
                break;
            case 200:
                step = 7;
                forgetRetry();
                step = 8;
                toDeleteMail(SMTPListTable, mailKey_, mailFileName_);
                break;
            default:
                break;
            }
        });
}

void U_Mail::forgetRetry()
{
    tmr_MailControl.stop();
    LG_ProcessState = 0;
    retryAt_ = QDateTime();
    retryPauseSeconds_ = MailRetryFirstPauseSeconds;
    readFailingFile_.clear();
    readFailingSince_ = QDateTime();
}

qint16 U_Mail::stateAfterFailedSend()
{
    if (!lastFailureMayPass_)
        return 100; // refused for good: the sender has written its error line
    return retryOrDrop(readStamp(DATETIME), DATETIME);
}

qint16 U_Mail::retryOrDrop(const QDateTime &since, const QString &sinceText)
{
    const qint64 limitSeconds = qint64(currentSettings().Debug.smtp_mail_max_age_hours) * 3600;
    if (since.isValid() && since.secsTo(Clock::now()) <= limitSeconds)
        return 300;
    LogError(mailSource(u"tmr_MailControl_Timer"), 4,
             QStringLiteral("M_FileName=(") + mailFileName_
                 + QStringLiteral(") Err 0, not sent within ")
                 + QString::number(currentSettings().Debug.smtp_mail_max_age_hours)
                 + QStringLiteral(" hours of ") + sinceText + QStringLiteral(": dropped"),
             true, true);
    return 100;
}

void U_Mail::toSetAsideMailFile(const std::exception &failure)
{
    const QString source = mailSource(u"toReadMailFile");
    const QString line = errText(failureMessage(failure));
    if (!mayBeReadLater(mailFileName_)) {
        // Never sent: the row goes and the next mail has its turn. The row's delete takes a
        // regular file of the cache as a sent mail's and leaves anything else where it is.
        removeLink(mailFileName_);
        LogError(source, 1, line + QStringLiteral(": dropped"), true, true);
        toSetProcessState(100);
        return;
    }
    LogError(source, 1, line, true, true);
    if (readFailingFile_ != mailFileName_) {
        readFailingFile_ = mailFileName_;
        readFailingSince_ = Clock::now();
    }
    // What the file says of its composition is what cannot be read: the age counts from the
    // first failed read.
    toSetProcessState(retryOrDrop(readFailingSince_,
                                  QStringLiteral("its first failed read at ")
                                      + DateToText(readFailingSince_, 0)));
}

void U_Mail::toReadMailFile()
{
    runDescribedProcedure(mailSource(u"toReadMailFile"), errText, [&](qint16 &step) {
        step = 1;
        struct stat status = {};
        // Whatever the path is counts as there, a link without its target too; a status that
        // cannot be read is the reader's to judge.
        if (::lstat(QFile::encodeName(mailFileName_).constData(), &status) != 0
            && (errno == ENOENT || errno == ENOTDIR)) {
            toSetProcessState(200);
            LogSmtpDebug(QStringLiteral("isFileExists(") + mailFileName_
                             + QStringLiteral(")==False"),
                         true, true);
            return;
        }
        // The table is shared with the web front end: a path it names is read only inside
        // the mail cache, or any file could be mailed out. The mail is dropped.
        if (!isInsideMailCache(mailFileName_)) {
            toSetProcessState(200);
            LogError(mailSource(u"toReadMailFile"), step,
                     QStringLiteral("Err 0, File outside the mail cache: ") + mailFileName_, true,
                     true);
            return;
        }
        try {
            // A link could point anywhere: it is never followed.
            if (S_ISLNK(status.st_mode))
                throw Failure(QStringLiteral("70"),
                              mailFileName_ + QStringLiteral(" is a symbolic link"));
            // The reader's refusal names the file and what it is; the keys come from its copy.
            if (!readProfileFile(mailFileName_))
                failMailFileAccess(mailFileName_);
            TO = readRecipientList(mailFileName_);
            CC = readMailKey(QStringLiteral("CC"), mailFileName_, KeyRoom);
            BCC = readMailKey(QStringLiteral("BCC"), mailFileName_, KeyRoom);
            TITLE = readMailKey(QStringLiteral("TITLE"), mailFileName_, KeyRoom);
            DATETIME = readMailKey(QStringLiteral("DATETIME"), mailFileName_, KeyRoom);
            BODY = readMailKey(QStringLiteral("BODY"), mailFileName_, BodyRoom);
            ATT = readMailKey(QStringLiteral("ATT"), mailFileName_, KeyRoom);
        } catch (const std::exception &failure) {
            toSetAsideMailFile(failure);
            return;
        }

        step = 2;
        // The mail record holds plain texts: every one is escaped before it becomes HTML.
        QString lines = BODY.toHtmlEscaped();
        lines.replace(QChar(31), QStringLiteral("<br /><br />"));
        BODY = QStringLiteral("<HTML>") + BodyStyle + QStringLiteral("This email was created at ")
            + DATETIME.toHtmlEscaped() + QStringLiteral("<br /><br /><br />") + lines
            + QStringLiteral("</HTML>");

        step = 3;
        toSetProcessState(1);
    });
}

QString U_Mail::toOutputMailFile(const QString &M_MailRecord, const QString &M_Folder)
{
    if (M_MailRecord.isEmpty())
        return QString();
    const QString source = mailSource(u"toOutputMailFile");
    return runDescribedProcedure(source, QString(), errText, [&](qint16 &step) {
        step = 1;
        const QString folder = M_Folder.isEmpty() ? SMTPCache_ : M_Folder;
        const QStringList fields = M_MailRecord.split(systemState().RS);

        step = 2;
        // Checked before anything is written, so a short record leaves no file behind.
        if (fields.size() < static_cast<qsizetype>(MailKeys.size()))
            throw Failure(QStringLiteral("9"), QStringLiteral("Subscript out of range"));
        const QDateTime composed = readStamp(fields.at(0));
        if (!composed.isValid())
            throw Failure(QStringLiteral("13"), QStringLiteral("Type mismatch"));
        QString name;
        do {
            name = toGenTableKey(composed) + QStringLiteral(".ini");
        } while (FileExists(folder + name));
        const QString path = folder + name;
        for (size_t i = 0; i < MailKeys.size(); ++i) {
            if (toSETIniFile(MailSection, MailKeys[i], toFileText(fields.at(static_cast<int>(i))),
                             path)
                    .isEmpty()) {
                // A file missing a key would go out wrong: none is left half written.
                DeleteFileOrFolder(path, folder, DeleteTarget::File);
                throw Failure(QStringLiteral("75"), QStringLiteral("Path/File access error"));
            }
        }

        if (!FileExists(path)) {
            LogError(source, 5, errText(QStringLiteral("0, ")), true, true);
            return QString();
        }
        step = 3;
        // No row: the failure is logged and the file stays, or the mail was past the cap of
        // kept rows and its file is gone.
        if (!toAddMailToSendList(toStoredPath(path)))
            return QString();
        step = 4;
        return path;
    });
}

bool U_Mail::toAddMailToSendList(const QString &M_FileName)
{
    const QDateTime now = Clock::now();
    QString key;
    return runDescribedProcedure(
        mailSource(u"toAddMailToSendList"), false,
        [&](const QString &failure) {
            return QStringLiteral("V_TableKEY=( ") + key + QStringLiteral(") ") + errText(failure);
        },
        [&](qint16 &step) {
            step = 1;
            // Rows kept before this one go first: the queue keeps the order of composition.
            if (!writeKeptRows())
                return keepRow({now, QString(), M_FileName});
            try {
                do {
                    key = toGenTableKey(now);
                } while (isIdxExist(SMTPListTable, key) != 0);
                step = 2;
                return toInsertMailList(now, key, M_FileName);
            } catch (const DbConnectionLost &) {
                // A loss of the insert may come after the server took the row: its key is
                // kept with it.
                return keepRow({now, step == 2 ? key : QString(), M_FileName});
            }
        });
}

bool U_Mail::keepRow(KeptRow row)
{
    if (qsizetype(keptRows_.size()) >= keptRowLimit_) {
        // The mail can never get its row: its file would stay in the cache, never sent and
        // never removed. Only a regular file inside the cache goes. The loss is reported once,
        // after the return, not a line a mail while the outage lasts.
        DeleteFileOrFolder(fromStoredPath(row.fileName), SMTPCache_, DeleteTarget::File);
        ++lostToCap_;
        return false;
    }
    keptRows_.push_back(std::move(row));
    if (!tmr_KeptRows.isActive())
        tmr_KeptRows.start();
    return true;
}

bool U_Mail::writeKeptRows()
{
    while (!keptRows_.empty()) {
        KeptRow &row = keptRows_.front();
        try {
            bool reached = false;
            if (!row.key.isEmpty()) {
                const QString sql = QStringLiteral("SELECT ") + quoted(QStringLiteral("FileName"))
                    + QStringLiteral(" FROM ") + quoted(SMTPListTable) + QStringLiteral(" WHERE (")
                    + quoted(QStringLiteral("Idx")) + QStringLiteral(" = ?)");
                DbConnection &conn = connection();
                rowSet_->close();
                *rowSet_ = conn.query(sql, {QVariant(row.key)});
                reached = !rowSet_->atEnd()
                    && rowSet_->value(QStringLiteral("FileName")) == row.fileName;
                rowSet_->close();
            }
            if (!reached) {
                QString key;
                do {
                    key = toGenTableKey(row.time);
                } while (isIdxExist(SMTPListTable, key) != 0);
                row.key = key;
                toInsertMailList(row.time, row.key, row.fileName);
            }
        } catch (const DbConnectionLost &) {
            if (rowSet_ && rowSet_->isOpen())
                rowSet_->close();
            return false;
        } catch (const std::exception &error) {
            // Refused for good: the row goes, as a row that fails on its first try.
            if (rowSet_ && rowSet_->isOpen())
                rowSet_->close();
            logFailureMessage(mailSource(u"toAddMailToSendList"), 2,
                              QStringLiteral("V_TableKEY=( ") + row.key + QStringLiteral(") ")
                                  + errText(failureMessage(error)));
        }
        keptRows_.pop_front();
    }
    tmr_KeptRows.stop();
    const QString lost = takeLostToCapText();
    if (!lost.isEmpty())
        LogError(mailSource(u"toAddMailToSendList"), 2, QStringLiteral("Err 0, ") + lost, true,
                 true);
    checkMailCache();
    return true;
}

QString U_Mail::takeLostToCapText()
{
    if (lostToCap_ == 0)
        return QString();
    const QString text = QString::number(lostToCap_) + QStringLiteral(" mails past the ")
        + QString::number(keptRowLimit_)
        + QStringLiteral(" rows kept while the connection was gone: deleted from ") + SMTPCache_
        + QStringLiteral(", not sent");
    lostToCap_ = 0;
    return text;
}

bool U_Mail::toInsertMailList(const QDateTime &M_Time, const QString &M_Key,
                              const QString &M_FileName)
{
    QString sql;
    return runListStatement(mailSource(u"toInsertMailList"), sql, false, [&](qint16 &step) {
        sql = QStringLiteral("INSERT INTO ") + quoted(SMTPListTable) + QStringLiteral(" (")
            + quoted(QStringLiteral("Idx")) + QStringLiteral(", ")
            + quoted(QStringLiteral("FileName")) + QStringLiteral(", ")
            + quoted(QStringLiteral("LastDateModified")) + QStringLiteral(") VALUES (?, ?, ?)");
        const QVariantList values {QVariant(M_Key), QVariant(M_FileName),
                                   QVariant(DateToText(M_Time, 0))};
        step = 1;
        connection().execute(sql, values);
        return true;
    });
}

QString U_Mail::toGenTableKey(const QDateTime &M_Time)
{
    // Draws come from the program's one sequence, never re-seeded: a clock that stands still
    // would otherwise draw the same key again and again.
    QString key = DateDigitsText(M_Time);
    for (int i = 0; i < 3; ++i)
        key += QString::number(static_cast<int>(std::nearbyint(randomUnit() * 100.0)));
    return key;
}

qint16 U_Mail::isIdxExist(const QString &M_TableName, const QString &M_Key)
{
    QString sql;
    return runListStatement(mailSource(u"isIdxExist"), sql, qint16(0), [&](qint16 &step) {
        // The row set is closed however the statement ends.
        const auto closeRows = qScopeGuard([this] {
            if (rowSet_ && rowSet_->isOpen())
                rowSet_->close();
        });
        sql = QStringLiteral("SELECT * FROM ") + quoted(M_TableName) + QStringLiteral(" WHERE (")
            + quoted(QStringLiteral("Idx")) + QStringLiteral(" = ?)");
        DbConnection &conn = connection();
        rowSet_->close();
        *rowSet_ = conn.query(sql, {QVariant(M_Key)});
        step = 1;
        return qint16(rowSet_->atEnd() ? 0 : -1);
    });
}

void U_Mail::toDeleteMail(const QString &M_TableName, const QString &M_Key,
                          const QString &M_FileName)
{
    QString sql;
    runDescribedProcedure(
        mailSource(u"toDeleteMail"),
        [&](const QString &failure) { return statementFailure(sql, failure); },
        [&](qint16 &step) {
            step = 1;
            sql = QStringLiteral("DELETE FROM ") + quoted(M_TableName) + QStringLiteral(" WHERE (")
                + quoted(QStringLiteral("Idx")) + QStringLiteral(" = ?)");
            try {
                connection().execute(sql, {QVariant(M_Key)});
            } catch (const DbConnectionLost &) {
                // The mail has had its turn: without its file the row that stays is dropped
                // at its next turn instead of sending the mail again.
                step = 2;
                DeleteFileOrFolder(M_FileName, SMTPCache_, DeleteTarget::File);
                throw;
            }
            // Only a regular file inside the mail cache is ever deleted.
            step = 2;
            DeleteFileOrFolder(M_FileName, SMTPCache_, DeleteTarget::File);
        });
}

} // namespace vxt
