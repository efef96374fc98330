// How many stands of the water a year of tables leaves out: every turn of each reference tide's
// curve in 2026 against the highs and lows listed, and the closest neighbours still listed.
//   build/bench/server/tide_stands
#include "BenchHarmonics.h"
#include "engine/HarmonicCurve.h"
#include "engine/Predictor.h"
#include "engine/Roots.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

using namespace marlune::tide;
using namespace std::chrono;

int main()
{
    const Harmonics &h = benchHarmonics();
    const sys_seconds from{sys_days{2026y / January / 1}}, to{sys_days{2027y / January / 1}};
    const double t0 = static_cast<double>(from.time_since_epoch().count());
    const double t1 = static_cast<double>(to.time_since_epoch().count());
    // Abroad heights are in metres, the United States' in feet: told apart.
    long turns[2] = {}, listed[2] = {}, subordinateEvents = 0;
    int stationsWithStands[2] = {}, references[2] = {}, subordinates = 0;
    double closest = 1e9; // feet
    for (const Station &s : h.stations) {
        if (s.isCurrent())
            continue;
        const auto events = predictEvents(h, s, from, to);
        const double feet = s.units == Units::Meters ? 1 / 0.3048 : 1;
        for (std::size_t i = 1; i < events.size(); ++i)
            closest = std::min(closest, std::abs(events[i].value - events[i - 1].value) * feet);
        if (s.type != StationType::Reference) {
            ++subordinates;
            subordinateEvents += static_cast<long>(events.size());
            continue;
        }
        const int abroad = s.units == Units::Meters ? 1 : 0;
        ++references[abroad];
        const HarmonicCurve curve(h, s, 2025, 2027);
        const long found = static_cast<long>(findRoots(curve, RootOf::Slope, 0, t0, t1).size());
        turns[abroad] += found;
        listed[abroad] += static_cast<long>(events.size());
        stationsWithStands[abroad] += found > static_cast<long>(events.size()) ? 1 : 0;
    }
    for (const int abroad : {0, 1})
        std::printf("reference tides in %s: %d, turns of their curves in 2026: %ld, listed: %ld, "
                    "stands left out: %ld pairs at %d stations\n",
                    abroad ? "metres" : "feet", references[abroad], turns[abroad], listed[abroad],
                    (turns[abroad] - listed[abroad]) / 2, stationsWithStands[abroad]);
    std::printf("subordinate tides: %d, events listed: %ld\n", subordinates, subordinateEvents);
    std::printf("closest neighbours listed anywhere: %.4f ft\n", closest);
}
