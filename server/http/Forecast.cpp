#include "http/Forecast.h"

#include "harmonics/Datums.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace marlune::tide {

Forecast makeForecast(const Harmonics &h, const PredictionQuery &q, Sky sky)
{
    const Station &s = *q.station;
    StationClock clock(s.timeZone);
    const auto from = clock.startOfDay(q.first);
    const auto to = clock.startOfDay(std::chrono::sys_days{q.last} + std::chrono::days{1});
    Forecast f{&s,
               s.type == StationType::Subordinate
                   ? &h.stations[static_cast<std::size_t>(s.reference)]
                   : nullptr,
               std::move(clock),
               from,
               to,
               predictEvents(h, s, from, to),
               {},
               q.display};
    for (auto &e : f.tides)
        e.value = q.display.shown(s, e.value);
    // A position of 0,0 means the file gives none: then there is no sky to report.
    if (sky == Sky::Included && (s.latitude != 0 || s.longitude != 0))
        f.sky = astro::riseSetEvents(s.latitude, s.longitude, from, to);
    return f;
}

const char *eventLabel(TideEventKind k)
{
    switch (k) {
    case TideEventKind::HighTide:
        return "High Tide";
    case TideEventKind::LowTide:
        return "Low Tide";
    case TideEventKind::MaxFlood:
        return "Max Flood";
    case TideEventKind::MaxEbb:
        return "Max Ebb";
    case TideEventKind::MinFlood:
        return "Min Flood";
    case TideEventKind::MinEbb:
        return "Min Ebb";
    case TideEventKind::Slack:
        break;
    }
    return "Slack";
}

const char *eventLabel(astro::RiseSetKind k)
{
    switch (k) {
    case astro::RiseSetKind::Sunrise:
        return "Sunrise";
    case astro::RiseSetKind::Sunset:
        return "Sunset";
    case astro::RiseSetKind::Moonrise:
        return "Moonrise";
    case astro::RiseSetKind::Moonset:
        break;
    }
    return "Moonset";
}

std::string heightDatum(const Forecast &f)
{
    const auto known = [](const std::string &d) { return !d.empty() && d != "Unknown"; };
    if (f.station->isCurrent())
        return {};
    if (f.display.datum != "MLLW") // heights moved onto another datum
        return std::string(datumFullName(f.display.datum));
    if (known(f.station->datum))
        return f.station->datum;
    return f.reference && known(f.reference->datum) ? f.reference->datum : "";
}

std::string streamDirections(const Forecast &f)
{
    const Station &s = f.station->floodDirection || !f.reference ? *f.station : *f.reference;
    if (!s.isCurrent() || !s.floodDirection || !s.ebbDirection)
        return {};
    char buf[64];
    std::snprintf(buf, sizeof buf, "flood %.0f\u00b0 true, ebb %.0f\u00b0 true", *s.floodDirection,
                  *s.ebbDirection);
    return buf;
}

std::string formatNumber(double value, Units units)
{
    const bool knots = isCurrent(units);
    const double scale = knots ? 10 : 100;
    double rounded = std::round(value * scale) / scale;
    if (rounded == 0)
        rounded = 0; // no "-0.00"
    char buf[32];
    std::snprintf(buf, sizeof buf, knots ? "%.1f" : "%.2f", rounded);
    return buf;
}

std::string formatValue(double value, Units units)
{
    return formatNumber(value, units) + " " + unitLabel(units);
}

std::vector<FeedEvent> feedEvents(const Forecast &f)
{
    std::vector<FeedEvent> out;
    out.reserve(f.tides.size() + f.sky.size());
    for (const auto &e : f.tides)
        out.push_back({e.time, eventLabel(e.kind), formatValue(e.value, f.units()), e.value});
    for (const auto &e : f.sky)
        out.push_back({e.time, eventLabel(e.kind), "", std::nullopt});
    std::stable_sort(out.begin(), out.end(),
                     [](const FeedEvent &a, const FeedEvent &b) { return a.time < b.time; });
    return out;
}

} // namespace marlune::tide
