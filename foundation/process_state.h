#pragma once

namespace vxt {

// Each process-wide store (model arrays, settings records, system state, tables built at
// start-up) has a reset to its start-up values; the store's own file registers it here, so
// that one call puts the whole process back, whichever stores a program links.
using ProcessReset = void (*)();
bool registerProcessReset(ProcessReset reset);

// The clock and every registered store back to their start-up values (tests).
void resetProcessState();

} // namespace vxt
