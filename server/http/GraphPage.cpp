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

// Drawing area in SVG units; the SVG scales to the page width.
constexpr double W = 1280, H = 520;
constexpr double left = 62, right = 22, top = 40, bottom = 42;

// Colours chosen to sit beside the app's sand (#C3B590) and brown-gold (#836208).
constexpr const char *ink = "#3a2f14";
constexpr const char *muted = "#7a6a45";
constexpr const char *water = "#1f6f86";
constexpr const char *night = "#24466d";
constexpr const char *nowColour = "#c2410c";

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
    Scale x; // seconds since epoch -> SVG x
    Scale y; // value -> SVG y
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
        add(out, R"(<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" fill="%s" opacity="0.13"/>)",
            fr.x(a), top, fr.x(b) - fr.x(a), H - top - bottom, night);
}

void valueGrid(std::string &out, const Forecast &f, const Frame &fr)
{
    const char *unit = unitLabel(f.units());
    for (const double v : fr.ticks.values) {
        const double y = fr.y(v);
        const bool zero = v == 0;
        add(out, R"(<line x1="%.1f" x2="%.1f" y1="%.1f" y2="%.1f" stroke="%s" stroke-width="%s"/>)",
            left, W - right, y, y, zero ? muted : "#d8ccb0", zero ? "1.2" : "1");
        const int decimals = fr.ticks.step >= 1 ? 0 : fr.ticks.step >= 0.1 ? 1 : 2;
        add(out, R"(<text x="%.1f" y="%.1f" class="axis" text-anchor="end">%.*f %s</text>)",
            left - 8, y + 4, decimals, v, unit);
    }
}

void timeGrid(std::string &out, const Forecast &f, const Frame &fr)
{
    using namespace std::chrono;
    const double days = (secs(f.to) - secs(f.from)) / 86400.0;
    const int every = hourStep(days);
    const int dayLabelEvery = days > 16 ? 2 : 1;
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
            add(out,
                R"(<line x1="%.1f" x2="%.1f" y1="%.1f" y2="%.1f" stroke="%s" stroke-width="1.5"/>)",
                x, x, top - 6, H - bottom, muted);
            if (dayIndex++ % dayLabelEvery == 0) {
                const std::string label =
                    date::format("%a %d %b", date::local_seconds{local.time_since_epoch()});
                add(out, R"(<text x="%.1f" y="%.1f" class="day">%s</text>)", x + 6, top - 12,
                    label.c_str());
            }
        } else if (hour % every == 0) {
            add(out, R"(<line x1="%.1f" x2="%.1f" y1="%.1f" y2="%.1f" stroke="#e4dac3"/>)", x, x,
                top, H - bottom);
        }
        if (every < 24 && hour % every == 0)
            add(out, R"(<text x="%.1f" y="%.1f" class="axis" text-anchor="middle">%s</text>)", x,
                H - bottom + 18, hourLabel(hour, f.display.clock).c_str());
    }
}

void curve(std::string &out, const std::vector<CurvePoint> &points, const Frame &fr, double base)
{
    if (points.empty())
        return;
    std::string line;
    for (const auto &p : points)
        add(line, "%s%.1f,%.1f", line.empty() ? "M" : " L", fr.x(secs(p.time)), fr.y(p.value));
    // The path is long: append it directly rather than through the fixed-size formatter.
    std::string closing;
    const double baseY = fr.y(base);
    add(closing, " L%.1f,%.1f L%.1f,%.1f Z", fr.x(secs(points.back().time)), baseY,
        fr.x(secs(points.front().time)), baseY);
    out += "<path d=\"" + line + closing + "\" fill=\"url(#water)\"/>";
    out += "<path d=\"" + line + "\" fill=\"none\" stroke=\"" + water +
           "\" stroke-width=\"2.6\" stroke-linejoin=\"round\"/>";
}

void eventMarks(std::string &out, const Forecast &f, const Frame &fr, bool labels)
{
    for (const auto &e : f.tides) {
        const double x = fr.x(secs(e.time)), y = fr.y(e.value);
        const double labelX = std::clamp(x, left + 34, W - right - 34); // keep clear of the axis
        // Labels go above a peak and below a trough; a weakening ebb is a peak of the curve.
        const bool up = e.kind == TideEventKind::HighTide || e.kind == TideEventKind::MaxFlood ||
                        e.kind == TideEventKind::MinEbb;
        const bool slack = e.kind == TideEventKind::Slack;
        add(out,
            R"(<circle cx="%.1f" cy="%.1f" r="%s" fill="%s" stroke="#fffaf0" stroke-width="1.5"/>)",
            x, y, slack ? "3" : "4.5", slack ? muted : ink);
        if (!labels || slack)
            continue;
        const double ty = up ? y - 24 : y + 20;
        const std::string time = eventTime(f.clock, e.time, f.display.clock);
        const std::string shortTime = time.substr(0, time.rfind(' '));
        add(out,
            R"(<text x="%.1f" y="%.1f" class="ev" text-anchor="middle">%s<tspan x="%.1f" dy="14" class="evv">%s</tspan></text>)",
            labelX, ty, escapeMarkup(shortTime).c_str(), labelX,
            formatValue(e.value, f.units()).c_str());
    }
}

