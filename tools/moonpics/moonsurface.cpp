/*
 * Builds the moon's surface once, independent of any sunlight, as one sample per pixel with
 * albedo, normal, view angle and limb coverage. The constructor makes two passes: the first maps
 * pixels onto the sphere and adds up maria, craters and noise into an albedo and a height, the
 * second turns height differences into tilted normals. The second needs the complete height grid,
 * so the passes cannot be merged. Shading then only reads the samples, so one surface serves many
 * phases.
 */
#include "moonsurface.h"

#include "moonfeatures.h"
#include "noise.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace {

constexpr double kDeg = M_PI / 180.0;
constexpr double kKmPerDeg = 30.33; // lunar radius 1737.4 km
// Seeds both the noise and the crater generator, so surfaces built at different sizes show the
// same moon. Changing it, or the order of the draws, gives different craters.
constexpr std::uint32_t kSeed = 0x4d4c4e45;

struct PlacedCrater
{
    Vec3 centre;
    double radius; // angular, radians
    double cosReach;
    CraterKind kind;
    int rays;
    double rayLength; // radians
    std::vector<double> rayBearings;
    std::vector<double> rayWeights;
};

PlacedCrater place(double lat, double lon, double diameterKm, CraterKind kind, int rays,
                   double rayLengthDeg, std::mt19937 &rng)
{
    PlacedCrater c;
    c.centre = fromSelenographic(lat, lon);
    // Half the diameter becomes degrees of arc, then radians: 85 km gives 42.5 / 30.33 = 1.40
    // degrees, or 0.0245.
    c.radius = diameterKm / 2.0 / kKmPerDeg * kDeg;
    c.kind = kind;
    c.rays = rays;
    c.rayLength = rayLengthDeg * kDeg;
    const double reach =
        kind == CraterKind::Rayed ? std::max(c.rayLength * 2.5, c.radius * 3.0) : c.radius * 2.0;
    // Cosine falls steadily from 0 to pi, so a dot product below this value means the point is
    // farther than reach. Without the cap at pi a longer reach would wrap and shrink the area.
    c.cosReach = std::cos(std::min(reach, M_PI));
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int i = 0; i < rays; ++i) {
        c.rayBearings.push_back(unit(rng) * 2.0 * M_PI);
        c.rayWeights.push_back(0.4 + 0.6 * unit(rng));
    }
    return c;
}

std::vector<PlacedCrater> craters()
{
    std::mt19937 rng(kSeed);
    std::vector<PlacedCrater> out;
    for (const Crater &c : namedCraters())
        out.push_back(place(c.lat, c.lon, c.diameterKm, c.kind, c.rays, c.rayLengthDeg, rng));
    // Many small unnamed craters; sizes follow a steep power law as on the real surface.
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    // Named craters come first and share this generator, so their ray draws decide where the
    // unnamed ones land.
    for (int i = 0; i < 700; ++i) {
        // The arcsine spreads craters evenly by area; a uniform latitude would crowd them at the
        // poles.
        const double lat = std::asin(unit(rng) * 2.0 - 1.0) / kDeg;
        const double lon = unit(rng) * 190.0 - 95.0;
        // A draw of 0.5 gives about 17.6 km; draws near 0 grow without bound, hence the 120 km cap
        // below.
        const double diameter = 12.0 * std::pow(unit(rng), -0.55);
        out.push_back(place(lat, lon, std::min(diameter, 120.0), CraterKind::Plain, 0, 0, rng));
    }
    return out;
}

// How much of the point lies in a mare, 0..1. The patches add up as one smooth field, so that
// neighbours merge into one plain, and noise frays the outline.
double mareCover(Vec3 p, const Noise &noise)
{
    double field = 0;
    for (const Mare &m : maria()) {
        // Rounding can push the dot product just past 1, where acos would return NaN.
        const double d = std::acos(std::clamp(dot(p, fromSelenographic(m.lat, m.lon)), -1.0, 1.0));
        const double r = d / (m.radiusDeg * kDeg);
        field += m.darkness * std::exp(-r * r * 1.1);
    }
    const double fray = 0.18 * noise.fbm(p * 5.0, 5) + 0.10 * noise.fbm(p * 14.0, 3);
    return smoothstep(0.40, 0.62, field + fray);
}

// Bearing of p as seen from the crater centre c, in radians from north.
double bearing(Vec3 c, Vec3 p)
{
    // Strips from the pole direction its part along c, leaving the tangent that points north. At a
    // pole nothing would remain, so c must not be one.
    const Vec3 north = normalized(Vec3{0, 1, 0} - c * c.y);
    const Vec3 east = normalized(Vec3{c.z, 0, -c.x});
    return std::atan2(dot(p, east), dot(p, north));
}

struct Relief
{
    double height = 0;
    double albedoShift = 0;
};

