#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace date {
class time_zone;
}

namespace marlune::tide {

/** A station's local time: its zone from the harmonics file, summer time included. */
class StationClock final
{
public:
    /** Unknown zone names fall back to UTC, so a station is never lost over its zone. */
    explicit StationClock(std::string_view ianaName);

    /** The first instant of a local calendar day (the transition when midnight is skipped). */
    [[nodiscard]] std::chrono::sys_seconds startOfDay(std::chrono::year_month_day day) const;
    /** "YYYY-MM-DD" of the local day. */
    [[nodiscard]] std::string date(std::chrono::sys_seconds t) const;
    /** "2:53 AM EST", or "02:53 EST" on the 24-hour clock. */
    [[nodiscard]] std::string timeOfDay(std::chrono::sys_seconds t, bool twentyFour = false) const;
    /** ISO 8601 with the local offset: "2026-12-23T14:53:00-08:00". */
    [[nodiscard]] std::string iso8601(std::chrono::sys_seconds t) const;
    /** RFC 822 date-time with numeric offset, for RSS pubDate. */
    [[nodiscard]] std::string rfc822(std::chrono::sys_seconds t) const;
    /** date(), timeOfDay() and rfc822() of one instant, with one look into the zone; written
     *  over the strings of `into`, so that a loop reuses their memory. */
    struct Stamps
    {
        std::string date, timeOfDay, rfc822;
    };
    void stamps(std::chrono::sys_seconds t, Stamps &into, bool twentyFour = false) const;
    /** The same instant on the local wall clock. */
    [[nodiscard]] std::chrono::local_seconds local(std::chrono::sys_seconds t) const;
    /** The zone's abbreviation at t, e.g. "PDT". */
    [[nodiscard]] std::string abbreviation(std::chrono::sys_seconds t) const;
    [[nodiscard]] const std::string &name() const { return name_; }

private:
    const date::time_zone *zone_;
    std::string name_;
};

/** Loads the system time-zone database; call once before serving (it is then read-only). */
void warmTimeZones();

} // namespace marlune::tide
