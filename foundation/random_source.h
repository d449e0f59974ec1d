#pragma once

#include <QtGlobal>

namespace vxt {

// The program's one pseudo-random sequence. It is seeded once, at its first use; callers
// never re-seed it, so draws made within one clock tick still differ.

// A uniform draw, 0 <= r < 1.
double randomUnit();

// Restarts the sequence from a known seed (tests).
void seedRandomSource(quint64 seed);

// Back to the start state: the next draw seeds the sequence afresh.
void resetRandomSource();

} // namespace vxt
