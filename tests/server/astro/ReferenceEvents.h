#pragma once

#include "astro/RiseSet.h"

#include <ostream>
#include <string>
#include <vector>

namespace marlune::astro::test {

struct ReferenceCase
{
    std::string name;
    double latitude, longitude;
    std::chrono::sys_seconds from, to;
    std::vector<RiseSetEvent> events;
};

inline void PrintTo(const ReferenceCase &c, std::ostream *os)
{
    *os << c.name;
}

/// The cases of reference_events.txt; throws on a missing or malformed file.
std::vector<ReferenceCase> loadReferenceCases();

const char *kindName(RiseSetKind kind);

} // namespace marlune::astro::test
