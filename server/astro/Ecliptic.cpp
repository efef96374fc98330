/*
 * Turns the spherical position into rectangular ecliptic coordinates, then rotates them by the
 * obliquity about the x axis, which points to the equinox in both frames.
 */
#include "Ecliptic.h"

#include "Angles.h"

namespace marlune::astro {

EquatorialVector toEquatorial(const EclipticPosition &p, double obliquityDeg)
{
    const double cb = cosDeg(p.latitudeDeg);
    const double ex = p.distanceKm * cb * cosDeg(p.longitudeDeg);
    const double ey = p.distanceKm * cb * sinDeg(p.longitudeDeg);
    const double ez = p.distanceKm * sinDeg(p.latitudeDeg);
    const double ce = cosDeg(obliquityDeg);
    const double se = sinDeg(obliquityDeg);
    return {ex, ey * ce - ez * se, ey * se + ez * ce};
}

} // namespace marlune::astro
