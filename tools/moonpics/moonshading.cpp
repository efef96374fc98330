#include "moonshading.h"

#include "moonphases.h"

#include <algorithm>
#include <cmath>

namespace {

// Mix of Lommel-Seeliger (the moon's flat-looking full disc) and Lambert (its shading toward
// the terminator).
double reflectance(double sunCos, double viewCos)
{
    if (sunCos <= 0.0)
        return 0.0;
    const double lommel = 2.0 * sunCos / (sunCos + std::max(viewCos, 0.05));
    return 0.55 * lommel + 0.45 * sunCos;
}

} // namespace

QImage shadeMoon(const MoonSurface &surface, double ageDays)
{
    const double phase = 2.0 * M_PI * ageDays / kSynodicMonth; // 0 new, pi full
    const Vec3 sun{std::sin(phase), 0.0, -std::cos(phase)};
    // Earthshine is strongest when Earth, seen from the moon, is nearly full: near new moon.
    const double earthshine = 0.035 * std::pow((1.0 + std::cos(phase)) / 2.0, 3.0);

    const int size = surface.size();
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(Qt::black);
    for (int y = 0; y < size; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size; ++x) {
            const MoonSurface::Sample &s = surface.at(x, y);
            if (!s.inside)
                continue;
            // Widen the terminator a little: the sun is a disc, and the real one is ragged.
            const double sunCos = (dot(s.normal, sun) + 0.015) / 1.015;
            const double limb = 0.62 + 0.38 * std::pow(s.viewCos, 0.35);
            const double day = reflectance(sunCos, s.viewCos) * limb;
            const double night = earthshine * std::pow(s.viewCos, 0.5);
            const double light = s.albedo * (day * 0.82 + night) * s.coverage;
            const double v = std::pow(std::clamp(light, 0.0, 1.0), 1.0 / 1.15) * 255.0;
            line[x] = qRgb(int(std::min(v * 1.00, 255.0)), int(std::min(v * 0.985, 255.0)),
                           int(std::min(v * 0.95, 255.0)));
        }
    }
    return image;
}
