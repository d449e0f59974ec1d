#include "tests/support/test_database.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QRegularExpression>

namespace vxt::test {

namespace {

QString env(const char *name, const char *fallback)
{
    const QByteArray value = qgetenv(name);
    return value.isEmpty() ? QString::fromLatin1(fallback) : QString::fromLocal8Bit(value);
}

// Braces keep a value with ";" or "=" from adding attributes; the driver reads plain values
// (a port in braces is refused).
QString odbcValue(const QString &value)
{
    static const QRegularExpression special(QStringLiteral("[;{}=]|^\\s|\\s$"));
    if (!value.contains(special))
        return value;
    QString braced = value;
    braced.replace(QLatin1Char('}'), QStringLiteral("}}"));
    return QLatin1Char('{') + braced + QLatin1Char('}');
}

QAtomicInt databaseCounter;

} // namespace

bool runningUnderCI()
{
    return qgetenv("CI") == "true";
}

QString connectionStringFor(const QString &database)
{
    return QStringLiteral(
               "Driver={PostgreSQL UNICODE};Server=%1;Port=%2;Database=%3;Uid=%4;Pwd=%5;")
        .arg(odbcValue(env("PGHOST", "localhost")), odbcValue(env("PGPORT", "5432")),
             odbcValue(database), odbcValue(env("PGUSER", "postgres")),
             odbcValue(env("PGPASSWORD", "")));
}

TestDatabase::TestDatabase()
    : name_(QStringLiteral("vxt_t_%1_%2")
                .arg(QCoreApplication::applicationPid())
                .arg(databaseCounter.fetchAndAddRelaxed(1)))
{
    try {
        DbConnection admin;
        admin.open(connectionStringFor(env("PGDATABASE", "postgres")));
        admin.execute(QStringLiteral("CREATE DATABASE \"%1\" TEMPLATE \"%2\"")
                          .arg(name_, QString::fromLatin1(templateDatabaseName)));
        available_ = true;
    } catch (const Failure &failure) {
        reason_ = failure.description();
    }
}

TestDatabase::~TestDatabase()
{
    connection_.reset();
    if (!available_)
        return;
    try {
        DbConnection admin;
        admin.open(connectionStringFor(env("PGDATABASE", "postgres")));
        admin.execute(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(name_));
    } catch (const Failure &) {
        // A database left behind goes with the throw-away server.
    }
}

DbConnection &TestDatabase::connection()
{
    if (!connection_) {
        connection_ = std::make_unique<DbConnection>();
        connection_->open(connectionString());
    }
    return *connection_;
}

} // namespace vxt::test
