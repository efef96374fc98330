#include "moonsurface.h"

#include "craterfield.h"
#include "maremap.h"
#include "noise.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::uint32_t kSeed = 0x4d4c4e45;

// Normal albedo, on a scale where the brightest highlands are near 1. The maria are less than
// half as bright; the southern uplands are the brightest ground of all.
double albedoAt(Vec3 p, double mare, const Noise &noise)
{
    const double south = smoothstep(-0.15, -0.75, p.y);
    const double highland = 0.80 + 0.07 * noise.fbm(p * 3.0 + Vec3{2, -5, 1}, 4) + 0.06 * south;
    double albedo = highland * (1.0 - 0.60 * mare);
    // Fine mottling at every scale, as in any photograph of the full moon.
    albedo *= 1.0 + 0.12 * noise.fbm(p * 18.0 + Vec3{-7, 3, 4}, 5) + 0.07 * noise.value(p * 150.0);
    return albedo;
}

// Rough ground: rolling in the highlands, nearly flat on the maria, with wrinkle ridges there.
double terrainHeight(Vec3 p, double mare, const Noise &noise)
{
    const double hills = 0.0018 * noise.fbm(p * 22.0, 5);
    const double ridges = 0.0004 * std::abs(noise.fbm(p * 16.0 + Vec3{9, 9, 9}, 3));
    return hills * (1.0 - 0.8 * std::min(mare, 1.0)) + ridges * mare;
}

} // namespace

MoonSurface::MoonSurface(int size, double radius)
    : side(size), discRadius(radius), samples(size * size)
{
    const Noise noise(kSeed);
    const MareMap mareMap(kSeed, noise);
    const CraterField craters(kSeed, mareMap, noise);
    const double centre = size / 2.0;

    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const double px = (x + 0.5 - centre) / radius;
            const double py = (centre - y - 0.5) / radius;
            const double rr = px * px + py * py;
            Sample &s = samples[y * size + x];
            s.coverage = std::clamp((1.0 - std::sqrt(rr)) * radius + 0.5, 0.0, 1.0);
            if (s.coverage <= 0.0)
                continue;
            s.inside = true;
            const Vec3 p = normalized(Vec3{px, py, std::sqrt(std::max(0.0, 1.0 - rr))});
            s.position = p;
            s.normal = p;
            s.viewCos = p.z;

            const CraterField::Effect crater = craters.at(p);
            const double mare = std::max(mareMap.darkness(p), crater.lava);
            s.albedo = std::clamp(albedoAt(p, mare, noise) + crater.albedo, 0.05, 1.3);
            s.rays = crater.rays;
            s.height = terrainHeight(p, mare, noise) + mareMap.ringHeight(p) + crater.height;
            maxHeight = std::max(maxHeight, s.height);
        }
    }

    // Relief tilts the normals; the height is in units of the lunar radius, the grid step is
    // 1/radius of them.
    const double step = 1.0 / radius;
    auto h = [&](int x, int y) {
        x = std::clamp(x, 0, size - 1);
        y = std::clamp(y, 0, size - 1);
        return samples[y * size + x].height;
    };
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            Sample &s = samples[y * size + x];
            if (!s.inside)
                continue;
            const double dx = (h(x + 1, y) - h(x - 1, y)) / (2.0 * step);
            const double dy = (h(x, y - 1) - h(x, y + 1)) / (2.0 * step);
            // Foreshortening exaggerates slopes toward the limb; fade the tilt there.
            s.normal = normalized(s.normal - Vec3{dx, dy, 0} * s.viewCos);
        }
    }
}

double MoonSurface::heightAt(Vec3 p) const
{
    if (p.z <= 0.0)
        return 0.0;
    const double fx = std::clamp(p.x * discRadius + side / 2.0 - 0.5, 0.0, side - 1.001);
    const double fy = std::clamp(side / 2.0 - p.y * discRadius - 0.5, 0.0, side - 1.001);
    const int x = int(fx), y = int(fy);
    const double tx = fx - x, ty = fy - y;
    auto h = [&](int xx, int yy) { return samples[yy * side + xx].height; };
    const double top = h(x, y) + (h(x + 1, y) - h(x, y)) * tx;
    const double bottom = h(x, y + 1) + (h(x + 1, y + 1) - h(x, y + 1)) * tx;
    return top + (bottom - top) * ty;
}
