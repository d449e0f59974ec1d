#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace vxt {

// A PostgreSQL cluster of the distribution's layout: programs in
// /usr/lib/postgresql/<version>/bin, configuration in /etc/postgresql/<version>/<cluster>/,
// run by the unit postgresql@<version>-<cluster>.
struct PostgresCluster
{
    QString version; // "15"
    QString name; // "main"
    QString port;
    bool online = false;
    QString owner;
    QString dataDirectory;
    QString binFolder() const; // ends with "/"
    QString rootFolder() const; // ends with "/"
    QString configFile() const;
    QString unitName() const;
};

// The clusters pg_lsclusters lists; empty when the tool is missing or says nothing.
QList<PostgresCluster> listPostgresClusters();
// Parses pg_lsclusters --no-header output.
QList<PostgresCluster> parsePostgresClusters(const QString &listing);
// The listed cluster serving that port, if any.
std::optional<PostgresCluster> clusterOnPort(const QList<PostgresCluster> &clusters,
                                             const QString &port);

// Where a running server keeps its programs and configuration, from what it says of itself
// over a superuser connection (server_version_num, config_file, data_directory).
struct DatabaseServerLayout
{
    QString rootFolder; // holds bin/ (ends with "/"); empty when not found
    QString configFile;
};
// The distribution's layout when its programs are there for that major version; else the
// other layout, <root>/bin with <root>/data, when the data folder sits in such a root; else
// the proposed root when its bin/ holds pg_ctl.
DatabaseServerLayout
databaseServerLayout(const QString &serverVersionNum, const QString &configFile,
                     const QString &dataDirectory, const QString &proposedRoot,
                     const QString &distributionRoot = QStringLiteral("/usr/lib/postgresql/"));

// The configuration file of the server whose programs are in root ("<root>/bin/pg_ctl"): the
// other layout's <root>/data/postgresql.conf when it exists, else the distribution's file of
// the cluster on the port, else the other layout's path.
QString databaseServerConfigFile(const QString &root, const QString &port);

} // namespace vxt
