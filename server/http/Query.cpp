/*
 * Turns raw query strings into checked values, or into a QueryError carrying the status and
 * message to send. The public parsers have splitQuery() decode the parameters into a map, then
 * read dates, moments, boxes and display options from it. Order matters: names that must be
 * present are looked up without testing the result, so required() has to run first. The first
 * error found is the one returned, and names a parser does not know are ignored.
 */
#include "http/Query.h"

#include "harmonics/Datums.h"
#include "http/Text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <span>
#include <tuple>

namespace marlune::tide {

namespace {

using Params = QueryParams;

std::variant<Params, QueryError> splitQuery(std::string_view q)
{
    // Counts the raw, still encoded bytes, so a percent-encoded byte uses three of the 2048.
    if (q.size() > maxQueryLength)
        return QueryError{400, "query too long"};
    Params params;
    while (!q.empty()) {
        const auto amp = q.find('&');
        const std::string_view pair = q.substr(0, amp);
        q = amp == std::string_view::npos ? std::string_view{} : q.substr(amp + 1);
        if (pair.empty())
            continue;
        // The pair is split before decoding, so an encoded & or = stays part of the text: st=A%26B
        // gives the value "A&B". Only the first = separates, and a name without one gets an empty
        // value.
        const auto eq = pair.find('=');
        auto key = percentDecode(pair.substr(0, eq));
        auto value = percentDecode(eq == std::string_view::npos ? "" : pair.substr(eq + 1));
        if (!key || !value)
            return QueryError{400, "malformed percent-encoding in query"};
        if (!isValidUtf8(*key) || !isValidUtf8(*value))
            return QueryError{400, "query is not valid UTF-8"};
        params.try_emplace(std::move(*key), std::move(*value)); // the first of repeats wins
    }
    return params;
}

/** Exactly YYYY-MM-DD naming a real calendar day. */
std::optional<std::chrono::year_month_day> parseDate(std::string_view s)
{
    if (s.size() != 10 || s[4] != '-' || s[7] != '-')
        return std::nullopt;
    const auto number = [&](std::size_t pos, std::size_t len) -> std::optional<int> {
        int v = 0;
        const char *b = s.data() + pos;
        // from_chars would take a leading minus sign, so each character must prove to be a digit
        // first. Four digits at most fit an int, which is why the result of from_chars is not
        // looked at.
        for (std::size_t i = 0; i < len; ++i)
            if (b[i] < '0' || b[i] > '9')
                return std::nullopt;
        std::from_chars(b, b + len, v);
        return v;
    };
    const auto y = number(0, 4), m = number(5, 2), d = number(8, 2);
    if (!y || !m || !d)
        return std::nullopt;
    const std::chrono::year_month_day ymd{std::chrono::year{*y},
                                          std::chrono::month{static_cast<unsigned>(*m)},
                                          std::chrono::day{static_cast<unsigned>(*d)}};
    // The numbers may still name no day, such as month 13 or 2023-02-29; ok() knows the month
    // lengths and leap years.
    if (!ymd.ok())
        return std::nullopt;
    return ymd;
}

/** Exactly YYYY-MM-DDTHH:MM:SSZ, a UTC instant. */
std::optional<std::chrono::sys_seconds> parseInstant(std::string_view s)
{
    if (s.size() != 20 || s[10] != 'T' || s[13] != ':' || s[16] != ':' || s[19] != 'Z')
        return std::nullopt;
    const auto day = parseDate(s.substr(0, 10));
    int hms[3] = {};
    for (int k = 0; k < 3; ++k) {
        // The pairs of digits start at 11, 14 and 17, just past the T and the two colons.
        const char *b = s.data() + 11 + 3 * k;
        if (b[0] < '0' || b[0] > '9' || b[1] < '0' || b[1] > '9')
            return std::nullopt;
        hms[k] = (b[0] - '0') * 10 + (b[1] - '0');
    }
    // A second of 60 is refused, so a leap second cannot be asked for. day is tested here, before
    // it is dereferenced below.
    if (!day || hms[0] > 23 || hms[1] > 59 || hms[2] > 59)
        return std::nullopt;
    using namespace std::chrono;
    return sys_days{*day} + hours{hms[0]} + minutes{hms[1]} + seconds{hms[2]};
}

/** An optional parameter that must be one of `words`: the word, or none when absent. */
std::variant<std::optional<std::string_view>, QueryError>
oneOf(const Params &p, std::string_view name, std::span<const std::string_view> words)
{
    const auto it = p.find(name);
    if (it == p.end())
        return std::nullopt;
    // The match is exact, case included. The view returned points into the list of words, not into
    // the query, and is valid only as long as that list.
    const auto word = std::find(words.begin(), words.end(), it->second);
    if (word != words.end())
        return *word;
    std::string allowed;
    for (const auto w : words)
        allowed += (allowed.empty() ? "" : ", ") + std::string(w);
    return QueryError{400, "unknown " + std::string(name) + " '" + it->second + "'; use one of " +
                               allowed};
}

// An option left out keeps the default of Display; one present with an unlisted word is an error,
// not a fallback. The datum is only checked to be a known name here: whether the station has it is
// settled in placeOnDatum().
std::variant<Display, QueryError> parseDisplay(const Params &p)
{
    static constexpr std::string_view unitWords[] = {"english", "metric"};
    static constexpr std::string_view clockWords[] = {"12", "24"};
    Display d;
    const auto units = oneOf(p, "units", unitWords);
    if (const auto *e = std::get_if<QueryError>(&units))
        return *e;
    if (const auto u = std::get<0>(units))
        d.heightUnits = *u == "metric" ? Units::Meters : Units::Feet;
    const auto datum = oneOf(p, "datum", knownDatums);
    if (const auto *e = std::get_if<QueryError>(&datum))
        return *e;
    if (const auto name = std::get<0>(datum))
        d.datum = std::string(*name);
    const auto clock = oneOf(p, "clock", clockWords);
    if (const auto *e = std::get_if<QueryError>(&clock))
        return *e;
    if (const auto c = std::get<0>(clock))
        d.clock = *c == "24" ? HourClock::TwentyFour : HourClock::Twelve;
    return d;
}

/** Currents carry no heights: any datum name leaves them as they are. */
std::optional<QueryError> placeOnDatum(Display &d, const Harmonics &h, const Station &s)
{
    if (s.isCurrent())
        return std::nullopt;
    const std::string own(datumShortName(ownDatum(h, s)));
    // An empty name means that no datum was asked for, and the station's own takes its place. It
    // then goes through datumLevel() like a named one, and onOwnDatum is also true when the query
    // names the station's own datum outright.
    if (d.datum.empty())
        d.datum = own;
    const auto level = datumLevel(h, s, d.datum);
    if (!level)
        return QueryError{400, "datum " + d.datum + " is not known at " + s.name};
    d.datumLevel = *level;
    d.onOwnDatum = d.datum == own;
    return std::nullopt;
}

// The shared last step of the station parsers: fills display and station into the q given and
// leaves its dates and moment as they are. p must already hold st, since the lookup is
// dereferenced unchecked. Display options are read before the station, so a bad units word gets
// 400 even when the station is unknown.
std::variant<PredictionQuery, QueryError> stationAndDisplay(const Params &p, const Harmonics &h,
                                                            PredictionQuery q)
{
    auto display = parseDisplay(p);
    if (auto *e = std::get_if<QueryError>(&display))
        return *e;
    q.display = std::get<Display>(std::move(display));
    q.station = h.find(p.find("st")->second);
    if (!q.station)
        return QueryError{404, "unknown station"};
    if (auto e = placeOnDatum(q.display, h, *q.station))
        return *e;
    return q;
}

// A parameter given without a value counts as missing. The names are tested in the order listed,
// and the first one absent is reported.
std::optional<QueryError> required(const Params &p, std::initializer_list<const char *> names)
{
    for (const char *name : names) {
        const auto it = p.find(name);
        if (it == p.end() || it->second.empty())
            return QueryError{400, std::string("missing parameter ") + name};
    }
    return std::nullopt;
}

/** The optional `at`: a UTC instant in the years the harmonics file covers. */
std::variant<std::optional<std::chrono::sys_seconds>, QueryError>
optionalInstant(const Params &p, const Harmonics &h)
{
    const auto at = p.find("at");
    if (at == p.end())
        return std::nullopt;
    const auto instant = parseInstant(at->second);
    if (!instant)
        return QueryError{400, "at must be a UTC instant written YYYY-MM-DDTHH:MM:SSZ"};
    // The year is that of the UTC day; floor, unlike a plain duration cast, also takes moments
    // before 1970 down to the start of their own day.
    const int year = static_cast<int>(
        std::chrono::year_month_day{std::chrono::floor<std::chrono::days>(*instant)}.year());
    if (year < h.firstYear || year > h.lastYear())
        return QueryError{400, "at must lie in the years " + std::to_string(h.firstYear) + "-" +
                                   std::to_string(h.lastYear())};
    return instant;
}

/** "W,S,E,N": four plain decimal numbers, each in range, S at most N. */
std::optional<std::tuple<double, double, double, double>> parseBox(std::string_view s)
{
    double v[4] = {};
    for (int k = 0; k < 4; ++k) {
        const auto comma = s.find(',');
        // A comma must follow each of the first three numbers and none the fourth: "1,2,3" fails
        // at k = 2, "1,2,3,4,5" at k = 3.
        if ((k < 3) == (comma == std::string_view::npos))
            return std::nullopt;
        const std::string_view part = s.substr(0, comma);
        const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), v[k]);
        if (part.empty() || ec != std::errc{} || end != part.data() + part.size() ||
            !std::isfinite(v[k]))
            return std::nullopt;
        s = k < 3 ? s.substr(comma + 1) : std::string_view{};
    }
    const auto lonOk = [](double x) { return x >= -180 && x <= 180; };
    const auto latOk = [](double y) { return y >= -90 && y <= 90; };
    // Of the four, only south and north are compared with each other. West may exceed east:
    // "170,-20,-170,10" is a box 20 degrees wide across the antimeridian.
    if (!lonOk(v[0]) || !lonOk(v[2]) || !latOk(v[1]) || !latOk(v[3]) || v[1] > v[3])
        return std::nullopt;
    return std::tuple{v[0], v[1], v[2], v[3]};
}

} // namespace

