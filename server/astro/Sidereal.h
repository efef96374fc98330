#pragma once

#include "AstroTime.h"
#include "Nutation.h"

namespace marlune::astro {

/// Greenwich apparent sidereal time in degrees [0, 360).
[[nodiscard]] double apparentSiderealDeg(const Instant &when, const Nutation &nutation);

} // namespace marlune::astro
