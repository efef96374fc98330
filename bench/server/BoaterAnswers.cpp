// Timings of the moment answer, the map's snapshot, the exports and the printable table, in
// process.
#include "BenchHarmonics.h"
#include "http/Service.h"
#include "http/Text.h"

#include <benchmark/benchmark.h>
#include <chrono>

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

} // namespace

BENCHMARK_MAIN();
