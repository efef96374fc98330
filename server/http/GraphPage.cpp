#include "http/GraphPage.h"

#include "http/GraphScale.h"
#include "http/StationFacts.h"
#include "http/Text.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <date/date.h>

namespace marlune::tide {

namespace {

using std::chrono::seconds;
using std::chrono::sys_seconds;

// The plot fills whatever box the page gives it, so nothing is drawn at a fixed size:
// the curve, bands and grid lie in a stretched 1000 x 1000 plane (strokes keep their
// width), and the labels and marks in a plane of their own measured in percent of the
// plot, offset in CSS pixels, so that text keeps its size at every width. The plot's
// margins in the page hold the value labels (left), the day labels (top) and the hours.
constexpr double P = 1000; // the stretched plane's side
// Event labels this close to a side of the plot (percent) start or end at their mark.
constexpr double edgeZone = 12;

// Colours chosen to sit beside the app's sand (#C3B590) and brown-gold (#836208).
constexpr const char *ink = "#3a2f14";
constexpr const char *muted = "#7a6a45";
constexpr const char *water = "#1f6f86";
constexpr const char *night = "#24466d";
constexpr const char *nowColour = "#c2410c";
constexpr const char *observedColour = "#1b3a57";

[[gnu::format(printf, 2, 3)]] void add(std::string &out, const char *f, ...)
{
    char buf[512];
    va_list args;
    va_start(args, f);
    const int n = std::vsnprintf(buf, sizeof buf, f, args);
    va_end(args);
    if (n > 0)
        out.append(buf, std::min<std::size_t>(static_cast<std::size_t>(n), sizeof buf - 1));
}

double secs(sys_seconds t)
{
    return static_cast<double>(t.time_since_epoch().count());
}

struct Frame
{
    Scale x; // seconds since epoch -> percent of the plot's width
    Scale y; // value -> percent of the plot's height, from the top
    Ticks ticks;
};

/** Local hour "3 AM", "noon", "9 PM" at a tick; "03:00", "21:00" on the 24-hour clock. */
std::string hourLabel(int hour, HourClock clock)
{
    if (clock == HourClock::TwentyFour) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "%02d:00", hour);
        return buf;
    }
    if (hour == 0)
        return "midnight";
    if (hour == 12)
        return "noon";
    return std::to_string(hour % 12) + (hour < 12 ? " AM" : " PM");
}

/** Hours between labelled grid lines for a span of days. */
int hourStep(double days)
{
    if (days <= 2.01)
        return 3;
    if (days <= 4.01)
        return 6;
    if (days <= 8.01)
        return 12;
    return 24;
}

void nightBands(std::string &out, const Forecast &f, const Frame &fr)
{
    // Night runs from each sunset to the next sunrise; the span's ends close open bands.
    std::vector<std::pair<double, double>> bands;
    double start = -1;
    bool first = true;
    for (const auto &e : f.sky) {
        if (e.kind == astro::RiseSetKind::Sunset) {
            start = secs(e.time);
            first = false;
        } else if (e.kind == astro::RiseSetKind::Sunrise) {
            if (start >= 0 || first)
                bands.emplace_back(start >= 0 ? start : secs(f.from), secs(e.time));
            start = -1;
            first = false;
        }
    }
    if (start >= 0)
        bands.emplace_back(start, secs(f.to));
    for (const auto &[a, b] : bands)
        add(out, R"(<rect x="%.1f" y="0" width="%.1f" height="%.0f" fill="%s" opacity="0.13"/>)",
            fr.x(a) * 10, (fr.x(b) - fr.x(a)) * 10, P, night);
}

