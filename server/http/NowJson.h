#pragma once

#include "http/Query.h"

#include <chrono>
#include <string>

namespace marlune::tide {

/**
 * The station at one moment, as JSON: its local time, the level (or the current's speed and
 * direction) now and its trend, and the next event of each kind with the minutes until it.
 */
[[nodiscard]] std::string nowJson(const Harmonics &h, const PredictionQuery &q,
                                  std::chrono::sys_seconds now);

} // namespace marlune::tide
