#pragma once

#include "foundation/model_records_pdu.h"

namespace vxt {

// The circuit that feeds an outlet: its OutletCircuitType when that is numeric (a fraction
// rounds half to even), else circuit 0. The result is not bounded here; the circuit record
// lookup checks it. Throws (6, "Overflow") beyond 16 bits.
int outletCircuitIndex(const PDUOutletRecord &outlet);

} // namespace vxt
