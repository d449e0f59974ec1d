#pragma once

#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

namespace vxt::test {

// A PostgreSQL cluster of the test's own, on a free loopback port in a temporary folder,
// that the test may stop and start. As root the server runs as the "postgres" user.
class PrivateServer
{
public:
    PrivateServer();
    ~PrivateServer();
    PrivateServer(const PrivateServer &) = delete;
    PrivateServer &operator=(const PrivateServer &) = delete;

    bool available() const { return available_; }
    const QString &reason() const { return reason_; }
    quint16 port() const { return port_; }
    QString connectionString(const QString &database = QStringLiteral("postgres")) const;
    // A login with a password, as the programs build it, for a server a test has switched to
    // password logins.
    QString loginString(const QString &database, const QString &role,
                        const QString &password) const;
    // Whether the role logs in with the password.
    bool logsIn(const QString &role, const QString &password) const;
    // An empty database of that name.
    void createDatabase(const QString &name) const;
    // From here on every login over TCP gives its password, the superuser's (postgres) this
    // one; local socket logins stay trusted. False when the server did not take it in time.
    bool askForPasswords(const QString &superuserPassword) const;

    // Stops the server at once, ending every session ("fast" shutdown); waits until it is down.
    bool stop();
    // Starts it again on the same port; waits until it takes connections.
    bool start();

private:
    // Runs a server program with the arguments, as the server's user; false and the reason
    // when it fails.
    bool runTool(const QString &program, const QStringList &arguments);

    QTemporaryDir dir_;
    QString dataDir_;
    quint16 port_ = 0;
    bool available_ = false;
    QString reason_;
};

} // namespace vxt::test
