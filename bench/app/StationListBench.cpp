// Opening the largest state's station list (catalogue read, every distance, the sort)
// and one keystroke of its search filter, on the shipped catalogue.
#include "Marlune.h"
#include "Util.h"
#include "comps/DBHelper.h"
#include "comps/TideState.h"
#include "comps/TideStation.h"
#include "platform/ObservableList.h"
#include "views/TideListViewController.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

/** The app object on a fresh storage directory, with the user in Seattle. */
struct Fixture
{
    Fixture()
    {
        Settings settings = Settings::fromEnvironment();
        settings.storageDir = storage.path();
        services = std::make_unique<AppServices>(settings);
        app = std::make_unique<Marlune>(settings, *services);
        app->setPosition(47.606, -122.342);
        DBHelper(storage.path()).checkDatabase(); // the one-time copy is not what we measure
        list.setApp(app.get());
        list.setArgument(&state);
    }
    QTemporaryDir storage;
    std::unique_ptr<AppServices> services;
    std::unique_ptr<Marlune> app;
    TideState state{QStringLiteral("Washington")};
    TideListViewController list;
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

void openWashington(benchmark::State &state)
{
    TideListViewController &list = fixture().list;
    for (auto _ : state) {
        list.reloadStations();
        benchmark::DoNotOptimize(list.stationItems()->count());
    }
    state.counters["stations"] = list.stationItems()->count();
}

// A new view's first load: no sort attached yet while the rows come in.
void firstOpenWashington(benchmark::State &state)
{
    for (auto _ : state) {
        TideListViewController list;
        list.setApp(fixture().app.get());
        list.setArgument(&fixture().state);
        list.loadStations();
        benchmark::DoNotOptimize(list.stationItems()->count());
    }
}

// The three parts of opening, each alone.
void catalogueRead(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(
            DBHelper(fixture().storage.path())
                .loadTideStations(StationCondition::state(QStringLiteral("Washington"))));
}

void everyDistance(benchmark::State &state)
{
    const auto stations =
        DBHelper(fixture().storage.path())
            .loadTideStations(StationCondition::state(QStringLiteral("Washington")));
    for (auto _ : state) {
        for (const auto &s : stations)
            benchmark::DoNotOptimize(fixture().list.getDistance(*s));
    }
}

void distanceSort(benchmark::State &state)
{
    ObservableList *items = fixture().list.stationItems();
    for (auto _ : state) {
        // Alternate directions, so every pass really reorders.
        Util::sortAC(items, QStringLiteral("Distance"), QStringLiteral("DESC"), true);
        Util::sortAC(items, QStringLiteral("Distance"), QStringLiteral("ASC"), true);
    }
    state.SetItemsProcessed(state.iterations() * 2);
}

void filterKeystroke(benchmark::State &state)
{
    TideListViewController &list = fixture().list;
    list.setSearchText({});
    list.reloadStations();
    // Each pass types one more letter or takes it back, as a user does.
    const QString texts[] = {QStringLiteral("p"), QStringLiteral("po")};
    int i = 0;
    for (auto _ : state) {
        list.setSearchText(texts[i++ % 2]);
        list.filter();
        benchmark::DoNotOptimize(list.stationItems()->count());
    }
    state.counters["stations"] = int(list.stationItems()->source().size());
}

} // namespace

BENCHMARK(openWashington)->Unit(benchmark::kMillisecond);
BENCHMARK(firstOpenWashington)->Unit(benchmark::kMillisecond);
BENCHMARK(catalogueRead)->Unit(benchmark::kMillisecond);
BENCHMARK(everyDistance)->Unit(benchmark::kMillisecond);
BENCHMARK(distanceSort)->Unit(benchmark::kMillisecond);
BENCHMARK(filterKeystroke)->Unit(benchmark::kMillisecond);

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
