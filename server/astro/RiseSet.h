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

enum class SkyBody
{
    Sun,
    Moon
};

/** The rises and sets of one body alone, in time order; riseSetEvents() is both merged. */
[[nodiscard]] std::vector<RiseSetEvent> riseSetEvents(SkyBody body, double latitudeDeg,
                                                      double longitudeDeg,
                                                      std::chrono::sys_seconds from,
                                                      std::chrono::sys_seconds to);

/** Two bodies' events in one time order, the Sun's first at the same second. */
[[nodiscard]] std::vector<RiseSetEvent> mergedByTime(std::vector<RiseSetEvent> sun,
                                                     const std::vector<RiseSetEvent> &moon);

} // namespace marlune::astro
