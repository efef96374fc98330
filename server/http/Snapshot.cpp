#include "http/Snapshot.h"

#include "engine/StationDays.h"
#include "http/Forecast.h"
#include "http/Json.h"
#include "http/SideWork.h"
#include "http/StationFacts.h"

#include <cmath>
#include <cstdio>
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
    // A box of a coast or more is written in parts side by side, the helpers taking the later ones.
    const std::size_t parts = inside.size() >= sideWorkFrom ? 1 + sideWorkParts : 1;
    std::vector<JsonArray> written(parts);
    const auto write = [&](std::size_t part) {
        const std::size_t first = inside.size() * part / parts;
        const std::size_t last = inside.size() * (part + 1) / parts;
        for (std::size_t i = first; i < last; ++i)
            written[part].add(stationAt(h, day.of(*inside[i]), *inside[i], q.display, at));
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
