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

// Width of the final bracket. The zero reported lies inside it, so within 2 ms of the true
// one; in practice the secant steps leave it within microseconds.
constexpr double kTolerance = 0.002;
// |f| below which a point is taken as the zero itself: for the altitude functions searched
// here, far less than kTolerance of time away from it.
constexpr double kZeroBand = 1e-12;
constexpr int kMaxEvaluations = 100; // a smooth f needs about four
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
    [[nodiscard]] double middle() const { return 0.5 * (lo.t + hi.t); }
};

/**
 * Secant steps from a first guess, kept inside a bracket whose ends differ in sign. A step
 * shorter than half the tolerance is lengthened to it: next to the zero that lands just past
 * it and closes the bracket, which proves the result without waiting for the far end to move.
 */
class Refinement
{
public:
    Refinement(Bracket b, Guess guess) : bracket_(b), next_(guess.t), slope_(guess.slope) {}

    [[nodiscard]] bool searching() const { return searching_; }
    [[nodiscard]] double zero() const { return zero_; }
    [[nodiscard]] bool rising() const { return bracket_.hi.above(); }

    /// One evaluation of f and the step it gives.
    template <class F> void step(const F &f)
    {
        const double t = bracket_.contains(next_) ? next_ : bracket_.middle();
        take({t, f(t)});
    }

private:
    void take(Sample s);
    void finish(double t)
    {
        zero_ = t;
        searching_ = false;
    }

    Bracket bracket_;
    double next_, slope_;
    Sample last_{};
    int evaluations_ = 0;
    bool searching_ = true;
    double zero_ = 0.0;
};

/// Refines all at once, one evaluation each per round: those of a round do not wait on each
/// other, so the processor overlaps them.
template <class F> void refineAll(const F &f, std::vector<Refinement> &work)
{
    for (bool busy = true; busy;) {
        busy = false;
        for (Refinement &r : work) {
            if (!r.searching())
                continue;
            r.step(f);
            busy = busy || r.searching();
        }
    }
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
 * found from each sign change between neighbours and refined to within crossing::kTolerance. A
 * brief excursion across zero between two samples is caught by locating the extremum near a sample
 * that comes within `grazeMargin` of zero.
 */
template <class F>
[[nodiscard]] std::vector<Crossing> findCrossings(const F &f, const std::vector<Sample> &samples,
                                                  double grazeMargin)
{
    using namespace crossing;
    std::vector<Refinement> work;
    for (std::size_t i = 0; i + 1 < samples.size(); ++i) {
        const Bracket b{samples[i], samples[i + 1]};
        if (b.lo.above() != b.hi.above())
            work.emplace_back(b, cubicGuess(samples, i));
    }
    const auto addBetween = [&](Sample lo, Sample hi) {
        work.emplace_back(Bracket{lo, hi}, chordGuess(lo, hi));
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
    refineAll(f, work);
    std::vector<Crossing> crossings;
    crossings.reserve(work.size());
    for (const Refinement &r : work)
        crossings.push_back({r.zero(), r.rising()});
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
