#pragma once

#include "http/Query.h"

#include <chrono>
#include <string>

namespace marlune::tide {

/**
 * Every station in the box at one instant, as JSON for the map's current atlas: for each, its
 * name, agency id, kind, position, value (height on MLLW, or signed speed: flood positive), the
 * way a current sets, whether the water rises or falls, and its next event.
 */
[[nodiscard]] std::string snapshotJson(const Harmonics &h, const SnapshotQuery &q,
                                       std::chrono::sys_seconds at);

} // namespace marlune::tide
