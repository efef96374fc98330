/*
 * Tabulates the local apparent sidereal angle by Unix day, as an angle at midnight and the turn
 * made until the next. The constructor fills the table, and onGrid steps through evenly spaced
 * times with it, working out a full sine and cosine only where a new day begins.
 */
#include "LocalSidereal.h"

#include "NodeCache.h"
#include "Nutation.h"

#include <cmath>

namespace marlune::astro {

namespace {

double equationOfEquinoxesDeg(double unixSeconds)
{
    const Nutation n = nutationAt(instantFromUnix(unixSeconds).centuriesTt);
    return n.longitudeDeg * cosDeg(n.trueObliquityDeg);
}

using EquinoxCache = NodeCache<equationOfEquinoxesDeg, static_cast<int>(kSecondsPerDay)>;

// The quadratic term of the Greenwich mean sidereal angle at a Unix day's midnight.
double quadraticTermDeg(double unixDay)
{
    const double t = (kUnixEpochJd + unixDay - kJ2000) / 36525.0;
    // The cubic term is folded in as well, as the t / 38710000 part.
    return t * t * (0.000387933 - t / 38710000.0);
}

constexpr double kTurnPerDayDeg = 360.98564736629;

} // namespace

LocalSidereal::LocalSidereal(double longitudeDeg, double from, double to)
    : firstMidnight_(std::floor(from / kSecondsPerDay) * kSecondsPerDay)
{
    const double firstDay = firstMidnight_ / kSecondsPerDay;
    // Reaches past the end, so a time equal to to still has a day: from day 1.25 to day 2.0 the
    // table holds days 1 and 2.
    const double lastDay = std::ceil(to / kSecondsPerDay) + 1;
    double equinoxes = EquinoxCache::at(firstMidnight_);
    for (double day = firstDay; day < lastDay; ++day) {
        const double nextEquinoxes = EquinoxCache::at((day + 1) * kSecondsPerDay);
        const double days = kUnixEpochJd + day - kJ2000;
        const double mean = 280.46061837 + kTurnPerDayDeg * days + quadraticTermDeg(day);
        // The turn includes the change in both small terms, so a day's end meets the next day's
        // start, apart from whole turns.
        days_.push_back({normalizedDegrees(mean + equinoxes + longitudeDeg),
                         kTurnPerDayDeg + quadraticTermDeg(day + 1) - quadraticTermDeg(day) +
                             nextEquinoxes - equinoxes});
        equinoxes = nextEquinoxes;
    }
}

std::vector<SinCos> LocalSidereal::onGrid(double from, double step, std::size_t count) const
{
    std::vector<SinCos> out;
    out.reserve(count);
    // No day has this index, so the first point goes through at and out.back() is not reached
    // while out is empty.
    std::size_t day = days_.size(); // none yet
    SinCos turn{};
    for (std::size_t k = 0; k < count; ++k) {
        const double t = from + static_cast<double>(k) * step;
        const std::size_t d = dayOf(daysIn(t));
        if (d != day) {
            day = d;
            // The rotation for one step, about 2.507 degrees for 600 s. step must not be negative,
            // as sinCosDeg takes no negative angle.
            turn = sinCosDeg(days_[d].turnDeg * (step / kSecondsPerDay));
            out.push_back(at(t));
            continue;
        }
        const SinCos &p = out.back();
        // The angle-addition formulas replace a sine and cosine per point; restarting each day
        // keeps rounding errors from building up over a long grid.
        out.push_back({p.sin * turn.cos + p.cos * turn.sin, p.cos * turn.cos - p.sin * turn.sin});
    }
    return out;
}

} // namespace marlune::astro
