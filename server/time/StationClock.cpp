#include "time/StationClock.h"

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
            std::chrono::weekday{midnight}, static_cast<long>(info.offset.count()),
            std::move(info.abbrev)};
}

// Digits by hand: the streams behind date::format, and even snprintf, cost more than the
// prediction itself over a month of events.
void digits(std::string &out, long v, int width)
{
    char buf[20];
    char *end = buf + sizeof buf, *p = end;
    do {
        *--p = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v > 0 || end - p < width);
    out.append(p, end);
}

// The formats below append to `out`, so that a loop can reuse one string's memory.
void isoDate(std::string &out, const WallClock &w)
{
    digits(out, static_cast<int>(w.day.year()), 4);
    out += '-';
    digits(out, unsigned{w.day.month()}, 2);
    out += '-';
    digits(out, unsigned{w.day.day()}, 2);
}

/** "2:53 PM EST", or "14:53 EST" on the 24-hour clock. */
void clockTime(std::string &out, const WallClock &w, bool twentyFour)
{
    const long hour = w.time.hours().count();
    digits(out, twentyFour ? hour : (hour + 11) % 12 + 1, twentyFour ? 2 : 1);
    out += ':';
    digits(out, w.time.minutes().count(), 2);
    out += twentyFour ? " " : hour < 12 ? " AM " : " PM ";
    out += w.abbreviation;
}

/** "2026-12-23T14:53:00-08:00". */
void isoDateTime(std::string &out, const WallClock &w)
{
    const long offsetMinutes = std::abs(w.offsetSeconds) / 60;
    isoDate(out, w);
    out += 'T';
    digits(out, w.time.hours().count(), 2);
    out += ':';
    digits(out, w.time.minutes().count(), 2);
    out += ':';
    digits(out, w.time.seconds().count(), 2);
    out += w.offsetSeconds < 0 ? '-' : '+';
    digits(out, offsetMinutes / 60, 2);
    out += ':';
    digits(out, offsetMinutes % 60, 2);
}

void rfc822Time(std::string &out, const WallClock &w)
{
    static constexpr std::string_view days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr std::string_view months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const long offsetMinutes = std::abs(w.offsetSeconds) / 60;
    out += days[w.weekday.c_encoding()];
    out += ", ";
    digits(out, unsigned{w.day.day()}, 2);
    out += ' ';
    out += months[unsigned{w.day.month()} - 1];
    out += ' ';
    digits(out, static_cast<int>(w.day.year()), 4);
    out += ' ';
    digits(out, w.time.hours().count(), 2);
    out += ':';
    digits(out, w.time.minutes().count(), 2);
    out += ':';
    digits(out, w.time.seconds().count(), 2);
    out += w.offsetSeconds < 0 ? " -" : " +";
    digits(out, offsetMinutes / 60, 2);
    digits(out, offsetMinutes % 60, 2);
}

/** One of the formats above as a string of its own. */
template <typename Format> std::string formatted(const Format &format)
{
    std::string out;
    out.reserve(32);
    format(out);
    return out;
}

} // namespace

std::string StationClock::date(std::chrono::sys_seconds t) const
{
    return formatted([w = wallClock(zone_, t)](std::string &out) { isoDate(out, w); });
}

std::string StationClock::timeOfDay(std::chrono::sys_seconds t, bool twentyFour) const
{
    return formatted(
        [w = wallClock(zone_, t), twentyFour](std::string &out) { clockTime(out, w, twentyFour); });
}

std::string StationClock::iso8601(std::chrono::sys_seconds t) const
{
    return formatted([w = wallClock(zone_, t)](std::string &out) { isoDateTime(out, w); });
}

std::string StationClock::rfc822(std::chrono::sys_seconds t) const
{
    return formatted([w = wallClock(zone_, t)](std::string &out) { rfc822Time(out, w); });
}

void StationClock::stamps(std::chrono::sys_seconds t, Stamps &into, bool twentyFour) const
{
    const WallClock w = wallClock(zone_, t);
    into.date.clear();
    into.timeOfDay.clear();
    into.rfc822.clear();
    isoDate(into.date, w);
    clockTime(into.timeOfDay, w, twentyFour);
    rfc822Time(into.rfc822, w);
}

std::string StationClock::abbreviation(std::chrono::sys_seconds t) const
{
    return zone_->get_info(t).abbrev;
}

} // namespace marlune::tide
