#pragma once

#include <cmath>
#include <numbers>
#include <utility>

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

/// Evaluates c0 + c1*t + c2*t^2 + ... (coefficients in ascending order), written out term by
/// term: GCC keeps a loop of nine terms rolled.
template <std::size_t N> constexpr double polynomial(const double (&c)[N], double t)
{
    return [&]<std::size_t... I>(std::index_sequence<I...>)
    {
        double sum = 0.0;
        ((sum = sum * t + c[N - 1 - I]), ...);
        return sum;
    }
    (std::make_index_sequence<N>{});
}

struct SinCos
{
    double sin, cos;
};

// Taylor series of sin r / r and of cos r in powers of r^2, up to r^17 and r^16: what is left
// out is below 1e-19 for |r| <= pi/4.
constexpr double kSinSeries[] = {1.0,
                                 -1.0 / 6,
                                 1.0 / 120,
                                 -1.0 / 5040,
                                 1.0 / 362880,
                                 -1.0 / 39916800,
                                 1.0 / 6227020800,
                                 -1.0 / 1307674368000,
                                 1.0 / 355687428096000};
constexpr double kCosSeries[] = {1.0,
                                 -1.0 / 2,
                                 1.0 / 24,
                                 -1.0 / 720,
                                 1.0 / 40320,
                                 -1.0 / 3628800,
                                 1.0 / 479001600,
                                 -1.0 / 87178291200,
                                 1.0 / 20922789888000};

/**
 * Sine and cosine of a non-negative angle of a few turns at most, in degrees: the angle is cut
 * exactly to within 45 degrees of a right angle and the rest summed as a series, inline and
 * without the special cases of a general-purpose sine.
 */
inline SinCos sinCosDeg(double deg)
{
    const auto quarterTurns = static_cast<long long>(deg * (1.0 / 90.0) + 0.5);
    // The subtraction is exact (the two are within a factor of two): only the scaling rounds.
    const double r = (deg - 90.0 * static_cast<double>(quarterTurns)) * kDegToRad;
    const double s = r * polynomial(kSinSeries, r * r);
    const double c = polynomial(kCosSeries, r * r);
    switch (quarterTurns & 3) {
    case 0:
        return {s, c};
    case 1:
        return {c, -s};
    case 2:
        return {-s, -c};
    default:
        return {-c, s};
    }
}

} // namespace marlune::astro
