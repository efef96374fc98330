#pragma once

#include "engine/HarmonicCurve.h"

#include <vector>

namespace marlune::tide {

/** A crossing found on a curve: where the sum equals a level, or where its slope is zero. */
struct Root
{
    double t = 0;
    double v = 0;        // raw sum at t
    bool rising = false; // the searched quantity goes from negative to positive
};

enum class RootOf
{
    Level,
    Slope
};

/**
 * Every root in [from, to) of (sum - level) or of the slope, bracketed on a grid of `step`
 * seconds and refined on the exact sum to well under a second.
 */
[[nodiscard]] std::vector<Root> findRoots(const HarmonicCurve &curve, RootOf what, double level,
                                          double from, double to, double step = 1800);

} // namespace marlune::tide
