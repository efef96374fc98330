/*
 * Walks the layout of a TCD file before libtcd opens it, and intercepts libtcd's failures while it
 * reads. checkTcdFile loads the whole file, parses the text header into a Header, compares the
 * checksum, and then carries one running byte offset through the string tables, the packed tables
 * and the station records; that offset must land exactly on the file's size. LibtcdGuard covers
 * the read that follows, through process-wide state: stderr, two signal handlers and an exit hook.
 * checkDecodedHarmonics comes last and judges the values once they have become stations. A failed
 * check throws HarmonicsFileError.
 */
#include "harmonics/TcdCheck.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace marlune::tide {

namespace {

// The header text handed to Header stops where this marker begins, while HEADER SIZE has to cover
// the marker too.
constexpr std::string_view endOfHeader = "[END OF ASCII HEADER DATA]";
// 1 GiB, 1073741824 bytes. END OF FILE is held to the same bound and must equal the real size, so
// sizes and offsets within the file also fit 32-bit types such as zlib's uInt.
constexpr std::uintmax_t largestFile = 1u << 30;

// Every entry a version 2 header has; one missing, renamed or repeated is damage.
constexpr std::string_view headerKeys[] = {"VERSION",
                                           "MAJOR REV",
                                           "MINOR REV",
                                           "LAST MODIFIED",
                                           "HEADER SIZE",
                                           "NUMBER OF RECORDS",
                                           "START YEAR",
                                           "NUMBER OF YEARS",
                                           "SPEED BITS",
                                           "SPEED SCALE",
                                           "SPEED OFFSET",
                                           "EQUILIBRIUM BITS",
                                           "EQUILIBRIUM SCALE",
                                           "EQUILIBRIUM OFFSET",
                                           "NODE BITS",
                                           "NODE SCALE",
                                           "NODE OFFSET",
                                           "AMPLITUDE BITS",
                                           "AMPLITUDE SCALE",
                                           "EPOCH BITS",
                                           "EPOCH SCALE",
                                           "RECORD TYPE BITS",
                                           "LATITUDE BITS",
                                           "LATITUDE SCALE",
                                           "LONGITUDE BITS",
                                           "LONGITUDE SCALE",
                                           "RECORD SIZE BITS",
                                           "STATION BITS",
                                           "DATUM OFFSET BITS",
                                           "DATUM OFFSET SCALE",
                                           "DATE BITS",
                                           "MONTHS ON STATION BITS",
                                           "CONFIDENCE VALUE BITS",
                                           "TIME BITS",
                                           "LEVEL ADD BITS",
                                           "LEVEL ADD SCALE",
                                           "LEVEL MULTIPLY BITS",
                                           "LEVEL MULTIPLY SCALE",
                                           "DIRECTION BITS",
                                           "LEVEL UNIT BITS",
                                           "LEVEL UNIT TYPES",
                                           "LEVEL UNIT SIZE",
                                           "DIRECTION UNIT BITS",
                                           "DIRECTION UNIT TYPES",
                                           "DIRECTION UNIT SIZE",
                                           "RESTRICTION BITS",
                                           "RESTRICTION TYPES",
                                           "RESTRICTION SIZE",
                                           "DATUM BITS",
                                           "DATUM TYPES",
                                           "DATUM SIZE",
                                           "LEGALESE BITS",
                                           "LEGALESE TYPES",
                                           "LEGALESE SIZE",
                                           "CONSTITUENT BITS",
                                           "CONSTITUENTS",
                                           "CONSTITUENT SIZE",
                                           "TZFILE BITS",
                                           "TZFILES",
                                           "TZFILE SIZE",
                                           "COUNTRY BITS",
                                           "COUNTRIES",
                                           "COUNTRY SIZE",
                                           "END OF FILE"};

// Never returns, so the code after a failed branch can rely on the condition that was tested.
[[noreturn]] void damaged(const std::string &path, const std::string &why)
{
    throw HarmonicsFileError("damaged harmonics file " + path + ": " + why);
}

/** The "[KEY] = value" lines of the ASCII header, numbers only where the value is one. */
class Header
{
public:
    // Eats the text one line at a time and copies keys and values out, so the Header does not
    // depend on the file's buffer. In "[START YEAR] = 1970" the "] = " is found at 11, the key is
    // the 10 characters from 1, and the value starts at 11 + 4 = 15. An empty line counts as
    // malformed.
    Header(std::string_view text, const std::string &path) : path_(path)
    {
        for (int lineNumber = 1; !text.empty(); ++lineNumber) {
            const auto eol = text.find('\n');
            const std::string_view line = text.substr(0, eol);
            text.remove_prefix(eol == std::string_view::npos ? text.size() : eol + 1);
            const auto close = line.find("] = ");
            if (line.empty() || line.front() != '[' || close == std::string_view::npos)
                damaged(path, "malformed header line \"" + std::string(line.substr(0, 60)) + "\"");
            const std::string key(line.substr(1, close - 1));
            // The lookup runs first, so an unknown key is never stored; emplace then refuses a key
            // that is already there.
            if (std::find(std::begin(headerKeys), std::end(headerKeys), key) ==
                    std::end(headerKeys) ||
                !values_.emplace(key, std::string(line.substr(close + 4))).second)
                damaged(path, "unknown or repeated header entry [" + key + "]");
            // Filled for the same keys as values_, which is why number() can use at() here without
            // a miss.
            lines_.emplace(key, lineNumber);
        }
        // Unknown and repeated keys were refused above, so passing this loop means one value for
        // each listed key and nothing else.
        for (std::string_view key : headerKeys)
            if (!values_.contains(key))
                damaged(path, "the header has no [" + std::string(key) + "]");
    }

