#pragma once

#include "Ecliptic.h"
#include "Nutation.h"

namespace marlune::astro {

constexpr double kAuKm = 149597870.7;
constexpr double kSunRadiusKm = 695990.0; // 959.63" at 1 au

/// The Sun's apparent place (nutation and aberration included), to about 1".
[[nodiscard]] EclipticPosition apparentSun(double centuriesTt, const Nutation &nutation);

} // namespace marlune::astro
