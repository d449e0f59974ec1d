#pragma once

// The reference the store benchmarks are measured against: pgbench on one connection to the
// same server, in the same run, with a script of the same work.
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
    QString error; // empty when pgbench ran
};

// Runs the script with pgbench on one connection to the database of the server named by the
// PG* variables, for `duration` ("-T 5") or a count of runs ("-t 20").
inline PgbenchFigures runPgbench(const QString &database, const QString &script,
                                 const QStringList &duration)
{
    PgbenchFigures figures;
    QTemporaryFile file;
    if (!file.open()) {
        figures.error = QStringLiteral("no script file");
        return figures;
    }
    file.write(script.toUtf8());
    file.flush();
    QProcess pgbench;
    pgbench.setProcessChannelMode(QProcess::MergedChannels);
    pgbench.start(QStringLiteral("pgbench"),
                  QStringList {QStringLiteral("-n"), QStringLiteral("-c"), QStringLiteral("1"),
                               QStringLiteral("-j"), QStringLiteral("1"), QStringLiteral("-f"),
                               file.fileName()}
                      + duration + QStringList {database});
    if (!pgbench.waitForFinished(600000) || pgbench.exitCode() != 0) {
        figures.error = QStringLiteral("pgbench: ") + QString::fromLocal8Bit(pgbench.readAll());
        return figures;
    }
    const QString out = QString::fromLocal8Bit(pgbench.readAll());
    const QRegularExpression tps(QStringLiteral("tps = ([0-9.]+)"));
    const QRegularExpression latency(QStringLiteral("latency average = ([0-9.]+) ms"));
    const auto t = tps.match(out);
    const auto l = latency.match(out);
    if (!t.hasMatch() || !l.hasMatch()) {
        figures.error = QStringLiteral("pgbench output: ") + out;
        return figures;
    }
    figures.transactionsPerSecond = t.captured(1).toDouble();
    figures.latencyMs = l.captured(1).toDouble();
    return figures;
}

} // namespace vxt::bench