void valueGrid(std::string &plane, std::string &marks, const Forecast &f, const Frame &fr)
{
    const char *unit = unitLabel(f.units());
    for (const double v : fr.ticks.values) {
        const double y = fr.y(v);
        const bool zero = v == 0;
        add(plane, R"(<line x1="0" x2="%.0f" y1="%.1f" y2="%.1f" stroke="%s" stroke-width="%s"/>)",
            P, y * 10, y * 10, zero ? muted : "#d8ccb0", zero ? "1.5" : "1");
        const int decimals = fr.ticks.step >= 1 ? 0 : fr.ticks.step >= 0.1 ? 1 : 2;
        // Value labels stand left of the plot, clear of its axis.
        add(marks,
            R"(<text x="0" y="%.2f%%" dx="-10" dy="5" class="axis" text-anchor="end">%.*f %s</text>)",
            y, decimals, v, unit);
    }
}

/** Hour labels drop out on narrow pages (the page's style hides these classes). */
const char *hourClass(int hour)
{
    return hour % 12 == 0 ? "axis" : hour % 6 == 0 ? "axis h6" : "axis h3";
}

void timeGrid(std::string &plane, std::string &marks, const Forecast &f, const Frame &fr)
{
    using namespace std::chrono;
    const double days = (secs(f.to) - secs(f.from)) / 86400.0;
    const int every = hourStep(days);
    const int dayLabelEvery = std::max(1, static_cast<int>(std::ceil(days / 7)));
    const char *dayFormat = days > 4.01 ? "%d %b" : "%a %d %b";
    int dayIndex = 0;
    // Walk in quarter hours so that zones with half-hour offsets still meet whole local hours.
    for (sys_seconds t = f.from; t < f.to; t += minutes{15}) {
        const auto local = f.clock.local(t);
        const auto day = floor<std::chrono::days>(local);
        const hh_mm_ss hms{local - day};
        if (hms.minutes().count() != 0)
            continue;
        const int hour = static_cast<int>(hms.hours().count());
        const double x = fr.x(secs(t));
        if (hour == 0 || t == f.from) {
            add(plane,
                R"(<line x1="%.1f" x2="%.1f" y1="0" y2="%.0f" stroke="%s" stroke-width="1.5"/>)",
                x * 10, x * 10, P, muted);
            if (dayIndex++ % dayLabelEvery == 0) {
                const std::string label =
                    date::format(dayFormat, date::local_seconds{local.time_since_epoch()});
                add(marks, R"(<text x="%.2f%%" y="0" dx="6" dy="-12" class="day">%s</text>)", x,
                    label.c_str());
            }
        } else if (hour % every == 0) {
            add(plane, R"(<line x1="%.1f" x2="%.1f" y1="0" y2="%.0f" stroke="#e4dac3"/>)", x * 10,
                x * 10, P);
        }
        // The first and last labels would stand half outside the plot.
        if (every < 24 && hour % every == 0 && x > 2 && x < 98)
            add(marks,
                R"(<text x="%.2f%%" y="100%%" dy="24" class="%s" text-anchor="middle">%s</text>)",
                x, hourClass(hour), hourLabel(hour, f.display.clock).c_str());
    }
}

void curve(std::string &out, const std::vector<CurvePoint> &points, const Frame &fr, double base)
{
    if (points.empty())
        return;
    std::string line;
    for (const auto &p : points)
        add(line, "%s%.1f,%.1f", line.empty() ? "M" : " L", fr.x(secs(p.time)) * 10,
            fr.y(p.value) * 10);
    // The path is long: append it directly rather than through the fixed-size formatter.
    std::string closing;
    const double baseY = fr.y(base) * 10;
    add(closing, " L%.1f,%.1f L%.1f,%.1f Z", fr.x(secs(points.back().time)) * 10, baseY,
        fr.x(secs(points.front().time)) * 10, baseY);
    out += "<path d=\"" + line + closing + "\" fill=\"url(#water)\"/>";
    out += "<path d=\"" + line + "\" fill=\"none\" stroke=\"" + water +
           "\" stroke-width=\"3\" stroke-linejoin=\"round\"/>";
}

