/*
 * Times resets of the process-wide device model and system state, measures the model's memory, and
 * compares the cost of ModelText fields with plain QString. The reset and memory benchmarks share
 * that global state, so each puts the part it works on into its reset state before it measures.
 * The memory benchmark then fills the model with text and leaves it filled. The field benchmarks
 * at the end use local values only and are instantiated once per type, so the two results of a
 * pair differ by the field type alone.
 */
#include "foundation/device_model.h"
#include "foundation/kwh_counters.h"
#include "foundation/pending_marks.h"
#include "foundation/system_state.h"

#include <QFile>
#include <benchmark/benchmark.h>
#include <type_traits>

using namespace vxt;

// The loading procedure's reset of the whole model.
static void resetWholeModel(benchmark::State &state)
{
    // Untimed first reset: the loop then measures resetting a model that is already reset, without
    // the one-time cost of first touching its memory.
    resetDeviceModel();
    for (auto _ : state)
        resetDeviceModel();
}
BENCHMARK(resetWholeModel)->Unit(benchmark::kMillisecond);

// One PDU with its 6 circuits, 72 outlets, 2 sensors and all their marks.
static void resetOnePDU(benchmark::State &state)
{
    resetDeviceModel();
    for (auto _ : state)
        ResetPDU(49, 15, 3);
}
BENCHMARK(resetOnePDU)->Unit(benchmark::kMicrosecond);

// The system state holds the outlet kWh counters that fillModel() writes next to the device
// records.
static void resetProgramState(benchmark::State &state)
{
    resetSystemState();
    for (auto _ : state)
        resetSystemState();
}
BENCHMARK(resetProgramState)->Unit(benchmark::kMillisecond);

namespace {

// Resident memory of this process, in MiB.
double residentMiB()
{
    // Files under /proc report size 0, so the text is taken with one readAll() instead of a loop
    // on atEnd(). A value of 204800 kB gives 200 MiB; 0 means the file did not open or had no such
    // line.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    }
    return 0;
}

// sizeof covers the element itself, not heap text it points to. The conversion to double comes
// first, so large arrays cannot overflow an integer: 16384 elements of 64 bytes give 1.0.
template<typename Element, int Elements> constexpr double mib()
{
    return double(sizeof(Element)) * Elements / (1024.0 * 1024.0);
}

// The bytes of the model's fixed arrays: records, pending marks and the kWh counters.
double arrayMiB()
{
    constexpr int Boxes = GroupCount * BoxCount;
    constexpr int Units = Boxes * UnitCount;
    using KWhText = std::decay_t<decltype(*systemState().OutletKWhLast.begin())>;
    // The sum is kept by hand: an array added to the model counts only once it has a term here.
    // KWhText is deduced from the counters' own element type, so that term follows a change of
    // type.
    return mib<IPDGroupRecord, GroupCount>() + mib<IPDongleRecord, GroupCount>()
        + mib<MFRecord, Boxes>() + mib<MFISensorRecord, Boxes * MFISensorCount>()
        + mib<MFOSensorRecord, Boxes * MFOSensorCount>()
        + mib<MFOutletScheduleRecord, Boxes * MFOutletScheduleCount>() + mib<PDURecord, Units>()
        + mib<PDUCircuitRecord, Units * PDUCircuitCount>()
        + mib<PDUOutletRecord, Units * PDUOutletCount>()
        + mib<PDUSensorRecord, Units * PDUSensorCount>() + mib<FanUnitRecord, Units>()
        + mib<FanUnitFanRecord, Units * FanUnitFanCount>()
        + mib<FanUnitSensorRecord, Units * FanUnitSensorCount>() + mib<MarkSlots<3>, Boxes>()
        + mib<MarkSlots<8>, Boxes * MFISensorCount>() + mib<MarkSlots<15>, Boxes * MFOSensorCount>()
        + 2 * mib<MarkSlots<5>, Units>() + mib<MarkSlots<5>, Units * PDUCircuitCount>()
        + mib<MarkSlots<9>, Units * PDUOutletCount>() + mib<MarkSlots<8>, Units * PDUSensorCount>()
        + mib<MarkSlots<1>, Units * FanUnitFanCount>()
        + mib<MarkSlots<6>, Units * FanUnitSensorCount>()
        + 2 * mib<KWhText, Units *(PDUCircuitCount + PDUOutletCount)>();
}

// A fresh text per field, as the store's row reads hand them over.
QString fresh(const char *text)
{
    // fromLatin1() allocates a buffer on each call, whereas a QStringLiteral refers to static data
    // and would not show up as heap memory.
    return QString::fromLatin1(text);
}

QString level(int index)
{
    // Turns a zero-based index into a one-based level: 0 gives "01", 71 gives "72".
    return QString::number(index + 1).rightJustified(2, u'0');
}

// Every outlet, circuit and fan as a fully populated site's tables fill them.
void fillModel()
{
    const QString when = QStringLiteral("2026/12/31 18:00:00");
    for (int g = 0; g < GroupCount; ++g) {
        for (int b = 0; b < BoxCount; ++b) {
            const QString box = level(g) + level(b);
            for (int u = 0; u < UnitCount; ++u) {
                const QString unit = box + level(u);
                for (int o = 0; o < PDUOutletCount; ++o) {
                    PDUOutletRecord &r = pduOutletRecord(g, b, u, o);
                    // IDs chain the levels from the group down: g=0, b=4, u=1, o=11 gives
                    // "01050212".
                    r.OutletID = unit + level(o);
                    r.PDUID = unit + QString();
                    r.OutletLevel = level(o);
                    r.Name = QStringLiteral("Outlet ") + QString::number(o + 1);
                    r.OutletType = fresh("1");
                    r.OutletControl = fresh("1");
                    r.OutletNumber = QString::number(o + 1);
                    r.OutletCircuitType = fresh("1");
                    r.LoadAmp = fresh("0.52");
                    r.AlarmAmp = fresh("16.0");
                    r.AlertAmp = fresh("12.0");
                    r.LowAmp = fresh("0.0");
                    r.MaxAmp = fresh("16.0");
                    r.kWh = fresh("1234.567");
                    // Built from pointer and length to copy the characters; assigning when itself
                    // would share one buffer among all records.
                    r.kWhTimestamp = QString(when.data(), when.size());
                    r.PeakAmp = fresh("1.20");
                    r.PeakAmpTimestamp = QString(when.data(), when.size());
                    r.OutletOnDelayTime = fresh("0");
                    r.OutletOffDelayTime = fresh("0");
                    r.LogInterval = fresh("600");
                    r.OutletMesureStatus = fresh("0");
                    r.OutletLoadAmpStatus = fresh("0");
                    r.OutletOnOffStatus = fresh("1");
                    r.LastDateModified = QString(when.data(), when.size());
                    r.ActivePower = fresh("120");
                    r.ApparentPower = fresh("125");
                    systemState().OutletKWhLast(g, b, u, o) = fresh("1234.567");
                    systemState().OutletKWhTotal(g, b, u, o) = fresh("00000012");
                }
                for (int c = 0; c < PDUCircuitCount; ++c) {
                    PDUCircuitRecord &r = pduCircuitRecord(g, b, u, c);
                    r.CircuitID = unit + level(c);
                    r.PDUID = unit + QString();
                    r.CircuitLevel = level(c);
                    r.LoadAmp = fresh("3.52");
                    r.kWh = fresh("81234.567");
                    r.kWhTimestamp = QString(when.data(), when.size());
                    r.LastDateModified = QString(when.data(), when.size());
                }
                for (int f = 0; f < FanUnitFanCount; ++f) {
                    FanUnitFanRecord &r = fanUnitFanRecord(g, b, u, f);
                    r.FanID = unit + level(f);
                    r.FanUnitID = unit + QString();
                    r.FanLevel = level(f);
                    r.FanSpeed = fresh("2400");
                    r.LastDateModified = QString(when.data(), when.size());
                }
            }
        }
    }
}

} // namespace

