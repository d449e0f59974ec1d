#pragma once

// The reference the store benchmarks are measured against: pgbench on one connection to the
// same server, in the same run, with a script of the same work.
#include "bench/store/process_times.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryFile>

namespace vxt::bench {

struct PgbenchFigures
{
    double transactionsPerSecond = 0;
    double latencyMs = 0; // one run of the script
    double runs = 0;
    double clientCpuMs = 0; // pgbench's own CPU, user and system, for all its runs
    double clientUserMs = 0; // of it in user mode
    QString error; // empty when pgbench ran
};

// Runs the script with pgbench on one connection to the database of the server named by the
// PG* variables. `arguments` give its length, a duration ("-T 5") or a count of runs ("-t 20"),
// and any other option of the run ("-C": a new connection for every run). `synchronousCommit`,
// when given, is its session's synchronous_commit (the server's own otherwise).
inline PgbenchFigures runPgbench(const QString &database, const QString &script,
                                 const QStringList &arguments,
                                 const QString &synchronousCommit = QString())
{
    PgbenchFigures figures;
    QTemporaryFile file;
    if (!file.open()) {
        figures.error = QStringLiteral("no script file");
        return figures;
    }
    file.write(script.toUtf8());
    file.flush();
    // The server's own pgbench, not the version wrapper, whose start would count as the client's.
    QString program = QStringLiteral("pgbench");
    for (const QString &version :
         QDir(QStringLiteral("/usr/lib/postgresql"))
             .entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::Reversed)) {
        const QString path
            = QStringLiteral("/usr/lib/postgresql/") + version + QStringLiteral("/bin/pgbench");
        if (QFile::exists(path)) {
            program = path;
            break;
        }
    }
    const ProcessTimes childrenBefore = ProcessTimes::of(RUSAGE_CHILDREN);
    QProcess pgbench;
    pgbench.setProcessChannelMode(QProcess::MergedChannels);
    if (!synchronousCommit.isEmpty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PGOPTIONS"),
                           QStringLiteral("-c synchronous_commit=") + synchronousCommit);
        pgbench.setProcessEnvironment(environment);
    }
    pgbench.start(program,
                  QStringList {QStringLiteral("-n"), QStringLiteral("-c"), QStringLiteral("1"),
                               QStringLiteral("-j"), QStringLiteral("1"), QStringLiteral("-f"),
                               file.fileName()}
                      + arguments + QStringList {database});
    if (!pgbench.waitForFinished(600000) || pgbench.exitCode() != 0) {
        figures.error = QStringLiteral("pgbench: ") + QString::fromLocal8Bit(pgbench.readAll());
        return figures;
    }
    const ProcessTimes client = ProcessTimes::of(RUSAGE_CHILDREN) - childrenBefore;
    figures.clientCpuMs = client.cpu() * 1000;
    figures.clientUserMs = client.user * 1000;
    const QString out = QString::fromLocal8Bit(pgbench.readAll());
    const QRegularExpression tps(QStringLiteral("tps = ([0-9.]+)"));
    const QRegularExpression latency(QStringLiteral("latency average = ([0-9.]+) ms"));
    const QRegularExpression runs(QStringLiteral("transactions actually processed: ([0-9]+)"));
    const auto t = tps.match(out);
    const auto l = latency.match(out);
    const auto r = runs.match(out);
    if (!t.hasMatch() || !l.hasMatch() || !r.hasMatch()) {
        figures.error = QStringLiteral("pgbench output: ") + out;
        return figures;
    }
    figures.transactionsPerSecond = t.captured(1).toDouble();
    figures.latencyMs = l.captured(1).toDouble();
    figures.runs = r.captured(1).toDouble();
    return figures;
}

} // namespace vxt::bench
