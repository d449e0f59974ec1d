/*
 * Plays an SMTP server on loopback that records logins and messages for a test to compare, and
 * misbehaves on request. The sink starts a thread with a listening server; each accepted
 * connection becomes a session there, which reads lines and answers them according to its current
 * stage. Sessions add to the sink's lists under its mutex, and the test's thread reads copies and
 * changes replies under the same mutex. Behaviour and TLS mode are set before the thread starts
 * and read without a lock.
 */
#include "tests/support/smtp_sink.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHostAddress>
#include <QMutexLocker>
#include <QRandomGenerator>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTimer>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <stdexcept>

namespace vxt::test {

namespace {

QByteArray memoryText(BIO *bio)
{
    char *data = nullptr;
    // The pointer leads into the BIO's own buffer, so the bytes are copied before the caller frees
    // the BIO.
    const long size = BIO_get_mem_data(bio, &data);
    return QByteArray(data, static_cast<qsizetype>(size));
}

bool addExtension(X509 *certificate, int nid, const char *value)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // Issuer and subject are the same certificate, as it signs itself.
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    X509_EXTENSION *extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    if (!extension)
        return false;
    // X509_add_ext() stores a copy, so the extension is freed here whether or not it was added.
    const bool added = X509_add_ext(certificate, extension, -1) == 1;
    X509_EXTENSION_free(extension);
    return added;
}

// A self-signed P-256 certificate for 127.0.0.1, valid for a day: PEM of the certificate and
// of its key.
void makeCertificate(QByteArray &certificatePem, QByteArray &keyPem)
{
    EVP_PKEY *key = EVP_EC_gen("P-256");
    X509 *certificate = X509_new();
    BIO *certificateBio = BIO_new(BIO_s_mem());
    BIO *keyBio = BIO_new(BIO_s_mem());
    // One flag carries success to the end, so there is a single cleanup path; the free functions
    // accept null for whatever was not created.
    bool made = key && certificate && certificateBio && keyBio;
    if (made) {
        // The value 2 stands for X.509 version 3, the version that has extensions.
        X509_set_version(certificate, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
        // Starting an hour back keeps a slightly slow clock from finding the certificate not yet
        // valid.
        X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
        X509_gmtime_adj(X509_getm_notAfter(certificate), 86400);
        X509_set_pubkey(certificate, key);
        X509_NAME *name = X509_get_subject_name(certificate);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char *>("127.0.0.1"), -1, -1, 0);
        X509_set_issuer_name(certificate, name);
        // The order matters: the signature covers the extensions, so they are added first, and the
        // PEM is written only after signing. The chain stops at the first failure.
        made = addExtension(certificate, NID_basic_constraints, "critical,CA:TRUE")
            && addExtension(certificate, NID_subject_alt_name, "IP:127.0.0.1")
            && addExtension(certificate, NID_key_usage, "critical,digitalSignature,keyCertSign")
            && X509_sign(certificate, key, EVP_sha256()) > 0
            && PEM_write_bio_X509(certificateBio, certificate) == 1
            && PEM_write_bio_PrivateKey(keyBio, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    }
    if (made) {
        certificatePem = memoryText(certificateBio);
        keyPem = memoryText(keyBio);
    }
    BIO_free(keyBio);
    BIO_free(certificateBio);
    X509_free(certificate);
    EVP_PKEY_free(key);
    if (!made)
        throw std::runtime_error("cannot make the SMTP sink's certificate");
}

} // namespace

QByteArray SmtpSinkMessage::headerBlock() const
{
    // The + 2 keeps the line end of the last header. With "A: 1\r\n\r\nx" the blank line is found
    // at 4: the block is the first 6 bytes, and body() starts at 8 with "x". Without a blank line
    // everything counts as header.
    const qsizetype end = data.indexOf("\r\n\r\n");
    return end < 0 ? data : data.left(end + 2);
}

QString SmtpSinkMessage::header(const QByteArray &name) const
{
    // Finds the first header of that name, in any letter case, and joins its folded lines:
    // "Subject: a" followed by " b" gives "a b". A missing header and an empty one both give an
    // empty string.
    const QList<QByteArray> lines = headerBlock().split('\n');
    QByteArray value;
    bool inside = false;
    for (QByteArray line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (inside) {
            // Leading white space marks a continuation and is kept as the separator; the first
            // line without it ends the value.
            if (line.startsWith(' ') || line.startsWith('\t')) {
                value += line;
                continue;
            }
            break;
        }
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().toLower() == name.toLower()) {
            value = line.mid(colon + 1).trimmed();
            inside = true;
        }
    }
    // MIME encoded words are not decoded; they come back as they were sent.
    return QString::fromUtf8(value);
}

