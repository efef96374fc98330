#pragma once

#include "vec3.h"

#include <cstdint>
#include <random>

// Uniform in [0, 1) from the raw generator, so the moon is the same with any standard library.
inline double unitRandom(std::mt19937 &rng)
{
    return rng() * (1.0 / 4294967296.0);
}

// Seeded 3D gradient noise; the same seed gives the same moon on every build.
class Noise
{
public:
    explicit Noise(std::uint32_t seed) : seed(seed) {}

    // Smooth noise, roughly in [-1, 1] with a spread (standard deviation) near 0.27.
    double value(Vec3 p) const;
    // Fractal sum of `octaves` layers, each about twice the frequency and half the weight, with
    // about the spread of one layer.
    double fbm(Vec3 p, int octaves) const;
    // Three independent fractal sums, for warping positions.
    Vec3 fbm3(Vec3 p, int octaves) const;

private:
    double corner(int x, int y, int z, Vec3 d) const;

    std::uint32_t seed;
};
