#pragma once

namespace marlune::astro {

struct Nutation
{
    double longitudeDeg;     // nutation in longitude, delta psi
    double trueObliquityDeg; // mean obliquity plus nutation in obliquity
};

/// Nutation from its four leading terms (good to 0.5") and the IAU mean obliquity.
[[nodiscard]] Nutation nutationAt(double centuriesTt);

} // namespace marlune::astro
