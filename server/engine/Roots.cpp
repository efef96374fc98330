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

/** Whether the quantity keeps one sign over the whole span, from its values and slopes at both
 *  ends and a bound on its second derivative. Over the half span next to each end it stays
 *  above its tangent there less the bound's parabola, a concave curve least at one of its ends;
 *  the margin keeps the proof clear of rounding. */
bool keepsSign(FG a, FG b, double span, double curvature, double margin)
{
    const double s = a.f < 0 ? -1 : 1;
    const double sag = curvature * span * span / 8;
    return s * a.f > margin && s * b.f > margin && s * (a.f + a.g * span / 2) - sag > margin &&
           s * (b.f - b.g * span / 2) - sag > margin;
}

/** The roots inside one grid cell from t0 to t0 + span, given the quantity at both ends; the
 *  scan stands at one of the ends, so that its phasors turn by at most a cell. */
void searchCell(const HarmonicCurve::Scan &scan, RootOf what, double level, FG a, FG b, double t0,
                double span, std::vector<Root> &found)
{
    if ((a.f < 0) != (b.f < 0)) {
        found.push_back(refine(scan, what, level, t0, t0 + span, a.f < 0,
                               t0 + span * hermiteGuess(a, b, span)));
        return;
    }
    // No change of sign at the ends, but perhaps two roots between them.
    const double u = hiddenPairGuess(a, b, span);
    if (u < 0)
        return;
    const double tm = t0 + u * span;
    const FG m = pick(scan.near(tm), what, level);
    if ((m.f < 0) == (a.f < 0))
        return;
    found.push_back(refine(scan, what, level, t0, tm, a.f < 0, t0 + u * span / 2));
    found.push_back(refine(scan, what, level, tm, t0 + span, m.f < 0, tm + (1 - u) * span / 2));
}

/** One search of the grid: the quantity looked for, the scan that gives it, the roots found. */
struct Search
{
    HarmonicCurve::Scan &scan;
    RootOf what;
    double level, from, step;
    std::vector<Root> &found;

    [[nodiscard]] FG at(long long k) const { return pick(scan.at(k), what, level); }
    void cells(long long k0, FG a, long long k1, FG b, const Bounds *bounds) const;
};

/** The roots in the cells from grid point k0 to k1, given the quantity at both ends: a run the
 *  bounds prove free of roots is done with, any other is halved, down to single cells that
 *  are searched exactly as if no run had been tried. */
void Search::cells(long long k0, FG a, long long k1, FG b, const Bounds *bounds) const
{
    if (k1 - k0 == 1) {
        searchCell(scan, what, level, a, b, from + static_cast<double>(k0) * step, step, found);
        return;
    }
    if (bounds) {
        const double scale = what == RootOf::Level ? bounds->v : bounds->d1;
        const double curvature = what == RootOf::Level ? bounds->d2 : bounds->d3;
        if (keepsSign(a, b, static_cast<double>(k1 - k0) * step, curvature, 1e-9 * scale))
            return;
    }
    const long long mid = (k0 + k1) / 2;
    const FG m = at(mid);
    cells(k0, a, mid, m, bounds);
    cells(mid, m, k1, b, bounds);
}

} // namespace

std::vector<Root> findRoots(const HarmonicCurve &curve, RootOf what, double level, double from,
                            double to, double step)
{
    std::vector<Root> found;
    if (!(to > from))
        return found;
    const auto cells = static_cast<long long>(std::ceil((to - from) / step));
    // Halving a run leaves the scan inside it, still within one leap of the next run's end.
    constexpr long long run = HarmonicCurve::Scan::longestLeap / 2;
    HarmonicCurve::Scan scan(curve, from, step);
    const Search search{scan, what, level, from, step, found};
    FG a = search.at(0);
    for (long long k = 0; k < cells; k += run) {
        const long long end = std::min(k + run, cells);
        const FG b = search.at(end);
        search.cells(k, a, end, b, scan.boundsBetween(k, end));
        a = b;
    }
    std::erase_if(found, [&](const Root &r) { return r.t < from || r.t >= to; });
    return found;
}

} // namespace marlune::tide
