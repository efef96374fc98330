/*
 * Sums trigonometric series to give the Moon's ecliptic longitude, latitude and distance at one
 * instant. apparentMoon first evaluates the fundamental angles as polynomials in time, then hands
 * them to TermAngles, which tabulates the cosines and sines of their small multiples. Each table
 * row is turned into one angle from that tabulation, scaled for eccentricity and added to running
 * sums. The sums stay in the tables' small units until the return statement, where they become
 * degrees and kilometres and nutation is added to the longitude.
 */
#include "Moon.h"

#include "Angles.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace marlune::astro {

namespace {

// Multiples of D, M, M', F and the amplitude of the sine (longitude, 1e-6 degree) and of
// the cosine (distance, 1e-3 km).
struct LongitudeDistanceTerm
{
    std::int8_t d, m, mp, f;
    // Zero means the row adds nothing to that sum: the last row of the table below changes the
    // distance only.
    std::int32_t sinL, cosR;
};

// Multiples of D, M, M', F and the amplitude of the sine (latitude, 1e-6 degree).
struct LatitudeTerm
{
    std::int8_t d, m, mp, f;
    std::int32_t sinB;
};

// The first row alone, with M' = 90 degrees, adds 6.288774 degrees to the longitude and nothing to
// the distance; with M' = 0 it adds no longitude and takes 20905.355 km off the distance.
constexpr LongitudeDistanceTerm kLongitudeDistance[] = {
    {0, 0, 1, 0, 6288774, -20905355},
    {2, 0, -1, 0, 1274027, -3699111},
    {2, 0, 0, 0, 658314, -2955968},
    {0, 0, 2, 0, 213618, -569925},
    {0, 1, 0, 0, -185116, 48888},
    {0, 0, 0, 2, -114332, -3149},
    {2, 0, -2, 0, 58793, 246158},
    {2, -1, -1, 0, 57066, -152138},
    {2, 0, 1, 0, 53322, -170733},
    {2, -1, 0, 0, 45758, -204586},
    {0, 1, -1, 0, -40923, -129620},
    {1, 0, 0, 0, -34720, 108743},
    {0, 1, 1, 0, -30383, 104755},
    {2, 0, 0, -2, 15327, 10321},
    {0, 0, 1, 2, -12528, 0},
    {0, 0, 1, -2, 10980, 79661},
    {4, 0, -1, 0, 10675, -34782},
    {0, 0, 3, 0, 10034, -23210},
    {4, 0, -2, 0, 8548, -21636},
    {2, 1, -1, 0, -7888, 24208},
    {2, 1, 0, 0, -6766, 30824},
    {1, 0, -1, 0, -5163, -8379},
    {1, 1, 0, 0, 4987, -16675},
    {2, -1, 1, 0, 4036, -12831},
    {2, 0, 2, 0, 3994, -10445},
    {4, 0, 0, 0, 3861, -11650},
    {2, 0, -3, 0, 3665, 14403},
    {0, 1, -2, 0, -2689, -7003},
    {2, 0, -1, 2, -2602, 0},
    {2, -1, -2, 0, 2390, 10056},
    {1, 0, 1, 0, -2348, 6322},
    {2, -2, 0, 0, 2236, -9884},
    {0, 1, 2, 0, -2120, 5751},
    {0, 2, 0, 0, -2069, 0},
    {2, -2, -1, 0, 2048, -4950},
    {2, 0, 1, -2, -1773, 4130},
    {2, 0, 0, 2, -1595, 0},
    {4, -1, -1, 0, 1215, -3958},
    {0, 0, 2, 2, -1110, 0},
    {3, 0, -1, 0, -892, 3258},
    {2, 1, 1, 0, -810, 2616},
    {4, -1, -2, 0, 759, -1897},
    {0, 2, -1, 0, -713, -2117},
    {2, 2, -1, 0, -700, 2354},
    {2, 1, -2, 0, 691, 0},
    {2, -1, 0, -2, 596, 0},
    {4, 0, 1, 0, 549, -1423},
    {0, 0, 4, 0, 537, -1117},
    {4, -1, 0, 0, 520, -1571},
    {1, 0, -2, 0, -487, -1739},
    {2, 1, 0, -2, -399, 0},
    {0, 0, 2, -2, -381, -4421},
    {1, 1, 1, 0, 351, 0},
    {3, 0, -2, 0, -340, 0},
    {4, 0, -3, 0, 330, 0},
    {2, -1, 2, 0, 327, 0},
    {0, 2, 1, 0, -323, 1165},
    {1, 1, -1, 0, 299, 0},
    {2, 0, 3, 0, 294, 0},
    {2, 0, -1, -2, 0, 8752},
};

// Rows odd in F throughout, so the latitude changes sign with the side of the orbit the Moon is
// on. The first row swings it by up to 5.128122 degrees.
constexpr LatitudeTerm kLatitude[] = {
    {0, 0, 0, 1, 5128122}, {0, 0, 1, 1, 280602},  {0, 0, 1, -1, 277693}, {2, 0, 0, -1, 173237},
    {2, 0, -1, 1, 55413},  {2, 0, -1, -1, 46271}, {2, 0, 0, 1, 32573},   {0, 0, 2, 1, 17198},
    {2, 0, 1, -1, 9266},   {0, 0, 2, -1, 8822},   {2, -1, 0, -1, 8216},  {2, 0, -2, -1, 4324},
    {2, 0, 1, 1, 4200},    {2, 1, 0, -1, -3359},  {2, -1, -1, 1, 2463},  {2, -1, 0, 1, 2211},
    {2, -1, -1, -1, 2065}, {0, 1, -1, -1, -1870}, {4, 0, -1, -1, 1828},  {0, 1, 0, 1, -1794},
    {0, 0, 0, 3, -1749},   {0, 1, -1, 1, -1565},  {1, 0, 0, 1, -1491},   {0, 1, 1, 1, -1475},
    {0, 1, 1, -1, -1410},  {0, 1, 0, -1, -1344},  {1, 0, 0, -1, -1335},  {0, 0, 3, 1, 1107},
    {4, 0, 0, -1, 1021},   {4, 0, -1, 1, 833},    {0, 0, 1, -3, 777},    {4, 0, -2, 1, 671},
    {2, 0, 0, -3, 607},    {2, 0, 2, -1, 596},    {2, -1, 1, -1, 491},   {2, 0, -2, 1, -451},
    {0, 0, 3, -1, 439},    {2, 0, 2, 1, 422},     {2, 0, -3, -1, 421},   {2, 1, -1, 1, -366},
    {2, 1, 0, 1, -351},    {4, 0, 0, 1, 331},     {2, -1, 1, 1, 315},    {2, -2, 0, -1, 302},
    {0, 0, 1, 3, -283},    {2, 1, 1, -1, -229},   {1, 1, 0, -1, 223},    {1, 1, 0, 1, 223},
    {0, 1, -2, -1, -220},  {2, 1, -1, -1, -220},  {1, 0, 1, 1, -185},    {2, -1, -2, -1, 181},
    {0, 1, 2, 1, -177},    {4, 0, -2, -1, 176},   {4, -1, -1, -1, 166},  {1, 0, 1, -1, -164},
    {4, 0, 1, -1, 132},    {1, 0, -1, -1, -119},  {4, -1, 0, -1, 115},   {2, -2, 0, 1, 107},
};

struct Arguments
{
    double d, m, mp, f; // degrees
};

/**
 * Cosine and sine of every term's argument from those of the four fundamental arguments'
 * small multiples, by angle addition: sixteen sines and cosines in place of some three
 * hundred. Multiples run to 4 (D, M'), 2 (M) and 3 (F).
 */
class TermAngles
{
public:
    explicit TermAngles(const Arguments &a)
    {
        // The order must match the one of() uses for its multiples, since k alone ties an argument
        // to its column.
        const double base[] = {a.d, a.m, a.mp, a.f};
        for (int k = 0; k < 4; ++k) {
            // The polynomials grow by hundreds of thousands of degrees a century, so whole turns
            // are dropped while still in degrees, where a turn is exactly 360, before the rounded
            // radian factor comes in.
            const double r = normalizedDegrees(base[k]) * kDegToRad;
            const double c1 = std::cos(r), s1 = std::sin(r);
            // Multiple zero is the angle zero: it seeds the recurrence and lets of() pass over an
            // absent argument without a branch.
            cos_[k][0] = 1;
            sin_[k][0] = 0;
            for (int n = 1; n <= kMaxMultiple; ++n) {
                // Both lines read only entry n - 1, so neither disturbs the other's input.
                cos_[k][n] = cos_[k][n - 1] * c1 - sin_[k][n - 1] * s1;
                sin_[k][n] = sin_[k][n - 1] * c1 + cos_[k][n - 1] * s1;
            }
        }
    }

