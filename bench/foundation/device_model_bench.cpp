#include "foundation/device_model.h"
#include "foundation/kwh_counters.h"
#include "foundation/system_state.h"

#include <benchmark/benchmark.h>

using namespace vxt;

// The loading procedure's reset of the whole model.
static void resetWholeModel(benchmark::State &state)
{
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

static void resetProgramState(benchmark::State &state)
{
    resetSystemState();
    for (auto _ : state)
        resetSystemState();
}
BENCHMARK(resetProgramState)->Unit(benchmark::kMillisecond);