    /** A whole number in [lo, hi], or the file is damaged. */
    std::uint64_t number(const std::string &key, std::uint64_t lo, std::uint64_t hi) const
    {
        const auto it = values_.find(key);
        if (it == values_.end())
            damaged(path_, "the header has no [" + key + "]");
        std::uint64_t v = 0;
        const std::string &s = it->second;
        // from_chars accepts digits only for an unsigned type: no sign and no leading space.
        // Comparing `end` with the end of the string also refuses trailing characters, so "1970 "
        // or "19x" fails, and a value too large for 64 bits sets `ec`.
        const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        if (ec != std::errc{} || end != s.data() + s.size() || v < lo || v > hi)
            damaged(path_, "line " + std::to_string(lines_.at(key)) + ": [" + key + "] = " + s +
                               " is out of range");
        return v;
    }

    /**
     * Every field width the records are packed with, 1 to 32 bits, and every scale they are
     * divided by, never 0 (which would make every height infinite or not a number).
     */
    void checkWidthsAndScales() const
    {
        // number() is called here for its exception and the result is dropped. This has to come
        // before any packed field is read, because bitsAt only works for widths of 1 to 32.
        for (const auto &[key, value] : values_) {
            if (key.ends_with(" BITS"))
                number(key, 1, 32);
            if (key.ends_with(" SCALE"))
                number(key, 1, std::uint64_t{1} << 32);
        }
    }

    /** A string table of 2^BITS entries (or TYPES, for the fixed unit tables) of SIZE bytes. */
    [[nodiscard]] std::uint64_t table(const std::string &bits, const std::string &types,
                                      const std::string &size) const
    {
        // An empty `bits` marks a unit table, whose entry count is TYPES itself. The other tables
        // take up room for every index their BITS can express: 4 BITS and a SIZE of 30 occupy 16 *
        // 30 = 480 bytes, however few TYPES are in use. The limits cap a table at 2^20 * 1024 =
        // 2^30 bytes, so the running offset cannot overflow 64 bits.
        const std::uint64_t entries =
            bits.empty() ? number(types, 1, 1024) : std::uint64_t{1} << number(bits, 1, 20);
        if (!bits.empty())
            number(types, 0, entries);
        return entries * number(size, 1, 1024);
    }

private:
    std::string path_;
    // Values stay as text, since not every entry is a number; number() parses them afresh on each
    // call.
    std::map<std::string, std::string, std::less<>> values_;
    std::map<std::string, int, std::less<>> lines_;
};

std::string readWhole(const std::string &path)
{
    struct stat st
    {
    };
    // A path that cannot be looked up is reported as unreadable; whatever readDataFile refuses
    // after this is reported in its own words.
    if (stat(path.c_str(), &st) != 0)
        throw HarmonicsFileError("cannot read harmonics file " + path);
    std::string bytes;
    try {
        bytes = readDataFile(path, "damaged harmonics file", largestFile);
    } catch (const DataFileError &e) {
        // Rethrown as the derived type, so that callers of checkTcdFile get HarmonicsFileError for
        // this failure as well.
        throw HarmonicsFileError(e.what());
    }
    if (bytes.empty())
        damaged(path, "the file is empty");
    return bytes;
}

/** `bits` bits (at most 32) from bit `bit` on, most significant first, as libtcd packs them. */
std::uint64_t bitsAt(std::string_view bytes, std::uint64_t bit, unsigned bits)
{
    std::uint64_t v = 0;
    // A field of up to 32 bits touches at most 5 bytes, so v holds it whole. With bytes 12 34 56
    // in hex, bit 12 and 8 bits, the bytes 1 and 2 give 3456; shifting right by 3 * 8 - 12 - 8 = 4
    // gives 345, and the mask leaves 45. Nothing here checks the index: the caller must have
    // compared the field's end with the file size.
    const std::uint64_t first = bit / 8, last = (bit + bits - 1) / 8;
    for (std::uint64_t i = first; i <= last; ++i)
        v = v << 8 | static_cast<unsigned char>(bytes[i]);
    return v >> ((last + 1) * 8 - bit - bits) & ((std::uint64_t{1} << bits) - 1);
}

/** A bit-packed table of `count` values, each (raw + OFFSET) / SCALE. */
struct PackedTable
{
    std::uint64_t count;
    unsigned bits;
    double offset, scale;

