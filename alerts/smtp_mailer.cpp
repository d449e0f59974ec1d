#include "alerts/smtp_mailer.h"

#include "platform/clock.h"
#include "platform/failure.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <curl/curl.h>

#include <algorithm>
#include <memory>
#include <mutex>

namespace vxt {

namespace {

// How often the event loop hands the transfer a turn while it runs.
constexpr int PumpIntervalMs = 5;
// Past the transfer's own limit, the loop gives up by itself.
constexpr int GraceMs = 2000;
// The dialogue kept for the diagnostic text: the last lines, each cut.
constexpr int TranscriptLines = 60;
constexpr int TranscriptLineLength = 200;

void refuseLineBreaks(const QString &text, const char *what)
{
    if (text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n')))
        throw Failure(QStringLiteral("5"),
                      QStringLiteral("Invalid procedure call or argument: line break in the ")
                          + QLatin1String(what));
}

bool isPlainAscii(const QString &text)
{
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return false;
    return true;
}

// RFC 2047 encoded words of at most 45 bytes of UTF-8 each, never splitting a character.
QByteArray encodedWords(const QString &text)
{
    QByteArray out;
    QByteArray chunk;
    auto flush = [&] {
        if (chunk.isEmpty())
            return;
        if (!out.isEmpty())
            out += "\r\n ";
        out += "=?UTF-8?B?" + chunk.toBase64() + "?=";
        chunk.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        qsizetype length = 1;
        if (text.at(i).isHighSurrogate() && i + 1 < text.size())
            length = 2;
        const QByteArray bytes = text.mid(i, length).toUtf8();
        if (chunk.size() + bytes.size() > 45)
            flush();
        chunk += bytes;
        i += length - 1;
    }
    flush();
    return out;
}

QByteArray headerText(const QString &text)
{
    return isPlainAscii(text) ? text.toLatin1() : encodedWords(text);
}

QByteArray mailbox(const QString &name, const QString &address)
{
    if (name.isEmpty())
        return address.toUtf8();
    QByteArray shown;
    if (isPlainAscii(name)) {
        QString quoted = name;
        quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
        quoted.replace(QLatin1Char('"'), QStringLiteral("\\\""));
        shown = '"' + quoted.toLatin1() + '"';
    } else {
        shown = encodedWords(name);
    }
    return shown + " <" + address.toUtf8() + ">";
}

void initialiseCurl()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct EasyDeleter
{
    void operator()(CURL *easy) const { curl_easy_cleanup(easy); }
};
struct MultiDeleter
{
    void operator()(CURLM *multi) const { curl_multi_cleanup(multi); }
};
struct UrlDeleter
{
    void operator()(CURLU *url) const { curl_url_cleanup(url); }
};
struct ListDeleter
{
    void operator()(curl_slist *list) const { curl_slist_free_all(list); }
};

struct Upload
{
    QByteArray data;
    qsizetype position = 0;
};

size_t readUpload(char *buffer, size_t size, size_t count, void *user)
{
    auto *upload = static_cast<Upload *>(user);
    const qsizetype room = static_cast<qsizetype>(size * count);
    const qsizetype n = std::min(room, upload->data.size() - upload->position);
    memcpy(buffer, upload->data.constData() + upload->position, static_cast<size_t>(n));
    upload->position += n;
    return static_cast<size_t>(n);
}

// The SMTP dialogue as the diagnostic text shows it. Everything the client sends from an AUTH
// command up to the server's verdict on it is masked: those lines carry the credentials.
struct Transcript
{
    QStringList lines;
    bool inAuthExchange = false;

    void keep(const QString &line)
    {
        lines.append(line.left(TranscriptLineLength));
        if (lines.size() > TranscriptLines)
            lines.removeFirst();
    }

    void clientLine(const QString &line)
    {
        if (line.startsWith(QLatin1String("AUTH"), Qt::CaseInsensitive)) {
            inAuthExchange = true;
            const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            QString shown = words.value(0);
            if (words.size() > 1)
                shown += QLatin1Char(' ') + words.at(1);
            if (words.size() > 2)
                shown += QStringLiteral(" ***");
            keep(QStringLiteral("> ") + shown);
        } else if (inAuthExchange) {
            keep(QStringLiteral("> ***"));
        } else {
            keep(QStringLiteral("> ") + line);
        }
    }

    void serverLine(const QString &line)
    {
        if (inAuthExchange && !line.startsWith(QLatin1String("334")))
            inAuthExchange = false;
        keep(QStringLiteral("< ") + line);
        // A refusal is followed by the reply to QUIT: the refusal is what ended the send.
        if (line.startsWith(QLatin1Char('4')) || line.startsWith(QLatin1Char('5')))
            lastRefusal = line.left(TranscriptLineLength);
    }

    QString lastRefusal;
};

// What ended a failed transfer, for the error line: a refusing reply in the server's words,
// else how the session ended on our side.
QString causeOf(CURLcode outcome, long replyCode, const QString &refusal, const QString &curlText)
{
    if (replyCode >= 400)
        return QStringLiteral("the server replied: ")
            + (refusal.isEmpty() ? QString::number(replyCode) : refusal);
    switch (outcome) {
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("timed out: ") + curlText;
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
        return QStringLiteral("the connection closed: ") + curlText;
    default:
        return curlText;
    }
}

int onDebug(CURL *, curl_infotype type, char *data, size_t size, void *user)
{
    auto *transcript = static_cast<Transcript *>(user);
    if (type != CURLINFO_TEXT && type != CURLINFO_HEADER_IN && type != CURLINFO_HEADER_OUT)
        return 0;
    const QString text = QString::fromUtf8(data, static_cast<qsizetype>(size));
    for (const QString &part : text.split(QStringLiteral("\n"), Qt::SkipEmptyParts)) {
        QString line = part;
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.isEmpty())
            continue;
        if (type == CURLINFO_HEADER_OUT)
            transcript->clientLine(line);
        else if (type == CURLINFO_HEADER_IN)
            transcript->serverLine(line);
        else
            transcript->keep(QStringLiteral("* ") + line);
    }
    return 0;
}

} // namespace

void SmtpMessage::setSubject(const QString &subject)
{
    refuseLineBreaks(subject, "subject");
    subject_ = subject;
}

void SmtpMessage::setBody(const QString &htmlBody)
{
    body_ = htmlBody;
}

int SmtpMessage::addRecipient(const QString &displayName, const QString &address)
{
    refuseLineBreaks(displayName, "recipient name");
    refuseLineBreaks(address, "recipient address");
    recipientNames_.append(displayName);
    recipientAddresses_.append(address);
    return 0;
}

void SmtpMessage::setSender(const QString &sender)
{
    refuseLineBreaks(sender, "sender");
    const qsizetype open = sender.lastIndexOf(QLatin1Char('<'));
    if (open < 0) {
        senderName_.clear();
        senderAddress_ = sender.trimmed();
        return;
    }
    qsizetype close = sender.indexOf(QLatin1Char('>'), open);
    if (close < 0)
        close = sender.size();
    senderName_ = sender.left(open).trimmed();
    senderAddress_ = sender.mid(open + 1, close - open - 1).trimmed();
}

QByteArray SmtpMessage::wireText() const
{
    QByteArray text;
    text += "Date: " + Clock::now().toString(Qt::RFC2822Date).toLatin1() + "\r\n";
    text += "From: " + mailbox(senderName_, senderAddress_) + "\r\n";
    if (!recipientAddresses_.isEmpty()) {
        QByteArray to;
        for (qsizetype i = 0; i < recipientAddresses_.size(); ++i) {
            if (i > 0)
                to += ",\r\n ";
            to += mailbox(recipientNames_.at(i), recipientAddresses_.at(i));
        }
        text += "To: " + to + "\r\n";
    }
    text += "Subject: " + headerText(subject_) + "\r\n";
    text += "MIME-Version: 1.0\r\n";
    text += "Content-Type: text/html; charset=UTF-8\r\n";
    text += "Content-Transfer-Encoding: base64\r\n";
    text += "\r\n";
    const QByteArray body = body_.toUtf8().toBase64();
    for (qsizetype i = 0; i < body.size(); i += 76)
        text += body.mid(i, 76) + "\r\n";
    return text;
}

SmtpMailer::SmtpMailer() = default;

SmtpMailer::~SmtpMailer() = default;

SmtpSecurity SmtpMailer::security() const
{
    if (secure2_)
        return SmtpSecurity::ImplicitTls;
    if (secure1_)
        return SmtpSecurity::StartTls;
    return SmtpSecurity::None;
}

bool SmtpMailer::logsIn() const
{
    return authenticationMode_ != QLatin1String("NONE");
}

int SmtpMailer::send(const SmtpMessage &message)
{
    failureCause_.clear();
    firstDiagnostic_.clear();
    secondDiagnostic_.clear();
    lastReplyCode_ = 0;
    failureMayPass_ = false;
    initialiseCurl();

    std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
    std::unique_ptr<CURLU, UrlDeleter> url(curl_url());
    if (!easy || !url)
        return refuse(QStringLiteral("libcurl could not start a transfer"));
    if (port_ <= 0)
        return refuse(QStringLiteral("port out of range: ") + QString::number(port_));
    // The URL is put together part by part, so no server text can add a path or a login.
    const QByteArray host = server_.trimmed().toUtf8();
    const QByteArray port = QByteArray::number(port_);
    const bool implicitTls = security() == SmtpSecurity::ImplicitTls;
    if (curl_url_set(url.get(), CURLUPART_SCHEME, implicitTls ? "smtps" : "smtp", 0) != CURLUE_OK
        || host.isEmpty()
        || curl_url_set(url.get(), CURLUPART_HOST, host.constData(), 0) != CURLUE_OK
        || curl_url_set(url.get(), CURLUPART_PORT, port.constData(), 0) != CURLUE_OK)
        return refuse(QStringLiteral("server name refused: ") + server_);

    // Without a recipient there is no mail to send (libcurl would run a bare command and
    // call that success).
    if (message.recipientAddresses().isEmpty())
        return refuse(QStringLiteral("no recipient"));
    std::unique_ptr<curl_slist, ListDeleter> recipients;
    for (const QString &address : message.recipientAddresses()) {
        curl_slist *grown = curl_slist_append(recipients.get(), address.toUtf8().constData());
        if (!grown)
            return refuse(QStringLiteral("out of memory"));
        (void)recipients.release();
        recipients.reset(grown);
    }

    Upload upload {message.wireText(), 0};
    Transcript transcript;
    char errorText[CURL_ERROR_SIZE] = {};
    const QByteArray from = message.senderAddress().toUtf8();
    const QByteArray user = userName_.toUtf8();
    const QByteArray password = password_.toUtf8();
    const QByteArray trusted = trustedCertificates_.toLocal8Bit();

    CURL *e = easy.get();
    curl_easy_setopt(e, CURLOPT_CURLU, url.get());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(timeLimitMs_));
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeLimitMs_));
    // libcurl waits for the replies to the end of the message and to QUIT inside its own
    // calls; those waits end at the server reply limit, which is kept within the send's.
    curl_easy_setopt(e, CURLOPT_SERVER_RESPONSE_TIMEOUT,
                     static_cast<long>(std::max(1, (timeLimitMs_ + 999) / 1000)));
    // The session ends with this transfer, under the limits above; a connection left to
    // the multi handle's cache would be closed later with libcurl's default reply limit.
    curl_easy_setopt(e, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(e, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(e, CURLOPT_MAIL_RCPT, recipients.get());
    curl_easy_setopt(e, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(e, CURLOPT_READFUNCTION, readUpload);
    curl_easy_setopt(e, CURLOPT_READDATA, &upload);
    curl_easy_setopt(e, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(upload.data.size()));
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!trusted.isEmpty())
        curl_easy_setopt(e, CURLOPT_CAINFO, trusted.constData());
    // STARTTLS is required, never optional: a server that does not offer it gets no mail.
    if (security() == SmtpSecurity::StartTls)
        curl_easy_setopt(e, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    if (logsIn()) {
        curl_easy_setopt(e, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(e, CURLOPT_PASSWORD, password.constData());
    }
    curl_easy_setopt(e, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(e, CURLOPT_DEBUGFUNCTION, onDebug);
    curl_easy_setopt(e, CURLOPT_DEBUGDATA, &transcript);

    std::unique_ptr<CURLM, MultiDeleter> multi(curl_multi_init());
    if (!multi || curl_multi_add_handle(multi.get(), e) != CURLM_OK)
        return refuse(QStringLiteral("libcurl could not start a transfer"));

    // The transfer advances in small non-blocking turns inside a local event loop: the
    // program's sockets and timers keep being served meanwhile.
    CURLcode outcome = CURLE_OK;
    bool done = false;
    QElapsedTimer elapsed;
    elapsed.start();
    QEventLoop loop;
    QTimer pump;
    pump.setInterval(PumpIntervalMs);
    auto turn = [&] {
        if (done)
            return;
        int running = 0;
        const CURLMcode code = curl_multi_perform(multi.get(), &running);
        int queued = 0;
        while (CURLMsg *info = curl_multi_info_read(multi.get(), &queued)) {
            if (info->msg == CURLMSG_DONE) {
                outcome = info->data.result;
                done = true;
            }
        }
        if (!done && code != CURLM_OK) {
            outcome = CURLE_FAILED_INIT;
            done = true;
        }
        if (!done && elapsed.hasExpired(timeLimitMs_ + GraceMs)) {
            outcome = CURLE_OPERATION_TIMEDOUT;
            done = true;
        }
        if (done)
            loop.quit();
    };
    QObject::connect(&pump, &QTimer::timeout, &loop, turn);
    turn();
    if (!done) {
        pump.start();
        loop.exec();
        pump.stop();
    }
    // A loop ended from outside (the program quitting) left the transfer unfinished: that is
    // no mail sent.
    if (!done)
        outcome = CURLE_ABORTED_BY_CALLBACK;
    curl_multi_remove_handle(multi.get(), e);

    long replyCode = 0;
    curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &replyCode);
    lastReplyCode_ = replyCode;
    if (outcome == CURLE_OK)
        return 1;
    if (replyCode >= 400 && replyCode < 500) {
        failureMayPass_ = true;
    } else if (replyCode < 400) {
        switch (outcome) {
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_CONNECT:
        case CURLE_OPERATION_TIMEDOUT:
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR:
        case CURLE_GOT_NOTHING:
        case CURLE_ABORTED_BY_CALLBACK:
            failureMayPass_ = true;
            break;
        default:
            break;
        }
    }
    const QString curlText
        = QString::fromUtf8(errorText[0] ? errorText : curl_easy_strerror(outcome));
    failureCause_ = causeOf(outcome, replyCode, transcript.lastRefusal, curlText);
    firstDiagnostic_
        = QStringLiteral("curl error %1: %2").arg(static_cast<int>(outcome)).arg(curlText);
    secondDiagnostic_ = transcript.lines.join(QStringLiteral(" | "));
    return 0;
}

int SmtpMailer::refuse(const QString &why)
{
    failureCause_ = why;
    firstDiagnostic_ = why;
    return 0;
}

int SmtpMailer::close()
{
    return static_cast<int>(lastReplyCode_);
}

} // namespace vxt
