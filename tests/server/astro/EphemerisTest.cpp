// Worked examples of Meeus, "Astronomical Algorithms" (2nd ed.), which pin down the series
// coefficients one by one far more tightly than a rise or set time can.
#include "astro/Angles.h"
#include "astro/AstroTime.h"
#include "astro/LocalSidereal.h"
#include "astro/Moon.h"
#include "astro/PositionTrack.h"
#include "astro/Sidereal.h"
#include "astro/Sun.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace marlune::astro {
namespace {

double centuries(double jd)
{
    return (jd - kJ2000) / 36525.0;
}

struct RaDec
{
    double ra, dec;
};

RaDec raDec(const EclipticPosition &p, double obliquityDeg)
{
    const EquatorialVector v = toEquatorial(p, obliquityDeg);
    return {normalizedDegrees(std::atan2(v.y, v.x) * kRadToDeg),
            std::atan2(v.z, std::hypot(v.x, v.y)) * kRadToDeg};
}

TEST(EphemerisTest, MoonOn1992April12)
{
    const double t = centuries(2448724.5);
    const Nutation nutation = nutationAt(t);
    const EclipticPosition moon = apparentMoon(t, nutation);
    EXPECT_NEAR(moon.longitudeDeg, 133.167265, 2e-4);
    EXPECT_NEAR(moon.latitudeDeg, -3.229126, 1e-6);
    EXPECT_NEAR(moon.distanceKm, 368409.7, 0.1);

    const RaDec eq = raDec(moon, nutation.trueObliquityDeg);
    EXPECT_NEAR(eq.ra, 134.688470, 3e-4);
    EXPECT_NEAR(eq.dec, 13.768368, 1e-4);
}

TEST(EphemerisTest, SunOn1992October13)
{
    const double t = centuries(2448908.5);
    const Nutation nutation = nutationAt(t);
    const EclipticPosition sun = apparentSun(t, nutation);
    EXPECT_NEAR(sun.distanceKm / kAuKm, 0.99760775, 1e-8);

    // 13h 13m 30.749s, -7 47' 01.74"; the rest is the shorter nutation series.
    const RaDec eq = raDec(sun, nutation.trueObliquityDeg);
    EXPECT_NEAR(eq.ra, (13 + 13 / 60.0 + 30.749 / 3600) * 15, 2e-4);
    EXPECT_NEAR(eq.dec, -(7 + 47 / 60.0 + 1.74 / 3600), 2e-4);
}

TEST(EphemerisTest, NutationAndSiderealTimeOn1987April10)
{
    const Instant midnight{2446895.5, centuries(2446895.5)};
    const Nutation nutation = nutationAt(midnight.centuriesTt);
    EXPECT_NEAR(nutation.longitudeDeg * 3600, -3.788, 0.5);
    EXPECT_NEAR(nutation.trueObliquityDeg, 23 + 26 / 60.0 + 36.850 / 3600, 0.1 / 3600);
    // 13h 10m 46.1351s
    EXPECT_NEAR(apparentSiderealDeg(midnight, nutation), (13 + 10 / 60.0 + 46.1351 / 3600) * 15,
                0.05 / 240);
}

// Against the long-double library sine, whose error is far below a double's: every octant,
// both sides of each cut between them, and the cuts themselves.
TEST(EphemerisTest, SeriesSineAndCosineAgreeWithTheLibrary)
{
    for (int k = 0; k <= 16; ++k) {
        for (const double nudge : {-1e-9, 0.0, 1e-9, 13.7, 31.3, 44.99999}) {
            const double deg = std::max(0.0, 45.0 * k + nudge);
            const long double rad = deg * std::numbers::pi_v<long double> / 180;
            const SinCos sc = sinCosDeg(deg);
            EXPECT_NEAR(sc.sin, static_cast<double>(std::sin(rad)), 3e-16) << deg;
            EXPECT_NEAR(sc.cos, static_cast<double>(std::cos(rad)), 3e-16) << deg;
        }
    }
}

// The local angle a straight line within each day, against the full formula at each instant:
// the equation of the equinoxes, interpolated daily, stays within 0.01" of its value there.
TEST(EphemerisTest, LocalSiderealFollowsTheFullFormula)
{
    const double longitude = -122.4659;
    const double from = 1710057600.0 + 3600; // 2024-03-10T01:00Z
    const double to = from + 5 * 86400;
    const LocalSidereal sidereal(longitude, from, to);
    for (double t = from; t <= to; t += 1111.1) {
        const Instant when = instantFromUnix(t);
        const double deg = apparentSiderealDeg(when, nutationAt(when.centuriesTt)) + longitude;
        const SinCos sc = sidereal.at(t);
        const double toleranceRad = 0.01 / 3600 * kDegToRad;
        EXPECT_NEAR(sc.sin, sinDeg(deg), toleranceRad) << "at " << t;
        EXPECT_NEAR(sc.cos, cosDeg(deg), toleranceRad) << "at " << t;
    }
}

EquatorialVector moonFromSeries(double unixSeconds)
{
    const Instant when = instantFromUnix(unixSeconds);
    const Nutation nutation = nutationAt(when.centuriesTt);
    return toEquatorial(apparentMoon(when.centuriesTt, nutation), nutation.trueObliquityDeg);
}

// The Moon moves fastest and bends most, so it bounds the interpolation error of any body.
TEST(EphemerisTest, TrackFollowsTheSeriesBetweenNodes)
{
    const double from = 1710057600.0; // 2024-03-10
    const double to = from + 3 * 86400;
    const PositionTrack track(moonFromSeries, from, to);
    for (double t = from; t <= to; t += 997.0) {
        const EquatorialVector a = track.at(t);
        const EquatorialVector b = moonFromSeries(t);
        const double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
        const double separationArcsec =
            std::sqrt(dx * dx + dy * dy + dz * dz) / std::hypot(b.x, b.y, b.z) * kRadToDeg * 3600;
        EXPECT_LT(separationArcsec, 0.01) << "at " << t;
    }
}

} // namespace
} // namespace marlune::astro
