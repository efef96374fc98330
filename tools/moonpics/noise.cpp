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
    return t * t * t * (t * (t * 6.0 - 15.0) + 10.0);
}
double lerp(double a, double b, double t)
{
    return a + (b - a) * t;
}

// The twelve cube-edge directions: gradient noise without the grid-aligned blocks of value noise.
constexpr Vec3 kGradients[12] = {{1, 1, 0}, {-1, 1, 0}, {1, -1, 0}, {-1, -1, 0},
                                 {1, 0, 1}, {-1, 0, 1}, {1, 0, -1}, {-1, 0, -1},
                                 {0, 1, 1}, {0, -1, 1}, {0, 1, -1}, {0, -1, -1}};

// Each octave is turned a little so that the lattices of the layers do not line up.
Vec3 turn(Vec3 p)
{
    return {0.80 * p.x - 0.36 * p.y + 0.48 * p.z, 0.60 * p.x + 0.48 * p.y - 0.64 * p.z,
            0.00 * p.x + 0.80 * p.y + 0.60 * p.z};
}

} // namespace

double Noise::corner(int x, int y, int z, Vec3 d) const
{
    std::uint32_t h = hash(seed ^ static_cast<std::uint32_t>(x) * 0x9e3779b1U);
    h = hash(h ^ static_cast<std::uint32_t>(y) * 0x85ebca77U);
    h = hash(h ^ static_cast<std::uint32_t>(z) * 0xc2b2ae3dU);
    return dot(kGradients[h % 12], d);
}

double Noise::value(Vec3 p) const
{
    const double fx = std::floor(p.x), fy = std::floor(p.y), fz = std::floor(p.z);
    const int x = int(fx), y = int(fy), z = int(fz);
    const double dx = p.x - fx, dy = p.y - fy, dz = p.z - fz;
    const double tx = fade(dx), ty = fade(dy), tz = fade(dz);
    auto plane = [&](int k) {
        const double dk = dz - k;
        return lerp(
            lerp(corner(x, y, z + k, {dx, dy, dk}), corner(x + 1, y, z + k, {dx - 1, dy, dk}), tx),
            lerp(corner(x, y + 1, z + k, {dx, dy - 1, dk}),
                 corner(x + 1, y + 1, z + k, {dx - 1, dy - 1, dk}), tx),
            ty);
    };
    return lerp(plane(0), plane(1), tz);
}

double Noise::fbm(Vec3 p, int octaves) const
{
    double sum = 0, weight = 0.5, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += weight * value(p);
        norm += weight;
        p = turn(p) * 2.03 + Vec3{17.1, -3.7, 5.3};
        weight *= 0.5;
    }
    // The layers partly cancel; scale the sum back to the spread of a single layer.
    return 1.6 * sum / norm;
}

Vec3 Noise::fbm3(Vec3 p, int octaves) const
{
    return {fbm(p, octaves), fbm(p + Vec3{31.7, 11.3, -7.9}, octaves),
            fbm(p + Vec3{-13.1, 47.5, 23.3}, octaves)};
}
