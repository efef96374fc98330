#pragma once

#include "http/Forecast.h"

#include <chrono>
#include <string>

namespace marlune::tide {

/**
 * An iCalendar (RFC 5545) file with one event per high, low, slack and maximum, at UTC times.
 * UIDs name the station, the local day, the kind and its count that day, so a later export of
 * the same days updates the events instead of adding them again. `stamp` is the DTSTAMP.
 */
[[nodiscard]] std::string exportIcs(const Forecast &f, std::chrono::sys_seconds stamp);

/** Folds a content line to 75 octets per line without splitting a UTF-8 sequence; adds CRLF. */
[[nodiscard]] std::string foldedLine(std::string_view line);

} // namespace marlune::tide
