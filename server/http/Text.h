#pragma once

#include "time/StationClock.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace marlune::tide {

/** Escapes for XML and HTML text and attributes; drops characters XML 1.0 forbids. */
[[nodiscard]] std::string escapeMarkup(std::string_view s);
/** The same, appended to `out`. */
void appendEscaped(std::string &out, std::string_view s);

/** Decodes %XX and '+' (space); none for a stray or malformed '%'. */
[[nodiscard]] std::optional<std::string> percentDecode(std::string_view s);

/** Percent-encodes everything but unreserved characters, for building query strings. */
[[nodiscard]] std::string percentEncode(std::string_view s);

/** Well-formed UTF-8: no overlongs, no surrogates, nothing above U+10FFFF. */
[[nodiscard]] bool isValidUtf8(std::string_view s);

enum class HourClock
{
    Twelve,
    TwentyFour
};

/** The instant an event is written at for people: the nearest whole minute, half a minute up. */
[[nodiscard]] std::chrono::sys_seconds shownInstant(std::chrono::sys_seconds t);

/** "2:53 PM EST" or "14:53 EST": an event's time of day on the station's clock, to the nearest
 *  minute. */
[[nodiscard]] std::string eventTime(const StationClock &clock, std::chrono::sys_seconds t,
                                    HourClock hours = HourClock::Twelve);

} // namespace marlune::tide
