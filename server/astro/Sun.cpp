/*
 * Turns the Earth's heliocentric position into the Sun's geocentric one by taking the opposite
 * direction, then adds frame, nutation and aberration corrections.
 */
#include "Sun.h"

#include "Angles.h"
#include "EarthOrbit.h"

namespace marlune::astro {

EclipticPosition apparentSun(double t, const Nutation &nutation)
{
    // The argument is in millennia, so t = 0.25 centuries goes in as 0.025.
    const HeliocentricEarth earth = earthAt(t / 10.0);
    const double longitude = normalizedDegrees(earth.longitudeRad * kRadToDeg + 180.0);
    const double latitude = -earth.latitudeRad * kRadToDeg;

    // From the VSOP87 frame to FK5.
    const double fk5Longitude = longitude - 1.397 * t - 0.00031 * t * t;
    const double dLongitude = -0.09033 + 0.03916 * (cosDeg(fk5Longitude) + sinDeg(fk5Longitude)) *
                                             std::tan(latitude * kDegToRad);
    const double dLatitude = 0.03916 * (cosDeg(fk5Longitude) - sinDeg(fk5Longitude));
    // In arcseconds, and larger when the Earth is nearer: about -20.84 at 0.983 au.
    const double aberration = -20.4898 / earth.radiusAu;

    return {normalizedDegrees(longitude + nutation.longitudeDeg +
                              (dLongitude + aberration) * kArcsecToDeg),
            latitude + dLatitude * kArcsecToDeg, earth.radiusAu * kAuKm};
}

} // namespace marlune::astro
