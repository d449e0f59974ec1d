/*
 * Creates and controls a throwaway PostgreSQL cluster by running initdb and pg_ctl as child
 * processes. The constructor makes the cluster and starts it; when a step fails, available() stays
 * false and reason() holds the text, so a caller looks at available() before connecting. The
 * server programs all go through runTool(), which picks the user and keeps their output. The
 * destructor stops a server that still runs before the temporary folder goes.
 */
#include "tests/support/private_server.h"

#include "foundation/settings_record.h"
#include "platform/db_connection.h"
#include "platform/failure.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>
#include <QThread>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>

namespace vxt::test {

namespace {

const QString toolFolder = QStringLiteral("/usr/lib/postgresql/15/bin/");

quint16 freeLoopbackPort()
{
    // Port 0 lets the system choose. The probe closes on return, so the port is free but not
    // reserved; 0 as the result means that listening failed.
    QTcpServer probe;
    if (!probe.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0))
        return 0;
    return probe.serverPort();
}

} // namespace

PrivateServer::PrivateServer() : dir_(QDir::tempPath() + QStringLiteral("/vxt-pg-XXXXXX"))
{
    if (!dir_.isValid() || !QFileInfo::exists(toolFolder + QStringLiteral("initdb"))) {
        reason_ = QStringLiteral("no PostgreSQL 15 server programs");
        return;
    }
    // Set only once the folder and the tools are there: the destructor takes an empty value as
    // nothing to stop.
    dataDir_ = dir_.path() + QStringLiteral("/data");
    // PostgreSQL refuses to run as root, and the temporary folder belongs to its creator alone, so
    // it is handed to the user that will write the data, socket and log into it.
    if (geteuid() == 0) {
        const passwd *user = getpwnam("postgres");
        if (!user
            || chown(dir_.path().toLocal8Bit().constData(), user->pw_uid, user->pw_gid) != 0) {
            reason_ = QStringLiteral("no postgres user to run the server as");
            return;
        }
    }
    // With "trust" the superuser logs in without a password, which connectionString() relies on
    // until askForPasswords() changes the rules.
    if (!runTool(QStringLiteral("initdb"),
                 {QStringLiteral("-D"), dataDir_, QStringLiteral("-U"), QStringLiteral("postgres"),
                  QStringLiteral("-A"), QStringLiteral("trust"), QStringLiteral("-E"),
                  QStringLiteral("UTF8"), QStringLiteral("--no-sync")}))
        return;
    // A free port can be taken by another process's connection before the server binds it:
    // another one is tried then.
    for (int attempt = 0; attempt < 5 && !available_; ++attempt) {
        port_ = freeLoopbackPort();
        if (port_ == 0) {
            reason_ = QStringLiteral("no free loopback port");
            return;
        }
        // A failed attempt leaves its text in reason_ even when a later one succeeds, so
        // available_ is the value that decides.
        available_ = start();
    }
}

PrivateServer::~PrivateServer()
{
    // The pid file is there while the server runs and gone after a clean stop(). "immediate" skips
    // the shutdown checkpoint, as the data is thrown away; "-w" waits, because dir_ removes the
    // folder right after this body.
    if (!dataDir_.isEmpty() && QFileInfo::exists(dataDir_ + QStringLiteral("/postmaster.pid")))
        runTool(QStringLiteral("pg_ctl"),
                {QStringLiteral("stop"), QStringLiteral("-D"), dataDir_, QStringLiteral("-m"),
                 QStringLiteral("immediate"), QStringLiteral("-w")});
}

QString PrivateServer::connectionString(const QString &database) const
{
    return QStringLiteral("Driver={PostgreSQL "
                          "UNICODE};Server=127.0.0.1;Port=%1;Database=%2;Uid=postgres;Pwd=;")
        .arg(port_)
        .arg(database);
}

QString PrivateServer::loginString(const QString &database, const QString &role,
                                   const QString &password) const
{
    return BuildConnectionString(QStringLiteral("Driver={PostgreSQL UNICODE};Server=[Host];"
                                                "Port=[Port];Database=[DatabaseName];"
                                                "Uid=[UserName];Pwd=[UserPassword];"),
                                 QStringLiteral("127.0.0.1"), QString::number(port_), database,
                                 role, password);
}

