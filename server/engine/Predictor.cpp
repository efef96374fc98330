#include "engine/Predictor.h"

#include "engine/HarmonicCurve.h"
#include "engine/Roots.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

namespace marlune::tide {

namespace {

using std::chrono::seconds;
using std::chrono::sys_seconds;

constexpr double metersPerFoot = 0.3048;
constexpr auto gridSeconds = static_cast<double>(eventSearchGrid.count());

int yearOf(double t)
{
    using namespace std::chrono;
    const auto d = floor<days>(sys_seconds{seconds{static_cast<long long>(std::floor(t))}});
    return static_cast<int>(year_month_day{d}.year());
}

HarmonicCurve curveFor(const Harmonics &h, const Station &ref, double from, double to)
{
    constexpr double margin = 2 * 86400.0;
    return HarmonicCurve(h, ref, yearOf(from - margin), yearOf(to + margin));
}

double toSeconds(sys_seconds t)
{
    return static_cast<double>(t.time_since_epoch().count());
}

sys_seconds toTime(double t)
{
    return sys_seconds{seconds{std::llround(t)}};
}

/** A flood's peak is a maximum of a positive speed; a minimum there is the flood slackening. */
TideEventKind currentExtremum(bool maximum, double value)
{
    if (value > 0)
        return maximum ? TideEventKind::MaxFlood : TideEventKind::MinFlood;
    return maximum ? TideEventKind::MinEbb : TideEventKind::MaxEbb;
}

struct Turn
{
    double t;
    double value;
    bool maximum;
};

/** A stream that slackens by less than this and picks up again has not turned: such a flat
 *  spell shows in no table, and its place within it is a matter of rounding. */
constexpr double flatTurnKnots = 0.01;

/** A high and a low closer than this (0.03 ft, 9 mm) are a stand of the water, a wiggle of
 *  its curve that tables print to the tenth of a foot do not list as two tides. */
constexpr double standFeet = 0.03;

double standIn(Units units)
{
    return units == Units::Meters ? standFeet * metersPerFoot : standFeet;
}

/** Removes adjacent pairs that `flat` marks (with a negative score; none for a pair that
 *  stays), the lowest score first, so that a flat spell goes as if it had never been found;
 *  what remains still alternates. */
template <typename T, typename Flat> void dropFlatPairs(std::vector<T> &turns, Flat flat)
{
    for (;;) {
        std::size_t flattest = turns.size();
        double least = 0;
        for (std::size_t i = 0; i + 1 < turns.size(); ++i) {
            if (const auto by = flat(turns[i], turns[i + 1]); by && *by < least) {
                least = *by;
                flattest = i;
            }
        }
        if (flattest == turns.size())
            return;
        const auto at = turns.begin() + static_cast<std::ptrdiff_t>(flattest);
        turns.erase(at, at + 2);
    }
}

/** How far a pair of one stream lies inside flatTurnKnots; none when it does not. */
std::optional<double> flatTurn(const Turn &a, const Turn &b)
{
    const double step = std::abs(a.value - b.value);
    if ((a.value > 0) != (b.value > 0) || step >= flatTurnKnots)
        return std::nullopt;
    return step - flatTurnKnots;
}

std::vector<TideEvent> referenceEvents(const Harmonics &h, const Station &s, double from, double to)
{
    // Turns are judged with their neighbours, so look a little beyond both ends.
    constexpr double margin = 6 * 3600.0;
    const HarmonicCurve curve = curveFor(h, s, from - margin, to + margin);
    std::vector<Turn> turns;
    for (const Root &r :
         findRoots(curve, RootOf::Slope, 0, from - margin, to + margin, gridSeconds))
        // A slope going from positive to negative is a maximum.
        turns.push_back({r.t, curve.display(r.v), !r.rising});
    if (s.isCurrent()) {
        dropFlatPairs(turns, flatTurn);
    } else {
        const double stand = standIn(s.units);
        dropFlatPairs(turns, [stand](const Turn &a, const Turn &b) -> std::optional<double> {
            const double rise = a.maximum ? a.value - b.value : b.value - a.value;
            return rise < stand ? std::optional(rise - stand) : std::nullopt;
        });
    }
    std::vector<TideEvent> out;
    for (const Turn &t : turns) {
        if (t.t < from || t.t >= to)
            continue;
        const TideEventKind kind =
            !s.isCurrent() ? (t.maximum ? TideEventKind::HighTide : TideEventKind::LowTide)
                           : currentExtremum(t.maximum, t.value);
        out.push_back({kind, toTime(t.t), t.value});
    }
    if (s.isCurrent()) {
        for (const Root &r :
             findRoots(curve, RootOf::Level, curve.rawForZero(), from, to, gridSeconds))
            out.push_back({TideEventKind::Slack, toTime(r.t), 0.0});
        std::sort(out.begin(), out.end(),
                  [](const TideEvent &a, const TideEvent &b) { return a.time < b.time; });
    }
    return out;
}

int largestOffsetMinutes(const SubordinateOffsets &o)
{
    return std::max({std::abs(o.highTimeMinutes), std::abs(o.lowTimeMinutes),
                     std::abs(o.floodBeginsMinutes.value_or(0)),
                     std::abs(o.ebbBeginsMinutes.value_or(0))});
}

/** A subordinate event from one reference event; `toFlood` tells what a slack leads into. */
TideEvent shift(const Station &sub, const Station &ref, const TideEvent &e, bool toFlood)
{
    const auto &o = sub.offsets;
    const auto corrected = [&](int minutes, double multiply, double addition) {
        return TideEvent{e.kind, e.time + std::chrono::minutes{minutes},
                         convertHeight(e.value, ref.units, sub.units) * multiply + addition};
    };
    switch (e.kind) {
    case TideEventKind::HighTide:
    case TideEventKind::MaxFlood:
        return corrected(o.highTimeMinutes, o.highMultiply, o.highAdd);
    case TideEventKind::LowTide:
    case TideEventKind::MaxEbb:
        return corrected(o.lowTimeMinutes, o.lowMultiply, o.lowAdd);
    case TideEventKind::Slack:
    case TideEventKind::MinFlood:
    case TideEventKind::MinEbb:
        break;
    }
    // A minimum takes the place of the slack the stream did not reach: a weakening ebb that
    // strengthens again stands where the flood would have begun.
    if (e.kind == TideEventKind::MinEbb)
        toFlood = true;
    else if (e.kind == TideEventKind::MinFlood)
        toFlood = false;
    // A slack offset that is not given falls between the flood and ebb offsets.
    const int mean = (o.highTimeMinutes + o.lowTimeMinutes) / 2;
    const int minutes =
        toFlood ? o.floodBeginsMinutes.value_or(mean) : o.ebbBeginsMinutes.value_or(mean);
    const double speed =
        convertHeight(e.value, ref.units, sub.units) * (e.value > 0   ? o.highMultiply
                                                        : e.value < 0 ? o.lowMultiply
                                                                      : 0);
    return {e.kind, e.time + std::chrono::minutes{minutes}, speed};
}

std::vector<TideEvent> subordinateEvents(const Harmonics &h, const Station &sub, double from,
                                         double to)
{
    const Station &ref = h.stations[static_cast<std::size_t>(sub.reference)];
    const double margin = largestOffsetMinutes(sub.offsets) * 60.0 + 3600.0;
    const auto refEvents = referenceEvents(h, ref, from - margin, to + margin);
    std::vector<TideEvent> shifted;
    for (std::size_t i = 0; i < refEvents.size(); ++i) {
        // Slack leads into flood when the following reference event is a flood.
        const bool toFlood = i + 1 < refEvents.size() ? refEvents[i + 1].value > 0
                                                      : i > 0 && refEvents[i - 1].value < 0;
        const TideEvent e = shift(sub, ref, refEvents[i], toFlood);
        // A ratio of zero: that stream does not run here, so it has no strongest moment.
        if (e.kind != TideEventKind::Slack && sub.isCurrent() && e.value == 0)
            continue;
        shifted.push_back(e);
    }
    if (!sub.isCurrent()) {
        // Unequal offsets can carry a high past its low, or bring it within a stand of it or
        // below it: such a pair goes, the most crossed first, so that the tides alternate in
        // the curve's order, each high above the lows beside it.
        const double stand = standIn(sub.units);
        dropFlatPairs(shifted, [stand](const TideEvent &a, const TideEvent &b) {
            const double ahead = toSeconds(b.time) - toSeconds(a.time);
            const double rise =
                a.kind == TideEventKind::HighTide ? a.value - b.value : b.value - a.value;
            if (ahead <= 0)
                return std::optional(ahead - 86400.0);
            return rise < stand ? std::optional(rise - stand) : std::nullopt;
        });
    }
    std::vector<TideEvent> out;
    for (const TideEvent &e : shifted)
        if (toSeconds(e.time) >= from && toSeconds(e.time) < to)
            out.push_back(e);
    std::stable_sort(out.begin(), out.end(),
                     [](const TideEvent &a, const TideEvent &b) { return a.time < b.time; });
    return out;
}

std::vector<TideEvent> eventsBetween(const Harmonics &h, const Station &s, double from, double to)
{
    return s.type == StationType::Reference ? referenceEvents(h, s, from, to)
                                            : subordinateEvents(h, s, from, to);
}

/** A curve's grid: its first instant, its step and how many points. */
struct CurveGrid
{
    double t0, dt;
    int count;
};

CurveGrid gridOf(sys_seconds from, sys_seconds to, seconds step)
{
    const double t0 = toSeconds(from), t1 = toSeconds(to);
    const double dt = static_cast<double>(std::max<long long>(step.count(), 1));
    return {t0, dt, static_cast<int>(std::floor((t1 - t0) / dt)) + 1};
}

/** Half a cosine from one event to the next: the usual shape between highs and lows. */
double cosineBetween(const TideEvent &a, const TideEvent &b, double t)
{
    const double span = toSeconds(b.time) - toSeconds(a.time);
    const double u = span > 0 ? (t - toSeconds(a.time)) / span : 0;
    const double mid = (a.value + b.value) / 2, half = (a.value - b.value) / 2;
    return mid + half * std::cos(std::numbers::pi * std::clamp(u, 0.0, 1.0));
}

} // namespace

std::vector<TideEvent> predictEvents(const Harmonics &h, const Station &station, sys_seconds from,
                                     sys_seconds to)
{
    return eventsBetween(h, station, toSeconds(from), toSeconds(to));
}

std::vector<CurvePoint> predictCurve(const Harmonics &h, const Station &station, sys_seconds from,
                                     sys_seconds to, seconds step)
{
    if (station.type == StationType::Reference)
        return curveOfSum(harmonicCurveFor(h, station, from, to), from, to, step);
    // Subordinates have no harmonic sum of their own: join their events smoothly.
    const auto events = eventsBetween(h, station, toSeconds(from - subordinateCurveMargin),
                                      toSeconds(to + subordinateCurveMargin));
    return curveThroughEvents(events, from, to, step);
}

HarmonicCurve harmonicCurveFor(const Harmonics &h, const Station &reference, sys_seconds from,
                               sys_seconds to)
{
    return curveFor(h, reference, toSeconds(from), toSeconds(to));
}

std::vector<CurvePoint> curveOfSum(const HarmonicCurve &curve, sys_seconds from, sys_seconds to,
                                   seconds step)
{
    const auto [t0, dt, count] = gridOf(from, to, step);
    std::vector<CurvePoint> out;
    out.reserve(static_cast<std::size_t>(count));
    const auto values = curve.sample(t0, dt, count);
    for (int k = 0; k < count; ++k)
        out.push_back({toTime(t0 + k * dt), curve.display(values[static_cast<std::size_t>(k)].v)});
    return out;
}

std::vector<CurvePoint> curveThroughEvents(const std::vector<TideEvent> &events, sys_seconds from,
                                           sys_seconds to, seconds step)
{
    const auto [t0, dt, count] = gridOf(from, to, step);
    std::vector<CurvePoint> out;
    out.reserve(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k) {
        const sys_seconds t = toTime(t0 + k * dt);
        out.push_back({t, curveThroughEventsAt(events, t)});
    }
    return out;
}

double curveThroughEventsAt(const std::vector<TideEvent> &events, sys_seconds t)
{
    if (events.size() < 2)
        return 0;
    // The pair of events around t; before the first or past the last, the pair at that end.
    const auto after =
        std::upper_bound(events.begin() + 1, events.end() - 1, t,
                         [](sys_seconds at, const TideEvent &e) { return at < e.time; });
    const auto i = static_cast<std::size_t>(after - events.begin()) - 1;
    return cosineBetween(events[i], events[i + 1], toSeconds(t));
}

double convertHeight(double value, Units from, Units to)
{
    if (from == Units::Feet && to == Units::Meters)
        return value * metersPerFoot;
    if (from == Units::Meters && to == Units::Feet)
        return value / metersPerFoot;
    return value;
}

const char *unitLabel(Units u)
{
    switch (u) {
    case Units::Feet:
        return "ft";
    case Units::Meters:
        return "m";
    case Units::Knots:
    case Units::KnotsSquared:
        break;
    }
    return "knots";
}

} // namespace marlune::tide
