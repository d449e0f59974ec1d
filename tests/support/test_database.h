#pragma once

#include "platform/db_connection.h"

#include <QString>
#include <memory>

namespace vxt::test {

// The database the tests of one run share as a template.
inline constexpr const char *templateDatabaseName = "vxt_template";

// An ODBC connection string for the server named by the PG* variables.
QString connectionStringFor(const QString &database);
bool runningUnderCI();

// A database of this test process, cloned from the run's template and dropped at the end.
// When no server is reachable, `available()` is false and `reason()` says why.
class TestDatabase
{
public:
    TestDatabase();
    ~TestDatabase();
    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;

    bool available() const { return available_; }
    const QString &reason() const { return reason_; }
    const QString &name() const { return name_; }
    QString connectionString() const { return connectionStringFor(name_); }
    // A connection of the test's own to its database, opened on first use.
    DbConnection &connection();

private:
    QString name_;
    bool available_ = false;
    QString reason_;
    std::unique_ptr<DbConnection> connection_;
};

} // namespace vxt::test

// Skips the test when no database server is reachable; under CI that is a failure instead.
#define VXT_REQUIRE_DATABASE(db)                                                                   \
    do {                                                                                           \
        if (!(db).available()) {                                                                   \
            if (::vxt::test::runningUnderCI())                                                     \
                FAIL() << "database unreachable under CI: " << (db).reason().toStdString();        \
            GTEST_SKIP() << "no database server: " << (db).reason().toStdString();                 \
        }                                                                                          \
    } while (0)
