// Start-up cost of the server: time to load every station, and the memory it then holds; then
// what the map's snapshots keep: every station's tides for each day asked for, the last few
// days at most.
#include "harmonics/Harmonics.h"
#include "http/Service.h"
#include "time/StationClock.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <malloc.h>
#include <string>

namespace {

// Measures what the server's parts cost inside this one process, in the order the server needs
// them: time zones, harmonics, the service, then five snapshots. This function finds a line such
// as "VmRSS:   1234 kB" and returns 1234, as stol skips the leading blanks and stops at the unit;
// it returns -1 when no line has the field. The main function uses it for the whole process around
// loading, and allocator figures after that.
long statusKiB(const std::string &field)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field + ":", 0) == 0)
            return std::stol(line.substr(field.size() + 1));
    return -1;
}

} // namespace

int main(int argc, char **argv)
{
    using clock = std::chrono::steady_clock;
    // Read before anything is loaded, so that it can serve as the baseline.
    const long before = statusKiB("VmRSS");
    const auto t0 = clock::now();
    // Done ahead of the harmonics so that the two times are reported apart.
    marlune::tide::warmTimeZones();
    const auto t1 = clock::now();
    const auto h = marlune::tide::loadHarmonics(argc > 1 ? argv[1] : MARLUNE_HARMONICS_FILE);
    const auto t2 = clock::now();
    const auto ms = [](auto d) { return std::chrono::duration<double, std::milli>(d).count(); };
    std::printf("stations loaded        %zu (%zu constituents, years %d-%d)\n", h.stations.size(),
                h.constituents.size(), h.firstYear, h.lastYear());
    std::printf("time-zone database     %.1f ms\n", ms(t1 - t0));
    std::printf("harmonics load         %.1f ms\n", ms(t2 - t1));
    std::printf("RSS before / after     %ld KiB / %ld KiB (peak %ld KiB)\n", before,
                statusKiB("VmRSS"), statusKiB("VmHWM"));

    // Counts bytes in use on the malloc heap, which shows smaller changes than the resident size;
    // blocks that malloc maps separately are not in this field.
    const auto heapKiB = [] { return static_cast<long>(mallinfo2().uordblks / 1024); };
    const long loaded = heapKiB();
    const auto t3 = clock::now();
    const marlune::tide::Service service(h);
    const auto t4 = clock::now();
    std::printf("service made           %.1f ms, heap +%ld KiB\n", ms(t4 - t3), heapKiB() - loaded);
    // The baseline for all five days: each line below shows the growth since the service was made,
    // not since the day before.
    const long made = heapKiB();
    for (int day = 1; day <= 5; ++day) {
        char target[96];
        std::snprintf(target, sizeof target,
                      "/api/v1/snapshot?bbox=-180,-90,180,90&at=2026-12-%02dT12:00:00Z", day);
        const auto t5 = clock::now();
        // Only the status is kept. The response is destroyed at the end of this statement, so its
        // body is not in the heap figure, though freeing it is within the measured time.
        const auto status = service.handle({"GET", target, {}}).status;
        const auto t6 = clock::now();
        std::printf("every station, day %d   %d in %.1f ms, heap +%ld KiB\n", day, status,
                    ms(t6 - t5), heapKiB() - made);
    }
}
