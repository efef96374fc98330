/*
 * Converts Unix time to the two scales of Instant: the Julian Day follows directly, and adding
 * deltaTSeconds, a piecewise fit by calendar year, gives Terrestrial Time.
 */
#include "AstroTime.h"

#include "Angles.h"

namespace marlune::astro {

double deltaTSeconds(double jdUt)
{
    const double year = 2000.0 + (jdUt - kJ2000) / 365.25;
    const double u = (year - 1820.0) / 100.0;
    if (year < 1961.0 || year >= 2150.0)
        return -20.0 + 32.0 * u * u;
    if (year < 1986.0)
        return polynomial({45.45, 1.067, -1.0 / 260.0, -1.0 / 718.0}, year - 1975.0);
    if (year < 2005.0)
        return polynomial({63.86, 0.3345, -0.060374, 0.0017275, 0.000651814, 0.00002373599},
                          year - 2000.0);
    if (year < 2050.0)
        return polynomial({62.92, 0.32217, 0.005589}, year - 2000.0);
    // The last term fades to zero at 2150, where the plain parabola takes over; at 2050 this gives
    // about 93.0 s, as the branch above does.
    return -20.0 + 32.0 * u * u - 0.5628 * (2150.0 - year);
}

Instant instantFromUnix(double unixSeconds)
{
    const double jdUt = kUnixEpochJd + unixSeconds / kSecondsPerDay;
    const double jdTt = jdUt + deltaTSeconds(jdUt) / kSecondsPerDay;
    return {jdUt, (jdTt - kJ2000) / 36525.0};
}

} // namespace marlune::astro