std::variant<QueryParams, QueryError> parseQueryParams(std::string_view rawQuery)
{
    return splitQuery(rawQuery);
}

// Sets no first or last day, so code given this query must not read them.
std::variant<PredictionQuery, QueryError> parseStationQuery(std::string_view rawQuery,
                                                            const Harmonics &h)
{
    auto split = splitQuery(rawQuery);
    if (auto *e = std::get_if<QueryError>(&split))
        return *e;
    const Params &p = std::get<Params>(split);
    if (auto e = required(p, {"st"}))
        return *e;
    PredictionQuery q;
    auto at = optionalInstant(p, h);
    if (auto *e = std::get_if<QueryError>(&at))
        return *e;
    q.at = std::get<0>(at);
    return stationAndDisplay(p, h, q);
}

std::variant<SnapshotQuery, QueryError> parseSnapshotQuery(std::string_view rawQuery,
                                                           const Harmonics &h)
{
    auto split = splitQuery(rawQuery);
    if (auto *e = std::get_if<QueryError>(&split))
        return *e;
    const Params &p = std::get<Params>(split);
    if (auto e = required(p, {"bbox"}))
        return *e;
    SnapshotQuery q;
    const auto box = parseBox(p.find("bbox")->second);
    if (!box)
        return QueryError{400, "bbox must be W,S,E,N in degrees, longitudes from -180 to 180 and "
                               "latitudes from -90 to 90 with S at most N"};
    std::tie(q.west, q.south, q.east, q.north) = *box;
    auto at = optionalInstant(p, h);
    if (auto *e = std::get_if<QueryError>(&at))
        return *e;
    q.at = std::get<0>(at);
    // Has to be tested here, because parseDisplay() would accept a known datum and the snapshot
    // would then seem to honour it.
    if (p.contains("datum"))
        return QueryError{400, "a snapshot gives heights on MLLW: leave out datum"};
    auto display = parseDisplay(p);
    if (auto *e = std::get_if<QueryError>(&display))
        return *e;
    q.display = std::get<Display>(std::move(display));
    return q;
}

