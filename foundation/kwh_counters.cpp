/*
 * Keeps running kWh totals for the circuits and outlets of a PDU as eight-digit texts in the
 * program-wide state. accumulateKWh does the arithmetic on the texts it is given and changes them
 * in place; the circuit and outlet versions pick the reading, last reading, total and the PDU's
 * shared change flag for it. The resets put the no-value text back, and a last reading without a
 * value makes the next one a starting point that adds nothing.
 */
#include "foundation/kwh_counters.h"

#include "foundation/model_values.h"
#include "foundation/number_text.h"
#include "foundation/system_state.h"
#include "platform/failure.h"

#include <cmath>

namespace vxt {

namespace {

constexpr qint64 TotalModulus = 100000000; // a total keeps 8 digits

// Tries an integer first, which keeps digits a double could lose. Any other number is rounded,
// halves to even in the default rounding mode: 12.5 gives 12, 13.5 gives 14.
qint64 wholeNumber(const QString &text)
{
    bool ok = false;
    const QString trimmed = text.trimmed();
    const qint64 whole = trimmed.toLongLong(&ok);
    if (ok)
        return whole;
    const std::optional<double> number = numberText(trimmed, DigitGroups::Rejected);
    // The bound keeps the cast inside qint64, which ends near 9.22e18; a cast beyond it is
    // undefined.
    if (number && std::fabs(*number) < 9.0e18)
        return static_cast<qint64>(std::nearbyint(*number));
    throw Failure(QStringLiteral("13"), QStringLiteral("Type mismatch"));
}

void setAll(int group, int box, int unit, bool last, bool totals)
{
    SystemState &state = systemState();
    const ModelText none = noValueText();
    for (int circuit = 0; circuit < PDUCircuitCount; ++circuit) {
        if (last)
            state.CircuitKWhLast(group, box, unit, circuit) = none;
        if (totals)
            state.CircuitKWhTotal(group, box, unit, circuit) = none;
    }
    for (int outlet = 0; outlet < PDUOutletCount; ++outlet) {
        if (last)
            state.OutletKWhLast(group, box, unit, outlet) = none;
        if (totals)
            state.OutletKWhTotal(group, box, unit, outlet) = none;
    }
}

} // namespace

void ResetPDUKWhCounters(int group, int box, int unit)
{
    setAll(group, box, unit, true, true);
}

void ResetPDUKWhLast(int group, int box, int unit)
{
    setAll(group, box, unit, true, false);
}

void ResetPDUKWhTotals(int group, int box, int unit)
{
    // The last readings stay, so the next rise is still counted from them.
    setAll(group, box, unit, false, true);
}

void accumulateKWh(const ModelText &current, ModelText &last, ModelText &total, qint16 &changed)
{
    const ModelText none = noValueText();
    // A missing total becomes zero even when there is no reading yet.
    if (total == none)
        total = QStringLiteral("00000000");
    if (current == none)
        return;
    if (last != none && last != current) {
        const qint64 rise = wholeNumber(current) - wholeNumber(last);
        // After a last reading of 500, a reading of 20 adds nothing but becomes the last one, so
        // 25 then adds 5.
        if (rise >= 0) {
            // A total of 99999990 and a rise of 25 make 100000015, kept as "00000015".
            const qint64 sum = (wholeNumber(total) + rise) % TotalModulus;
            total = QStringLiteral("%1").arg(sum, 8, 10, QLatin1Char('0'));
        }
    }
    // Reached only when no conversion threw, so a bad text leaves the last reading and the flag as
    // they were.
    last = current;
    changed = -1;
}

void accumulateCircuitKWh(int group, int box, int unit, int circuit)
{
    SystemState &state = systemState();
    accumulateKWh(pduCircuitRecord(group, box, unit, circuit).kWh,
                  state.CircuitKWhLast(group, box, unit, circuit),
                  state.CircuitKWhTotal(group, box, unit, circuit),
                  state.PDUKWhChanged(group, box, unit));
}

void accumulateOutletKWh(int group, int box, int unit, int outlet)
{
    SystemState &state = systemState();
    accumulateKWh(pduOutletRecord(group, box, unit, outlet).kWh,
                  state.OutletKWhLast(group, box, unit, outlet),
                  state.OutletKWhTotal(group, box, unit, outlet),
                  state.PDUKWhChanged(group, box, unit));
}

} // namespace vxt
