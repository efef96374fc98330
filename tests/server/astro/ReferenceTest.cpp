// Every rise and set against astronomy-engine: the same events, none extra or missing, each
// within a minute.
#include "ReferenceEvents.h"

#include <cctype>
#include <gtest/gtest.h>
#include <map>
#include <sstream>

namespace marlune::astro::test {
namespace {

constexpr std::chrono::seconds kTolerance{60};

using Times = std::map<RiseSetKind, std::vector<std::chrono::sys_seconds>>;

// Keeps the input's order within each kind. A kind without events gets no key, so the map's size
// is the number of kinds that occur.
Times byKind(const std::vector<RiseSetEvent> &events)
{
    Times times;
    for (const RiseSetEvent &e : events)
        times[e.kind].push_back(e.time);
    return times;
}

std::string describe(const Times &times)
{
    std::ostringstream out;
    for (const auto &[kind, list] : times) {
        for (const auto t : list)
            out << "\n  " << kindName(kind) << ' ' << t.time_since_epoch().count();
    }
    return out.str();
}

class ReferenceTest : public testing::TestWithParam<ReferenceCase>
{
};

TEST_P(ReferenceTest, MatchesEphemeris)
{
    const ReferenceCase &c = GetParam();
    const auto events = riseSetEvents(c.latitude, c.longitude, c.from, c.to);
    const Times expected = byKind(c.events);
    const Times actual = byKind(events);

    // With equally many kinds on both sides, finding each expected kind below also rules out an
    // extra one.
    ASSERT_EQ(expected.size(), actual.size())
        << "expected" << describe(expected) << "\nactual" << describe(actual);
    for (const auto &[kind, want] : expected) {
        const auto got = actual.find(kind);
        ASSERT_NE(got, actual.end()) << "no " << kindName(kind);
        // Has to stop the test on a mismatch, since the loop below indexes both lists with one
        // counter.
        ASSERT_EQ(got->second.size(), want.size())
            << kindName(kind) << "\nexpected" << describe(expected) << "\nactual"
            << describe(actual);
        // Events are paired by position within their kind, which relies on both lists being in the
        // same order. An expected 1000 against a computed 1060 or 940 passes; 1061 fails.
        for (std::size_t i = 0; i < want.size(); ++i) {
            const auto error = got->second[i] - want[i];
            EXPECT_LE(std::chrono::abs(error), kTolerance)
                << kindName(kind) << " at " << want[i].time_since_epoch().count() << " off by "
                << error.count() << " s";
        }
    }
}

// gtest takes only letters, digits and underscores in these names, and they must be unique. The
// index keeps apart two names that become equal once stripped: "Bay 1" at index 4 turns into
// "Bay14".
std::string testName(const testing::TestParamInfo<ReferenceCase> &info)
{
    std::string name;
    for (char ch : info.param.name) {
        if (std::isalnum(static_cast<unsigned char>(ch)))
            name += ch;
    }
    return name + std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(AstronomyEngine, ReferenceTest, testing::ValuesIn(loadReferenceCases()),
                         testName);

} // namespace
} // namespace marlune::astro::test
