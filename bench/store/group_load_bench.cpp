// Loading one fully populated dongle group from the database into the model, as the manager
// core loads a dongle's configuration: the boxes, then under each box its PDUs (with their
// circuits, sensors and outlets) and its fan units (with their fans and sensor).
#include "bench/store/pgbench_reference.h"
#include "foundation/device_model.h"
#include "foundation/model_array.h"
#include "platform/clock.h"
#include "store/u_database.h"
#include "tests/support/test_database.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <benchmark/benchmark.h>

using namespace vxt;

namespace {

constexpr int Group = 0; // "01"
// The same moment the fixture sets the clock to.
const QString Stamp = QStringLiteral("2024/03/07 14:05:09");

// Ids are built by chaining these two-digit levels, each one above its index: box 2 of group 0 is
// "0103", its unit 0 is "010301", and circuit 5 of that unit is "01030106". The fixed width holds
// for levels up to 99.
QString two(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// The device tables the load reads.
const QStringList loadedTables {"tb_MF",         "tb_PDU",          "tb_PDUCircuitV1",
                                "tb_PDUSensor",  "tb_PDUOutletV1",  "tb_FanUnit",
                                "tb_FanUnitFan", "tb_FanUnitSensor"};

// Every row of the group written through the store's own writes (each inserts its row).
bool populateGroup(U_Database &store)
{
    // Starts from a reset model, so the fields not set below carry their reset values into the
    // writes. The group id has to be set again after the reset.
    resetDeviceModel();
    ipdGroupRecord(Group).GroupID = two(Group + 1);
    bool ok = true;
    const QStringList enable {QStringLiteral("Enable")};
    const QStringList load {QStringLiteral("LoadAmp")};
    for (int box = 0; box < BoxCount; ++box) {
        // The writes below are handed only indexes and field names, so each record has to be
        // filled in before its ToSET call. Parents come before children, because a child's id
        // begins with the id of its parent.
        MFRecord &mf = mfRecord(Group, box);
        mf.GroupID = two(Group + 1);
        mf.MFLevel = two(box + 1);
        mf.MFID = mf.GroupID + mf.MFLevel;
        mf.Enable = QStringLiteral("1");
        mf.LastDateModified = Stamp;
        // The &= does not short-circuit: a failed write leaves the remaining ones to run, and the
        // result tells only whether all of them succeeded.
        ok &= store.ToSET_MF(Group, box, enable, 1);
        for (int unit = 0; unit < UnitCount; ++unit) {
            PDURecord &pdu = pduRecord(Group, box, unit);
            pdu.MFID = mf.MFID;
            pdu.PDULevel = two(unit + 1);
            pdu.PDUID = pdu.MFID + pdu.PDULevel;
            pdu.Enable = QStringLiteral("1");
            pdu.Name = QStringLiteral("PDU ") + pdu.PDUID;
            pdu.LastDateModified = Stamp;
            ok &= store.ToSET_PDU(Group, box, unit, enable, 1);
            for (int c = 0; c < PDUCircuitCount; ++c) {
                PDUCircuitRecord &r = pduCircuitRecord(Group, box, unit, c);
                r.PDUID = pdu.PDUID;
                r.CircuitLevel = two(c + 1);
                r.CircuitID = r.PDUID + r.CircuitLevel;
                r.LoadAmp = QStringLiteral("12.5");
                r.LastDateModified = Stamp;
                ok &= store.ToSET_PDUCircuitV1(Group, box, unit, c, load, 1);
            }
            for (int o = 0; o < PDUOutletCount; ++o) {
                PDUOutletRecord &r = pduOutletRecord(Group, box, unit, o);
                r.PDUID = pdu.PDUID;
                r.OutletLevel = two(o + 1);
                r.OutletID = r.PDUID + r.OutletLevel;
                r.Name = QStringLiteral("Outlet ") + r.OutletLevel;
                r.LoadAmp = QStringLiteral("0.8");
                r.LastDateModified = Stamp;
                ok &= store.ToSET_PDUOutletV1(Group, box, unit, o, load, 1);
            }
            for (int s = 0; s < PDUSensorCount; ++s) {
                PDUSensorRecord &r = pduSensorRecord(Group, box, unit, s);
                r.PDUID = pdu.PDUID;
                r.SensorLevel = two(s + 1);
                r.SensorID = r.PDUID + r.SensorLevel;
                r.TempReading = QStringLiteral("22.5");
                r.LastDateModified = Stamp;
                ok &= store.ToSET_PDUSensor(Group, box, unit, s, {QStringLiteral("TempReading")},
                                            1);
            }

            // Fan units are numbered by the same unit index as the PDUs, so a PDU and a fan unit
            // of one box can have the same id text, such as "010101", in their separate tables.
            FanUnitRecord &fu = fanUnitRecord(Group, box, unit);
            fu.MFID = mf.MFID;
            fu.FanUnitLevel = two(unit + 1);
            fu.FanUnitID = fu.MFID + fu.FanUnitLevel;
            fu.Enable = QStringLiteral("1");
            fu.LastDateModified = Stamp;
            ok &= store.ToSET_FanUnit(Group, box, unit, enable, 1);
            for (int f = 0; f < FanUnitFanCount; ++f) {
                FanUnitFanRecord &r = fanUnitFanRecord(Group, box, unit, f);
                r.FanUnitID = fu.FanUnitID;
                r.FanLevel = two(f + 1);
                r.FanID = r.FanUnitID + r.FanLevel;
                r.FanSpeed = QStringLiteral("1500");
                r.LastDateModified = Stamp;
                ok &= store.ToSET_FanUnitFan(Group, box, unit, f, {QStringLiteral("FanSpeed")}, 1);
            }
            FanUnitSensorRecord &r = fanUnitSensorRecord(Group, box, unit, 0);
            r.FanUnitID = fu.FanUnitID;
            r.SensorLevel = QStringLiteral("01");
            r.SensorID = r.FanUnitID + r.SensorLevel;
            r.LastDateModified = Stamp;
            ok &= store.ToSET_FanUnitSensor(Group, box, unit, 0, {QStringLiteral("TempAlert")}, 1);
        }
    }
    return ok;
}

// The group's records back to their reset values, the group id kept for the box read.
void resetGroup()
{
    // Run before each load, so that the load fills records that were reset and not those the
    // previous load left filled.
    for (int box = 0; box < BoxCount; ++box) {
        ResetMF(Group, box);
        for (int unit = 0; unit < UnitCount; ++unit) {
            ResetPDU(Group, box, unit);
            ResetFanUnit(Group, box, unit);
        }
    }
}

// The load; gives the number of reads, each of which runs exactly one SELECT.
int loadGroup(U_Database &store)
{
    // Starts at 1 for the box read that follows. With every row present the total is 1 + BoxCount
    // * (2 + 5 * UnitCount); two boxes of three units would give 35.
    int reads = 1;
    store.ToGET_MF(Group);
    for (int box = 0; box < BoxCount; ++box) {
        store.ToGET_PDU(Group, box);
        ++reads;
        for (int unit = 0; unit < UnitCount; ++unit) {
            // An id still at "-" means that the read of the box's PDUs found no row for this unit,
            // so its children are not asked for. The parent read therefore has to come first, and
            // the count falls by three for each such unit.
            if (pduRecord(Group, box, unit).PDUID == QLatin1StringView("-"))
                continue;
            store.ToGET_PDUCircuitV1(Group, box, unit);
            store.ToGET_PDUSensor(Group, box, unit);
            store.ToGET_PDUOutletV1(Group, box, unit);
            reads += 3;
        }
        store.ToGET_FanUnit(Group, box);
        ++reads;
        for (int unit = 0; unit < UnitCount; ++unit) {
            if (fanUnitRecord(Group, box, unit).FanUnitID == QLatin1StringView("-"))
                continue;
            store.ToGET_FanUnitFan(Group, box, unit);
            store.ToGET_FanUnitSensor(Group, box, unit);
            reads += 2;
        }
    }
    return reads;
}

// The load's SELECTs as one pgbench script, in the load's order, with the ids as literals.
QString loadScript()
{
    // Builds the one form all the reads share: the rows of a single parent in the order of their
    // level.
    const auto select = [](const char *table, const char *parent, const QString &id,
                           const char *level) {
        return QStringLiteral("SELECT * FROM \"%1\" WHERE \"%2\" = '%3' ORDER BY \"%4\" ASC;\n")
            .arg(QLatin1StringView(table), QLatin1StringView(parent), id, QLatin1StringView(level));
    };
    const QString groupId = two(Group + 1);
    QString script = select("tb_MF", "GroupID", groupId, "MFLevel");
    // Ids are worked out from the indexes, without looking at the model, and no unit is left out.
    // The script thus has as many statements as loadGroup() counts reads only when the group is
    // fully populated.
    for (int box = 0; box < BoxCount; ++box) {
        const QString mfId = groupId + two(box + 1);
        script += select("tb_PDU", "MFID", mfId, "PDULevel");
        for (int unit = 0; unit < UnitCount; ++unit) {
            const QString pduId = mfId + two(unit + 1);
            script += select("tb_PDUCircuitV1", "PDUID", pduId, "CircuitLevel");
            script += select("tb_PDUSensor", "PDUID", pduId, "SensorLevel");
            script += select("tb_PDUOutletV1", "PDUID", pduId, "OutletLevel");
        }
        script += select("tb_FanUnit", "MFID", mfId, "FanUnitLevel");
        for (int unit = 0; unit < UnitCount; ++unit) {
            const QString fanUnitId = mfId + two(unit + 1);
            script += select("tb_FanUnitFan", "FanUnitID", fanUnitId, "FanLevel");
            script += select("tb_FanUnitSensor", "FanUnitID", fanUnitId, "SensorLevel");
        }
    }
    return script;
}

// True when every element of the group holds the row written for it.
bool groupLoaded()
{
    for (int box = 0; box < BoxCount; ++box) {
        if (mfRecord(Group, box).MFID != two(Group + 1) + two(box + 1))
            return false;
        for (int unit = 0; unit < UnitCount; ++unit) {
            const QString pduId = mfRecord(Group, box).MFID + two(unit + 1);
            // For each child list the last element is the one compared, so a list read short is
            // noticed. The "72" ties the check to a PDUOutletCount of 72. The fan sensor's id can
            // be compared with pduId + "01" because the fan unit of the same index has the same id
            // text as the PDU.
            if (pduRecord(Group, box, unit).PDUID != pduId
                || pduCircuitRecord(Group, box, unit, PDUCircuitCount - 1).LoadAmp != "12.5"
                || pduOutletRecord(Group, box, unit, PDUOutletCount - 1).OutletID != pduId + "72"
                || pduSensorRecord(Group, box, unit, PDUSensorCount - 1).TempReading != "22.5"
                || fanUnitFanRecord(Group, box, unit, FanUnitFanCount - 1).FanSpeed != "1500"
                || fanUnitSensorRecord(Group, box, unit, 0).SensorID != pduId + "01")
                return false;
        }
    }
    return true;
}

// The scans the server counted on the loaded tables, once the counts have settled (a
// backend hands its counts over when it ends, shortly after its connection closes).
qint64 settledScanCount(DbConnection &admin)
{
    QStringList quoted;
    for (const QString &table : loadedTables)
        quoted << QLatin1Char('\'') + table + QLatin1Char('\'');
    // idx_scan is null for a table without indexes, which would make its whole sum null, hence the
    // inner COALESCE. The outer one gives 0 when no table matches.
    const QString sql
        = QStringLiteral("SELECT COALESCE(SUM(seq_scan + COALESCE(idx_scan, 0)), 0) AS n FROM "
                         "pg_stat_user_tables WHERE relname IN (%1)")
              .arg(quoted.join(QStringLiteral(", ")));
    // No real count is -1, so the first poll never passes for an unchanged one.
    qint64 last = -1;
    int unchanged = 0;
    // Settled means five polls in a row without change: 40, 48, 48, 48, 48, 48, 48 ends at the
    // seventh poll. The quickest return takes six polls, about 1.2 s. After 100 polls, some 20 s,
    // the latest count is returned even if it was still moving.
    for (int poll = 0; poll < 100 && unchanged < 5; ++poll) {
        QThread::msleep(200);
        const qint64 n = admin.query(sql).value(QStringLiteral("n")).toLongLong();
        unchanged = n == last ? unchanged + 1 : 0;
        last = n;
    }
    return last;
}

// What the one-time setup leaves for the benchmark. The figures are for use only while error is
// empty; a setup that stopped early keeps serverScans at -1 and pgbenchMs at 0.
struct Fixture
{
    // Held by pointer so that the database can be dropped before this static object is destroyed.
    std::unique_ptr<test::TestDatabase> db;
    QString error;
    qint64 serverScans = -1;
    double pgbenchMs = 0; // the same SELECTs in pgbench, one connection
};

// The database is built once for every run of the benchmark, and dropped while the
// application object (which Qt Sql needs) still lives.
Fixture &fixture()
{
    // A static local is initialised once, so a failed setup is remembered as well, and later calls
    // get the same error without a new attempt.
    static Fixture f = [] {
        Fixture f;
        f.db = std::make_unique<test::TestDatabase>();
        // Qt runs post routines as the application object is destroyed. They are plain function
        // pointers, so the lambda can capture nothing and reaches the database through fixture(),
        // whose static is complete by then.
        qAddPostRoutine([] { fixture().db.reset(); });
        if (!f.db->available()) {
            f.error = QStringLiteral("no database server: ") + f.db->reason();
            return f;
        }
        Clock::setFixed(QDateTime(QDate(2024, 3, 7), QTime(14, 5, 9)));
        try {
            DbConnection &admin = f.db->connection();
            // Emptied first, so that the tables hold just the rows populateGroup() writes.
            for (const QString &table : loadedTables)
                admin.execute(QStringLiteral("DELETE FROM \"%1\"").arg(table));
            U_Database writer;
            writer.toOpenConn(f.db->connectionString(), QStringLiteral("P"));
            const bool written = populateGroup(writer);
            // Closed before the result is looked at, so both outcomes end the connection. It also
            // has to precede the first scan count, or scans made by the writer could arrive later
            // and be charged to the load.
            writer.toCloseConn();
            if (!written) {
                f.error = QStringLiteral("a write of the group failed");
                return f;
            }
            // Gives the planner statistics on the newly written rows before the counted load,
            // pgbench and the timed loads run.
            admin.execute(QStringLiteral("ANALYZE"));

            // One load on a connection of its own, counted by the server.
            const qint64 before = settledScanCount(admin);
            U_Database reader;
            reader.toOpenConn(f.db->connectionString(), QStringLiteral("P"));
            resetGroup();
            loadGroup(reader);
            reader.toCloseConn();
            // The reader is closed by now, so its backend can hand over its counts. The polling
            // itself reads a statistics view and not the loaded tables, so it adds nothing to the
            // difference.
            f.serverScans = settledScanCount(admin) - before;
            if (!groupLoaded())
                f.error = QStringLiteral("the counted load left the model incomplete");

            // With -t 50, pgbench runs the whole script 50 times, so its latency is for one full
            // load and can be set against the time of one loadGroup().
            const bench::PgbenchFigures reference = bench::runPgbench(
                f.db->name(), loadScript(), {QStringLiteral("-t"), QStringLiteral("50")});
            if (!reference.error.isEmpty())
                f.error = reference.error;
            f.pgbenchMs = reference.latencyMs;
        } catch (const Failure &failure) {
            // Kept as text because an exception leaving the initialiser would leave the static
            // unset, and the next call would run the whole setup again.
            f.error = failure.description();
        }
        return f;
    }();
    return f;
}

void loadFullyPopulatedGroup(benchmark::State &state)
{
    // The library may call this function several times while it looks for an iteration count. The
    // setup runs within the first call, ahead of the timed loop.
    Fixture &f = fixture();
    if (!f.error.isEmpty()) {
        state.SkipWithError(f.error.toStdString().c_str());
        return;
    }
    U_Database store;
    store.toOpenConn(f.db->connectionString(), QStringLiteral("P"));
    int reads = 0;
    qint64 loadNs = 0;
    qint64 loads = 0;
    for (auto _ : state) {
        // Resetting the model is no part of the load, so it is kept out of the library's time. The
        // separate timer covers loadGroup() alone, which keeps the cost of pausing and resuming
        // out of the ratio.
        state.PauseTiming();
        resetGroup();
        state.ResumeTiming();
        QElapsedTimer elapsed;
        elapsed.start();
        reads = loadGroup(store);
        loadNs += elapsed.nsecsElapsed();
        ++loads;
    }
    store.toCloseConn();
    // Looks at the last load, since every iteration reset the model before its own.
    if (!groupLoaded()) {
        state.SkipWithError("the load left the model incomplete");
        return;
    }
    // SELECTs per load as the members run them, and as the server counted them.
    state.counters["statements"] = reads;
    state.counters["server_scans"] = double(f.serverScans);
    state.counters["pgbench_ms"] = f.pgbenchMs;
    // The mean of one load in milliseconds: two loads taking 30 ms together give 15, and against a
    // pgbench latency of 10 ms the ratio is 1.5.
    const double loadMs = double(loadNs) / 1e6 / double(loads);
    state.counters["ratio_to_pgbench"] = loadMs / f.pgbenchMs; // target <= 2
    // One row for each box, then the rows under each unit: the first 1 is the PDU itself, the
    // second the fan unit.
    state.counters["rows"] = BoxCount
        + BoxCount * UnitCount
            * (1 + PDUCircuitCount + PDUOutletCount + PDUSensorCount + 1 + FanUnitFanCount
               + FanUnitSensorCount);
}

} // namespace

BENCHMARK(loadFullyPopulatedGroup)->Unit(benchmark::kMillisecond);
