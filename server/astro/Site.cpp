/*
 * Turns a latitude into the observer's offsets along and from the axis of a flattened Earth.
 */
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
    // Reduced latitude: 45 degrees gives about 44.90, and the poles stay at 90.
    const double u = std::atan(kPolarRatio * std::tan(latitudeDeg * kDegToRad));
    radiusAxial_ = kEarthRadiusKm * kPolarRatio * std::sin(u);
    radiusEquatorial_ = kEarthRadiusKm * std::cos(u);
}

} // namespace marlune::astro
