// The graph page's axis and labels: values fill the plot, slack turns are named, and the
// page gives a finger's drag to the readout, not to text selection.
#include "HarmonicsFixture.h"
#include "http/GraphScale.h"
#include "http/Service.h"
#include "http/Text.h"

#include <gtest/gtest.h>
#include <regex>

namespace marlune::tide {
namespace {

using namespace std::chrono;

TEST(GraphScale, FitsTheAxisToTheValuesShown)
{
    // A day between -2 and 7 ft: a fifth of the range (1.8 ft) above and below, and the even
    // feet inside -3.8 .. 8.8 as ticks (12.6 ft over about 8 ticks rounds to a 2 ft step).
    const Ticks t = fittedTicks(-2, 7, 0.2, 8);
    EXPECT_DOUBLE_EQ(t.lo, -3.8);
    EXPECT_DOUBLE_EQ(t.hi, 8.8);
    EXPECT_DOUBLE_EQ(t.step, 2);
    EXPECT_EQ(t.values, (std::vector<double>{-2, 0, 2, 4, 6, 8}));
    // A current of -4.4 .. 3.3 knots (zero included by the page): 1.54 each side, 2 knot ticks.
    const Ticks c = fittedTicks(-4.4, 3.3, 0.2, 8);
    EXPECT_DOUBLE_EQ(c.step, 2);
    EXPECT_EQ(c.values, (std::vector<double>{-4, -2, 0, 2, 4}));
}

std::string page(const std::string &station, const char *first, const char *last)
{
    static const Service service(
        test::harmonics(), [] { return sys_seconds{sys_days{2026y / December / 23}} + hours{20}; });
    const Response r = service.handle({"GET",
                                       "/gettidegraph.php?st=" + percentEncode(station) +
                                           "&startdate=" + first + "&enddate=" + last,
                                       {}});
    EXPECT_EQ(r.status, 200) << r.body;
    return r.body;
}

std::vector<double> axisValues(const std::string &html)
{
    static const std::regex label(R"(class="axis" text-anchor="end">(-?[0-9.]+) )");
    std::vector<double> out;
    for (std::sregex_iterator i(html.begin(), html.end(), label), end; i != end; ++i)
        out.push_back(std::stod((*i)[1]));
    return out;
}

TEST(GraphPage, ValueAxisSpansTheDaysShownAndLittleMore)
{
    // San Francisco, 23-24 Dec 2026: lows near -1.7 ft, highs near 7.1 ft (NOAA's tables).
    const std::vector<double> v = axisValues(page(test::sanFrancisco, "2026-12-23", "2026-12-24"));
    ASSERT_FALSE(v.empty());
    EXPECT_GE(*std::min_element(v.begin(), v.end()), -4);
    EXPECT_LE(*std::max_element(v.begin(), v.end()), 10);
}

TEST(GraphPage, SlackTurnsAreLabelled)
{
    // Hell Gate turns about four times a day: eight slacks in two days, give or take one at
    // the span's ends.
    const std::string html =
        page("Hell Gate (off Mill Rock), New York Current", "2026-06-01", "2026-06-02");
    std::size_t n = 0;
    for (std::size_t at = html.find("class=\"ev slack\""); at != std::string::npos;
         at = html.find("class=\"ev slack\"", at + 1))
        ++n;
    EXPECT_GE(n, 7u);
    EXPECT_LE(n, 9u);
    EXPECT_NE(html.find(">slack "), std::string::npos);
}

TEST(GraphPage, IsNotSelectableAndCarriesItsCurveForTheReadout)
{
    const std::string html = page(test::sanFrancisco, "2026-12-23", "2026-12-24");
    EXPECT_NE(html.find("user-select:none"), std::string::npos);
    // From local midnight of 23 Dec (08:00 UTC), Pacific standard time all through: one
    // offset, -8 h; feet to the hundredth.
    EXPECT_NE(html.find(R"( data-from="1798012800")"), std::string::npos);
    EXPECT_NE(html.find(R"( data-offsets="0:-28800" )"), std::string::npos);
    EXPECT_NE(html.find(R"( data-unit="ft" data-decimals="2")"), std::string::npos);
    EXPECT_NE(html.find(R"( data-values=")"), std::string::npos);
}

} // namespace
} // namespace marlune::tide
