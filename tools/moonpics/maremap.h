#pragma once

#include "moonfeatures.h"
#include "noise.h"

#include <array>
#include <cstdint>
#include <vector>

// Where the maria lie and how dark they are, with outlines frayed by noise into bays and
// peninsulas; also the broken mountain rings of the basins that hold them.
class MareMap
{
public:
    MareMap(std::uint32_t seed, const Noise &noise);

    // Darkness of the mare at p, 0 (highland) .. about 1 (the darkest plains).
    double darkness(Vec3 p) const;
    // Height of the basin mountain rings at p, in lunar radii.
    double ringHeight(Vec3 p) const;

private:
    static constexpr int kHarmonics = 7; // orders 2..8

    struct Placed
    {
        const Mare *mare;
        TangentFrame frame;
        double cosTilt, sinTilt;
        double cosReach; // beyond this the mare cannot reach p
        // Shore as a sum of harmonics around the centre: smooth arcs, bays and capes.
        std::array<double, 2 * kHarmonics> shore;
        double shoreAt(double angle) const;
    };
    struct Ring
    {
        const BasinRing *ring;
        Vec3 centre;
        double cosOuter, cosInner;
    };

    const Noise &noise;
    std::vector<Placed> placed;
    std::vector<Ring> rings;
};
