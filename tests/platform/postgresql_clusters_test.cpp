/*
 * Checks how a text listing of PostgreSQL clusters becomes entries with a unit name and paths, and
 * how a server's root folder is found from its version, data folder and a proposed folder. The
 * second test builds small folder trees with empty pg_ctl files, as the lookup depends on what is
 * on disk.
 */
#include "platform/postgresql_clusters.h"
#include "tests/support/program_folder.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace vxt {
namespace {

TEST(PostgresClusters, TheListingGivesEachClusterItsLayout)
{
    // Only the first two lines count: the third has too few fields, and the version "../15" would
    // climb out of the folders that paths are built from.
    const QList<PostgresCluster> clusters = parsePostgresClusters(
        QStringLiteral("15  main    5432 down   postgres /var/lib/postgresql/15/main "
                       "/var/log/postgresql/postgresql-15-main.log\n"
                       "16 second 5433 online,recovery postgres /srv/pg/16 /var/log/x.log\n"
                       "broken line\n"
                       "../15 main 5434 online postgres /x /y\n"));
    ASSERT_EQ(clusters.size(), 2);
    EXPECT_EQ(clusters[0].unitName(), u"postgresql@15-main");
    EXPECT_EQ(clusters[0].configFile(), u"/etc/postgresql/15/main/postgresql.conf");
    EXPECT_EQ(clusters[0].binFolder(), u"/usr/lib/postgresql/15/bin/");
    EXPECT_FALSE(clusters[0].online);
    // The state was "online,recovery": a further word after the comma does not make the cluster
    // offline.
    EXPECT_TRUE(clusters[1].online);
    EXPECT_EQ(clusters[1].dataDirectory, u"/srv/pg/16");
    ASSERT_TRUE(clusterOnPort(clusters, QStringLiteral(" 5433")).has_value());
    EXPECT_EQ(clusterOnPort(clusters, QStringLiteral("5433"))->name, u"second");
    // This port stands only on the line that was dropped.
    EXPECT_FALSE(clusterOnPort(clusters, QStringLiteral("5434")).has_value());
}

TEST(PostgresClusters, TheServerSaysWhereItsProgramsAre)
{
    test::ProgramFolder folder;
    const QString root = folder.path();
    const auto program = [](const QString &path) {
        QDir().mkpath(path.left(path.lastIndexOf(QLatin1Char('/'))));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    };
    program(root + QStringLiteral("dist/15/bin/pg_ctl"));
    program(root + QStringLiteral("own/bin/pg_ctl"));
    QDir().mkpath(root + QStringLiteral("own/data"));
    program(root + QStringLiteral("proposed/bin/pg_ctl"));
    const QString dist = root + QStringLiteral("dist");
    // 150004 is major version 15, and dist/15 wins although own/ has a pg_ctl too. 160002 is 16,
    // which dist lacks, so the parent of the data folder is taken. With neither, the proposed
    // folder serves if it holds a pg_ctl; otherwise the root stays empty.
    const struct
    {
        const char *version;
        QString data;
        QString proposed;
        QString expected;
    } cases[] = {
        {"150004", root + QStringLiteral("own/data"), {}, root + QStringLiteral("dist/15/")},
        {"160002", root + QStringLiteral("own/data/"), {}, root + QStringLiteral("own/")},
        {"", QStringLiteral("/nowhere/data"), root + QStringLiteral("proposed"),
         root + QStringLiteral("proposed/")},
        {"90603", QStringLiteral("/nowhere/data"), root + QStringLiteral("none"), QString()},
    };
    for (const auto &c : cases) {
        const DatabaseServerLayout layout
            = databaseServerLayout(QString::fromLatin1(c.version), QStringLiteral("/etc/x.conf"),
                                   c.data, c.proposed, dist);
        EXPECT_EQ(layout.rootFolder, c.expected) << c.version;
        EXPECT_EQ(layout.configFile, u"/etc/x.conf");
    }
    // The other layout's own configuration file wins where it is there.
    program(root + QStringLiteral("own/data/postgresql.conf"));
    EXPECT_EQ(databaseServerConfigFile(root + QStringLiteral("own"), QStringLiteral("1")),
              root + QStringLiteral("own/data/postgresql.conf"));
}

} // namespace
} // namespace vxt
