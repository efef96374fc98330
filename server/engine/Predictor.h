#pragma once

#include "engine/HarmonicCurve.h"
#include "harmonics/Harmonics.h"

#include <chrono>
#include <vector>

namespace marlune::tide {

enum class TideEventKind
{
    HighTide,
    LowTide,
    MaxFlood,
    MaxEbb,
    Slack,
    MinFlood, // the flood weakens to a minimum and strengthens again without turning
    MinEbb
};

/** One predicted event; value in the station's display units (feet, meters or knots). */
struct TideEvent
{
    TideEventKind kind;
    std::chrono::sys_seconds time;
    double value;
};

/** A point of the displayed curve. */
struct CurvePoint
{
    std::chrono::sys_seconds time;
    double value;
};

/** The grid on which events are searched. Spans that meet on it are searched cell for cell as
 *  their union is, so that a span's events are those of its pieces put together. */
inline constexpr std::chrono::seconds eventSearchGrid{1800};

/** Highs and lows in [from, to), in time order. Currents give every maximum of flood and ebb
 *  (weak ones within one stream included), the slacks, and the minima where a stream weakens
 *  without turning. */
[[nodiscard]] std::vector<TideEvent> predictEvents(const Harmonics &h, const Station &station,
                                                   std::chrono::sys_seconds from,
                                                   std::chrono::sys_seconds to);

/** The displayed value every `step` from `from` up to and including `to`. */
[[nodiscard]] std::vector<CurvePoint> predictCurve(const Harmonics &h, const Station &station,
                                                   std::chrono::sys_seconds from,
                                                   std::chrono::sys_seconds to,
                                                   std::chrono::seconds step);

/** A reference station's harmonic sum for the years that [from, to] and its margins reach. */
[[nodiscard]] HarmonicCurve harmonicCurveFor(const Harmonics &h, const Station &reference,
                                             std::chrono::sys_seconds from,
                                             std::chrono::sys_seconds to);

/** The displayed value of `curve` every `step` from `from` up to and including `to`. */
[[nodiscard]] std::vector<CurvePoint> curveOfSum(const HarmonicCurve &curve,
                                                 std::chrono::sys_seconds from,
                                                 std::chrono::sys_seconds to,
                                                 std::chrono::seconds step);

/** How far either side of a subordinate's curve its events are looked for. */
inline constexpr std::chrono::seconds subordinateCurveMargin{86400};

/** A subordinate's displayed curve every `step` from `from` up to and including `to`, joining
 *  its `events` (in time order, from subordinateCurveMargin either side) smoothly. */
[[nodiscard]] std::vector<CurvePoint> curveThroughEvents(const std::vector<TideEvent> &events,
                                                         std::chrono::sys_seconds from,
                                                         std::chrono::sys_seconds to,
                                                         std::chrono::seconds step);
/** The same curve at one instant. */
[[nodiscard]] double curveThroughEventsAt(const std::vector<TideEvent> &events,
                                          std::chrono::sys_seconds t);

/** A height from feet to meters or back; anything else unchanged. */
[[nodiscard]] double convertHeight(double value, Units from, Units to);

/** The unit written after values: "ft", "m" or "knots". */
[[nodiscard]] const char *unitLabel(Units u);

} // namespace marlune::tide
