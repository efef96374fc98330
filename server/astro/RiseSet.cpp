#include "RiseSet.h"

#include "Angles.h"
#include "AstroTime.h"
#include "CrossingSearch.h"
#include "LocalSidereal.h"
#include "Moon.h"
#include "NodeCache.h"
#include "PositionTrack.h"
#include "Site.h"
#include "Sun.h"

#include <algorithm>
#include <cmath>

namespace marlune::astro {

namespace {

enum class SkyBody
{
    Sun,
    Moon
};

constexpr double kRefractionDeg = 34.0 / 60.0; // standard refraction at the horizon
// The coarse scan: a rise or set is bracketed between samples two hours apart. A brief
// excursion over the horizon between two samples only happens where the daily circle barely
// touches the horizon, beyond about 60 degrees of latitude, where it bends less than a degree
// from its chord in an hour; the graze margin, in units of the sine of the altitude (about
// one and a half degrees), catches it. Over a year at every fifth degree of latitude this
// finds the same events as a ten-minute scan, to the second.
constexpr double kStepSeconds = 7200.0;
constexpr double kGrazeMargin = 0.026;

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
    // Nodes of the full series, interpolated between: the Sun's path is smooth over days
    // (cubic error well under 0.1"), the Moon's over a day (some 10", a few seconds of
    // rise or set time).
    double nodeSpacingSeconds;
    RiseSetKind rise, set;
};

constexpr int kSunSpacing = 4 * 86400;
constexpr int kMoonSpacing = 86400;
constexpr Body kBodies[] = {
    {NodeCache<geocentric<apparentSun>, kSunSpacing>::at, kSunRadiusKm, kSunSpacing,
     RiseSetKind::Sunrise, RiseSetKind::Sunset},
    {NodeCache<geocentric<apparentMoon>, kMoonSpacing>::at, kMoonRadiusKm, kMoonSpacing,
     RiseSetKind::Moonrise, RiseSetKind::Moonset},
};

// Sine of the upper limb's height above the level where refraction lifts it into view, less
// the sine of that level: zero exactly where the limb rises or sets.
class LimbAboveHorizon
{
public:
    LimbAboveHorizon(const Body &body, const Site &site, double from, double to)
        : radiusKm_(body.radiusKm), site_(site), sidereal_(site.longitudeDeg(), from, to),
          track_(body.place, from, to, body.nodeSpacingSeconds)
    {}

    double operator()(double unixSeconds) const
    {
        return at(unixSeconds, sidereal_.at(unixSeconds));
    }

    /// The function at each step from `from` to `to`, a whole number of steps on.
    [[nodiscard]] std::vector<Sample> samples(double from, double to, double step) const
    {
        const auto count = static_cast<std::size_t>(std::llround((to - from) / step)) + 1;
        const std::vector<SinCos> lst = sidereal_.onGrid(from, step, count);
        std::vector<Sample> out(count);
        for (std::size_t k = 0; k < count; ++k) {
            const double t = from + static_cast<double>(k) * step;
            out[k] = {t, at(t, lst[k])};
        }
        return out;
    }

private:
    double at(double unixSeconds, SinCos lst) const
    {
        const Horizontal h = site_.sineOfAltitude(track_.at(unixSeconds), lst.cos, lst.sin);
        const double sinSemiDiameter = radiusKm_ / h.distanceKm;
        const double cosSemiDiameter = std::sqrt(1 - sinSemiDiameter * sinSemiDiameter);
        return h.altitudeDeg + sinSemiDiameter * kCosRefraction + cosSemiDiameter * kSinRefraction;
    }

    static inline const double kSinRefraction = sinDeg(kRefractionDeg);
    static inline const double kCosRefraction = cosDeg(kRefractionDeg);
    double radiusKm_;
    const Site &site_;
    LocalSidereal sidereal_;
    PositionTrack track_;
};

/** The rises and sets of one body alone, in time order. */
std::vector<RiseSetEvent> riseSetEvents(SkyBody which, double latitudeDeg, double longitudeDeg,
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
    const Body &body = kBodies[which == SkyBody::Sun ? 0 : 1];
    const LimbAboveHorizon altitude(body, site, scanFrom, scanTo);
    for (const Crossing &c :
         findCrossings(altitude, altitude.samples(scanFrom, scanTo, kStepSeconds), kGrazeMargin)) {
        const std::chrono::sys_seconds time{
            std::chrono::seconds{static_cast<long long>(std::llround(c.time))}};
        if (time >= from && time < to)
            events.push_back({c.rising ? body.rise : body.set, time});
    }
    return events;
}

/** Two bodies' events in one time order, the Sun's first at the same second. */
std::vector<RiseSetEvent> mergedByTime(std::vector<RiseSetEvent> sun,
                                       const std::vector<RiseSetEvent> &moon)
{
    // Stable: at the same second the Sun comes first.
    sun.insert(sun.end(), moon.begin(), moon.end());
    std::stable_sort(sun.begin(), sun.end(),
                     [](const RiseSetEvent &a, const RiseSetEvent &b) { return a.time < b.time; });
    return sun;
}

} // namespace

std::vector<RiseSetEvent> riseSetEvents(double latitudeDeg, double longitudeDeg,
                                        std::chrono::sys_seconds from, std::chrono::sys_seconds to)
{
    return mergedByTime(riseSetEvents(SkyBody::Sun, latitudeDeg, longitudeDeg, from, to),
                        riseSetEvents(SkyBody::Moon, latitudeDeg, longitudeDeg, from, to));
}

} // namespace marlune::astro
