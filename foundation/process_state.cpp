/*
 * Collects reset functions and runs them in registration order, after the clock's own reset.
 */
#include "foundation/process_state.h"

#include "platform/clock.h"

#include <vector>

namespace vxt {

namespace {

std::vector<ProcessReset> &registeredResets()
{
    // Built at the first call, so static initializers in other files can register in whatever
    // order they run.
    static std::vector<ProcessReset> resets;
    return resets;
}

} // namespace

bool registerProcessReset(ProcessReset reset)
{
    registeredResets().push_back(reset);
    return true;
}

void resetProcessState()
{
    Clock::reset();
    for (const ProcessReset reset : registeredResets())
        reset();
}

} // namespace vxt
