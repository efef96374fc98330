#pragma once

#include "harmonics/Harmonics.h"

#include <chrono>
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

/** Reads st, startdate and enddate from a raw (still percent-encoded) query string. */
[[nodiscard]] std::variant<PredictionQuery, QueryError>
parsePredictionQuery(std::string_view rawQuery, const Harmonics &h);

} // namespace marlune::tide
