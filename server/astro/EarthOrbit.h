#pragma once

namespace marlune::astro {

/// The Earth's heliocentric place, ecliptic and mean equinox of date (VSOP87 dynamical frame).
struct HeliocentricEarth
{
    double longitudeRad;
    double latitudeRad;
    double radiusAu;
};

/// From the VSOP87D series truncated as in Meeus's Appendix III (about 1" for the Sun).
[[nodiscard]] HeliocentricEarth earthAt(double millenniaTt);

} // namespace marlune::astro
