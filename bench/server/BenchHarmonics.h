#pragma once
// The harmonics file the build wrote, loaded once for every benchmark of a program.
#include "harmonics/Harmonics.h"

namespace marlune::tide {

inline const Harmonics &benchHarmonics()
{
    static const Harmonics h = loadHarmonics(MARLUNE_HARMONICS_FILE);
    return h;
}

} // namespace marlune::tide
