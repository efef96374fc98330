// Escaping, percent-coding, UTF-8 checking and the command line.
#include "http/Text.h"

#include "app/Options.h"
#include "http/Forecast.h"

#include <gtest/gtest.h>

namespace marlune::tide {
namespace {

// A text and what it must become; both are std::string so that a case can hold a NUL byte.
struct Pair
{
    std::string in;
    std::string out;
};

class Escaping : public ::testing::TestWithParam<Pair>
{
};

TEST_P(Escaping, MakesTextSafeInMarkup)
{
    EXPECT_EQ(escapeMarkup(GetParam().in), GetParam().out);
}

// The ampersand in "C&D" is escaped once: the one that begins "&amp;" is not escaped again.
// Control characters such as 0x07 and NUL are dropped while tab and newline stay, and letters
// beyond ASCII pass through unchanged. The length 11 is given because a string built from the bare
// literal would stop at the NUL and lose the "!".
INSTANTIATE_TEST_SUITE_P(
    Texts, Escaping,
    ::testing::Values(Pair{"Reedy Point, C&D Canal", "Reedy Point, C&amp;D Canal"},
                      Pair{"Martha's \"Vineyard\"", "Martha&#39;s &quot;Vineyard&quot;"},
                      Pair{"<script>x</script>", "&lt;script&gt;x&lt;/script&gt;"},
                      Pair{std::string("bell\x07 nul\0!", 11), "bell nul!"},
                      Pair{"tab\tline\n", "tab\tline\n"}, Pair{"Fjällbacka", "Fjällbacka"}));

// std::nullopt means the input is refused, which differs from an empty result: the empty string
// decodes successfully to itself.
struct Decoding
{
    std::string in;
    std::optional<std::string> out;
};

class PercentDecoding : public ::testing::TestWithParam<Decoding>
{
};

TEST_P(PercentDecoding, AcceptsOnlyWellFormedEscapes)
{
    EXPECT_EQ(percentDecode(GetParam().in), GetParam().out);
}

// A plus sign becomes a space, and hex digits count in either case, so %e2%82%AC yields the three
// bytes of the euro sign. A percent sign needs two hex digits after it: "100%" has none, "%4" has
// one, and in "%%41" the first is followed by another percent sign.
INSTANTIATE_TEST_SUITE_P(Texts, PercentDecoding,
                         ::testing::Values(Decoding{"San%20Francisco%2C+Bay", "San Francisco, Bay"},
                                           Decoding{"C%26D%27s", "C&D's"},
                                           Decoding{"%e2%82%AC", "\xe2\x82\xac"},
                                           Decoding{"100%", std::nullopt},
                                           Decoding{"%4", std::nullopt},
                                           Decoding{"%zz", std::nullopt},
                                           Decoding{"%%41", std::nullopt}, Decoding{"", ""}));

struct Value
{
    double value;
    Units units;
    std::string text;
};

class Values : public ::testing::TestWithParam<Value>
{
};

TEST_P(Values, AreRoundedHalfAwayFromZeroWithoutNegativeZero)
{
    EXPECT_EQ(formatValue(GetParam().value, GetParam().units), GetParam().text);
}

// Feet and metres are shown with two decimals and speeds with one. 2.25 is exact in binary and so
// a true half: it becomes 2.3, where rounding half to even would give 2.2. A negative value that
// rounds to nothing loses its sign, so -0.004 gives 0.00, but -0.006 still reaches -0.01.
// KnotsSquared is labelled as knots.
INSTANTIATE_TEST_SUITE_P(Texts, Values,
                         ::testing::Values(Value{5.324, Units::Feet, "5.32 ft"},
                                           Value{-12.3456, Units::Meters, "-12.35 m"},
                                           Value{9.996, Units::Feet, "10.00 ft"},
                                           Value{-0.004, Units::Feet, "0.00 ft"},
                                           Value{-0.006, Units::Meters, "-0.01 m"},
                                           Value{0.07, Units::Feet, "0.07 ft"},
                                           Value{2.25, Units::Knots, "2.3 knots"},
                                           Value{-2.25, Units::Knots, "-2.3 knots"},
                                           Value{-0.04, Units::KnotsSquared, "0.0 knots"},
                                           Value{1234.56, Units::Knots, "1234.6 knots"}));

// The bytes to check, and whether they are valid.
class Utf8 : public ::testing::TestWithParam<std::pair<std::string, bool>>
{
};

TEST_P(Utf8, ValidityIsStrict)
{
    EXPECT_EQ(isValidUtf8(GetParam().first), GetParam().second);
}

// The first two cases cover every length a valid sequence can have: one byte for plain letters,
// two for ä, three for € and four for 𝄞. The byte 0xff can occur nowhere in UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Texts, Utf8,
    ::testing::Values(std::pair<std::string, bool>{"plain", true},
                      std::pair<std::string, bool>{"Fjällbacka € 𝄞", true},
                      std::pair<std::string, bool>{"\xc3\x28", false},         // bad continuation
                      std::pair<std::string, bool>{"\xc0\xaf", false},         // overlong '/'
                      std::pair<std::string, bool>{"\xed\xa0\x80", false},     // surrogate
                      std::pair<std::string, bool>{"\xf4\x90\x80\x80", false}, // above U+10FFFF
                      std::pair<std::string, bool>{"\xe2\x82", false},         // cut short
                      std::pair<std::string, bool>{"\xff", false}));

TEST(PercentEncoding, RoundTripsEveryByte)
{
    std::string all;
    // The counter is an int because a char cannot reach 256, and the loop would never end.
    for (int c = 0; c < 256; ++c)
        all += static_cast<char>(c);
    // Since percentDecode turns a plus sign into a space, this holds only if percentEncode escapes
    // the plus sign as well as the percent sign. The decoder returns an optional, so a refusal
    // fails the comparison too.
    EXPECT_EQ(percentDecode(percentEncode(all)), all);
}

// An instant in UTC with the local date and time of day expected for it in the named zone.
struct ShownTime
{
    const char *zone;
    std::chrono::sys_seconds utc;
    const char *date;
    const char *time;
};

class EventTimes : public ::testing::TestWithParam<ShownTime>
{
};

TEST_P(EventTimes, AreRoundedToTheNearestMinute)
{
    const auto &p = GetParam();
    const StationClock clock(p.zone);
    EXPECT_EQ(eventTime(clock, p.utc), p.time);
    // The date is taken from the rounded instant, not the raw one, so that date and time agree: an
    // event just before midnight shown as 12:00 AM must carry the new day's date.
    EXPECT_EQ(clock.date(shownInstant(p.utc)), p.date);
}

// Builds an instant from a date and time of day in UTC, not in the zone of the case that uses it.
constexpr std::chrono::sys_seconds at(std::chrono::year_month_day d, int h, int m, int s)
{
    return std::chrono::sys_days{d} + std::chrono::hours{h} + std::chrono::minutes{m} +
           std::chrono::seconds{s};
}

using std::chrono::December;
using std::chrono::March;
using namespace std::chrono_literals;

// Pacific standard time is eight hours behind UTC, so 20:59:59 UTC is 12:59:59 PM and is shown as
// 1:00 PM. Likewise 07:59:31 UTC on 31 December is still 11:59:31 PM on the 30th there, and rounds
// to midnight on the 31st. The last case lies 15 seconds before the epoch, where the count of
// seconds is negative, and rounds up to the epoch itself.
INSTANTIATE_TEST_SUITE_P(
    Texts, EventTimes,
    ::testing::Values(
        // 02:00:46 PST is nearer 2:01 than 2:00; half a minute rounds up.
        ShownTime{"America/Los_Angeles", at(2026y / December / 23, 10, 0, 46), "2026-12-23",
                  "2:01 AM PST"},
        ShownTime{"America/Los_Angeles", at(2026y / December / 23, 10, 0, 29), "2026-12-23",
                  "2:00 AM PST"},
        ShownTime{"America/Los_Angeles", at(2026y / December / 23, 10, 0, 30), "2026-12-23",
                  "2:01 AM PST"},
        ShownTime{"America/Los_Angeles", at(2026y / December / 23, 20, 59, 59), "2026-12-23",
                  "1:00 PM PST"},
        // Rounding carries into the next local day...
        ShownTime{"America/Los_Angeles", at(2026y / December / 31, 7, 59, 31), "2026-12-31",
                  "12:00 AM PST"},
        // ...and across the start of summer time (01:59:40 EST is 3:00 AM EDT once rounded).
        ShownTime{"America/New_York", at(2026y / March / 8, 6, 59, 40), "2026-03-08",
                  "3:00 AM EDT"},
        ShownTime{"UTC", at(1969y / December / 31, 23, 59, 45), "1970-01-01", "12:00 AM UTC"}));

// Arguments and the options they must give. When ok is false the remaining fields are not looked
// at, so the refused cases fill them with blanks and zeros.
struct CommandLine
{
    std::vector<std::string_view> args;
    bool ok;
    std::string host;
    int port;
    std::string harmonics;
    int threads;
    std::string datums = {};
    std::string tiles = {};
};

// The trailing underscore keeps the fixture's name apart from the Options type.
class Options_ : public ::testing::TestWithParam<CommandLine>
{
};

TEST_P(Options_, ParseAsDocumented)
{
    const auto &p = GetParam();
    std::string error;
    // The second argument is the harmonics path used when the command line names none.
    const auto o = parseOptions(p.args, "/default.tcd", error);
    // Asserted, so that a wrongly refused command line stops here and the empty optional is not
    // dereferenced below.
    ASSERT_EQ(o.has_value(), p.ok) << error;
    if (!o) {
        // A refusal has to come with a message.
        EXPECT_FALSE(error.empty());
        return;
    }
    EXPECT_EQ(o->host, p.host);
    EXPECT_EQ(o->port, p.port);
    EXPECT_EQ(o->harmonics, p.harmonics);
    EXPECT_EQ(o->threads, p.threads);
    EXPECT_EQ(o->datums, p.datums);
    EXPECT_EQ(o->tiles, p.tiles);
}

// Brackets set an IPv6 host apart from its port and are taken off: "[::1]:9000" gives host "::1"
// and port 9000. Port 0 is accepted, but 70000 is beyond the highest port, 65535, and an address
// without a port is refused. So are zero threads, an option whose value is missing, and an unknown
// option.
INSTANTIATE_TEST_SUITE_P(
    Args, Options_,
    ::testing::Values(
        CommandLine{{}, true, "127.0.0.1", 8642, "/default.tcd", 16},
        CommandLine{{"--listen", "127.0.0.1:0"}, true, "127.0.0.1", 0, "/default.tcd", 16},
        CommandLine{{"--listen", "[::1]:9000", "--harmonics", "/x.tcd", "--threads", "3"},
                    true,
                    "::1",
                    9000,
                    "/x.tcd",
                    3},
        CommandLine{{"--datums", "/d.tsv"}, true, "127.0.0.1", 8642, "/default.tcd", 16, "/d.tsv"},
        CommandLine{{"--datums"}, false, "", 0, "", 0},
        CommandLine{{"--tiles", "/b.mbtiles"},
                    true,
                    "127.0.0.1",
                    8642,
                    "/default.tcd",
                    16,
                    {},
                    "/b.mbtiles"},
        CommandLine{{"--tiles"}, false, "", 0, "", 0},
        CommandLine{{"--listen", "127.0.0.1"}, false, "", 0, "", 0},
        CommandLine{{"--listen", "127.0.0.1:70000"}, false, "", 0, "", 0},
        CommandLine{{"--threads", "0"}, false, "", 0, "", 0},
        CommandLine{{"--threads"}, false, "", 0, "", 0},
        CommandLine{{"--verbose"}, false, "", 0, "", 0}));

} // namespace
} // namespace marlune::tide