void eventMarks(std::string &out, const Forecast &f, const Frame &fr, bool labels)
{
    for (const auto &e : f.tides) {
        const double x = fr.x(secs(e.time)), y = fr.y(e.value);
        // Near a side the label starts or ends at its mark, never over the axis.
        const char *anchor = x < edgeZone ? "start" : x > 100 - edgeZone ? "end" : "middle";
        const double shift = x < edgeZone ? 4 : x > 100 - edgeZone ? -4 : 0;
        // Labels go above a peak and below a trough; a weakening ebb is a peak of the curve.
        const bool up = e.kind == TideEventKind::HighTide || e.kind == TideEventKind::MaxFlood ||
                        e.kind == TideEventKind::MinEbb;
        const bool slack = e.kind == TideEventKind::Slack;
        add(out,
            R"(<circle cx="%.2f%%" cy="%.2f%%" r="%s" fill="%s" stroke="#fffaf0" stroke-width="2"/>)",
            x, y, slack ? "4" : "6", slack ? muted : ink);
        if (!labels || slack)
            continue;
        const std::string time = eventTime(f.clock, e.time, f.display.clock);
        const std::string shortTime = time.substr(0, time.rfind(' '));
        // Above a high or a flood: value over time; below a low or an ebb: time over value.
        const bool valueFirst = up;
        const std::string first =
            valueFirst ? formatValue(e.value, f.units()) : escapeMarkup(shortTime);
        const std::string second =
            valueFirst ? escapeMarkup(shortTime) : formatValue(e.value, f.units());
        add(out,
            R"(<text x="%.2f%%" y="%.2f%%" dx="%.0f" dy="%s" class="ev" text-anchor="%s"><tspan class="%s">%s</tspan><tspan x="%.2f%%" dx="%.0f" dy="19" class="%s">%s</tspan></text>)",
            x, y, shift, up ? "-34" : "28", anchor, valueFirst ? "evv" : "evt", first.c_str(), x,
            shift, valueFirst ? "evt" : "evv", second.c_str());
    }
}

void sunTimes(std::string &out, const Forecast &f, const Frame &fr)
{
    for (const auto &e : f.sky) {
        const bool rise = e.kind == astro::RiseSetKind::Sunrise;
        if (!rise && e.kind != astro::RiseSetKind::Sunset)
            continue;
        const std::string time = eventTime(f.clock, e.time, f.display.clock);
        const double x = fr.x(secs(e.time));
        const char *anchor = x < edgeZone ? "start" : x > 100 - edgeZone ? "end" : "middle";
        add(out,
            R"(<text x="%.2f%%" y="100%%" dx="%s" dy="-10" class="sun" text-anchor="%s">%s %s</text>)",
            x,
            x < edgeZone         ? "4"
            : x > 100 - edgeZone ? "-4"
                                 : "0",
            anchor, rise ? "&#9728;&#8593;" : "&#9728;&#8595;",
            escapeMarkup(time.substr(0, time.rfind(' '))).c_str());
    }
}

void nowLine(std::string &out, const Forecast &f, const Frame &fr, sys_seconds now)
{
    if (now < f.from || now >= f.to)
        return;
    const double x = fr.x(secs(now));
    add(out,
        R"(<line x1="%.2f%%" x2="%.2f%%" y1="0" y2="100%%" stroke="%s" stroke-width="2" stroke-dasharray="6 4"/>)",
        x, x, nowColour);
    add(out,
        R"svg(<g transform="translate(-24 6)"><rect x="%.2f%%" y="0" width="48" height="22" rx="11" fill="%s"/></g>)svg",
        x, nowColour);
    add(out, R"(<text x="%.2f%%" y="0" dy="22" class="now" text-anchor="middle">now</text>)", x);
}