QByteArray SmtpSinkMessage::body() const
{
    const qsizetype end = data.indexOf("\r\n\r\n");
    // Without a blank line the body is empty, matching headerBlock(), which then takes all the
    // data.
    return end < 0 ? QByteArray() : data.mid(end + 4);
}

class SmtpSink::Server : public QTcpServer
{
public:
    explicit Server(SmtpSink *sink) : sink_(sink) { }

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    SmtpSink *sink_;
};

// One client's dialogue.
class SmtpSink::Session : public QObject
{
public:
    // The server is the parent, so deleting it also deletes the sessions still open; a session
    // whose client leaves earlier deletes itself.
    Session(SmtpSink *sink, QObject *server, qintptr descriptor) : QObject(server), sink_(sink)
    {
        socket_ = new QSslSocket(this);
        // A descriptor that the socket cannot take over is not counted as a connection.
        if (!socket_->setSocketDescriptor(descriptor)) {
            deleteLater();
            return;
        }
        {
            QMutexLocker lock(&sink_->mutex_);
            ++sink_->connections_;
        }
        socket_->setPeerVerifyMode(QSslSocket::VerifyNone);
        // STARTTLS and implicit TLS both need the certificate and key in place before the
        // handshake begins.
        if (sink_->tls_ != Tls::None) {
            socket_->setLocalCertificate(QSslCertificate(sink_->certificatePem_));
            socket_->setPrivateKey(QSslKey(sink_->keyPem_, QSsl::Ec));
        }
        connect(socket_, &QSslSocket::readyRead, this, [this] { readLines(); });
        connect(socket_, &QSslSocket::disconnected, this, [this] { deleteLater(); });
        connect(socket_, &QSslSocket::errorOccurred, this, [this] { socket_->abort(); });
        // No greeting and no handshake: the client waits until its own timeout. The signals are
        // connected already, so its input is still drained and its leaving still deletes the
        // session.
        if (sink_->behaviour_ == Behaviour::Stall)
            return;
        if (sink_->tls_ == Tls::Implicit) {
            // In implicit mode the greeting travels inside TLS, so it waits for the handshake to
            // finish.
            connect(socket_, &QSslSocket::encrypted, this, [this] { greet(); });
            socket_->startServerEncryption();
        } else {
            greet();
        }
    }

private:
    // How the next line is to be read: as a command, as an answer to an AUTH prompt, or as message
    // text.
    enum class Stage { Command, AuthPlain, AuthLoginUser, AuthLoginPassword, Data };

    void greet() { reply("220 127.0.0.1 ESMTP sink"); }

    void reply(const QByteArray &line)
    {
        int delay = 0;
        {
            // The test may change the delay at any time, so it is copied under the lock, which is
            // released before anything is written.
            QMutexLocker lock(&sink_->mutex_);
            delay = sink_->replyDelayMs_;
        }
        if (delay <= 0) {
            write(line);
            return;
        }
        late_.append(line);
        // Only the first waiting reply starts a timer; writeLate() starts the next one. Replies so
        // keep their order: two queued together with a delay of 200 leave after about 200 and 400
        // ms.
        if (late_.size() == 1)
            QTimer::singleShot(delay, this, [this, delay] { writeLate(delay); });
    }

    void write(const QByteArray &line)
    {
        // The line end is added here, so a reply of several lines brings only its inner line ends.
        socket_->write(line + "\r\n");
        socket_->flush();
    }

    void writeLate(int delay)
    {
        if (late_.isEmpty())
            return;
        const QByteArray line = late_.takeFirst();
        // 221 answers QUIT: the connection closes once that reply is written, not when the command
        // arrives.
        const bool quitting = line.startsWith("221");
        write(line);
        if (quitting)
            socket_->disconnectFromHost();
        if (!late_.isEmpty())
            QTimer::singleShot(delay, this, [this, delay] { writeLate(delay); });
    }

