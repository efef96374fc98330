#include "Sun.h"

#include "Angles.h"

namespace marlune::astro {

EclipticPosition apparentSun(double t, const Nutation &nutation)
{
    const double meanLongitude = polynomial({280.46646, 36000.76983, 0.0003032}, t);
    const double anomaly = polynomial({357.52911, 35999.05029, -0.0001537}, t);
    const double e = polynomial({0.016708634, -0.000042037, -0.0000001267}, t);
    const double center = polynomial({1.914602, -0.004817, -0.000014}, t) * sinDeg(anomaly) +
                          (0.019993 - 0.000101 * t) * sinDeg(2 * anomaly) +
                          0.000289 * sinDeg(3 * anomaly);
    const double trueAnomaly = anomaly + center;
    const double radiusAu = 1.000001018 * (1 - e * e) / (1 + e * cosDeg(trueAnomaly));
    const double aberration = -20.4898 * kArcsecToDeg / radiusAu;

    return {normalizedDegrees(meanLongitude + center + nutation.longitudeDeg + aberration), 0.0,
            radiusAu * kAuKm};
}

} // namespace marlune::astro
