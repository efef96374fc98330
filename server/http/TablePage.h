#pragma once

#include "harmonics/Harmonics.h"
#include "http/Forecast.h"

#include <string>

namespace marlune::tide {

enum class Paper
{
    Letter,
    A4
};

/**
 * A printable page of one row per local day: highs and lows (or slacks and maxima), sun and
 * moon times, with print styles for the given paper. No scripts, nothing fetched.
 */
[[nodiscard]] std::string tablePage(const Harmonics &h, const Forecast &f, Paper paper);

} // namespace marlune::tide
