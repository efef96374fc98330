#pragma once

#include <vector>

namespace marlune::tide {

/** Round tick values covering [lo, hi], about `target` of them, and the range they span. */
struct Ticks
{
    double lo = 0;
    double hi = 1;
    double step = 1;
    std::vector<double> values;
};

[[nodiscard]] Ticks niceTicks(double lo, double hi, int target);

/**
 * A value axis fitted to values between @p lo and @p hi: the range itself widened by
 * @p headroom of it on each side (room for the labels at the extremes), with about
 * @p target round ticks inside it. Unlike niceTicks, the ends are not rounded outwards,
 * so the values fill the axis.
 */
[[nodiscard]] Ticks fittedTicks(double lo, double hi, double headroom, int target);

/** Linear map from one interval to another. */
struct Scale
{
    double from0, from1, to0, to1;
    [[nodiscard]] double operator()(double v) const
    {
        return to0 + (v - from0) * (to1 - to0) / (from1 - from0);
    }
};

} // namespace marlune::tide
