// The manager at full population: the real main window with its link objects, store and mail
// object against simulated dongles on loopback, on the throw-away database server of the
// benchmark run. It prints one table per population size: the poll cycle, the CPU per answered
// request, the statements and round trips per reply, the start-up, the connections it opened
// and the resident memory, each beside its target and its reference.
//
// The simulated dongles and the relay that counts the database round trips run in a second
// process (this program started with --population N), so that the CPU and memory measured
// here are the manager's own.
//
// Usage: vxt_load_bench [--dongles 10,50] [--window SECONDS] [--loopback 127.0.70]
//                       [--measure startup]
// The window is at least SECONDS (20) long and ends after a whole number of poll cycles.
// The steady-state window is taken on the first manager once its first reads are done; a
// second start on the filled site then gives the start-up figures. "--measure startup" stops
// each run once the first start has brought the service to "1" and prints the start-up alone:
// about a minute for 10 and 50 dongles.

#include "bench/load/population_host.h"
#include "bench/load/round_trip_proxy.h"
#include "bench/store/pgbench_reference.h"
#include "bench/store/process_times.h"
#include "core/f_vxt.h"
#include "foundation/device_model.h"
#include "foundation/encryption.h"
#include "foundation/system_state.h"
#include "platform/clock.h"
#include "platform/db_connection.h"
#include "platform/event_loop.h"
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
#include <QSignalBlocker>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QTimer>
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

void runFor(int ms)
{
    runUntil([] { return false; }, ms);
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
    bench::RoundTripProxy proxy(pgHost, quint16(env("PGPORT", "5432").toUInt()));
    if (!proxy.listen(QHostAddress(relayAddress()))) {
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
                << " round_trips=" << proxy.roundTrips() << "\n";
            out.flush();
        }
    });
    return QCoreApplication::exec();
}

struct PgbenchInserts
{
    double rowsPerSecond = 0;
    double clientCpuMsPerRow = 0; // pgbench's own CPU: the machine's speed at that moment
};

