#include "http/MoonJson.h"

#include "astro/MoonPhase.h"
#include "http/Json.h"

#include <cmath>
#include <cstdio>
#include <date/date.h>
#include <utility>

namespace marlune::tide {

namespace {

using namespace std::chrono;
using astro::Phase;

// A principal phase names the half day either side of it: asked at local noon, its day.
constexpr hours phaseHalfWidth{12};
// One lunation and a day: every principal phase comes once after any moment.
constexpr days lookAhead{31};

std::string phaseName(Phase p)
{
    switch (p) {
    case Phase::New:
        return "New moon";
    case Phase::FirstQuarter:
        return "First quarter";
    case Phase::Full:
        return "Full moon";
    case Phase::LastQuarter:
        return "Last quarter";
    }
    return {};
}

/** Between the principal phases: waxing before full, crescent nearer new than full. */
std::string betweenName(double elongationDeg)
{
    const bool waxing = elongationDeg < 180.0;
    const double fromNew = waxing ? elongationDeg : 360.0 - elongationDeg;
    return std::string(waxing ? "Waxing" : "Waning") + (fromNew < 90.0 ? " crescent" : " gibbous");
}

double unixOf(sys_seconds t)
{
    return static_cast<double>(t.time_since_epoch().count());
}

std::string utc(double unixSeconds)
{
    const sys_seconds t{seconds{std::llround(unixSeconds)}};
    return date::format("%Y-%m-%dT%H:%M:%SZ", t);
}

} // namespace

std::string moonJson(sys_seconds at)
{
    const double t = unixOf(at);
    const astro::MoonLight light = astro::moonLightAt(t);
    const auto near =
        astro::principalPhases(unixOf(at - phaseHalfWidth), unixOf(at + phaseHalfWidth));

    JsonObject o;
    o.text("at", utc(t));
    o.text("phase",
           near.empty() ? betweenName(light.elongationDeg) : phaseName(near.front().phase));
    char fraction[16];
    std::snprintf(fraction, sizeof fraction, "%.3f", light.litFraction);
    o.number("litFraction", fraction);
    o.number("litPercent", std::to_string(std::lround(light.litFraction * 100.0)));
    JsonArray next;
    bool seen[4] = {};
    for (const auto &e : astro::principalPhases(t, unixOf(at + lookAhead))) {
        auto &s = seen[static_cast<int>(e.phase)];
        if (std::exchange(s, true))
            continue;
        JsonObject n;
        n.text("phase", phaseName(e.phase));
        n.text("time", utc(e.unixSeconds));
        next.add(n);
    }
    o.array("next", next);
    return o.str() + "\n";
}

} // namespace marlune::tide
