#pragma once

#include "Ecliptic.h"
#include "Nutation.h"

namespace marlune::astro {

constexpr double kMoonRadiusKm = 1737.9; // 0.272481 Earth equatorial radii

/// The Moon's apparent geocentric place from the ELP-2000/82 main periodic terms
/// (about 10" in longitude, 4" in latitude).
[[nodiscard]] EclipticPosition apparentMoon(double centuriesTt, const Nutation &nutation);

} // namespace marlune::astro
