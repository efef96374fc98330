#include "http/Query.h"

#include "http/Text.h"

#include <charconv>
#include <map>
#include <optional>

namespace marlune::tide {

namespace {

using Params = std::map<std::string, std::string, std::less<>>;

std::variant<Params, QueryError> splitQuery(std::string_view q)
{
    if (q.size() > maxQueryLength)
        return QueryError{400, "query too long"};
    Params params;
    while (!q.empty()) {
        const auto amp = q.find('&');
        const std::string_view pair = q.substr(0, amp);
        q = amp == std::string_view::npos ? std::string_view{} : q.substr(amp + 1);
        if (pair.empty())
            continue;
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
    if (!ymd.ok())
        return std::nullopt;
    return ymd;
}

} // namespace

std::variant<PredictionQuery, QueryError> parsePredictionQuery(std::string_view rawQuery,
                                                               const Harmonics &h)
{
    auto split = splitQuery(rawQuery);
    if (auto *e = std::get_if<QueryError>(&split))
        return *e;
    const Params &p = std::get<Params>(split);

    for (const char *name : {"st", "startdate", "enddate"}) {
        const auto it = p.find(name);
        if (it == p.end() || it->second.empty())
            return QueryError{400, std::string("missing parameter ") + name};
    }
    const auto first = parseDate(p.find("startdate")->second);
    if (!first)
        return QueryError{400, "startdate must be a date written YYYY-MM-DD"};
    const auto last = parseDate(p.find("enddate")->second);
    if (!last)
        return QueryError{400, "enddate must be a date written YYYY-MM-DD"};
    const auto firstDay = std::chrono::sys_days{*first}, lastDay = std::chrono::sys_days{*last};
    if (lastDay < firstDay)
        return QueryError{400, "enddate is before startdate"};
    if ((lastDay - firstDay).count() + 1 > maxSpanDays)
        return QueryError{400, "the span is longer than " + std::to_string(maxSpanDays) + " days"};
    if (static_cast<int>(first->year()) < h.firstYear ||
        static_cast<int>(last->year()) > h.lastYear())
        return QueryError{400, "dates must lie in the years " + std::to_string(h.firstYear) + "-" +
                                   std::to_string(h.lastYear())};

    const Station *station = h.find(p.find("st")->second);
    if (!station)
        return QueryError{404, "unknown station"};
    return PredictionQuery{station, *first, *last};
}

} // namespace marlune::tide
