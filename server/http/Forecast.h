#pragma once

#include "astro/RiseSet.h"
#include "engine/Predictor.h"
#include "http/Query.h"
#include "time/StationClock.h"

#include <optional>
#include <string>
#include <vector>

namespace marlune::tide {

/** One line of the feed: a tide or current event, or a rise or set of the sun or moon. */
struct FeedEvent
{
    std::chrono::sys_seconds time;
    std::string highlow;         // "High Tide", "Sunrise", "Max Flood", ...
    std::string pred;            // "5.32 ft", "-1.8 knots"; empty for the sun and moon
    std::optional<double> value; // as shown; none for the sun and moon
};

/** Everything predicted for one query, in the station's local days. */
struct Forecast
{
    const Station *station = nullptr;
    const Station *reference = nullptr; // for subordinate stations
    StationClock clock;
    std::chrono::sys_seconds from; // start of the first local day
    std::chrono::sys_seconds to;   // end of the last local day
    std::vector<TideEvent> tides;  // values as shown: on the asked datum, in the shown unit
    std::vector<astro::RiseSetEvent> sky;
    Display display;

    [[nodiscard]] Units units() const { return display.unitsAt(*station); }
};

enum class Sky
{
    Included,
    Left
};

[[nodiscard]] Forecast makeForecast(const Harmonics &h, const PredictionQuery &q,
                                    Sky sky = Sky::Included);

/** Tides and sky merged in time order. */
[[nodiscard]] std::vector<FeedEvent> feedEvents(const Forecast &f);

[[nodiscard]] const char *eventLabel(TideEventKind k);
[[nodiscard]] const char *eventLabel(astro::RiseSetKind k);
/** The datum heights are above ("Mean Lower Low Water"): the one asked for, or the file's, where
 *  a subordinate without its own gives its reference's. Empty for currents and where the file
 *  names none. */
[[nodiscard]] std::string heightDatum(const Forecast &f);
/** "flood 54° true, ebb 234° true" for a current, from the reference where the station has
 *  none of its own; empty when unknown. */
[[nodiscard]] std::string streamDirections(const Forecast &f);

/** "5.32", "-0.60" for heights, "2.3" for knots. */
[[nodiscard]] std::string formatNumber(double value, Units units);
/** "5.32 ft", "-0.60 ft", "2.3 knots". */
[[nodiscard]] std::string formatValue(double value, Units units);

} // namespace marlune::tide
