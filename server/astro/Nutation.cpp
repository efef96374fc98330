/*
 * Sums four sines for the longitude and four cosines for the obliquity, in arcseconds, from the
 * lunar node and two mean longitudes, converting to degrees at the end.
 */
#include "Nutation.h"

#include "Angles.h"

namespace marlune::astro {

Nutation nutationAt(double t)
{
    const double node = 125.04452 - 1934.136261 * t; // Moon's ascending node
    const double sunL = 280.4665 + 36000.7698 * t;
    const double moonL = 218.3165 + 481267.8813 * t;

    const double dPsi = -17.20 * sinDeg(node) - 1.32 * sinDeg(2 * sunL) - 0.23 * sinDeg(2 * moonL) +
                        0.21 * sinDeg(2 * node);
    const double dEps = 9.20 * cosDeg(node) + 0.57 * cosDeg(2 * sunL) + 0.10 * cosDeg(2 * moonL) -
                        0.09 * cosDeg(2 * node);
    // At t = 0 this is about 23.44 degrees.
    const double meanObliquity =
        polynomial({84381.448, -46.8150, -0.00059, 0.001813}, t) * kArcsecToDeg;

    return {dPsi * kArcsecToDeg, meanObliquity + dEps * kArcsecToDeg};
}

} // namespace marlune::astro
