#pragma once

#include "http/Forecast.h"

#include <chrono>
#include <string>

namespace marlune::tide {

/** A self-contained HTML page with an SVG graph of the forecast's span. */
[[nodiscard]] std::string graphPage(const Harmonics &h, const Forecast &f,
                                    std::chrono::sys_seconds now);

} // namespace marlune::tide