    // Rounded up to whole bytes, because the next table starts on a byte boundary: 3 values of 10
    // bits are 30 bits and take 4 bytes.
    [[nodiscard]] std::uint64_t bytes() const { return (count * bits + 7) / 8; }
    [[nodiscard]] double at(std::string_view file, std::uint64_t start, std::uint64_t i) const
    {
        // `start` is a byte offset and becomes bits here; the values themselves follow one another
        // without padding.
        return (static_cast<double>(bitsAt(file, start * 8 + i * bits, bits)) + offset) / scale;
    }
};

/** Speeds are astronomy, the same in every file: M2 must be 28.9841042 degrees per hour. */
void checkConstituents(std::string_view bytes, std::uint64_t namesAt, std::uint64_t nameSize,
                       const PackedTable &speeds, std::uint64_t speedsAt, const std::string &path)
{
    // One speed known in advance tests the width, offset and scale together, as a wrong one would
    // normally decode M2 to something else. A file without M2 gets the range check alone.
    constexpr double m2DegPerHour = 28.9841042;
    constexpr double tolerance = 1e-6; // files store speeds to 1e-7
    for (std::uint64_t c = 0; c < speeds.count; ++c) {
        const std::string_view field = bytes.substr(namesAt + c * nameSize, nameSize);
        // Names are fixed-size fields ended by a NUL; one that fills its field has none, and then
        // the whole field is the name.
        const std::string_view name = field.substr(0, field.find('\0'));
        const double speed = speeds.at(bytes, speedsAt, c);
        if (!(speed >= 0 && speed < 1000) ||
            (name == "M2" && std::abs(speed - m2DegPerHour) > tolerance))
            damaged(path, "constituent " + std::string(name) + " has a speed of " +
                              std::to_string(speed) + " degrees per hour");
    }
}

} // namespace

