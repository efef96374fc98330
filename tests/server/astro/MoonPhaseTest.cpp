// The principal phases of 2026 against the US Naval Observatory's published table of the
// year's phases (UT, to the minute), typed in by hand: each within the minute.
#include "astro/MoonPhase.h"

#include <chrono>
#include <cmath>
#include <gtest/gtest.h>

namespace marlune::astro {
namespace {

using namespace std::chrono;

struct Published
{
    Phase phase;
    int month, day, hour, minute;
};

constexpr Published kUsno2026[] = {
    {Phase::Full, 1, 3, 10, 3},    {Phase::LastQuarter, 1, 10, 15, 48},
    {Phase::New, 1, 18, 19, 52},   {Phase::FirstQuarter, 1, 26, 4, 47},
    {Phase::Full, 2, 1, 22, 9},    {Phase::LastQuarter, 2, 9, 12, 43},
    {Phase::New, 2, 17, 12, 1},    {Phase::FirstQuarter, 2, 24, 12, 28},
    {Phase::Full, 3, 3, 11, 38},   {Phase::LastQuarter, 3, 11, 9, 38},
    {Phase::New, 3, 19, 1, 23},    {Phase::FirstQuarter, 3, 25, 19, 18},
    {Phase::Full, 4, 2, 2, 12},    {Phase::LastQuarter, 4, 10, 4, 52},
    {Phase::New, 4, 17, 11, 52},   {Phase::FirstQuarter, 4, 24, 2, 32},
    {Phase::Full, 5, 1, 17, 23},   {Phase::LastQuarter, 5, 9, 21, 10},
    {Phase::New, 5, 16, 20, 1},    {Phase::FirstQuarter, 5, 23, 11, 11},
    {Phase::Full, 5, 31, 8, 45},   {Phase::LastQuarter, 6, 8, 10, 0},
    {Phase::New, 6, 15, 2, 54},    {Phase::FirstQuarter, 6, 21, 21, 55},
    {Phase::Full, 6, 29, 23, 57},  {Phase::LastQuarter, 7, 7, 19, 29},
    {Phase::New, 7, 14, 9, 43},    {Phase::FirstQuarter, 7, 21, 11, 6},
    {Phase::Full, 7, 29, 14, 36},  {Phase::LastQuarter, 8, 6, 2, 21},
    {Phase::New, 8, 12, 17, 37},   {Phase::FirstQuarter, 8, 20, 2, 46},
    {Phase::Full, 8, 28, 4, 18},   {Phase::LastQuarter, 9, 4, 7, 51},
    {Phase::New, 9, 11, 3, 27},    {Phase::FirstQuarter, 9, 18, 20, 44},
    {Phase::Full, 9, 26, 16, 49},  {Phase::LastQuarter, 10, 3, 13, 25},
    {Phase::New, 10, 10, 15, 50},  {Phase::FirstQuarter, 10, 18, 16, 13},
    {Phase::Full, 10, 26, 4, 12},  {Phase::LastQuarter, 11, 1, 20, 28},
    {Phase::New, 11, 9, 7, 2},     {Phase::FirstQuarter, 11, 17, 11, 48},
    {Phase::Full, 11, 24, 14, 53}, {Phase::LastQuarter, 12, 1, 6, 9},
    {Phase::New, 12, 9, 0, 52},    {Phase::FirstQuarter, 12, 17, 5, 43},
    {Phase::Full, 12, 24, 1, 28},  {Phase::LastQuarter, 12, 30, 18, 59},
};

double unixOf(int year, int month, int day, int hour = 0, int minute = 0)
{
    const sys_days d =
        year_month_day{std::chrono::year{year}, std::chrono::month(month), std::chrono::day(day)};
    return static_cast<double>((d + hours{hour} + minutes{minute}).time_since_epoch() / seconds{1});
}

TEST(MoonPhaseTest, TheYear2026AsTheNavalObservatoryPublishesIt)
{
    const auto phases = principalPhases(unixOf(2026, 1, 1), unixOf(2027, 1, 1));
    ASSERT_EQ(phases.size(), std::size(kUsno2026));
    for (std::size_t i = 0; i < phases.size(); ++i) {
        const Published &p = kUsno2026[i];
        SCOPED_TRACE(testing::Message() << p.month << "/" << p.day);
        EXPECT_EQ(phases[i].phase, p.phase);
        // The table gives whole minutes; the truncated lunar series is good to about half a
        // minute of time (10" of longitude at the Moon's half an arcsecond a second).
        EXPECT_NEAR(phases[i].unixSeconds, unixOf(2026, p.month, p.day, p.hour, p.minute), 60.0);
    }
}

TEST(MoonPhaseTest, LitFractionAtThePhases)
{
    // Full and new are lit all but the few thousandths the Moon's latitude leaves.
    EXPECT_GT(moonLightAt(unixOf(2026, 12, 24, 1, 28)).litFraction, 0.99);
    EXPECT_LT(moonLightAt(unixOf(2026, 12, 9, 0, 52)).litFraction, 0.01);
    // A quarter is half lit, within the half percent that the phase angle differs from 90.
    EXPECT_NEAR(moonLightAt(unixOf(2026, 12, 17, 5, 43)).litFraction, 0.5, 0.005);
    EXPECT_NEAR(moonLightAt(unixOf(2026, 12, 30, 18, 59)).elongationDeg, 270.0, 0.01);
}

TEST(MoonPhaseTest, ASpanStartingOnAPhaseLeavesItOut)
{
    const auto all = principalPhases(unixOf(2026, 12, 1), unixOf(2026, 12, 31));
    ASSERT_FALSE(all.empty());
    const auto after = principalPhases(all.front().unixSeconds + 1, unixOf(2026, 12, 31));
    ASSERT_EQ(after.size(), all.size() - 1);
    EXPECT_EQ(after.front().phase, all[1].phase);
    EXPECT_TRUE(principalPhases(unixOf(2026, 12, 31), unixOf(2026, 12, 1)).empty());
}

} // namespace
} // namespace marlune::astro
