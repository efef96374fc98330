#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace marlune::tide {

/** One tidal constituent with its yearly astronomical arguments. */
struct Constituent
{
    std::string name;
    double speedDegPerHour = 0;
    std::vector<float> equilibriumDeg; // V0+u at 00:00 UTC on 1 January, one per year
    std::vector<float> nodeFactor;     // f, one per year
};

/** A constituent as observed at one reference station. */
struct StationTerm
{
    int constituent = 0; // index into Harmonics::constituents
    double amplitude = 0;
    double epochDeg = 0; // kappa prime, against the station's meridian
};

enum class StationType
{
    Reference,
    Subordinate
};
enum class Units
{
    Feet,
    Meters,
    Knots,
    KnotsSquared
};

[[nodiscard]] constexpr bool isCurrent(Units u)
{
    return u == Units::Knots || u == Units::KnotsSquared;
}

/** Time and height corrections that turn a reference station's events into a subordinate's. */
struct SubordinateOffsets
{
    int highTimeMinutes = 0; // high tide or max flood
    int lowTimeMinutes = 0;  // low tide or max ebb
    double highMultiply = 1;
    double lowMultiply = 1;
    double highAdd = 0;
    double lowAdd = 0;
    std::optional<int> floodBeginsMinutes; // slack before flood
    std::optional<int> ebbBeginsMinutes;   // slack before ebb
};

/** A tidal datum's height above the datum the station's heights are on, in its height unit. */
struct DatumLevel
{
    std::string name; // "MSL", "MHHW", ...
    double height = 0;
};

struct Station
{
    std::string name;
    StationType type = StationType::Reference;
    double latitude = 0;
    double longitude = 0;
    std::string timeZone; // IANA name, e.g. "America/New_York"
    std::string datum;      // the heights' datum in full: "Mean Lower Low Water", "Chart Datum"
    std::string chartDatum; // where the source's charts use another: its name and how far off
    std::string country;
    Units units = Units::Feet;
    std::string stationId;   // the agency's number, e.g. "9414290"
    std::string source;      // where the constants come from
    std::string licence;     // the licence of the station's data: "CC BY 4.0", "Public Domain"
    std::string attribution; // the notice the source asks to be shown with the data
    std::vector<std::string> remarks; // how the datums were made, the source's quality
    // Currents: the directions the flood and the ebb set towards, degrees true
    std::optional<double> floodDirection;
    std::optional<double> ebbDirection;
    std::vector<DatumLevel> datums; // from the datums file
    // Reference stations
    double datumOffset = 0;
    int meridianMinutes = 0; // east of UTC
    std::vector<StationTerm> terms;
    // Subordinate stations
    int reference = -1; // index into Harmonics::stations
    SubordinateOffsets offsets;

    [[nodiscard]] bool isCurrent() const { return tide::isCurrent(units); }
};

/** Everything the server needs from a harmonics file, read once at start. */
struct Harmonics
{
    int firstYear = 0;
    int yearCount = 0;
    std::vector<Constituent> constituents;
    std::vector<Station> stations;
    std::unordered_map<std::string, int> byName;

    [[nodiscard]] int lastYear() const { return firstYear + yearCount - 1; }
    [[nodiscard]] const Station *find(std::string_view name) const;
};

/**
 * Reads a TCD file after checking it is whole; throws HarmonicsFileError (harmonics/TcdCheck.h)
 * with a one-line message naming the file when it is missing or damaged.
 */
[[nodiscard]] Harmonics loadHarmonics(const std::string &path);

} // namespace marlune::tide
