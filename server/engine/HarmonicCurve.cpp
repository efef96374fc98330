#include "engine/HarmonicCurve.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <numbers>

namespace marlune::tide {

namespace {

constexpr double degToRad = std::numbers::pi / 180.0;

double radiansPerSecond(const Constituent &c)
{
    return c.speedDegPerHour * degToRad / 3600.0;
}

double yearStart(int year)
{
    using namespace std::chrono;
    const sys_days d{std::chrono::year{year} / January / 1};
    return static_cast<double>(duration_cast<seconds>(d.time_since_epoch()).count());
}

/** Smoothstep weight of the later year and its derivatives over the hand-over window. */
struct Blend
{
    double w, w1, w2;
};

Blend blendAt(double s, double halfWidth)
{
    // s in [-1, 1] maps to u in [0, 1]; w = 3u^2 - 2u^3 has zero slope at both ends.
    const double u = (s + 1) / 2;
    const double du = 1 / (2 * halfWidth); // du/dt
    return {u * u * (3 - 2 * u), 6 * u * (1 - u) * du, (6 - 12 * u) * du * du};
}

} // namespace

ConstituentTurns::ConstituentTurns(const Harmonics &h, double from_, double to_)
    : from(from_), to(to_)
{
    re.reserve(h.constituents.size());
    im.reserve(h.constituents.size());
    for (const Constituent &c : h.constituents) {
        const double angle = radiansPerSecond(c) * (to - from);
        re.push_back(std::cos(angle));
        im.push_back(std::sin(angle));
    }
}

Bounds HarmonicCurve::boundsOf(const std::vector<Term> &terms)
{
    // Each term is a cosine: its k-th derivative never exceeds amp * speed^k.
    Bounds b;
    for (const Term &t : terms) {
        const double a = std::abs(t.amp), w = std::abs(t.speed);
        b.v += a;
        b.d1 += a * w;
        b.d2 += a * w * w;
        b.d3 += a * w * w * w;
    }
    return b;
}

HarmonicCurve::HarmonicCurve(const Harmonics &h, const Station &station, int firstYear,
                             int lastYear)
    : datum_(station.datumOffset), squared_(station.units == Units::KnotsSquared)
{
    firstYear = std::clamp(firstYear, h.firstYear, h.lastYear());
    lastYear = std::clamp(lastYear, firstYear, h.lastYear());
    const double meridianHours = station.meridianMinutes / 60.0;
    constituents_.reserve(station.terms.size());
    for (const auto &t : station.terms)
        constituents_.push_back(t.constituent);
    for (int y = firstYear; y <= lastYear; ++y) {
        const auto yi = static_cast<std::size_t>(y - h.firstYear);
        Year year{yearStart(y), {}, {}};
        year.terms.reserve(station.terms.size());
        for (const auto &t : station.terms) {
            const auto &c = h.constituents[static_cast<std::size_t>(t.constituent)];
            // Epochs refer to the station's meridian: shift the clock by its offset.
            const double phaseDeg =
                c.equilibriumDeg[yi] - t.epochDeg + c.speedDegPerHour * meridianHours;
            year.terms.push_back({c.nodeFactor[yi] * t.amplitude, radiansPerSecond(c),
                                  std::remainder(phaseDeg, 360.0) * degToRad});
        }
        year.bounds = boundsOf(year.terms);
        years_.push_back(std::move(year));
    }
}

Derivs HarmonicCurve::evaluate(const Year &y, double t)
{
    const double dt = t - y.start;
    Derivs d;
    for (const auto &term : y.terms) {
        const double arg = term.speed * dt + term.phase;
        const double c = std::cos(arg);
        const double s = std::sin(arg);
        d.v += term.amp * c;
        d.d1 -= term.amp * term.speed * s;
        d.d2 -= term.amp * term.speed * term.speed * c;
    }
    return d;
}

HarmonicCurve::Share HarmonicCurve::shareAt(double t) const
{
    // The last year whose hand-over window starts before t; few years, so a plain walk. Outside
    // the covered years the nearest year's arguments carry on.
    std::size_t i = 0;
    while (i + 1 < years_.size() && t > years_[i + 1].start - blendHalfWidth)
        ++i;
    const double off = t - years_[i].start;
    if (i > 0 && off < blendHalfWidth)
        return {&years_[i - 1], &years_[i], off / blendHalfWidth};
    return {&years_[i], nullptr, 0};
}

std::pair<double, double> HarmonicCurve::aloneBetween(const Year &y) const
{
    // Hand-over windows are open intervals: their edges belong to one year alone.
    const auto i = static_cast<std::size_t>(&y - years_.data());
    const double inf = std::numeric_limits<double>::infinity();
    return {i > 0 ? y.start + blendHalfWidth : -inf,
            i + 1 < years_.size() ? years_[i + 1].start - blendHalfWidth : inf};
}

Derivs HarmonicCurve::blended(const Derivs &a, const Derivs &b, double s)
{
    const Blend w = blendAt(s, blendHalfWidth);
    const double dv = b.v - a.v, dd1 = b.d1 - a.d1;
    return {a.v + w.w * dv, a.d1 + w.w * dd1 + w.w1 * dv,
            a.d2 + w.w * (b.d2 - a.d2) + 2 * w.w1 * dd1 + w.w2 * dv};
}

Derivs HarmonicCurve::at(double t) const
{
    const Share share = shareAt(t);
    if (!share.later)
        return evaluate(*share.earlier, t);
    return blended(evaluate(*share.earlier, t), evaluate(*share.later, t), share.s);
}

void HarmonicCurve::phasorsOf(const Year &y, double t, double *re, double *im)
{
    for (std::size_t i = 0; i < y.terms.size(); ++i) {
        const Term &term = y.terms[i];
        const double arg = term.speed * (t - y.start) + term.phase;
        re[i] = term.amp * std::cos(arg);
        im[i] = term.amp * std::sin(arg);
    }
}

HarmonicCurve::Phasors HarmonicCurve::phasorsAt(double t) const
{
    const std::size_t n = constituents_.size();
    Phasors p{t, std::vector<double>(years_.size() * n), std::vector<double>(years_.size() * n)};
    for (std::size_t y = 0; y < years_.size(); ++y)
        phasorsOf(years_[y], t, p.re.data() + y * n, p.im.data() + y * n);
    return p;
}

double HarmonicCurve::at(const Phasors &p, const ConstituentTurns &turns) const
{
    if (p.at != turns.from || p.re.size() != years_.size() * constituents_.size())
        return at(turns.to).v;
    const std::size_t n = constituents_.size();
    const auto sumOf = [&](const Year *y) {
        const auto first = static_cast<std::size_t>(y - years_.data()) * n;
        const double *r = p.re.data() + first, *m = p.im.data() + first;
        const int *c = constituents_.data();
        const double *tr = turns.re.data(), *ti = turns.im.data();
        double v = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const auto k = static_cast<std::size_t>(c[i]);
            v += r[i] * tr[k] - m[i] * ti[k];
        }
        return v;
    };
    const Share share = shareAt(turns.to);
    if (!share.later)
        return sumOf(share.earlier);
    return blended({sumOf(share.earlier)}, {sumOf(share.later)}, share.s).v;
}

