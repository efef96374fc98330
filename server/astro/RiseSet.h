#pragma once

#include <chrono>
#include <vector>

namespace marlune::astro {

enum class RiseSetKind
{
    Sunrise,
    Sunset,
    Moonrise,
    Moonset
};

struct RiseSetEvent
{
    RiseSetKind kind;
    std::chrono::sys_seconds time; // UTC
};

/**
 * Sunrise, sunset, moonrise and moonset (upper limb, standard refraction) seen from
 * the given place in [from, to), in time order. A span with no rise or no set at that
 * latitude simply has no such event.
 */
[[nodiscard]] std::vector<RiseSetEvent> riseSetEvents(double latitudeDeg, double longitudeDeg,
                                                      std::chrono::sys_seconds from,
                                                      std::chrono::sys_seconds to);

} // namespace marlune::astro
