#include "tests/support/smtp_sink.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QSaveFile>
#include <QTextStream>
#include <QTimer>

// The demo's mail server: takes every message on 127.0.0.1 and writes it as a file of its
// own in the mail folder. The port it listens on goes to the port file.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Local mail sink writing files"));
    parser.addHelpOption();
    const QCommandLineOption folder(QStringLiteral("folder"), QStringLiteral("Mail folder."),
                                    QStringLiteral("dir"));
    const QCommandLineOption portFile(QStringLiteral("port-file"),
                                      QStringLiteral("File that receives the port."),
                                      QStringLiteral("file"));
    parser.addOptions({folder, portFile});
    parser.process(app);
    QTextStream err(stderr);
    const QString mailFolder = parser.value(folder);
    if (mailFolder.isEmpty() || !QDir().mkpath(mailFolder)) {
        err << "--folder must name a folder that can be made\n";
        return 2;
    }
    vxt::test::SmtpSink sink;
    if (!sink.isListening()) {
        err << "the mail sink cannot listen\n";
        return 1;
    }
    if (parser.isSet(portFile)) {
        QSaveFile out(parser.value(portFile));
        if (!out.open(QIODevice::WriteOnly) || out.write(QByteArray::number(sink.port()) + '\n') < 0
            || !out.commit()) {
            err << "cannot write " << parser.value(portFile) << "\n";
            return 1;
        }
    }
    err << "mail sink on 127.0.0.1:" << sink.port() << ", messages in " << mailFolder << "\n";
    err.flush();

    // Files are numbered after those already there, so a new run keeps the old mail.
    const QDir dir(mailFolder);
    qsizetype written = 0;
    int number = int(dir.entryList({QStringLiteral("*.eml")}, QDir::Files).size());
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        const QList<vxt::test::SmtpSinkMessage> messages = sink.messages();
        for (; written < messages.size(); ++written) {
            const vxt::test::SmtpSinkMessage &message = messages.at(written);
            const QString name = QStringLiteral("%1-%2.eml")
                                     .arg(++number, 5, 10, QLatin1Char('0'))
                                     .arg(QDateTime::currentDateTime().toString(
                                         QStringLiteral("yyyyMMdd-HHmmss")));
            QSaveFile out(dir.filePath(name));
            if (out.open(QIODevice::WriteOnly)) {
                out.write("X-Envelope-From: " + message.mailFrom.toUtf8() + "\r\n");
                out.write("X-Envelope-To: " + message.recipients.join(QStringLiteral(", ")).toUtf8()
                          + "\r\n");
                out.write(message.data);
                out.commit();
            }
            // Beside it, the body as a reader sees it (the manager sends it base64-encoded).
            if (message.header("Content-Transfer-Encoding")
                    .compare(QStringLiteral("base64"), Qt::CaseInsensitive)
                == 0) {
                QSaveFile body(dir.filePath(
                    QString(name).replace(QStringLiteral(".eml"), QStringLiteral(".html"))));
                if (body.open(QIODevice::WriteOnly)) {
                    body.write(QByteArray::fromBase64(
                        message.body().simplified().replace(' ', QByteArray())));
                    body.commit();
                }
            }
            err << "mail " << name << ": " << message.header("Subject") << "\n";
            err.flush();
        }
    });
    poll.start(250);
    return app.exec();
}
