/*
 * Builds the server's settings in layers, each starting from a copy of the one before. main passes
 * its defaults through environmentOptions and hands the result to parseOptions, so a command-line
 * value overrides the environment, which overrides the default. Both share the same checks and the
 * integerOptions table, so a number has the same range from either source. The first bad value
 * ends parsing with an empty optional and a message in error.
 */
#include "app/Options.h"

#include <algorithm>
#include <charconv>

namespace marlune::tide {

namespace {

constexpr std::string_view usageText =
    "usage: marlune-tided [--listen HOST:PORT] [--harmonics FILE] [--datums FILE] [--tiles FILE] "
    "[--places FILE] [--threads N] [--public-url URL] [--client-connections N] "
    "[--header-timeout S] [--idle-timeout S] [--send-timeout S] [--answer-memory MIB] [--help]";

// Accepts s only if the whole of it is a decimal integer within lo and hi, both included. Empty
// text and overflow set ec, while "8x" parses as 8 but stops before the end. from_chars skips no
// blanks and takes no plus sign, so " 8" and "+8" fail too.
std::optional<int> number(std::string_view s, int lo, int hi)
{
    int v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc{} || end != s.data() + s.size() || v < lo || v > hi)
        return std::nullopt;
    return v;
}

/** "127.0.0.1:0", "[::1]:8642", "localhost:80". */
bool parseListen(std::string_view s, Options &o)
{
    // The last colon separates the port, since an IPv6 host has colons of its own: "[::1]:8642"
    // splits into "[::1]" and "8642". A colon at position 0 means an empty host, which is refused.
    const auto colon = s.rfind(':');
    if (colon == std::string_view::npos || colon == 0)
        return false;
    std::string_view host = s.substr(0, colon);
    // The brackets only mark where an IPv6 host ends, so o.host holds "::1"; main puts them back
    // when it prints the address.
    if (host.size() > 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    const auto port = number(s.substr(colon + 1), 0, 65535);
    if (!port)
        return false;
    // Stored only once both halves have passed, so a refused value leaves o as it was.
    o.host = std::string(host);
    o.port = *port;
    return true;
}

/** http(s)://host[:port][/prefix], kept without a trailing slash; nothing that needs escaping. */
bool parsePublicUrl(std::string_view s, Options &o)
{
    // Every trailing slash goes, not just one: a prefix "/tide//" is kept as "/tide".
    while (!s.empty() && s.back() == '/')
        s.remove_suffix(1);
    const bool scheme = s.starts_with("http://") || s.starts_with("https://");
    const auto rest = s.substr(s.find("//") + 2);
    // Non-ASCII bytes fail whether char is signed or not: as negative values they are not above
    // the blank, as values from 128 up they are not below 127.
    const bool plain = std::all_of(s.begin(), s.end(), [](char c) {
        return c > ' ' && c < 127 && c != '"' && c != '\'' && c != '<' && c != '>' && c != '&' &&
               c != '?' && c != '#' && c != '\\';
    });
    // A third slash straight after the scheme means there is no host.
    if (!scheme || rest.empty() || rest.front() == '/' || !plain)
        return false;
    o.publicUrl = std::string(s);
    return true;
}

// One row serves both the command line and the environment, so a new numeric option needs only a
// row here to be parsed. usageText and helpText are written by hand and have to be extended
// separately.
struct IntegerOption
{
    std::string_view flag;
    const char *environment; // nullptr: command line only
    int Options::*field;
    int lo, hi;
};

// The bounds are inclusive. The largest answer memory, 1 << 20 MiB, becomes 2^40 bytes when main
// shifts it, which needs a 64-bit size_t.
constexpr IntegerOption integerOptions[] = {
    {"--threads", nullptr, &Options::threads, 1, 1024},
    {"--client-connections", "MARLUNE_TIDED_CLIENT_CONNECTIONS", &Options::clientConnections, 0,
     1000000},
    {"--header-timeout", nullptr, &Options::headerTimeoutSeconds, 1, 3600},
    {"--idle-timeout", nullptr, &Options::idleTimeoutSeconds, 1, 3600},
    {"--send-timeout", nullptr, &Options::sendTimeoutSeconds, 1, 3600},
    {"--answer-memory", "MARLUNE_TIDED_ANSWER_MEMORY", &Options::answerMemoryMiB, 4, 1 << 20},
};

// Writes through the row's member pointer after the range check, so on failure the field keeps its
// earlier value. The message names the flag even when the value came from the environment;
// environmentOptions puts the variable's name in front.
bool setInteger(const IntegerOption &opt, std::string_view value, Options &o, std::string &error)
{
    const auto n = number(value, opt.lo, opt.hi);
    if (!n) {
        error = std::string(opt.flag) + " wants a number from " + std::to_string(opt.lo) + " to " +
                std::to_string(opt.hi) + ", got " + std::string(value);
        return false;
    }
    o.*opt.field = *n;
    return true;
}

} // namespace

std::string_view usage()
{
    return usageText;
}

std::string_view helpText()
{
    return "  --listen HOST:PORT       address to serve on (127.0.0.1:8642; port 0: any free "
           "port)\n"
           "  --harmonics FILE         harmonics (TCD) file (harmonics.tcd in the data directory)\n"
           "  --datums FILE            datum levels, NAME<TAB>DATUM<TAB>VALUE (datums.tsv)\n"
           "  --tiles FILE             basemap MBTiles file (basemap.mbtiles)\n"
           "  --places FILE            place names, LAT<TAB>LON<TAB>NAME<TAB>REGION<TAB>COUNTRY "
           "(places.tsv)\n"
           "  --threads N              event-loop threads (16)\n"
           "  --public-url URL         start of absolute links (none: links are relative)\n"
           "  --client-connections N   connections per client address (0: no cap)\n"
           "  --header-timeout S       time for a request's line and headers (10)\n"
           "  --idle-timeout S         time a connection may wait for a request (30)\n"
           "  --send-timeout S         time for an answer to go out whole (60)\n"
           "  --answer-memory MIB      memory answers may hold for their readers (256)\n"
           "  --help                   this text\n";
}

std::optional<Options> environmentOptions(Options o,
                                          const std::function<const char *(const char *)> &env,
                                          std::string &error)
{
    // A variable that is set but empty counts as unset and leaves the default alone.
    if (const char *url = env("MARLUNE_PUBLIC_URL"); url && *url && !parsePublicUrl(url, o)) {
        error = "MARLUNE_PUBLIC_URL wants http(s)://HOST[:PORT][/PATH], got " + std::string(url);
        return std::nullopt;
    }
    for (const IntegerOption &opt : integerOptions) {
        const char *value = opt.environment ? env(opt.environment) : nullptr;
        if (value && *value && !setInteger(opt, value, o, error)) {
            // For a value of 2 this gives "MARLUNE_TIDED_ANSWER_MEMORY: --answer-memory wants a
            // number from 4 to 1048576, got 2".
            error = std::string(opt.environment) + ": " + error;
            return std::nullopt;
        }
    }
    return o;
}

std::optional<Options> parseOptions(const std::vector<std::string_view> &args, Options o,
                                    std::string &error)
{
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view a = args[i];
        // Help wins over whatever follows it, which is not even looked at, but an error in an
        // earlier argument has already been returned.
        if (a == "--help" || a == "-h") {
            o.help = true;
            return o;
        }
        const auto integer = std::find_if(std::begin(integerOptions), std::end(integerOptions),
                                          [a](const IntegerOption &opt) { return opt.flag == a; });
        // Each text option listed here needs its own branch below, because the last branch takes
        // whatever is left to be --public-url.
        const bool known = integer != std::end(integerOptions) || a == "--listen" ||
                           a == "--harmonics" || a == "--datums" || a == "--tiles" ||
                           a == "--places" || a == "--public-url";
        // Tested before the missing value, so a misspelt flag at the end is reported as unknown
        // rather than as lacking a value.
        if (!known) {
            error = "unknown argument " + std::string(a) + "; " + std::string(usageText);
            return std::nullopt;
        }
        if (i + 1 >= args.size()) {
            error = std::string(a) + " needs a value";
            return std::nullopt;
        }
        // The next argument is the value whatever it looks like: in "--threads --help" the second
        // word is read as a number and refused. A repeated flag overwrites its earlier value.
        const std::string_view value = args[++i];
        if (integer != std::end(integerOptions)) {
            if (!setInteger(*integer, value, o, error))
                return std::nullopt;
        } else if (a == "--listen") {
            if (!parseListen(value, o)) {
                error = "--listen wants HOST:PORT, got " + std::string(value);
                return std::nullopt;
            }
        } else if (a == "--harmonics") {
            o.harmonics = std::string(value);
        } else if (a == "--datums") {
            o.datums = std::string(value);
        } else if (a == "--tiles") {
            o.tiles = std::string(value);
        } else if (a == "--places") {
            o.places = std::string(value);
        } else if (!parsePublicUrl(value, o)) {
            error = "--public-url wants http(s)://HOST[:PORT][/PATH], got " + std::string(value);
            return std::nullopt;
        }
    }
    return o;
}

std::optional<Options> parseOptions(const std::vector<std::string_view> &args,
                                    std::string defaultHarmonics, std::string &error)
{
    // Starts from the member initialisers in Options, so the environment plays no part in this
    // overload, and tiles and places stay empty unless args name them.
    Options o;
    o.harmonics = std::move(defaultHarmonics);
    return parseOptions(args, std::move(o), error);
}

} // namespace marlune::tide
