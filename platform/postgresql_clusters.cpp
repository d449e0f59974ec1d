/*
 * Finds where PostgreSQL servers keep their programs and configuration. Clusters come from the
 * output of pg_lsclusters, parsed into PostgresCluster values whose methods derive the Debian
 * paths from version and name. Separately, databaseServerLayout() works out the root folder of a
 * server from what is known about it, and databaseServerConfigFile() goes from a root and a port
 * to the configuration file, using the cluster list only when the root has no file of its own.
 */
#include "platform/postgresql_clusters.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

namespace vxt {

namespace {

QString withSlash(const QString &folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

bool isFile(const QString &path)
{
    return QFileInfo(path).isFile();
}

} // namespace

QString PostgresCluster::binFolder() const
{
    return rootFolder() + QStringLiteral("bin/");
}

QString PostgresCluster::rootFolder() const
{
    return QStringLiteral("/usr/lib/postgresql/") + version + QLatin1Char('/');
}

QString PostgresCluster::configFile() const
{
    return QStringLiteral("/etc/postgresql/") + version + QLatin1Char('/') + name
        + QStringLiteral("/postgresql.conf");
}

// Version "15" and name "main" give "postgresql@15-main".
QString PostgresCluster::unitName() const
{
    return QStringLiteral("postgresql@") + version + QLatin1Char('-') + name;
}

QList<PostgresCluster> parsePostgresClusters(const QString &listing)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QList<PostgresCluster> clusters;
    for (const QString &line : listing.split(QLatin1Char('\n'))) {
        const QStringList columns = line.trimmed().split(blanks, Qt::SkipEmptyParts);
        // Passes over blank lines and any line too short to reach the data directory in the sixth
        // column.
        if (columns.size() < 6)
            continue;
        PostgresCluster cluster;
        cluster.version = columns.at(0);
        cluster.name = columns.at(1);
        cluster.port = columns.at(2);
        // The status can carry an addition, as in "online,recovery", so only its start is
        // compared.
        cluster.online = columns.at(3).startsWith(QLatin1String("online"));
        cluster.owner = columns.at(4);
        cluster.dataDirectory = columns.at(5);
        // A name or version with a path character cannot be a cluster of this layout.
        if (cluster.version.contains(QLatin1Char('/')) || cluster.name.contains(QLatin1Char('/')))
            continue;
        clusters.append(cluster);
    }
    return clusters;
}

QList<PostgresCluster> listPostgresClusters()
{
    QProcess tool;
    tool.start(QStringLiteral("pg_lsclusters"), {QStringLiteral("--no-header")});
    // Fails when the tool is not installed; the caller then sees an empty list, the same as with
    // no clusters.
    if (!tool.waitForStarted(5000))
        return {};
    tool.closeWriteChannel();
    if (!tool.waitForFinished(15000)) {
        tool.kill();
        tool.waitForFinished(5000);
        return {};
    }
    // Only a crash discards the output; the exit code is not looked at.
    if (tool.exitStatus() != QProcess::NormalExit)
        return {};
    return parsePostgresClusters(QString::fromLocal8Bit(tool.readAllStandardOutput()));
}

std::optional<PostgresCluster> clusterOnPort(const QList<PostgresCluster> &clusters,
                                             const QString &port)
{
    for (const PostgresCluster &cluster : clusters) {
        // Ports are compared as text, with blanks trimmed from the wanted one only: " 5432" finds
        // "5432", "05432" does not. The first match wins.
        if (cluster.port == port.trimmed())
            return cluster;
    }
    return std::nullopt;
}

// Tries three places for the root folder in turn: the distribution's folder for the server's
// version, the parent of the data directory, and the proposed root. A place counts only if
// bin/pg_ctl is in it; when none does, rootFolder is not set. The configuration file is passed on
// unchecked.
DatabaseServerLayout databaseServerLayout(const QString &serverVersionNum,
                                          const QString &configFile, const QString &dataDirectory,
                                          const QString &proposedRoot,
                                          const QString &distributionRoot)
{
    DatabaseServerLayout layout;
    layout.configFile = configFile;
    bool ok = false;
    const int number = serverVersionNum.trimmed().toInt(&ok);
    if (ok && number > 0) {
        // 150004 is 15.4; before 10 the major version had two parts (90603 is 9.6).
        const QString major = number >= 100000
            ? QString::number(number / 10000)
            : QStringLiteral("%1.%2").arg(number / 10000).arg(number / 100 % 100);
        const QString root = withSlash(distributionRoot) + major + QLatin1Char('/');
        if (isFile(root + QStringLiteral("bin/pg_ctl"))) {
            layout.rootFolder = root;
            return layout;
        }
    }
    if (!dataDirectory.isEmpty()) {
        // cleanPath() drops a closing "/", without which path() would return the data directory
        // itself: "/srv/pg/data/" must give "/srv/pg/".
        const QString root = withSlash(QFileInfo(QDir::cleanPath(dataDirectory)).path());
        if (isFile(root + QStringLiteral("bin/pg_ctl"))) {
            layout.rootFolder = root;
            return layout;
        }
    }
    if (!proposedRoot.isEmpty() && isFile(withSlash(proposedRoot) + QStringLiteral("bin/pg_ctl")))
        layout.rootFolder = withSlash(proposedRoot);
    return layout;
}

QString databaseServerConfigFile(const QString &root, const QString &port)
{
    const QString own = withSlash(root) + QStringLiteral("data/postgresql.conf");
    if (isFile(own))
        return own;
    const QList<PostgresCluster> clusters = listPostgresClusters();
    const std::optional<PostgresCluster> cluster = clusterOnPort(clusters, port);
    // The port alone is not enough: a cluster of another version may be using it, so its root must
    // match too. cleanPath() on both sides makes a closing "/" irrelevant.
    if (cluster && QDir::cleanPath(cluster->rootFolder()) == QDir::cleanPath(root)
        && isFile(cluster->configFile()))
        return cluster->configFile();
    // Reached when nothing was found, so the caller gets a path at which no file was seen.
    return own;
}

} // namespace vxt