void sunTimes(std::string &out, const Forecast &f, const Frame &fr)
{
    for (const auto &e : f.sky) {
        const bool rise = e.kind == astro::RiseSetKind::Sunrise;
        if (!rise && e.kind != astro::RiseSetKind::Sunset)
            continue;
        const std::string time = eventTime(f.clock, e.time, f.display.clock);
        add(out, R"(<text x="%.1f" y="%.1f" class="sun" text-anchor="middle">%s %s</text>)",
            fr.x(secs(e.time)), H - bottom - 8, rise ? "&#9728;&#8593;" : "&#9728;&#8595;",
            escapeMarkup(time.substr(0, time.rfind(' '))).c_str());
    }
}

void nowLine(std::string &out, const Forecast &f, const Frame &fr, sys_seconds now)
{
    if (now < f.from || now >= f.to)
        return;
    const double x = fr.x(secs(now));
    add(out,
        R"(<line x1="%.1f" x2="%.1f" y1="%.1f" y2="%.1f" stroke="%s" stroke-width="2" stroke-dasharray="6 4"/>)",
        x, x, top, H - bottom, nowColour);
    add(out, R"(<rect x="%.1f" y="%.1f" width="40" height="18" rx="9" fill="%s"/>)", x - 20,
        top + 4, nowColour);
    add(out, R"(<text x="%.1f" y="%.1f" class="now" text-anchor="middle">now</text>)", x, top + 17);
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
    const double pad = (hi - lo) * 0.22 + 0.05;
    Ticks t = niceTicks(lo - pad, hi + pad, 8);
    return {Scale{secs(f.from), secs(f.to), left, W - right}, Scale{t.lo, t.hi, H - bottom, top},
            std::move(t)};
}

constexpr const char *style = R"(<style>
html,body{margin:0;background:#faf6ec;color:#3a2f14}
body{font-family:"DejaVu Sans","Liberation Sans",Arial,sans-serif;padding:12px 16px 8px}
header h1{font-size:22px;margin:0 0 4px;color:#3a2f14}
header p{margin:0;font-size:14px;color:#6b5a33}
header p.ref{margin-top:2px;font-style:italic}
.card{margin-top:10px;background:#fffdf7;border:1px solid #ddcfae;border-radius:10px;
 box-shadow:0 1px 3px rgba(80,60,10,.12);padding:4px 6px}
svg{display:block;width:100%;height:auto}
.axis{font-size:13px;fill:#7a6a45}
.day{font-size:15px;font-weight:bold;fill:#3a2f14}
.ev{font-size:13px;fill:#3a2f14}
.evv{font-weight:bold}
.sun{font-size:12px;fill:#5b6b7a}
.now{font-size:12px;font-weight:bold;fill:#fff}
footer{margin-top:6px;font-size:12px;color:#7a6a45}
dl.facts{margin:8px 0 0;display:flex;flex-wrap:wrap;gap:2px 16px;font-size:12px;color:#6b5a33}
dl.facts div{display:flex;gap:4px}dl.facts dt{font-weight:bold}dl.facts dd{margin:0}
.key{display:inline-block;width:14px;height:10px;vertical-align:-1px;margin:0 4px 0 12px}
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
    add(out, R"(<svg viewBox="0 0 %.0f %.0f" role="img" aria-label="%s">)", W, H,
        escapeMarkup(f.station->name).c_str());
    add(out,
        R"(<defs><linearGradient id="water" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="%s" stop-opacity="0.55"/><stop offset="1" stop-color="%s" stop-opacity="0.12"/></linearGradient></defs>)",
        water, water);
    nightBands(out, f, fr);
    valueGrid(out, f, fr);
    timeGrid(out, f, fr);
    curve(out, points, fr, f.station->isCurrent() ? 0.0 : fr.ticks.lo);
    if (labels)
        sunTimes(out, f, fr);
    nowLine(out, f, fr, now);
    eventMarks(out, f, fr, labels);
    add(out, R"(<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" fill="none" stroke="#cdbf9c"/>)",
        left, top, W - left - right, H - top - bottom);
    out +=
        "</svg></div>\n<footer><span class=\"key\" "
        "style=\"background:#1b3a57;opacity:.25\"></span>night"
        "<span class=\"key\" style=\"background:#1f6f86;opacity:.6\"></span>predicted " +
        std::string(f.station->isCurrent() ? "current" : "tide") +
        "<span class=\"key\" style=\"background:#c2410c;height:3px;vertical-align:3px\"></span>now"
        " &middot; Predictions from harmonic constants; not for navigation.<br>"
        "Harmonic constants: NOAA (public domain), from the Neaps tide database (MIT) and the "
        "xtide-data harmonics file. Some station names use place names from GeoNames (CC BY 4.0) "
        "and OpenStreetMap contributors (ODbL).</footer>\n" +
        factsList(h, *f.station) + "</body></html>\n";
    return out;
}

} // namespace marlune::tide
