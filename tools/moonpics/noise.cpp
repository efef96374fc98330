/*
 * Hashes the seed with the eight integer corners around a point, blends those values smoothly, and
 * sums octaves of the result.
 */
#include "noise.h"

#include <cmath>

namespace {

std::uint32_t hash(std::uint32_t h)
{
    h ^= h >> 16;
    h *= 0x7feb352dU;
    h ^= h >> 15;
    h *= 0x846ca68bU;
    h ^= h >> 16;
    return h;
}

double fade(double t)
{
    // Zero slope at 0 and 1 lets neighbouring cells join without creases.
    return t * t * (3.0 - 2.0 * t);
}
double lerp(double a, double b, double t)
{
    return a + (b - a) * t;
}

} // namespace

double Noise::lattice(int x, int y, int z) const
{
    std::uint32_t h = hash(seed ^ static_cast<std::uint32_t>(x) * 0x9e3779b1U);
    // Rehashing per axis mixes each coordinate into the previous result.
    h = hash(h ^ static_cast<std::uint32_t>(y) * 0x85ebca77U);
    h = hash(h ^ static_cast<std::uint32_t>(z) * 0xc2b2ae3dU);
    return h / double(UINT32_MAX) * 2.0 - 1.0;
}

double Noise::value(Vec3 p) const
{
    // Floor, unlike truncation, also works below zero: -0.3 gives cell -1, fraction 0.7.
    const double fx = std::floor(p.x), fy = std::floor(p.y), fz = std::floor(p.z);
    const int x = int(fx), y = int(fy), z = int(fz);
    const double tx = fade(p.x - fx), ty = fade(p.y - fy), tz = fade(p.z - fz);
    auto plane = [&](int zz) {
        return lerp(lerp(lattice(x, y, zz), lattice(x + 1, y, zz), tx),
                    lerp(lattice(x, y + 1, zz), lattice(x + 1, y + 1, zz), tx), ty);
    };
    return lerp(plane(z), plane(z + 1), tz);
}

double Noise::fbm(Vec3 p, int octaves) const
{
    double sum = 0, weight = 0.5, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += weight * value(p);
        norm += weight;
        // The shift and uneven factor keep octave lattices from lining up at the origin.
        p = p * 2.03 + Vec3{17.1, -3.7, 5.3};
        weight *= 0.5;
    }
    // Three octaves weigh 0.875 in total, so dividing restores [-1, 1]; octaves must be at least
    // 1.
    return sum / norm;
}
