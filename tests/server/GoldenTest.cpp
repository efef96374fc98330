// Answers to requests without display options, held byte for byte against stored files: the
// feed's existing readers depend on its exact shape. A mismatch writes NAME.fail beside the
// stored file; compare the two with diff, and copy it over only for an intended change.
#include "HarmonicsFixture.h"
#include "http/Service.h"
#include "http/Text.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace marlune::tide {
namespace {

using namespace std::chrono;

// One request and the stored file its answer must equal. The dates go into the query as written,
// so they must need no escaping; the station is escaped by the test.
struct GoldenCase
{
    const char *file;
    const char *path;
    const char *station;
    const char *first;
    const char *last;
};

class Golden : public ::testing::TestWithParam<GoldenCase>
{
};

// Reads in binary so that line ends are compared unchanged. A file that cannot be opened gives an
// empty string, which then shows up as a mismatch.
std::string readFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST_P(Golden, AnswerEqualsTheStoredOne)
{
    const auto &p = GetParam();
    // Built once, by the first case to run, and shared by the rest. The clock stands at 2026-12-23
    // 20:00 UTC, so nothing that depends on the current time can change between runs.
    static const Service service(
        test::harmonics(), [] { return sys_seconds{sys_days{2026y / December / 23}} + hours{20}; });
    const std::string target = std::string(p.path) + "?st=" + percentEncode(p.station) +
                               "&startdate=" + p.first + "&enddate=" + p.last;
    const Response r = service.handle({"GET", target, {}});
    // Stops here on an error status, so an error text is never written out as a candidate for the
    // stored file.
    ASSERT_EQ(r.status, 200) << r.body;

    const std::string stored = std::string(MARLUNE_GOLDEN_DIR) + "/" + p.file;
    const std::string expected = readFile(stored);
    if (r.body != expected) {
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the failure is reported. A later pass does not remove it.
        std::ofstream(stored + ".fail", std::ios::binary) << r.body;
        ADD_FAILURE() << target << " differs from " << stored << "; the answer is in " << stored
                      << ".fail";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Http, Golden,
    ::testing::Values(
        GoldenCase{"feed-tide.xml", "/getmarlune.php", test::sanFrancisco, "2026-12-23",
                   "2026-12-24"},
        GoldenCase{"feed-subordinate.xml", "/getmarlune.php",
                   "Alameda Creek, San Francisco Bay, California", "2026-06-01", "2026-06-02"},
        GoldenCase{"feed-current.xml", "/getmarlune.php",
                   "Hell Gate (off Mill Rock), New York Current", "2026-06-01", "2026-06-02"},
        GoldenCase{"feed-summer-time.xml", "/getmarlune.php", test::sanFrancisco, "2026-03-08",
                   "2026-03-08"},
        GoldenCase{"graph-tide.html", "/gettidegraph.php", test::sanFrancisco, "2026-12-23",
                   "2026-12-24"},
        GoldenCase{"graph-current.html", "/gettidegraph.php",
                   "Hell Gate (off Mill Rock), New York Current", "2026-06-01", "2026-06-02"}),
    [](const auto &info) {
        // GoogleTest allows only letters, digits and underscores here, so feed-tide.xml becomes
        // feed_tide_xml. Names must be unique, so two cases cannot share a file.
        std::string n = info.param.file;
        for (char &c : n)
            if (c == '-' || c == '.')
                c = '_';
        return n;
    });

} // namespace
} // namespace marlune::tide
