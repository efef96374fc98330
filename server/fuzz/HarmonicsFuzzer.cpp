// Feeds arbitrary bytes to the harmonics loader as a file: each must be refused with
// HarmonicsFileError or loaded. libtcd aborting (caught as exit code 2) or any sanitizer
// report means the checks before libtcd let damage through.
#include "harmonics/Harmonics.h"
#include "harmonics/TcdCheck.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

using namespace marlune::tide;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // libtcd keeps the last file it opened by name: give every input a name of its own.
    static unsigned long run = 0;
    const std::string path =
        "/tmp/marlune-tcd-fuzz-" + std::to_string(getpid()) + "-" + std::to_string(run++) + ".tcd";
    if (FILE *f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    try {
        const Harmonics h = loadHarmonics(path);
        (void)h.stations.size();
    } catch (const HarmonicsFileError &) {
    }
    std::remove(path.c_str());
    return 0;
}
