#include "RiseSet.h"

#include "Angles.h"
#include "AstroTime.h"
#include "CrossingSearch.h"
#include "Moon.h"
#include "PositionTrack.h"
#include "Sidereal.h"
#include "Site.h"
#include "Sun.h"

#include <algorithm>
#include <cmath>

namespace marlune::astro {

namespace {

constexpr double kRefractionDeg = 34.0 / 60.0; // standard refraction at the horizon
constexpr double kStepSeconds = 600.0;
constexpr double kGrazeMarginDeg = 1.0;

template <EclipticPosition (*position)(double, const Nutation &)>
EquatorialVector geocentric(double unixSeconds)
{
    const Instant when = instantFromUnix(unixSeconds);
    const Nutation nutation = nutationAt(when.centuriesTt);
    return toEquatorial(position(when.centuriesTt, nutation), nutation.trueObliquityDeg);
}

struct Body
{
    Ephemeris place;
    double radiusKm;
    RiseSetKind rise, set;
};

constexpr Body kBodies[] = {
    {geocentric<apparentSun>, kSunRadiusKm, RiseSetKind::Sunrise, RiseSetKind::Sunset},
    {geocentric<apparentMoon>, kMoonRadiusKm, RiseSetKind::Moonrise, RiseSetKind::Moonset},
};

// Height of the upper limb above the point where refraction lifts it into view.
double limbAboveHorizon(const Body &body, const PositionTrack &track, const Site &site,
                        double unixSeconds)
{
    const Instant when = instantFromUnix(unixSeconds);
    const Horizontal h = site.horizontal(track.at(unixSeconds),
                                         apparentSiderealDeg(when, nutationAt(when.centuriesTt)));
    const double semiDiameter = std::asin(body.radiusKm / h.distanceKm) * kRadToDeg;
    return h.altitudeDeg + semiDiameter + kRefractionDeg;
}

} // namespace

std::vector<RiseSetEvent> riseSetEvents(double latitudeDeg, double longitudeDeg,
                                        std::chrono::sys_seconds from, std::chrono::sys_seconds to)
{
    std::vector<RiseSetEvent> events;
    if (to <= from)
        return events;

    const Site site(latitudeDeg, longitudeDeg);
    // The sampling grid is fixed in absolute time, so a query gives each event the very same
    // second whatever span it asks for; it reaches a step beyond both ends so that an event
    // rounding onto `from` is not lost.
    const auto steps = [](std::chrono::sys_seconds t) {
        return static_cast<double>(t.time_since_epoch().count()) / kStepSeconds;
    };
    const double scanFrom = (std::floor(steps(from)) - 1) * kStepSeconds;
    const double scanTo = (std::ceil(steps(to)) + 1) * kStepSeconds;
    for (const Body &body : kBodies) {
        const PositionTrack track(body.place, scanFrom, scanTo);
        const auto altitude = [&](double t) { return limbAboveHorizon(body, track, site, t); };
        for (const Crossing &c :
             findCrossings(altitude, scanFrom, scanTo, kStepSeconds, kGrazeMarginDeg)) {
            const std::chrono::sys_seconds time{
                std::chrono::seconds{static_cast<long long>(std::llround(c.time))}};
            if (time >= from && time < to)
                events.push_back({c.rising ? body.rise : body.set, time});
        }
    }
    std::stable_sort(events.begin(), events.end(),
                     [](const RiseSetEvent &a, const RiseSetEvent &b) { return a.time < b.time; });
    return events;
}

} // namespace marlune::astro