void checkTcdFile(const std::string &path)
{
    const std::string bytes = readWhole(path);
    const auto marker = bytes.find(endOfHeader);
    // A marker that starts more than 1 MiB into the file is treated like a missing one.
    if (marker == std::string::npos || marker > (1u << 20))
        damaged(path, "no complete header");
    const Header header(std::string_view(bytes).substr(0, marker), path);
    header.checkWidthsAndScales();

    const std::uint64_t size = bytes.size();
    // This comes early because a truncated or extended file shows up here, before any offset is
    // derived from the header.
    if (header.number("END OF FILE", 1, largestFile) != size)
        damaged(path, "the header gives " +
                          std::to_string(header.number("END OF FILE", 1, largestFile)) +
                          " bytes, the file has " + std::to_string(size));
    header.number("MAJOR REV", 2, 2);
    // The legalese table takes up space only from minor revision 2 on; counting it wrongly would
    // shift every later offset.
    const bool legalese = header.number("MINOR REV", 0, 1000) >= 2;
    const std::uint64_t headerSize =
        header.number("HEADER SIZE", marker + endOfHeader.size(), size);
    const std::uint64_t constituents = header.number("CONSTITUENTS", 1, 10000);
    // An index of CONSTITUENT BITS bits must be able to name each constituent: 8 bits allow up to
    // 256.
    header.number("CONSTITUENTS", 1, std::uint64_t{1} << header.number("CONSTITUENT BITS", 1, 32));
    const std::uint64_t years = header.number("NUMBER OF YEARS", 1, 10000);
    header.number("START YEAR", 1, 9999);
    const std::uint64_t records = header.number("NUMBER OF RECORDS", 1, 10000000);

    // The header block's CRC-32 follows it; libtcd ends the process when it does not match.
    if (headerSize + 4 > size)
        damaged(path, "no header checksum");
    // The cast loses nothing, since headerSize is at most the file size and that is at most 2^30.
    const auto crc =
        crc32(0, reinterpret_cast<const Bytef *>(bytes.data()), static_cast<uInt>(headerSize));
    // The stored checksum is read as 32 bits, most significant byte first.
    if (crc != bitsAt(bytes, headerSize * 8, 32))
        damaged(path, "the header's checksum does not match");

    // Layout: header, checksum, string tables, constituent names, then three bit-packed
    // tables (speeds; equilibrium arguments and node factors per constituent and year).
    std::uint64_t at = headerSize + 4;
    at += header.table("", "LEVEL UNIT TYPES", "LEVEL UNIT SIZE");
    at += header.table("", "DIRECTION UNIT TYPES", "DIRECTION UNIT SIZE");
    at += header.table("RESTRICTION BITS", "RESTRICTION TYPES", "RESTRICTION SIZE");
    at += header.table("TZFILE BITS", "TZFILES", "TZFILE SIZE");
    at += header.table("COUNTRY BITS", "COUNTRIES", "COUNTRY SIZE");
    at += header.table("DATUM BITS", "DATUM TYPES", "DATUM SIZE");
    if (legalese)
        at += header.table("LEGALESE BITS", "LEGALESE TYPES", "LEGALESE SIZE");
    at += constituents * header.number("CONSTITUENT SIZE", 1, 1024);
    // `at` has already moved past the names, so their start is found by stepping back the same
    // amount.
    const std::uint64_t names = at - constituents * header.number("CONSTITUENT SIZE", 1, 1024);
    const auto packed = [&](std::uint64_t count, const std::string &what) {
        return PackedTable{count, static_cast<unsigned>(header.number(what + " BITS", 1, 32)),
                           static_cast<double>(header.number(what + " OFFSET", 0, 1u << 31)),
                           static_cast<double>(header.number(what + " SCALE", 1, 1u << 31))};
    };
    const PackedTable speeds = packed(constituents, "SPEED");
    const PackedTable arguments = packed(constituents * years, "EQUILIBRIUM");
    const PackedTable factors = packed(constituents * years, "NODE");
    // These products stay small in 64 bits: at most 10000 * 10000 values of 32 bits are 400000000
    // bytes.
    const std::uint64_t speedsAt = at, argumentsAt = speedsAt + speeds.bytes(),
                        factorsAt = argumentsAt + arguments.bytes();
    at = factorsAt + factors.bytes();
    // Must stand before checkConstituents and the loop below, which read the tables through bitsAt
    // without bounds of their own.
    if (at > size)
        damaged(path, "the constituent tables lie past the end of the file");
    checkConstituents(bytes, names, header.number("CONSTITUENT SIZE", 1, 1024), speeds, speedsAt,
                      path);
    // libtcd asserts on node factors that are not positive.
    for (std::uint64_t i = 0; i < constituents * years; ++i) {
        const double f = factors.at(bytes, factorsAt, i);
        const double v = arguments.at(bytes, argumentsAt, i);
        // Written as a negated conjunction, so a value that compares false with everything would
        // be refused too.
        if (!(f > 0 && f < 10 && v >= 0 && v <= 360))
            damaged(path, "a yearly node factor or argument is out of range");
    }

    // Each record starts with its size and its type; libtcd ends the process on a type it
    // does not know.
    const auto sizeBits = static_cast<unsigned>(header.number("RECORD SIZE BITS", 8, 32));
    const auto typeBits = static_cast<unsigned>(header.number("RECORD TYPE BITS", 1, 32));
    // The bytes needed to read size and type, rounded up: 16 + 4 bits need 3 bytes.
    const std::uint64_t leading = (sizeBits + typeBits + 7) / 8;
    for (std::uint64_t r = 0; r < records; ++r) {
        if (at + leading > size)
            damaged(path, "station record " + std::to_string(r) + " of " + std::to_string(records) +
                              " lies past the end of the file");
        const std::uint64_t length = bitsAt(bytes, at * 8, sizeBits);
        // A record must at least hold its own size and type. This also keeps the walk moving,
        // since a length of 0 would read the same record again.
        if (length < leading)
            damaged(path, "station record " + std::to_string(r) + " has a size of " +
                              std::to_string(length));
        const std::uint64_t type = bitsAt(bytes, at * 8 + sizeBits, typeBits);
        if (type != 1 && type != 2)
            damaged(path, "station record " + std::to_string(r) + " has the unknown type " +
                              std::to_string(type));
        // Lengths are in bytes, so each record starts on a byte boundary. A length that overshoots
        // the file is caught by the next round's check, or after the loop for the last record.
        at += length;
    }
    if (at != size)
        damaged(path, "the station records end at byte " + std::to_string(at) +
                          ", the file at byte " + std::to_string(size));
}

