#pragma once

#include "engine/StationDays.h"
#include "http/Query.h"

#include <chrono>
#include <string>

namespace marlune::tide {

/**
 * Every station in the box at one instant, as JSON for the map's current atlas: for each, its
 * name, agency id, kind, position, value (height on MLLW, or signed speed: flood positive), the
 * way a current sets, whether the water rises or falls, and its next event. `known` keeps
 * the stations' tides for the day around the instant, for the next instant asked.
 */
[[nodiscard]] std::string snapshotJson(const StationDays &known, const SnapshotQuery &q,
                                       std::chrono::sys_seconds at);

} // namespace marlune::tide
