#pragma once

#include <vector>

namespace marlune::astro {

/// The four principal phases, in the order of a lunation.
enum class Phase
{
    New,
    FirstQuarter,
    Full,
    LastQuarter
};

/// One principal phase: the instant the Moon's apparent longitude is 0, 90, 180 or 270
/// degrees east of the Sun's.
struct PhaseEvent
{
    Phase phase;
    double unixSeconds;
};

/// The Moon as seen from the Earth's centre at one instant.
struct MoonLight
{
    /// The Moon's apparent longitude less the Sun's, [0, 360): 0 new, 180 full.
    double elongationDeg;
    /// The fraction of the disc lit, 0 to 1.
    double litFraction;
};

[[nodiscard]] MoonLight moonLightAt(double unixSeconds);

/// The principal phases after `fromUnix` (exclusive) up to `toUnix`, in time order, each
/// within seconds of the instant the ephemeris gives.
[[nodiscard]] std::vector<PhaseEvent> principalPhases(double fromUnix, double toUnix);

} // namespace marlune::astro