    void readLines()
    {
        if (sink_->behaviour_ == Behaviour::Stall) {
            socket_->readAll();
            return;
        }
        // Only whole lines are taken; a partial one stays in the socket's buffer until more
        // arrives.
        while (socket_->canReadLine()) {
            QByteArray line = socket_->readLine();
            if (line.endsWith('\n'))
                line.chop(1);
            if (line.endsWith('\r'))
                line.chop(1);
            handle(line);
            // After STARTTLS the bytes that follow belong to the handshake, so the loop must not
            // go on reading them as command lines.
            if (startTlsNow_) {
                startTlsNow_ = false;
                socket_->startServerEncryption();
                return;
            }
        }
    }

    void login(const QString &mechanism, const QString &user, const QString &password)
    {
        {
            // Recorded before the answer is chosen, so a test also sees the credentials of a
            // refused login.
            QMutexLocker lock(&sink_->mutex_);
            sink_->logins_.append({mechanism, user, password});
        }
        if (sink_->behaviour_ == Behaviour::RefuseAuth)
            reply("535 5.7.8 Authentication credentials invalid");
        else
            reply("235 2.7.0 Authentication successful");
        // Back to commands after a refusal too, so the client may try again or quit.
        stage_ = Stage::Command;
    }

    void plainLogin(const QByteArray &encoded)
    {
        // PLAIN carries three fields split by zero bytes: an authorization identity, which is
        // ignored, the user and the password. "\0bob\0pw" gives "", "bob" and "pw"; value() turns
        // a missing field into an empty string.
        const QList<QByteArray> parts = QByteArray::fromBase64(encoded).split('\0');
        login(QStringLiteral("PLAIN"), QString::fromUtf8(parts.value(1)),
              QString::fromUtf8(parts.value(2)));
    }

