#include "CrossingSearch.h"

#include <algorithm>
#include <cmath>

namespace marlune::astro {

namespace {

constexpr double kTolerance = 0.005;
// |f| below which a point is taken as the zero itself: for the altitude functions searched
// here, far less than kTolerance of time away from it.
constexpr double kZeroBand = 1e-12;
constexpr int kGoldenIterations = 40;

struct Sample
{
    double t, v;
    bool above() const { return v > 0.0; }
};

// Regula falsi with the Illinois step inside a bracket [lo, hi] whose ends differ in sign:
// a handful of evaluations for a smooth f where bisection needs a score.
double bisect(const std::function<double(double)> &f, Sample lo, Sample hi)
{
    double flo = lo.v, fhi = hi.v;
    int kept = 0; // which end stayed last time: -1 lo, +1 hi
    for (int i = 0; i < 100 && hi.t - lo.t > kTolerance; ++i) {
        double t = (lo.t * fhi - hi.t * flo) / (fhi - flo);
        if (!(t > lo.t && t < hi.t))
            t = 0.5 * (lo.t + hi.t);
        // Keep the new point off the ends so that the bracket shrinks from both sides.
        t = std::clamp(t, lo.t + 0.25 * kTolerance, hi.t - 0.25 * kTolerance);
        const Sample m{t, f(t)};
        if (std::abs(m.v) < kZeroBand)
            return t;
        if (m.above() == lo.above()) {
            lo = m;
            flo = m.v;
            if (kept == 1)
                fhi *= 0.5;
            kept = 1;
        } else {
            hi = m;
            fhi = m.v;
            if (kept == -1)
                flo *= 0.5;
            kept = -1;
        }
    }
    return 0.5 * (lo.t + hi.t);
}

// Golden-section search in [a, b] for the point where f comes closest to zero from the side
// given by `sign` (a minimum of f when it is positive, a maximum when negative).
Sample nearestApproach(const std::function<double(double)> &f, double a, double b, double sign)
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

} // namespace

std::vector<Crossing> findCrossings(const std::function<double(double)> &f, double from, double to,
                                    double step, double grazeMargin)
{
    std::vector<Sample> samples;
    for (double t = from;; t += step) {
        const double at = std::min(t, to);
        samples.push_back({at, f(at)});
        if (at >= to)
            break;
    }

    std::vector<Crossing> crossings;
    const auto addBetween = [&](Sample lo, Sample hi) {
        crossings.push_back({bisect(f, lo, hi), hi.above()});
    };
    for (std::size_t i = 0; i + 1 < samples.size(); ++i) {
        if (samples[i].above() != samples[i + 1].above())
            addBetween(samples[i], samples[i + 1]);
    }
    for (std::size_t i = 1; i + 1 < samples.size(); ++i) {
        const Sample &prev = samples[i - 1];
        const Sample &mid = samples[i];
        const Sample &next = samples[i + 1];
        const bool closest =
            std::abs(mid.v) < std::abs(prev.v) && std::abs(mid.v) <= std::abs(next.v);
        if (!closest || std::abs(mid.v) > grazeMargin || prev.above() != mid.above() ||
            next.above() != mid.above())
            continue;
        const Sample turn = nearestApproach(f, prev.t, next.t, mid.above() ? 1.0 : -1.0);
        if (turn.above() == mid.above())
            continue;
        addBetween(prev, turn);
        addBetween(turn, next);
    }

    std::sort(crossings.begin(), crossings.end(),
              [](const Crossing &a, const Crossing &b) { return a.time < b.time; });
    return crossings;
}

} // namespace marlune::astro