// pgbench on one connection inserting 10-column text rows with an md5 key, for 5 s.
std::optional<PgbenchInserts> pgbenchInserts(TestDatabase &db)
{
    try {
        db.connection().execute(QStringLiteral(
            "CREATE TABLE IF NOT EXISTS load_bench_rows (k text PRIMARY KEY, c1 text, c2 text, "
            "c3 text, c4 text, c5 text, c6 text, c7 text, c8 text, c9 text)"));
    } catch (const Failure &) {
        return std::nullopt;
    }
    const bench::PgbenchFigures figures = bench::runPgbench(
        db.name(),
        QStringLiteral(
            "INSERT INTO load_bench_rows VALUES (md5(random()::text || clock_timestamp()::text), "
            "'2024/03/07', '14:05:09', '01', '1', 'Box 01', 'Rack room', '5', '1', '0');\n"),
        {QStringLiteral("-T"), QStringLiteral("5")});
    if (!figures.error.isEmpty() || figures.runs <= 0)
        return std::nullopt;
    return PgbenchInserts {figures.transactionsPerSecond, figures.clientCpuMs / figures.runs};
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

double transactionsOf(DbConnection &connection)
{
    DbRowSet rows = connection.query(QStringLiteral(
        "SELECT xact_commit + xact_rollback AS n FROM pg_stat_database WHERE datname = "
        "current_database()"));
    return rows.value(QStringLiteral("n")).toDouble();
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
            // Every column filled, as the manager's own rows are.
            c.execute(
                QStringLiteral("INSERT INTO \"tb_MF\" SELECT \"GroupID\" || ?, \"GroupID\", ?, "
                               "'-', '1', '-', '-', '5', '0', '0', '0', "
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
        double transactions = 0;
        double rss = 0;
        double peak = 0;
        Report before;
        Report after;
        QList<StatementKind> statements;
        QList<StatementKind> texts;
    };
    const auto measureWindow = [&] {
        Window w;
        // The counts are reset, and read at the end, with the manager held. The requests in
        // flight at the start (counted before the window, their statements in it) then match
        // those at the end (counted in it, their statements after it), as the window holds
        // whole poll cycles.
        if (statements)
            resetStatements(admin);
        const double transactionsBefore = transactionsOf(admin);
        w.before = population_.ask("reset", Population::Manager::Holds);
        const ProcessTimes timesBefore = ProcessTimes::of(RUSAGE_SELF);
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
        w.times = ProcessTimes::of(RUSAGE_SELF) - timesBefore;
        w.seconds = window.nsecsElapsed() / 1e9;
        w.after = population_.ask("report", Population::Manager::Holds);
        w.transactions = transactionsOf(admin) - transactionsBefore - 1;
        if (statements) {
            w.statements = readStatements(admin);
            w.texts = readStatementTexts(admin, 6);
        }
        w.rss = memoryMiB("VmRSS:");
        w.peak = memoryMiB("VmHWM:");
        return w;
    };

    // Eight boxes a channel, each with two older PDUs whose probes wait 2 x 10 s: minutes.
    const bool firstSteady = waitForSteadyPolling(900000);
    const double firstFill = total.nsecsElapsed() / 1e9;
    // A manager started again in this process does not take up polling (a new process does),
    // so the window is taken on the first one.
    const Window w = measureWindow();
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
    // The machine's speed after the window, in pgbench's own CPU per row.
    const std::optional<PgbenchInserts> reference = pgbenchInserts(db_);
    const std::optional<double> newConnectionMs = pgbenchNewConnectionMs(db_);
    const double cpu = w.times.cpu();
    const double seconds = w.seconds;
    const double transactions = w.transactions;
    const double rss = w.rss;
    const double peak = w.peak;
    const Report &before = w.before;
    const Report &after = w.after;
    const QList<StatementKind> &steadyStatements = w.statements;
    const QList<StatementKind> &steadyTexts = w.texts;

    const double answeredBox = after.value(QStringLiteral("answered_box"));
    const double answeredPdu = after.value(QStringLiteral("answered_pdu"));
    const double answeredFan = after.value(QStringLiteral("answered_fan"));
    const double answered = answeredBox + answeredPdu + answeredFan;
    const double roundTrips
        = after.value(QStringLiteral("round_trips")) - before.value(QStringLiteral("round_trips"));
    const double perReply = answered > 0 ? 1.0 / answered : 0;
    double statementTotal = 0;
    QMap<QString, double> byReplyKind;
    for (const StatementKind &k : steadyStatements) {
        statementTotal += k.calls;
        const QString table = k.kind.section(u' ', 1);
        const QString kind = table.startsWith(QStringLiteral("tb_PDU")) ? QStringLiteral("PDU")
            : table.startsWith(QStringLiteral("tb_FanUnit"))            ? QStringLiteral("fan unit")
            : table.startsWith(QStringLiteral("tb_MF"))                 ? QStringLiteral("EC box")
                                                                        : QStringLiteral("other");
        byReplyKind[kind] += k.calls;
    }

    const int boxes = dongles_ * bench::PopulationHost::BoxesPerDongle;
    out << "\n== " << dongles_ << " dongles: " << boxes << " EC boxes, "
        << boxes * bench::PopulationHost::PdusPerBox << " PDUs, "
        << boxes * bench::PopulationHost::FanUnitsPerBox << " fan units ==\n";
    const auto row = [&](const QString &figure, const QString &value, const QString &target,
                         const QString &reference) {
        out << "  " << figure.leftJustified(46) << value.rightJustified(12) << "  "
            << target.leftJustified(14) << reference << "\n";
    };
    row(QStringLiteral("figure"), QStringLiteral("value"), QStringLiteral("target"),
        QStringLiteral("reference"));
    row(QStringLiteral("poll cycle per box, median (ms)"),
        fixed(after.value(QStringLiteral("cycle_median_ms")), 0), QStringLiteral("-"),
        QStringLiteral("device-bound minimum ")
            + fixed(after.value(QStringLiteral("minimum_median_ms")), 0) + QStringLiteral(" ms"));
    row(QStringLiteral("poll cycle per box, slowest (ms)"),
        fixed(after.value(QStringLiteral("cycle_max_ms")), 0), QStringLiteral("-"),
        QStringLiteral("boxes polled ") + fixed(after.value(QStringLiteral("boxes")), 0)
            + QStringLiteral(" of ") + QString::number(boxes));
    row(QStringLiteral("answered requests per s (box/PDU/fan)"), fixed(answered / seconds, 1),
        QStringLiteral("-"),
        fixed(answeredBox / seconds, 1) + u'/' + fixed(answeredPdu / seconds, 1) + u'/'
            + fixed(answeredFan / seconds, 1));
    row(QStringLiteral("requests the devices left unanswered"),
        fixed(after.value(QStringLiteral("unanswered")), 0), QStringLiteral("-"),
        QStringLiteral("in the window"));
    row(QStringLiteral("manager CPU per answered request (ms)"),
        fixed(answered > 0 ? cpu * 1000 / answered : 0, 3), QStringLiteral("<= 0.25"),
        fixed(100 * cpu / seconds, 1) + QStringLiteral(" % of one core"));
    row(QStringLiteral("  user / system CPU per request (ms)"),
        fixed(answered > 0 ? w.times.user * 1000 / answered : 0, 3) + u'/'
            + fixed(answered > 0 ? w.times.system * 1000 / answered : 0, 3),
        QStringLiteral("-"),
        fixed(answered > 0 ? w.times.waits / answered : 0, 2)
            + QStringLiteral(" sleeps on a wait per request"));
    if (reference && reference->clientCpuMsPerRow > 0 && answered > 0) {
        row(QStringLiteral("  in pgbench's client CPU per insert"),
            fixed(cpu * 1000 / answered / reference->clientCpuMsPerRow, 1), QStringLiteral("-"),
            QStringLiteral("pgbench ") + fixed(reference->clientCpuMsPerRow, 4)
                + QStringLiteral(" ms per row, after the window"));
    }
    if (statements) {
        row(QStringLiteral("statements per reply"), fixed(statementTotal * perReply, 3),
            QStringLiteral("<= 1 / change"),
            fixed(statementTotal / seconds, 1) + QStringLiteral(" per s"));
        for (auto it = byReplyKind.cbegin(); it != byReplyKind.cend(); ++it) {
            const double replies = it.key() == u"PDU" ? answeredPdu
                : it.key() == u"fan unit"             ? answeredFan
                : it.key() == u"EC box"               ? answeredBox
                                                      : answered;
            row(QStringLiteral("  statements per ") + it.key() + QStringLiteral(" reply"),
                fixed(replies > 0 ? it.value() / replies : 0, 3), QStringLiteral("-"),
                fixed(it.value(), 0) + QStringLiteral(" in the window"));
        }
    }
    row(QStringLiteral("server round trips per reply"), fixed(roundTrips * perReply, 3),
        QStringLiteral("1 / statement"), fixed(roundTrips / seconds, 1) + QStringLiteral(" per s"));
    row(QStringLiteral("server transactions per reply"), fixed(transactions * perReply, 3),
        QStringLiteral("-"), fixed(transactions / seconds, 1) + QStringLiteral(" per s"));
    row(QStringLiteral("start-up work to Service \"") + service + QStringLiteral("\" (s)"),
        fixed(startup, 2), QStringLiteral("< 5"),
        QStringLiteral("+ 11 s of the step timer; first start ") + fixed(firstStart, 2)
            + QStringLiteral(" s"));
    row(QStringLiteral("connections opened at start-up"), fixed(connectionsOpened, 0),
        QStringLiteral("reuse"), QStringLiteral("-"));
    if (newConnectionMs)
        row(QStringLiteral("  as new connections in pgbench (s)"),
            fixed(connectionsOpened * *newConnectionMs / 1000, 2), QStringLiteral("-"),
            fixed(*newConnectionMs, 1)
                + QStringLiteral(" ms a connection with the kWh check's query"));
    row(QStringLiteral("resident memory (MiB)"), fixed(rss, 0), QStringLiteral("< 200"),
        QStringLiteral("peak ") + fixed(peak, 0) + QStringLiteral(" MiB"));
    if (statements) {
        double startupCalls = 0;
        double startupMs = 0;
        for (const StatementKind &k : startupStatements) {
            startupCalls += k.calls;
            startupMs += k.serverMs;
        }
        row(QStringLiteral("start-up statements / server ms"), fixed(startupCalls, 0),
            QStringLiteral("-"), fixed(startupMs, 0) + QStringLiteral(" ms on the server"));
        out << "  steady-state statements by kind (calls in " << fixed(seconds, 0) << " s):\n";
        for (qsizetype i = 0; i < steadyStatements.size() && i < 8; ++i)
            out << "    " << steadyStatements[i].kind.leftJustified(40) << " "
                << fixed(steadyStatements[i].calls, 0) << "\n";
        out << "  most called steady-state statements:\n";
        for (const StatementKind &t : steadyTexts)
            out << "    " << fixed(t.calls, 0).rightJustified(7) << "  " << t.kind << "\n";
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
