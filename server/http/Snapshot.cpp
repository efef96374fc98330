#include "http/Snapshot.h"

#include "engine/StationDays.h"
#include "http/Forecast.h"
#include "http/Json.h"
#include "http/SideWork.h"
#include "http/StationFacts.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace marlune::tide {

namespace {

using namespace std::chrono;

// The trend compares the value now with the value this much later.
constexpr minutes trendStep{5};
// Boxes of this many stations are split between this thread and the shared helpers: handing
// over costs microseconds, a thousand stations about a quarter of a millisecond. A station
// whose day is not known yet counts as many: its events are found first.
constexpr std::size_t sideWorkFrom = 1000;
constexpr std::size_t unknownWeight = 50;
constexpr std::size_t sideWorkParts = 2;

bool inBox(const SnapshotQuery &q, const Station &s)
{
    if (s.latitude < q.south || s.latitude > q.north)
        return false;
    return q.west <= q.east ? s.longitude >= q.west && s.longitude <= q.east
                            : s.longitude >= q.west || s.longitude <= q.east;
}

/** Degrees to five decimals, as printf's "%.5f" writes them. */
void appendDegrees(std::string &out, double d)
{
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, d, std::chars_format::fixed, 5);
    out.append(text, written.ptr);
}

/** `width` digits of `n`, zeros first. */
char *digits(char *p, long long n, int width)
{
    for (int i = width - 1; i >= 0; --i, n /= 10)
        p[i] = static_cast<char>('0' + n % 10);
    return p + width;
}

void appendUtc(std::string &out, sys_seconds t)
{
    // By hand: printf would cost more than the station's value.
    const auto day = floor<days>(t);
    const year_month_day ymd{day};
    const hh_mm_ss hms{t - day};
    char text[32];
    char *p = digits(text, int(ymd.year()), 4);
    *p++ = '-';
    p = digits(p, unsigned(ymd.month()), 2);
    *p++ = '-';
    p = digits(p, unsigned(ymd.day()), 2);
    *p++ = 'T';
    p = digits(p, hms.hours().count(), 2);
    *p++ = ':';
    p = digits(p, hms.minutes().count(), 2);
    *p++ = ':';
    p = digits(p, hms.seconds().count(), 2);
    *p++ = 'Z';
    out.append(text, p);
}

// Where a current's name gives its depth: "(depth 15 ft)" the depth, "(bin 6)" below the
// station's own unsuffixed name. The name without it is the station all its depths share.
struct Depth
{
    std::string_view station;
    double rank = 0;
};

Depth depthOf(std::string_view name)
{
    const auto open = name.rfind(" (");
    if (open == std::string_view::npos || !name.ends_with(')'))
        return {name, 0};
    const std::string_view inside = name.substr(open + 2, name.size() - open - 3);
    const auto number = [&](std::size_t from) {
        return std::strtod(std::string(inside.substr(from)).c_str(), nullptr);
    };
    if (inside.starts_with("depth "))
        return {name.substr(0, open), number(6)};
    if (inside.starts_with("bin "))
        return {name.substr(0, open), 1e6 + number(4)};
    return {name, 0};
}

/** The way a current sets, flood or ebb, with its direction where the data gives one. */
std::string setText(const Harmonics &h, const Station &s, bool flood)
{
    std::string text = flood ? R"(,"set":"flood")" : R"(,"set":"ebb")";
    if (const auto deg = setDirection(h, s, flood))
        text += R"(,"direction":)" + std::to_string(std::lround(*deg));
    return text;
}

} // namespace

Snapshots::Snapshots(const Harmonics &h) : h_(h), days_(h)
{
    ends_.reserve(h.stations.size());
    for (const Station &s : h.stations) {
        text_ += R"({"station":")";
        text_ += escapeJson(s.name);
        text_ += R"(","id":")";
        text_ += escapeJson(s.stationId);
        text_ += s.isCurrent() ? R"(","kind":"current","lat":)" : R"(","kind":"tide","lat":)";
        appendDegrees(text_, s.latitude);
        text_ += R"(,"lon":)";
        appendDegrees(text_, s.longitude);
        text_ += ',';
        Ends e{};
        e.head = static_cast<std::uint32_t>(text_.size());
        if (s.isCurrent())
            text_ += setText(h, s, true);
        e.flood = static_cast<std::uint32_t>(text_.size());
        if (s.isCurrent())
            text_ += setText(h, s, false);
        e.ebb = static_cast<std::uint32_t>(text_.size());
        ends_.push_back(e);
    }

    // The currents of a station's depths, shallowest first.
    std::unordered_map<std::string_view, std::vector<std::pair<double, std::uint32_t>>> depths;
    for (std::size_t i = 0; i < h.stations.size(); ++i) {
        if (h.stations[i].isCurrent()) {
            const Depth d = depthOf(h.stations[i].name);
            depths[d.station].emplace_back(d.rank, static_cast<std::uint32_t>(i));
        }
    }
    std::vector<std::vector<std::uint32_t>> shallower(h.stations.size());
    for (auto &[station, bins] : depths) {
        std::sort(bins.begin(), bins.end());
        for (std::size_t b = 0; b < bins.size(); ++b)
            for (std::size_t a = 0; a < b && bins[a].first < bins[b].first; ++a)
                shallower[bins[b].second].push_back(bins[a].second);
    }
    shallowerFrom_.reserve(h.stations.size() + 1);
    shallowerFrom_.push_back(0);
    for (const auto &bins : shallower) {
        shallower_.insert(shallower_.end(), bins.begin(), bins.end());
        shallowerFrom_.push_back(static_cast<std::uint32_t>(shallower_.size()));
    }
}

