#pragma once

#include "vec3.h"

#include <cstdint>

// Seeded 3D value noise; the same seed gives the same moon on every build.
class Noise
{
public:
    explicit Noise(std::uint32_t seed) : seed(seed) {}

    // Smooth noise in [-1, 1].
    double value(Vec3 p) const;
    // Fractal sum of `octaves` layers, each twice the frequency and half the weight.
    double fbm(Vec3 p, int octaves) const;

private:
    double lattice(int x, int y, int z) const;

    std::uint32_t seed;
};
