#pragma once

#include "platform/db_connection.h"

#include <QString>
#include <functional>
#include <memory>

namespace vxt {

// The setup window's database side: its own connection to the server, the checks for the
// product's database and role, and the creation of the role, the database and the tables.
// Names and values come from the DB settings; names are written as quoted identifiers and
// values as text literals, so no setting can change what a statement does.
class SetupDatabase
{
public:
    // setupSucceeded: the window's flag, cleared by every failure here.
    explicit SetupDatabase(bool &setupSucceeded);
    ~SetupDatabase();
    SetupDatabase(const SetupDatabase &) = delete;
    SetupDatabase &operator=(const SetupDatabase &) = delete;

    // Connects to the configured server as the user to the database. False, after the
    // message, when it cannot.
    bool toOpenConn(const QString &user, const QString &password, const QString &database);
    // Whether the product database / the product role exists on the open connection. False,
    // after the message, when the query fails.
    bool isDatabaseExist();
    bool isUserExist();
    // Closes everything; never fails.
    void toReleaseConn();

    // Creates the role and the database as the administrator with the given password, then the
    // tables through the schema manager. False (after the error log line) when the role or
    // the database could not be made; what was made before stays.
    bool toInitial_DatabaseSetup(const QString &superPassword);

    // The window's complete builder, which none of its steps runs: the role and the database,
    // then every table from the SQL_CREATE statements of the template at the path, with their
    // default rows. False (after the error log line) at the first failing step; what was made
    // before stays.
    bool toExecuteSQL_FROMFILE(const QString &templatePath, const QString &superPassword);

    // The digest the default dongle groups and the administrator row get.
    QString defaultPasswordDigest = QStringLiteral("3B0E81D46C2A95F7E14D08B3C6A29E51");
    // The sender address of the default mail server row.
    QString placeholderMailAddress = QStringLiteral("alarm@localhost.localdomain");

    // The connection text last opened (empty once released).
    const QString &connectionText() const { return connectionText_; }
    const QString &identifierQuote() const { return quote_; }

    // The server's administrator login the role and the database are made as.
    QString administrator = QStringLiteral("postgres");

    // The window's progress line; each caption is followed by one pass of the event loop.
    std::function<void(const QString &caption)> progressCaption;

private:
    void caption(const QString &text);
    bool exists(const QString &sql, const QString &name, const QString &procedure);
    void createRoleAndDatabase(const QString &superPassword, qint16 &step);

    bool &setupSucceeded_;
    std::unique_ptr<DbConnection> connection_;
    DbRowSet rows_;
    QString quote_;
    QString connectionText_;
};

} // namespace vxt
