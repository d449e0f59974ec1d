// The manager at full population: the real main window with its link objects, store and mail
// object against simulated dongles on loopback, on the throw-away database server of the
// benchmark run. It prints one table per population size: the poll cycle, the CPU per answered
// request, the commits and the time its thread waits on the server, the statements and round
// trips per reply, one log interval's pass, the start-up, the connections it opened and the
// resident memory, each beside its target and its reference.
//
// Each figure comes twice, from the same manager on the same server: first as the server
// keeps its data (fsync on, the headline), then with fsync off (set for the whole server
// with ALTER SYSTEM, so the run needs a superuser; the server's own setting comes back at
// the end). pgbench's reference is taken in each state, right before and right after its
// poll window: the machine's speed moves over minutes, and their mean follows the window. A
// third pgbench run, after the second, inserts at the window's request rate, sleeping
// between its inserts as the manager sleeps between its requests.
//
// The simulated dongles and the relay that counts the database round trips and the time spent
// on them run in a second process (this program started with --population N), so that the CPU
// and memory measured here are the manager's own.
//
// Usage: vxt_load_bench [--dongles 10,50] [--window SECONDS] [--loopback 127.0.70]
//                       [--measure startup]
// The poll window is at least SECONDS (20) long and ends after a whole number of poll cycles;
// its log rows are counted apart. The log pass puts every device's last log row back by an
// hour, so the log timer writes one interval's rows (600 s for the boxes the manager
// creates) at once, as it does when an interval ends; the statements per reply over a whole
// interval are 600 s of the window's polls and one pass. The windows are taken on the first
// manager once its first reads are done; a second start on the filled site then gives the
// start-up figures. "--measure startup" stops each run once the first start has brought the
// service to "1" and prints the start-up alone: about a minute for 10 and 50 dongles.

#include "bench/load/population_host.h"
#include "bench/load/round_trip_proxy.h"
#include "bench/store/pgbench_reference.h"
#include "bench/store/process_times.h"
#include "core/f_vxt.h"
#include "foundation/date_text.h"
#include "foundation/device_model.h"
#include "foundation/encryption.h"
#include "foundation/system_state.h"
#include "platform/clock.h"
#include "platform/db_connection.h"
#include "platform/event_loop.h"
#include "store/synchronous_commit.h"
#include "tests/support/manager_settings.h"
#include "tests/support/program_folder.h"
#include "tests/support/test_database.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHostAddress>
#include <QMap>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <sys/resource.h>
#include <unistd.h>

using namespace vxt;
using vxt::test::TestDatabase;

namespace {

// The benchmark's own loopback range (three octets, --loopback): dongles from .1 up, the
// database relay on .250.
QString loopbackPrefix = QStringLiteral("127.0.70");
// --measure startup
bool startupAlone = false;

quint32 firstDongleAddress()
{
    return QHostAddress(loopbackPrefix + QStringLiteral(".1")).toIPv4Address();
}

QString relayAddress()
{
    return loopbackPrefix + QStringLiteral(".250");
}

QString env(const char *name, const char *fallback)
{
    return qEnvironmentVariable(name, QString::fromLatin1(fallback));
}

// Runs the event loop until done() holds or the time is up; the loop sleeps between events.
bool runUntil(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer check;
    check.setInterval(20);
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done() || clock.elapsed() > timeoutMs)
            loop.quit();
    });
    if (done())
        return true;
    check.start();
    loop.exec();
    return done();
}

// Runs the event loop for ms. One timer ends it: the windows measure this process's CPU as
// the manager's, and a check every 20 ms would wake the manager's thread 50 times a second.
void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(std::max(ms, 0), Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

using bench::ProcessTimes;

// VmRSS or VmHWM of this process, in MiB.
double memoryMiB(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field)) + 1).trimmed().split(' ').first().toDouble()
                / 1024.0;
    }
    return 0;
}

using Report = QMap<QString, double>;

Report parseReport(const QString &line)
{
    Report report;
    for (const QString &pair : line.split(u' ', Qt::SkipEmptyParts)) {
        const qsizetype at = pair.indexOf(u'=');
        if (at > 0)
            report.insert(pair.left(at), pair.mid(at + 1).toDouble());
    }
    return report;
}

// The population process as the manager's side drives it: one command line, one answer line.
class Population
{
public:
    bool start(int dongles)
    {
        process_.setProgram(QCoreApplication::applicationFilePath());
        process_.setArguments({QStringLiteral("--population"), QString::number(dongles),
                               QStringLiteral("--loopback"), loopbackPrefix});
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start();
        if (!process_.waitForStarted(10000))
            return false;
        const QString ready = nextLine(30000);
        if (!ready.startsWith(QStringLiteral("ready ")))
            return false;
        proxyPort_ = quint16(ready.mid(6).toUInt());
        return true;
    }
    void stop()
    {
        if (process_.state() == QProcess::NotRunning)
            return;
        process_.write("quit\n");
        if (!process_.waitForFinished(10000))
            process_.kill();
        process_.waitForFinished(5000);
    }
    quint16 proxyPort() const { return proxyPort_; }

    // Whether the manager's event loop runs while the answer is awaited. Held, it reads no
    // reply and runs no statement in between: the population's counts and the server's are
    // then taken at one moment of the manager's.
    enum class Manager { Runs, Holds };

    Report ask(const char *command, Manager manager = Manager::Runs)
    {
        process_.write(command);
        process_.write("\n");
        const QString line = manager == Manager::Runs ? nextLine(30000) : nextLineHeld(30000);
        return parseReport(line.mid(line.indexOf(u' ') + 1));
    }

private:
    QString nextLineHeld(int timeoutMs)
    {
        QElapsedTimer clock;
        clock.start();
        process_.waitForBytesWritten(timeoutMs);
        while (!process_.canReadLine() && process_.state() != QProcess::NotRunning
               && clock.elapsed() < timeoutMs)
            process_.waitForReadyRead(int(timeoutMs - clock.elapsed()));
        return QString::fromLatin1(process_.readLine()).trimmed();
    }

    // Keeps the manager's event loop running while it waits.
    QString nextLine(int timeoutMs)
    {
        runUntil([&] { return process_.canReadLine() || process_.state() == QProcess::NotRunning; },
                 timeoutMs);
        return QString::fromLatin1(process_.readLine()).trimmed();
    }

    QProcess process_;
    quint16 proxyPort_ = 0;
};