// A place for the water level observed, on the graph's units and datum, with the plane's
// scale: the app draws it once it has it (the page holds no script and the server asks no one).
void observedLine(std::string &out, const Forecast &f, const Frame &fr)
{
    if (f.station->isCurrent())
        return;
    add(out,
        R"(<path id="observed" d="" fill="none" stroke="%s" stroke-width="3" stroke-dasharray="2 5" stroke-linecap="round" data-t0="%.0f" data-t1="%.0f" data-v0="%.6g" data-v1="%.6g"/>)",
        observedColour, secs(f.from), secs(f.to), fr.ticks.lo, fr.ticks.hi);
}

std::string header(const Forecast &f)
{
    const Station &s = *f.station;
    std::string kind = s.isCurrent() ? "Tidal current" : "Tide";
    std::string facts;
    if (const std::string datum = heightDatum(f); !datum.empty())
        facts += "Heights above " + escapeMarkup(datum) + " &middot; ";
    facts += s.isCurrent() ? "speed in knots, flood positive"
                           : std::string("in ") + (f.units() == Units::Meters ? "meters" : "feet");
    if (const std::string directions = streamDirections(f); !directions.empty())
        facts += " (" + escapeMarkup(directions) + ")";
    facts += " &middot; times " + escapeMarkup(f.clock.name()) + " (" +
             escapeMarkup(f.clock.abbreviation(f.from)) + ")";
    std::string h =
        "<header><h1>" + escapeMarkup(s.name) + "</h1><p>" + kind + " &middot; " + facts + "</p>";
    if (f.reference)
        h += "<p class=\"ref\">Subordinate station: times and heights corrected from " +
             escapeMarkup(f.reference->name) + "</p>";
    return h + "</header>\n";
}

Frame frameFor(const Forecast &f, const std::vector<CurvePoint> &points)
{
    double lo = 0, hi = 0;
    bool any = false;
    for (const auto &p : points) {
        lo = any ? std::min(lo, p.value) : p.value;
        hi = any ? std::max(hi, p.value) : p.value;
        any = true;
    }
    if (f.station->isCurrent()) {
        lo = std::min(lo, 0.0);
        hi = std::max(hi, 0.0);
    }
    // Headroom for the labels above highs and below lows.
    const double pad = (hi - lo) * 0.45 + 0.05;
    Ticks t = niceTicks(lo - pad, hi + pad, 8);
    return {Scale{secs(f.from), secs(f.to), 0, 100}, Scale{t.lo, t.hi, 100, 0}, std::move(t)};
}

