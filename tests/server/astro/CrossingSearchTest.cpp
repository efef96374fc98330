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

// Times are rounded to the second, so a zero must come out within the search's tolerance of
// the true one wherever it falls between samples, however the neighbouring samples bend.
TEST(CrossingSearchTest, ZerosWithinTheTolerance)
{
    const double period = 86164.0905; // a sidereal day, out of step with the samples
    for (const double offset : {0.0, 0.3, 0.49999, 0.71}) {
        // sin(w t) - 0.4 crosses at asin(0.4) / w and (pi - asin(0.4)) / w in each period.
        const double w = 2 * std::numbers::pi / period;
        const auto f = [&](double t) { return std::sin(w * (t - offset)) - 0.4; };
        const auto found = findCrossings(f, 0.0, 3 * period, 7200.0, 0.026);
        ASSERT_EQ(found.size(), 6u) << "offset " << offset;
        for (std::size_t i = 0; i < found.size(); ++i) {
            const double phase = i % 2 ? std::numbers::pi - std::asin(0.4) : std::asin(0.4);
            const double expected = offset + (phase + 2 * std::numbers::pi * (i / 2)) / w;
            EXPECT_NEAR(found[i].time, expected, marlune::astro::crossing::kTolerance)
                << "offset " << offset << " crossing " << i;
            EXPECT_EQ(found[i].rising, i % 2 == 0);
        }
    }
}

} // namespace
