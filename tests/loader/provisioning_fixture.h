#pragma once

#include "foundation/sql_quoting.h"
#include "loader/loader_config.h"
#include "platform/db_connection.h"
#include "tests/loader/loader_fixture.h"
#include "tests/support/test_database.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

namespace vxt::test {

// A loader test with the server of the run: the administrator's values in the record, and
// databases and roles of the test's own, all dropped at the end.
class ProvisioningTest : public LoaderTest
{
protected:
    void SetUp() override
    {
        LoaderTest::SetUp();
        if (!probe.available())
            return;
        admin.open(connectionStringFor(QStringLiteral("postgres")));
        auto &r = loader::activeConfig();
        r.DbHost = env("PGHOST", "localhost");
        r.DbPort = env("PGPORT", "5432");
        r.PgsqlAdminName = env("PGUSER", "postgres");
        r.PgsqlAdminPassword = env("PGPASSWORD", "");
        r.DbConnectionTemplate = loader::DefaultConnectionTemplate;
        r.AppModel = QStringLiteral("VXT-03");
        r.AppBuildCode = QStringLiteral("K817T2");
    }
    void TearDown() override
    {
        if (admin.isOpen()) {
            const auto attempt = [this](const QString &sql) {
                try {
                    admin.execute(sql);
                } catch (const Failure &failure) {
                    ADD_FAILURE() << "clean-up: " << failure.description().toStdString();
                }
            };
            for (const QString &database : databases) {
                // A database the test made a template cannot be dropped as it is.
                attempt(
                    QStringLiteral("UPDATE pg_database SET datistemplate = false WHERE "
                                   "datname = '%1'")
                        .arg(QString(database).replace(QLatin1Char('\''), QStringLiteral("''"))));
                attempt(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)")
                            .arg(sqlQuotedIdentifier(database)));
            }
            for (const QString &role : roles)
                attempt(QStringLiteral("DROP ROLE IF EXISTS %1").arg(sqlQuotedIdentifier(role)));
            admin.close();
        }
        LoaderTest::TearDown();
    }

    static QString env(const char *name, const char *fallback)
    {
        const QByteArray value = qgetenv(name);
        return value.isEmpty() ? QString::fromLatin1(fallback) : QString::fromLocal8Bit(value);
    }
    // A name of this test process (roles are shared by every database of the server).
    QString unique(const QString &base)
    {
        return base + QStringLiteral("-%1-%2").arg(QCoreApplication::applicationPid()).arg(++count);
    }
    // An empty database owned by the administrator, made the product database of the record.
    QString emptyProductDatabase()
    {
        const QString name = unique(QStringLiteral("db_Prov"));
        admin.execute(QStringLiteral("CREATE DATABASE %1").arg(sqlQuotedIdentifier(name)));
        databases << name;
        useProductDatabase(name, env("PGUSER", "postgres"), env("PGPASSWORD", ""));
        return name;
    }
    void useProductDatabase(const QString &name, const QString &role, const QString &password)
    {
        auto &r = loader::activeConfig();
        r.DbName = name;
        r.DbUserName = role;
        r.DbUserPassword = password;
    }
    QStringList tablesOf(const QString &database)
    {
        DbConnection c;
        c.open(connectionStringFor(database));
        return c.tables();
    }
    // The schema template of the build, in the program folder.
    void schemaTemplate()
    {
        QFile::copy(QStringLiteral(VXT_SCHEMA_TEMPLATE_FILE),
                    at(QStringLiteral("VXT-03_DBSchema.ini")));
    }

    TestDatabase probe; // tells whether a server is there, and gives a full manager schema
    DbConnection admin;
    QStringList databases;
    QStringList roles;
    int count = 0;
};

} // namespace vxt::test
