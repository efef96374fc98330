#pragma once

#include "harmonics/Harmonics.h"
#include "http/Display.h"

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace marlune::tide {

/** A validated prediction query: a known station and a span of local days. */
struct PredictionQuery
{
    const Station *station = nullptr;
    std::chrono::year_month_day first;
    std::chrono::year_month_day last;
    Display display;
    std::optional<std::chrono::sys_seconds> at; // the moment asked about, for answers about one
};

struct QueryError
{
    int status;
    std::string message;
};

/** Longest query accepted; real station names are far shorter. */
constexpr std::size_t maxQueryLength = 2048;
/** Longest span of days one request may ask for. */
constexpr int maxSpanDays = 31;
/** Longest span of days an export may ask for. */
constexpr int maxExportDays = 366;

/** Decoded query parameters; the first of repeated names wins. */
using QueryParams = std::map<std::string, std::string, std::less<>>;

[[nodiscard]] std::variant<QueryParams, QueryError> parseQueryParams(std::string_view rawQuery);

/**
 * Reads st, startdate and enddate, and the optional units (english, metric), datum (MLLW, MSL,
 * MHHW, MHW, MLW, MTL; none: the station's own) and clock (12, 24), from a raw (still
 * percent-encoded) query string.
 */
[[nodiscard]] std::variant<PredictionQuery, QueryError>
parsePredictionQuery(std::string_view rawQuery, const Harmonics &h, int maxDays = maxSpanDays);

/**
 * The station named by `st` alone, with the display options and an optional moment `at`
 * (YYYY-MM-DDTHH:MM:SSZ): for answers about a moment.
 */
[[nodiscard]] std::variant<PredictionQuery, QueryError> parseStationQuery(std::string_view rawQuery,
                                                                          const Harmonics &h);

/** The optional moment `at` alone (YYYY-MM-DDTHH:MM:SSZ), for answers about the sky. */
[[nodiscard]] std::variant<std::optional<std::chrono::sys_seconds>, QueryError>
parseMomentQuery(std::string_view rawQuery, const Harmonics &h);
/** Every station in a box at one moment. */
struct SnapshotQuery
{
    // Degrees; west may lie east of east, for a box across the antimeridian.
    double west = -180, south = -90, east = 180, north = 90;
    std::optional<std::chrono::sys_seconds> at; // none: now
    Display display;                            // units only; currents keep knots
};

/**
 * Reads bbox (W,S,E,N in degrees) and the optional at (YYYY-MM-DDTHH:MM:SSZ) and units
 * (english, metric); heights are on MLLW.
 */
[[nodiscard]] std::variant<SnapshotQuery, QueryError> parseSnapshotQuery(std::string_view rawQuery,
                                                                         const Harmonics &h);

} // namespace marlune::tide
