#include "MoonPhase.h"

#include "Angles.h"
#include "AstroTime.h"
#include "CrossingSearch.h"
#include "Moon.h"
#include "Sun.h"

#include <algorithm>
#include <cmath>

namespace marlune::astro {

namespace {

struct Places
{
    EclipticPosition sun, moon;
};

Places placesAt(double unixSeconds)
{
    const double t = instantFromUnix(unixSeconds).centuriesTt;
    const Nutation nutation = nutationAt(t);
    return {apparentSun(t, nutation), apparentMoon(t, nutation)};
}

/// `angle` brought into (-180, 180].
double signedDegrees(double angle)
{
    const double a = normalizedDegrees(angle);
    return a > 180.0 ? a - 360.0 : a;
}

// The Moon gains about 12.2 degrees a day on the Sun: sampling every six hours brackets each
// phase between samples three degrees apart, far from the jump where the signed angle wraps.
constexpr double kStepSeconds = 6 * 3600.0;

} // namespace

MoonLight moonLightAt(double unixSeconds)
{
    const Places p = placesAt(unixSeconds);
    const double elongation = normalizedDegrees(p.moon.longitudeDeg - p.sun.longitudeDeg);
    // The Sun-Earth-Moon angle, then the phase angle at the Moon (Meeus 48.2, 48.3).
    const double psi = std::acos(cosDeg(p.moon.latitudeDeg) * cosDeg(elongation));
    const double i = std::atan2(p.sun.distanceKm * std::sin(psi),
                                p.moon.distanceKm - p.sun.distanceKm * std::cos(psi));
    return {elongation, (1.0 + std::cos(i)) / 2.0};
}

std::vector<PhaseEvent> principalPhases(double fromUnix, double toUnix)
{
    std::vector<PhaseEvent> out;
    if (!(toUnix > fromUnix))
        return out;
    std::vector<Sample> elongations;
    for (double t = fromUnix;; t += kStepSeconds) {
        const double at = std::min(t, toUnix);
        elongations.push_back({at, moonLightAt(at).elongationDeg});
        if (at >= toUnix)
            break;
    }
    for (int quarter = 0; quarter < 4; ++quarter) {
        const double target = 90.0 * quarter;
        const auto offset = [target](double t) {
            return signedDegrees(moonLightAt(t).elongationDeg - target);
        };
        // Each quarter's zero where the signed offset rises through it; the wrap at the
        // opposite side falls from +180 to -180 and is no phase.
        std::vector<Sample> samples;
        samples.reserve(elongations.size());
        for (const Sample &s : elongations)
            samples.push_back({s.t, signedDegrees(s.v - target)});
        for (std::size_t i = 0; i + 1 < samples.size(); ++i) {
            const Sample lo = samples[i], hi = samples[i + 1];
            if (!(lo.v <= 0.0 && hi.v > 0.0) || hi.v - lo.v > 90.0)
                continue;
            if (lo.v == 0.0) {
                if (lo.t > fromUnix)
                    out.push_back({static_cast<Phase>(quarter), lo.t});
                continue;
            }
            std::vector<crossing::Refinement> work{
                {crossing::Bracket{lo, hi}, crossing::chordGuess(lo, hi)}};
            crossing::refineAll(offset, work);
            out.push_back({static_cast<Phase>(quarter), work.front().zero()});
        }
    }
    std::sort(out.begin(), out.end(), [](const PhaseEvent &a, const PhaseEvent &b) {
        return a.unixSeconds < b.unixSeconds;
    });
    return out;
}

} // namespace marlune::astro
