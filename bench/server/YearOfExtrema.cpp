// Timings of the engine and of one whole request, with google benchmark.
#include "BenchHarmonics.h"
#include "engine/Predictor.h"
#include "http/FeedXml.h"
#include "http/Query.h"
#include "http/Service.h"

#include <benchmark/benchmark.h>
#include <chrono>

using namespace marlune::tide;
using namespace std::chrono;

namespace {

// Runs every benchmark on one station of the harmonics that benchHarmonics() supplies. One times
// the engine alone over a year, and the request group calls Service::handle directly, so no socket
// is involved. The last three share one Forecast, made once by monthForecast(), so that the parts
// of the monthFeed request can be timed apart.
constexpr const char *sanFrancisco = "San Francisco, San Francisco Bay, California";

void yearOfHighsAndLows(benchmark::State &state)
{
    const Harmonics &h = benchHarmonics();
    // The result of find is dereferenced at once, so the name must match a station in the
    // harmonics exactly.
    const Station &s = *h.find(sanFrancisco);
    const sys_seconds from{sys_days{2026y / January / 1}};
    const sys_seconds to{sys_days{2027y / January / 1}};
    // Declared outside the loop so that the last pass's count is still there for the counter;
    // every pass has the same inputs.
    std::size_t events = 0;
    for (auto _ : state) {
        const auto e = predictEvents(h, s, from, to);
        events = e.size();
        benchmark::DoNotOptimize(e.data());
    }
    state.counters["events"] = static_cast<double>(events);
}
BENCHMARK(yearOfHighsAndLows)->Unit(benchmark::kMillisecond);

// `days` is appended straight after the station parameter, so it must begin with '&'.
void request(benchmark::State &state, const char *path, const char *days)
{
    // Built before the loop, which keeps its construction out of the timing.
    const Service service(benchHarmonics());
    const Request r{"GET",
                    std::string(path) +
                        "?st=San%20Francisco%2C%20San%20Francisco%20Bay%2C%20California" + days,
                    {{"Host", "127.0.0.1:8642"}}};
    std::size_t bytes = 0;
    for (auto _ : state) {
        const Response res = service.handle(r);
        bytes = res.body.size();
        benchmark::DoNotOptimize(res.body.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
constexpr const char *twoDays = "&startdate=2026-12-23&enddate=2026-12-24";
// The same dates stand in monthQuery; change both together, or the parts no longer add up to this
// request.
constexpr const char *month = "&startdate=2026-12-01&enddate=2026-12-31";
BENCHMARK_CAPTURE(request, twoDayFeed, "/getmarlune.php", twoDays)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(request, twoDayGraph, "/gettidegraph.php", twoDays)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(request, monthFeed, "/getmarlune.php", month)->Unit(benchmark::kMicrosecond);

// The month request's parts one by one: its tides, its sun and moon, its XML.
const char *monthQuery = "st=San%20Francisco%2C%20San%20Francisco%20Bay%2C%20California"
                         "&startdate=2026-12-01&enddate=2026-12-31";

const Forecast &monthForecast()
{
    // Built on the first call and kept for the whole run. std::get throws if the query does not
    // parse to a PredictionQuery.
    static const Forecast f =
        makeForecast(benchHarmonics(),
                     std::get<PredictionQuery>(parsePredictionQuery(monthQuery, benchHarmonics())));
    return f;
}

void monthTides(benchmark::State &state)
{
    // Fetched before the loop, so parsing and forecasting are not timed here.
    const Forecast &f = monthForecast();
    for (auto _ : state)
        benchmark::DoNotOptimize(predictEvents(benchHarmonics(), *f.station, f.from, f.to).data());
}
BENCHMARK(monthTides)->Unit(benchmark::kMicrosecond);

void monthSky(benchmark::State &state)
{
    const Forecast &f = monthForecast();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            marlune::astro::riseSetEvents(f.station->latitude, f.station->longitude, f.from, f.to)
                .data());
}
BENCHMARK(monthSky)->Unit(benchmark::kMicrosecond);

void monthXml(benchmark::State &state)
{
    const Forecast &f = monthForecast();
    for (auto _ : state)
        benchmark::DoNotOptimize(feedXml(f, "").data());
}
BENCHMARK(monthXml)->Unit(benchmark::kMicrosecond);

} // namespace

// Defines main, so it has to stand outside the unnamed namespace.
BENCHMARK_MAIN();