std::vector<Derivs> HarmonicCurve::sample(double from, double step, int count) const
{
    std::vector<Derivs> out;
    out.reserve(static_cast<std::size_t>(std::max(count, 0)));
    Scan scan(*this, from, step);
    for (int k = 0; k < count; ++k)
        out.push_back(scan.next());
    return out;
}

namespace {

// The phasor loops in a second build for processors with AVX2 and FMA, picked at load time:
// twice the terms per instruction.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define MARLUNE_WIDE_LOOPS __attribute__((target_clones("default", "arch=x86-64-v3")))
#else
#define MARLUNE_WIDE_LOOPS
#endif

// Phasors are re-seeded after so many turns that rounding cannot build up.
constexpr int reseedEvery = 192;
// Rotations by angles up to this many radians go by a short series (on at most an eighth of the
// angle, then doubled back: under 1e-15 off); larger ones take the library's sine and cosine.
constexpr double seriesLimit = 4.0;

/** The sums of the phasors r + i m turned by `by` seconds, each by a series on its angle halved
 *  `halvings` times, then doubled back. */
template <int halvings>
[[gnu::always_inline]] inline Derivs turnedBySeries(const double *r, const double *m,
                                                    const double *sp, const double *sp2,
                                                    std::size_t n, double by)
{
    double v = 0, d1 = 0, d2 = 0;
    const double part = by / (1 << halvings);
#pragma omp simd reduction(+ : v, d1, d2)
    for (std::size_t i = 0; i < n; ++i) {
        const double x = sp[i] * part, x2 = x * x;
        double s =
            x *
            (1 + x2 * (-1 / 6.0 +
                       x2 * (1 / 120.0 +
                             x2 * (-1 / 5040.0 + x2 * (1 / 362880.0 + x2 * (-1 / 39916800.0 +
                                                                            x2 / 6227020800.0))))));
        double c =
            1 + x2 * (-0.5 + x2 * (1 / 24.0 +
                                   x2 * (-1 / 720.0 +
                                         x2 * (1 / 40320.0 + x2 * (-1 / 3628800.0 +
                                                                   x2 * (1 / 479001600.0 -
                                                                         x2 / 87178291200.0))))));
        for (int d = 0; d < halvings; ++d) {
            const double s2 = 2 * s * c;
            c = 1 - 2 * s * s;
            s = s2;
        }
        const double zr = r[i] * c - m[i] * s, zi = r[i] * s + m[i] * c;
        v += zr;
        d1 -= sp[i] * zi;
        d2 -= sp2[i] * zr;
    }
    return {v, d1, d2};
}

} // namespace

