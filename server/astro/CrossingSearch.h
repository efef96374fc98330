#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

namespace marlune::astro {

struct Crossing
{
    double time;
    bool rising; // f goes from negative to positive
};

struct Sample
{
    double t, v;
    [[nodiscard]] bool above() const { return v > 0.0; }
};

namespace crossing {

// Width of the final bracket; the zero reported lies inside it, so within this of the true one.
constexpr double kTolerance = 0.002;
// |f| below which a point is taken as the zero itself: for the altitude functions searched
// here, far less than kTolerance of time away from it.
constexpr double kZeroBand = 1e-12;
constexpr int kMaxEvaluations = 100;
constexpr int kGoldenIterations = 40;

/// Where a model of f puts the zero between two samples, and the model's slope there.
struct Guess
{
    double t, slope;
};

/// The straight line through two samples.
[[nodiscard]] Guess chordGuess(Sample lo, Sample hi);

/// The cubic through the samples around the sign change between samples[i] and samples[i + 1]
/// (fewer where the scan ends), or the chord where that cubic has no zero between them.
[[nodiscard]] Guess cubicGuess(const std::vector<Sample> &samples, std::size_t i);

/// Two samples of opposite sign, in time order.
struct Bracket
{
    Sample lo, hi;

    [[nodiscard]] bool contains(double t) const { return t > lo.t && t < hi.t; }
    [[nodiscard]] double width() const { return hi.t - lo.t; }
    void narrow(Sample s) { (s.above() == lo.above() ? lo : hi) = s; }
    [[nodiscard]] double chordZero() const { return chordGuess(lo, hi).t; }
};

/**
 * Secant steps from a first guess, kept inside a bracket whose ends differ in sign. A step
 * shorter than half the tolerance is lengthened to it: next to the zero that lands just past
 * it and closes the bracket, which proves the result without waiting for the far end to move.
 */
template <class F> double refine(const F &f, Bracket b, Guess guess)
{
    double t = guess.t;
    double slope = guess.slope;
    Sample last{};
    for (int i = 0; i < kMaxEvaluations; ++i) {
        if (!b.contains(t))
            t = 0.5 * (b.lo.t + b.hi.t);
        const Sample s{t, f(t)};
        if (std::abs(s.v) < kZeroBand)
            return t;
        b.narrow(s);
        if (b.width() <= kTolerance)
            return b.chordZero();
        if (i > 0)
            slope = (s.v - last.v) / (s.t - last.t);
        last = s;
        const double step = -s.v / slope;
        constexpr double kShortest = 0.5 * kTolerance;
        t = s.t + (std::abs(step) < kShortest ? std::copysign(kShortest, step) : step);
    }
    return 0.5 * (b.lo.t + b.hi.t);
}

// Golden-section search in [a, b] for the point where f comes closest to zero from the side
// given by `sign` (a minimum of f when it is positive, a maximum when negative).
template <class F> Sample nearestApproach(const F &f, double a, double b, double sign)
{
    const double r = (std::sqrt(5.0) - 1.0) / 2.0;
    Sample c{b - r * (b - a), 0.0};
    Sample d{a + r * (b - a), 0.0};
    c.v = f(c.t);
    d.v = f(d.t);
    for (int i = 0; i < kGoldenIterations; ++i) {
        if (sign * c.v < sign * d.v) {
            b = d.t;
            d = c;
            c.t = b - r * (b - a);
            c.v = f(c.t);
        } else {
            a = c.t;
            c = d;
            d.t = a + r * (b - a);
            d.v = f(d.t);
        }
    }
    return sign * c.v < sign * d.v ? c : d;
}

/// The samples that come closest to zero without changing sign on either side, near enough
/// for f to cross over between them: the indices of those middle samples.
[[nodiscard]] std::vector<std::size_t> grazeCandidates(const std::vector<Sample> &samples,
                                                       double grazeMargin);

void sortByTime(std::vector<Crossing> &crossings);

} // namespace crossing

/**
 * Every zero of a smooth f between the first and the last of `samples` (in time order),
 * found from each sign change between neighbours and refined to well under 0.01. A brief
 * excursion across zero between two samples is caught by locating the extremum near a sample
 * that comes within `grazeMargin` of zero.
 */
template <class F>
[[nodiscard]] std::vector<Crossing> findCrossings(const F &f, const std::vector<Sample> &samples,
                                                  double grazeMargin)
{
    using namespace crossing;
    std::vector<Crossing> crossings;
    for (std::size_t i = 0; i + 1 < samples.size(); ++i) {
        const Bracket b{samples[i], samples[i + 1]};
        if (b.lo.above() != b.hi.above())
            crossings.push_back({refine(f, b, cubicGuess(samples, i)), b.hi.above()});
    }
    const auto addBetween = [&](Sample lo, Sample hi) {
        crossings.push_back({refine(f, {lo, hi}, chordGuess(lo, hi)), hi.above()});
    };
    for (const std::size_t i : grazeCandidates(samples, grazeMargin)) {
        const Sample &prev = samples[i - 1];
        const Sample &next = samples[i + 1];
        const bool above = samples[i].above();
        const Sample turn = nearestApproach(f, prev.t, next.t, above ? 1.0 : -1.0);
        if (turn.above() == above)
            continue;
        addBetween(prev, turn);
        addBetween(turn, next);
    }
    sortByTime(crossings);
    return crossings;
}

/// The same with f sampled every `step` over [from, to].
template <class F>
[[nodiscard]] std::vector<Crossing> findCrossings(const F &f, double from, double to, double step,
                                                  double grazeMargin)
{
    std::vector<Sample> samples;
    for (double t = from;; t += step) {
        const double at = std::min(t, to);
        samples.push_back({at, f(at)});
        if (at >= to)
            break;
    }
    return findCrossings(f, samples, grazeMargin);
}

} // namespace marlune::astro