// The population process: the simulated dongles and the database relay, commanded on
// standard input ("report", "reset", "quit").
int runPopulation(int dongles)
{
    bench::PopulationHost host;
    QTextStream out(stdout);
    QString error;
    if (!host.start(dongles, firstDongleAddress(), &error)) {
        out << "failed: " << error << "\n";
        return 1;
    }
    const QString pgHost = env("PGHOST", "localhost");
    // The relay runs on a thread of its own, so the simulated devices' work does not hold up
    // the answers it passes on, nor count as time waited on the server.
    bench::RoundTripProxy proxy(pgHost, quint16(env("PGPORT", "5432").toUInt()));
    QThread relay;
    proxy.moveToThread(&relay);
    relay.start();
    const auto stopRelay = qScopeGuard([&relay] {
        relay.quit();
        relay.wait();
    });
    bool listening = false;
    QMetaObject::invokeMethod(
        &proxy, [&] { listening = proxy.listen(QHostAddress(relayAddress())); },
        Qt::BlockingQueuedConnection);
    if (!listening) {
        out << "failed to bind the database relay\n";
        return 1;
    }
    out << "ready " << proxy.port() << "\n";
    out.flush();

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pending;
    QObject::connect(&input, &QSocketNotifier::activated, &input, [&] {
        char buffer[256];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            QCoreApplication::quit();
            return;
        }
        pending.append(buffer, n);
        qsizetype end;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QByteArray command = pending.left(end).trimmed();
            pending.remove(0, end + 1);
            if (command == "quit") {
                QCoreApplication::quit();
                return;
            }
            if (command == "reset")
                host.resetStatistics();
            out << command << ' ' << host.report() << " connections=" << proxy.connections()
                << " round_trips=" << proxy.roundTrips() << " server_wait_ms=" << proxy.waitMs()
                << "\n";
            out.flush();
        }
    });
    return QCoreApplication::exec();
}

struct PgbenchInserts
{
    double rowsPerSecond = 0;
    double clientCpuMsPerRow = 0; // pgbench's own CPU: the machine's speed at that moment
    double clientUserMsPerRow = 0; // of it in user mode
};

// pgbench on one connection inserting 10-column text rows with an md5 key: for 5 s as fast as
// it goes, or, given a rate, for 10 s at that many rows a second, sleeping between them as
// the manager sleeps between its requests.
std::optional<PgbenchInserts> pgbenchInserts(TestDatabase &db, int rate = 0)
{
    try {
        db.connection().execute(QStringLiteral(
            "CREATE TABLE IF NOT EXISTS load_bench_rows (k text PRIMARY KEY, c1 text, c2 text, "
            "c3 text, c4 text, c5 text, c6 text, c7 text, c8 text, c9 text)"));
    } catch (const Failure &) {
        return std::nullopt;
    }
    const QStringList length = rate > 0 ? QStringList {QStringLiteral("-R"), QString::number(rate),
                                                       QStringLiteral("-T"), QStringLiteral("10")}
                                        : QStringList {QStringLiteral("-T"), QStringLiteral("5")};
    const bench::PgbenchFigures figures = bench::runPgbench(
        db.name(),
        QStringLiteral(
            "INSERT INTO load_bench_rows VALUES (md5(random()::text || clock_timestamp()::text), "
            "'2024/03/07', '14:05:09', '01', '1', 'Box 01', 'Rack room', '5', '1', '0');\n"),
        length);
    if (!figures.error.isEmpty() || figures.runs <= 0)
        return std::nullopt;
    return PgbenchInserts {figures.transactionsPerSecond, figures.clientCpuMs / figures.runs,
                           figures.clientUserMs / figures.runs};
}

// The mean of two references, or the one that ran.
std::optional<PgbenchInserts> meanOf(const std::optional<PgbenchInserts> &a,
                                     const std::optional<PgbenchInserts> &b)
{
    if (!a || !b)
        return a ? a : b;
    return PgbenchInserts {(a->rowsPerSecond + b->rowsPerSecond) / 2,
                           (a->clientCpuMsPerRow + b->clientCpuMsPerRow) / 2,
                           (a->clientUserMsPerRow + b->clientUserMsPerRow) / 2};
}

// pgbench opening a new connection for each run of the start-up's kWh column check query, for
// 3 s: what one of the start-up's connections costs the server and the driver at the least.
std::optional<double> pgbenchNewConnectionMs(TestDatabase &db)
{
    const bench::PgbenchFigures figures = bench::runPgbench(
        db.name(),
        QStringLiteral("SELECT Column_name from INFORMATION_SCHEMA.COLUMNS WHERE TABLE_NAME = "
                       "'tb_PDUkWhLogGroup01V1' AND Column_name LIKE 'Outlet%_kWh';\n"),
        {QStringLiteral("-C"), QStringLiteral("-T"), QStringLiteral("3")});
    if (!figures.error.isEmpty() || figures.runs <= 0)
        return std::nullopt;
    return figures.latencyMs;
}

// Statement counts of this database since the last reset, by verb and table (group numbers
// folded), from pg_stat_statements.
struct StatementKind
{
    QString kind;
    double calls = 0;
    double serverMs = 0;
};

bool statementStatistics(DbConnection &connection)
{
    try {
        connection.execute(QStringLiteral("CREATE EXTENSION IF NOT EXISTS pg_stat_statements"));
        connection.query(QStringLiteral("SELECT 1 FROM pg_stat_statements LIMIT 1"));
        return true;
    } catch (const Failure &) {
        return false;
    }
}

void resetStatements(DbConnection &connection)
{
    connection.query(QStringLiteral("SELECT pg_stat_statements_reset()"));
}

QList<StatementKind> readStatements(DbConnection &connection)
{
    QList<StatementKind> kinds;
    DbRowSet rows = connection.query(QStringLiteral(
        "SELECT upper(split_part(ltrim(query), ' ', 1)) || ' ' || "
        "coalesce(regexp_replace(substring(query from '\"(tb_[A-Za-z0-9_]+)\"'), "
        "'[0-9]+$', ''), '') AS kind, sum(calls) AS calls, sum(total_exec_time) AS ms "
        "FROM pg_stat_statements WHERE dbid = (SELECT oid FROM pg_database WHERE datname = "
        "current_database()) AND query NOT LIKE '%pg_stat%' AND query NOT LIKE '%pg_database%' "
        "GROUP BY 1 ORDER BY 2 DESC"));
    for (; !rows.atEnd(); rows.moveNext())
        kinds.append({rows.value(QStringLiteral("kind")).trimmed(),
                      rows.value(QStringLiteral("calls")).toDouble(),
                      rows.value(QStringLiteral("ms")).toDouble()});
    return kinds;
}

// The most called statements of this database since the last reset, by their own text.
QList<StatementKind> readStatementTexts(DbConnection &connection, int limit)
{
    QList<StatementKind> texts;
    DbRowSet rows = connection.query(
        QStringLiteral(
            "SELECT left(regexp_replace(query, '\\s+', ' ', 'g'), 150) AS text, calls, "
            "total_exec_time AS ms FROM pg_stat_statements WHERE dbid = (SELECT oid FROM "
            "pg_database WHERE datname = current_database()) AND query NOT LIKE '%pg_stat%' "
            "AND query NOT LIKE '%pg_database%' ORDER BY calls DESC LIMIT ")
        + QString::number(limit));
    for (; !rows.atEnd(); rows.moveNext())
        texts.append({rows.value(QStringLiteral("text")).trimmed(),
                      rows.value(QStringLiteral("calls")).toDouble(),
                      rows.value(QStringLiteral("ms")).toDouble()});
    return texts;
}

// The server's counts: this database's transactions and commits, and the cluster's flushes
// of its WAL to disk.
struct ServerCounts
{
    double transactions = 0;
    double commits = 0;
    double walSyncs = 0;

