// Local days and local times of stations, summer time included.
#include "time/StationClock.h"

#include <gtest/gtest.h>

namespace marlune::tide {
namespace {

using namespace std::chrono;

// The length is in minutes because not every zone shifts by whole hours: Lord Howe moves by 30
// minutes, making its day 24 * 60 + 30 = 1470.
struct DayLength
{
    const char *zone;
    year_month_day day;
    minutes length;
};

class LocalDays : public ::testing::TestWithParam<DayLength>
{
};

TEST_P(LocalDays, HaveTheirRealLength)
{
    const auto &p = GetParam();
    const StationClock clock(p.zone);
    const auto start = clock.startOfDay(p.day);
    // The next day is reached through `sys_days`, so the date also rolls over at the end of a
    // month. It is only a calendar date here; the clock turns it into an instant of the zone.
    const auto end = clock.startOfDay(sys_days{p.day} + days{1});
    // In Los Angeles 8 March 2026 starts at 08:00 UTC and the next day at 07:00 UTC, so 23 hours
    // pass.
    EXPECT_EQ(duration_cast<minutes>(end - start), p.length);
    // The last second before `end` must still bear the same date, which catches an end that lies
    // too late.
    EXPECT_EQ(clock.date(start), clock.date(end - seconds{1}));
}

INSTANTIATE_TEST_SUITE_P(
    Zones, LocalDays,
    ::testing::Values(DayLength{"America/Los_Angeles", 2026y / March / 8, hours{23}},
                      DayLength{"America/Los_Angeles", 2026y / November / 1, hours{25}},
                      DayLength{"America/Los_Angeles", 2026y / June / 1, hours{24}},
                      DayLength{"Europe/London", 2026y / March / 29, hours{23}},
                      DayLength{"Australia/Sydney", 2026y / April / 5, hours{25}},
                      DayLength{"Australia/Lord_Howe", 2026y / April / 5, minutes{24 * 60 + 30}},
                      DayLength{"Pacific/Honolulu", 2026y / March / 8, hours{24}}));

// `date` and `time` are the expected local texts for the instant `utc`, so the date may differ
// from the UTC one.
struct Formatted
{
    const char *zone;
    sys_seconds utc;
    const char *date;
    const char *time;
};

class LocalTimes : public ::testing::TestWithParam<Formatted>
{
};

TEST_P(LocalTimes, AreWrittenWithTheZoneAbbreviation)
{
    const auto &p = GetParam();
    const StationClock clock(p.zone);
    EXPECT_EQ(clock.date(p.utc), p.date);
    EXPECT_EQ(clock.timeOfDay(p.utc), p.time);
}

// Builds an instant from UTC parts by plain addition, leaving the zone to the clock under test:
// 11:35 UTC on 23 December is 3:35 AM PST.
constexpr sys_seconds utc(year_month_day d, hours h, minutes m = minutes{0})
{
    return sys_seconds{sys_days{d}} + h + m;
}

INSTANTIATE_TEST_SUITE_P(
    Zones, LocalTimes,
    ::testing::Values(
        Formatted{"America/Los_Angeles", utc(2026y / 12 / 23, hours{11}, minutes{35}), "2026-12-23",
                  "3:35 AM PST"},
        Formatted{"America/Los_Angeles", utc(2026y / 7 / 1, hours{19}, minutes{5}), "2026-07-01",
                  "12:05 PM PDT"},
        Formatted{"America/New_York", utc(2026y / 1 / 1, hours{5}), "2026-01-01", "12:00 AM EST"},
        // Half past one in the morning on the night summer time starts, then an hour later.
        Formatted{"America/New_York", utc(2026y / 3 / 8, hours{6}, minutes{30}), "2026-03-08",
                  "1:30 AM EST"},
        Formatted{"America/New_York", utc(2026y / 3 / 8, hours{7}, minutes{30}), "2026-03-08",
                  "3:30 AM EDT"},
        // A zone the database does not know falls back to UTC.
        Formatted{"Nowhere/Atlantis", utc(2026y / 1 / 1, hours{23}, minutes{59}), "2026-01-01",
                  "11:59 PM UTC"}));

TEST(StationClock, Rfc822CarriesTheOffset)
{
    const StationClock clock("America/Los_Angeles");
    EXPECT_EQ(clock.rfc822(utc(2026y / 12 / 23, hours{11}, minutes{35})),
              "Wed, 23 Dec 2026 03:35:00 -0800");
}

TEST(StationClock, StamperFollowsRulesAndDaysInOrder)
{
    // One stamper over a night when summer time starts and the local midnight after it: the
    // texts it keeps from one instant to the next must change exactly there.
    struct Stamp
    {
        // `time` is on the 24-hour clock here, unlike the AM and PM texts that
        // `StationClock::timeOfDay` gives.
        sys_seconds utc;
        const char *date, *time, *rfc822;
    };
    // The rows are in ascending order, in pairs around each edge: local midnight at 08:00 UTC, the
    // jump from 01:59:59 to 03:00 at 10:00 UTC, and the next midnight at 07:00 UTC, now an hour
    // earlier. The last row leaps past the return to standard time with no stamp in between.
    const Stamp stamps[] = {
        {utc(2026y / 3 / 8, hours{7}, minutes{59}), "2026-03-07", "23:59 PST",
         "Sat, 07 Mar 2026 23:59:00 -0800"},
        {utc(2026y / 3 / 8, hours{8}), "2026-03-08", "00:00 PST",
         "Sun, 08 Mar 2026 00:00:00 -0800"},
        {utc(2026y / 3 / 8, hours{9}, minutes{59}) + seconds{59}, "2026-03-08", "01:59 PST",
         "Sun, 08 Mar 2026 01:59:59 -0800"},
        {utc(2026y / 3 / 8, hours{10}), "2026-03-08", "03:00 PDT",
         "Sun, 08 Mar 2026 03:00:00 -0700"},
        {utc(2026y / 3 / 9, hours{6}, minutes{59}), "2026-03-08", "23:59 PDT",
         "Sun, 08 Mar 2026 23:59:00 -0700"},
        {utc(2026y / 3 / 9, hours{7}), "2026-03-09", "00:00 PDT",
         "Mon, 09 Mar 2026 00:00:00 -0700"},
        {utc(2026y / 12 / 31, hours{8}), "2026-12-31", "00:00 PST",
         "Thu, 31 Dec 2026 00:00:00 -0800"},
    };
    const StationClock clock("America/Los_Angeles");
    // Made once, outside the loop, so that whatever it keeps from one stamp is carried into the
    // next; a fresh one for each row would not test that.
    StationClock::Stamper stamper(clock, true);
    for (const Stamp &s : stamps) {
        // `stamp` sets the instant that the three getters below then describe, so it has to come
        // first.
        stamper.stamp(s.utc);
        EXPECT_EQ(stamper.date(), s.date);
        EXPECT_EQ(stamper.timeOfDay(), s.time);
        EXPECT_EQ(stamper.rfc822(), s.rfc822);
    }
}

} // namespace
} // namespace marlune::tide
