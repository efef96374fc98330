/*
 * Samples the ephemeris at evenly spaced nodes and turns every four neighbours into cubics for x,
 * y and z over the middle interval.
 */
#include "PositionTrack.h"

namespace marlune::astro {

PositionTrack::PositionTrack(Ephemeris ephemeris, double from, double to, double spacing)
    : perSecond_(1.0 / spacing), firstNode_(std::floor(from / spacing) * spacing)
{
    std::vector<EquatorialVector> nodes;
    const double lastNode = (std::ceil(to / spacing) + 2) * spacing;
    for (double t = firstNode_ - spacing; t <= lastNode; t += spacing)
        nodes.push_back(ephemeris(t));
    // A span needs a node on each side, and nodes[0] lies before firstNode_, so spans_[0] starts
    // there.
    for (std::size_t i = 1; i + 2 < nodes.size(); ++i) {
        const EquatorialVector &a = nodes[i - 1], &b = nodes[i], &c = nodes[i + 1],
                               &d = nodes[i + 2];
        spans_.push_back({through(a.x, b.x, c.x, d.x), through(a.y, b.y, c.y, d.y),
                          through(a.z, b.z, c.z, d.z)});
    }
}

// At u = 1 the coefficients add up to end, so neighbouring spans join.
PositionTrack::Cubic PositionTrack::through(double before, double start, double end, double after)
{
    // Values at -1, 0, 1 and 2 spans.
    return {start, -before / 3 - start / 2 + end - after / 6, (before + end) / 2 - start,
            (after - before) / 6 + (start - end) / 2};
}

} // namespace marlune::astro
