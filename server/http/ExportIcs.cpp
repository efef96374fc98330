/*
 * Builds a calendar as text, one property at a time. exportIcs() passes each line to foldedLine(),
 * which folds it and adds the line end, so callers add none. Free text goes through icsText()
 * before that, because the fold has to count the escaped octets. An event's UID joins its local
 * day, its kind, a running count and a hash of the station's name, while its start is written in
 * UTC.
 */
#include "http/ExportIcs.h"

#include "http/StationFacts.h"
#include "http/Text.h"

#include <cstdint>
#include <cstdio>
#include <date/date.h>
#include <map>

namespace marlune::tide {

namespace {

using std::chrono::sys_seconds;

/** TEXT values escape backslash, semicolon, comma and newline. */
std::string icsText(std::string_view s)
{
    std::string out;
    for (const char c : s) {
        if (c == '\\' || c == ';' || c == ',')
            out += '\\';
        if (c == '\n') {
            // A real line break would end the property here, so the two characters backslash and n
            // stand for it.
            out += "\\n";
            continue;
        }
        out += c;
    }
    return out;
}

/** YYYYMMDD of a day; without a stream, since a year of events writes many. */
std::string dayDigits(std::chrono::sys_days d)
{
    const std::chrono::year_month_day ymd{d};
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d%02u%02u", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
    return buf;
}

// Flooring to the day leaves a remainder from 0 up to 24 hours, before 1970 too: 6:07:08 on 5
// March 2024 gives 20240305T060708Z.
std::string utc(sys_seconds t)
{
    const auto day = std::chrono::floor<std::chrono::days>(t);
    const std::chrono::hh_mm_ss hms{t - day};
    char buf[16];
    std::snprintf(buf, sizeof buf, "T%02d%02d%02dZ", static_cast<int>(hms.hours().count()),
                  static_cast<int>(hms.minutes().count()), static_cast<int>(hms.seconds().count()));
    return dayDigits(day) + buf;
}

/** FNV-1a: a short stable token for the station's name inside UIDs. */
std::string nameToken(std::string_view name)
{
    std::uint64_t h = 0xcbf29ce484222325ULL;
    for (const char c : name) {
        // The cast gives bytes above 127 the same hash whether char is signed or not; another hash
        // would change the UIDs.
        h ^= static_cast<unsigned char>(c);
        h *= 0x100000001b3ULL;
    }
    char buf[20];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
}

// These words are part of the UIDs: with one changed, a new export would add events again instead
// of updating them.
const char *uidKind(TideEventKind k)
{
    switch (k) {
    case TideEventKind::HighTide:
        return "high";
    case TideEventKind::LowTide:
        return "low";
    case TideEventKind::MaxFlood:
        return "flood";
    case TideEventKind::MaxEbb:
        return "ebb";
    case TideEventKind::MinFlood:
        return "minflood";
    case TideEventKind::MinEbb:
        return "minebb";
    case TideEventKind::Slack:
        break;
    }
    return "slack";
}

bool isUtf8Continuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

} // namespace

std::string foldedLine(std::string_view line)
{
    std::string out;
    std::size_t limit = 75; // octets on the first line; later lines spend one on the space
    while (line.size() > limit) {
        std::size_t cut = limit;
        // line[cut] would open the next line, so the cut moves back until that octet starts a
        // character. The loop condition keeps the index inside the line.
        while (cut > 0 && isUtf8Continuation(line[cut]))
            --cut;
        out.append(line.substr(0, cut));
        out += "\r\n ";
        line.remove_prefix(cut);
        limit = 74;
    }
    out.append(line);
    out += "\r\n";
    return out;
}

std::string exportIcs(const Forecast &f, sys_seconds stamp)
{
    const Station &s = *f.station;
    const std::string token = nameToken(s.name);
    const std::string stampText = utc(stamp);
    const std::string heightsOn =
        s.isCurrent() ? "" : std::string(" (heights above ") + f.display.datum + ")";
    std::string out;
    const auto line = [&out](std::string_view l) { out += foldedLine(l); };
    line("BEGIN:VCALENDAR");
    line("VERSION:2.0");
    line("PRODID:-//Marlune//marlune-tided//EN");
    line("CALSCALE:GREGORIAN");
    line("METHOD:PUBLISH");
    line("X-WR-CALNAME:" + icsText(s.name));
    line("X-WR-TIMEZONE:" + icsText(f.clock.name()));
    std::string credits = "Tide predictions for " + s.name + ".";
    // The credits are joined with plain newlines and escaped once as a whole below; escaping them
    // here too would double the backslashes.
    for (const auto &[label, text] : stationCredits(s, f.reference))
        credits += "\n" + label + ": " + text;
    line("X-WR-CALDESC:" + icsText(credits));

    const std::string name = icsText(s.name);
    std::map<std::pair<std::chrono::local_days, TideEventKind>, int> countOfDay;
    for (const auto &e : f.tides) {
        const sys_seconds at = shownInstant(e.time);
        const auto day = std::chrono::floor<std::chrono::days>(f.clock.local(at));
        // The forecast starts at the beginning of a local day and its tides are in time order, so
        // the count does not depend on the range asked for: the second high of a day gets 2 in any
        // export.
        const int n = ++countOfDay[{day, e.kind}];
        const std::string label = eventLabel(e.kind);
        const std::string value =
            e.kind == TideEventKind::Slack ? "" : formatValue(e.value, f.units());
        line("BEGIN:VEVENT");
        // Rewraps the local day's number as a sys_days for dayDigits(), with no shift between
        // zones.
        line("UID:" + dayDigits(std::chrono::sys_days{day.time_since_epoch()}) + "-" +
             uidKind(e.kind) + "-" + std::to_string(n) + "-" + token + "@marlune-tided");
        line("DTSTAMP:" + stampText);
        line("DTSTART:" + utc(at));
        line("SUMMARY:" + icsText(value.empty() ? label : label + " " + value));
        line("DESCRIPTION:" +
             icsText(s.name + ": " + label + " " + eventTime(f.clock, e.time, f.display.clock) +
                     (value.empty() ? "" : ", " + value + heightsOn)));
        line("LOCATION:" + icsText(s.name));
        // A position of 0,0 means none is known, as in makeForecast(), so no GEO is written.
        if (s.latitude != 0 || s.longitude != 0) {
            char geo[64];
            std::snprintf(geo, sizeof geo, "GEO:%.5f;%.5f", s.latitude, s.longitude);
            line(geo);
        }
        // Transparent events do not mark their time as busy in the user's calendar.
        line("TRANSP:TRANSPARENT");
        line("END:VEVENT");
    }
    line("END:VCALENDAR");
    return out;
}

} // namespace marlune::tide
