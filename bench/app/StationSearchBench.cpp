// One keystroke of the home view's search over every catalogue station, and the nearby list,
// on the shipped catalogue with the user in Seattle.
#include "comps/DBHelper.h"
#include "comps/TideStation.h"
#include "views/StationSearch.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

struct Fixture
{
    Fixture() { model.setStations(DBHelper(storage.path()).loadTideStations(), 47.606, -122.342); }
    QTemporaryDir storage;
    StationSearch model;
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

/** Typing "san fra" one key at a time: each key is one search over all stations. */
void keystroke(benchmark::State &state)
{
    StationSearch &m = fixture().model;
    const QString typed = QStringLiteral("san fra");
    int key = 0;
    for (auto _ : state) {
        m.search(typed.left(key % typed.size() + 1));
        benchmark::DoNotOptimize(m.count());
        ++key;
    }
    m.search({});
    state.counters["stations"] = m.count();
}
BENCHMARK(keystroke)->Unit(benchmark::kMillisecond);

void nearby(benchmark::State &state)
{
    StationSearch &m = fixture().model;
    for (auto _ : state) {
        m.showNearest(50);
        m.search({}); // so that the next round shows the fifty again
        benchmark::DoNotOptimize(m.count());
    }
}
BENCHMARK(nearby)->Unit(benchmark::kMillisecond);

/** Loading the catalogue and ordering it by distance, once per opening of the search. */
void load(benchmark::State &state)
{
    for (auto _ : state) {
        StationSearch m;
        m.setStations(DBHelper(fixture().storage.path()).loadTideStations(), 47.606, -122.342);
        benchmark::DoNotOptimize(m.rowCount());
    }
}
BENCHMARK(load)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
