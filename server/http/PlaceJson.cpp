/*
 * Answers a lookup of the populated place nearest to a position. placeResponse() splits the query,
 * reads both coordinates, looks for place data and only then searches, and the first step that
 * fails decides the status. Failures sent through refusal() are not to be stored, while a found
 * place and a search without result are both cacheable for a day.
 */
#include "http/PlaceJson.h"

#include "http/Json.h"
#include "http/Query.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>

namespace marlune::tide {

namespace {

Response answer(int status, std::string contentType, std::string body, std::string_view cache)
{
    Response r{status, std::move(contentType), std::move(body), {}};
    r.headers.emplace_back("Cache-Control", cache);
    r.headers.emplace_back("X-Content-Type-Options", "nosniff");
    return r;
}

Response refusal(int status, const std::string &message)
{
    return answer(status, "text/plain; charset=utf-8", message + "\n", "no-store");
}

/** A decimal number of degrees within ±limit, nothing else. */
std::optional<double> degrees(const QueryParams &p, const char *name, double limit)
{
    const auto found = p.find(name);
    if (found == p.end())
        return std::nullopt;
    const std::string &s = found->second;
    double v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // from_chars stops at the first character it cannot use, so the end check is what refuses
    // "12abc". It also reads "inf" and "nan", and a NaN would pass the limit test because it
    // compares greater than nothing; isfinite stops both.
    if (ec != std::errc{} || end != s.data() + s.size() || !std::isfinite(v) || std::abs(v) > limit)
        return std::nullopt;
    return v;
}

std::string fixed(double v, int digits)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", digits, v);
    return buf;
}

} // namespace

Response placeResponse(std::string_view query, const Places *places)
{
    const auto params = parseQueryParams(query);
    if (const auto *e = std::get_if<QueryError>(&params))
        return refusal(e->status, e->message);
    const auto &p = std::get<QueryParams>(params);
    const auto lat = degrees(p, "lat", 90);
    const auto lon = degrees(p, "lon", 180);
    if (!lat || !lon)
        return refusal(400, "lat and lon must be decimal degrees, lat from -90 to 90 and lon "
                            "from -180 to 180");
    // Comes after the position check, so a malformed position gets 400 even without place data. An
    // empty set of places counts as none at all.
    if (!places || places->size() == 0)
        return refusal(503, "this server has no place names");
    const auto near = places->nearest(*lat, *lon);
    // Places never move: a day in any cache is safe.
    if (!near)
        return answer(404, "text/plain; charset=utf-8",
                      "no populated place within " + fixed(Places::maxDistanceKm, 0) + " km\n",
                      "public, max-age=86400");
    JsonObject o;
    o.text("name", near->place->name);
    o.text("region", near->place->region);
    o.text("country", near->place->country);
    o.number("lat", fixed(near->place->lat, 5));
    o.number("lon", fixed(near->place->lon, 5));
    o.number("distance_km", fixed(near->distanceKm, 2));
    return answer(200, "application/json; charset=utf-8", o.str() + "\n", "public, max-age=86400");
}

} // namespace marlune::tide
