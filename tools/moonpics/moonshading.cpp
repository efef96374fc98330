#include "moonshading.h"

#include "moonphases.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kSunRadius = 0.0047;    // radians: shadows have soft edges
constexpr double kTerminatorSoft = 0.03; // cosine range over which the sun rises, widened a
                                         // little past the disc for a gentle terminator
constexpr int kShadowSteps = 96;

// Share of the Lommel-Seeliger law in the lunar-Lambert model, after McEwen's fit: the full moon
// is as bright at the limb as in the middle, and the moon grows more Lambertian with phase angle.
double lommelShare(double phaseAngle)
{
    const double g = phaseAngle * 180.0 / M_PI;
    return std::clamp(1.0 - 0.019 * g + 2.42e-4 * g * g - 1.46e-6 * g * g * g, 0.0, 1.0);
}

// Cosine of the sun's height, eased through zero so light fades in over a short stretch.
double softSunCos(double c)
{
    if (c >= kTerminatorSoft)
        return c;
    if (c <= -kTerminatorSoft)
        return 0.0;
    return (c + kTerminatorSoft) * (c + kTerminatorSoft) / (4.0 * kTerminatorSoft);
}

// How much of the sun's disc the ground at sample s sees past the relief toward the sun.
double sunVisible(const MoonSurface &surface, const MoonSurface::Sample &s, Vec3 sun)
{
    const double across = std::hypot(sun.x, sun.y);
    const double step = 1.0 / (surface.radius() * std::max(across, 0.15));
    const double top = 1.0 + surface.highestPoint();
    const Vec3 start = s.position * (1.0 + s.height);
    double clearance = 1.0;
    for (int i = 1; i <= kShadowSteps; ++i) {
        const double t = step * (i + 0.5);
        const Vec3 q = start + sun * t;
        const double r = std::sqrt(dot(q, q));
        if (r > top)
            break;
        const double ground = 1.0 + surface.heightAt(q * (1.0 / r));
        clearance = std::min(clearance, (r - ground) / t);
    }
    return smoothstep(-kSunRadius, kSunRadius, clearance);
}

} // namespace

QImage shadeMoon(const MoonSurface &surface, double ageDays)
{
    const double phase = 2.0 * M_PI * ageDays / kSynodicMonth; // 0 new, pi full
    const Vec3 sun{std::sin(phase), 0.0, -std::cos(phase)};
    const double phaseAngle = std::acos(std::clamp(sun.z, -1.0, 1.0));
    const double lommel = lommelShare(phaseAngle);
    // A photograph of a crescent is exposed for the crescent: longer, the thinner it is, though
    // not quite enough to make up the loss. Earthshine is left as faint as the full moon's
    // exposure would show it.
    const double brightestCos = sun.z >= 0.0 ? 1.0 : std::sqrt(1.0 - sun.z * sun.z);
    const double exposure = 0.74 / std::pow(std::max(brightestCos, 0.1), 0.85);
    // Bright ejecta shows against its surroundings only as the sun climbs toward full.
    const double rayShow = 0.2 + 0.8 * std::pow(std::max(sun.z, 0.0), 3.0);
    // Earthshine is strongest when Earth, seen from the moon, is nearly full: near new moon.
    const double earthshine = 0.008 * std::pow((1.0 + std::cos(phase)) / 2.0, 3.0);

    const int size = surface.size();
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(Qt::black);
    for (int y = 0; y < size; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size; ++x) {
            const MoonSurface::Sample &s = surface.at(x, y);
            if (!s.inside)
                continue;
            const double mu0 = softSunCos(dot(s.normal, sun));
            double day = 0;
            if (mu0 > 0.0) {
                const double mu = std::max(s.viewCos, 0.02);
                day = lommel * 2.0 * mu0 / (mu0 + mu) + (1.0 - lommel) * mu0;
                if (dot(s.position, sun) < 0.4)
                    day *= sunVisible(surface, s, sun);
            }
            const double limb = 0.9 + 0.1 * std::sqrt(s.viewCos);
            const double albedo = s.albedo + s.rays * rayShow;
            const double light =
                albedo * (day * exposure * limb + earthshine * std::sqrt(s.viewCos)) * s.coverage;
            const double v = std::pow(std::clamp(light, 0.0, 1.0), 1.0 / 1.25) * 255.0;
            line[x] = qRgb(int(std::min(v * 1.00, 255.0)), int(std::min(v * 0.985, 255.0)),
                           int(std::min(v * 0.95, 255.0)));
        }
    }
    return image;
}
