/*
 * Picks round tick steps and axis ranges for a graph. Both functions first widen an empty or
 * reversed range by 0.5 at each end, so the step is never zero.
 */
#include "http/GraphScale.h"

#include <algorithm>
#include <cmath>

namespace marlune::tide {

Ticks niceTicks(double lo, double hi, int target)
{
    if (!(hi > lo)) {
        lo -= 0.5;
        hi += 0.5;
    }
    const double raw = (hi - lo) / std::max(target, 1);
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    double step = magnitude;
    // For 0.3 to 5.1 with target 8, raw is 0.6 and magnitude 0.1, so the step becomes 1 and the
    // axis 0 to 6.
    for (const double m : {1.0, 2.0, 5.0, 10.0}) {
        step = m * magnitude;
        if (step >= raw)
            break;
    }
    Ticks t;
    t.step = step;
    t.lo = std::floor(lo / step) * step;
    t.hi = std::ceil(hi / step) * step;
    // The half step of slack keeps the last tick despite accumulated rounding.
    for (double v = t.lo; v <= t.hi + step / 2; v += step)
        t.values.push_back(std::abs(v) < step / 1e6 ? 0.0 : v);
    return t;
}

Ticks fittedTicks(double lo, double hi, double headroom, int target)
{
    if (!(hi > lo)) {
        lo -= 0.5;
        hi += 0.5;
    }
    const double pad = (hi - lo) * headroom;
    Ticks t = niceTicks(lo - pad, hi + pad, target);
    t.lo = lo - pad;
    t.hi = hi + pad;
    // niceTicks rounds outwards, so ticks beyond the unrounded ends are dropped here.
    std::erase_if(t.values,
                  [&](double v) { return v < t.lo - t.step / 1e6 || v > t.hi + t.step / 1e6; });
    return t;
}

} // namespace marlune::tide
