#pragma once

#include <cmath>
#include <numbers>

namespace marlune::astro {

constexpr double kDegToRad = std::numbers::pi / 180.0;
constexpr double kRadToDeg = 180.0 / std::numbers::pi;
constexpr double kArcsecToDeg = 1.0 / 3600.0;

/// The angle brought into [0, 360).
inline double normalizedDegrees(double deg)
{
    const double r = std::fmod(deg, 360.0);
    return r < 0.0 ? r + 360.0 : r;
}

inline double sinDeg(double deg)
{
    return std::sin(deg * kDegToRad);
}
inline double cosDeg(double deg)
{
    return std::cos(deg * kDegToRad);
}

/// Evaluates c0 + c1*t + c2*t^2 + ... (coefficients in ascending order).
template <std::size_t N> constexpr double polynomial(const double (&c)[N], double t)
{
    double sum = 0.0;
    for (std::size_t i = N; i-- > 0;)
        sum = sum * t + c[i];
    return sum;
}

} // namespace marlune::astro