std::variant<PredictionQuery, QueryError> parsePredictionQuery(std::string_view rawQuery,
                                                               const Harmonics &h, int maxDays)
{
    auto split = splitQuery(rawQuery);
    if (auto *e = std::get_if<QueryError>(&split))
        return *e;
    const Params &p = std::get<Params>(split);

    if (auto e = required(p, {"st", "startdate", "enddate"}))
        return *e;
    const auto first = parseDate(p.find("startdate")->second);
    if (!first)
        return QueryError{400, "startdate must be a date written YYYY-MM-DD"};
    const auto last = parseDate(p.find("enddate")->second);
    if (!last)
        return QueryError{400, "enddate must be a date written YYYY-MM-DD"};
    const auto firstDay = std::chrono::sys_days{*first}, lastDay = std::chrono::sys_days{*last};
    if (lastDay < firstDay)
        return QueryError{400, "enddate is before startdate"};
    // Both ends count: 1 to 31 March is a difference of 30 and a span of 31, which the default
    // limit just allows.
    if ((lastDay - firstDay).count() + 1 > maxDays)
        return QueryError{400, "the span is longer than " + std::to_string(maxDays) + " days"};
    // first is not after last by now, so testing first against the lower bound and last against
    // the upper covers the whole span.
    if (static_cast<int>(first->year()) < h.firstYear ||
        static_cast<int>(last->year()) > h.lastYear())
        return QueryError{400, "dates must lie in the years " + std::to_string(h.firstYear) + "-" +
                                   std::to_string(h.lastYear())};
    PredictionQuery q;
    q.first = *first;
    q.last = *last;
    return stationAndDisplay(p, h, q);
}

std::variant<std::optional<std::chrono::sys_seconds>, QueryError>
parseMomentQuery(std::string_view rawQuery, const Harmonics &h)
{
    auto split = splitQuery(rawQuery);
    if (auto *e = std::get_if<QueryError>(&split))
        return *e;
    return optionalInstant(std::get<Params>(split), h);
}

} // namespace marlune::tide
