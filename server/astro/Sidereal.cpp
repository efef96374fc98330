/*
 * Adds nutation's shift, projected onto the equator, to the mean angle and wraps the sum.
 */
#include "Sidereal.h"

#include "Angles.h"

namespace marlune::astro {

double apparentSiderealDeg(const Instant &when, const Nutation &nutation)
{
    const double days = when.jdUt - kJ2000;
    const double t = days / 36525.0;
    // The angle gains about 0.9856 degrees a day beyond a full turn.
    const double mean =
        280.46061837 + 360.98564736629 * days + t * t * (0.000387933 - t / 38710000.0);
    const double equationOfEquinoxes = nutation.longitudeDeg * cosDeg(nutation.trueObliquityDeg);
    return normalizedDegrees(mean + equationOfEquinoxes);
}

} // namespace marlune::astro
