#include "http/Snapshot.h"

#include "engine/StationDays.h"
#include "http/Forecast.h"
#include "http/Json.h"
#include "http/SideWork.h"
#include "http/StationFacts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace marlune::tide {

namespace {

using namespace std::chrono;

// The trend compares the value now with the value this much later.
constexpr minutes trendStep{5};
// Boxes of this many stations are split between this thread and the shared helpers: handing
// over costs microseconds, a thousand stations about two milliseconds.
constexpr std::size_t sideWorkFrom = 1000;
constexpr std::size_t sideWorkParts = 2;

bool inBox(const SnapshotQuery &q, const Station &s)
{
    if (s.latitude < q.south || s.latitude > q.north)
        return false;
    return q.west <= q.east ? s.longitude >= q.west && s.longitude <= q.east
                            : s.longitude >= q.west || s.longitude <= q.east;
}

std::string degrees(double d)
{
    char text[24];
    std::snprintf(text, sizeof text, "%.5f", d);
    return text;
}

std::string utc(sys_seconds t)
{
    const auto day = floor<days>(t);
    const year_month_day ymd{day};
    const hh_mm_ss hms{t - day};
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02lld:%02lld:%02lldZ", int(ymd.year()),
                  unsigned(ymd.month()), unsigned(ymd.day()),
                  static_cast<long long>(hms.hours().count()),
                  static_cast<long long>(hms.minutes().count()),
                  static_cast<long long>(hms.seconds().count()));
    return text;
}

// Where a current's name gives its depth: "(depth 15 ft)" the depth, "(bin 6)" below the
// station's own unsuffixed name. The name without it is the station all its depths share.
struct Depth
{
    std::string_view station;
    double rank = 0;
};

Depth depthOf(std::string_view name)
{
    const auto open = name.rfind(" (");
    if (open == std::string_view::npos || !name.ends_with(')'))
        return {name, 0};
    const std::string_view inside = name.substr(open + 2, name.size() - open - 3);
    const auto number = [&](std::size_t from) {
        return std::strtod(std::string(inside.substr(from)).c_str(), nullptr);
    };
    if (inside.starts_with("depth "))
        return {name.substr(0, open), number(6)};
    if (inside.starts_with("bin "))
        return {name.substr(0, open), 1e6 + number(4)};
    return {name, 0};
}

// The currents of the list that are deeper bins of a station whose shallowest bin is listed too.
std::unordered_set<const Station *> deeperBins(const std::vector<const Station *> &listed)
{
    std::unordered_map<std::string_view, double> shallowest;
    for (const Station *s : listed) {
        if (!s->isCurrent())
            continue;
        const Depth d = depthOf(s->name);
        if (const auto [at, fresh] = shallowest.try_emplace(d.station, d.rank); !fresh)
            at->second = std::min(at->second, d.rank);
    }
    std::unordered_set<const Station *> deeper;
    for (const Station *s : listed) {
        if (!s->isCurrent())
            continue;
        const Depth d = depthOf(s->name);
        if (d.rank > shallowest.at(d.station))
            deeper.insert(s);
    }
    return deeper;
}

JsonObject stationAt(const Harmonics &h, const StationDay &day, const Station &s, const Display &d,
                     sys_seconds at)
{
    const Units units = d.unitsAt(s);
    const double value = d.shown(s, day.valueAt(at));
    const double later = d.shown(s, day.valueAt(at + trendStep));

    JsonObject o;
    o.text("station", s.name);
    o.text("id", s.stationId);
    o.text("kind", s.isCurrent() ? "current" : "tide");
    o.number("lat", degrees(s.latitude));
    o.number("lon", degrees(s.longitude));
    o.text("units", unitLabel(units));
    o.number("value", formatNumber(value, units));
    o.text("trend", later >= value ? "rising" : "falling");
    if (s.isCurrent()) {
        const bool flood = value >= 0;
        o.text("set", flood ? "flood" : "ebb");
        if (const auto deg = setDirection(h, s, flood))
            o.number("direction", std::to_string(std::lround(*deg)));
    }
    // Diurnal stations and weak currents can go the best part of two days without one.
    if (const TideEvent *next = day.nextAfter(at)) {
        o.text("next", eventLabel(next->kind));
        o.text("nextTime", utc(shownInstant(next->time)));
        o.number("nextValue", formatNumber(d.shown(s, next->value), units));
    }
    return o;
}

} // namespace

std::string snapshotJson(const StationDays &known, const SnapshotQuery &q, sys_seconds at)
{
    const Harmonics &h = known.harmonics();
    const StationDays::Day day = known.around(at);
    std::vector<const Station *> inside;
    for (const Station &s : h.stations) {
        if (inBox(q, s))
            inside.push_back(&s);
    }
    // The atlas draws one arrow a station, its shallowest bin; the others are marked.
    const auto deeper = deeperBins(inside);
    // A box of a coast or more is written in parts side by side, the helpers taking the later ones.
    const std::size_t parts = inside.size() >= sideWorkFrom ? 1 + sideWorkParts : 1;
    std::vector<JsonArray> written(parts);
    const auto write = [&](std::size_t part) {
        const std::size_t first = inside.size() * part / parts;
        const std::size_t last = inside.size() * (part + 1) / parts;
        for (std::size_t i = first; i < last; ++i) {
            JsonObject o = stationAt(h, day.of(*inside[i]), *inside[i], q.display, at);
            if (deeper.contains(inside[i]))
                o.boolean("deeperBin", true);
            written[part].add(o);
        }
    };
    std::vector<SideWork::Part> helped;
    for (std::size_t part = 1; part < parts; ++part)
        helped.push_back(SideWork::shared().post([&write, part] { write(part); }));
    write(0);
    for (auto &part : helped)
        part.wait();
    JsonArray stations;
    for (const JsonArray &part : written)
        stations.addAll(part);
    JsonObject o;
    o.text("at", utc(at));
    o.array("stations", stations);
    std::string text = std::move(o).str();
    text += '\n';
    return text;
}

} // namespace marlune::tide
