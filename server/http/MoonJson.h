#pragma once

#include <chrono>
#include <string>

namespace marlune::tide {

/**
 * The Moon at one moment, as JSON: the phase's name, the fraction of the disc lit, and the
 * next new, first-quarter, full and last-quarter moons in time order, in UTC.
 */
[[nodiscard]] std::string moonJson(std::chrono::sys_seconds at);

} // namespace marlune::tide
