// The only code that sees libtcd: it copies the whole file into plain structures once.
#include "harmonics/Harmonics.h"
#include "harmonics/TcdCheck.h"

#include <algorithm>
#include <memory>
#include <tcd.h>

namespace marlune::tide {

namespace {

/** libtcd keeps one open database in global state; close it on every way out. */
struct OpenDatabase
{
    // libtcd trusts its file (and reports a missing one on stderr by itself): check first.
    explicit OpenDatabase(const std::string &path) : guard((checkTcdFile(path), path))
    {
        // If this throws, the destructor below does not run, but the guard is already built and
        // its own destructor restores stderr and the handlers.
        if (!open_tide_db(const_cast<char *>(path.c_str())))
            throw HarmonicsFileError("not a valid harmonics (TCD) file: " + path);
    }
    // The body runs before members are destroyed, so the database is closed while the guard still
    // holds.
    ~OpenDatabase() { close_tide_db(); }
    OpenDatabase(const OpenDatabase &) = delete;
    OpenDatabase &operator=(const OpenDatabase &) = delete;

    // Initialised through a comma expression: checkTcdFile runs first, with stderr and the signal
    // handlers untouched, and only a file that passes gets a guard.
    LibtcdGuard guard;
};

/** Offsets are stored as hours * 100 + minutes, sign on both parts. */
int hhmmToMinutes(NV_INT32 v)
{
    // Division and remainder both truncate towards zero, so the sign carries over to both parts:
    // -130 gives -1 * 60 - 30 = -90, and 545 gives 345.
    return v / 100 * 60 + v % 100;
}

// The match is exact. A unit not listed here gives nullopt, and loadHarmonics then leaves the
// station out.
std::optional<Units> parseUnits(std::string_view s)
{
    if (s == "feet")
        return Units::Feet;
    if (s == "meters")
        return Units::Meters;
    if (s == "knots")
        return Units::Knots;
    if (s == "knots^2")
        return Units::KnotsSquared;
    return std::nullopt;
}

// A true ratio of zero therefore cannot come through here; zeroRatio finds it in the extra fields.
double multiplier(NV_FLOAT32 m)
{
    return m == 0 ? 1.0 : m; // 0 stands for "not given"
}

/** The values of the `key:value` lines of the extra fields whose key is `key`. */
std::vector<std::string_view> fieldValues(const char *xfields, std::string_view key)
{
    // The results are views into `xfields`, valid only while that buffer is unchanged; the record
    // is reused for the next station, so callers copy what they keep.
    std::vector<std::string_view> out;
    std::string_view rest(xfields);
    while (!rest.empty()) {
        const std::size_t end = std::min(rest.find('\n'), rest.size());
        const std::string_view line = rest.substr(0, end);
        // The length test keeps line[key.size()] in range, and the colon test stops a key from
        // matching a longer one that begins with it.
        if (line.size() > key.size() && line.substr(0, key.size()) == key &&
            line[key.size()] == ':')
            out.push_back(line.substr(key.size() + 1));
        // The last line may lack a newline; the min keeps remove_prefix within the text.
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    return out;
}

/** Whether the record's extra fields say that @p stream ("flood", "ebb") has a ratio of zero,
 *  which its multiply cannot say. */
bool zeroRatio(const char *xfields, std::string_view stream)
{
    // The whole value must match, so "Zero ratio:flood" counts and a value with extra spaces does
    // not. Several such lines may name several streams.
    const auto streams = fieldValues(xfields, "Zero ratio");
    return std::find(streams.begin(), streams.end(), stream) != streams.end();
}

/** The file's texts are ISO 8859-1; everything past the loader speaks UTF-8. */
std::string latin1ToUtf8(const char *text)
{
    std::string out;
    for (const auto *p = reinterpret_cast<const unsigned char *>(text); *p; ++p) {
        if (*p < 0x80) {
            out += static_cast<char>(*p);
        } else {
            // Code points 0x80 to 0xFF take two bytes in UTF-8: 0xE9 becomes 0xC3 0xA9.
            out += static_cast<char>(0xC0 | (*p >> 6));
            out += static_cast<char>(0x80 | (*p & 0x3F));
        }
    }
    return out;
}

// Empty lines are dropped, so a text of newlines alone gives an empty list.
std::vector<std::string> lines(const std::string &text)
{
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        if (end > start)
            out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

std::optional<int> slackOffset(NV_INT32 v)
{
    // The sentinel has to be caught before the conversion, which would turn it into an ordinary
    // number of minutes.
    if (v == NULLSLACKOFFSET)
        return std::nullopt;
    return hhmmToMinutes(v);
}

/** Directions above 360 degrees mean "none given". */
std::optional<double> direction(NV_INT32 degrees)
{
    // Both 0 and 360 are kept as given, and negative values count as none too.
    if (degrees < 0 || degrees > 360)
        return std::nullopt;
    return degrees;
}

// Element i of both yearly arrays belongs to the year firstYear + i. Everything is copied, so
// nothing points into libtcd once the database is closed.
std::vector<Constituent> readConstituents(const DB_HEADER_PUBLIC &header)
{
    std::vector<Constituent> out(header.constituents);
    for (NV_U_INT32 c = 0; c < header.constituents; ++c) {
        auto &k = out[c];
        const auto n = static_cast<NV_INT32>(c);
        k.name = get_constituent(n);
        k.speedDegPerHour = get_speed(n);
        const NV_FLOAT32 *eq = get_equilibriums(n);
        const NV_FLOAT32 *nf = get_node_factors(n);
        k.equilibriumDeg.assign(eq, eq + header.number_of_years);
        k.nodeFactor.assign(nf, nf + header.number_of_years);
    }
    return out;
}

// Copies one record into a Station. For a subordinate, `reference` still holds the file's record
// number; loadHarmonics turns it into an index.
Station readStation(const TIDE_RECORD &r, NV_U_INT32 constituents, Units units)
{
    Station s;
    s.name = latin1ToUtf8(r.header.name);
    s.type = r.header.record_type == REFERENCE_STATION ? StationType::Reference
                                                       : StationType::Subordinate;
    s.latitude = r.header.latitude;
    s.longitude = r.header.longitude;
    std::string tz = get_tzfile(r.header.tzfile);
    // A leading colon is stripped: ":America/New_York" becomes "America/New_York".
    s.timeZone = !tz.empty() && tz.front() == ':' ? tz.substr(1) : tz;
    s.datum = s.isCurrent() ? "" : latin1ToUtf8(get_datum(r.datum));
    s.country = latin1ToUtf8(get_country(r.country));
    s.units = units;
    s.stationId = latin1ToUtf8(r.station_id);
    s.source = latin1ToUtf8(r.source);
    s.licence = latin1ToUtf8(get_restriction(r.restriction));
    s.attribution = latin1ToUtf8(r.notes);
    s.remarks = lines(latin1ToUtf8(r.comments));
    // If the field occurs more than once, the first one counts.
    if (const auto chart = fieldValues(r.xfields, "Chart datum"); !chart.empty())
        s.chartDatum = latin1ToUtf8(std::string(chart.front()).c_str());
    if (s.isCurrent()) {
        s.floodDirection = direction(r.max_direction);
        s.ebbDirection = direction(r.min_direction);
    }
    if (s.type == StationType::Reference) {
        s.datumOffset = r.datum_offset;
        s.meridianMinutes = hhmmToMinutes(r.zone_offset);
        // Constituents with zero amplitude add nothing to a height and are left out, so each term
        // carries its constituent's index instead of relying on its position.
        for (NV_U_INT32 c = 0; c < constituents; ++c)
            if (r.amplitude[c] != 0)
                s.terms.push_back({static_cast<int>(c), r.amplitude[c], r.epoch[c]});
    } else {
        s.reference = r.header.reference_station;
        auto &o = s.offsets;
        o.highTimeMinutes = hhmmToMinutes(r.max_time_add);
        o.lowTimeMinutes = hhmmToMinutes(r.min_time_add);
        // The explicit zero is looked up first, because multiplier() would read a stored 0 as 1.
        o.highMultiply = zeroRatio(r.xfields, "flood") ? 0 : multiplier(r.max_level_multiply);
        o.lowMultiply = zeroRatio(r.xfields, "ebb") ? 0 : multiplier(r.min_level_multiply);
        o.highAdd = r.max_level_add;
        o.lowAdd = r.min_level_add;
        o.floodBeginsMinutes = slackOffset(r.flood_begins);
        o.ebbBeginsMinutes = slackOffset(r.ebb_begins);
    }
    return s;
}

} // namespace

const Station *Harmonics::find(std::string_view name) const
{
    const auto it = byName.find(std::string(name));
    // The pointer goes into `stations` and is invalidated when that vector is changed or
    // reallocated.
    return it == byName.end() ? nullptr : &stations[static_cast<std::size_t>(it->second)];
}

// Works in two passes, since a subordinate can come before its reference in the file: the first
// reads the records that can be used, the second drops orphans and renumbers. An exception on the
// way closes the database through `db`.
Harmonics loadHarmonics(const std::string &path)
{
    OpenDatabase db(path);
    const DB_HEADER_PUBLIC header = get_tide_db_header();
    if (header.number_of_years == 0 || header.constituents == 0)
        throw HarmonicsFileError("harmonics file has no constituents: " + path);

    Harmonics h;
    h.firstYear = header.start_year;
    h.yearCount = static_cast<int>(header.number_of_years);
    h.constituents = readConstituents(header);

    // Record numbers are the indices subordinates refer to; keep them by mapping.
    std::vector<int> indexOfRecord(header.number_of_records, -1);
    // One record on the heap serves every read, so each station must be copied out before the next
    // round.
    auto record = std::make_unique<TIDE_RECORD>();
    for (NV_U_INT32 i = 0; i < header.number_of_records; ++i) {
        if (read_tide_record(static_cast<NV_INT32>(i), record.get()) < 0)
            throw HarmonicsFileError("unreadable station record in " + path);
        const auto units = parseUnits(get_level_units(record->level_units));
        if (!units)
            continue;
        Station station = readStation(*record, header.constituents, *units);
        // The first station of a name wins. A later one keeps -1 in indexOfRecord, so subordinates
        // that refer to it are dropped below.
        if (h.byName.contains(station.name))
            continue;
        indexOfRecord[i] = static_cast<int>(h.stations.size());
        h.byName.emplace(station.name, indexOfRecord[i]);
        h.stations.push_back(std::move(station));
    }

    // Drop subordinates whose reference is missing or itself subordinate.
    std::vector<Station> kept;
    kept.reserve(h.stations.size());
    // Dropping stations shifts the ones after them, so this maps old positions to new ones: if the
    // station at 1 is dropped, the one at 2 moves to 1.
    std::vector<int> newIndex(h.stations.size(), -1);
    for (std::size_t i = 0; i < h.stations.size(); ++i) {
        auto &s = h.stations[i];
        if (s.type == StationType::Subordinate) {
            // The range is tested before indexOfRecord is read, as the number comes straight from
            // the record.
            const bool known = s.reference >= 0 &&
                               static_cast<NV_U_INT32>(s.reference) < header.number_of_records &&
                               indexOfRecord[static_cast<std::size_t>(s.reference)] >= 0;
            if (!known)
                continue;
            const int ref = indexOfRecord[static_cast<std::size_t>(s.reference)];
            if (h.stations[static_cast<std::size_t>(ref)].type != StationType::Reference)
                continue;
            // From record number to position in h.stations; the final position may not be known
            // yet if the reference comes later.
            s.reference = ref;
        }
        newIndex[i] = static_cast<int>(kept.size());
        kept.push_back(std::move(s));
    }
    // Now newIndex is complete. The references were seen to be reference stations, which are never
    // dropped, so no lookup yields -1.
    for (auto &s : kept)
        if (s.type == StationType::Subordinate)
            s.reference = newIndex[static_cast<std::size_t>(s.reference)];
    h.stations = std::move(kept);
    // The old map holds positions from before the drop, and names of stations that are gone.
    h.byName.clear();
    for (std::size_t i = 0; i < h.stations.size(); ++i)
        h.byName.emplace(h.stations[i].name, static_cast<int>(i));
    checkDecodedHarmonics(h, path);
    return h;
}

} // namespace marlune::tide