Relief crater(const PlacedCrater &c, Vec3 p)
{
    Relief out;
    const double cosd = dot(p, c.centre);
    // Every pixel tries every crater, so this cheap test comes before the costly functions.
    if (cosd < c.cosReach)
        return out;
    const double d = std::acos(std::clamp(cosd, -1.0, 1.0));
    const double r = d / c.radius;
    const double depth = 0.25 * c.radius;
    // The bowl is cut at three quarters of its depth, so the floor is flat inside half the radius;
    // it reaches 0 at r = 1 and meets the outer ground without a step.
    if (r < 1.0) {
        // Bowl with a flat floor for the big ones, and a central peak.
        out.height = std::max(depth * (r * r - 1.0), -depth * 0.75);
        out.height += 0.3 * depth * std::exp(-r * r / 0.01);
    }
    out.height += 0.35 * depth * std::exp(-std::pow((r - 1.0) / 0.22, 2));

    switch (c.kind) {
    case CraterKind::DarkFloor:
        // With the edges reversed the step falls: full darkening up to 0.75 of the radius, none
        // past 0.95.
        out.albedoShift -= 0.32 * smoothstep(0.95, 0.75, r);
        break;
    case CraterKind::Rayed: {
        out.albedoShift += 0.28 * std::exp(-std::pow(r / 1.4, 2)); // bright halo
        const double b = bearing(c.centre, p);
        double rays = 0;
        for (int i = 0; i < c.rays; ++i) {
            // Wraps the difference to the short way round: a bearing of -3.0 and a ray at 3.2 are
            // 0.08 apart, not 6.2.
            const double db = std::remainder(b - c.rayBearings[i], 2.0 * M_PI);
            const double width = 0.6 * c.radius + 0.03 * d;
            // Sine of the distance turns the angle into a sideways length on the sphere,
            // comparable with width. The weight below also shortens faint rays.
            const double across = std::abs(db) * std::sin(d) / width;
            rays += c.rayWeights[i] * std::exp(-across * across) *
                    std::exp(-d / (c.rayLength * c.rayWeights[i]));
        }
        // The cap keeps overlapping rays from adding more than 0.18, and the step keeps them off
        // the crater floor.
        out.albedoShift += 0.12 * std::min(rays, 1.5) * smoothstep(0.8, 1.6, r);
        break;
    }
    case CraterKind::Plain:
        out.albedoShift += 0.02 * std::exp(-std::pow((r - 1.0) / 0.2, 2));
        break;
    }
    return out;
}

} // namespace

MoonSurface::MoonSurface(int size, double radius) : side(size), samples(size * size)
{
    const Noise noise(kSeed);
    const auto placed = craters();
    const double centre = size / 2.0;
    std::vector<double> height(samples.size(), 0.0);

    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const double px = (x + 0.5 - centre) / radius;
            // Rows run downward but north is up, so y is flipped; the half samples the pixel's
            // centre.
            const double py = (centre - y - 0.5) / radius;
            const double rr = px * px + py * py;
            Sample &s = samples[y * size + x];
            // A ramp one pixel wide smooths the limb: a pixel centred exactly on it gets 0.5.
            s.coverage = std::clamp((1.0 - std::sqrt(rr)) * radius + 0.5, 0.0, 1.0);
            if (s.coverage <= 0.0)
                continue;
            s.inside = true;
            // Limb pixels can lie slightly outside the disc; z then stays 0 and normalising pulls
            // them back onto the sphere.
            const Vec3 p = normalized(Vec3{px, py, std::sqrt(std::max(0.0, 1.0 - rr))});
            s.normal = p;
            s.viewCos = p.z;

            const double mare = mareCover(p, noise);
            const double highland = 0.72 + 0.12 * noise.fbm(p * 7.0, 6);
            const double lava = 0.40 + 0.09 * noise.fbm(p * 6.0 + Vec3{3, 1, 2}, 5);
            double albedo = highland + (lava - highland) * mare;
            double h = 0.004 * noise.fbm(p * 30.0, 4) * (1.0 - 0.7 * mare);
            for (const PlacedCrater &c : placed) {
                const Relief relief = crater(c, p);
                h += relief.height;
                albedo += relief.albedoShift;
            }
            albedo += 0.04 * noise.fbm(p * 60.0, 3);
            s.albedo = std::clamp(albedo, 0.05, 1.2);
            height[y * size + x] = h;
        }
    }

    // Relief tilts the normals; the height is in units of the lunar radius, the grid step is
    // 1/radius of them.
    const double step = 1.0 / radius;
    // Clamping repeats the border pixels, so neighbours of the outermost rows and columns stay
    // inside the grid.
    auto h = [&](int x, int y) {
        x = std::clamp(x, 0, size - 1);
        y = std::clamp(y, 0, size - 1);
        return height[y * size + x];
    };
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            Sample &s = samples[y * size + x];
            if (!s.inside)
                continue;
            const double dx = (h(x + 1, y) - h(x - 1, y)) / (2.0 * step);
            // The row above is the northern one, so it comes first, matching the flipped y of the
            // first pass.
            const double dy = (h(x, y - 1) - h(x, y + 1)) / (2.0 * step);
            // Foreshortening exaggerates slopes toward the limb; fade the tilt there.
            s.normal = normalized(s.normal - Vec3{dx, dy, 0} * s.viewCos);
        }
    }
}
