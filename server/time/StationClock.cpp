#include "time/StationClock.h"

#include <date/tz.h>

namespace marlune::tide {

namespace {

const date::time_zone *lookup(std::string_view name)
{
    try {
        return date::locate_zone(name);
    } catch (const std::runtime_error &) {
        return date::locate_zone("UTC");
    }
}

} // namespace

void warmTimeZones()
{
    (void)date::get_tzdb();
}

StationClock::StationClock(std::string_view ianaName)
    : zone_(lookup(ianaName)), name_(zone_->name())
{}

std::chrono::sys_seconds StationClock::startOfDay(std::chrono::year_month_day day) const
{
    const date::local_seconds midnight{std::chrono::sys_days{day}.time_since_epoch()};
    // earliest: an ambiguous midnight takes its first occurrence, a skipped one the transition.
    return date::zoned_seconds(zone_, midnight, date::choose::earliest).get_sys_time();
}

std::chrono::local_seconds StationClock::local(std::chrono::sys_seconds t) const
{
    return std::chrono::local_seconds{zone_->to_local(t).time_since_epoch()};
}

std::string StationClock::date(std::chrono::sys_seconds t) const
{
    return date::format("%F", date::zoned_seconds(zone_, t));
}

std::string StationClock::timeOfDay(std::chrono::sys_seconds t, bool twentyFour) const
{
    if (twentyFour)
        return date::format("%H:%M %Z", date::zoned_seconds(zone_, t));
    std::string s = date::format("%I:%M %p %Z", date::zoned_seconds(zone_, t));
    return s.front() == '0' ? s.substr(1) : s;
}

std::string StationClock::iso8601(std::chrono::sys_seconds t) const
{
    return date::format("%FT%T%Ez", date::zoned_seconds(zone_, t));
}

std::string StationClock::rfc822(std::chrono::sys_seconds t) const
{
    return date::format("%a, %d %b %Y %T %z", date::zoned_seconds(zone_, t));
}

std::string StationClock::abbreviation(std::chrono::sys_seconds t) const
{
    return zone_->get_info(t).abbrev;
}

} // namespace marlune::tide
