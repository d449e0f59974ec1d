// Log rows written through the store's writers into a database cloned from the template.
//
// Server transactions per row are counted by the server: the transactions committed in the
// bench's database, read from pg_stat_database over a connection to another database once the
// store's connection has closed, less those of an open and close of the store that writes
// nothing. Each statement outside a transaction is at least one of them; the driver's prepare
// and release of a statement add their own.
#include "bench/store/pgbench_reference.h"
#include "foundation/device_model.h"
#include "foundation/system_state.h"
#include "platform/clock.h"
#include "store/synchronous_commit.h"
#include "store/u_database.h"
#include "tests/support/test_database.h"

#include <QElapsedTimer>
#include <QThread>
#include <benchmark/benchmark.h>
#include <functional>

using namespace vxt;

namespace {

constexpr int Rows = 10000;

QString two(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// A configured model: every box, PDU and fan unit of group 0 carries its levels and a few
// readings, so the rows are of a realistic size.
void fillModel()
{
    resetDeviceModel();
    resetSystemState();
    for (int box = 0; box < BoxCount; ++box) {
        MFRecord &mf = mfRecord(0, box);
        mf.MFLevel = two(box + 1);
        mf.Name = QStringLiteral("Rack %1").arg(box + 1);
        for (int unit = 0; unit < UnitCount; ++unit) {
            pduRecord(0, box, unit).PDULevel = two(unit + 1);
            pduRecord(0, box, unit).RTCStatus = QStringLiteral("5");
            fanUnitRecord(0, box, unit).FanUnitLevel = two(unit + 1);
            for (int outlet = 0; outlet < PDUOutletCount; ++outlet)
                pduOutletRecord(0, box, unit, outlet).OutletLevel = two(outlet + 1);
            for (int fan = 0; fan < FanUnitFanCount; ++fan)
                fanUnitFanRecord(0, box, unit, fan).FanLevel = two(fan + 1);
            for (int circuit = 0; circuit < PDUCircuitCount; ++circuit) {
                pduCircuitRecord(0, box, unit, circuit).LoadAmp = QStringLiteral("12.5");
                systemState().CircuitKWhTotal(0, box, unit, circuit) = QStringLiteral("00000042");
            }
        }
    }
}

// Transactions committed so far in the database, once the count has stopped moving (the
// server publishes a closed connection's counts shortly after it ends).
qint64 settledTransactions(DbConnection &observer, const QString &database)
{
    qint64 last = -1;
    for (int attempt = 0; attempt < 100; ++attempt) {
        DbRowSet rows = observer.query(
            QStringLiteral("SELECT xact_commit + xact_rollback AS n FROM pg_stat_database "
                           "WHERE datname = ?"),
            {database});
        const qint64 now = rows.value(QStringLiteral("n")).toLongLong();
        if (now == last)
            return now;
        last = now;
        QThread::msleep(700);
    }
    return last;
}

// pgbench's single-connection insert rate on the same server: a row of 10 text columns with
// an md5 key, one insert per transaction, committed as the store's connection commits.
double referenceInsertRate(DbConnection &conn, const QString &database, QString &error)
{
    QStringList columns {QStringLiteral("\"Idx\" varchar(32) PRIMARY KEY")};
    QStringList values {QStringLiteral("md5(random()::text)")};
    for (int i = 1; i < 10; ++i) {
        columns << QStringLiteral("\"C%1\" varchar(255)").arg(i);
        values << QStringLiteral("'value %1'").arg(i);
    }
    conn.execute(QStringLiteral("CREATE TABLE bench_reference (%1)").arg(columns.join(u',')));
    const bench::PgbenchFigures figures = bench::runPgbench(
        database,
        QStringLiteral("INSERT INTO bench_reference VALUES (%1);\n").arg(values.join(u',')),
        {QStringLiteral("-T"), QStringLiteral("5")}, storeSynchronousCommit(QString()));
    conn.execute(QStringLiteral("DROP TABLE bench_reference"));
    error = figures.error;
    return figures.transactionsPerSecond;
}

// Runs `rows` writes (one per iteration) on a fresh database and reports rows per second,
// server transactions per row, and the ratio to pgbench's insert rate measured just before.
void runWrites(benchmark::State &state, const std::function<void(DbConnection &)> &seed,
               const std::function<void(U_Database &, int)> &write)
{
    test::TestDatabase db;
    if (!db.available()) {
        state.SkipWithError("no database server");
        return;
    }
    fillModel();
    Clock::setFixed(QDateTime(QDate(2024, 3, 7), QTime(14, 5, 9)));
    {
        DbConnection seeding;
        seeding.open(db.connectionString());
        seed(seeding);
        seeding.close();
    }
    QString referenceError;
    const double reference = [&] {
        DbConnection conn;
        conn.open(db.connectionString());
        return referenceInsertRate(conn, db.name(), referenceError);
    }();
    if (!referenceError.isEmpty()) {
        state.SkipWithError(referenceError.toStdString().c_str());
        return;
    }
    DbConnection observer;
    observer.open(test::connectionStringFor(qEnvironmentVariable("PGDATABASE", "postgres")));

    // What opening and closing the store costs by itself.
    const qint64 start = settledTransactions(observer, db.name());
    {
        U_Database store;
        store.toOpenConn(db.connectionString(), QStringLiteral("P"));
        store.toCloseConn();
    }
    const qint64 opened = settledTransactions(observer, db.name());

    U_Database store;
    store.toOpenConn(db.connectionString(), QStringLiteral("P"));
    int i = 0;
    QElapsedTimer elapsed;
    elapsed.start();
    for (auto _ : state) {
        write(store, i++);
        // Rows of one second would all share the date and time; let the clock run.
        if (i % 50 == 0)
            Clock::advance(1000);
    }
    const double seconds = double(elapsed.nsecsElapsed()) / 1e9;
    store.toCloseConn();
    const qint64 end = settledTransactions(observer, db.name());
    Clock::reset();

    state.counters["rows_per_second"] = benchmark::Counter(double(i), benchmark::Counter::kIsRate);
    state.counters["server_xacts_per_row"] = double(end - opened - (opened - start)) / double(i);
    state.counters["pgbench_rows_per_second"] = reference;
    state.counters["ratio_to_pgbench"] = double(i) / seconds / reference; // target >= 0.5
}

void noSeed(DbConnection &) { }

// Round robin over the log writers, over the 16 boxes and 4 units of group 0: no device
// reaches its limit, so a row costs one statement that counts, finds nothing to trim and
// inserts.
void mixedLogRows(benchmark::State &state)
{
    runWrites(state, noSeed, [](U_Database &store, int i) {
        const qint16 box = qint16((i / 8) % BoxCount);
        const qint16 unit = qint16((i / (8 * BoxCount)) % UnitCount);
        switch (i % 8) {
        case 0:
            store.ToSET_MFLog(0, box);
            break;
        case 1:
            store.ToSET_DoorLog(0, box);
            break;
        case 2:
            store.ToSET_FanUnitLog(0, box, unit);
            break;
        case 3:
            store.ToSET_FanUnitFanLog(0, box, unit, qint16(i % FanUnitFanCount));
            break;
        case 4:
            store.ToSET_PDULog(0, box, unit, QStringLiteral("5"));
            break;
        case 5:
            store.ToSET_PDUSensorLog(0, box, unit);
            break;
        case 6:
            store.ToSET_PDUOutletLog(0, box, unit, qint16(i % PDUOutletCount), QStringLiteral("5"));
            break;
        case 7:
            store.ToSET_PDUkWhLog(0, box, unit, QStringLiteral("5"));
            break;
        }
    });
}
BENCHMARK(mixedLogRows)->Iterations(Rows)->Unit(benchmark::kMicrosecond)->UseRealTime();

// One box at its limit: every row also counts the box's 2001 rows and deletes the oldest one,
// which the server finds in the table's index of the box's rows in order.
void boxLogRowsAtLimit(benchmark::State &state)
{
    runWrites(
        state,
        [](DbConnection &conn) {
            conn.execute(QStringLiteral(
                "INSERT INTO \"tb_MFLogGroup01\" (\"Idx\", \"Date\", \"Time\", \"MFLevel\") "
                "SELECT 'seed' || lpad(i::text, 6, '0'), to_char(date '2020-01-01' + i, "
                "'YYYY/MM/DD'), '12:00:00', '01' FROM generate_series(1, 2001) AS i"));
            // A table that has grown to its limit has long been analyzed by the server's
            // autovacuum; a freshly seeded one has not.
            conn.execute(QStringLiteral("ANALYZE \"tb_MFLogGroup01\""));
        },
        [](U_Database &store, int) { store.ToSET_MFLog(0, 0); });
}
BENCHMARK(boxLogRowsAtLimit)->Iterations(Rows)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
