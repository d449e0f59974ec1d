#pragma once

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <functional>

namespace vxt::test {

// One message as the sink took it.
struct SmtpSinkMessage
{
    QString mailFrom;
    QStringList recipients;
    QByteArray data; // the DATA section, dot-stuffing undone, without the closing "."
    bool encrypted = false;

    QByteArray headerBlock() const;
    // The first header of that name (case-insensitive), unfolded; "" when missing.
    QString header(const QByteArray &name) const;
    // What follows the blank line after the headers.
    QByteArray body() const;
};

// Credentials a client offered, accepted or not.
struct SmtpSinkLogin
{
    QString mechanism;
    QString user;
    QString password;
};

// A small SMTP server on 127.0.0.1 and a free port below 32768, on a thread of its own (the
// mail client may wait for a reply inside one call, as it would for a real server). It
// speaks EHLO, STARTTLS, AUTH PLAIN and LOGIN, MAIL, RCPT, DATA, RSET, NOOP and QUIT, and
// keeps every message and login. It can refuse logins (535), recipients (550) for good or
// for now (451), hang up in the middle of a session, or stall:
// accept the connection and never say a word, or never answer the end of a message. With TLS
// it serves a self-signed certificate for 127.0.0.1 made at start, either after STARTTLS or
// from the first byte. What it kept is read as copies, from any thread.
class SmtpSink
{
public:
    enum class Behaviour {
        Accept,
        RefuseAuth,
        RefuseRecipients,
        DeferRecipients, // 451: try again later
        Stall,
        StallAfterData,
        HangUpAfterSender // answers MAIL, then closes the connection (a server gone mid-session)
    };
    enum class Tls { None, StartTls, Implicit };

    // A port of 0 picks a free one; another is taken as given (a server back on its address).
    explicit SmtpSink(Behaviour behaviour = Behaviour::Accept, Tls tls = Tls::None,
                      quint16 port = 0);
    ~SmtpSink();
    SmtpSink(const SmtpSink &) = delete;
    SmtpSink &operator=(const SmtpSink &) = delete;

    bool isListening() const { return port_ != 0; }
    quint16 port() const { return port_; }
    // The mechanisms offered after EHLO, "PLAIN LOGIN" unless set.
    void setAuthMechanisms(const QString &mechanisms);
    // Every reply, the greeting included, goes this long after it is due (a server that
    // answers slowly); in order, one after the other. Without STARTTLS only.
    void setReplyDelay(int milliseconds);
    // The refusal of a recipient (RefuseRecipients) in place of "550 5.1.1 Mailbox
    // unavailable".
    void setRecipientRefusal(const QByteArray &line);
    // The PEM file of the certificate the TLS modes serve (a client's trust anchor).
    QString certificateFile() const { return certificateFile_; }

    QList<SmtpSinkMessage> messages() const;
    QList<SmtpSinkLogin> logins() const;
    int connectionCount() const;

private:
    class Server;
    class Session;
    friend class Session;

    const Behaviour behaviour_;
    const Tls tls_;
    QTemporaryDir certificateFolder_;
    QString certificateFile_;
    QByteArray certificatePem_;
    QByteArray keyPem_;
    quint16 port_ = 0;
    QThread thread_;
    Server *server_ = nullptr; // lives on thread_

    mutable QMutex mutex_; // guards what follows
    QString mechanisms_ = QStringLiteral("PLAIN LOGIN");
    int replyDelayMs_ = 0;
    QByteArray recipientRefusal_ = "550 5.1.1 Mailbox unavailable";
    QList<SmtpSinkMessage> messages_;
    QList<SmtpSinkLogin> logins_;
    int connections_ = 0;
};

// Runs the event loop until done() holds or the time is up; gives done()'s last answer.
bool waitUntil(const std::function<bool()> &done, int timeoutMs);

} // namespace vxt::test
