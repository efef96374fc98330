#pragma once

#include "http/Forecast.h"

#include <string>

namespace marlune::tide {

/**
 * The feed's events as CSV (RFC 4180, CRLF): a header row, then station, ISO 8601 local time
 * with its offset, event, value, unit and datum; sun and moon rows leave the last three empty.
 */
[[nodiscard]] std::string exportCsv(const Forecast &f);

} // namespace marlune::tide
