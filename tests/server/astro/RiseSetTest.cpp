/*
 * Checks riseSetEvents for properties that need no exact reference times. The day cases compare
 * only which kinds of event occur, an empty or backward span must give nothing, and the last test
 * cuts the reference cases' spans in two and compares the joined halves with the whole. That test
 * takes places and spans from loadReferenceCases but ignores the events listed there.
 */
#include "ReferenceEvents.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>

namespace marlune::astro::test {
namespace {

using std::chrono::sys_seconds;
using Kinds = std::set<RiseSetKind>;

sys_seconds at(long long unixSeconds)
{
    return sys_seconds{std::chrono::seconds{unixSeconds}};
}

// A set drops order and repeats, so the day cases say which kinds occur, not how often or when.
Kinds kindsOf(const std::vector<RiseSetEvent> &events)
{
    Kinds kinds;
    for (const RiseSetEvent &e : events)
        kinds.insert(e.kind);
    return kinds;
}

// Local days on which the body stays up or stays down, or the Moon's daily lag skips an event.
struct AbsenceCase
{
    const char *name;
    double latitude, longitude;
    long long from; // local midnight, Unix seconds; the span is one day
    Kinds present;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of
// AbsenceCase.
void PrintTo(const AbsenceCase &c, std::ostream *os)
{
    *os << c.name;
}

class AbsenceTest : public testing::TestWithParam<AbsenceCase>
{
};

TEST_P(AbsenceTest, OnlyTheEventsThatHappen)
{
    const AbsenceCase &c = GetParam();
    const auto events = riseSetEvents(c.latitude, c.longitude, at(c.from), at(c.from + 86400));
    EXPECT_EQ(kindsOf(events), c.present);
}

using enum RiseSetKind;

// An empty set, as for UtqiagvikPolarDay, means that neither the Sun nor the Moon crosses the
// horizon that day. The names go to gtest unchanged, so they must hold only letters, digits or
// underscores and differ from each other.
INSTANTIATE_TEST_SUITE_P(
    Days, AbsenceTest,
    testing::Values(
        AbsenceCase{"UtqiagvikPolarNight", 71.2906, -156.7886, 1734771600, {Moonset}},
        AbsenceCase{"UtqiagvikPolarDay", 71.2906, -156.7886, 1718960400, {}},
        AbsenceCase{"UtqiagvikSunriseWithoutSunset",
                    71.2906,
                    -156.7886,
                    1714899600,
                    {Sunrise, Moonrise, Moonset}},
        AbsenceCase{
            "SanFranciscoNoMoonrise", 37.8063, -122.4659, 1704268800, {Sunrise, Sunset, Moonset}},
        AbsenceCase{
            "SanFranciscoNoMoonset", 37.8063, -122.4659, 1705478400, {Sunrise, Sunset, Moonrise}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(RiseSetTest, EmptyOrReversedSpanHasNoEvents)
{
    EXPECT_TRUE(riseSetEvents(37.8, -122.4, at(1710057600), at(1710057600)).empty());
    // The end lies 86400 s before the start, a whole day backwards.
    EXPECT_TRUE(riseSetEvents(37.8, -122.4, at(1710057600), at(1709971200)).empty());
}

// Splitting a span anywhere, even right on an event, neither loses nor repeats one, and each
// part comes out in time order inside its bounds.
TEST(RiseSetTest, AdjacentSpansJoinSeamlessly)
{
    for (const ReferenceCase &c : loadReferenceCases()) {
        SCOPED_TRACE(c.name);
        const auto whole = riseSetEvents(c.latitude, c.longitude, c.from, c.to);
        std::vector<sys_seconds> cuts{c.from + (c.to - c.from) / 3};
        // The second cut falls exactly on an event, the middle one: index 2 of five. That event
        // must appear in the second part only.
        if (!whole.empty())
            cuts.push_back(whole[whole.size() / 2].time);
        for (const sys_seconds cut : cuts) {
            auto joined = riseSetEvents(c.latitude, c.longitude, c.from, cut);
            const auto second = riseSetEvents(c.latitude, c.longitude, cut, c.to);
            // Spans are half-open: an event at lo belongs to the span, one at hi to the next.
            const auto inside = [&](const RiseSetEvent &e, sys_seconds lo, sys_seconds hi) {
                return e.time >= lo && e.time < hi;
            };
            EXPECT_TRUE(std::all_of(joined.begin(), joined.end(),
                                    [&](const auto &e) { return inside(e, c.from, cut); }));
            EXPECT_TRUE(std::all_of(second.begin(), second.end(),
                                    [&](const auto &e) { return inside(e, cut, c.to); }));
            joined.insert(joined.end(), second.begin(), second.end());
            // Stops here on a mismatch, because the loop below indexes joined by the size of
            // whole.
            ASSERT_EQ(joined.size(), whole.size());
            for (std::size_t i = 0; i < whole.size(); ++i) {
                // Compared without tolerance: the time found for an event must not depend on where
                // its span starts or ends.
                EXPECT_EQ(joined[i].time, whole[i].time);
                EXPECT_EQ(joined[i].kind, whole[i].kind);
            }
            // Two events at the same second still count as sorted.
            EXPECT_TRUE(
                std::is_sorted(whole.begin(), whole.end(),
                               [](const auto &a, const auto &b) { return a.time < b.time; }));
        }
    }
}

} // namespace
} // namespace marlune::astro::test
