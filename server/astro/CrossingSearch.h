#pragma once

#include <functional>
#include <vector>

namespace marlune::astro {

struct Crossing
{
    double time;
    bool rising; // f goes from negative to positive
};

/**
 * Every zero of a smooth f in (from, to), found by sampling every `step` and refining each
 * sign change to well under 0.01. A brief excursion across zero between two samples is
 * caught by locating the extremum near a sample that comes close to zero.
 */
[[nodiscard]] std::vector<Crossing> findCrossings(const std::function<double(double)> &f,
                                                  double from, double to, double step,
                                                  double grazeMargin);

} // namespace marlune::astro
