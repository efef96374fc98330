#pragma once

#include "vec3.h"

#include <vector>

// The Earth-facing disc sampled on a square grid: for each pixel inside the disc, its surface
// normal (with crater relief) and albedo. The surface is the same for every phase, so it is built
// once and lit 24 times.
class MoonSurface
{
public:
    struct Sample
    {
        bool inside = false;
        double coverage = 0; // fraction of the pixel on the disc, for a smooth limb
        double viewCos = 0;  // cosine between the surface and the line of sight
        Vec3 normal;
        double albedo = 0;
    };

    MoonSurface(int size, double radius);

    int size() const { return side; }
    const Sample &at(int x, int y) const { return samples[y * side + x]; }

private:
    int side;
    std::vector<Sample> samples;
};
