#include "engine/Roots.h"

#include <algorithm>
#include <cmath>

namespace marlune::tide {

namespace {

struct FG
{
    double f, g; // the quantity and its time derivative
};

FG pick(const Derivs &d, RootOf what, double level)
{
    return what == RootOf::Level ? FG{d.v - level, d.d1} : FG{d.d1, d.d2};
}

/** Root of the cubic Hermite through both ends, in [0, 1]; a close first guess. */
double hermiteGuess(FG a, FG b, double span)
{
    const double ga = a.g * span, gb = b.g * span;
    // p(u) = c0 + c1 u + c2 u^2 + c3 u^3
    const double c0 = a.f, c1 = ga, c2 = 3 * (b.f - a.f) - 2 * ga - gb,
                 c3 = 2 * (a.f - b.f) + ga + gb;
    double lo = 0, hi = 1;
    const bool loNegative = a.f < 0;
    double u = a.f / (a.f - b.f); // the straight line's root
    for (int i = 0; i < 12; ++i) {
        const double p = c0 + u * (c1 + u * (c2 + u * c3));
        ((p < 0) == loNegative ? lo : hi) = u;
        const double dp = c1 + u * (2 * c2 + u * 3 * c3);
        double next = dp != 0 ? u - p / dp : -1;
        if (next <= lo || next >= hi)
            next = (lo + hi) / 2;
        if (std::abs(next - u) < 1e-7)
            return next;
        u = next;
    }
    return u;
}

/** Safeguarded Newton on the exact curve inside [lo, hi], where the sign changes. */
Root refine(const HarmonicCurve::Scan &curve, RootOf what, double level, double lo, double hi,
            bool rising, double guess)
{
    constexpr double tolerance = 0.5; // seconds; the last Newton step lands far closer
    double t = guess;
    for (int i = 0; i < 60; ++i) {
        const Derivs d = curve.near(t);
        const FG fg = pick(d, what, level);
        ((fg.f < 0) == rising ? lo : hi) = t;
        double next = fg.g != 0 ? t - fg.f / fg.g : lo - 1;
        if (next <= lo || next >= hi)
            next = (lo + hi) / 2;
        const double dt = next - t;
        if (std::abs(dt) < tolerance || hi - lo < tolerance) {
            // Carry the value over the last small step by its Taylor series.
            return {next, d.v + d.d1 * dt + d.d2 * dt * dt / 2, rising};
        }
        t = next;
    }
    return {t, curve.near(t).v, rising};
}

/**
 * Where the quantity comes nearest zero inside a cell whose ends share a sign but whose slope
 * turns: two roots close together hide there. Returns the cell fraction of the turn of the
 * cubic Hermite, or a negative number when the cubic stays well clear of zero.
 */
double hiddenPairGuess(FG a, FG b, double span)
{
    if ((a.g < 0) == (b.g < 0))
        return -1;
    const double ga = a.g * span, gb = b.g * span;
    const double c1 = ga, c2 = 3 * (b.f - a.f) - 2 * ga - gb, c3 = 2 * (a.f - b.f) + ga + gb;
    // p'(u) = c1 + 2 c2 u + 3 c3 u^2 changes sign in (0, 1): take its root there.
    double u = -c1 / (2 * c2);
    if (std::abs(c3) > 1e-12 * (std::abs(c1) + std::abs(c2))) {
        const double root = std::sqrt(std::max(0.0, c2 * c2 - 3 * c1 * c3));
        u = (-c2 + root) / (3 * c3);
        if (u < 0 || u > 1)
            u = (-c2 - root) / (3 * c3);
    }
    u = std::clamp(u, 0.0, 1.0);
    const double p = a.f + u * (c1 + u * (c2 + u * c3));
    // The cubic is only a model: look at the curve itself unless it keeps far from zero.
    const bool near =
        (p < 0) != (a.f < 0) || std::abs(p) < 0.25 * std::min(std::abs(a.f), std::abs(b.f));
    return near ? u : -1;
}

} // namespace

std::vector<Root> findRoots(const HarmonicCurve &curve, RootOf what, double level, double from,
                            double to, double step)
{
    std::vector<Root> out;
    if (!(to > from))
        return out;
    const int count = static_cast<int>(std::ceil((to - from) / step)) + 1;
    // Cells are refined as the scan reaches their end, on the phasors standing there.
    HarmonicCurve::Scan scan(curve, from, step);
    FG b = pick(scan.next(), what, level);
    for (int k = 0; k + 1 < count; ++k) {
        const FG a = b;
        b = pick(scan.next(), what, level);
        const double t0 = from + k * step;
        const auto keep = [&](const Root &r) {
            if (r.t >= from && r.t < to)
                out.push_back(r);
        };
        if ((a.f < 0) != (b.f < 0)) {
            keep(refine(scan, what, level, t0, t0 + step, a.f < 0,
                        t0 + step * hermiteGuess(a, b, step)));
            continue;
        }
        // No change of sign at the ends, but perhaps two roots between them.
        const double u = hiddenPairGuess(a, b, step);
        if (u < 0)
            continue;
        const double tm = t0 + u * step;
        const FG m = pick(scan.near(tm), what, level);
        if ((m.f < 0) == (a.f < 0))
            continue;
        keep(refine(scan, what, level, t0, tm, a.f < 0, t0 + u * step / 2));
        keep(refine(scan, what, level, tm, t0 + step, m.f < 0, tm + (1 - u) * step / 2));
    }
    return out;
}

} // namespace marlune::tide
