/*
 * Holds the one program-wide state, creates it on first use and returns it to its start values on
 * request. Scalars get their start values from member initializers, while the counters are filled
 * by a separate pass that both creation and reset must run. The connect functions count slots in
 * that same object, so a reset also gives back the slots taken.
 */
#include "foundation/system_state.h"

#include "foundation/model_values.h"
#include "foundation/process_state.h"

namespace vxt {

namespace {

void resetCounters(SystemState &state)
{
    const ModelText none = noValueText();
    for (auto *counters : {&state.CircuitKWhLast, &state.CircuitKWhTotal})
        for (ModelText &text : *counters)
            text = none;
    for (auto *counters : {&state.OutletKWhLast, &state.OutletKWhTotal})
        for (ModelText &text : *counters)
            text = none;
    for (qint16 &changed : state.PDUKWhChanged)
        changed = 0;
}
} // namespace

SystemState &systemState()
{
    static SystemState *const state = [] {
        auto *created = new SystemState;
        resetCounters(*created);
        return created;
    }();
    return *state;
}

void resetSystemState()
{
    SystemState &state = systemState();
    // Only the base part is assigned; the object and its counter arrays stay where they are, so
    // references to them remain valid.
    static_cast<SystemStateValues &>(state) = SystemStateValues();
    resetCounters(state);
}

namespace {
[[maybe_unused]] const bool resetSystemStateRegistered = registerProcessReset(resetSystemState);
} // namespace

qint16 defaultBrowserFlag(const QString &webBrowserPath)
{
    return webBrowserPath.size() <= 2 || webBrowserPath == QLatin1String("#NULL") ? -1 : 0;
}

bool grantConnectSlot()
{
    SystemState &state = systemState();
    // With a limit of 3, a fourth request gets false and the count stays 3.
    if (state.ConnectingCount >= ConnectingLimit)
        return false;
    ++state.ConnectingCount;
    return true;
}

void endConnectAttempt()
{
    SystemState &state = systemState();
    // An end without a grant (a second end of one attempt) must not free a slot it never took.
    if (state.ConnectingCount > 0)
        --state.ConnectingCount;
}

} // namespace vxt