    /** cos and sin of d*D + m*M + mp*M' + f*F. */
    template <typename Term> void of(const Term &term, double &c, double &s) const
    {
        // Start from the angle zero and turn it by one argument's multiple at a time.
        c = 1;
        s = 0;
        const int multiples[] = {term.d, term.m, term.mp, term.f};
        for (int k = 0; k < 4; ++k) {
            const int n = std::abs(multiples[k]);
            // Only multiples from zero up are stored. Cosine is even and sine odd, so -2 reads
            // entry 2 of both and negates the sine.
            const double ck = cos_[k][n], sk = multiples[k] < 0 ? -sin_[k][n] : sin_[k][n];
            // The new cosine waits in nc because the sine's update still needs the old one.
            const double nc = c * ck - s * sk;
            s = s * ck + c * sk;
            c = nc;
        }
    }

private:
    // Must cover the largest absolute multiple in either table, because of() indexes with it
    // unchecked.
    static constexpr int kMaxMultiple = 4;
    double cos_[4][kMaxMultiple + 1];
    double sin_[4][kMaxMultiple + 1];
};

// Terms with the Sun's anomaly shrink with the decreasing eccentricity of the Earth's orbit.
double eccentricityFactor(int sunAnomalyMultiple, double e)
{
    // The sign of the multiple does not matter. With t = 1, e is about 0.99748, so rows with M or
    // -M are scaled by that and rows with 2M by about 0.99496. Anything above 2 would also get e
    // squared, but the tables stop at 2.
    const int n = std::abs(sunAnomalyMultiple);
    return n == 0 ? 1.0 : (n == 1 ? e : e * e);
}

} // namespace

