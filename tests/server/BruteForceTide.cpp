/*
 * Predicts the turns of a tide or stream by brute force from a libtcd harmonics file. readTables
 * loads the constituent tables and readStation one station's waves, which index those tables by
 * number, so both reads must see the same constituent numbering. bruteForceEvents then samples the
 * sum at a fixed step, bisects wherever a sign changes, sorts what it found and filters out pairs
 * too small to count. The prediction works on copied data and needs no open database.
 */
#include "BruteForceTide.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <stdexcept>
#include <tcd.h>

namespace marlune::tide::test {

namespace {

constexpr double rad = std::numbers::pi / 180;

double yearStart(int y)
{
    using namespace std::chrono;
    return static_cast<double>(
        sys_seconds{sys_days{year{y} / January / 1}}.time_since_epoch().count());
}

int yearOf(double t)
{
    using namespace std::chrono;
    // Floors before the cast, which would round towards zero: -0.5 must fall in 1969, not 1970.
    const auto d = floor<days>(sys_seconds{seconds{static_cast<long long>(std::floor(t))}});
    return static_cast<int>(year_month_day{d}.year());
}

// libtcd keeps its open database as global state, so the get_ and read_ calls work only while one
// of these lives. The destructor also closes it when a reader throws.
struct Open
{
    explicit Open(const std::string &path)
    {
        if (!open_tide_db(const_cast<char *>(path.c_str())))
            throw std::runtime_error("cannot open " + path);
    }
    ~Open() { close_tide_db(); }
};

/** The sum's value (or, with slope, its rate per hour) at t; the mean only in the value. */
double evaluate(const Tables &tables, const Sum &sum, double t, bool slope)
{
    const int y = yearOf(t);
    // Unchecked: t must lie in a year the tables cover.
    const auto yi = static_cast<std::size_t>(y - tables.firstYear);
    const double hours = (t - yearStart(y)) / 3600;
    double v = slope ? 0 : sum.mean;
    for (const Wave &w : sum.waves) {
        const auto c = static_cast<std::size_t>(w.constituent);
        const double arg =
            (tables.equilibrium[c][yi] + tables.speeds[c] * hours - w.greenwichPhase) * rad;
        const double amp = tables.nodeFactor[c][yi] * w.amplitude;
        // The slope is the derivative of amp * cos(arg); rad turns degrees per hour into radians,
        // so amplitude 2 at 30 degrees per hour peaks at about 1.05 per hour.
        v += slope ? -amp * tables.speeds[c] * rad * std::sin(arg) : amp * std::cos(arg);
    }
    return v;
}

/** The speed or height people read. For knots squared the file's mean is in plain knots. */
double shown(const Tables &tables, const Sum &sum, double t)
{
    if (!sum.squared)
        return evaluate(tables, sum, t, false);
    // The mean must stay out of the root: waves summing to -9 with a mean of 0.5 give -3 + 0.5 =
    // -2.5.
    const double v = evaluate(tables, sum, t, false) - sum.mean;
    return std::copysign(std::sqrt(std::abs(v)), v) + sum.mean;
}

/** Bisects a sign change of f between a and b to well under a second. */
template <class F> double bisect(F f, double a, double b)
{
    // The end whose sign matches the start moves to the middle, so the change stays bracketed. A
    // 120 second step takes 12 halvings.
    const bool rising = f(a) < 0;
    while (b - a > 0.05) {
        const double m = (a + b) / 2;
        ((f(m) < 0) == rising ? a : b) = m;
    }
    return (a + b) / 2;
}

Turn turnOf(const Sum &sum, bool maximum, double value)
{
    if (!sum.current)
        return maximum ? Turn::High : Turn::Low;
    // Ebb is negative, so its strongest moment is a minimum of the sum and its weakest a maximum.
    if (value > 0)
        return maximum ? Turn::MaxFlood : Turn::MinFlood;
    return maximum ? Turn::MinEbb : Turn::MaxEbb;
}

} // namespace

int Tables::indexOf(const std::string &name) const
{
    const auto it = std::find(names.begin(), names.end(), name);
    return it == names.end() ? -1 : static_cast<int>(it - names.begin());
}

Tables readTables(const std::string &tcdPath)
{
    Open db(tcdPath);
    const DB_HEADER_PUBLIC h = get_tide_db_header();
    Tables t;
    t.firstYear = h.start_year;
    for (NV_U_INT32 c = 0; c < h.constituents; ++c) {
        const auto n = static_cast<NV_INT32>(c);
        t.names.emplace_back(get_constituent(n));
        t.speeds.push_back(get_speed(n));
        const NV_FLOAT32 *eq = get_equilibriums(n);
        const NV_FLOAT32 *nf = get_node_factors(n);
        // Copies one value per year, as the database closes on return.
        t.equilibrium.emplace_back(eq, eq + h.number_of_years);
        t.nodeFactor.emplace_back(nf, nf + h.number_of_years);
    }
    return t;
}

Sum readStation(const std::string &tcdPath, const std::string &name, const Tables &tables)
{
    Open db(tcdPath);
    const NV_INT32 n = find_station(const_cast<char *>(name.c_str()));
    auto r = std::make_unique<TIDE_RECORD>();
    if (n < 0 || read_tide_record(n, r.get()) < 0 || r->header.record_type != REFERENCE_STATION)
        throw std::runtime_error("no reference station " + name);
    const std::string units = get_level_units(r->level_units);
    Sum sum;
    sum.mean = r->datum_offset;
    sum.current = units.starts_with("knots");
    // Division and remainder both keep the sign: -330 gives -3 - 0.5 = -3.5 hours.
    sum.squared = units == "knots^2";
    // zone_offset is hours * 100 + minutes east of Greenwich.
    const double meridianHours = r->zone_offset / 100 + (r->zone_offset % 100) / 60.0;
    for (std::size_t c = 0; c < tables.names.size(); ++c)
        if (r->amplitude[c] != 0)
            sum.waves.push_back({static_cast<int>(c), r->amplitude[c],
                                 r->epoch[c] - tables.speeds[c] * meridianHours});
    return sum;
}

/** Drops turns of one stream less than a hundredth of a knot apart, the closest pair first:
 *  a flat spell, not a turn of the stream. */
std::vector<Event> withoutFlatSpells(std::vector<Event> events)
{
    // Slacks and pairs of opposite streams score 1e9, so they are never dropped.
    const auto flatPair = [&](std::size_t i) {
        const Event &a = events[i], &b = events[i + 1];
        return a.turn != Turn::Slack && b.turn != Turn::Slack && (a.value > 0) == (b.value > 0)
                   ? std::abs(a.value - b.value)
                   : 1e9;
    };
    for (;;) {
        std::size_t best = 0;
        for (std::size_t i = 1; i + 1 < events.size(); ++i)
            if (flatPair(i) < flatPair(best))
                best = i;
        // The size test comes first because flatPair reads two events.
        if (events.size() < 2 || flatPair(best) >= 0.01)
            return events;
        // Removing both keeps maxima and minima alternating: 1.200, 1.195, 1.201 leaves only
        // 1.201. The new neighbours are then scored afresh.
        events.erase(events.begin() + static_cast<std::ptrdiff_t>(best),
                     events.begin() + static_cast<std::ptrdiff_t>(best) + 2);
    }
}

std::vector<Event> withoutStands(std::vector<Event> events, double stand)
{
    // A pair that crossed goes before any that merely stands, the furthest crossed first.
    const auto badness = [&](std::size_t i) {
        const Event &a = events[i], &b = events[i + 1];
        if (b.t <= a.t)
            return -1e12 + (b.t - a.t);
        // Negative when the high lies below the low, so such a pair goes before a mere stand.
        const double rise = a.turn == Turn::High ? a.value - b.value : b.value - a.value;
        return rise < stand ? rise : 1e9;
    };
    while (events.size() >= 2) {
        std::size_t worst = 0;
        for (std::size_t i = 1; i + 1 < events.size(); ++i)
            if (badness(i) < badness(worst))
                worst = i;
        if (badness(worst) >= 1e9)
            break;
        events.erase(events.begin() + static_cast<std::ptrdiff_t>(worst),
                     events.begin() + static_cast<std::ptrdiff_t>(worst) + 2);
    }
    return events;
}

std::vector<Event> bruteForceEvents(const Tables &tables, const Sum &sum, double from, double to)
{
    constexpr double step = 120; // two minutes: no two turns of a real tide are closer
    const auto slope = [&](double t) { return evaluate(tables, sum, t, true); };
    const auto level = [&](double t) { return shown(tables, sum, t); };
    std::vector<Event> out;
    double t0 = from, s0 = slope(t0), v0 = level(t0);
    // The last sample may lie past the end, so the tables must cover its year too; turns found
    // there are discarded below.
    for (double t1 = from + step; t0 < to; t0 = t1, t1 += step) {
        const double s1 = slope(t1), v1 = level(t1);
        // The raw slope serves for knots squared as well, since the signed root rises and falls
        // with the sum. A slope of exactly zero counts as not rising, so a turn on a sample is
        // found once.
        if ((s0 > 0) != (s1 > 0)) {
            const double t = bisect(slope, t0, t1);
            const double v = level(t);
            if (t < to)
                out.push_back({turnOf(sum, s0 > 0, v), t, v});
        }
        // Slack is sought in the shown speed, where the mean shifts the zero crossing.
        if (sum.current && (v0 > 0) != (v1 > 0)) {
            const double t = bisect(level, t0, t1);
            if (t < to)
                out.push_back({Turn::Slack, t, 0});
        }
        s0 = s1;
        v0 = v1;
    }
    // A step pushes its turn before its slack even if the slack came earlier, and the filters
    // compare neighbours in time.
    std::sort(out.begin(), out.end(), [](const Event &a, const Event &b) { return a.t < b.t; });
    return sum.current ? withoutFlatSpells(out) : withoutStands(out, standFeet);
}

} // namespace marlune::tide::test
