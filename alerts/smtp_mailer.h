#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace vxt {

// One alarm mail as the mailer sends it: subject, HTML body, sender and recipients. Header
// texts holding CR or LF are refused (they could add headers or SMTP commands).
class SmtpMessage
{
public:
    void setSubject(const QString &subject);
    void setBody(const QString &htmlBody);
    // Gives 0; the display name and the address must be free of line breaks.
    int addRecipient(const QString &displayName, const QString &address);
    // "name <address>"; a text without "<" is an address alone.
    void setSender(const QString &sender);

    const QString &senderAddress() const { return senderAddress_; }
    const QStringList &recipientAddresses() const { return recipientAddresses_; }
    // The message as it goes on the wire: headers, a blank line, the body in base64.
    QByteArray wireText() const;

private:
    QString subject_;
    QString body_;
    QString senderName_;
    QString senderAddress_;
    QStringList recipientNames_;
    QStringList recipientAddresses_;
};

// The time limit of one send unless set otherwise.
inline constexpr int SmtpSendTimeLimitMs = 60000;

// How a transfer is secured.
enum class SmtpSecurity { None, StartTls, ImplicitTls };

// Our mailer: the whole SMTP dialogue of one message over libcurl's multi interface, driven
// by a timer of a local event loop, so the program's pending events run while it goes on.
// libcurl itself waits inside one call for the replies to the end of the message and to
// QUIT; each of those waits ends within the time limit as well. A message without a
// recipient is not sent. TLS peers are always verified.
class SmtpMailer
{
public:
    SmtpMailer();
    ~SmtpMailer();
    SmtpMailer(const SmtpMailer &) = delete;
    SmtpMailer &operator=(const SmtpMailer &) = delete;

    void setServer(const QString &server) { server_ = server; }
    void setUserName(const QString &userName) { userName_ = userName; }
    void setPassword(const QString &password) { password_ = password; }
    // "NONE" sends without logging in; any other mode logs in with the user name and password.
    void setAuthenticationMode(const QString &mode) { authenticationMode_ = mode; }
    // Switch 1 asks for STARTTLS, switch 2 for TLS from the first byte (it wins when both
    // are set).
    void setSecureSwitch1(int on) { secure1_ = on != 0; }
    void setSecureSwitch2(int on) { secure2_ = on != 0; }
    void setPort(qint16 port) { port_ = port; }
    // Whole transfer, connection included (milliseconds).
    void setTimeLimit(int milliseconds) { timeLimitMs_ = milliseconds; }
    // A PEM file of trusted certificates in place of the system's (tests).
    void setTrustedCertificates(const QString &pemFile) { trustedCertificates_ = pemFile; }

    SmtpSecurity security() const;
    bool logsIn() const;

    // 1 when the server accepted the message, 0 otherwise.
    int send(const SmtpMessage &message);
    // After a failed send: what ended it, in a few words (the server's reply, a time-out, the
    // connection closed, or why the mail could not go), for the error line.
    QString failureCause() const { return failureCause_; }
    // After a failed send: what went wrong, and the dialogue with every credential masked.
    QString firstDiagnostic() const { return firstDiagnostic_; }
    QString secondDiagnostic() const { return secondDiagnostic_; }
    // Ends the session; gives the server's last reply code (0 when none came).
    int close();
    // After a failed send: true when the failure may pass (no connection, a time-out, a 4xx
    // reply), so the same mail may go out later; false when the server refused it for good
    // (5xx) or the mail itself cannot be sent.
    bool failureMayPass() const { return failureMayPass_; }

private:
    // A mail that cannot go before any transfer starts: gives 0.
    int refuse(const QString &why);

    QString server_;
    QString userName_;
    QString password_;
    QString authenticationMode_;
    bool secure1_ = false;
    bool secure2_ = false;
    qint16 port_ = 25;
    int timeLimitMs_ = SmtpSendTimeLimitMs;
    QString trustedCertificates_;
    long lastReplyCode_ = 0;
    bool failureMayPass_ = false;
    QString failureCause_;
    QString firstDiagnostic_;
    QString secondDiagnostic_;
};

} // namespace vxt
