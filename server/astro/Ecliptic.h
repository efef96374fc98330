#pragma once

namespace marlune::astro {

/// Apparent geocentric position, ecliptic and equinox of date.
struct EclipticPosition
{
    double longitudeDeg;
    double latitudeDeg;
    double distanceKm;
};

/// Geocentric rectangular coordinates on the true equator and equinox of date.
struct EquatorialVector
{
    double x, y, z; // km
};

[[nodiscard]] EquatorialVector toEquatorial(const EclipticPosition &p, double obliquityDeg);

} // namespace marlune::astro
