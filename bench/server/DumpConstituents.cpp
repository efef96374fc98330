// Writes one reference station's constituents as JSON for other predictors:
//   tide_dump_constituents [STATION [HARMONICS_FILE]]
// Phases are Greenwich epochs (the station's meridian taken out), the datum is the offset.
#include "harmonics/Harmonics.h"
#include "http/Text.h"

#include <cmath>
#include <cstdio>
#include <iostream>

using namespace marlune::tide;

int main(int argc, char **argv)
{
    const std::string name = argc > 1 ? argv[1] : "San Francisco, San Francisco Bay, California";
    const Harmonics h = loadHarmonics(argc > 2 ? argv[2] : MARLUNE_HARMONICS_FILE);
    const Station *s = h.find(name);
    if (!s || s->type != StationType::Reference) {
        std::cerr << "no reference station named " << name << '\n';
        return 1;
    }
    const double meridianHours = s->meridianMinutes / 60.0;
    std::printf("{\"station\":\"%s\",\"datum\":%.4f,\"constituents\":[",
                escapeMarkup(s->name).c_str(), s->datumOffset);
    for (std::size_t i = 0; i < s->terms.size(); ++i) {
        const auto &t = s->terms[i];
        const auto &c = h.constituents[static_cast<std::size_t>(t.constituent)];
        double phase = std::fmod(t.epochDeg - c.speedDegPerHour * meridianHours, 360.0);
        if (phase < 0)
            phase += 360;
        std::printf("%s{\"name\":\"%s\",\"amplitude\":%.4f,\"phase\":%.2f,\"speed\":%.7f}",
                    i ? "," : "", c.name.c_str(), t.amplitude, phase, c.speedDegPerHour);
    }
    std::printf("]}\n");
}
