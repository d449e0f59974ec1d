#pragma once

#include "foundation/model_records_pdu.h"

#include <QString>

namespace vxt {

// The label of the circuit that feeds an outlet, for its events and mails: the circuit is the
// outlet's OutletCircuitType when that is numeric (a fraction rounds half to even); "-" while
// it is not, since naming any other circuit would name one the outlet may not be on. A
// numeric circuit outside 0-5 throws as the circuit record lookup does; (6, "Overflow")
// beyond 16 bits.
QString outletCircuitLabel(int group, int box, int unit, const PDUOutletRecord &outlet);

// The outlet's number and circuit are known: its events and mails can tell it apart.
bool outletLayoutKnown(const PDUOutletRecord &outlet);

} // namespace vxt
