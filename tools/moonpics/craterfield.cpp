#include "craterfield.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kDeg = M_PI / 180.0;
constexpr double kKmPerRadian = 1737.4;
constexpr int kGrid = 48;
constexpr int kUnnamed = 9000;
constexpr int kSmallRayed = 12;
constexpr double kReliefScale = 1.0; // relief is exaggerated so a 300-pixel disc shows it

// Small craters are bowls a fifth as deep as wide; big ones are shallower.
double depthFor(double diameterKm)
{
    const double ratio = diameterKm < 15.0 ? 0.2 : 0.2 * std::pow(15.0 / diameterKm, 0.55);
    return ratio * diameterKm / kKmPerRadian * kReliefScale;
}

int cellOf(double v)
{
    return std::clamp(int((v + 1.0) * 0.5 * kGrid), 0, kGrid - 1);
}

} // namespace

CraterField::CraterField(std::uint32_t seed, const MareMap &mareMap, const Noise &noise)
    : noise(noise), cells(kGrid * kGrid)
{
    std::mt19937 rng(seed);
    auto make = [&](double lat, double lon, double diameterKm, CraterKind kind, int rays,
                    double rayLengthDeg) {
        const Vec3 centre = fromSelenographic(lat, lon);
        Placed c{.centre = centre,
                 .frame = TangentFrame(centre),
                 .radius = diameterKm / 2.0 / kKmPerRadian,
                 .depth = depthFor(diameterKm),
                 .kind = kind};
        // Fresh small craters are bright spots; old ones have dimmed to their surroundings.
        const double fresh = unitRandom(rng);
        c.floorShift = 0.05 * (unitRandom(rng) - 0.5);
        const double freshShare = 0.12 * std::min(1.0, 15.0 / diameterKm);
        c.brightShift = fresh < freshShare ? 0.10 + 0.25 * unitRandom(rng) : 0.0;
        for (int i = 0; i < rays; ++i)
            c.rays.push_back({unitRandom(rng) * 2.0 * M_PI, 0.35 + 0.65 * unitRandom(rng),
                              rayLengthDeg * kDeg * (0.4 + 0.8 * unitRandom(rng)),
                              0.25 + 0.5 * unitRandom(rng)});
        return c;
    };

    for (const Crater &c : namedCraters())
        add(make(c.lat, c.lon, c.diameterKm, c.kind, c.rays, c.rayLengthDeg));

    // Sizes follow the steep power law of the real surface: many small, few large. The maria
    // are young and hold few; the highlands are crowded.
    for (int i = 0; i < kUnnamed; ++i) {
        const double lat = std::asin(unitRandom(rng) * 2.0 - 1.0) / kDeg;
        const double lon = unitRandom(rng) * 200.0 - 100.0;
        const double diameter = std::min(9.0 * std::pow(1.0 - unitRandom(rng), -1.0 / 1.7), 140.0);
        const double keep = unitRandom(rng);
        const double mare = mareMap.darkness(fromSelenographic(lat, lon));
        if (keep > 1.0 - (diameter > 15.0 ? 0.96 : 0.85) * std::min(mare, 1.0))
            continue;
        add(make(lat, lon, diameter, CraterKind::Plain, 0, 0));
    }
    // A scatter of small young craters with short rays, bright at full moon.
    for (int i = 0; i < kSmallRayed; ++i) {
        const double lat = std::asin(unitRandom(rng) * 1.8 - 0.9) / kDeg;
        const double lon = unitRandom(rng) * 160.0 - 80.0;
        add(make(lat, lon, 8.0 + 14.0 * unitRandom(rng), CraterKind::Rayed,
                 6 + int(unitRandom(rng) * 6), 2.5 + 4.0 * unitRandom(rng)));
    }
}

void CraterField::add(Placed c)
{
    double longest = 0;
    for (const Ray &r : c.rays)
        longest = std::max(longest, r.length);
    const double reach = c.rays.empty() ? c.radius * 2.2 : std::max(c.radius * 4.0, longest * 2.2);
    c.cosReach = std::cos(std::min(reach, M_PI));
    if (c.centre.z < -std::sin(reach))
        return; // wholly behind the limb
    const int index = int(craters.size());
    const double x0 = c.centre.x - reach, x1 = c.centre.x + reach;
    const double y0 = c.centre.y - reach, y1 = c.centre.y + reach;
    craters.push_back(std::move(c));
    for (int gy = cellOf(y0); gy <= cellOf(y1); ++gy)
        for (int gx = cellOf(x0); gx <= cellOf(x1); ++gx)
            cells[gy * kGrid + gx].push_back(index);
}

CraterField::Effect CraterField::at(Vec3 p) const
{
    Effect sum;
    for (int index : cells[cellOf(p.y) * kGrid + cellOf(p.x)]) {
        const Effect e = effect(craters[index], p);
        sum.height += e.height;
        sum.albedo += e.albedo;
        sum.rays += e.rays;
        sum.lava = std::max(sum.lava, e.lava);
    }
    return sum;
}

CraterField::Effect CraterField::effect(const Placed &c, Vec3 p) const
{
    Effect out;
    const double cosd = dot(p, c.centre);
    if (cosd < c.cosReach)
        return out;
    double u, v;
    c.frame.offset(p, u, v);
    const double d = std::sqrt(u * u + v * v);
    const double r = d / c.radius;

    // Bowl, flat-floored when big, with a raised rim, an ejecta apron and a central peak.
    const double floorDepth = c.radius > 20.0 / kKmPerRadian ? 0.8 : 1.0;
    if (r < 1.0) {
        out.height = std::max(c.depth * (r * r - 1.0), -c.depth * floorDepth);
        if (floorDepth < 1.0)
            out.height += 0.35 * c.depth * std::exp(-r * r / 0.012);
    }
    out.height += 0.22 * c.depth * std::exp(-std::pow((r - 1.0) / (r < 1.0 ? 0.12 : 0.35), 2));

    // Fresh craters are bright spots, their walls and ejecta alike; old ones have weathered to
    // the tone of their surroundings.
    out.albedo =
        c.floorShift * smoothstep(1.0, 0.8, r) + c.brightShift * std::exp(-std::pow(r / 1.3, 2));
    if (c.kind == CraterKind::DarkFloor)
        out.lava = 0.8 * smoothstep(0.95, 0.75, r);
    if (c.kind != CraterKind::Rayed)
        return out;

    // A bright ejecta blanket, then rays that thin out and break up with distance.
    out.rays += 0.22 * std::exp(-std::pow(std::max(r - 0.8, 0.0) / 1.0, 2));
    const double bearing = std::atan2(u, v);
    const double breakUp = smoothstep(-0.3, 0.35, noise.fbm(p * 35.0 + c.centre * 7.0, 4));
    double rays = 0;
    for (const Ray &ray : c.rays) {
        const double db = std::remainder(bearing - ray.bearing, 2.0 * M_PI);
        if (std::abs(db) > 0.6)
            continue;
        const double width = 0.005 + ray.width * c.radius + 0.03 * d;
        const double across = std::sin(db) * d / width;
        const double along = d / ray.length;
        rays += ray.weight * std::exp(-across * across - along * along);
    }
    const double strength = 0.36 * std::sqrt(std::min(1.0, c.radius * kKmPerRadian / 40.0));
    out.rays += strength * std::min(rays, 1.4) * smoothstep(1.2, 3.0, r) * (0.45 + 0.55 * breakUp);
    return out;
}
