#include "http/Forecast.h"

#include "harmonics/Datums.h"
#include "http/SideWork.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

namespace marlune::tide {

namespace {

// Spans from which handing work to helpers pays: the two-day feed stays on its own thread.
constexpr std::chrono::hours sideWorkFrom{7 * 24};

} // namespace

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
               {},
               {},
               q.display};
    const auto tidesBetween = [&h, &s](std::chrono::sys_seconds a, std::chrono::sys_seconds b,
                                       std::vector<TideEvent> &out) {
        return [&h, &s, a, b, &out] { out = predictEvents(h, s, a, b); };
    };
    // A position of 0,0 means the file gives none: then there is no sky to report.
    const bool withSky = sky == Sky::Included && !(s.latitude == 0 && s.longitude == 0);
    const auto findSky = [&f, &s, from, to] {
        f.sky = astro::riseSetEvents(s.latitude, s.longitude, from, to);
    };
    if (to - from > sideWorkFrom) {
        // Helpers take the sky and the later half of the tides meanwhile. The halves meet on
        // the search's grid, so that they find the very events one search would.
        const auto mid = from + (to - from) / 2 / eventSearchGrid * eventSearchGrid;
        std::vector<TideEvent> later;
        std::optional<SideWork::Part> skyFound;
        if (withSky)
            skyFound.emplace(SideWork::shared().post(findSky));
        SideWork::Part laterFound = SideWork::shared().post(tidesBetween(mid, to, later));
        tidesBetween(from, mid, f.tides)();
        laterFound.wait();
        if (skyFound)
            skyFound->wait();
        f.tides.insert(f.tides.end(), later.begin(), later.end());
    } else {
        if (withSky)
            findSky();
        tidesBetween(from, to, f.tides)();
    }
    for (auto &e : f.tides)
        e.value = q.display.shown(s, e.value);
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
    if (!f.display.onOwnDatum) // heights moved onto another datum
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
    const double scaled = std::round(value * scale);
    if (!(std::abs(scaled) < 1e15)) { // beyond exact integers, and not a number
        char buf[32];
        std::snprintf(buf, sizeof buf, knots ? "%.1f" : "%.2f", scaled / scale);
        return buf;
    }
    // The rounded value as whole hundredths (tenths for knots), written by hand: printf costs
    // more than the prediction of the event. Zero has no sign ("0.00", never "-0.00").
    const long long n = std::llabs(std::llround(scaled));
    const int decimals = knots ? 1 : 2;
    const long long unit = knots ? 10 : 100;
    char buf[32];
    char *end = buf + sizeof buf, *p = end;
    long long frac = n % unit, whole = n / unit;
    for (int i = 0; i < decimals; ++i, frac /= 10)
        *--p = static_cast<char>('0' + frac % 10);
    *--p = '.';
    do {
        *--p = static_cast<char>('0' + whole % 10);
        whole /= 10;
    } while (whole > 0);
    if (scaled < 0)
        *--p = '-';
    return {p, end};
}

std::string formatValue(double value, Units units)
{
    return formatNumber(value, units) + " " + unitLabel(units);
}

std::vector<FeedEvent> feedEvents(const Forecast &f)
{
    // Both lists come in time order: merged, a tide first where both fall on one second.
    std::vector<FeedEvent> out;
    out.reserve(f.tides.size() + f.sky.size());
    auto tide = f.tides.begin();
    auto sky = f.sky.begin();
    while (tide != f.tides.end() || sky != f.sky.end()) {
        if (sky == f.sky.end() || (tide != f.tides.end() && !(sky->time < tide->time))) {
            out.push_back({tide->time, eventLabel(tide->kind), formatValue(tide->value, f.units()),
                           tide->value});
            ++tide;
        } else {
            out.push_back({sky->time, eventLabel(sky->kind), "", std::nullopt});
            ++sky;
        }
    }
    return out;
}

} // namespace marlune::tide
