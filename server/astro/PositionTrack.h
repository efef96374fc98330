#pragma once

#include "Ecliptic.h"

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

    [[nodiscard]] EquatorialVector at(double unixSeconds) const;

private:
    double spacing_;
    double firstNode_; // Unix seconds of nodes_[0]
    std::vector<EquatorialVector> nodes_;
};

} // namespace marlune::astro