bool Snapshots::deeperInBox(std::size_t i, const SnapshotQuery &q) const
{
    // The atlas draws one arrow a station, its shallowest bin in the box; the others are marked.
    for (auto k = shallowerFrom_[i]; k < shallowerFrom_[i + 1]; ++k) {
        if (inBox(q, h_.stations[shallower_[k]]))
            return true;
    }
    return false;
}

void Snapshots::writeStation(std::string &out, std::size_t i, const StationDays::Day &day,
                             const DayInstant &now, const DayInstant &later, const Display &d,
                             bool deeper) const
{
    const Station &s = h_.stations[i];
    const StationDay &known = day.of(s);
    const Ends &e = ends_[i];
    const std::uint32_t first = i == 0 ? 0 : ends_[i - 1].ebb;
    const Units units = d.unitsAt(s);
    const double value = d.shown(s, known.valueAt(now));
    const double next = d.shown(s, known.valueAt(later));

    out.append(text_, first, e.head - first);
    out += R"("units":")";
    out += unitLabel(units);
    out += R"(","value":)";
    out += formatNumber(value, units);
    out += next >= value ? R"(,"trend":"rising")" : R"(,"trend":"falling")";
    if (s.isCurrent()) {
        if (value >= 0)
            out.append(text_, e.head, e.flood - e.head);
        else
            out.append(text_, e.flood, e.ebb - e.flood);
    }
    // Diurnal stations and weak currents can go the best part of two days without one.
    if (const TideEvent *event = known.nextAfter(now.t)) {
        out += R"(,"next":")";
        out += eventLabel(event->kind);
        out += R"(","nextTime":")";
        appendUtc(out, shownInstant(event->time));
        out += R"(","nextValue":)";
        out += formatNumber(d.shown(s, event->value), units);
    }
    if (deeper)
        out += R"(,"deeperBin":true)";
    out += '}';
}

std::string Snapshots::json(const SnapshotQuery &q, sys_seconds at) const
{
    const StationDays::Day day = days_.around(at);
    const DayInstant now = day.instant(at), later = day.instant(at + trendStep);
    std::vector<std::uint32_t> inside;
    std::size_t fixedBytes = 0, work = 0;
    for (std::size_t i = 0; i < h_.stations.size(); ++i) {
        if (inBox(q, h_.stations[i])) {
            inside.push_back(static_cast<std::uint32_t>(i));
            fixedBytes += ends_[i].ebb - (i == 0 ? 0 : ends_[i - 1].ebb);
            work += day.knows(h_.stations[i]) ? 1 : unknownWeight;
        }
    }
    // A box of a coast or more, or the first of a day for a bay or more, is written in parts
    // side by side, the helpers taking the later ones; the first is written after the answer's
    // head, and the others are appended to it.
    const std::size_t parts = work >= sideWorkFrom ? 1 + sideWorkParts : 1;
    std::vector<std::string> written(parts);
    written[0] = R"({"at":")";
    appendUtc(written[0], at);
    written[0] += R"(","stations":[)";
    // What changes with the instant takes about a hundred bytes a station.
    constexpr std::size_t changingBytes = 128;
    const std::size_t bytes = fixedBytes + changingBytes * inside.size();
    const auto write = [&](std::size_t part) {
        const std::size_t first = inside.size() * part / parts;
        const std::size_t last = inside.size() * (part + 1) / parts;
        std::string &out = written[part];
        out.reserve(out.size() + (part == 0 ? bytes : bytes / parts));
        for (std::size_t k = first; k < last; ++k) {
            if (k > first)
                out += ',';
            writeStation(out, inside[k], day, now, later, q.display, deeperInBox(inside[k], q));
        }
    };
    std::vector<SideWork::Part> helped;
    for (std::size_t part = 1; part < parts; ++part)
        helped.push_back(SideWork::shared().post([&write, part] { write(part); }));
    write(0);
    for (auto &part : helped)
        part.wait();

    std::string text = std::move(written[0]);
    for (std::size_t part = 1; part < parts; ++part) {
        if (!written[part].empty())
            text += ',';
        text += written[part];
    }
    text += "]}\n";
    return text;
}

} // namespace marlune::tide
