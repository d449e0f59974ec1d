// Builds the run's template database once; every test process clones its own from it.
#include "tests/support/test_database.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    using namespace vxt;
    const QString name = QString::fromLatin1(test::templateDatabaseName);
    try {
        DbConnection admin;
        admin.open(test::connectionStringFor(qEnvironmentVariable("PGDATABASE", "postgres")));
        admin.execute(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(name));
        admin.execute(QStringLiteral("CREATE DATABASE \"%1\"").arg(name));
    } catch (const Failure &failure) {
        std::fprintf(stderr, "template database: %s\n", failure.description().toUtf8().constData());
        if (test::runningUnderCI())
            return 1;
        std::fprintf(stderr, "no database server: the database tests will skip\n");
        return 0;
    }
    std::printf("template database %s ready\n", test::templateDatabaseName);
    return 0;
}
