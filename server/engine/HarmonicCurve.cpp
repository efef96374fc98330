#include "engine/HarmonicCurve.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>

namespace marlune::tide {

namespace {

constexpr double degToRad = std::numbers::pi / 180.0;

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

HarmonicCurve::HarmonicCurve(const Harmonics &h, const Station &station, int firstYear,
                             int lastYear)
    : datum_(station.datumOffset), squared_(station.units == Units::KnotsSquared)
{
    firstYear = std::clamp(firstYear, h.firstYear, h.lastYear());
    lastYear = std::clamp(lastYear, firstYear, h.lastYear());
    const double meridianHours = station.meridianMinutes / 60.0;
    for (int y = firstYear; y <= lastYear; ++y) {
        const auto yi = static_cast<std::size_t>(y - h.firstYear);
        Year year{yearStart(y), {}};
        year.terms.reserve(station.terms.size());
        for (const auto &t : station.terms) {
            const auto &c = h.constituents[static_cast<std::size_t>(t.constituent)];
            // Epochs refer to the station's meridian: shift the clock by its offset.
            const double phaseDeg =
                c.equilibriumDeg[yi] - t.epochDeg + c.speedDegPerHour * meridianHours;
            year.terms.push_back({c.nodeFactor[yi] * t.amplitude,
                                  c.speedDegPerHour * degToRad / 3600.0,
                                  std::remainder(phaseDeg, 360.0) * degToRad});
        }
        years_.push_back(std::move(year));
    }
}

const HarmonicCurve::Year &HarmonicCurve::yearFor(double t) const
{
    // Outside the covered years the nearest year's arguments carry on.
    const auto it = std::upper_bound(years_.begin(), years_.end(), t,
                                     [](double x, const Year &y) { return x < y.start; });
    return it == years_.begin() ? years_.front() : *(it - 1);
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

bool HarmonicCurve::inBlend(double t, std::size_t &later, double &s) const
{
    for (std::size_t i = 1; i < years_.size(); ++i) {
        const double off = t - years_[i].start;
        if (std::abs(off) < blendHalfWidth) {
            later = i;
            s = off / blendHalfWidth;
            return true;
        }
    }
    return false;
}

Derivs HarmonicCurve::at(double t) const
{
    std::size_t later = 0;
    double s = 0;
    if (!inBlend(t, later, s))
        return evaluate(yearFor(t), t);
    const Derivs a = evaluate(years_[later - 1], t);
    const Derivs b = evaluate(years_[later], t);
    const Blend w = blendAt(s, blendHalfWidth);
    const double dv = b.v - a.v, dd1 = b.d1 - a.d1;
    return {a.v + w.w * dv, a.d1 + w.w * dd1 + w.w1 * dv,
            a.d2 + w.w * (b.d2 - a.d2) + 2 * w.w1 * dd1 + w.w2 * dv};
}

std::vector<Derivs> HarmonicCurve::sample(double from, double step, int count) const
{
    // Each term is a rotating phasor: one complex multiply per step instead of a cosine.
    // Phasors are re-seeded every few days so that rounding cannot build up.
    constexpr int reseedEvery = 192;
    std::vector<Derivs> out(static_cast<std::size_t>(std::max(count, 0)));
    // Plain re/im arrays: std::complex multiplication goes through a slow NaN-checking call.
    std::vector<double> zr, zi, rr, ri, w, w2;
    const Year *seeded = nullptr;
    const Year *rotating = nullptr;
    int sinceSeed = 0;
    for (int k = 0; k < count; ++k) {
        const double t = from + k * step;
        std::size_t later = 0;
        double s = 0;
        if (inBlend(t, later, s)) {
            out[static_cast<std::size_t>(k)] = at(t);
            seeded = nullptr;
            continue;
        }
        const Year &y = yearFor(t);
        const std::size_t n = y.terms.size();
        if (rotating != &y) {
            rr.resize(n);
            ri.resize(n);
            w.resize(n);
            w2.resize(n);
            for (std::size_t i = 0; i < n; ++i) {
                w[i] = y.terms[i].speed;
                w2[i] = w[i] * w[i];
                rr[i] = std::cos(w[i] * step);
                ri[i] = std::sin(w[i] * step);
            }
            rotating = &y;
        }
        if (seeded != &y || sinceSeed == reseedEvery) {
            zr.resize(n);
            zi.resize(n);
            for (std::size_t i = 0; i < n; ++i) {
                const auto &term = y.terms[i];
                const double arg = term.speed * (t - y.start) + term.phase;
                zr[i] = term.amp * std::cos(arg);
                zi[i] = term.amp * std::sin(arg);
            }
            seeded = &y;
            sinceSeed = 0;
        }
        double v = 0, d1 = 0, d2 = 0;
        double *re = zr.data(), *im = zi.data();
        const double *cr = rr.data(), *ci = ri.data(), *sp = w.data(), *sp2 = w2.data();
#pragma omp simd reduction(+ : v, d1, d2)
        for (std::size_t i = 0; i < n; ++i) {
            v += re[i];
            d1 -= sp[i] * im[i];
            d2 -= sp2[i] * re[i];
            const double nr = re[i] * cr[i] - im[i] * ci[i];
            im[i] = re[i] * ci[i] + im[i] * cr[i];
            re[i] = nr;
        }
        out[static_cast<std::size_t>(k)] = {v, d1, d2};
        ++sinceSeed;
    }
    return out;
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
