// How far a year of events moves between two harmonics files (the Debian file and the one the
// build writes), station by station, with the same engine: it shows where the old file's
// rounded amplitudes and missing constituents mattered.
//   tide_event_shift [OLD.tcd NEW.tcd]
#include "engine/Predictor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

using namespace marlune::tide;
using namespace std::chrono;

// Predicts the events of 2026 for each station named here, once from each of two harmonics files,
// and prints one Markdown table row per station. The main function looks every name up in both
// files, and a station that either lookup lacks gets a row without figures. Otherwise each new
// event is matched to the closest old one of its kind, and the sorted gaps give the median, the
// largest and the number above a minute.
const char *const stations[] = {
    "San Francisco, San Francisco Bay, California",
    "Seattle, Puget Sound, Washington",
    "Honolulu, Honolulu Harbor, Oahu Island, Hawaii",
    "Apra Harbor, Guam",
    "Boston, Boston Harbor, Massachusetts",
    "The Battery, New York Harbor, New York",
    "Anchorage, Knik Arm, Cook Inlet, Alaska",
    "Pensacola, Florida",
    "Dauphin Island, Mobile Bay, Alabama",
    "Point San Bruno, San Francisco Bay, California",
    "Hanalei Bay, Kauai Island, Hawaii",
    "Daytona Beach Shores, Sunglow Pier, Florida",
    "Golden Gate Bridge, 0.88 Nm NE of, California Current",
    "Deception Pass (Narrows) (Depth 17.6ft), Rosario Strait, Washington Current",
    "Ward Point Bend, Lower New York Bay, New Jersey Current",
    "Dauphin Island Causeway, Mobile Bay, Alabama Current",
    "Newbold Island North of, Main Channel, New Jersey Current",
    "Glacier Bay Entrance, Off Point Carolus, Alaska Current",
    "Golden Gate Bridge, 0.8 Mile East of, California Current",
    "Rattlesnake Key, 3.1 miles west of, Tampa Bay, Florida Current",
    "Hell Gate (off Mill Rock), New York Current",
    "Isanotski Strait (False Pass Cannery), Alaska Current",
};

} // namespace

int main(int argc, char **argv)
{
    // The paths count only as a pair: with a single argument both built-in files are read.
    const Harmonics before = loadHarmonics(argc > 2 ? argv[1] : MARLUNE_XTIDE_HARMONICS_FILE);
    const Harmonics after = loadHarmonics(argc > 2 ? argv[2] : MARLUNE_HARMONICS_FILE);
    const auto from = sys_seconds{sys_days{2026y / January / 1}};
    const auto to = sys_seconds{sys_days{2027y / January / 1}};
    std::printf("| station | events | median shift | largest shift | moved over 1 min | "
                "without a partner |\n|---|---:|---:|---:|---:|---:|\n");
    for (const char *name : stations) {
        const Station *old = before.find(name);
        const Station *now = after.find(name);
        if (!old || !now) {
            std::printf("| %s | | | | | %s |\n", name, old ? "not in the new file" : "new station");
            continue;
        }
        const auto a = predictEvents(before, *old, from, to);
        const auto b = predictEvents(after, *now, from, to);
        std::vector<long long> shifts;
        int alone = 0;
        // Each new event against the nearest old one of its kind within three hours.
        for (const auto &e : b) {
            // Minus one stands for no match yet. For a new event at 06:00, old ones of its kind at
            // 05:58:30 and 08:00 lie 90 s and 7200 s away, and 90 is kept; one at 09:30 alone is
            // 12600 s away, beyond the 10800 s limit, and leaves -1. Old events are not used up,
            // so two new ones may match the same one.
            long long best = -1;
            for (const auto &o : a)
                if (o.kind == e.kind) {
                    const long long d = std::llabs((o.time - e.time).count());
                    if (d <= 3 * 3600 && (best < 0 || d < best))
                        best = d;
                }
            if (best < 0)
                ++alone;
            else
                shifts.push_back(best);
        }
        // The median and the largest shift below are read by position, so they need this order. Of
        // 10, 20, 40 and 90 s, index 4 / 2 picks 40, the upper of the two middle values.
        std::sort(shifts.begin(), shifts.end());
        const auto over =
            std::count_if(shifts.begin(), shifts.end(), [](long long s) { return s > 60; });
        // An empty list prints 0 because it has no element to index. The sizes are unsigned, so
        // they are subtracted only when the old list is the longer one.
        std::printf("| %s | %zu | %lld s | %lld s | %ld | %d |\n", name, b.size(),
                    shifts.empty() ? 0 : shifts[shifts.size() / 2],
                    shifts.empty() ? 0 : shifts.back(), static_cast<long>(over),
                    alone + static_cast<int>(a.size() > b.size() ? a.size() - b.size() : 0));
    }
}