// The model's memory: its arrays, and the process at the reset and once populated.
static void modelMemory(benchmark::State &state)
{
    // Resident memory is that of the whole process, so the growth between the two readings says
    // more than either alone.
    for (auto _ : state) {
        resetDeviceModel();
        state.counters["reset_rss_MiB"] = residentMiB();
        fillModel();
        state.counters["filled_rss_MiB"] = residentMiB();
    }
    state.counters["arrays_MiB"] = arrayMiB();
}
// One iteration only: a second would overwrite the counters, and its reset reading could include
// heap the first fill left resident.
BENCHMARK(modelMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

// What a decoder pays per field: a compare with the reply's text, and an assignment when it
// differs, against the same on plain QStrings as the reference of the run.
template<typename Field> static void compareField(benchmark::State &state)
{
    // Equal length and a difference only in the last character, so neither the size nor the early
    // characters can settle the comparison.
    const Field field = QStringLiteral("2026/12/31 18:00:09");
    const QString reply = QStringLiteral("2026/12/31 18:00:08");
    for (auto _ : state)
        benchmark::DoNotOptimize(field == reply);
}
BENCHMARK(compareField<ModelText>);
BENCHMARK(compareField<QString>);

template<typename Field> static void assignField(benchmark::State &state)
{
    Field field;
    const QString replies[2] = {QStringLiteral("12.34"), QStringLiteral("12.35")};
    int i = 0;
    for (auto _ : state) {
        // The index alternates 1, 0, 1, so each assignment brings a text that differs from the one
        // held.
        field = replies[i ^= 1];
        benchmark::DoNotOptimize(field);
    }
}
BENCHMARK(assignField<ModelText>);
BENCHMARK(assignField<QString>);

template<typename Field> static void readField(benchmark::State &state)
{
    const Field field = QStringLiteral("1234.567");
    for (auto _ : state) {
        // Asks the field for a QString, as a caller would; for a QString field this is just a
        // shared copy. Passing on constData() keeps the compiler from dropping the read and does
        // not detach the text.
        const QString text = field;
        benchmark::DoNotOptimize(text.constData());
    }
}
BENCHMARK(readField<ModelText>);
BENCHMARK(readField<QString>);
