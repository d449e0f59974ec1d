#include "alerts/outlet_circuit.h"

#include "platform/failure.h"

#include <cmath>
#include <limits>

namespace vxt {

int outletCircuitIndex(const PDUOutletRecord &outlet)
{
    bool numeric = false;
    const double value = outlet.OutletCircuitType.trimmed().toDouble(&numeric);
    if (!numeric || !std::isfinite(value))
        return 0;
    const double rounded = std::nearbyint(value);
    if (rounded < std::numeric_limits<qint16>::min()
        || rounded > std::numeric_limits<qint16>::max())
        throw Failure(QStringLiteral("6"), QStringLiteral("Overflow"));
    return static_cast<int>(rounded);
}

} // namespace vxt
