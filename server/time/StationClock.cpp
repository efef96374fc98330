#include "time/StationClock.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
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

namespace {

/** The local wall clock at an instant, broken down once for the formats below. */
struct WallClock
{
    std::chrono::year_month_day day;
    std::chrono::hh_mm_ss<std::chrono::seconds> time;
    std::chrono::weekday weekday;
    long offsetSeconds;
    std::string abbreviation;
};

WallClock wallClock(const date::time_zone *zone, std::chrono::sys_seconds t)
{
    const date::sys_info info = zone->get_info(t);
    const auto local = t + info.offset;
    const auto midnight = std::chrono::floor<std::chrono::days>(local);
    return {std::chrono::year_month_day{midnight},
            std::chrono::hh_mm_ss<std::chrono::seconds>{local - midnight},
            std::chrono::weekday{midnight}, static_cast<long>(info.offset.count()), info.abbrev};
}

// Formatting by hand: the streams behind date::format cost more than the whole prediction.
std::string formatted(const char *pattern, auto... values)
{
    char buf[96];
    const int n = std::snprintf(buf, sizeof buf, pattern, values...);
    return std::string(buf, static_cast<std::size_t>(std::clamp(n, 0, int{sizeof buf} - 1)));
}

} // namespace

std::string StationClock::date(std::chrono::sys_seconds t) const
{
    const auto d = wallClock(zone_, t).day;
    return formatted("%04d-%02u-%02u", static_cast<int>(d.year()), unsigned{d.month()},
                     unsigned{d.day()});
}

std::string StationClock::timeOfDay(std::chrono::sys_seconds t) const
{
    const WallClock w = wallClock(zone_, t);
    const long hour = w.time.hours().count();
    return formatted("%ld:%02ld %s %s", (hour + 11) % 12 + 1,
                     static_cast<long>(w.time.minutes().count()), hour < 12 ? "AM" : "PM",
                     w.abbreviation.c_str());
}

std::string StationClock::rfc822(std::chrono::sys_seconds t) const
{
    static constexpr const char *days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char *months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const WallClock w = wallClock(zone_, t);
    const long offsetMinutes = std::abs(w.offsetSeconds) / 60;
    return formatted(
        "%s, %02u %s %04d %02ld:%02ld:%02ld %c%02ld%02ld", days[w.weekday.c_encoding()],
        unsigned{w.day.day()}, months[unsigned{w.day.month()} - 1], static_cast<int>(w.day.year()),
        static_cast<long>(w.time.hours().count()), static_cast<long>(w.time.minutes().count()),
        static_cast<long>(w.time.seconds().count()), w.offsetSeconds < 0 ? '-' : '+',
        offsetMinutes / 60, offsetMinutes % 60);
}

std::string StationClock::abbreviation(std::chrono::sys_seconds t) const
{
    return zone_->get_info(t).abbrev;
}

} // namespace marlune::tide
