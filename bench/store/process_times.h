#pragma once

// The CPU a benchmark's processes spent, read from the kernel's resource accounting.
#include <sys/resource.h>

namespace vxt::bench {

// The CPU time of this process (who = RUSAGE_SELF) or of its children that have ended
// (RUSAGE_CHILDREN), and the times this process went to sleep on a wait.
struct ProcessTimes
{
    double user = 0; // seconds
    double system = 0;
    double waits = 0;

    static ProcessTimes of(int who)
    {
        rusage usage {};
        getrusage(who, &usage);
        return {double(usage.ru_utime.tv_sec) + double(usage.ru_utime.tv_usec) / 1e6,
                double(usage.ru_stime.tv_sec) + double(usage.ru_stime.tv_usec) / 1e6,
                double(usage.ru_nvcsw)};
    }
    double cpu() const { return user + system; }
    ProcessTimes operator-(const ProcessTimes &earlier) const
    {
        return {user - earlier.user, system - earlier.system, waits - earlier.waits};
    }
};

} // namespace vxt::bench