namespace marlune::tide {
namespace {

// A null environment pointer stands for a variable that is not set. In the refused cases the
// expected values are not compared.
struct FrontCommandLine
{
    std::vector<std::string_view> args;
    const char *environmentUrl; // MARLUNE_PUBLIC_URL
    const char *environmentCap; // MARLUNE_TIDED_CLIENT_CONNECTIONS
    bool ok;
    std::string publicUrl;
    int clientConnections;
    const char *environmentMemory = nullptr; // MARLUNE_TIDED_ANSWER_MEMORY
    int answerMemory = 256;
};

class FrontOptions : public ::testing::TestWithParam<FrontCommandLine>
{
};

// The command line wins over the environment, which wins over the build's default (32).
TEST_P(FrontOptions, ParseAsDocumented)
{
    const auto &p = GetParam();
    Options defaults;
    // Set here so that the expected 32 does not depend on how the program was built.
    defaults.clientConnections = 32;
    std::string error;
    // The lookup is passed in as a function, so each case supplies its own variables and the real
    // environment of the test process is neither read nor changed.
    auto o = environmentOptions(
        defaults,
        [&p](const char *name) {
            // Wrapped in a string_view so that == compares the characters and not two pointers.
            const std::string_view n = name;
            return n == "MARLUNE_PUBLIC_URL"                 ? p.environmentUrl
                   : n == "MARLUNE_TIDED_CLIENT_CONNECTIONS" ? p.environmentCap
                   : n == "MARLUNE_TIDED_ANSWER_MEMORY"      ? p.environmentMemory
                                                             : nullptr;
        },
        error);
    // The options read from the environment become the defaults of the command line, which is what
    // gives the latter the last word. A bad variable ends the matter before the arguments are
    // parsed, as with "-1" for the connections.
    if (o)
        o = parseOptions(p.args, *o, error);
    ASSERT_EQ(o.has_value(), p.ok) << error;
    if (!o)
        return;
    EXPECT_EQ(o->publicUrl, p.publicUrl);
    EXPECT_EQ(o->clientConnections, p.clientConnections);
    // No accepted case sets a timeout, so these three are the defaults that Options itself
    // carries.
    EXPECT_EQ(o->headerTimeoutSeconds, 10);
    EXPECT_EQ(o->idleTimeoutSeconds, 30);
    EXPECT_EQ(o->sendTimeoutSeconds, 60);
    EXPECT_EQ(o->answerMemoryMiB, p.answerMemory);
}

// A trailing slash is dropped from the public URL and a path is kept, but a URL without http or
// https, without a host, with a query or with markup characters is refused. A cap of 0 connections
// is valid and -1 is not. Where both sources speak, the arguments win: 5 over 7 connections, and
// 512 over 64 for the answer memory.
INSTANTIATE_TEST_SUITE_P(
    Args, FrontOptions,
    ::testing::Values(
        FrontCommandLine{{}, nullptr, nullptr, true, "", 32},
        FrontCommandLine{
            {}, "https://tides.example.org/", "0", true, "https://tides.example.org", 0},
        FrontCommandLine{{"--public-url", "http://[::1]:8080/m", "--client-connections", "5"},
                         "https://other.example",
                         "7",
                         true,
                         "http://[::1]:8080/m",
                         5},
        FrontCommandLine{{"--public-url", "tides.example.org"}, nullptr, nullptr, false, "", 0},
        FrontCommandLine{{"--public-url", "https://"}, nullptr, nullptr, false, "", 0},
        FrontCommandLine{{"--public-url", "https://x\"><script>"}, nullptr, nullptr, false, "", 0},
        FrontCommandLine{
            {"--public-url", "https://a.example/?q=1"}, nullptr, nullptr, false, "", 0},
        FrontCommandLine{{}, "ftp://a.example", nullptr, false, "", 0},
        FrontCommandLine{{}, nullptr, "-1", false, "", 0},
        FrontCommandLine{{"--client-connections", "many"}, nullptr, nullptr, false, "", 0},
        FrontCommandLine{{"--header-timeout", "0"}, nullptr, nullptr, false, "", 0},
        FrontCommandLine{{}, nullptr, nullptr, true, "", 32, "64", 64},
        FrontCommandLine{{"--answer-memory", "512"}, nullptr, nullptr, true, "", 32, "64", 512},
        FrontCommandLine{{"--answer-memory", "3"}, nullptr, nullptr, false, "", 0},
        FrontCommandLine{{}, nullptr, nullptr, false, "", 0, "lots"},
        FrontCommandLine{{"--send-timeout", "0"}, nullptr, nullptr, false, "", 0}));

TEST(FrontOptions, HelpIsNoError)
{
    std::string error;
    // Arguments are taken from left to right and --help ends the reading, so the unknown option
    // after it goes unnoticed. In the opposite order the unknown option is met first and refused.
    const auto o = parseOptions({"--help", "--verbose"}, Options{}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->help);
    EXPECT_FALSE(parseOptions({"--verbose", "--help"}, Options{}, error).has_value());
}

} // namespace
} // namespace marlune::tide