EclipticPosition apparentMoon(double t, const Nutation &nutation)
{
    // Kept out of Arguments because no table row uses it: it is the base the longitude series is
    // added to, and it enters the small extra terms.
    const double meanLongitude =
        polynomial({218.3164477, 481267.88123421, -0.0015786, 1.0 / 538841, -1.0 / 65194000}, t);
    const Arguments a{
        polynomial({297.8501921, 445267.1114034, -0.0018819, 1.0 / 545868, -1.0 / 113065000}, t),
        polynomial({357.5291092, 35999.0502909, -0.0001536, 1.0 / 24490000}, t),
        polynomial({134.9633964, 477198.8675055, 0.0087414, 1.0 / 69699, -1.0 / 14712000}, t),
        polynomial({93.2720950, 483202.0175233, -0.0036539, -1.0 / 3526000, 1.0 / 863310000}, t),
    };
    const double a1 = 119.75 + 131.849 * t;    // Venus
    const double a2 = 53.09 + 479264.290 * t;  // Jupiter
    const double a3 = 313.45 + 481266.484 * t; // flattening of the Earth
    const double e = polynomial({1.0, -0.002516, -0.0000074}, t);

    // These extra terms share the table's unit of 1e-6 degree, so they can start the sum, and they
    // take no eccentricity factor.
    double sumL = 3958 * sinDeg(a1) + 1962 * sinDeg(meanLongitude - a.f) + 318 * sinDeg(a2);
    double sumR = 0;
    const TermAngles angles(a);
    for (const auto &term : kLongitudeDistance) {
        double c = 0, sn = 0;
        angles.of(term, c, sn);
        const double k = eccentricityFactor(term.m, e);
        sumL += k * term.sinL * sn;
        sumR += k * term.cosR * c;
    }

    double sumB = -2235 * sinDeg(meanLongitude) + 382 * sinDeg(a3) + 175 * sinDeg(a1 - a.f) +
                  175 * sinDeg(a1 + a.f) + 127 * sinDeg(meanLongitude - a.mp) -
                  115 * sinDeg(meanLongitude + a.mp);
    for (const auto &term : kLatitude) {
        double c = 0, sn = 0;
        angles.of(term, c, sn);
        sumB += eccentricityFactor(term.m, e) * term.sinB * sn;
    }

    // The longitude is wrapped only after everything is added, while the latitude stays signed.
    // The distance sum, in metres, corrects a constant in kilometres.
    return {normalizedDegrees(meanLongitude + sumL * 1e-6 + nutation.longitudeDeg), sumB * 1e-6,
            385000.56 + sumR * 1e-3};
}

} // namespace marlune::astro
