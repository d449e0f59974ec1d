#include "tools/demo/demo_setup.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

// The demo's own settings on a program folder that Hoistar_VXT --unattended has set up: the
// private server's port, DEBUG_CFG keys, and the alarm mail pointed at the demo's mail sink.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("The demo's settings on a program folder set up before"));
    parser.addHelpOption();
    const QCommandLineOption home(QStringLiteral("home"), QStringLiteral("Program folder."),
                                  QStringLiteral("dir"));
    const QCommandLineOption port(QStringLiteral("port"),
                                  QStringLiteral("The database server's port now."),
                                  QStringLiteral("port"));
    const QCommandLineOption smtpPort(QStringLiteral("smtp-port"),
                                      QStringLiteral("Port of the local mail sink."),
                                      QStringLiteral("port"));
    const QCommandLineOption debug(QStringLiteral("debug"),
                                   QStringLiteral("A DEBUG_CFG key=value for Config.ini."),
                                   QStringLiteral("key=value"));
    parser.addOptions({home, port, smtpPort, debug});
    parser.process(app);

    QTextStream err(stderr);
    const QString folder = parser.value(home);
    if (folder.isEmpty()) {
        err << "--home is needed\n";
        return 2;
    }
    QMap<QString, QString> debugSettings;
    for (const QString &pair : parser.values(debug)) {
        const qsizetype eq = pair.indexOf(QLatin1Char('='));
        if (eq <= 0) {
            err << "--debug takes key=value, not " << pair << "\n";
            return 2;
        }
        debugSettings.insert(pair.left(eq), pair.mid(eq + 1));
    }
    bool validSmtpPort = false;
    const uint smtp = parser.value(smtpPort).toUInt(&validSmtpPort);
    if (parser.isSet(smtpPort) && (!validSmtpPort || smtp == 0 || smtp > 65535)) {
        err << "--smtp-port takes a port number\n";
        return 2;
    }

    QString error;
    const bool done
        = (!parser.isSet(port) || vxt::demo::writeServerPort(folder, parser.value(port), error))
        && vxt::demo::writeDebugSettings(folder, debugSettings, error)
        && (!parser.isSet(smtpPort)
            || vxt::demo::pointAlarmMailAt(folder, quint16(smtp), 60, error));
    if (!done) {
        err << "demo settings: " << error << "\n";
        return 1;
    }
    return 0;
}