    ServerCounts operator-(const ServerCounts &earlier) const
    {
        // Less the observer's own query that the earlier count ran in.
        return {transactions - earlier.transactions - 1, commits - earlier.commits - 1,
                walSyncs - earlier.walSyncs};
    }
};

ServerCounts serverCounts(DbConnection &connection)
{
    DbRowSet rows = connection.query(QStringLiteral(
        "SELECT xact_commit + xact_rollback AS n, xact_commit AS c, (SELECT wal_sync FROM "
        "pg_stat_wal) AS s FROM pg_stat_database WHERE datname = current_database()"));
    return {rows.value(QStringLiteral("n")).toDouble(), rows.value(QStringLiteral("c")).toDouble(),
            rows.value(QStringLiteral("s")).toDouble()};
}

QString serverSetting(DbConnection &connection, const QString &name)
{
    try {
        return connection.query(QStringLiteral("SELECT current_setting(?) AS v"), {name})
            .value(QStringLiteral("v"));
    } catch (const Failure &) {
        return QStringLiteral("?");
    }
}

// Sets fsync for every session of the server (ALTER SYSTEM and a reload, a superuser's) and
// waits until this session has it; an empty value gives the server its own back. False when
// the server refuses.
bool setServerFsync(DbConnection &admin, const QString &value)
{
    try {
        admin.execute(value.isEmpty() ? QStringLiteral("ALTER SYSTEM RESET fsync")
                                      : QStringLiteral("ALTER SYSTEM SET fsync = ") + value);
        admin.query(QStringLiteral("SELECT pg_reload_conf()"));
    } catch (const Failure &) {
        return false;
    }
    if (value.isEmpty())
        return true;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 10000) {
        if (serverSetting(admin, QStringLiteral("fsync")) == value) {
            // The other sessions take the reload as they read their next statement.
            runFor(200);
            return true;
        }
        QThread::msleep(50);
    }
    return false;
}

// Puts the last log row of every device the log timer writes back by an hour, so that its
// next ticks write a row for each, as a log interval's pass does; the count of devices and the
// stamp they now hold.
int forceLogPass(int dongles, ModelText &stamp)
{
    stamp = DateToText(Clock::now().addSecs(-3600), 0);
    int devices = 0;
    const auto force = [&](auto &device) {
        device.LastLogTime = stamp;
        ++devices;
    };
    const ModelText noValue = noValueText();
    for (int g = 0; g < dongles; ++g) {
        const IPDGroupRecord &group = ipdGroupRecord(g);
        if (group.Status != u"1" || group.Enable != u"1")
            continue;
        for (int b = 0; b < BoxCount; ++b) {
            MFRecord &box = mfRecord(g, b);
            if (box.SearchStatus != u"0" || box.Enable != u"1")
                continue;
            force(box);
            for (int u = 0; u < UnitCount; ++u) {
                PDURecord &pdu = pduRecord(g, b, u);
                if (pdu.SearchStatus == u"0" && pdu.Enable == u"1") {
                    force(pdu);
                    for (int o = 0; o < PDUOutletCount; ++o) {
                        if (!(pduOutletRecord(g, b, u, o).OutletID == noValue))
                            force(pduOutletRecord(g, b, u, o));
                    }
                }
                FanUnitRecord &unit = fanUnitRecord(g, b, u);
                if (unit.SearchStatus == u"0" && unit.Enable == u"1") {
                    force(unit);
                    for (int f = 0; f < FanUnitFanCount; ++f) {
                        if (!(fanUnitFanRecord(g, b, u, f).FanID == noValue))
                            force(fanUnitFanRecord(g, b, u, f));
                    }
                }
            }
        }
    }
    return devices;
}

// The devices that still hold the forced stamp: those the pass has not reached yet.
int devicesBehind(int dongles, const ModelText &stamp)
{
    int behind = 0;
    for (int g = 0; g < dongles; ++g) {
        for (int b = 0; b < BoxCount; ++b) {
            behind += mfRecord(g, b).LastLogTime == stamp;
            for (int u = 0; u < UnitCount; ++u) {
                behind += pduRecord(g, b, u).LastLogTime == stamp;
                behind += fanUnitRecord(g, b, u).LastLogTime == stamp;
                for (int o = 0; o < PDUOutletCount; ++o)
                    behind += pduOutletRecord(g, b, u, o).LastLogTime == stamp;
                for (int f = 0; f < FanUnitFanCount; ++f)
                    behind += fanUnitFanRecord(g, b, u, f).LastLogTime == stamp;
            }
        }
    }
    return behind;
}

// The statements of the log tables, which a log pass writes; the others are the polls'.
bool isLogStatement(const StatementKind &kind)
{
    return kind.kind.contains(QStringLiteral("LogGroup"));
}

// One run at one population size.
class LoadRun
{
public:
    LoadRun(int dongles, int windowSeconds, bool statements)
        : dongles_(dongles), windowSeconds_(windowSeconds), statements_(statements)
    { }

    bool run(QTextStream &out);

private:
    void seed();
    void configure(quint16 proxyPort);
    // Builds the main window and drives its start-up steps without the step timer's own
    // intervals; the time until the service is running.
    // stepSeconds, when given, receives the time of each tick by the step it began with.
    double startManager(QMap<int, double> *stepSeconds = nullptr);
    void stopManager();
    // The web paths of the system state, which a reset of the state clears.
    void setWebPaths();
    // Waits until every simulated request has come back a few times and no new request has
    // appeared for a while.
    bool waitForSteadyPolling(int timeoutMs);
    QString serviceState();
    // The first start alone, on the seeded site: its time, connections, statements and memory.
    bool measureStartupAlone(QTextStream &out, DbConnection &admin, bool statements);

    int dongles_;
    int windowSeconds_;
    bool statements_;
    TestDatabase db_;
    test::ProgramFolder folder_;
    Population population_;
    std::unique_ptr<F_VXT> vxt_;
};

void LoadRun::seed()
{
    DbConnection &c = db_.connection();
    const QString digest = DoubleMD5Hex(QStringLiteral("admin"));
    for (int g = 0; g < dongles_; ++g) {
        const QString level = QString::number(g + 1).rightJustified(2, u'0');
        c.execute(QStringLiteral("UPDATE \"tb_IPDGroup\" SET \"Enable\" = '1', \"IPAddress\" = ?, "
                                 "\"DevicePw\" = ?, \"Status\" = '0' WHERE \"GroupLevel\" = ?"),
                  {QHostAddress(firstDongleAddress() + quint32(g)).toString(), digest, level});
        for (int b = 0; b < bench::PopulationHost::BoxesPerDongle; ++b) {
            const QString box = QString::number(b + 1).rightJustified(2, u'0');
            // Every column filled, as the manager's own rows are, with the log interval it
            // gives a new box.
            c.execute(
                QStringLiteral("INSERT INTO \"tb_MF\" SELECT \"GroupID\" || ?, \"GroupID\", ?, "
                               "'-', '1', '-', '-', '600', '0', '0', '0', "
                               "'2024/03/07 14:05:09', '0', '0' FROM \"tb_IPDGroup\" "
                               "WHERE \"GroupLevel\" = ?"),
                {box, box, level});
        }
    }
}

