/*
 * Loads tidal datum heights from a tab-separated text file into the stations, and answers which
 * datum a station's heights are on and how high another lies. loadDatums() adds to the Harmonics
 * it is given, so it has to finish before other threads read them. The lookups work on short names
 * such as MLLW, while a station's own datum may carry its full name; datumShortName() and
 * datumFullName() translate between the two.
 */
#include "harmonics/Datums.h"

#include "files/DataFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace marlune::tide {

namespace {

// Takes the text up to the next tab and moves `line` past it. Without a tab it takes everything
// and leaves `line` empty, so a missing field comes out empty on the next call.
std::string_view field(std::string_view &line)
{
    const auto tab = line.find('\t');
    const std::string_view f = line.substr(0, tab);
    line = tab == std::string_view::npos ? std::string_view{} : line.substr(tab + 1);
    return f;
}

// The whole text must be a number: "1.5" gives 1.5, but "1.5ft", " 1.5" and an empty field give
// nothing.
std::optional<double> number(std::string_view s)
{
    double v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc{} || end != s.data() + s.size())
        return std::nullopt;
    return v;
}

bool isKnown(std::string_view datum)
{
    return std::find(std::begin(knownDatums), std::end(knownDatums), datum) !=
           std::end(knownDatums);
}

// Far above any tidal datum of the file's stations, in feet or metres, and far below what
// a bit flip or a stray exponent gives.
constexpr double largestLevel = 1000;
constexpr std::uintmax_t largestFile = 64u << 20;

} // namespace

// Returns how many lines were stored, a repeated datum counting each time. A bad line throws, and
// the lines before it stay applied to h.
int loadDatums(const std::string &path, Harmonics &h)
{
    const std::string bytes = readDataFile(path, "cannot read datums file", largestFile);
    int taken = 0, lineNumber = 0;
    for (std::string_view rest = bytes; !rest.empty();) {
        const auto eol = rest.find('\n');
        std::string_view line = rest.substr(0, eol);
        rest.remove_prefix(eol == std::string_view::npos ? rest.size() : eol + 1);
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty() || line.front() == '#')
            continue;
        // The declarators run from left to right, each call eating one field. For
        // "A<TAB>MSL<TAB>2.5<TAB>x" an "x" is left in `line`, and the check below refuses it.
        const std::string_view name = field(line), datum = field(line), value = field(line);
        const auto level = number(value);
        const std::string where = path + ":" + std::to_string(lineNumber) + ": ";
        if (name.empty() || datum.empty() || !line.empty() || !level)
            throw DataFileError(where + "expected NAME<TAB>DATUM<TAB>VALUE");
        // from_chars also reads "inf" and "nan", and a comparison with the limit alone would let
        // nan pass.
        if (!std::isfinite(*level) || std::abs(*level) > largestLevel)
            throw DataFileError(where + std::string(value) + " is not a datum's height");
        const auto it = h.byName.find(std::string(name));
        // Stations and datums not in use here are skipped, but only after the line has passed the
        // format checks.
        if (it == h.byName.end() || !isKnown(datum))
            continue;
        auto &levels = h.stations[static_cast<std::size_t>(it->second)].datums;
        const auto same = std::find_if(levels.begin(), levels.end(),
                                       [&](const DatumLevel &d) { return d.name == datum; });
        if (same != levels.end())
            same->height = *level; // the last line for a datum wins
        else
            levels.push_back({std::string(datum), *level});
        ++taken;
    }
    return taken;
}

namespace {

struct DatumNames
{
    std::string_view shortName, fullName;
};

// The datums that can be asked for, then the chart datums heights abroad are on.
constexpr DatumNames datumNames[] = {
    {"MLLW", "Mean Lower Low Water"},    {"MSL", "Mean Sea Level"},
    {"MHHW", "Mean Higher High Water"},  {"MHW", "Mean High Water"},
    {"MLW", "Mean Low Water"},           {"MTL", "Mean Tide Level"},
    {"LAT", "Lowest Astronomical Tide"}, {"CD", "Chart Datum"},
};

} // namespace

// An unlisted name comes back as it was given, so the result may view the caller's own text and
// must not outlive it.
std::string_view datumFullName(std::string_view datum)
{
    for (const auto &d : datumNames)
        if (d.shortName == datum)
            return d.fullName;
    return datum;
}

std::string_view datumShortName(std::string_view fullName)
{
    // What NOAA calls the datum where a short record only approaches MLLW.
    if (fullName == "Approximate Level of Mean Lower Low Water")
        return "MLLW";
    for (const auto &d : datumNames)
        if (d.fullName == fullName)
            return d.shortName;
    return fullName;
}

// Empty for currents. A station without a named datum takes its reference station's if it is
// subordinate, and MLLW failing that.
std::string_view ownDatum(const Harmonics &h, const Station &s)
{
    const auto named = [](const Station &t) { return !t.datum.empty() && t.datum != "Unknown"; };
    if (s.isCurrent())
        return {};
    if (named(s))
        return s.datum;
    if (s.type == StationType::Subordinate && s.reference >= 0) {
        const Station &ref = h.stations[static_cast<std::size_t>(s.reference)];
        if (named(ref))
            return ref.datum;
    }
    return datumFullName("MLLW");
}

// The height of `datum` above the station's own zero, or nothing when it is unknown. The own datum
// is 0 by definition and is tested first, so a loaded line for it has no effect.
std::optional<double> datumLevel(const Harmonics &h, const Station &s, std::string_view datum)
{
    const std::string_view own = datumShortName(ownDatum(h, s));
    if (datum == own)
        return 0.0;
    for (const auto &d : s.datums)
        if (d.name == datum)
            return d.height;
    // A loaded MSL height has been returned by now; the station's datumOffset serves only when
    // there is none.
    if (datum == "MSL" && s.type == StationType::Reference &&
        ownDatum(h, s) == datumFullName("MLLW"))
        return s.datumOffset;
    return std::nullopt;
}

} // namespace marlune::tide
