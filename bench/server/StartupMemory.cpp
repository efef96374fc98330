// Start-up cost of the server: time to load every station, and the memory it then holds.
#include "harmonics/Harmonics.h"
#include "time/StationClock.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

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
    const long before = statusKiB("VmRSS");
    const auto t0 = clock::now();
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
}
