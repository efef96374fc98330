#pragma once

#include "engine/HarmonicCurve.h"
#include "engine/Predictor.h"

#include <atomic>
#include <chrono>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace marlune::tide {

/** An instant, with every constituent turned to it from the start of a day (StationDays::Day):
 *  the harmonic sums of all that day's stations at it then take no sine of their own. */
struct DayInstant
{
    std::chrono::sys_seconds t;
    ConstituentTurns turns;
};

/**
 * One station's tides around one UTC day, found once: the events from a day before it (what a
 * subordinate's curve joins) to `lookAhead` after it, and a reference station's harmonic sum.
 * The spans start on the event search's grid, so the events are those any search over the same
 * hours finds.
 */
class StationDay final
{
public:
    StationDay(const Harmonics &h, const Station &s, std::chrono::sys_days day);

    /** How far past the day's end the events reach. */
    static constexpr std::chrono::hours lookAhead{50};

    /** The first event after `at` and before at + lookAhead; none when there is none.
     *  `at` lies within the day. */
    [[nodiscard]] const TideEvent *nextAfter(std::chrono::sys_seconds at) const;
    /** The displayed value at an instant within the day or a few hours past it: the harmonic
     *  sum at that instant, or a subordinate's events joined as predictCurve() joins them. */
    [[nodiscard]] double valueAt(const DayInstant &at) const;

private:
    std::vector<TideEvent> events_;
    // Reference stations only: the sum, and its terms standing at the day's start.
    std::optional<HarmonicCurve> sum_;
    HarmonicCurve::Phasors phasors_;
};

/**
 * The days of every station that recent requests asked about, shared by the threads that
 * answer: moving a map's time bar through a day finds each station's tides once. It keeps the
 * `daysKept` days last asked for (each at most one StationDay per station, filled as stations
 * are asked for); an older day goes once no request holds it.
 */
class StationDays final
{
    struct Sheet;

public:
    explicit StationDays(const Harmonics &h, std::size_t daysKept = 3);
    ~StationDays();
    StationDays(const StationDays &) = delete;
    StationDays &operator=(const StationDays &) = delete;

    /** The stations' tides around one day, held for as long as this lives. */
    class Day
    {
    public:
        [[nodiscard]] const StationDay &of(const Station &s) const;
        /** Whether s's tides for this day are already found. */
        [[nodiscard]] bool knows(const Station &s) const;
        /** `t`, turned to from the start of this day (t may lie a little past its end). */
        [[nodiscard]] DayInstant instant(std::chrono::sys_seconds t) const;

    private:
        friend class StationDays;
        explicit Day(std::shared_ptr<Sheet> sheet) : sheet_(std::move(sheet)) {}
        [[nodiscard]] std::atomic<const StationDay *> &slotOf(const Station &s) const;
        std::shared_ptr<Sheet> sheet_;
    };

    /** The day that holds `at` (UTC). */
    [[nodiscard]] Day around(std::chrono::sys_seconds at) const;

    [[nodiscard]] const Harmonics &harmonics() const { return h_; }

private:
    const Harmonics &h_;
    std::size_t daysKept_;
    mutable std::mutex mutex_;
    mutable std::list<std::shared_ptr<Sheet>> sheets_; // the most recently asked for first
};

} // namespace marlune::tide