void LoadRun::setWebPaths()
{
    SystemState &state = systemState();
    state.ApachePort = QStringLiteral("8080");
    state.ApacheWebPath = folder_.file(QStringLiteral("www/"));
    // No web server: the manager leaves the site's files alone.
    state.ApachePath = folder_.file(QStringLiteral("apache/"));
    state.WebBrowserPath = QStringLiteral("#NULL");
}

void LoadRun::configure(quint16 proxyPort)
{
    // The manager reaches the database through the relay that counts the round trips.
    test::ManagerSettings manager(folder_.path(), db_);
    manager.host = relayAddress();
    manager.port = QString::number(proxyPort);
    manager.odbcConnectionString
        = QStringLiteral("Driver={PostgreSQL UNICODE};Server=%1;Port=%2;Database=%3;Uid=%4;Pwd=%5;")
              .arg(manager.host, manager.port, db_.name(), qEnvironmentVariable("PGUSER"),
                   qEnvironmentVariable("PGPASSWORD"));
    manager.trackLog = false;
    test::setUpManagerSettings(manager);
    setWebPaths();
}

double LoadRun::startManager(QMap<int, double> *stepSeconds)
{
    resetDeviceModel();
    resetSystemState();
    setWebPaths();
    vxt_ = std::make_unique<F_VXT>();
    vxt_->shell.openDefaultBrowser = [](const QString &) {
        return true;
    };
    vxt_->shell.startBrowser = [](const QStringList &) {
        return true;
    };
    const SystemState &state = systemState();
    QElapsedTimer clock;
    clock.start();
    vxt_->Form_Load();
    {
        const QSignalBlocker blocker(vxt_->Timer1);
        while (vxt_->Timer1.isActive() && state.StartupStep < 99) {
            const qint64 tickStart = clock.nsecsElapsed();
            const int step = state.StartupStep + 1;
            vxt_->Timer1_Timer();
            if (stepSeconds)
                (*stepSeconds)[step] += (clock.nsecsElapsed() - tickStart) / 1e9;
        }
    }
    return clock.nsecsElapsed() / 1e9;
}

void LoadRun::stopManager()
{
    if (!vxt_)
        return;
    for (qint16 g = 0; g < GroupCount; ++g) {
        if (U_IPD *link = vxt_->link(g))
            link->ToStop_IPD();
    }
    vxt_.reset();
    runFor(200);
}

QString LoadRun::serviceState()
{
    DbRowSet rows = db_.connection().query(
        QStringLiteral("SELECT \"Value\" FROM \"tb_SystemStatus\" WHERE \"Idx\" = 'Service'"));
    return rows.atEnd() ? QString() : rows.value(QStringLiteral("Value"));
}

bool LoadRun::waitForSteadyPolling(int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    double lastRequests = -1;
    int steady = 0;
    // A box's first scan goes before any poll of its channel, and an older PDU's newer-protocol
    // probe waits out its resend: the requests stand still for seconds long before every box
    // is read. Polling is steady only once every dongle is logged in and no request is queued.
    const auto firstScansDone = [this] {
        for (qint16 g = 0; g < dongles_; ++g) {
            const U_IPD *ipd = vxt_->link(g);
            if (ipdGroupRecord(g).Status != u"1" || ipd == nullptr
                || !ipd->requestOrder(2).isEmpty() || !ipd->requestOrder(3).isEmpty())
                return false;
        }
        return true;
    };
    // A PDU's first data reads fill its outlets after its scan, with the same requests as its
    // polls: polling is steady only once no outlet, circuit, sensor or fan has changed for a
    // while. Their stamps are the manager's "yyyy/MM/dd HH:mm:ss", so the latest is the largest.
    const auto latestPartChange = [this] {
        QString latest;
        const auto take = [&latest](const ModelText &stamp) {
            if (stamp != u"-")
                latest = std::max(latest, stamp.toString());
        };
        for (int g = 0; g < dongles_; ++g) {
            for (int b = 0; b < BoxCount; ++b) {
                for (int u = 0; u < UnitCount; ++u) {
                    for (int o = 0; o < PDUOutletCount; ++o)
                        take(pduOutletRecord(g, b, u, o).LastDateModified);
                    for (int c = 0; c < PDUCircuitCount; ++c)
                        take(pduCircuitRecord(g, b, u, c).LastDateModified);
                    for (int s = 0; s < PDUSensorCount; ++s)
                        take(pduSensorRecord(g, b, u, s).LastDateModified);
                    for (int f = 0; f < FanUnitFanCount; ++f)
                        take(fanUnitFanRecord(g, b, u, f).LastDateModified);
                    for (int s = 0; s < FanUnitSensorCount; ++s)
                        take(fanUnitSensorRecord(g, b, u, s).LastDateModified);
                }
            }
        }
        return latest;
    };
    QString lastChange;
    while (clock.elapsed() < timeoutMs) {
        runFor(2000);
        const Report report = population_.ask("report");
        const double requests = report.value(QStringLiteral("requests"));
        const QString change = latestPartChange();
        steady
            = requests == lastRequests && requests > 0 && change == lastChange && firstScansDone()
            ? steady + 1
            : 0;
        lastRequests = requests;
        lastChange = change;
        QTextStream(stderr) << "  polling: " << report.value(QStringLiteral("info_queries"))
                            << " info queries, "
                            << report.value(QStringLiteral("channel_connections")) << " channels, "
                            << requests << " requests, median count "
                            << report.value(QStringLiteral("median_count")) << " (polls "
                            << report.value(QStringLiteral("repeat_median_count")) << "), cycle "
                            << report.value(QStringLiteral("cycle_median_ms")) << " ms\n";
        if (steady >= 3 && report.value(QStringLiteral("repeat_median_count")) >= 3)
            return true;
    }
    return false;
}

