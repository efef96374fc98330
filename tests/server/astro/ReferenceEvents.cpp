/*
 * Turns the reference data file into a list of cases, one line at a time. A "case" line opens a
 * new case with its position, time span and name; a line starting with an event kind adds that
 * event to the case opened last, so the order of lines matters. kindName gives the spelling both
 * for failure messages and, through kindFromName, for parsing. Bad input throws, so a damaged file
 * can't pass as a shorter one.
 */
#include "ReferenceEvents.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace marlune::astro::test {

namespace {

constexpr RiseSetKind kKinds[] = {RiseSetKind::Sunrise, RiseSetKind::Sunset, RiseSetKind::Moonrise,
                                  RiseSetKind::Moonset};

// Inverts kindName by trying each entry of kKinds: a new kind has to be added to the array as well
// as to the switch before it can be read.
RiseSetKind kindFromName(const std::string &name)
{
    for (RiseSetKind kind : kKinds) {
        if (name == kindName(kind))
            return kind;
    }
    throw std::runtime_error("unknown event kind " + name);
}

std::chrono::sys_seconds readTime(std::istream &in)
{
    long long s = 0;
    if (!(in >> s))
        throw std::runtime_error("missing time");
    return std::chrono::sys_seconds{std::chrono::seconds{s}};
}

} // namespace

const char *kindName(RiseSetKind kind)
{
    switch (kind) {
    case RiseSetKind::Sunrise:
        return "Sunrise";
    case RiseSetKind::Sunset:
        return "Sunset";
    case RiseSetKind::Moonrise:
        return "Moonrise";
    case RiseSetKind::Moonset:
        return "Moonset";
    }
    return "?";
}

std::vector<ReferenceCase> loadReferenceCases()
{
    std::ifstream file(MARLUNE_ASTRO_REFERENCE);
    if (!file)
        throw std::runtime_error("cannot open " MARLUNE_ASTRO_REFERENCE);

    std::vector<ReferenceCase> cases;
    std::string line;
    while (std::getline(file, line)) {
        std::istringstream in(line);
        std::string word;
        // The read is tested first, so front() is never called on an empty word.
        if (!(in >> word) || word.front() == '#' || word == "end")
            continue;
        if (word == "case") {
            ReferenceCase c;
            in >> c.latitude >> c.longitude;
            // A bad latitude or longitude leaves the stream failed, so this read throws for it
            // too.
            c.from = readTime(in);
            c.to = readTime(in);
            // std::ws drops the blank after the end time; the rest of the line is the name, spaces
            // included.
            std::getline(in >> std::ws, c.name);
            cases.push_back(std::move(c));
        } else if (cases.empty()) {
            throw std::runtime_error("event before the first case: " + line);
        } else {
            const RiseSetKind kind = kindFromName(word);
            cases.back().events.push_back({kind, readTime(in)});
        }
    }
    return cases;
}

} // namespace marlune::astro::test
