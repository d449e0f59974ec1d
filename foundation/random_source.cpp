/*
 * Keeps one 64-bit Mersenne Twister for the process, seeded at the first draw unless a caller has
 * seeded it; a reset empties it.
 */
#include "foundation/random_source.h"

#include "foundation/process_state.h"

#include <chrono>
#include <optional>
#include <random>

namespace vxt {

namespace {
std::optional<std::mt19937_64> generator;

std::mt19937_64 &sequence()
{
    if (!generator) {
        std::random_device entropy;
        const auto ticks
            = static_cast<quint64>(std::chrono::steady_clock::now().time_since_epoch().count());
        // The tick count is passed as two halves because seed_seq keeps 32 bits of each value.
        std::seed_seq seed {entropy(), entropy(), static_cast<unsigned>(ticks),
                            static_cast<unsigned>(ticks >> 32)};
        generator.emplace(seed);
    }
    return *generator;
}
} // namespace

// The largest draw is 1 - 2^-53; converting all 64 bits instead could round up to 1.
double randomUnit()
{
    // The top 53 bits make an exact double below 1.
    return static_cast<double>(sequence()() >> 11) * 0x1.0p-53;
}

void seedRandomSource(quint64 seed)
{
    generator.emplace(seed);
}

void resetRandomSource()
{
    generator.reset();
}

namespace {
[[maybe_unused]] const bool resetRandomSourceRegistered = registerProcessReset(resetRandomSource);
} // namespace

} // namespace vxt
