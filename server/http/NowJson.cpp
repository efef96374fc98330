/*
 * Answers what the tide or current is doing at one moment, as a JSON object. Levels come from the
 * prediction functions, pass through the display settings for units and datum, and are then
 * formatted both as bare numbers and as text. Upcoming events and station facts follow as nested
 * arrays.
 */
#include "http/NowJson.h"

#include "harmonics/Datums.h"
#include "http/Forecast.h"
#include "http/Json.h"
#include "http/StationFacts.h"

#include <cmath>

namespace marlune::tide {

namespace {

using namespace std::chrono;

// Far enough ahead to meet each kind at diurnal stations and weak currents.
constexpr hours lookAhead{50};
// The trend compares the level now with the level this much later.
constexpr minutes trendStep{5};

/** The first event of each kind after `now`, in time order. */
std::vector<TideEvent> nextOfEachKind(const std::vector<TideEvent> &events)
{
    // Keeping the first of each kind gives the soonest one only because the events come in time
    // order.
    std::vector<TideEvent> out;
    for (const auto &e : events) {
        bool seen = false;
        for (const auto &o : out)
            seen = seen || o.kind == e.kind;
        if (!seen)
            out.push_back(e);
    }
    return out;
}

} // namespace

std::string nowJson(const Harmonics &h, const PredictionQuery &q, sys_seconds now)
{
    const Station &s = *q.station;
    const Display &d = q.display;
    const StationClock clock(s.timeZone);
    const Units units = d.unitsAt(s);
    const auto curve = predictCurve(h, s, now, now + trendStep, trendStep);
    const double level = d.shown(s, curve.front().value);
    const double later = d.shown(s, curve.back().value);

    JsonObject o;
    o.text("station", s.name);
    o.text("kind", s.isCurrent() ? "current" : "tide");
    o.text("timeZone", clock.name());
    o.text("localTime", clock.iso8601(now));
    o.text("time", eventTime(clock, now, d.clock));
    o.text("units", unitLabel(units));
    if (!s.isCurrent()) {
        o.text("datum", d.datum);
        o.text("datumName", datumFullName(d.datum));
    }
    o.number("value", formatNumber(level, units));
    o.text("valueText", formatValue(level, units));
    // The comparison is signed, so an ebb easing from -2.0 to -1.8 is "rising" though its speed
    // drops. Equal levels also count as rising.
    o.text("trend", later >= level ? "rising" : "falling");
    if (s.isCurrent()) {
        // Exactly zero counts as flood.
        const bool flood = level >= 0;
        o.text("direction", flood ? "flood" : "ebb");
        o.number("speed", formatNumber(std::abs(level), units));
        // The member is left out when no direction is known.
        if (const auto deg = setDirection(h, s, flood))
            o.number("degrees", std::to_string(std::lround(*deg)));
    }

    // Counting from the start of the minute matches a clock reading: at 10:00:40 an event shown at
    // 10:07:00 is 7 minutes away, where the exact 6:20 would truncate to 6.
    const sys_seconds thisMinute = floor<minutes>(now);
    JsonArray next;
    // Starting a second later keeps an event at this very second from being listed as next.
    for (const auto &e : nextOfEachKind(predictEvents(h, s, now + seconds{1}, now + lookAhead))) {
        JsonObject n;
        n.text("event", eventLabel(e.kind));
        n.text("localTime", clock.iso8601(shownInstant(e.time)));
        n.text("time", eventTime(clock, e.time, d.clock));
        n.number("minutes",
                 std::to_string(duration_cast<minutes>(shownInstant(e.time) - thisMinute).count()));
        const double v = d.shown(s, e.value);
        n.number("value", formatNumber(v, units));
        n.text("valueText", formatValue(v, units));
        next.add(n);
    }
    o.array("next", next);

    JsonArray facts;
    for (const auto &[label, text] : stationFacts(h, s, d.datum)) {
        JsonObject f;
        f.text("label", label);
        f.text("text", text);
        facts.add(f);
    }
    o.array("facts", facts);
    o.texts("datums", stationDatums(h, s));
    return o.str() + "\n";
}

} // namespace marlune::tide
