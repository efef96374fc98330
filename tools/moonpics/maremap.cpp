#include "maremap.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kDeg = M_PI / 180.0;
constexpr double kWarp = 0.035;     // how far, in lunar radii, noise frays the outlines
constexpr double kRingWidth = 0.16; // of the basin radius

// Random harmonic weights fall off as order^-1.5, so the shore has broad bays more than
// corners; this scales their sum to a spread of one.
constexpr double kShoreNorm = 1.0 / 0.37;

} // namespace

double MareMap::Placed::shoreAt(double angle) const
{
    double r = 1.0;
    for (int k = 0; k < kHarmonics; ++k)
        r +=
            shore[2 * k] * std::cos((k + 2) * angle) + shore[2 * k + 1] * std::sin((k + 2) * angle);
    return std::max(r, 0.4);
}

MareMap::MareMap(std::uint32_t seed, const Noise &noise) : noise(noise)
{
    std::mt19937 rng(seed ^ 0x6d617265U);
    for (const Mare &m : maria()) {
        // The fringe fades out at 1.6 radii; the shore reaches at most 1 + 5 wobble, the jitter
        // takes off less than a tenth.
        const double reach =
            std::max(m.eastDeg, m.northDeg) * kDeg * 1.6 * (1.0 + 5.0 * m.wobble) / 0.9 + kWarp;
        Placed pl{&m,
                  TangentFrame(fromSelenographic(m.lat, m.lon)),
                  std::cos(m.tiltDeg * kDeg),
                  std::sin(m.tiltDeg * kDeg),
                  std::cos(std::min(reach, M_PI)),
                  {}};
        for (int k = 0; k < 2 * kHarmonics; ++k) {
            const double u = unitRandom(rng) * 2.0 - 1.0;
            pl.shore[k] = m.wobble * kShoreNorm * u / std::pow(k / 2 + 2, 1.5);
        }
        placed.push_back(pl);
    }
    for (const BasinRing &r : basinRings()) {
        const double radius = r.radiusDeg * kDeg;
        rings.push_back({&r, fromSelenographic(r.lat, r.lon),
                         std::cos(radius * (1.0 + 2.0 * kRingWidth)),
                         std::cos(radius * (1.0 - 2.0 * kRingWidth))});
    }
}

double MareMap::darkness(Vec3 p) const
{
    // One warp for all maria, so that neighbours share their coastline where they meet.
    const Vec3 warped = normalized(p + noise.fbm3(p * 9.0, 4) * kWarp);
    const double jitter = 0.07 * noise.fbm(p * 14.0 + Vec3{5, 9, 2}, 4);
    // Lava flows of different ages: the darkness wanders at large and small scales.
    const double patch = 1.4 * noise.fbm(p * 4.0 + Vec3{-4, 2, 8}, 3) +
                         0.9 * noise.fbm(p * 15.0 + Vec3{6, 1, -3}, 4);

    double dark = 0;
    for (const Placed &pl : placed) {
        if (dot(warped, pl.frame.centre) < pl.cosReach)
            continue;
        const Mare &m = *pl.mare;
        double u, v;
        pl.frame.offset(warped, u, v);
        const double a = (u * pl.cosTilt + v * pl.sinTilt) / (m.eastDeg * kDeg);
        const double b = (v * pl.cosTilt - u * pl.sinTilt) / (m.northDeg * kDeg);
        const double rho = std::sqrt(a * a + b * b) / pl.shoreAt(std::atan2(b, a)) * (1.0 + jitter);
        const double edge = m.edge + 0.05;
        // A faint fringe of dark mantling beyond the shore.
        const double cover =
            0.8 * smoothstep(1.0 + edge, 1.0 - edge, rho) + 0.2 * smoothstep(1.6, 0.7, rho);
        if (cover <= 0.0)
            continue;
        const double rim = 1.0 + m.border * smoothstep(0.55, 0.95, rho) - 0.5 * m.border;
        dark = std::max(dark, cover * m.darkness * rim * (1.0 + 1.5 * m.patchiness * patch));
    }
    return std::clamp(dark, 0.0, 1.1);
}

double MareMap::ringHeight(Vec3 p) const
{
    double h = 0;
    for (const Ring &r : rings) {
        const double c = dot(p, r.centre);
        if (c < r.cosOuter || c > r.cosInner)
            continue;
        const double d = std::acos(std::clamp(c, -1.0, 1.0)) / (r.ring->radiusDeg * kDeg);
        const double across = (d - 1.0) / kRingWidth;
        // Mountains come in blocks along the ring, with gaps where the basin was breached.
        const double blocks = smoothstep(-0.1, 0.35, noise.fbm(p * 9.0 + Vec3{1, 7, 3}, 4));
        const double peaks = 0.6 + 0.4 * noise.fbm(p * 40.0, 3);
        h += r.ring->height * std::exp(-across * across * 2.0) * blocks * peaks;
    }
    return h;
}
