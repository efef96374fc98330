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
    /** date(), timeOfDay() and rfc822() of one instant after another: instants in time order
     *  look into the zone again only when they leave the rule of the one before. */
    class Stamper;
    /** The same instant on the local wall clock. */
    [[nodiscard]] std::chrono::local_seconds local(std::chrono::sys_seconds t) const;
    /** The zone's abbreviation at t, e.g. "PDT". */
    [[nodiscard]] std::string abbreviation(std::chrono::sys_seconds t) const;
    [[nodiscard]] const std::string &name() const { return name_; }

private:
    const date::time_zone *zone_;
    std::string name_;
};

class StationClock::Stamper final
{
public:
    Stamper(const StationClock &clock, bool twentyFour);

    void stamp(std::chrono::sys_seconds t);
    [[nodiscard]] std::string_view date() const { return {date_, dateLength_}; }
    [[nodiscard]] std::string_view timeOfDay() const { return {time_, timeLength_}; }
    [[nodiscard]] std::string_view rfc822() const { return {rfc822_, rfc822Length_}; }

private:
    const date::time_zone *zone_;
    bool twentyFour_;
    // The zone's rule over [ruleFrom_, ruleUntil_): its offset and abbreviation.
    std::chrono::sys_seconds ruleFrom_{std::chrono::sys_seconds::max()}, ruleUntil_{};
    std::chrono::seconds offset_{};
    std::string abbreviation_;
    // The wall-clock day of date_ and of rfc822_'s first part, counted as wallClock counts it.
    std::chrono::sys_days day_{};
    char date_[16], time_[32], rfc822_[48];
    std::size_t dateLength_ = 0, timeLength_ = 0, rfc822Length_ = 0, rfc822DayLength_ = 0;
};

/** Loads the system time-zone database; call once before serving (it is then read-only). */
void warmTimeZones();

} // namespace marlune::tide
