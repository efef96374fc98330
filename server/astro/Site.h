#pragma once

#include "Ecliptic.h"

#include <cmath>

namespace marlune::astro {

/// Where a body stands for an observer at sea level on the reference ellipsoid.
struct Horizontal
{
    double altitudeDeg; // geometric, no refraction
    double distanceKm;  // from the observer
};

class Site
{
public:
    Site(double latitudeDeg, double longitudeDeg);

    /// The sine of a body's topocentric altitude (parallax from its distance) and its distance,
    /// from the local sidereal angle's cosine and sine: no trigonometry, for searches that only
    /// need where the altitude crosses a level.
    [[nodiscard]] Horizontal sineOfAltitude(const EquatorialVector &body, double cosLst,
                                            double sinLst) const
    {
        const double x = body.x - radiusEquatorial_ * cosLst;
        const double y = body.y - radiusEquatorial_ * sinLst;
        const double z = body.z - radiusAxial_;
        const double distance = std::sqrt(x * x + y * y + z * z);
        const double up = cosLatitude_ * (x * cosLst + y * sinLst) + sinLatitude_ * z;
        return {up / distance, distance};
    }
    [[nodiscard]] double longitudeDeg() const { return longitudeDeg_; }

private:
    double longitudeDeg_;
    double sinLatitude_, cosLatitude_;      // geodetic: the local vertical
    double radiusAxial_, radiusEquatorial_; // observer's offset from the Earth's centre, km
};

} // namespace marlune::astro
