#include "alerts/outlet_circuit.h"

#include "foundation/number_text.h"

#include <optional>

namespace vxt {

int outletCircuitIndex(const PDUOutletRecord &outlet)
{
    // This field has never taken digit groups.
    const std::optional<double> value = numberText(outlet.OutletCircuitType, DigitGroups::Rejected);
    if (!value)
        return 0;
    return roundToInt16(*value);
}

} // namespace vxt
