// Timings of the moment answer, the map's snapshot, the exports and the printable table, in
// process. Snapshots are timed warm (the day's tides already known: the same instant again, or
// a time bar stepped through the day) and cold (a fresh service each time).
#include "BenchHarmonics.h"
#include "http/Service.h"
#include "http/Text.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <optional>
#include <vector>

using namespace marlune::tide;
using namespace std::chrono;

namespace {

const std::string sanFrancisco = percentEncode("San Francisco, San Francisco Bay, California");
const std::string alameda = percentEncode("Alameda Creek, San Francisco Bay, California");
const std::string hellGate = percentEncode("Hell Gate (off Mill Rock), New York Current");

void answer(benchmark::State &state, std::string target)
{
    const Service service(benchHarmonics(),
                          [] { return sys_seconds{sys_days{2026y / December / 23}} + hours{20}; });
    const Request r{"GET", std::move(target), {}};
    std::size_t bytes = 0;
    for (auto _ : state) {
        const Response a = service.handle(r);
        bytes = a.body.size();
        benchmark::DoNotOptimize(a.body.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}

const std::string year = "&startdate=2026-01-01&enddate=2026-12-31";
const std::string month = "&startdate=2026-12-01&enddate=2026-12-31";

BENCHMARK_CAPTURE(answer, now_tide, "/api/v1/now?st=" + sanFrancisco)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(answer, now_subordinate, "/api/v1/now?st=" + alameda)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(answer, now_current, "/api/v1/now?st=" + hellGate)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(answer, ics_year_tide, "/export.ics?st=" + sanFrancisco + year)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(answer, ics_year_current, "/export.ics?st=" + hellGate + year)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(answer, csv_year_tide, "/export.csv?st=" + sanFrancisco + year)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(answer, table_month_tide, "/gettidetable.php?st=" + sanFrancisco + month)
    ->Unit(benchmark::kMillisecond);
// The map's current atlas: every station of the file at one instant, and California's box.
const std::string instant = "&at=2026-12-23T20:00:00Z";
BENCHMARK_CAPTURE(answer, snapshot_every_station, "/api/v1/snapshot?bbox=-180,-90,180,90" + instant)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(answer, snapshot_california,
                  "/api/v1/snapshot?bbox=-124.5,32.5,-117,42" + instant)
    ->Unit(benchmark::kMillisecond);

// The same with nothing known yet: a fresh service for every answer, its making untimed.
void coldSnapshot(benchmark::State &state, std::string target)
{
    const Request r{"GET", std::move(target), {}};
    for (auto _ : state) {
        state.PauseTiming();
        std::optional<Service> service(std::in_place, benchHarmonics());
        state.ResumeTiming();
        const Response a = service->handle(r);
        benchmark::DoNotOptimize(a.body.data());
        state.PauseTiming();
        service.reset();
        state.ResumeTiming();
    }
}

BENCHMARK_CAPTURE(coldSnapshot, snapshot_every_station_cold,
                  "/api/v1/snapshot?bbox=-180,-90,180,90" + instant)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(coldSnapshot, snapshot_california_cold,
                  "/api/v1/snapshot?bbox=-124.5,32.5,-117,42" + instant)
    ->Unit(benchmark::kMillisecond);

// A map's time bar moved through a day, an hour a step, over and over.
void timeBar(benchmark::State &state, const std::string &box)
{
    const Service service(benchHarmonics());
    std::vector<Request> steps;
    for (int hour = 0; hour < 24; ++hour) {
        char at[40];
        std::snprintf(at, sizeof at, "&at=2026-12-23T%02d:30:00Z", hour);
        steps.push_back({"GET", "/api/v1/snapshot?bbox=" + box + at, {}});
    }
    std::size_t step = 0;
    for (auto _ : state) {
        const Response a = service.handle(steps[step++ % steps.size()]);
        benchmark::DoNotOptimize(a.body.data());
    }
}

BENCHMARK_CAPTURE(timeBar, snapshot_every_station_time_bar, "-180,-90,180,90")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(timeBar, snapshot_california_time_bar, "-124.5,32.5,-117,42")
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