    void handle(const QByteArray &line)
    {
        switch (stage_) {
        case Stage::Data:
            if (line == ".") {
                stage_ = Stage::Command;
                if (sink_->behaviour_ == Behaviour::StallAfterData)
                    return; // the message is never taken
                // Taken from the socket at the end of the text, so the record tells whether this
                // message came over TLS.
                current_.encrypted = socket_->isEncrypted();
                {
                    QMutexLocker lock(&sink_->mutex_);
                    sink_->messages_.append(current_);
                }
                current_ = SmtpSinkMessage();
                reply("250 2.0.0 OK queued");
            } else {
                // A sender doubles a leading dot so that no text line looks like the end mark;
                // "..x" is stored as ".x". The line end that readLines() cut off is put back, as
                // headerBlock() and body() search for it.
                current_.data += (line.startsWith("..") ? line.mid(1) : line) + "\r\n";
            }
            return;
        case Stage::AuthPlain:
            plainLogin(line);
            return;
        case Stage::AuthLoginUser:
            loginUser_ = QString::fromUtf8(QByteArray::fromBase64(line));
            stage_ = Stage::AuthLoginPassword;
            reply("334 UGFzc3dvcmQ6");
            return;
        case Stage::AuthLoginPassword:
            login(QStringLiteral("LOGIN"), loginUser_,
                  QString::fromUtf8(QByteArray::fromBase64(line)));
            return;
        case Stage::Command:
            break;
        }

        // Verbs match in any letter case: "mail FROM:<a@b>" gives MAIL and the argument
        // "FROM:<a@b>".
        const QByteArray verb = line.split(' ').value(0).toUpper();
        const QByteArray argument = line.mid(verb.size()).trimmed();
        if (verb == "EHLO" || verb == "HELO") {
            // "250-" announces a further line and "250 " the last one, so the optional lines go in
            // between and 8BITMIME closes the answer.
            QByteArray answer = "250-127.0.0.1 greets " + argument + "\r\n";
            // Offered only while the connection is plain; a client that greets again after the
            // handshake no longer sees it.
            if (sink_->tls_ == Tls::StartTls && !socket_->isEncrypted())
                answer += "250-STARTTLS\r\n";
            QString mechanisms;
            {
                QMutexLocker lock(&sink_->mutex_);
                mechanisms = sink_->mechanisms_;
            }
            if (!mechanisms.isEmpty())
                answer += "250-AUTH " + mechanisms.toLatin1() + "\r\n";
            answer += "250 8BITMIME";
            reply(answer);
        } else if (verb == "STARTTLS" && sink_->tls_ == Tls::StartTls && !socket_->isEncrypted()) {
            reply("220 2.0.0 Ready to start TLS");
            startTlsNow_ = true;
        } else if (verb == "AUTH") {
            const QList<QByteArray> words = argument.split(' ');
            const QByteArray mechanism = words.value(0).toUpper();
            if (mechanism == "PLAIN") {
                // The credentials may come on the AUTH line itself; otherwise an empty prompt asks
                // for them and the next line is read as the answer.
                if (words.size() > 1) {
                    plainLogin(words.at(1));
                } else {
                    stage_ = Stage::AuthPlain;
                    reply("334 ");
                }
            } else if (mechanism == "LOGIN") {
                // A user name given on the AUTH line skips the first prompt, and only the password
                // is asked for.
                if (words.size() > 1) {
                    loginUser_ = QString::fromUtf8(QByteArray::fromBase64(words.at(1)));
                    stage_ = Stage::AuthLoginPassword;
                    reply("334 UGFzc3dvcmQ6");
                } else {
                    stage_ = Stage::AuthLoginUser;
                    reply("334 VXNlcm5hbWU6");
                }
            } else {
                reply("504 5.5.4 Unrecognized authentication type");
            }
        } else if (verb == "MAIL") {
            // A new sender starts a new message, so recipients of an unfinished one do not carry
            // over.
            current_ = SmtpSinkMessage();
            current_.mailFrom = QString::fromUtf8(address(argument));
            reply("250 2.1.0 OK");
            // The connection goes down before a recipient is taken.
            if (sink_->behaviour_ == Behaviour::HangUpAfterSender)
                socket_->disconnectFromHost();
        } else if (verb == "RCPT") {
            // Neither a refused nor a deferred recipient is added to the message.
            if (sink_->behaviour_ == Behaviour::RefuseRecipients) {
                QByteArray refusal;
                {
                    QMutexLocker lock(&sink_->mutex_);
                    refusal = sink_->recipientRefusal_;
                }
                reply(refusal);
            } else if (sink_->behaviour_ == Behaviour::DeferRecipients) {
                // A 4xx code marks the failure as temporary, so a client may try again later.
                reply("451 4.3.0 Try again later");
            } else {
                current_.recipients.append(QString::fromUtf8(address(argument)));
                reply("250 2.1.5 OK");
            }
        } else if (verb == "DATA") {
            // Taken whatever came before: text sent after refused recipients is recorded with an
            // empty recipient list.
            stage_ = Stage::Data;
            reply("354 End data with <CR><LF>.<CR><LF>");
        } else if (verb == "RSET") {
            current_ = SmtpSinkMessage();
            reply("250 2.0.0 OK");
        } else if (verb == "NOOP") {
            reply("250 2.0.0 OK");
        } else if (verb == "QUIT") {
            reply("221 2.0.0 Bye");
            // With delayed replies the 221 is still waiting, and closing now would lose it;
            // writeLate() closes after sending it.
            if (late_.isEmpty())
                socket_->disconnectFromHost();
        } else {
            reply("502 5.5.2 Command not implemented");
        }
    }

    // "FROM:<a@b> SIZE=12" gives "a@b".
    static QByteArray address(const QByteArray &argument)
    {
        const qsizetype open = argument.indexOf('<');
        const qsizetype close = argument.indexOf('>', open + 1);
        // Without brackets everything after the first colon counts: "FROM:a@b" gives "a@b". The
        // empty sender "FROM:<>" has brackets and gives an empty address below.
        if (open < 0 || close < 0)
            return argument.mid(argument.indexOf(':') + 1).trimmed();
        return argument.mid(open + 1, close - open - 1);
    }

