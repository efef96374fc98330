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
#include <array>
#include <atomic>
#include <cmath>

namespace marlune::astro {

namespace {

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

/**
 * A body's geocentric place at the nodes of a fixed grid, computed once per process and
 * shared by every request and thread: blocks of nodes are filled on first use and published
 * with one atomic store, never changed or freed after (a few MB for 1600 to 2200).
 */
template <Ephemeris place, int spacingSeconds> class NodeCache
{
public:
    static EquatorialVector at(double unixSeconds)
    {
        const auto node = static_cast<long long>(std::llround(unixSeconds / spacingSeconds));
        const long long index = node - firstNode;
        if (index < 0 || index >= kBlocks * kBlockSize)
            return place(unixSeconds);
        std::atomic<const Block *> &slot = blocks()[static_cast<std::size_t>(index / kBlockSize)];
        const Block *block = slot.load(std::memory_order_acquire);
        if (!block) {
            auto *fresh = new Block;
            const long long first = index / kBlockSize * kBlockSize + firstNode;
            for (int i = 0; i < kBlockSize; ++i)
                (*fresh)[static_cast<std::size_t>(i)] =
                    place(static_cast<double>((first + i) * spacingSeconds));
            const Block *expected = nullptr;
            if (slot.compare_exchange_strong(expected, fresh, std::memory_order_acq_rel))
                block = fresh;
            else {
                delete fresh; // another thread was first
                block = expected;
            }
        }
        return (*block)[static_cast<std::size_t>(index % kBlockSize)];
    }

private:
    static constexpr int kBlockSize = 64;
    using Block = std::array<EquatorialVector, kBlockSize>;
    static constexpr long long kFirstUnix = -11676096000; // 1600-01-01
    static constexpr long long kLastUnix = 7258118400;    // 2200-01-01
    static constexpr long long firstNode = kFirstUnix / spacingSeconds;
    static constexpr long long kBlocks = (kLastUnix - kFirstUnix) / spacingSeconds / kBlockSize + 1;

    static std::array<std::atomic<const Block *>, kBlocks> &blocks()
    {
        static std::array<std::atomic<const Block *>, kBlocks> all{};
        return all;
    }
};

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

/**
 * The local apparent sidereal angle over one request's span. The equation of the equinoxes
 * (nutation, a second of time at most) is taken at midnights UTC and interpolated between
 * them: smooth to far below a millisecond, and the same for an instant whatever the span.
 */
class LocalSidereal
{
public:
    LocalSidereal(const Site &site, double from, double to)
        : longitudeDeg_(site.longitudeDeg()), firstDay_(std::floor(from / kSecondsPerDay))
    {
        for (double day = firstDay_; day <= std::ceil(to / kSecondsPerDay) + 1; ++day) {
            const Nutation n = nutationAt(instantFromUnix(day * kSecondsPerDay).centuriesTt);
            equationOfEquinoxesDeg_.push_back(n.longitudeDeg * cosDeg(n.trueObliquityDeg));
        }
    }

    [[nodiscard]] double radians(double unixSeconds) const
    {
        const double days = kUnixEpochJd + unixSeconds / kSecondsPerDay - kJ2000;
        const double t = days / 36525.0;
        const double mean =
            280.46061837 + 360.98564736629 * days + t * t * (0.000387933 - t / 38710000.0);
        const double x = unixSeconds / kSecondsPerDay - firstDay_;
        const auto i = std::clamp<std::size_t>(static_cast<std::size_t>(std::max(x, 0.0)), 0,
                                               equationOfEquinoxesDeg_.size() - 2);
        const double u = x - static_cast<double>(i);
        const double equinoxes =
            equationOfEquinoxesDeg_[i] * (1 - u) + equationOfEquinoxesDeg_[i + 1] * u;
        return normalizedDegrees(mean + equinoxes + longitudeDeg_) * kDegToRad;
    }

private:
    double longitudeDeg_;
    double firstDay_; // Unix days of the first entry
    std::vector<double> equationOfEquinoxesDeg_;
};

// Sine of the upper limb's height above the level where refraction lifts it into view, less
// the sine of that level: zero exactly where the limb rises or sets.
double limbAboveHorizon(const Body &body, const PositionTrack &track, const Site &site,
                        const LocalSidereal &sidereal, double unixSeconds)
{
    const double lst = sidereal.radians(unixSeconds);
    const Horizontal h = site.sineOfAltitude(track.at(unixSeconds), std::cos(lst), std::sin(lst));
    const double sinSemiDiameter = body.radiusKm / h.distanceKm;
    const double cosSemiDiameter = std::sqrt(1 - sinSemiDiameter * sinSemiDiameter);
    static const double sinRefraction = sinDeg(kRefractionDeg);
    static const double cosRefraction = cosDeg(kRefractionDeg);
    return h.altitudeDeg + sinSemiDiameter * cosRefraction + cosSemiDiameter * sinRefraction;
}

} // namespace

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
    const LocalSidereal sidereal(site, scanFrom, scanTo);
    const Body &body = kBodies[which == SkyBody::Sun ? 0 : 1];
    const PositionTrack track(body.place, scanFrom, scanTo, body.nodeSpacingSeconds);
    const auto altitude = [&](double t) {
        return limbAboveHorizon(body, track, site, sidereal, t);
    };
    for (const Crossing &c :
         findCrossings(altitude, scanFrom, scanTo, kStepSeconds, kGrazeMargin)) {
        const std::chrono::sys_seconds time{
            std::chrono::seconds{static_cast<long long>(std::llround(c.time))}};
        if (time >= from && time < to)
            events.push_back({c.rising ? body.rise : body.set, time});
    }
    return events;
}

std::vector<RiseSetEvent> mergedByTime(std::vector<RiseSetEvent> sun,
                                       const std::vector<RiseSetEvent> &moon)
{
    // Stable: at the same second the Sun comes first.
    sun.insert(sun.end(), moon.begin(), moon.end());
    std::stable_sort(sun.begin(), sun.end(),
                     [](const RiseSetEvent &a, const RiseSetEvent &b) { return a.time < b.time; });
    return sun;
}

std::vector<RiseSetEvent> riseSetEvents(double latitudeDeg, double longitudeDeg,
                                        std::chrono::sys_seconds from, std::chrono::sys_seconds to)
{
    return mergedByTime(riseSetEvents(SkyBody::Sun, latitudeDeg, longitudeDeg, from, to),
                        riseSetEvents(SkyBody::Moon, latitudeDeg, longitudeDeg, from, to));
}

} // namespace marlune::astro
