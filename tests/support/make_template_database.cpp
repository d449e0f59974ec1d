// Builds the run's template database once, with the system's own table creation from the
// schema template; every test process clones its own database from it.
#include "tests/support/test_database.h"

#include "foundation/settings_record.h"
#include "schema/schema_table_set.h"
#include "schema/table_creation.h"

#include <QCoreApplication>
#include <QFileInfo>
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

    // The program folder is the one that holds the build's schema template; failures are
    // shown on the console.
    SettingsRecord &settings = currentSettings();
    settings.ProgramFolder
        = QFileInfo(QStringLiteral(VXT_SCHEMA_TEMPLATE_FILE)).absolutePath() + QLatin1Char('/');
    SetAppVersionInfo(settingsIndex());
    settings.Debug.show_error_popmsg = QStringLiteral("1");
    const QString error
        = CREATE_TABLES_IFNOTEXIST(BuildSchemaTableList(), test::connectionStringFor(name));
    if (!error.isEmpty()) {
        std::fprintf(stderr, "template database tables: %s\n", error.toUtf8().constData());
        return 1;
    }
    std::printf("template database %s ready\n", test::templateDatabaseName);
    return 0;
}
