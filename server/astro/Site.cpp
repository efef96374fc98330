#include "Site.h"

#include "Angles.h"

#include <cmath>

namespace marlune::astro {

namespace {
constexpr double kEarthRadiusKm = 6378.14;
constexpr double kPolarRatio = 0.99664719; // b / a
} // namespace

Site::Site(double latitudeDeg, double longitudeDeg)
    : longitudeDeg_(longitudeDeg), sinLatitude_(sinDeg(latitudeDeg)),
      cosLatitude_(cosDeg(latitudeDeg))
{
    const double u = std::atan(kPolarRatio * std::tan(latitudeDeg * kDegToRad));
    radiusAxial_ = kEarthRadiusKm * kPolarRatio * std::sin(u);
    radiusEquatorial_ = kEarthRadiusKm * std::cos(u);
}

Horizontal Site::horizontal(const EquatorialVector &body, double greenwichSiderealDeg) const
{
    const double localSidereal = greenwichSiderealDeg + longitudeDeg_;
    const Horizontal h = sineOfAltitude(body, cosDeg(localSidereal), sinDeg(localSidereal));
    return {std::asin(h.altitudeDeg) * kRadToDeg, h.distanceKm};
}

} // namespace marlune::astro