HarmonicCurve::Scan::Scan(const HarmonicCurve &curve, double from, double step)
    : curve_(curve), from_(from), step_(step)
{}

void HarmonicCurve::Scan::Rotor::seed(const Year &y, double at, double step)
{
    const std::size_t n = y.terms.size();
    if (year != &y) {
        w.resize(n);
        w2.resize(n);
        leapRe.resize(2 * longestLeap * n);
        leapIm.resize(2 * longestLeap * n);
        fastest = 0;
        for (std::size_t i = 0; i < n; ++i) {
            w[i] = y.terms[i].speed;
            w2[i] = w[i] * w[i];
            leapRe[i] = std::cos(w[i] * step);
            leapIm[i] = std::sin(w[i] * step);
            fastest = std::max(fastest, std::abs(w[i]));
        }
        // Longer leaps by repeated turns: a few roundings, far cheaper than a sine each.
        for (std::size_t i = n; i < longestLeap * n; ++i) {
            leapRe[i] = leapRe[i - n] * leapRe[i % n] - leapIm[i - n] * leapIm[i % n];
            leapIm[i] = leapRe[i - n] * leapIm[i % n] + leapIm[i - n] * leapRe[i % n];
        }
        for (std::size_t i = 0; i < longestLeap * n; ++i) {
            leapRe[longestLeap * n + i] = leapRe[i];
            leapIm[longestLeap * n + i] = -leapIm[i];
        }
        year = &y;
    }
    re.resize(n);
    im.resize(n);
    phasorsOf(y, at, re.data(), im.data());
    here = rotated(0);
    t = at;
    sinceSeed = 0;
}

MARLUNE_WIDE_LOOPS void HarmonicCurve::Scan::Rotor::advance(int steps)
{
    // Plain re/im arrays: std::complex multiplication goes through a slow NaN-checking call.
    // The sums of the new place are taken in the same pass.
    double v = 0, d1 = 0, d2 = 0;
    double *r = re.data(), *m = im.data();
    const std::size_t n = re.size();
    const auto row = static_cast<std::size_t>(steps > 0 ? steps - 1 : longestLeap - steps - 1);
    const double *cr = leapRe.data() + row * n, *ci = leapIm.data() + row * n;
    const double *sp = w.data(), *sp2 = w2.data();
#pragma omp simd reduction(+ : v, d1, d2)
    for (std::size_t i = 0; i < n; ++i) {
        const double nr = r[i] * cr[i] - m[i] * ci[i];
        const double ni = r[i] * ci[i] + m[i] * cr[i];
        r[i] = nr;
        m[i] = ni;
        v += nr;
        d1 -= sp[i] * ni;
        d2 -= sp2[i] * nr;
    }
    here = {v, d1, d2};
    ++sinceSeed;
}

