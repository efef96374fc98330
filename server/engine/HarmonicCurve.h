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
    [[nodiscard]] static Derivs evaluate(const Year &y, double t);
    /** Weight of the later year inside a hand-over window, or none outside one. */
    [[nodiscard]] bool inBlend(double t, std::size_t &later, double &s) const;

    std::vector<Year> years_;
    double datum_;
    bool squared_;
};

} // namespace marlune::tide