// The page fills its view: the header takes what it needs and the plot the rest, at
// least most of the view's height, inside margins for its labels; the footer and the
// station's facts follow below. Sizes are CSS pixels, readable at arm's length.
constexpr const char *style = R"(<style>
html,body{margin:0;height:100%;background:#faf6ec;color:#3a2f14}
body{font-family:"DejaVu Sans","Liberation Sans",Arial,sans-serif;box-sizing:border-box;
 padding:12px 16px 8px;display:flex;flex-direction:column;overflow-y:auto}
body::-webkit-scrollbar{display:none}
header h1{font-size:26px;margin:0 0 4px;color:#3a2f14}
header p{margin:0;font-size:17px;color:#6b5a33}
header p.ref{margin-top:2px;font-style:italic}
.card{margin-top:10px;background:#fffdf7;border:1px solid #ddcfae;border-radius:10px;
 box-shadow:0 1px 3px rgba(80,60,10,.12);flex:1 0 auto;min-height:max(300px,62vh);position:relative}
.plot{position:absolute;left:104px;right:18px;top:42px;bottom:44px}
.plot svg{position:absolute;left:0;top:0;width:100%;height:100%;overflow:visible}
.plot path,.plot line,.plot rect.frame{vector-effect:non-scaling-stroke}
.axis{font-size:16px;fill:#6b5a33}
.day{font-size:18px;font-weight:bold;fill:#3a2f14}
.ev{font-size:17px;fill:#3a2f14}
.evv{font-weight:bold}
.sun{font-size:15px;fill:#4b5b6a}
.now{font-size:15px;font-weight:bold;fill:#fff}
footer{margin-top:8px;font-size:15px;color:#6b5a33}
dl.facts{margin:8px 0 0;display:flex;flex-wrap:wrap;gap:2px 16px;font-size:15px;color:#6b5a33}
dl.facts div{display:flex;gap:4px}dl.facts dt{font-weight:bold}dl.facts dd{margin:0}
.key{display:inline-block;width:16px;height:12px;vertical-align:-1px;margin:0 4px 0 12px}
@media (max-width:1100px){.h3{display:none}}
@media (max-width:640px){.h6{display:none}}
@media (max-height:520px){header p,footer{display:none}header h1{font-size:20px}
 .card{margin-top:4px}.plot{top:34px;bottom:36px}}
</style>)";

} // namespace

std::string graphPage(const Harmonics &h, const Forecast &f, sys_seconds now)
{
    const double span = secs(f.to) - secs(f.from);
    const auto step = seconds{std::max<long long>(300, static_cast<long long>(span / 1200))};
    auto points = predictCurve(h, *f.station, f.from, f.to, step);
    for (auto &p : points)
        p.value = f.display.shown(*f.station, p.value);
    const Frame fr = frameFor(f, points);
    const bool labels = span <= 4 * 86400.0 + 7200;

    std::string out = "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n"
                      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
                      "<title>" +
                      escapeMarkup(f.station->name) + " &ndash; tide graph</title>\n" + style +
                      "</head><body>\n" + header(f) + "<div class=\"card\">";
    std::string plane, marks;
    add(plane,
        R"(<defs><linearGradient id="water" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="%s" stop-opacity="0.55"/><stop offset="1" stop-color="%s" stop-opacity="0.12"/></linearGradient></defs>)",
        water, water);
    nightBands(plane, f, fr);
    valueGrid(plane, marks, f, fr);
    timeGrid(plane, marks, f, fr);
    curve(plane, points, fr, f.station->isCurrent() ? 0.0 : fr.ticks.lo);
    add(plane,
        R"(<rect class="frame" x="0" y="0" width="%.0f" height="%.0f" fill="none" stroke="#cdbf9c"/>)",
        P, P);
    observedLine(plane, f, fr);
    if (labels)
        sunTimes(marks, f, fr);
    nowLine(marks, f, fr, now);
    eventMarks(marks, f, fr, labels);
    add(out, R"(<div class="plot" role="img" aria-label="%s">)",
        escapeMarkup(f.station->name).c_str());
    add(out, R"(<svg viewBox="0 0 %.0f %.0f" preserveAspectRatio="none" aria-hidden="true">)", P,
        P);
    out += plane + "</svg><svg aria-hidden=\"true\">" + marks + "</svg></div>";
    out +=
        "</div>\n<footer><span class=\"key\" "
        "style=\"background:#1b3a57;opacity:.25\"></span>night"
        "<span class=\"key\" style=\"background:#1f6f86;opacity:.6\"></span>predicted " +
        std::string(f.station->isCurrent() ? "current" : "tide") +
        (f.station->isCurrent() ? ""
                                : "<span id=\"observedKey\" hidden><span class=\"key\" "
                                  "style=\"background:#1b3a57;height:3px;vertical-align:3px\">"
                                  "</span>observed</span>") +
        "<span class=\"key\" style=\"background:#c2410c;height:3px;vertical-align:3px\"></span>now"
        " &middot; Predictions from harmonic constants; not for navigation.<br>"
        "Harmonic constants: NOAA (public domain), from the Neaps tide database (MIT) and the "
        "xtide-data harmonics file. Some station names use place names from GeoNames (CC BY 4.0) "
        "and OpenStreetMap contributors (ODbL).</footer>\n" +
        factsList(h, *f.station, f.display.datum) + "</body></html>\n";
    return out;
}

} // namespace marlune::tide
