#include "alerts/outlet_circuit.h"

#include "foundation/device_model.h"
#include "foundation/number_text.h"

#include <optional>

namespace vxt {

namespace {

// This field has never taken digit groups.
std::optional<double> circuitNumber(const PDUOutletRecord &outlet)
{
    return numberText(outlet.OutletCircuitType, DigitGroups::Rejected);
}

} // namespace

QString outletCircuitLabel(int group, int box, int unit, const PDUOutletRecord &outlet)
{
    const std::optional<double> circuit = circuitNumber(outlet);
    if (!circuit)
        return QStringLiteral("-");
    return pduCircuitRecord(group, box, unit, roundToInt16(*circuit)).CircuitLabel;
}

bool outletLayoutKnown(const PDUOutletRecord &outlet)
{
    return !outlet.OutletNumber.isEmpty() && outlet.OutletNumber != u"-"
        && circuitNumber(outlet).has_value();
}

} // namespace vxt
