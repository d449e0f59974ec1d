#pragma once

#include "platform/db_connection.h"
#include "platform/failure.h"
#include "tests/support/private_server.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QThread>

namespace vxt::test {

// tb_SystemStatus.Service of the product database on the server; empty when it cannot be read.
inline QString serviceValueOn(const PrivateServer &server)
{
    try {
        DbConnection c;
        c.open(server.connectionString(QStringLiteral("db_VXT-03")));
        DbRowSet rows = c.query(
            QStringLiteral("SELECT \"Value\" FROM \"tb_SystemStatus\" WHERE \"Idx\" = 'Service'"));
        const QString value = rows.atEnd() ? QString() : rows.value(QStringLiteral("Value"));
        rows.close();
        return value;
    } catch (const Failure &) {
        return {};
    }
}

// A loopback port that nothing listens on: a run that gets as far as the server fails there.
inline quint16 closedPort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

// Waits for the condition, looking every 100 ms, at most boundMs.
template<typename Condition> bool waitFor(Condition condition, int boundMs)
{
    QDeadlineTimer deadline(boundMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(100);
    }
    return true;
}

// What a program run as a process left behind.
struct ProgramRun
{
    bool finished = false; // within the bound
    int exitCode = -1;
    QString out;
    QString err;
    qint64 milliseconds = 0;
};

// The environment of a program run: the test's own, without a display, with the superuser
// connection of the server given (port 0: the PG* values are dropped).
inline QProcessEnvironment programEnvironment(const QString &host, quint16 port)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "VXT_HOME", "PGHOST", "PGPORT", "PGUSER",
                             "PGPASSWORD", "PGDATABASE"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    if (port != 0) {
        env.insert(QStringLiteral("PGHOST"), host);
        env.insert(QStringLiteral("PGPORT"), QString::number(port));
        env.insert(QStringLiteral("PGUSER"), QStringLiteral("postgres"));
    }
    return env;
}

// Runs the program to its end, at most boundMs; one that is still running then is killed.
inline ProgramRun runProgram(const QString &program, const QStringList &arguments,
                             const QProcessEnvironment &env, int boundMs = 180000,
                             const QByteArray &input = {})
{
    ProgramRun run;
    QProcess process;
    process.setProcessEnvironment(env);
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    if (!process.waitForStarted(30000))
        return run;
    if (!input.isEmpty())
        process.write(input);
    process.closeWriteChannel();
    run.finished = process.waitForFinished(boundMs);
    if (!run.finished) {
        process.kill();
        process.waitForFinished(30000);
    }
    run.milliseconds = clock.elapsed();
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

} // namespace vxt::test
