/*
 * Holds the parts of the zero search that do not depend on the type of f. findCrossings makes a
 * Refinement for each sign change, starting from cubicGuess between scan samples and from
 * chordGuess beside a graze's turning point. refineAll then evaluates f round by round, and take
 * turns each sample into either a result or the next time to try.
 */
#include "CrossingSearch.h"

#include <algorithm>
#include <cmath>

namespace marlune::astro::crossing {

namespace {

// From the chord, one step comes far closer to the model's zero than the model to f's.
constexpr int kModelIterations = 1;

struct ValueAndSlope
{
    double value, slope;
};

// The interpolating polynomial through up to four samples, in Newton's divided differences.
class Interpolation
{
public:
    Interpolation(const Sample *first, std::size_t count) : count_(count)
    {
        for (std::size_t k = 0; k < count; ++k) {
            t_[k] = first[k].t;
            c_[k] = first[k].v;
        }
        for (std::size_t level = 1; level < count; ++level) {
            // Runs downwards because the table is built in place: c_[k - 1] must still hold the
            // previous level's difference.
            for (std::size_t k = count - 1; k >= level; --k)
                c_[k] = (c_[k] - c_[k - 1]) / (t_[k] - t_[k - level]);
        }
    }

    /// The polynomial's value and slope at t, by Horner's rule on the nested form.
    [[nodiscard]] ValueAndSlope valueAndSlope(double t) const
    {
        double value = c_[count_ - 1], slope = 0.0;
        for (std::size_t k = count_ - 1; k-- > 0;) {
            slope = slope * (t - t_[k]) + value;
            value = value * (t - t_[k]) + c_[k];
        }
        return {value, slope};
    }

private:
    std::size_t count_;
    double t_[4], c_[4];
};

} // namespace

Guess chordGuess(Sample lo, Sample hi)
{
    const double slope = (hi.v - lo.v) / (hi.t - lo.t);
    return {lo.t - lo.v / slope, slope};
}

Guess cubicGuess(const std::vector<Sample> &samples, std::size_t i)
{
    const Sample lo = samples[i], hi = samples[i + 1];
    // At either end of the scan a neighbour is missing, so the model has three samples, or two if
    // there are no more.
    const std::size_t first = i > 0 ? i - 1 : i;
    const std::size_t last = std::min(i + 2, samples.size() - 1);
    const Interpolation model(&samples[first], last - first + 1);
    const Guess chord = chordGuess(lo, hi);
    // Newton on the model from the chord's zero; the chord stays if it wanders off.
    Guess g = chord;
    for (int k = 0; k < kModelIterations; ++k) {
        const ValueAndSlope p = model.valueAndSlope(g.t);
        g = {g.t - p.value / p.slope, p.slope};
        // Written as a negation so that a NaN from a zero slope also falls back to the chord.
        if (!(g.t > lo.t && g.t < hi.t && g.slope * chord.slope > 0.0))
            return chord;
    }
    // The slope in g belongs to the chord's zero, so it is taken again at the improved time.
    g.slope = model.valueAndSlope(g.t).slope;
    return g;
}

void Refinement::take(Sample s)
{
    ++evaluations_;
    if (std::abs(s.v) < kZeroBand)
        return finish(s.t);
    bracket_.narrow(s);
    if (bracket_.width() <= kTolerance)
        return finish(bracket_.chordZero());
    if (evaluations_ == kMaxEvaluations)
        return finish(bracket_.middle());
    // The first sample has no predecessor and uses the guess's slope. Later, last_ is an end of
    // the bracket and step evaluates strictly inside it, so the times differ.
    if (evaluations_ > 1)
        slope_ = (s.v - last_.v) / (s.t - last_.t);
    last_ = s;
    // A flat slope or an overlong step puts next_ outside the bracket, and step then evaluates the
    // middle instead.
    const double step = -s.v / slope_;
    constexpr double kShortest = 0.5 * kTolerance;
    next_ = s.t + (std::abs(step) < kShortest ? std::copysign(kShortest, step) : step);
}

std::vector<std::size_t> grazeCandidates(const std::vector<Sample> &samples, double grazeMargin)
{
    std::vector<std::size_t> found;
    for (std::size_t i = 1; i + 1 < samples.size(); ++i) {
        const Sample &prev = samples[i - 1];
        const Sample &mid = samples[i];
        const Sample &next = samples[i + 1];
        // Strict on one side only, so two equally close neighbours give one candidate: sizes 3, 1,
        // 1, 3 yield just the first 1.
        const bool closest =
            std::abs(mid.v) < std::abs(prev.v) && std::abs(mid.v) <= std::abs(next.v);
        if (closest && std::abs(mid.v) <= grazeMargin && prev.above() == mid.above() &&
            next.above() == mid.above())
            found.push_back(i);
    }
    return found;
}

void sortByTime(std::vector<Crossing> &crossings)
{
    // Needed because findCrossings adds the graze pairs after all the plain sign changes.
    std::sort(crossings.begin(), crossings.end(),
              [](const Crossing &a, const Crossing &b) { return a.time < b.time; });
}

} // namespace marlune::astro::crossing
