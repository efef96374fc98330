#pragma once

#include "Ecliptic.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace marlune::astro {

/// A body's place as a function of time: Unix seconds to its apparent geocentric vector.
using Ephemeris = EquatorialVector (*)(double unixSeconds);

/**
 * A body's geocentric place over a span, from the full series at nodes fixed in absolute time
 * and cubic interpolation between them. The Moon's place so found is within a few
 * thousandths of an arcsecond of the series, at a fraction of the cost per instant.
 */
class PositionTrack
{
public:
    /// Nodes every `spacing` seconds; the default keeps the Moon within 0.01".
    PositionTrack(Ephemeris ephemeris, double from, double to, double spacing = 7200.0);

    [[nodiscard]] EquatorialVector at(double unixSeconds) const
    {
        const double x = (unixSeconds - firstNode_) * perSecond_;
        // Truncation, not floor: it differs only before the first span, where both clamp to it.
        const auto i = std::clamp<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(x), 0,
                                                  static_cast<std::ptrdiff_t>(spans_.size()) - 1);
        const double u = x - static_cast<double>(i);
        const Span &s = spans_[static_cast<std::size_t>(i)];
        return {s.x.at(u), s.y.at(u), s.z.at(u)};
    }

private:
    struct Cubic
    {
        double c0, c1, c2, c3;
        [[nodiscard]] double at(double u) const { return c0 + u * (c1 + u * (c2 + u * c3)); }
    };
    // The Lagrange cubic through the two nodes on either side of a span, in powers of the
    // fraction of the span gone by.
    struct Span
    {
        Cubic x, y, z;
    };
    static Cubic through(double before, double start, double end, double after);

    double perSecond_; // spans per second
    double firstNode_; // Unix seconds where spans_[0] starts
    std::vector<Span> spans_;
};

} // namespace marlune::astro
