// The engine checked against a brute-force evaluation of the same harmonic sum, against an
// independent predictor, and for its subordinate, current and year-end handling.
#include "HarmonicsFixture.h"
#include "engine/HarmonicCurve.h"
#include "engine/Predictor.h"
#include "engine/Roots.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace marlune::tide {
namespace {

using namespace std::chrono;
using test::harmonics;

sys_seconds at(int y, unsigned m, unsigned d, int hour = 0)
{
    return sys_seconds{sys_days{year{y} / month{m} / day{d}}} + hours{hour};
}

const Station &station(const char *name)
{
    const Station *s = harmonics().find(name);
    EXPECT_NE(s, nullptr) << name;
    return *s;
}

HarmonicCurve curveAround(const Station &s, sys_seconds t)
{
    const int y = static_cast<int>(year_month_day{floor<days>(t)}.year());
    return HarmonicCurve(harmonics(), s, y - 1, y + 1);
}

double displayed(const HarmonicCurve &c, double t)
{
    return c.display(c.at(t).v);
}

struct ReferenceCase
{
    const char *name;
    sys_seconds from;
    sys_seconds to;
};

class ReferenceEvents : public ::testing::TestWithParam<ReferenceCase>
{
};

// Every event must be where a second-by-second scan of the same sum puts it.
TEST_P(ReferenceEvents, AgreeWithBruteForceToTheSecond)
{
    const auto &p = GetParam();
    const Station &s = station(p.name);
    const auto events = predictEvents(harmonics(), s, p.from, p.to);
    ASSERT_GT(events.size(), 4u);
    const HarmonicCurve c = curveAround(s, p.from);
    for (const auto &e : events) {
        const double t = static_cast<double>(e.time.time_since_epoch().count());
        SCOPED_TRACE(testing::Message() << "event at " << t);
        EXPECT_NEAR(e.value, displayed(c, t), 0.005);
        if (e.kind == TideEventKind::Slack) {
            EXPECT_LE(displayed(c, t - 1) * displayed(c, t + 1), 0.0) << "no sign change";
            continue;
        }
        const bool maximum = e.kind == TideEventKind::HighTide || e.kind == TideEventKind::MaxFlood;
        double best = t;
        for (double u = t - 300; u <= t + 300; u += 1) {
            const double a = displayed(c, u), b = displayed(c, best);
            if (maximum ? a > b : a < b)
                best = u;
        }
        EXPECT_LE(std::abs(best - t), 1.0) << "brute force puts it at " << best;
    }
    for (std::size_t i = 1; i < events.size(); ++i)
        EXPECT_LT(events[i - 1].time, events[i].time);
}

INSTANTIATE_TEST_SUITE_P(
    Stations, ReferenceEvents,
    ::testing::Values(ReferenceCase{test::sanFrancisco, at(2026, 12, 20), at(2026, 12, 27)},
                      // Across a year end, where two years' arguments hand over.
                      ReferenceCase{test::sanFrancisco, at(2026, 12, 30), at(2027, 1, 2)},
                      ReferenceCase{"Boston, Boston Harbor, Massachusetts", at(2026, 7, 1),
                                    at(2026, 7, 8)},
                      ReferenceCase{"Baltimore Harbor Approach (off Sandy Point), Maryland Current",
                                    at(2026, 5, 1), at(2026, 5, 4)},
                      ReferenceCase{"Hell Gate (off Mill Rock), New York Current", at(2026, 5, 1),
                                    at(2026, 5, 4)}));

// Tides alternate, highs above lows; currents alternate flood and ebb around slack.
TEST(ReferenceEvents, TidesAlternateAndHighsTopLows)
{
    const auto events =
        predictEvents(harmonics(), station(test::sanFrancisco), at(2026, 1, 1), at(2026, 2, 1));
    ASSERT_GT(events.size(), 100u);
    for (std::size_t i = 1; i < events.size(); ++i) {
        EXPECT_NE(events[i].kind, events[i - 1].kind);
        const auto &high = events[i].kind == TideEventKind::HighTide ? events[i] : events[i - 1];
        const auto &low = events[i].kind == TideEventKind::HighTide ? events[i - 1] : events[i];
        EXPECT_GT(high.value, low.value);
    }
}

TEST(ReferenceEvents, CurrentsHaveSignedSpeedsAndSlackBetween)
{
    const auto events =
        predictEvents(harmonics(), station("Hell Gate (off Mill Rock), New York Current"),
                      at(2026, 5, 1), at(2026, 5, 8));
    ASSERT_GT(events.size(), 20u);
    for (const auto &e : events) {
        if (e.kind == TideEventKind::MaxFlood) {
            EXPECT_GT(e.value, 0);
        } else if (e.kind == TideEventKind::MaxEbb) {
            EXPECT_LT(e.value, 0);
        }
    }
    for (std::size_t i = 1; i < events.size(); ++i) {
        const bool maxNow = events[i].kind != TideEventKind::Slack;
        const bool maxBefore = events[i - 1].kind != TideEventKind::Slack;
        EXPECT_FALSE(maxNow && maxBefore && events[i].kind == events[i - 1].kind)
            << "two maxima of one direction without slack between";
    }
    // Hell Gate runs at several knots: the square root of knots squared, not the square.
    double fastest = 0;
    for (const auto &e : events)
        fastest = std::max(fastest, std::abs(e.value));
    EXPECT_GT(fastest, 2.0);
    EXPECT_LT(fastest, 8.0);
}

struct PeerEvent
{
    const char *station;
    sys_seconds time; // UTC
    TideEventKind kind;
    double value;
};

class PeerAgreement : public ::testing::TestWithParam<PeerEvent>
{
};

// Events from @neaps/tide-predictor (its own astronomical arguments) on the same constants:
// an independent check of the phase convention, meridian and datum.
TEST_P(PeerAgreement, WithinMinutes)
{
    const auto &p = GetParam();
    const auto events =
        predictEvents(harmonics(), station(p.station), p.time - hours{3}, p.time + hours{3});
    const TideEvent *match = nullptr;
    for (const auto &e : events)
        if (e.kind == p.kind)
            match = &e;
    ASSERT_NE(match, nullptr);
    EXPECT_LE(std::abs((match->time - p.time).count()), 4 * 60);
    EXPECT_NEAR(match->value, p.value, 0.1);
}

INSTANTIATE_TEST_SUITE_P(
    Neaps, PeerAgreement,
    ::testing::Values(PeerEvent{test::sanFrancisco, at(2026, 12, 23, 11) + 37min + 22s,
                                TideEventKind::LowTide, 3.12},
                      PeerEvent{test::sanFrancisco, at(2026, 12, 23, 17) + 48min + 38s,
                                TideEventKind::HighTide, 7.15},
                      PeerEvent{test::sanFrancisco, at(2026, 12, 24, 0) + 52min + 38s,
                                TideEventKind::LowTide, -1.74},
                      PeerEvent{"Boston, Boston Harbor, Massachusetts",
                                at(2026, 7, 4, 6) + 36min + 49s, TideEventKind::HighTide, 9.90},
                      PeerEvent{"Boston, Boston Harbor, Massachusetts",
                                at(2026, 7, 4, 12) + 57min + 43s, TideEventKind::LowTide, 0.46}));

struct SubordinateCase
{
    const char *name;
    sys_seconds from;
};

class SubordinateEvents : public ::testing::TestWithParam<SubordinateCase>
{
};

// Each subordinate event is one of its reference's events moved by the file's offsets.
TEST_P(SubordinateEvents, AreShiftedReferenceEvents)
{
    const Station &sub = station(GetParam().name);
    ASSERT_EQ(sub.type, StationType::Subordinate);
    const Station &ref = harmonics().stations[static_cast<std::size_t>(sub.reference)];
    const auto from = GetParam().from, to = from + days{3};
    const auto subEvents = predictEvents(harmonics(), sub, from, to);
    const auto refEvents = predictEvents(harmonics(), ref, from - days{2}, to + days{2});
    ASSERT_GT(subEvents.size(), 4u);
    const auto &o = sub.offsets;
    for (const auto &e : subEvents) {
        if (e.kind == TideEventKind::Slack)
            continue;
        const bool high = e.kind == TideEventKind::HighTide || e.kind == TideEventKind::MaxFlood;
        const auto shift = minutes{high ? o.highTimeMinutes : o.lowTimeMinutes};
        bool found = false;
        for (const auto &r : refEvents)
            // Both come from rounded refinements of the same sum: allow one second.
            if (r.kind == e.kind && std::abs((r.time + shift - e.time).count()) <= 1) {
                found = true;
                const double expected = r.value * (high ? o.highMultiply : o.lowMultiply) +
                                        (high ? o.highAdd : o.lowAdd);
                EXPECT_NEAR(e.value, expected, 1e-6);
            }
        EXPECT_TRUE(found) << "no reference event " << shift.count() << " min before";
        EXPECT_GE(e.time, from);
        EXPECT_LT(e.time, to);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Stations, SubordinateEvents,
    ::testing::Values(
        SubordinateCase{"Alameda Creek, San Francisco Bay, California", at(2026, 6, 1)},
        SubordinateCase{"Cedar Point, 2.9 n.mi. ENE of (Depth 16ft), Chesapeake Bay, "
                        "Maryland Current",
                        at(2026, 6, 1)},
        SubordinateCase{"Cryders Point, 0.4 mile NNW of, East River, New York Current",
                        at(2026, 6, 1)}));

// NOAA's published offsets of a few subordinates, typed in from the station database (metres
// turned into feet by hand): times in minutes, ratios, heights added in feet, slack offsets.
struct PublishedOffsets
{
    const char *name;
    int highMinutes; // high tide or max flood
    int lowMinutes;  // low tide or max ebb
    double highRatio;
    double lowRatio;
    double highAddFeet;
    double lowAddFeet;
    int floodSlackMinutes; // slack before flood; also a minimum of a weakening ebb
    int ebbSlackMinutes;
};

class SubordinateOffsets : public ::testing::TestWithParam<PublishedOffsets>
{
};

TEST_P(SubordinateOffsets, MoveEachReferenceEventAsPublished)
{
    const auto &p = GetParam();
    const Station &sub = station(p.name);
    ASSERT_EQ(sub.type, StationType::Subordinate);
    const Station &ref = harmonics().stations[static_cast<std::size_t>(sub.reference)];
    const auto from = at(2026, 3, 1), to = from + days{4};
    const auto subEvents = predictEvents(harmonics(), sub, from, to);
    const auto refEvents = predictEvents(harmonics(), ref, from - days{1}, to + days{1});
    const HarmonicCurve refCurve = curveAround(ref, from);
    ASSERT_GT(subEvents.size(), 6u);
    for (const auto &e : subEvents) {
        SCOPED_TRACE(testing::Message() << "event at " << e.time.time_since_epoch().count());
        const bool high = e.kind == TideEventKind::HighTide || e.kind == TideEventKind::MaxFlood;
        const bool low = e.kind == TideEventKind::LowTide || e.kind == TideEventKind::MaxEbb;
        int matches = 0;
        for (const auto &r : refEvents) {
            if (r.kind != e.kind)
                continue;
            const auto moved = e.time - r.time;
            if (high || low) {
                if (std::abs((moved - minutes{high ? p.highMinutes : p.lowMinutes}).count()) > 1)
                    continue;
                EXPECT_NEAR(e.value,
                            r.value * (high ? p.highRatio : p.lowRatio) +
                                (high ? p.highAddFeet : p.lowAddFeet),
                            2e-3);
            } else {
                // Which slack it is: where the reference stream flows half an hour later. A
                // weakening ebb stands where the flood would begin, a weakening flood the ebb.
                const double after = displayed(
                    refCurve, static_cast<double>((r.time + 30min).time_since_epoch().count()));
                const bool toFlood =
                    e.kind == TideEventKind::Slack ? after > 0 : e.kind == TideEventKind::MinEbb;
                const int expected = toFlood ? p.floodSlackMinutes : p.ebbSlackMinutes;
                if (std::abs((moved - minutes{expected}).count()) > 1)
                    continue;
            }
            ++matches;
        }
        EXPECT_EQ(matches, 1) << "no reference event moved by the published offset";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Noaa, SubordinateOffsets,
    ::testing::Values(
        // +0.34 m and +0.03 m
        PublishedOffsets{"Point San Bruno, San Francisco Bay, California", 38, 70, 1, 1, 1.11549,
                         0.09843, 0, 0},
        PublishedOffsets{"Hanalei Bay, Kauai Island, Hawaii", -61, -82, 1.07, 0.91, 0, 0, 0, 0},
        PublishedOffsets{"Pond Point, 7.6 Miles SSE of, Maine Current", 4, 24, 0.7, 1.1, 0, 0, 3,
                         -70},
        PublishedOffsets{"Widow Island-Stimpson Island, Between, Maine Current", -25, -39, 0.9, 0.5,
                         0, 0, -53, 27}));

// The year hand-over leaves no step: the curve moves smoothly through 1 January.
TEST(HarmonicCurve, NoStepAtYearEnd)
{
    const Station &s = station(test::sanFrancisco);
    const HarmonicCurve c(harmonics(), s, 2026, 2027);
    const double boundary = static_cast<double>(at(2027, 1, 1).time_since_epoch().count());
    for (double t = boundary - 2 * HarmonicCurve::blendHalfWidth;
         t < boundary + 2 * HarmonicCurve::blendHalfWidth; t += 600) {
        const Derivs d = c.at(t), e = c.at(t + 1);
        EXPECT_NEAR(e.v - d.v, (d.d1 + e.d1) / 2, 1e-6) << "jump near t=" << t;
    }
}

// The phasor grid and direct evaluation are the same sum.
TEST(HarmonicCurve, SampledGridMatchesDirectEvaluation)
{
    const HarmonicCurve c(harmonics(), station(test::sanFrancisco), 2026, 2027);
    const double from = static_cast<double>(at(2026, 12, 1).time_since_epoch().count());
    const auto grid = c.sample(from, 1800, 48 * 40);
    for (std::size_t k = 0; k < grid.size(); k += 37) {
        const Derivs d = c.at(from + 1800.0 * static_cast<double>(k));
        EXPECT_NEAR(grid[k].v, d.v, 1e-9);
        EXPECT_NEAR(grid[k].d1, d.d1, 1e-12);
    }
}

struct ScanCase
{
    const char *name;
    sys_seconds from;
};

class ScanBetweenGridPoints : public ::testing::TestWithParam<ScanCase>
{
};

// Between grid points the scan turns its phasors by a short series, or by the library's sine
// and cosine when far off: either way it must give the direct sum, also inside a year
// hand-over window and across its edges.
TEST_P(ScanBetweenGridPoints, MatchesDirectEvaluation)
{
    const HarmonicCurve c = curveAround(station(GetParam().name), GetParam().from);
    const double from = static_cast<double>(GetParam().from.time_since_epoch().count());
    HarmonicCurve::Scan scan(c, from, 1800);
    (void)scan.next();
    for (int k = 1; k < 4 * 48; ++k) {
        const double t = from + 1800.0 * k;
        const Derivs grid = scan.next();
        EXPECT_NEAR(grid.v, c.at(t).v, 1e-9) << "grid point " << k;
        for (const double back : {0.0, 1.0, 450.0, 1799.0, 2700.0, 10 * 86400.0}) {
            const Derivs n = scan.near(t - back), d = c.at(t - back);
            SCOPED_TRACE(testing::Message() << "grid point " << k << ", " << back << " s before");
            EXPECT_NEAR(n.v, d.v, 1e-9);
            EXPECT_NEAR(n.d1, d.d1, 1e-12);
            EXPECT_NEAR(n.d2, d.d2, 1e-15);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Stations, ScanBetweenGridPoints,
                         ::testing::Values(ScanCase{test::sanFrancisco, at(2026, 6, 10)},
                                           ScanCase{test::sanFrancisco, at(2026, 12, 30, 6)},
                                           ScanCase{"Hell Gate (off Mill Rock), New York Current",
                                                    at(2027, 12, 30)}));

// Grid points reached by leaps of every length, forward and back, across a hand-over window
// and past the point where the phasors are seeded afresh: always the direct sum.
TEST(HarmonicCurve, ScanLeapsMatchDirectEvaluation)
{
    const HarmonicCurve c(harmonics(), station(test::sanFrancisco), 2026, 2027);
    const double from = static_cast<double>(at(2026, 12, 20).time_since_epoch().count());
    HarmonicCurve::Scan scan(c, from, 1800);
    long long k = 0;
    for (int i = 0; i < 600; ++i) {
        // Mostly forward, now and then back, by 1 to longestLeap steps.
        const int leap = 1 + i % HarmonicCurve::Scan::longestLeap;
        k += i % 5 == 4 ? -leap : leap;
        const double t = from + 1800.0 * static_cast<double>(k);
        const Derivs grid = scan.at(k), d = c.at(t);
        SCOPED_TRACE(testing::Message() << "grid point " << k);
        EXPECT_NEAR(grid.v, d.v, 1e-9);
        EXPECT_NEAR(grid.d1, d.d1, 1e-12);
        EXPECT_NEAR(grid.d2, d.d2, 1e-15);
    }
}

// Phasors standing at one instant, turned to others by the constituents' shared turns: the
// direct sum, across a year hand-over window too, and from turns that start elsewhere.
TEST(HarmonicCurve, TurnedPhasorsMatchDirectEvaluation)
{
    for (const char *name : {test::sanFrancisco, "Hell Gate (off Mill Rock), New York Current"}) {
        const HarmonicCurve c(harmonics(), station(name), 2026, 2027);
        const double from = static_cast<double>(at(2026, 12, 30).time_since_epoch().count());
        const HarmonicCurve::Phasors p = c.phasorsAt(from);
        for (double t = from - 3600; t < from + 4 * 86400.0; t += 3607) {
            SCOPED_TRACE(testing::Message() << name << ", " << t - from << " s on");
            EXPECT_NEAR(c.at(p, ConstituentTurns(harmonics(), from, t)), c.at(t).v, 1e-9);
            EXPECT_NEAR(c.at(p, ConstituentTurns(harmonics(), from + 60, t)), c.at(t).v, 1e-9);
        }
    }
}

struct WigglyCase
{
    const char *overtide;
    double amplitude; // feet
    RootOf what;
    sys_seconds from;
};

class FindRoots : public ::testing::TestWithParam<WigglyCase>
{
};

// San Francisco with one overtide raised far above its real size: the curve turns and crosses
// its mean many times between grid points, so long runs of cells that look clear from their
// ends are not. The search must still find exactly the roots a scan every 15 s sees, also
// across a year's hand-over window.
TEST_P(FindRoots, MatchADenseScanOfAWigglyCurve)
{
    Station s = station(test::sanFrancisco);
    const auto raised = std::find_if(s.terms.begin(), s.terms.end(), [](const StationTerm &t) {
        return harmonics().constituents[static_cast<std::size_t>(t.constituent)].name ==
               GetParam().overtide;
    });
    ASSERT_NE(raised, s.terms.end());
    raised->amplitude = GetParam().amplitude;
    const HarmonicCurve c(harmonics(), s, 2026, 2027);
    const double from = static_cast<double>(GetParam().from.time_since_epoch().count());
    const double to = from + 12 * 86400.0, level = 0;
    const auto quantity = [&](double t) {
        const Derivs d = c.at(t);
        return GetParam().what == RootOf::Level ? d.v - level : d.d1;
    };
    std::vector<double> dense;
    constexpr double fine = 15;
    for (double t = from; t + fine <= to; t += fine)
        if ((quantity(t) < 0) != (quantity(t + fine) < 0))
            dense.push_back(t);
    const auto roots = findRoots(c, GetParam().what, level, from, to);
    ASSERT_GT(dense.size(), 60u);
    ASSERT_EQ(roots.size(), dense.size());
    for (std::size_t i = 0; i < roots.size(); ++i) {
        EXPECT_GE(roots[i].t, dense[i] - 0.5) << "root " << i;
        EXPECT_LE(roots[i].t, dense[i] + fine + 0.5) << "root " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Overtides, FindRoots,
                         ::testing::Values(WigglyCase{"M4", 1.2, RootOf::Slope, at(2026, 3, 1)},
                                           WigglyCase{"M6", 0.35, RootOf::Slope, at(2026, 3, 1)},
                                           WigglyCase{"M8", 0.2, RootOf::Slope, at(2026, 3, 1)},
                                           WigglyCase{"M8", 0.2, RootOf::Slope, at(2026, 12, 26)},
                                           WigglyCase{"M6", 1.6, RootOf::Level, at(2026, 3, 1)},
                                           WigglyCase{"M8", 1.4, RootOf::Level, at(2026, 12, 26)}));

// A long span's events are found in pieces on several threads: pieces that meet on the search
// grid must give exactly the events of the whole span, at a reference tide, a current and a
// subordinate, across a year's end too.
TEST(PredictEvents, PiecesMeetingOnTheGridGiveTheWholeSpan)
{
    const char *names[] = {test::sanFrancisco, "Hell Gate (off Mill Rock), New York Current",
                           "Alameda Creek, San Francisco Bay, California"};
    for (const char *name : names)
        for (const sys_seconds from : {at(2026, 6, 1, 7), at(2026, 12, 15, 8)}) {
            const Station &s = station(name);
            const auto to = from + days{31};
            const auto whole = predictEvents(harmonics(), s, from, to);
            for (const int cells : {1, 37, 744, 1487}) {
                const auto mid = from + cells * eventSearchGrid;
                auto pieces = predictEvents(harmonics(), s, from, mid);
                const auto later = predictEvents(harmonics(), s, mid, to);
                pieces.insert(pieces.end(), later.begin(), later.end());
                ASSERT_EQ(pieces.size(), whole.size()) << name << " split after " << cells;
                for (std::size_t i = 0; i < whole.size(); ++i) {
                    EXPECT_EQ(pieces[i].kind, whole[i].kind) << name << " event " << i;
                    EXPECT_EQ(pieces[i].time, whole[i].time) << name << " event " << i;
                    EXPECT_NEAR(pieces[i].value, whole[i].value, 1e-9) << name << " event " << i;
                }
            }
        }
}

// Atka Pass's low comes 63 minutes before its high at the reference: on 20 September 2026 a
// stand of 4.12 ft at the reference came out as "Low 4.12 ft" at 00:11Z before "High 4.12 ft"
// at 00:38Z. A stand is no pair of tides, and what is listed alternates in the curve's order.
TEST(SubordinateEvents, AStandIsNoPairOfTides)
{
    const auto events =
        predictEvents(harmonics(), station("Atka Pass, east end, Atka Island, Alaska"),
                      at(2026, 9, 19), at(2026, 9, 21));
    ASSERT_GE(events.size(), 3u);
    for (const auto &e : events)
        EXPECT_FALSE(e.time >= at(2026, 9, 20) && e.time < at(2026, 9, 20, 1))
            << "an event at " << e.time.time_since_epoch().count();
}

// Every tide station of the catalogue, a month: highs and lows alternate, in time order, a
// high above the low beside it, and no two neighbours within a stand (0.03 ft, 9 mm).
TEST(PredictEvents, EveryTideStationAlternates)
{
    int stations = 0;
    double closest = 1e9;
    for (const Station &s : harmonics().stations) {
        if (s.isCurrent())
            continue;
        ++stations;
        const auto events = predictEvents(harmonics(), s, at(2026, 9, 1), at(2026, 10, 1));
        const double stand = s.units == Units::Meters ? 0.03 * 0.3048 : 0.03;
        for (std::size_t i = 1; i < events.size(); ++i) {
            const TideEvent &a = events[i - 1], &b = events[i];
            ASSERT_NE(a.kind, b.kind) << s.name << " at " << b.time.time_since_epoch().count();
            ASSERT_LT(a.time, b.time) << s.name;
            const double high = a.kind == TideEventKind::HighTide ? a.value : b.value;
            const double low = a.kind == TideEventKind::HighTide ? b.value : a.value;
            ASSERT_GE(high - low, stand) << s.name << " at " << b.time.time_since_epoch().count();
            closest = std::min(closest, (high - low) / stand * 0.03);
        }
    }
    EXPECT_GT(stations, 3000);
    std::printf("%d tide stations, closest neighbours %.3f ft (or its metres)\n", stations,
                closest);
}

} // namespace
} // namespace marlune::tide
