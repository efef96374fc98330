#include "time/StationClock.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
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
    std::string_view abbreviation;
};

WallClock wallClock(std::chrono::sys_seconds t, std::chrono::seconds offset,
                    std::string_view abbreviation)
{
    const auto local = t + offset;
    const auto midnight = std::chrono::floor<std::chrono::days>(local);
    return {std::chrono::year_month_day{midnight},
            std::chrono::hh_mm_ss<std::chrono::seconds>{local - midnight},
            std::chrono::weekday{midnight}, static_cast<long>(offset.count()), abbreviation};
}

// The formats below write at `p` and return the end of what they wrote: digits by hand, since
// the streams behind date::format, and even snprintf, cost more than the prediction itself
// over a month of events. Each fits in 48 characters.

/** v in decimal, zero-padded to `width`. */
char *digits(char *p, long v, int width)
{
    // Two digits at a time from a table: the fields here are pairs, and the year two pairs.
    static constexpr auto pairs = [] {
        std::array<char, 200> t{};
        for (int i = 0; i < 100; ++i) {
            t[static_cast<std::size_t>(2 * i)] = static_cast<char>('0' + i / 10);
            t[static_cast<std::size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
        }
        return t;
    }();
    if (v >= 0 && v < 100 && width <= 2) { // nearly every field
        if (v < 10 && width < 2) {
            *p = static_cast<char>('0' + v);
            return p + 1;
        }
        std::memcpy(p, &pairs[static_cast<std::size_t>(2 * v)], 2);
        return p + 2;
    }
    int n = 1;
    for (long rest = v / 10; rest > 0; rest /= 10)
        ++n;
    char *end = p + std::max(n, width);
    char *q = end;
    for (; q - p >= 2; v /= 100) {
        q -= 2;
        std::memcpy(q, &pairs[static_cast<std::size_t>(2 * (v % 100))], 2);
    }
    if (q != p)
        *p = static_cast<char>('0' + v % 10);
    return end;
}

char *text(char *p, std::string_view s)
{
    return std::copy(s.begin(), s.end(), p);
}

char *isoDate(char *p, const WallClock &w)
{
    p = digits(p, static_cast<int>(w.day.year()), 4);
    *p++ = '-';
    p = digits(p, unsigned{w.day.month()}, 2);
    *p++ = '-';
    return digits(p, unsigned{w.day.day()}, 2);
}

/** "2:53 PM EST", or "14:53 EST" on the 24-hour clock. */
char *clockTime(char *p, const WallClock &w, bool twentyFour)
{
    const long hour = w.time.hours().count();
    p = digits(p, twentyFour ? hour : (hour + 11) % 12 + 1, twentyFour ? 2 : 1);
    *p++ = ':';
    p = digits(p, w.time.minutes().count(), 2);
    p = text(p, twentyFour ? " " : hour < 12 ? " AM " : " PM ");
    return text(p, w.abbreviation.substr(0, 16));
}

/** "14:53:00" */
char *hoursMinutesSeconds(char *p, const WallClock &w)
{
    p = digits(p, w.time.hours().count(), 2);
    *p++ = ':';
    p = digits(p, w.time.minutes().count(), 2);
    *p++ = ':';
    return digits(p, w.time.seconds().count(), 2);
}

/** "2026-12-23T14:53:00-08:00". */
char *isoDateTime(char *p, const WallClock &w)
{
    const long offsetMinutes = std::abs(w.offsetSeconds) / 60;
    p = isoDate(p, w);
    *p++ = 'T';
    p = hoursMinutesSeconds(p, w);
    *p++ = w.offsetSeconds < 0 ? '-' : '+';
    p = digits(p, offsetMinutes / 60, 2);
    *p++ = ':';
    return digits(p, offsetMinutes % 60, 2);
}

/** "Wed, 23 Dec 2026 ": what an RFC 822 stamp shares with the rest of its day. */
char *rfc822Day(char *p, const WallClock &w)
{
    static constexpr std::string_view days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr std::string_view months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    p = text(p, days[w.weekday.c_encoding()]);
    p = text(p, ", ");
    p = digits(p, unsigned{w.day.day()}, 2);
    *p++ = ' ';
    p = text(p, months[unsigned{w.day.month()} - 1]);
    *p++ = ' ';
    p = digits(p, static_cast<int>(w.day.year()), 4);
    *p++ = ' ';
    return p;
}

/** "14:53:00 -0800": the rest of an RFC 822 stamp. */
char *rfc822Clock(char *p, const WallClock &w)
{
    const long offsetMinutes = std::abs(w.offsetSeconds) / 60;
    p = hoursMinutesSeconds(p, w);
    p = text(p, w.offsetSeconds < 0 ? " -" : " +");
    p = digits(p, offsetMinutes / 60, 2);
    return digits(p, offsetMinutes % 60, 2);
}

char *rfc822Time(char *p, const WallClock &w)
{
    return rfc822Clock(rfc822Day(p, w), w);
}

/** One of the formats above, at the wall clock of t, as a string of its own. */
template <typename Format>
std::string formatted(const date::time_zone *zone, std::chrono::sys_seconds t, Format format)
{
    const date::sys_info info = zone->get_info(t);
    char buf[48];
    return {buf, format(buf, wallClock(t, info.offset, info.abbrev))};
}

} // namespace

std::string StationClock::date(std::chrono::sys_seconds t) const
{
    return formatted(zone_, t, isoDate);
}

std::string StationClock::timeOfDay(std::chrono::sys_seconds t, bool twentyFour) const
{
    return formatted(zone_, t, [twentyFour](char *p, const WallClock &w) {
        return clockTime(p, w, twentyFour);
    });
}

std::string StationClock::iso8601(std::chrono::sys_seconds t) const
{
    return formatted(zone_, t, isoDateTime);
}

std::string StationClock::rfc822(std::chrono::sys_seconds t) const
{
    return formatted(zone_, t, rfc822Time);
}

StationClock::Stamper::Stamper(const StationClock &clock, bool twentyFour)
    : zone_(clock.zone_), twentyFour_(twentyFour)
{}

void StationClock::Stamper::stamp(std::chrono::sys_seconds t)
{
    const bool sameRule = t >= ruleFrom_ && t < ruleUntil_;
    if (!sameRule) {
        const date::sys_info info = zone_->get_info(t);
        ruleFrom_ = info.begin;
        ruleUntil_ = info.end;
        offset_ = info.offset;
        abbreviation_ = info.abbrev;
    }
    // Events come several a day: the texts of the day are written once for all of them.
    const auto midnight = std::chrono::floor<std::chrono::days>(t + offset_);
    const WallClock w = wallClock(t, offset_, abbreviation_);
    if (!sameRule || midnight != day_) {
        day_ = midnight;
        dateLength_ = static_cast<std::size_t>(isoDate(date_, w) - date_);
        rfc822DayLength_ = static_cast<std::size_t>(rfc822Day(rfc822_, w) - rfc822_);
    }
    timeLength_ = static_cast<std::size_t>(clockTime(time_, w, twentyFour_) - time_);
    rfc822Length_ = static_cast<std::size_t>(rfc822Clock(rfc822_ + rfc822DayLength_, w) - rfc822_);
}

std::string StationClock::abbreviation(std::chrono::sys_seconds t) const
{
    return zone_->get_info(t).abbrev;
}

} // namespace marlune::tide