    SmtpSink *sink_;
    QSslSocket *socket_ = nullptr;
    Stage stage_ = Stage::Command;
    // Belongs to this session alone until it is appended to the sink's list, so filling it takes
    // no lock.
    SmtpSinkMessage current_;
    QString loginUser_;
    bool startTlsNow_ = false;
    QList<QByteArray> late_; // replies waiting for their delay
};

void SmtpSink::Server::incomingConnection(qintptr descriptor)
{
    // Runs on the server's thread, so the session, its socket and its timers live there as well.
    new Session(sink_, this, descriptor);
}

SmtpSink::SmtpSink(Behaviour behaviour, Tls tls, quint16 wantedPort)
    : behaviour_(behaviour), tls_(tls)
{
    if (tls_ != Tls::None) {
        makeCertificate(certificatePem_, keyPem_);
        certificateFile_ = certificateFolder_.filePath(QStringLiteral("sink.pem"));
        // Only the certificate goes to the file; the key stays in memory.
        QFile file(certificateFile_);
        if (!file.open(QIODevice::WriteOnly)
            || file.write(certificatePem_) != certificatePem_.size())
            throw std::runtime_error("cannot write the SMTP sink's certificate");
    }
    server_ = new Server(this);
    // Needs an object without a parent; the constructor argument is just the sink's pointer.
    server_->moveToThread(&thread_);
    // Started before the call below, which blocks until the thread's event loop has run it.
    thread_.start();
    // The mail settings hold the port as a 16-bit number: the sink stays below 32768, where
    // the system's own ephemeral ports do not reach.
    quint16 port = 0;
    // Listening happens on the server's own thread. The blocking call also keeps the local port
    // variable alive while the lambda writes to it.
    QMetaObject::invokeMethod(
        server_,
        [this, &port, wantedPort] {
            for (int attempt = 0; attempt < 200 && !server_->isListening(); ++attempt) {
                // A wanted port is tried again each time, while a random one from 20000 to 32767
                // is drawn anew for each attempt.
                const auto candidate = wantedPort != 0
                    ? wantedPort
                    : static_cast<quint16>(QRandomGenerator::global()->bounded(20000, 32768));
                server_->listen(QHostAddress::LocalHost, candidate);
            }
            if (server_->isListening())
                port = server_->serverPort();
        },
        Qt::BlockingQueuedConnection);
    // Stays 0 when no attempt could listen.
    port_ = port;
}

SmtpSink::~SmtpSink()
{
    // The server and its sessions end on their own thread.
    QMetaObject::invokeMethod(
        server_,
        [this] {
            server_->close();
            delete server_;
            server_ = nullptr;
        },
        Qt::BlockingQueuedConnection);
    // The thread has to be finished before the mutex and the lists that its sessions used are
    // destroyed.
    thread_.quit();
    thread_.wait();
}

void SmtpSink::setAuthMechanisms(const QString &mechanisms)
{
    QMutexLocker lock(&mutex_);
    // Sessions read this at each EHLO or HELO, so a client already greeted has to greet again to
    // see the change.
    mechanisms_ = mechanisms;
}

void SmtpSink::setReplyDelay(int milliseconds)
{
    QMutexLocker lock(&mutex_);
    replyDelayMs_ = milliseconds;
}

void SmtpSink::setRecipientRefusal(const QByteArray &line)
{
    QMutexLocker lock(&mutex_);
    recipientRefusal_ = line;
}

QList<SmtpSinkMessage> SmtpSink::messages() const
{
    // The caller gets its own copy, which stays as it is while sessions go on appending.
    QMutexLocker lock(&mutex_);
    return messages_;
}

QList<SmtpSinkLogin> SmtpSink::logins() const
{
    QMutexLocker lock(&mutex_);
    return logins_;
}

int SmtpSink::connectionCount() const
{
    QMutexLocker lock(&mutex_);
    return connections_;
}

bool waitUntil(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer elapsed;
    elapsed.start();
    // The condition is tested first, so one that already holds returns true at once, even with a
    // timeout of 0.
    while (!done()) {
        if (elapsed.hasExpired(timeoutMs))
            return done();
        // Running an event loop for 10 ms, and not sleeping, lets sockets and timers of the
        // calling thread make progress between two tests.
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

} // namespace vxt::test
