#pragma once

#include "harmonics/Harmonics.h"

#include <vector>

namespace marlune::tide {

/** The harmonic sum and its first two time derivatives at one instant. */
struct Derivs
{
    double v = 0;  // raw sum, datum excluded
    double d1 = 0; // per second
    double d2 = 0; // per second squared
};

/**
 * A reference station's tide (or current) as the sum of its constituents, for the years
 * [firstYear, lastYear]. Each year uses that year's node factors and equilibrium arguments;
 * across 1 January the two years' sums are blended smoothly so that no step appears.
 * Times are seconds since 1970-01-01 00:00 UTC.
 */
class HarmonicCurve final
{
public:
    HarmonicCurve(const Harmonics &h, const Station &station, int firstYear, int lastYear);

    [[nodiscard]] Derivs at(double t) const;
    /** count values at from, from + step, ...; much cheaper than calling at() each time. */
    [[nodiscard]] std::vector<Derivs> sample(double from, double step, int count) const;

    /**
     * The curve on the grid from, from + step, ...: next() gives one grid point after another,
     * near() the exact sum within a step or so of the latest one, by rotating the grid's
     * phasors a little instead of taking a sine and cosine per term.
     */
    class Scan;

    /** The displayed value (datum added; square root for knots squared) of a raw sum. */
    [[nodiscard]] double display(double raw) const;
    /** The raw sum at which the displayed value is zero (slack water). */
    [[nodiscard]] double rawForZero() const;

    /** Half-width in seconds of the hand-over window around each 1 January 00:00 UTC. */
    static constexpr double blendHalfWidth = 12 * 3600.0;

private:
    struct Term
    {
        double amp;   // f * H
        double speed; // radians per second
        double phase; // radians at the year's start
    };
    struct Year
    {
        double start; // 1 January 00:00 UTC
        std::vector<Term> terms;
    };

    [[nodiscard]] const Year &yearFor(double t) const;
    /** The years whose sums make up the curve at t: one, or two inside a hand-over window. */
    struct Share
    {
        const Year *earlier;
        const Year *later; // null outside a hand-over window
        double s;          // position inside the window, -1 to 1
    };
    [[nodiscard]] Share shareAt(double t) const;
    [[nodiscard]] static Derivs blended(const Derivs &a, const Derivs &b, double s);
    [[nodiscard]] static Derivs evaluate(const Year &y, double t);

    std::vector<Year> years_;
    double datum_;
    bool squared_;
};

class HarmonicCurve::Scan final
{
public:
    Scan(const HarmonicCurve &curve, double from, double step);

    [[nodiscard]] Derivs next();
    [[nodiscard]] Derivs near(double t) const;

private:
    /** One year's terms as phasors (amplitude included) standing at one instant. */
    struct Rotor
    {
        const Year *year = nullptr;
        double t = 0;
        int sinceSeed = 0;
        double fastest = 0; // largest speed, radians per second
        std::vector<double> re, im, stepRe, stepIm, w, w2;
        Derivs here; // the sums at t

        void seed(const Year &y, double at, double step);
        void advance(double step);
        [[nodiscard]] Derivs rotated(double by) const;
    };

    [[nodiscard]] const Rotor *rotorOn(const Year *y) const;
    /** A rotor brought to year y at t, not the one `taken` by the point's other year. */
    Rotor &moveTo(const Year &y, const Rotor *taken, double t);

    const HarmonicCurve &curve_;
    double from_, step_;
    long long k_ = 0;
    Rotor rotors_[2];
};

} // namespace marlune::tide
