// What the sun and moon add to one station's answer: a two-day request and a whole year.
#include "astro/RiseSet.h"

#include <benchmark/benchmark.h>

namespace {

using namespace std::chrono;

void riseSet(benchmark::State &state, double latitude, double longitude)
{
    const sys_seconds from = sys_days{2024y / March / 10} + 8h;
    const sys_seconds to = from + days{state.range(0)};
    std::size_t events = 0;
    for (auto _ : state) {
        const auto found = marlune::astro::riseSetEvents(latitude, longitude, from, to);
        events = found.size();
        benchmark::DoNotOptimize(found.data());
    }
    state.counters["events"] = static_cast<double>(events);
}

BENCHMARK_CAPTURE(riseSet, SanFrancisco, 37.8063, -122.4659)
    ->Arg(2)
    ->Arg(366)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(riseSet, Utqiagvik, 71.2906, -156.7886)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace
