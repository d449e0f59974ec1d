#pragma once

#include "foundation/model_text.h"

#include <QString>

namespace vxt {

// The kWh counters of one PDU in the program-wide state: all four, only the last readings,
// only the totals. None of them touches the PDU's change flag.
void ResetPDUKWhCounters(int group, int box, int unit);
void ResetPDUKWhLast(int group, int box, int unit);
void ResetPDUKWhTotals(int group, int box, int unit);

// Adds the rise from the last reading to the current one to the total (8 digits, only the
// last 8 kept) and makes the current reading the last one; a lower reading (meter reset or
// roll-over) adds nothing. Sets the change flag once a reading is present. A text that is
// not a number throws Failure 13.
void accumulateKWh(const ModelText &current, ModelText &last, ModelText &total, qint16 &changed);

// The same for a circuit or outlet of the model, with its record's kWh as the reading.
void accumulateCircuitKWh(int group, int box, int unit, int circuit);
void accumulateOutletKWh(int group, int box, int unit, int outlet);

} // namespace vxt
