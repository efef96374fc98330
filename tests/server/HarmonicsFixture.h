#pragma once

#include "harmonics/Harmonics.h"

namespace marlune::tide::test {

/** The Debian harmonics file, loaded once for all tests of a binary. */
inline const Harmonics &harmonics()
{
    static const Harmonics h = loadHarmonics(MARLUNE_HARMONICS_FILE);
    return h;
}

inline constexpr const char *sanFrancisco = "San Francisco, San Francisco Bay, California";

} // namespace marlune::tide::test
