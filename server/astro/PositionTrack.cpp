#include "PositionTrack.h"

#include <algorithm>
#include <cmath>

namespace marlune::astro {

PositionTrack::PositionTrack(Ephemeris ephemeris, double from, double to, double spacing)
    : spacing_(spacing), firstNode_((std::floor(from / spacing) - 1) * spacing)
{
    const double lastNode = (std::ceil(to / spacing) + 2) * spacing;
    nodes_.reserve(static_cast<std::size_t>((lastNode - firstNode_) / spacing) + 1);
    for (double t = firstNode_; t <= lastNode; t += spacing)
        nodes_.push_back(ephemeris(t));
}

EquatorialVector PositionTrack::at(double unixSeconds) const
{
    // Lagrange through the two nodes on either side.
    const double x = (unixSeconds - firstNode_) / spacing_;
    const auto i = std::clamp<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(std::floor(x)), 1,
                                              static_cast<std::ptrdiff_t>(nodes_.size()) - 3);
    const double u = x - static_cast<double>(i);
    const double w[] = {-u * (u - 1) * (u - 2) / 6, (u + 1) * (u - 1) * (u - 2) / 2,
                        -(u + 1) * u * (u - 2) / 2, (u + 1) * u * (u - 1) / 6};
    EquatorialVector v{0, 0, 0};
    for (int k = 0; k < 4; ++k) {
        const EquatorialVector &n = nodes_[static_cast<std::size_t>(i - 1 + k)];
        v.x += w[k] * n.x;
        v.y += w[k] * n.y;
        v.z += w[k] * n.z;
    }
    return v;
}

} // namespace marlune::astro
