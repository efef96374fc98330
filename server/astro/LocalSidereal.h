#pragma once

#include "Angles.h"
#include "AstroTime.h"

#include <algorithm>
#include <vector>

namespace marlune::astro {

/**
 * The local apparent sidereal angle over one request's span. The equation of the equinoxes
 * (nutation, a second of time at most) is taken at midnights UTC and interpolated between
 * them: smooth to far below a millisecond, and the same for an instant whatever the span.
 * Within a day the angle is then a straight line in time.
 */
class LocalSidereal
{
public:
    LocalSidereal(double longitudeDeg, double from, double to);

    [[nodiscard]] SinCos at(double unixSeconds) const
    {
        const double x = daysIn(unixSeconds);
        const std::size_t i = dayOf(x);
        const Day &day = days_[i];
        return sinCosDeg(day.angleDeg + day.turnDeg * (x - static_cast<double>(i)));
    }

    /// at() for `count` instants `step` apart from `from`: within a day each is the one before
    /// turned by the same angle, which spares most of the series.
    [[nodiscard]] std::vector<SinCos> onGrid(double from, double step, std::size_t count) const;

private:
    [[nodiscard]] double daysIn(double unixSeconds) const
    {
        return (unixSeconds - firstMidnight_) * (1.0 / kSecondsPerDay);
    }
    // The day whose line holds at x days in, the first or the last beyond the span.
    [[nodiscard]] std::size_t dayOf(double x) const
    {
        return std::min(static_cast<std::size_t>(std::max(x, 0.0)), days_.size() - 1);
    }

    struct Day
    {
        double angleDeg; // at its midnight, in [0, 360)
        double turnDeg;  // on to the next midnight
    };
    double firstMidnight_; // Unix seconds
    std::vector<Day> days_;
};

} // namespace marlune::astro