MARLUNE_WIDE_LOOPS Derivs HarmonicCurve::Scan::Rotor::rotated(double by) const
{
    const double *r = re.data(), *m = im.data(), *sp = w.data(), *sp2 = w2.data();
    const std::size_t n = re.size();
    const double angle = fastest * std::abs(by);
    // The series holds up to half a radian: halve no more often than the angle needs.
    if (angle <= seriesLimit / 4)
        return turnedBySeries<1>(r, m, sp, sp2, n, by);
    if (angle <= seriesLimit / 2)
        return turnedBySeries<2>(r, m, sp, sp2, n, by);
    if (angle <= seriesLimit)
        return turnedBySeries<3>(r, m, sp, sp2, n, by);
    double v = 0, d1 = 0, d2 = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double c = std::cos(sp[i] * by), s = std::sin(sp[i] * by);
        const double zr = r[i] * c - m[i] * s, zi = r[i] * s + m[i] * c;
        v += zr;
        d1 -= sp[i] * zi;
        d2 -= sp2[i] * zr;
    }
    return {v, d1, d2};
}

const HarmonicCurve::Scan::Rotor *HarmonicCurve::Scan::rotorOn(const Year *y) const
{
    for (const Rotor &r : rotors_)
        if (y && r.year == y)
            return &r;
    return nullptr;
}

double HarmonicCurve::Scan::timeOf(long long k) const
{
    return from_ + static_cast<double>(k) * step_;
}

HarmonicCurve::Scan::Rotor &HarmonicCurve::Scan::moveTo(const Year &y, const Rotor *taken,
                                                        long long k)
{
    // The rotor already on this year, else the one the other year of the point does not use.
    Rotor *r = rotors_[0].year == &y ? &rotors_[0] : rotors_[1].year == &y ? &rotors_[1] : nullptr;
    if (!r)
        r = taken == &rotors_[0] ? &rotors_[1] : &rotors_[0];
    const long long leap = k - r->k;
    const bool onYear = r->year == &y;
    if (onYear && leap != 0 && std::abs(leap) <= longestLeap && r->sinceSeed + 1 < reseedEvery)
        r->advance(static_cast<int>(leap));
    else if (!onYear || leap != 0)
        r->seed(y, timeOf(k), step_);
    r->k = k;
    r->t = timeOf(k);
    return *r;
}

HarmonicCurve::Share HarmonicCurve::Scan::shareAt(double t) const
{
    if (t >= aloneSpan_.first && t <= aloneSpan_.second)
        return {alone_, nullptr, 0};
    return curve_.shareAt(t);
}

Derivs HarmonicCurve::Scan::at(long long k)
{
    k_ = k;
    const Share share = shareAt(timeOf(k));
    if (!share.later && share.earlier != alone_) {
        alone_ = share.earlier;
        aloneSpan_ = curve_.aloneBetween(*alone_);
    }
    const Rotor &a = moveTo(*share.earlier, rotorOn(share.later), k);
    if (!share.later)
        return a.here;
    const Rotor &b = moveTo(*share.later, &a, k);
    return blended(a.here, b.here, share.s);
}

Derivs HarmonicCurve::Scan::next()
{
    return at(k_ + 1);
}

const Bounds *HarmonicCurve::Scan::boundsBetween(long long k0, long long k1) const
{
    const Share first = shareAt(timeOf(k0)), last = shareAt(timeOf(k1));
    // Windows are a day wide and centred on the year's start: ends clear of them in one year
    // leave everything between clear too.
    if (first.later || last.later || first.earlier != last.earlier)
        return nullptr;
    return &first.earlier->bounds;
}

Derivs HarmonicCurve::Scan::near(double t) const
{
    const Share share = shareAt(t);
    const Rotor *a = rotorOn(share.earlier);
    const Rotor *b = share.later ? rotorOn(share.later) : nullptr;
    // Just across the edge of a hand-over window from the grid point: the year it lacks.
    if (!a || (share.later && !b))
        return curve_.at(t);
    const Derivs da = a->rotated(t - a->t);
    return b ? blended(da, b->rotated(t - b->t), share.s) : da;
}

double HarmonicCurve::display(double raw) const
{
    // For knots squared only the sum is squared; the datum is in plain knots.
    return (squared_ ? std::copysign(std::sqrt(std::abs(raw)), raw) : raw) + datum_;
}

double HarmonicCurve::rawForZero() const
{
    return squared_ ? -std::copysign(datum_ * datum_, datum_) : -datum_;
}

} // namespace marlune::tide