QString fixed(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

bool LoadRun::measureStartupAlone(QTextStream &out, DbConnection &admin, bool statements)
{
    // The checks of steps 5 and 7 pause 1 ms after each of their 150 tables and 800 boxes: a
    // wait of their own, measured here to be counted apart.
    QElapsedTimer pauseClock;
    pauseClock.start();
    for (int i = 0; i < 100; ++i)
        QThread::msleep(1);
    const double pauses = 950 * (pauseClock.nsecsElapsed() / 1e9) / 100;
    if (statements)
        resetStatements(admin);
    const double connectionsBefore = population_.ask("report").value(QStringLiteral("connections"));
    const ProcessTimes timesBefore = ProcessTimes::of(RUSAGE_SELF);
    QMap<int, double> stepSeconds;
    const double startup = startManager(&stepSeconds);
    const double cpu = (ProcessTimes::of(RUSAGE_SELF) - timesBefore).cpu();
    const double connectionsOpened
        = population_.ask("report").value(QStringLiteral("connections")) - connectionsBefore;
    const double rss = memoryMiB("VmRSS:");
    QList<StatementKind> kinds;
    if (statements)
        kinds = readStatements(admin);
    const QString service = serviceState();
    stopManager();
    population_.stop();

    double calls = 0;
    double serverMs = 0;
    for (const StatementKind &k : kinds) {
        calls += k.calls;
        serverMs += k.serverMs;
    }
    out << "\n== " << dongles_ << " dongles: start-up alone (boxes stored, no devices yet) ==\n";
    const auto row = [&](const QString &figure, const QString &value, const QString &target,
                         const QString &reference) {
        out << "  " << figure.leftJustified(46) << value.rightJustified(12) << "  "
            << target.leftJustified(14) << reference << "\n";
    };
    row(QStringLiteral("start-up work to Service \"") + service + QStringLiteral("\" (s)"),
        fixed(startup, 2), QStringLiteral("< 5"),
        QStringLiteral("+ 11 s of the step timer; CPU ") + fixed(cpu, 2) + QStringLiteral(" s"));
    row(QStringLiteral("  of which the checks' 950 pauses of 1 ms (s)"), fixed(pauses, 2),
        QStringLiteral("-"), QStringLiteral("measured apart"));
    const auto stepRow = [&](int step, const char *what) {
        row(QStringLiteral("  step %1, %2 (s)").arg(step).arg(QLatin1StringView(what)),
            fixed(stepSeconds.value(step), 2), QStringLiteral("-"), QStringLiteral("-"));
    };
    stepRow(3, "schema check");
    stepRow(5, "kWh column check");
    stepRow(7, "default schedule rows");
    stepRow(10, "loading procedure");
    row(QStringLiteral("connections opened at start-up"), fixed(connectionsOpened, 0),
        QStringLiteral("reuse"), QStringLiteral("-"));
    if (statements)
        row(QStringLiteral("start-up statements / server ms"), fixed(calls, 0), QStringLiteral("-"),
            fixed(serverMs, 0) + QStringLiteral(" ms on the server"));
    row(QStringLiteral("resident memory after start-up (MiB)"), fixed(rss, 0),
        QStringLiteral("< 200"), QStringLiteral("-"));
    if (statements) {
        out << "  start-up statements by kind (calls, server ms):\n";
        for (qsizetype i = 0; i < kinds.size() && i < 8; ++i)
            out << "    " << kinds[i].kind.leftJustified(40) << " " << fixed(kinds[i].calls, 0)
                << "  " << fixed(kinds[i].serverMs, 0) << "\n";
    }
    out.flush();
    return true;
}

bool LoadRun::run(QTextStream &out)
{
    if (!db_.available()) {
        out << "no database server: " << db_.reason() << "\n";
        return false;
    }
    if (!QFile::copy(QStringLiteral(VXT_SCHEMA_TEMPLATE_FILE),
                     folder_.file(QStringLiteral("VXT-03_DBSchema.ini")))
        || !QDir().mkpath(folder_.file(QStringLiteral("www")))
        || !QDir().mkpath(folder_.file(QStringLiteral("EmailServ/Cache")))) {
        out << "cannot lay out the program folder\n";
        return false;
    }
    seed();
    if (!population_.start(dongles_)) {
        out << "the population process did not start\n";
        return false;
    }
    configure(population_.proxyPort());
    DbConnection &admin = db_.connection();
    const bool statements = statements_ && statementStatistics(admin);
    if (startupAlone)
        return measureStartupAlone(out, admin, statements);

    // First start on a site whose devices are not stored yet: every reply's first arrival
    // writes its rows.
    QElapsedTimer total;
    total.start();
    QTextStream(stderr) << dongles_ << " dongles: first start\n";
    const double firstStart = startManager();
    QTextStream(stderr) << "  started in " << firstStart << " s; process "
                        << vxt_->lbx_GroupProcess.join(u',') << " alive "
                        << vxt_->lbx_GroupAlive.join(u',') << "\n";
    // The steady-state window: the CPU, statements and answers of the running manager.
    struct Window
    {
        ProcessTimes times;
        double seconds = 0;
        ServerCounts counts;
        double rss = 0;
        double peak = 0;
        Report before;
        Report after;
        QList<StatementKind> statements;
        QList<StatementKind> texts;
    };
    const auto answeredOf = [](const Window &w) {
        return w.after.value(QStringLiteral("answered_box"))
            + w.after.value(QStringLiteral("answered_pdu"))
            + w.after.value(QStringLiteral("answered_fan"));
    };
    // Held while the counts are reset and read: the population's counts and the server's are
    // then taken at one moment of the manager's.
    const auto openWindow = [&](Window &w) {
        if (statements)
            resetStatements(admin);
        w.counts = serverCounts(admin);
        w.before = population_.ask("reset", Population::Manager::Holds);
        w.times = ProcessTimes::of(RUSAGE_SELF);
    };
    const auto closeWindow = [&](Window &w, const QElapsedTimer &window) {
        w.times = ProcessTimes::of(RUSAGE_SELF) - w.times;
        w.seconds = window.nsecsElapsed() / 1e9;
        w.after = population_.ask("report", Population::Manager::Holds);
        w.counts = serverCounts(admin) - w.counts;
        if (statements) {
            w.statements = readStatements(admin);
            w.texts = readStatementTexts(admin, 6);
        }
        w.rss = memoryMiB("VmRSS:");
        w.peak = memoryMiB("VmHWM:");
    };
    const auto measureWindow = [&] {
        Window w;
        // The requests in flight at the start (counted before the window, their statements in
        // it) then match those at the end (counted in it, their statements after it), as the
        // window holds whole poll cycles.
        openWindow(w);
        QElapsedTimer window;
        window.start();
        runFor(windowSeconds_ * 1000);
        // A box's EC box, PDU and fan unit requests come in the order of its poll loop, so
        // their mix, and with it the cost of a request, is the loop's own only over whole
        // cycles: the window runs on to the next whole number of cycles.
        const double cycleMs = population_.ask("report").value(QStringLiteral("cycle_median_ms"));
        if (cycleMs > 0) {
            const double elapsedMs = double(window.nsecsElapsed()) / 1e6;
            runFor(int(std::ceil(elapsedMs / cycleMs) * cycleMs - elapsedMs));
        }
        closeWindow(w, window);
        return w;
    };
    // One log interval's rows, written in one pass as the log timer does when the interval
    // ends: every device's last row is put back, and the pass is measured while the polls go
    // on.
    struct LogPass
    {
        Window w;
        int devices = 0;
        int behind = 0;
    };
    const auto measureLogPass = [&] {
        LogPass pass;
        openWindow(pass.w);
        QElapsedTimer window;
        window.start();
        ModelText stamp;
        pass.devices = forceLogPass(dongles_, stamp);
        int behind = pass.devices;
        QElapsedTimer still;
        still.start();
        while (behind > 0 && window.elapsed() < 1800000 && still.elapsed() < 60000) {
            runFor(250);
            const int now = devicesBehind(dongles_, stamp);
            if (now < behind)
                still.restart();
            behind = now;
        }
        pass.behind = behind;
        closeWindow(pass.w, window);
        return pass;
    };

    // Eight boxes a channel, each with two older PDUs whose probes wait 2 x 10 s: minutes.
    const bool firstSteady = waitForSteadyPolling(900000);
    const double firstFill = total.nsecsElapsed() / 1e9;

    // The same manager on the same server, first as the server keeps its data (fsync on),
    // then with fsync off; pgbench's reference is taken in each, on both sides of the poll
    // window. A log pass leads, so the poll window after it holds no log row of the manager's
    // own intervals.
    struct Phase
    {
        QString fsync;
        QString commit; // the server's synchronous_commit
        Window polls;
        LogPass logs;
        std::optional<PgbenchInserts> before; // pgbench right before the poll window
        std::optional<PgbenchInserts> after; // and right after it
        std::optional<PgbenchInserts> reference; // their mean
        std::optional<PgbenchInserts> paced; // pgbench at the window's request rate, after it
    };
    QList<Phase> phases;
    for (const QString &fsync : {QStringLiteral("on"), QStringLiteral("off")}) {
        if (!setServerFsync(admin, fsync)) {
            if (phases.isEmpty())
                out << "  (the server refuses ALTER SYSTEM: one phase, as the server runs)\n";
            if (!phases.isEmpty())
                break;
        }
        Phase phase;
        phase.fsync = serverSetting(admin, QStringLiteral("fsync"));
        phase.commit = serverSetting(admin, QStringLiteral("synchronous_commit"));
        QTextStream(stderr) << "  fsync " << phase.fsync << ": log pass\n";
        phase.logs = measureLogPass();
        QTextStream(stderr) << "  fsync " << phase.fsync << ": " << phase.logs.devices
                            << " devices logged in " << phase.logs.w.seconds << " s; poll window\n";
        // The machine's speed and the server's commit in the same state, in pgbench's own
        // CPU and time per row, on both sides of the window. The server publishes a session's
        // counts up to a second or two late: the pass's and pgbench's commits would land in
        // the window.
        runFor(3000);
        phase.before = pgbenchInserts(db_);
        runFor(3000);
        phase.polls = measureWindow();
        phase.after = pgbenchInserts(db_);
        phase.reference = meanOf(phase.before, phase.after);
        // The manager sleeps about once a request and wakes to a machine that ran something
        // else meanwhile; pgbench at its rate pays the same for each insert.
        phase.paced = pgbenchInserts(
            db_, std::max(1, int(std::lround(answeredOf(phase.polls) / phase.polls.seconds))));
        phases.append(phase);
        if (phase.fsync != fsync)
            break;
    }
    setServerFsync(admin, QString());
    // A manager started again in this process does not take up polling (a new process does),
    // so the windows are taken on the first one.
    stopManager();

    // Start-up at full population.
    if (statements)
        resetStatements(admin);
    const double connectionsBefore = population_.ask("report").value(QStringLiteral("connections"));
    const double startup = startManager();
    const double connectionsOpened
        = population_.ask("report").value(QStringLiteral("connections")) - connectionsBefore;
    const QString service = serviceState();
    QList<StatementKind> startupStatements;
    if (statements)
        startupStatements = readStatements(admin);
    QTextStream(stderr) << "  second start in " << startup << " s, service " << service << "\n";
    stopManager();
    population_.stop();
    const std::optional<double> newConnectionMs = pgbenchNewConnectionMs(db_);

    const int boxes = dongles_ * bench::PopulationHost::BoxesPerDongle;
    out << "\n== " << dongles_ << " dongles: " << boxes << " EC boxes, "
        << boxes * bench::PopulationHost::PdusPerBox << " PDUs, "
        << boxes * bench::PopulationHost::FanUnitsPerBox << " fan units ==\n";
    // One value a phase, the durable one first.
    const auto row = [&](const QString &figure, const std::function<QString(const Phase &)> &value,
                         const QString &target, const QString &reference) {
        out << "  " << figure.leftJustified(46);
        for (const Phase &phase : phases)
            out << value(phase).rightJustified(12);
        out << "  " << target.leftJustified(14) << reference << "\n";
    };
    const auto same = [](const QString &text) {
        return [text](const Phase &) {
            return text;
        };
    };
    const auto delta = [](const Window &w, const char *key) {
        return w.after.value(QLatin1String(key)) - w.before.value(QLatin1String(key));
    };
    // Statements of the window: of the log tables, and of the rest (the polls').
    const auto callsOf = [](const Window &w, bool logs) {
        double calls = 0;
        for (const StatementKind &k : w.statements) {
            if (isLogStatement(k) == logs)
                calls += k.calls;
        }
        return calls;
    };
    // Every statement of the manager's is its own transaction: its commits, counted as they
    // run (the server's transaction counts come late); and those that write.
    const auto commitsPerSecond = [](const Window &w, bool writes) {
        double calls = 0;
        for (const StatementKind &k : w.statements) {
            const QString verb = k.kind.section(u' ', 0, 0);
            // The log rows go in through a WITH statement that inserts.
            if (!writes || (verb != u"SELECT" && verb != u"SHOW" && verb != u"SET"))
                calls += k.calls;
        }
        return fixed(w.seconds > 0 ? calls / w.seconds : 0, 0);
    };
    const auto perRequest = [&](const Window &w, double value) {
        const double answered = answeredOf(w);
        return answered > 0 ? value / answered : 0;
    };
    const auto waitShare = [&](const Window &w) {
        return fixed(100 * delta(w, "server_wait_ms") / (w.seconds * 1000), 1);
    };

    out << "  " << QStringLiteral("figure").leftJustified(46);
    for (const Phase &phase : phases)
        out << (QStringLiteral("fsync ") + phase.fsync).rightJustified(12);
    out << "  " << QStringLiteral("target").leftJustified(14) << "reference\n";
    out << "  " << QStringLiteral("server's synchronous_commit / the manager's").leftJustified(46);
    for (const Phase &phase : phases)
        out << (phase.commit + u'/'
                + storeSynchronousCommit(folder_.file(QStringLiteral("Config.ini"))))
                   .rightJustified(12);
    out << "\n  poll window (" << fixed(phases.isEmpty() ? 0 : phases[0].polls.seconds, 0)
        << " s, whole poll cycles; log rows counted apart)\n";
    row(
        QStringLiteral("poll cycle per box, median (ms)"),
        [](const Phase &p) {
            return fixed(p.polls.after.value(QStringLiteral("cycle_median_ms")), 0);
        },
        QStringLiteral("-"),
        QStringLiteral("device-bound minimum ")
            + fixed(phases.isEmpty()
                        ? 0
                        : phases[0].polls.after.value(QStringLiteral("minimum_median_ms")),
                    0)
            + QStringLiteral(" ms"));
    row(
        QStringLiteral("poll cycle per box, slowest (ms)"),
        [](const Phase &p) {
            return fixed(p.polls.after.value(QStringLiteral("cycle_max_ms")), 0);
        },
        QStringLiteral("-"), QStringLiteral("boxes polled of ") + QString::number(boxes));
    row(
        QStringLiteral("answered requests per s"),
        [&](const Phase &p) { return fixed(answeredOf(p.polls) / p.polls.seconds, 1); },
        QStringLiteral("-"), QStringLiteral("box, PDU and fan unit requests"));
    row(
        QStringLiteral("requests the devices left unanswered"),
        [](const Phase &p) { return fixed(p.polls.after.value(QStringLiteral("unanswered")), 0); },
        QStringLiteral("-"), QStringLiteral("in the window"));
    row(
        QStringLiteral("manager CPU per answered request (ms)"),
        [&](const Phase &p) { return fixed(perRequest(p.polls, p.polls.times.cpu() * 1000), 3); },
        QStringLiteral("<= 0.25"), QStringLiteral("user and system"));
    // The manager's CPU per request in pgbench's client CPU per insert.
    const auto ratioTo = [&](const Phase &p, const std::optional<PgbenchInserts> &r) {
        return r && r->clientCpuMsPerRow > 0
            ? fixed(perRequest(p.polls, p.polls.times.cpu() * 1000) / r->clientCpuMsPerRow, 1)
            : QStringLiteral("n/a");
    };
    row(
        QStringLiteral("  in pgbench's client CPU per insert"),
        [&](const Phase &p) { return ratioTo(p, p.reference); }, QStringLiteral("-"),
        QStringLiteral("pgbench around the window, same server state"));
    const auto pgbenchCpu = [](const std::optional<PgbenchInserts> &r) {
        return r ? fixed(r->clientCpuMsPerRow, 4) : QStringLiteral("n/a");
    };
    row(
        QStringLiteral("  pgbench client CPU per insert (ms)"),
        [&](const Phase &p) { return pgbenchCpu(p.reference); }, QStringLiteral("-"),
        QStringLiteral("one connection, 10-column text rows; mean of"));
    row(
        QStringLiteral("      before the window (ms)"),
        [&](const Phase &p) { return pgbenchCpu(p.before); }, QStringLiteral("-"),
        QStringLiteral("5 s each"));
    row(
        QStringLiteral("      after the window (ms)"),
        [&](const Phase &p) { return pgbenchCpu(p.after); }, QStringLiteral("-"),
        QStringLiteral("-"));
    const auto pgbenchSplit = [](const std::optional<PgbenchInserts> &r) {
        return r ? fixed(r->clientUserMsPerRow, 3) + u'/'
                + fixed(r->clientCpuMsPerRow - r->clientUserMsPerRow, 3)
                 : QStringLiteral("n/a");
    };
    row(
        QStringLiteral("      of it user / system (ms)"),
        [&](const Phase &p) { return pgbenchSplit(p.reference); }, QStringLiteral("-"),
        QStringLiteral("the mean's"));
    row(
        QStringLiteral("  pgbench at the manager's request rate (ms)"),
        [&](const Phase &p) { return pgbenchCpu(p.paced); }, QStringLiteral("-"),
        QStringLiteral("client CPU per insert, 10 s after the second"));
    row(
        QStringLiteral("      of it user / system (ms)"),
        [&](const Phase &p) { return pgbenchSplit(p.paced); }, QStringLiteral("-"),
        QStringLiteral("a sleep between inserts"));
    row(
        QStringLiteral("    the manager's CPU per request in it"),
        [&](const Phase &p) { return ratioTo(p, p.paced); }, QStringLiteral("-"),
        QStringLiteral("-"));
    row(
        QStringLiteral("  manager user / system per request (ms)"),
        [&](const Phase &p) {
            return fixed(perRequest(p.polls, p.polls.times.user * 1000), 3) + u'/'
                + fixed(perRequest(p.polls, p.polls.times.system * 1000), 3);
        },
        QStringLiteral("-"), QStringLiteral("the CPU per request in two"));
    row(
        QStringLiteral("  manager sleeps per request"),
        [&](const Phase &p) { return fixed(perRequest(p.polls, p.polls.times.waits), 2); },
        QStringLiteral("-"), QStringLiteral("its threads' waits, all kinds"));
    row(
        QStringLiteral("  manager CPU, % of one core"),
        [](const Phase &p) { return fixed(100 * p.polls.times.cpu() / p.polls.seconds, 1); },
        QStringLiteral("-"), QStringLiteral("-"));
    row(
        QStringLiteral("manager commits per s / of writes"),
        [&](const Phase &p) {
            return commitsPerSecond(p.polls, false) + u'/' + commitsPerSecond(p.polls, true);
        },
        QStringLiteral("-"), QStringLiteral("each statement its own transaction"));
    row(
        QStringLiteral("  WAL flushes to disk per s"),
        [](const Phase &p) { return fixed(p.polls.counts.walSyncs / p.polls.seconds, 0); },
        QStringLiteral("-"), QStringLiteral("the server's, all sessions"));
    row(
        QStringLiteral("  pgbench inserts per s"),
        [](const Phase &p) {
            return p.reference ? fixed(p.reference->rowsPerSecond, 0) : QStringLiteral("n/a");
        },
        QStringLiteral("-"), QStringLiteral("each its own commit, synchronous_commit on"));
    row(
        QStringLiteral("thread's time waiting on the server (%)"),
        [&](const Phase &p) { return waitShare(p.polls); }, QStringLiteral("< 10 at 50"),
        QStringLiteral("at the relay, all its connections"));
    row(
        QStringLiteral("  server wait per round trip (ms)"),
        [&](const Phase &p) {
            const double trips = delta(p.polls, "round_trips");
            return fixed(trips > 0 ? delta(p.polls, "server_wait_ms") / trips : 0, 3);
        },
        QStringLiteral("-"), QStringLiteral("-"));
    if (statements) {
        row(
            QStringLiteral("statements per reply, polls"),
            [&](const Phase &p) { return fixed(perRequest(p.polls, callsOf(p.polls, false)), 3); },
            QStringLiteral("<= 1 / change"), QStringLiteral("no log row"));
        row(
            QStringLiteral("  log statements in the window"),
            [&](const Phase &p) { return fixed(callsOf(p.polls, true), 0); }, QStringLiteral("-"),
            QStringLiteral("not in the figure above"));
    }
    row(
        QStringLiteral("server round trips per reply"),
        [&](const Phase &p) {
            return fixed(perRequest(p.polls, delta(p.polls, "round_trips")), 3);
        },
        QStringLiteral("1 / statement"), QStringLiteral("-"));
    row(
        QStringLiteral("server transactions per reply"),
        [&](const Phase &p) { return fixed(perRequest(p.polls, p.polls.counts.transactions), 3); },
        QStringLiteral("-"), QStringLiteral("-"));

    out << "  log pass (every device's row of one log interval, polls going on)\n";
    row(
        QStringLiteral("devices logged / left behind"),
        [](const Phase &p) {
            return QString::number(p.logs.devices - p.logs.behind) + u'/'
                + QString::number(p.logs.behind);
        },
        QStringLiteral("-"), QStringLiteral("boxes, PDUs, outlets, fan units, fans"));
    row(
        QStringLiteral("pass time (s)"), [](const Phase &p) { return fixed(p.logs.w.seconds, 1); },
        QStringLiteral("< 600"), QStringLiteral("the log interval"));
    row(
        QStringLiteral("manager commits per s / of writes"),
        [&](const Phase &p) {
            return commitsPerSecond(p.logs.w, false) + u'/' + commitsPerSecond(p.logs.w, true);
        },
        QStringLiteral("-"), QStringLiteral("-"));
    row(
        QStringLiteral("thread's time waiting on the server (%)"),
        [&](const Phase &p) { return waitShare(p.logs.w); }, QStringLiteral("-"),
        QStringLiteral("-"));
    row(
        QStringLiteral("manager CPU, % of one core"),
        [](const Phase &p) { return fixed(100 * p.logs.w.times.cpu() / p.logs.w.seconds, 1); },
        QStringLiteral("-"), QStringLiteral("-"));
    if (statements) {
        row(
            QStringLiteral("log statements per device"),
            [&](const Phase &p) {
                const double logged = p.logs.devices - p.logs.behind;
                return fixed(logged > 0 ? callsOf(p.logs.w, true) / logged : 0, 3);
            },
            QStringLiteral("-"), QStringLiteral("key, count, trim and insert of its row"));
        // The polls of a whole interval and its one pass.
        row(
            QStringLiteral("statements per reply over a log interval"),
            [&](const Phase &p) {
                const double seconds = 600;
                const double replies = answeredOf(p.polls) / p.polls.seconds * seconds;
                const double calls
                    = callsOf(p.polls, false) / p.polls.seconds * seconds + callsOf(p.logs.w, true);
                return fixed(replies > 0 ? calls / replies : 0, 3);
            },
            QStringLiteral("-"), QStringLiteral("600 s of polls and one pass"));
    }

    out << "  start-up and memory (durable server)\n";
    row(QStringLiteral("start-up work to Service \"") + service + QStringLiteral("\" (s)"),
        same(fixed(startup, 2)), QStringLiteral("< 5"),
        QStringLiteral("+ 11 s of the step timer; first start ") + fixed(firstStart, 2)
            + QStringLiteral(" s"));
    row(QStringLiteral("connections opened at start-up"), same(fixed(connectionsOpened, 0)),
        QStringLiteral("reuse"), QStringLiteral("-"));
    if (newConnectionMs)
        row(QStringLiteral("  as new connections in pgbench (s)"),
            same(fixed(connectionsOpened * *newConnectionMs / 1000, 2)), QStringLiteral("-"),
            fixed(*newConnectionMs, 1)
                + QStringLiteral(" ms a connection with the kWh check's query"));
    row(
        QStringLiteral("resident memory (MiB)"),
        [](const Phase &p) { return fixed(p.polls.rss, 0); }, QStringLiteral("< 200"),
        QStringLiteral("peak ")
            + fixed(phases.isEmpty()
                        ? 0
                        : std::max(phases.back().polls.peak, phases.back().logs.w.peak),
                    0)
            + QStringLiteral(" MiB"));
    if (statements) {
        double startupCalls = 0;
        double startupMs = 0;
        for (const StatementKind &k : startupStatements) {
            startupCalls += k.calls;
            startupMs += k.serverMs;
        }
        row(QStringLiteral("start-up statements / server ms"), same(fixed(startupCalls, 0)),
            QStringLiteral("-"), fixed(startupMs, 0) + QStringLiteral(" ms on the server"));
        if (!phases.isEmpty()) {
            const Window &w = phases[0].polls;
            out << "  poll window's statements by kind (calls in " << fixed(w.seconds, 0)
                << " s, durable):\n";
            for (qsizetype i = 0; i < w.statements.size() && i < 8; ++i)
                out << "    " << w.statements[i].kind.leftJustified(40) << " "
                    << fixed(w.statements[i].calls, 0) << "\n";
            out << "  most called statements of the poll window:\n";
            for (const StatementKind &t : w.texts)
                out << "    " << fixed(t.calls, 0).rightJustified(7) << "  " << t.kind << "\n";
            const Window &l = phases[0].logs.w;
            out << "  log pass's statements by kind (calls in " << fixed(l.seconds, 0)
                << " s, durable):\n";
            for (qsizetype i = 0; i < l.statements.size() && i < 8; ++i)
                out << "    " << l.statements[i].kind.leftJustified(40) << " "
                    << fixed(l.statements[i].calls, 0) << "\n";
        }
        out << "  start-up statements by kind (calls, server ms):\n";
        for (qsizetype i = 0; i < startupStatements.size() && i < 8; ++i)
            out << "    " << startupStatements[i].kind.leftJustified(40) << " "
                << fixed(startupStatements[i].calls, 0) << "  "
                << fixed(startupStatements[i].serverMs, 0) << "\n";
    } else {
        out << "  (no pg_stat_statements on this server: statement counts left out)\n";
    }
    QDir errors(folder_.file(QStringLiteral("Error")));
    QStringList logged;
    QDirIterator files(errors.path(), {QStringLiteral("*.txt")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly))
            logged += QString::fromLatin1(file.readAll())
                          .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
    if (!logged.isEmpty()) {
        out << "  " << logged.size() << " error log lines, first ones:\n";
        for (qsizetype i = 0; i < logged.size() && i < 5; ++i)
            out << "    " << logged[i].left(160) << "\n";
    }
    if (!firstSteady)
        out << "  note: polling did not settle within its bound (first fill " << fixed(firstFill, 0)
            << " s)\n";
    out.flush();
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // As the manager's own program does.
    Clock::keepTimeZoneForTheRun();
    useQtEventLoop();
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    for (qsizetype i = 1; i + 1 < arguments.size(); i += 2) {
        if (arguments[i] == u"--loopback")
            loopbackPrefix = arguments[i + 1];
    }
    if (arguments.size() >= 3 && arguments[1] == u"--population")
        return runPopulation(arguments[2].toInt());

    QList<int> sizes {10, 50};
    int windowSeconds = 20;
    for (qsizetype i = 1; i + 1 < arguments.size(); i += 2) {
        if (arguments[i] == u"--dongles") {
            sizes.clear();
            for (const QString &n : arguments[i + 1].split(u','))
                sizes << n.toInt();
        } else if (arguments[i] == u"--window") {
            windowSeconds = arguments[i + 1].toInt();
        } else if (arguments[i] == u"--measure") {
            startupAlone = arguments[i + 1] == u"startup";
        }
    }
    QTextStream out(stdout);
    out << "load benchmark: the manager against simulated dongles on " << loopbackPrefix << ".x\n";
    {
        TestDatabase db;
        if (db.available()) {
            const std::optional<PgbenchInserts> inserts = pgbenchInserts(db);
            out << "pgbench, one connection, 10-column text row inserts: "
                << (inserts ? fixed(inserts->rowsPerSecond, 0) + QStringLiteral(" rows/s")
                            : QStringLiteral("n/a"))
                << "\n";
        }
    }
    out.flush();
    bool ok = true;
    for (int n : sizes) {
        if (n < 1 || n > GroupCount)
            continue;
        LoadRun run(n, windowSeconds, true);
        ok = run.run(out) && ok;
    }
    return ok ? 0 : 1;
}
