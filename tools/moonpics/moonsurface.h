#pragma once

#include "vec3.h"

#include <vector>

// The Earth-facing disc sampled on a square grid: for each pixel inside the disc, its position,
// its surface normal and height (with relief) and its albedo. The surface is the same for every
// phase, so it is built once and lit 24 times.
class MoonSurface
{
public:
    struct Sample
    {
        bool inside = false;
        double coverage = 0; // fraction of the pixel on the disc, for a smooth limb
        double viewCos = 0;  // cosine between the surface and the line of sight
        Vec3 position;       // on the unit sphere
        Vec3 normal;
        double height = 0; // lunar radii
        double albedo = 0;
        double rays = 0; // bright ejecta, added to the albedo as the sun climbs
    };

    MoonSurface(int size, double radius);

    int size() const { return side; }
    double radius() const { return discRadius; }
    const Sample &at(int x, int y) const { return samples[y * side + x]; }
    // Height under the unit vector p on the Earth-facing side, between grid points.
    double heightAt(Vec3 p) const;
    // No relief rises above this, so a ray of sunlight that has climbed past it is clear.
    double highestPoint() const { return maxHeight; }

private:
    int side;
    double discRadius;
    double maxHeight = 0;
    std::vector<Sample> samples;
};
