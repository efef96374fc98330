#include "http/Service.h"

#include "http/BannerPage.h"
#include "http/FeedXml.h"
#include "http/GraphPage.h"
#include "http/Query.h"

namespace marlune::tide {

namespace {

constexpr std::size_t maxTargetLength = maxQueryLength + 64;

Response text(int status, std::string body, std::string_view cache)
{
    Response r{status, "text/plain; charset=utf-8", std::move(body) + "\n", {}};
    r.headers.emplace_back("Cache-Control", cache);
    r.headers.emplace_back("X-Content-Type-Options", "nosniff");
    return r;
}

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

// Predictions never change for a given query; the graph's "now" line moves.
constexpr std::string_view feedCache = "public, max-age=86400";
constexpr std::string_view graphCache = "public, max-age=600";
constexpr std::string_view staticCache = "public, max-age=86400";

} // namespace

Service::Service(const Harmonics &h, Now now, std::string publicUrl)
    : h_(h), now_(now ? std::move(now) : Now{[] {
          return std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
      }}),
      publicUrl_(std::move(publicUrl))
{}

Response Service::handle(const Request &r) const
{
    if (r.target.size() > maxTargetLength)
        return error(400, "request too long");
    if (r.method != "GET" && r.method != "HEAD") {
        Response refused = error(405, "only GET and HEAD are served");
        refused.headers.emplace_back("Allow", "GET, HEAD");
        return refused;
    }
    const auto q = r.target.find('?');
    const std::string_view path = std::string_view(r.target).substr(0, q);
    const std::string_view query =
        q == std::string::npos ? std::string_view{} : std::string_view(r.target).substr(q + 1);

    if (path == "/health")
        return text(200, "ok", "no-store");
    if (path == "/banner")
        return page("text/html; charset=utf-8", bannerPage(), staticCache);
    if (path == "/getmarlune.php")
        return predictions(query);
    if (path == "/gettidegraph.php")
        return graph(query);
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

Response Service::graph(std::string_view query) const
{
    const auto parsed = parsePredictionQuery(query, h_);
    if (const auto *e = std::get_if<QueryError>(&parsed))
        return error(e->status, e->message);
    const Forecast f = makeForecast(h_, std::get<PredictionQuery>(parsed));
    return page("text/html; charset=utf-8", graphPage(h_, f, now_()), graphCache);
}

} // namespace marlune::tide
