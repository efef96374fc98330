#pragma once

namespace marlune::astro {

constexpr double kUnixEpochJd = 2440587.5;
constexpr double kJ2000 = 2451545.0;
constexpr double kSecondsPerDay = 86400.0;

/// One moment in the two time scales the ephemeris needs.
struct Instant
{
    double jdUt;        // Julian Day on the Earth-rotation scale (UTC taken as UT1)
    double centuriesTt; // Julian centuries of Terrestrial Time since J2000.0
};

/// TT - UT in seconds, from the Espenak-Meeus polynomials.
[[nodiscard]] double deltaTSeconds(double jdUt);

[[nodiscard]] Instant instantFromUnix(double unixSeconds);

} // namespace marlune::astro
