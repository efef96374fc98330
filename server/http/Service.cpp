/*
 * Turns one request into one Response. handle() checks length and method, splits the target at the
 * question mark and picks a handler by path. The handlers share a shape: parse the query, return a
 * QueryError as plain text, compute, then wrap the result with a cache lifetime suited to how soon
 * it goes stale. They change no member directly; the harmonics, tiles and places are borrowed, and
 * one Snapshots object serves all snapshot requests.
 */
#include "http/Service.h"

#include "http/BannerPage.h"
#include "http/ExportCsv.h"
#include "http/ExportIcs.h"
#include "http/FeedXml.h"
#include "http/GraphPage.h"
#include "http/MoonJson.h"
#include "http/NowJson.h"
#include "http/PagePalette.h"
#include "http/PlaceJson.h"
#include "http/Query.h"
#include "http/Snapshot.h"
#include "http/TablePage.h"
#include "http/Tiles.h"

#include <cctype>

namespace marlune::tide {

namespace {

// Leaves 64 characters for the path and the question mark on top of the longest query: 2048 + 64 =
// 2112.
constexpr std::size_t maxTargetLength = maxQueryLength + 64;

Response text(int status, std::string body, std::string_view cache)
{
    Response r{status, "text/plain; charset=utf-8", std::move(body) + "\n", {}};
    r.headers.emplace_back("Cache-Control", cache);
    r.headers.emplace_back("X-Content-Type-Options", "nosniff");
    return r;
}

// Messages may repeat a value from the query; text() sends them as plain text with nosniff, so
// that a browser does not render them as a page. no-store keeps a refusal from being repeated by a
// cache after its cause is gone.
Response error(int status, std::string message)
{
    return text(status, std::move(message), "no-store");
}

Response page(std::string contentType, std::string body, std::string_view cache)
{
    Response r{200, std::move(contentType), std::move(body), {}};
    r.headers.emplace_back("Cache-Control", cache);
    r.headers.emplace_back("X-Content-Type-Options", "nosniff");
    return r;
}

/** A file to save rather than show: "San-Francisco-San-Francisco-Bay-California.ics". */
std::string attachment(const Station &s, std::string_view extension)
{
    std::string name;
    // Each run of other characters becomes one hyphen, and none is put at the start: "St. John's
    // (NB)" gives "St-John-s-NB-", whose last hyphen is dropped below. Quotes and line breaks thus
    // never reach the header. The cast is needed because isalnum is undefined for negative char
    // values.
    for (const char c : s.name) {
        if (std::isalnum(static_cast<unsigned char>(c)))
            name += c;
        else if (!name.empty() && name.back() != '-')
            name += '-';
    }
    while (!name.empty() && name.back() == '-')
        name.pop_back();
    return "attachment; filename=\"" + (name.empty() ? "tides" : name) + "." +
           std::string(extension) + "\"";
}

// Predictions never change for a given query; the graph's "now" line moves.
constexpr std::string_view feedCache = "public, max-age=86400";
constexpr std::string_view graphCache = "public, max-age=600";
constexpr std::string_view staticCache = "public, max-age=86400";
// For answers about the present moment: a cached copy may lag by up to 30 seconds.
constexpr std::string_view nowCache = "public, max-age=30";

} // namespace

// An empty now is replaced by the system clock, since calling an empty std::function throws. h,
// tiles and places are kept by reference or pointer, not copied, so they must outlive the Service;
// tiles and places may be null.
Service::Service(const Harmonics &h, Now now, std::string publicUrl, const MbTiles *tiles,
                 const Places *places)
    : h_(h), now_(now ? std::move(now) : Now{[] {
          return std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
      }}),
      publicUrl_(std::move(publicUrl)), tiles_(tiles), places_(places),
      snapshots_(std::make_unique<Snapshots>(h))
{}

Response Service::handle(const Request &r) const
{
    if (r.target.size() > maxTargetLength)
        return error(400, "request too long");
    // HEAD runs the same handlers as GET, and the Response still carries its body; leaving that
    // out when sending is up to the caller. HTTP requires the Allow header with a 405.
    if (r.method != "GET" && r.method != "HEAD") {
        Response refused = error(405, "only GET and HEAD are served");
        refused.headers.emplace_back("Allow", "GET, HEAD");
        return refused;
    }
    const auto q = r.target.find('?');
    // path and query are views into r.target and valid only during this call. The conversion to
    // string_view comes before substr, because substr on a std::string would make a temporary that
    // the view outlives.
    const std::string_view path = std::string_view(r.target).substr(0, q);
    const std::string_view query =
        q == std::string::npos ? std::string_view{} : std::string_view(r.target).substr(q + 1);

    // Paths are compared exactly and without decoding, so a trailing slash ends in the 404 below.
    if (path == "/health")
        return text(200, "ok", "no-store");
    if (path == "/banner") {
        const auto palette = parsePagePalette(query);
        if (const auto *e = std::get_if<QueryError>(&palette))
            return error(e->status, e->message);
        return page("text/html; charset=utf-8",
                    inPagePalette(bannerPage(), std::get<PagePalette>(palette), Ground::Dark),
                    staticCache);
    }
    if (path == "/getmarlune.php")
        return predictions(query);
    if (path == "/gettidegraph.php")
        return graph(query);
    if (path == "/api/v1/now")
        return now(query);
    if (path == "/api/v1/moon")
        return moon(query);
    if (path == "/api/v1/snapshot")
        return snapshot(query);
    if (path == "/api/v1/place")
        return placeResponse(query, places_);
    if (path == "/gettidetable.php")
        return table(query);
    if (path == "/export.csv")
        return exportCsvFile(query);
    if (path == "/export.ics")
        return exportIcsFile(query);
    if (path.starts_with("/tiles/"))
        return tileResponse(path, tiles_);
    return error(404, "not found");
}

Response Service::predictions(std::string_view query) const
{
    const auto parsed = parsePredictionQuery(query, h_);
    if (const auto *e = std::get_if<QueryError>(&parsed))
        return error(e->status, e->message);
    const Forecast f = makeForecast(h_, std::get<PredictionQuery>(parsed));
    return page("application/xml; charset=utf-8", feedXml(f, publicUrl_), feedCache);
}

// The same raw query is read twice, which works because each parser ignores the other's names.
// Both readings come before makeForecast(), so a bad palette is refused without computing a
// forecast.
Response Service::graph(std::string_view query) const
{
    const auto parsed = parsePredictionQuery(query, h_);
    if (const auto *e = std::get_if<QueryError>(&parsed))
        return error(e->status, e->message);
    const auto palette = parsePagePalette(query);
    if (const auto *e = std::get_if<QueryError>(&palette))
        return error(e->status, e->message);
    const Forecast f = makeForecast(h_, std::get<PredictionQuery>(parsed));
    return page("text/html; charset=utf-8",
                inPagePalette(graphPage(h_, f, now_()), std::get<PagePalette>(palette)),
                graphCache);
}

Response Service::now(std::string_view query) const
{
    const auto parsed = parseStationQuery(query, h_);
    if (const auto *e = std::get_if<QueryError>(&parsed))
        return error(e->status, e->message);
    const auto &q = std::get<PredictionQuery>(parsed);
    // The argument of value_or is evaluated in any case, so the clock is read even when the query
    // names a moment. Either way the answer gets the short lifetime.
    return page("application/json; charset=utf-8", nowJson(h_, q, q.at.value_or(now_())), nowCache);
}

Response Service::moon(std::string_view query) const
{
    const auto parsed = parseMomentQuery(query, h_);
    if (const auto *e = std::get_if<QueryError>(&parsed))
        return error(e->status, e->message);
    const auto at = std::get<std::optional<std::chrono::sys_seconds>>(parsed);
    // Asked for a moment it never changes; "now" moves on.
    return page("application/json; charset=utf-8", moonJson(at.value_or(now_())),
                at ? feedCache : nowCache);
}

Response Service::snapshot(std::string_view query) const
{
    const auto parsed = parseSnapshotQuery(query, h_);
    if (const auto *e = std::get_if<QueryError>(&parsed))
        return error(e->status, e->message);
    const auto &q = std::get<SnapshotQuery>(parsed);
    // An instant asked for never changes; "now" does.
    Response r = page("application/json; charset=utf-8", snapshots_->json(q, q.at.value_or(now_())),
                      q.at ? feedCache : nowCache);
    // The app's map page is not served from here, and reads snapshots with fetch().
    r.headers.emplace_back("Access-Control-Allow-Origin", "*");
    return r;
}

Response Service::table(std::string_view query) const
{
    const auto params = parseQueryParams(query);
    if (const auto *e = std::get_if<QueryError>(&params))
        return error(e->status, e->message);
    const auto &p = std::get<QueryParams>(params);
    // paper is checked here because parsePredictionQuery() would ignore it. Only lowercase
    // "letter" and "a4" pass, an empty value is refused, and leaving it out means Letter. Being
    // checked first, a bad paper is reported ahead of a bad station or date.
    const auto paper = p.find("paper");
    if (paper != p.end() && paper->second != "letter" && paper->second != "a4")
        return error(400, "unknown paper '" + paper->second + "'; use one of letter, a4");
    const auto parsed = parsePredictionQuery(query, h_);
    if (const auto *e = std::get_if<QueryError>(&parsed))
        return error(e->status, e->message);
    const auto palette = parsePagePalette(query);
    if (const auto *e = std::get_if<QueryError>(&palette))
        return error(e->status, e->message);
    const Forecast f = makeForecast(h_, std::get<PredictionQuery>(parsed));
    return page(
        "text/html; charset=utf-8",
        inPagePalette(
            tablePage(h_, f, paper != p.end() && paper->second == "a4" ? Paper::A4 : Paper::Letter),
            std::get<PagePalette>(palette)),
        feedCache);
}

// Allows the longer export span: 366 days counted with both ends, enough for 1 January to 31
// December of a leap year.
Response Service::exportCsvFile(std::string_view query) const
{
    const auto parsed = parsePredictionQuery(query, h_, maxExportDays);
    if (const auto *e = std::get_if<QueryError>(&parsed))
        return error(e->status, e->message);
    const Forecast f = makeForecast(h_, std::get<PredictionQuery>(parsed));
    Response r = page("text/csv; charset=utf-8; header=present", exportCsv(f), feedCache);
    r.headers.emplace_back("Content-Disposition", attachment(*f.station, "csv"));
    return r;
}

// Has the same span limit as the CSV export, but asks makeForecast() for Sky::Left and also hands
// the current time to the calendar writer.
Response Service::exportIcsFile(std::string_view query) const
{
    const auto parsed = parsePredictionQuery(query, h_, maxExportDays);
    if (const auto *e = std::get_if<QueryError>(&parsed))
        return error(e->status, e->message);
    const Forecast f = makeForecast(h_, std::get<PredictionQuery>(parsed), Sky::Left);
    Response r = page("text/calendar; charset=utf-8", exportIcs(f, now_()), feedCache);
    r.headers.emplace_back("Content-Disposition", attachment(*f.station, "ics"));
    return r;
}

} // namespace marlune::tide
