/*
 * Sorts a forecast's tide and sky events into local days and writes them as one HTML page with its
 * styles inline. tablePage makes a row for each day of the span, files each event under its day
 * and column, then writes the rows in order. The title block comes from header, which sets the
 * station's facts in it. Days are reckoned on the forecast's own clock, not in UTC.
 */
#include "http/TablePage.h"

#include "harmonics/Datums.h"
#include "http/StationFacts.h"
#include "http/Text.h"

#include <date/date.h>
#include <map>

namespace marlune::tide {

namespace {

using std::chrono::sys_seconds;

/** The events of one local day, by column. */
struct DayRow
{
    // 0 to 2 are the tide columns as columnOf numbers them, 3 is the sun, 4 the moon. A tide
    // station leaves 2 empty, and it is not written.
    std::vector<std::string> cells[5];
};

// Tides and currents share columns: 0 is high water or slack, 1 low water or flood, 2 ebb. The
// weak maxima go with the strong ones of the same direction.
int columnOf(TideEventKind k)
{
    switch (k) {
    case TideEventKind::HighTide:
    case TideEventKind::Slack:
        return 0;
    case TideEventKind::LowTide:
    case TideEventKind::MaxFlood:
    case TideEventKind::MinFlood:
        return 1;
    case TideEventKind::MaxEbb:
    case TideEventKind::MinEbb:
        break;
    }
    return 2;
}

std::string cellLines(const std::vector<std::string> &lines)
{
    // Lines go in unescaped because they carry their own <b> tags, so callers must pass finished
    // HTML. A day with nothing in the column gets a dash.
    std::string out;
    for (const auto &l : lines)
        out += (out.empty() ? "" : "<br>") + l;
    return out.empty() ? "&ndash;" : out;
}

std::string header(const Harmonics &h, const Forecast &f)
{
    const Station &s = *f.station;
    // The span's end is exclusive: one ending at midnight on 8 March has 7 March as its last day,
    // hence the second taken off.
    const std::string first = f.clock.date(f.from),
                      last = f.clock.date(f.to - std::chrono::seconds{1});
    std::string units = s.isCurrent() ? "speeds in knots, flood positive"
                                      : std::string("heights in ") +
                                            (f.units() == Units::Meters ? "meters" : "feet") +
                                            " above " + std::string(datumFullName(f.display.datum));
    std::string out = "<header><h1>" + escapeMarkup(s.name) + "</h1><p>" +
                      (s.isCurrent() ? "Tidal current predictions" : "Tide predictions") +
                      " &middot; " + first + " to " + last + " &middot; " + units +
                      " &middot; times " + escapeMarkup(f.clock.name()) + "</p>" +
                      factsList(h, s, f.display.datum);
    return out + "</header>\n";
}

// The style element is left open on purpose: tablePage adds the @page rule, which depends on the
// paper, and then closes it. The table-header-group rule repeats the column heads on each printed
// page.
constexpr const char *style = R"(<style>
html,body{margin:0;background:#fff;color:#1d1a12}
body{font-family:"DejaVu Sans","Liberation Sans",Arial,sans-serif;font-size:10pt;padding:10px}
h1{font-size:15pt;margin:0 0 2px}
header p{margin:0 0 4px;color:#4a4028}
dl.facts{margin:0 0 6px;display:flex;flex-wrap:wrap;gap:0 14px;font-size:8pt;color:#4a4028}
dl.facts div{display:flex;gap:4px}dl.facts dt{font-weight:bold}dl.facts dd{margin:0}
table{width:100%;border-collapse:collapse;table-layout:fixed}
th,td{border:1px solid #b9ad8c;padding:2px 4px;vertical-align:top;font-size:9pt;line-height:1.25}
th{background:#efe7d2;text-align:left}
td.day{white-space:nowrap;font-weight:bold}
tr:nth-child(even) td{background:#faf7ef}
thead{display:table-header-group}
tr{break-inside:avoid;page-break-inside:avoid}
footer{margin-top:4px;font-size:7.5pt;color:#6b5f42}
@media print{body{padding:0}th,td{font-size:8pt;padding:1px 3px}
 tr:nth-child(even) td{background:#f4f1e8;-webkit-print-color-adjust:exact;print-color-adjust:exact}
 th{-webkit-print-color-adjust:exact;print-color-adjust:exact}}
)";

} // namespace

std::string tablePage(const Harmonics &h, const Forecast &f, Paper paper)
{
    using namespace std::chrono;
    const Station &s = *f.station;
    const HourClock hc = f.display.clock;
    // Cuts off the last word of eventTime's text. Without a space rfind gives npos, and substr
    // then keeps the whole text.
    const auto timeOnly = [&](sys_seconds t) {
        const std::string text = eventTime(f.clock, t, hc);
        return text.substr(0, text.rfind(' '));
    };

    // The instant is moved to local time before it is floored: 03:30 UTC on a clock five hours
    // behind belongs to the day before.
    const auto dayOf = [&](sys_seconds t) { return floor<std::chrono::days>(f.clock.local(t)); };
    std::map<local_days, DayRow> days;
    // Naming the key is enough to make an empty row, so days without events are still printed. The
    // map keeps the rows in date order, whatever order the events come in.
    for (auto d = dayOf(f.from); d <= dayOf(f.to - seconds{1}); d += std::chrono::days{1})
        days[d];
    for (const auto &e : f.tides) {
        // The day is taken from shownInstant rather than the raw time, so an event that it carries
        // over midnight stands in the row of the day it is shown on.
        auto &cells = days[dayOf(shownInstant(e.time))].cells[columnOf(e.kind)];
        const bool weakest = e.kind == TideEventKind::MinFlood || e.kind == TideEventKind::MinEbb;
        // A slack has only its time. Weak maxima are marked "min", as they share a column with the
        // strong ones.
        cells.push_back(timeOnly(e.time) +
                        (e.kind == TideEventKind::Slack
                             ? std::string()
                             : " <b>" + formatValue(e.value, f.units()) + "</b>") +
                        (weakest ? " min" : ""));
    }
    for (const auto &e : f.sky) {
        // Two questions sort the four kinds: sun or moon picks the column, rise or set the word. A
        // moonset answers no to both and goes to column 4 as "set".
        const bool sun =
            e.kind == astro::RiseSetKind::Sunrise || e.kind == astro::RiseSetKind::Sunset;
        const bool rise =
            e.kind == astro::RiseSetKind::Sunrise || e.kind == astro::RiseSetKind::Moonrise;
        days[dayOf(shownInstant(e.time))].cells[sun ? 3 : 4].push_back(
            std::string(rise ? "rise " : "set ") + timeOnly(e.time));
    }

    const char *size = paper == Paper::A4 ? "A4" : "letter";
    std::string out = "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n"
                      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
                      "<title>" +
                      escapeMarkup(s.name) + " &ndash; tide table</title>\n" + style +
                      "@page{size:" + size +
                      " portrait;margin:12mm 11mm}\n</style></head><body>\n" + header(h, f);
    // The columns without a width share what is left: 58% among three for a current, 54% between
    // two for a tide. The col and th counts must both match tideColumns plus the day, sun and
    // moon.
    out += s.isCurrent() ? "<table><colgroup><col style=\"width:16%\"><col><col><col><col "
                           "style=\"width:13%\"><col style=\"width:13%\"></colgroup><thead><tr>"
                           "<th>Day</th><th>Slack</th><th>Max flood</th><th>Max ebb</th>"
                         : "<table><colgroup><col style=\"width:16%\"><col><col><col "
                           "style=\"width:15%\"><col style=\"width:15%\"></colgroup><thead><tr>"
                           "<th>Day</th><th>High</th><th>Low</th>";
    out += "<th>Sun</th><th>Moon</th></tr></thead>\n<tbody>\n";
    const int tideColumns = s.isCurrent() ? 3 : 2;
    for (const auto &[day, row] : days) {
        // The day count is carried over unchanged into the date library's type, so the local date
        // is printed as it stands, with no zone shift.
        out += "<tr><td class=\"day\">" +
               date::format("%a %d %b %Y", date::sys_days{day.time_since_epoch()}) + "</td>";
        for (int c = 0; c < tideColumns; ++c)
            out += "<td>" + cellLines(row.cells[c]) + "</td>";
        // Sun and moon keep their fixed places 3 and 4 in the row, whichever number of tide
        // columns came before them.
        out += "<td>" + cellLines(row.cells[3]) + "</td><td>" + cellLines(row.cells[4]) +
               "</td></tr>\n";
    }
    out += "</tbody></table>\n<footer>Predictions from harmonic constants; not for navigation."
           "</footer>\n</body></html>\n";
    return out;
}

} // namespace marlune::tide