bool PrivateServer::logsIn(const QString &role, const QString &password) const
{
    // Any Failure counts as a refused login, also one from a server that is down.
    try {
        DbConnection c;
        c.open(loginString(QStringLiteral("postgres"), role, password));
        c.close();
        return true;
    } catch (const Failure &) {
        return false;
    }
}

void PrivateServer::createDatabase(const QString &name) const
{
    // A Failure here reaches the caller, unlike in logsIn().
    DbConnection admin;
    admin.open(connectionString());
    admin.execute(QStringLiteral("CREATE DATABASE \"%1\"").arg(name));
}

bool PrivateServer::askForPasswords(const QString &superuserPassword) const
{
    try {
        DbConnection admin;
        admin.open(connectionString());
        // The password is set while logins are still trusted; with the new rules in force this
        // connection could not be opened. Quotes are doubled for the SQL literal: it's becomes
        // it''s.
        admin.execute(QStringLiteral("ALTER ROLE postgres PASSWORD '%1'")
                          .arg(QString(superuserPassword).replace(u'\'', QStringLiteral("''"))));
        DbRowSet rows = admin.query(QStringLiteral("SHOW hba_file"));
        QFile file(rows.value(QStringLiteral("hba_file")));
        rows.close();
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        // The first line that matches a connection decides, so the file is replaced as a whole and
        // no earlier trust line for TCP remains.
        file.write("local all all trust\nhost all all 127.0.0.1/32 scram-sha-256\n"
                   "host all all ::1/128 scram-sha-256\n");
        file.close();
        admin.query(QStringLiteral("SELECT pg_reload_conf()")).close();
    } catch (const Failure &) {
        return false;
    }
    // The server reads the file again in its own time.
    QElapsedTimer waited;
    waited.start();
    // An empty password gets in as long as the old rules hold, so the first refusal shows that the
    // new ones are in force.
    while (logsIn(QStringLiteral("postgres"), QString())) {
        if (waited.elapsed() > 60000)
            return false;
        QThread::msleep(50);
    }
    return true;
}

bool PrivateServer::stop()
{
    // "fast" still writes a checkpoint, so the data is there for the next start(). The 120 seconds
    // stay below the 180 that runTool() allows.
    return runTool(QStringLiteral("pg_ctl"),
                   {QStringLiteral("stop"), QStringLiteral("-D"), dataDir_, QStringLiteral("-m"),
                    QStringLiteral("fast"), QStringLiteral("-w"), QStringLiteral("-t"),
                    QStringLiteral("120")});
}

bool PrivateServer::start()
{
    // The socket goes into the temporary folder, which the server's user can write to, and not
    // into the system's socket folder. Without fsync a machine crash may lose data, which a
    // throwaway cluster can afford.
    const QString options = QStringLiteral("-p %1 -k %2 -c listen_addresses=127.0.0.1 -c fsync=off")
                                .arg(port_)
                                .arg(dir_.path());
    return runTool(QStringLiteral("pg_ctl"),
                   {QStringLiteral("start"), QStringLiteral("-D"), dataDir_, QStringLiteral("-l"),
                    dir_.path() + QStringLiteral("/server.log"), QStringLiteral("-o"), options,
                    QStringLiteral("-w"), QStringLiteral("-t"), QStringLiteral("120")});
}

bool PrivateServer::runTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    // Both output channels are joined, so reason_ also gets what the tool wrote to its error
    // output.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setWorkingDirectory(dir_.path());
    // The "--" ends runuser's own options; what follows, such as "-D", belongs to the tool.
    if (geteuid() == 0)
        process.start(QStringLiteral("runuser"),
                      QStringList {QStringLiteral("-u"), QStringLiteral("postgres"),
                                   QStringLiteral("--"), toolFolder + program}
                          + arguments);
    else
        process.start(toolFolder + program, arguments);
    // The tools wait on the server themselves, with their own bound.
    if (!process.waitForFinished(180000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        // Also reached when the program could not be started or ran out of time; the output may
        // then be empty.
        reason_ = program + QStringLiteral(": ") + QString::fromLocal8Bit(process.readAll());
        return false;
    }
    return true;
}

} // namespace vxt::test