#ifdef MARLUNE_UNGUARDED_LIBTCD
// With MARLUNE_UNGUARDED_LIBTCD defined the guard does nothing: stderr, signal handlers and exit
// are left as they are.
LibtcdGuard::LibtcdGuard(const std::string &) {}
LibtcdGuard::~LibtcdGuard() = default;
#else
namespace {

// Shared by the guard, the signal handler and the exit hook, which cannot be passed a guard
// object. There is one copy of each, hence one guard at a time.
int savedStderr = -1;
char lastWords[1024];
struct sigaction previousAbort, previousFault;
volatile bool guarding = false;

// Runs inside a signal handler after an abort or fault, so it only writes a message prepared
// beforehand and leaves with _exit, which skips exit hooks and stdio flushing.
[[noreturn]] void gaveUp(int)
{
    (void)!write(savedStderr, lastWords, std::strlen(lastWords));
    _exit(2);
}

/** libtcd calls exit() on some records it cannot read: that too is a damaged file. */
void exitedWhileGuarding()
{
    // The hook stays registered for the life of the process, so the flag keeps an ordinary exit
    // with no guard held from being turned into exit code 2.
    if (guarding)
        gaveUp(0);
}

} // namespace

LibtcdGuard::LibtcdGuard(const std::string &path)
{
    // Formatted now because snprintf may not be called from a signal handler. The fixed text is 62
    // characters, and with at most 900 of the path the line always fits the 1024 bytes.
    std::snprintf(lastWords, sizeof lastWords,
                  "marlune-tided: damaged harmonics file %.900s: libtcd cannot read it\n",
                  path.c_str());
    // Text already buffered goes to the real stderr before the descriptor is switched.
    std::fflush(stderr);
    savedStderr = dup(STDERR_FILENO);
    const int quiet = open("/dev/null", O_WRONLY | O_CLOEXEC);
    dup2(quiet, STDERR_FILENO);
    close(quiet);
    struct sigaction last
    {
    };
    last.sa_handler = gaveUp;
    // Installed after lastWords and savedStderr are set, since the handler uses both. The previous
    // handlers are kept for the destructor.
    sigaction(SIGABRT, &last, &previousAbort);
    sigaction(SIGSEGV, &last, &previousFault);
    // A function's static is initialised once, so the hook is registered a single time however
    // many guards are made.
    static const bool registered = std::atexit(exitedWhileGuarding) == 0;
    (void)registered;
    guarding = true;
}

LibtcdGuard::~LibtcdGuard()
{
    // Cleared first, so that an exit from here on is no longer taken for libtcd's.
    guarding = false;
    sigaction(SIGABRT, &previousAbort, nullptr);
    sigaction(SIGSEGV, &previousFault, nullptr);
    // Anything libtcd left in the buffer is flushed while the descriptor still points to
    // /dev/null; after dup2 it would reach the log.
    std::fflush(stderr);
    dup2(savedStderr, STDERR_FILENO);
    close(savedStderr);
    savedStderr = -1;
}
#endif

void checkDecodedHarmonics(const Harmonics &h, const std::string &path)
{
    // Heights are in feet or metres and speeds in knots: nothing on Earth comes near.
    constexpr double largest = 1000;
    const auto sane = [](double v, double bound) {
        return std::isfinite(v) && std::abs(v) <= bound;
    };
    for (const Station &s : h.stations) {
        // A NaN fails both comparisons and so ends up here, which a test for `> 90` would let
        // through.
        if (!(std::abs(s.latitude) <= 90 && std::abs(s.longitude) <= 360))
            damaged(path, "station " + s.name + " lies off the globe");
        bool plausible = sane(s.datumOffset, largest);
        for (const StationTerm &t : s.terms)
            plausible = plausible && sane(t.amplitude, largest) && sane(t.epochDeg, 720);
        const SubordinateOffsets &o = s.offsets;
        // The multipliers share the bound of the heights; both signs are accepted, as sane() looks
        // at the magnitude.
        for (const double v : {o.highMultiply, o.lowMultiply, o.highAdd, o.lowAdd})
            plausible = plausible && sane(v, largest);
        if (!plausible)
            damaged(path, "station " + s.name + " has a height, phase or offset out of reason");
    }
}

} // namespace marlune::tide
