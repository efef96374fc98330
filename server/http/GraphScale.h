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
