#pragma once

#include "harmonics/Harmonics.h"

#include <utility>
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
 * Every constituent of a file turned from one instant to another: e^(i w (to - from)) for each,
 * by constituent index. A station's phasors standing at `from` then give its sum at `to` with
 * two products a term and no sine, one set of turns serving every station.
 */
struct ConstituentTurns
{
    ConstituentTurns(const Harmonics &h, double from, double to);

    double from, to; // seconds since 1970-01-01 00:00 UTC
    std::vector<double> re, im;
};

/** Upper bounds on the magnitudes of one year's sum and of its first three derivatives. */
struct Bounds
{
    double v = 0, d1 = 0, d2 = 0, d3 = 0;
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

    /** Each year's terms as phasors (amplitude included) standing at one instant. */
    struct Phasors
    {
        double at = 0;
        std::vector<double> re, im; // the terms of the first year, then of the next
    };
    [[nodiscard]] Phasors phasorsAt(double t) const;
    /** The raw sum at turns.to, from phasors standing at turns.from. */
    [[nodiscard]] double at(const Phasors &p, const ConstituentTurns &turns) const;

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
        Bounds bounds;
    };

    [[nodiscard]] static Bounds boundsOf(const std::vector<Term> &terms);
    /** The years whose sums make up the curve at t: one, or two inside a hand-over window. */
    struct Share
    {
        const Year *earlier;
        const Year *later; // null outside a hand-over window
        double s;          // position inside the window, -1 to 1
    };
    [[nodiscard]] Share shareAt(double t) const;
    /** The first and last instants at which year y's sum alone makes the curve. */
    [[nodiscard]] std::pair<double, double> aloneBetween(const Year &y) const;
    [[nodiscard]] static Derivs blended(const Derivs &a, const Derivs &b, double s);
    [[nodiscard]] static Derivs evaluate(const Year &y, double t);
    /** Year y's terms as phasors standing at t, into re[0..n) and im[0..n). */
    static void phasorsOf(const Year &y, double t, double *re, double *im);

    std::vector<Year> years_;
    std::vector<int> constituents_; // of each term, the same in every year
    double datum_;
    bool squared_;
};

class HarmonicCurve::Scan final
{
public:
    Scan(const HarmonicCurve &curve, double from, double step);

    /** Grid points up to this many steps away, either way, are reached without a new seed. */
    static constexpr int longestLeap = 8;

    /** The sums at grid point k, from + k * step; the scan then stands there. */
    [[nodiscard]] Derivs at(long long k);
    /** The grid point after the latest one. */
    [[nodiscard]] Derivs next();
    [[nodiscard]] Derivs near(double t) const;
    /** The bounds of the one year whose sum alone makes the curve from grid point k0 to k1;
     *  none when a hand-over window or a change of year lies between. */
    [[nodiscard]] const Bounds *boundsBetween(long long k0, long long k1) const;

private:
    /** One year's terms as phasors (amplitude included) standing at one grid point. */
    struct Rotor
    {
        const Year *year = nullptr;
        long long k = 0;
        double t = 0;
        int sinceSeed = 0;
        double fastest = 0; // largest speed, radians per second
        std::vector<double> re, im, w, w2;
        // Turns by 1..longestLeap steps forward, then as many back, one row of terms each.
        std::vector<double> leapRe, leapIm;
        Derivs here; // the sums at t

        void seed(const Year &y, double at, double step);
        void advance(int steps);
        [[nodiscard]] Derivs rotated(double by) const;
    };

    [[nodiscard]] const Rotor *rotorOn(const Year *y) const;
    /** A rotor brought to year y at grid point k, not the one `taken` by the point's other year. */
    Rotor &moveTo(const Year &y, const Rotor *taken, long long k);
    [[nodiscard]] double timeOf(long long k) const;
    /** The curve's shares at t, first looked up in the span of the latest point's lone year. */
    [[nodiscard]] Share shareAt(double t) const;

    const HarmonicCurve &curve_;
    double from_, step_;
    long long k_ = -1;
    Rotor rotors_[2];
    const Year *alone_ = nullptr; // the latest point's year when no other shares it
    std::pair<double, double> aloneSpan_{1, 0};
};

} // namespace marlune::tide
