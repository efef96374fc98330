#include "astro/CrossingSearch.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

using marlune::astro::findCrossings;

namespace {

struct CrossingCase
{
    const char *name;
    std::function<double(double)> f;
    double from, to, step;
    std::vector<std::pair<double, bool>> expected; // time, rising
};

class CrossingSearchTest : public testing::TestWithParam<CrossingCase>
{
};

TEST_P(CrossingSearchTest, FindsEveryZeroOnce)
{
    const CrossingCase &c = GetParam();
    const auto found = findCrossings(c.f, c.from, c.to, c.step, 1.0);
    ASSERT_EQ(found.size(), c.expected.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
        EXPECT_NEAR(found[i].time, c.expected[i].first, 0.01) << "crossing " << i;
        EXPECT_EQ(found[i].rising, c.expected[i].second) << "crossing " << i;
    }
}

double sine(double t)
{
    return std::sin(2 * std::numbers::pi * t / 1000.0);
}

INSTANTIATE_TEST_SUITE_P(
    Functions, CrossingSearchTest,
    testing::Values(
        CrossingCase{
            "Sine", sine, 100.0, 1600.0, 70.0, {{500, false}, {1000, true}, {1500, false}}},
        CrossingCase{
            "SpanEndsBetweenSamples", sine, 100.0, 1010.0, 600.0, {{500, false}, {1000, true}}},
        // A 20-second dip below zero that every sample 600 s apart misses.
        CrossingCase{"BriefDipBetweenSamples",
                     [](double t) { return 1e-4 * (t - 1234) * (t - 1234) - 0.01; },
                     0.0,
                     3000.0,
                     600.0,
                     {{1224, false}, {1244, true}}},
        CrossingCase{"BriefRiseBetweenSamples",
                     [](double t) { return 0.01 - 1e-4 * (t - 1234) * (t - 1234); },
                     0.0,
                     3000.0,
                     600.0,
                     {{1224, true}, {1244, false}}},
        CrossingCase{"ComesCloseWithoutCrossing",
                     [](double t) { return 1e-4 * (t - 1234) * (t - 1234) + 1e-6; },
                     0.0,
                     3000.0,
                     600.0,
                     {}}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
