#pragma once

#include "maremap.h"
#include "moonfeatures.h"

#include <cstdint>
#include <vector>

// The named craters plus thousands of unnamed ones, dense on the old highlands and sparse on
// the young maria; looked up through a grid over the disc, as each touches only a small patch.
class CraterField
{
public:
    struct Effect
    {
        double height = 0; // lunar radii
        double albedo = 0; // shift, seen at any sun
        double rays = 0;   // bright ejecta that stands out only under a high sun
        double lava = 0;   // a floor flooded like the maria, 0..1
    };

    CraterField(std::uint32_t seed, const MareMap &mareMap, const Noise &noise);

    Effect at(Vec3 p) const;

private:
    struct Ray
    {
        double bearing, weight, length, width;
    };
    struct Placed
    {
        Vec3 centre;
        TangentFrame frame;
        double radius; // angular, radians
        double depth;  // lunar radii
        CraterKind kind;
        double cosReach = 1.0;
        double floorShift = 0;  // albedo of the floor against its surroundings
        double brightShift = 0; // fresh craters are brighter than their surroundings
        std::vector<Ray> rays = {};
    };

    void add(Placed crater);
    Effect effect(const Placed &c, Vec3 p) const;

    const Noise &noise;
    std::vector<Placed> craters;
    std::vector<std::vector<int>> cells; // crater indices per grid cell over [-1, 1]^2
};
