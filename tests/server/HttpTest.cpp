// The HTTP answers as functions of the request: errors, headers, escaping and the feed's shape.
#include "HarmonicsFixture.h"
#include "http/Service.h"
#include "http/Text.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace marlune::tide {
namespace {

using namespace std::chrono;

// All tests here share this instance, built on the first call. Its clock stands at 20:00 UTC on 23
// December 2026, which is noon in San Francisco, so the Graph cases can say which pages show the
// "now" line; moving the clock changes those expectations. It gets no public URL, which is why the
// links the tests expect from it are relative.
const Service &service()
{
    // "Now" is fixed inside the San Francisco test span below.
    static const Service s(test::harmonics(),
                           [] { return sys_seconds{sys_days{2026y / December / 23}} + hours{20}; });
    return s;
}

// Only the station is percent-encoded: a raw "&", as in "C&D Canal", would end the st parameter
// early. The dates are pasted as given, so pass plain digits and hyphens. The result begins with
// "?" and goes straight after a path.
std::string query(std::string_view station, std::string_view first, std::string_view last)
{
    return "?st=" + percentEncode(station) + "&startdate=" + std::string(first) +
           "&enddate=" + std::string(last);
}

// Returns the first header whose name matches exactly, case included. A missing header and one
// with an empty value both give an empty string, so a comparison with "" cannot tell them apart.
std::string header(const Response &r, std::string_view name)
{
    for (const auto &[k, v] : r.headers)
        if (k == name)
            return v;
    return {};
}

// The error table builds its queries by hand instead of calling query(), because it has to leave
// parameters out or malform them.
const std::string sf = percentEncode(test::sanFrancisco);

struct ErrorCase
{
    std::string method;
    // Either a query starting with "?", which is tried on both the feed and the graph path, or a
    // complete path, which is used as it stands. It must not be empty, since the test reads its
    // first character.
    std::string target;
    int status;
    // A fragment that must occur somewhere in the body, not the whole text.
    std::string message;
};

class Errors : public ::testing::TestWithParam<ErrorCase>
{
};

TEST_P(Errors, AnswerPlainTextWithStatus)
{
    const auto &p = GetParam();
    // Both pages must refuse the same bad query in the same way, so a check added to only one of
    // them fails here.
    for (const char *path : {"/getmarlune.php", "/gettidegraph.php"}) {
        const std::string target = p.target.front() == '?' ? path + p.target : p.target;
        const Response r = service().handle({p.method, target, {{"Host", "127.0.0.1:8642"}}});
        EXPECT_EQ(r.status, p.status) << target;
        EXPECT_EQ(r.contentType, "text/plain; charset=utf-8");
        EXPECT_NE(r.body.find(p.message), std::string::npos) << r.body;
        // An error must not be stored, or a cache could go on repeating it after the cause is
        // gone.
        EXPECT_EQ(header(r, "Cache-Control"), "no-store");
    }
}

// Each query is meant to break one rule. 2026-02-30 has a plausible month and day but is no date.
// 1 January to 1 February is 32 days with both ends counted, one over the limit. "San%2" ends in
// the middle of an escape, while "%zz" has no hex digits. In %C3%28 the first byte announces a
// continuation byte that does not follow, and %ED%A0%80 encodes a surrogate, which UTF-8 forbids.
INSTANTIATE_TEST_SUITE_P(
    Http, Errors,
    ::testing::Values(
        ErrorCase{"GET", "/nothing-here", 404, "not found"},
        ErrorCase{"POST", "/health", 405, "GET"},
        ErrorCase{"GET", "?", 400, "missing parameter st"},
        ErrorCase{"GET", "?st=&startdate=2026-01-01&enddate=2026-01-02", 400,
                  "missing parameter st"},
        ErrorCase{"GET", "?st=" + sf + "&enddate=2026-01-02", 400, "missing parameter startdate"},
        ErrorCase{"GET", "?st=" + sf + "&startdate=2026-01-02", 400, "missing parameter enddate"},
        ErrorCase{"GET", "?st=" + sf + "&startdate=2026-13-01&enddate=2026-01-02", 400,
                  "startdate"},
        ErrorCase{"GET", "?st=" + sf + "&startdate=2026-02-30&enddate=2026-03-02", 400,
                  "startdate"},
        ErrorCase{"GET", "?st=" + sf + "&startdate=26-01-01&enddate=2026-01-02", 400, "startdate"},
        ErrorCase{"GET", "?st=" + sf + "&startdate=2026-01-01&enddate=2026-01-2x", 400, "enddate"},
        ErrorCase{"GET", "?st=" + sf + "&startdate=2026-01-05&enddate=2026-01-04", 400, "before"},
        ErrorCase{"GET", "?st=" + sf + "&startdate=2026-01-01&enddate=2026-02-01", 400, "31 days"},
        ErrorCase{"GET", "?st=" + sf + "&startdate=1699-12-31&enddate=1700-01-01", 400, "years"},
        ErrorCase{"GET", "?st=" + sf + "&startdate=2101-01-01&enddate=2101-01-02", 400, "years"},
        ErrorCase{"GET", "?st=Atlantis&startdate=2026-01-01&enddate=2026-01-02", 404,
                  "unknown station"},
        ErrorCase{"GET", "?st=San%2&startdate=2026-01-01&enddate=2026-01-02", 400, "percent"},
        ErrorCase{"GET", "?st=San%zzF&startdate=2026-01-01&enddate=2026-01-02", 400, "percent"},
        ErrorCase{"GET", "?st=%C3%28&startdate=2026-01-01&enddate=2026-01-02", 400, "UTF-8"},
        ErrorCase{"GET", "?st=%ED%A0%80&startdate=2026-01-01&enddate=2026-01-02", 400, "UTF-8"},
        ErrorCase{"GET",
                  "?st=" + std::string(5000, 'a') + "&startdate=2026-01-01&enddate=2026-01-02", 400,
                  "too long"}));

TEST(Http, OtherMethodsAreRefusedWithTheAllowedOnes)
{
    // The path is one that answers GET, so the 405 can only come from the method. BREW stands for
    // a method the server has never heard of.
    for (const char *method : {"POST", "PUT", "DELETE", "OPTIONS", "PATCH", "BREW"}) {
        const Response r = service().handle({method, "/health", {}});
        EXPECT_EQ(r.status, 405) << method;
        EXPECT_EQ(header(r, "Allow"), "GET, HEAD") << method;
    }
    // HEAD is in the Allow list above, so it has to work as well.
    EXPECT_EQ(service().handle({"HEAD", "/health", {}}).status, 200);
}

TEST(Http, HealthAndBanner)
{
    const Response health = service().handle({"GET", "/health", {}});
    EXPECT_EQ(health.status, 200);
    EXPECT_EQ(health.body, "ok\n");

    const Response banner = service().handle({"GET", "/banner", {}});
    EXPECT_EQ(banner.status, 200);
    EXPECT_EQ(banner.contentType, "text/html; charset=utf-8");
    EXPECT_NE(banner.body.find("height:60px"), std::string::npos);
    EXPECT_NE(banner.body.find("href=\"https://tidesandcurrents.noaa.gov/\""), std::string::npos);
    // The banner may link to another site but must not load anything: without scripts and src
    // attributes it needs no second request.
    EXPECT_EQ(banner.body.find("<script"), std::string::npos);
    EXPECT_EQ(banner.body.find("src="), std::string::npos);
    EXPECT_NE(header(banner, "Cache-Control").find("max-age"), std::string::npos);
}

// The longest span allowed: 1 to 31 January is 31 days with both ends counted. The error table
// holds the other side of the limit, where one more day gives 400.
TEST(Http, SpanOfThirtyOneDaysIsServed)
{
    const Response r = service().handle(
        {"GET", "/getmarlune.php" + query(test::sanFrancisco, "2026-01-01", "2026-01-31"), {}});
    EXPECT_EQ(r.status, 200);
}

struct FeedItem
{
    // Kept beside the map because the map loses order and repeats: an element written twice shows
    // up only here.
    QStringList names; // child element names in order
    QMap<QString, QString> text;
};

/** Parses the feed with a real XML reader; only the root's direct children count. */
std::vector<FeedItem> parseFeed(const std::string &xml, QString &rootName)
{
    QXmlStreamReader x(QByteArray::fromStdString(xml));
    std::vector<FeedItem> items;
    // The root is at depth 1, items at 2 and their fields at 3. An item wrapped in a further
    // element would land at the wrong depth and fail the name check.
    int depth = 0;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            ++depth;
            if (depth == 1)
                rootName = x.qualifiedName().toString();
            if (depth == 2) {
                EXPECT_EQ(x.name().toString(), "item");
                // Added for whatever element stands at depth 2, so items.back() is valid by the
                // time a field at depth 3 is read.
                items.emplace_back();
            }
            if (depth == 3) {
                const QString name = x.qualifiedName().toString();
                if (name == "georss:point") {
                    // The prefix is only a local alias; what a feed reader goes by is the
                    // namespace it is bound to.
                    EXPECT_EQ(x.namespaceUri().toString(), "http://www.georss.org/georss");
                }
                items.back().names << name;
                items.back().text[name] = x.readElementText();
                // readElementText() has already consumed the field's end tag, so the branch below
                // never sees it. Without this step the next field would count as depth 4 and be
                // skipped.
                --depth;
            }
        } else if (x.isEndElement()) {
            --depth;
        }
    }
    // atEnd() is also true after a parse error, so the loop stops on malformed XML just as it does
    // at the end. Only this check tells the two apart.
    EXPECT_FALSE(x.hasError()) << x.errorString().toStdString();
    return items;
}

struct FeedCase
{
    const char *station;
    const char *first;
    const char *last;
    QSet<QString> kinds; // event kinds that must appear
};

class Feed : public ::testing::TestWithParam<FeedCase>
{
};

TEST_P(Feed, HasItemsDirectlyUnderTheRootWithAllElevenElements)
{
    const auto &p = GetParam();
    const Response r = service().handle({"GET",
                                         "/getmarlune.php" + query(p.station, p.first, p.last),
                                         {{"Host", "127.0.0.1:8642"}}});
    // Stops here on an error, since its plain text would only produce misleading XML failures
    // below.
    ASSERT_EQ(r.status, 200) << r.body;
    EXPECT_EQ(r.contentType, "application/xml; charset=utf-8");
    EXPECT_NE(header(r, "Cache-Control").find("public"), std::string::npos);

    QString root;
    const auto items = parseFeed(r.body, root);
    ASSERT_GT(items.size(), 4u);
    const QStringList eleven{"pubDate", "title", "description", "link", "guid",   "georss:point",
                             "station", "date",  "time",        "pred", "highlow"};
    // A 12-hour clock without a leading zero, then the zone as an abbreviation or a numeric
    // offset: "9:05 AM PST" matches, "09:05 AM PST" does not.
    const QRegularExpression time(R"(^(1[0-2]|[1-9]):[0-5]\d (AM|PM) [A-Z+\-0-9]+$)");
    const QSet<QString> tideKinds{"High Tide", "Low Tide", "Max Flood", "Max Ebb", "Slack"};
    const QSet<QString> skyKinds{"Sunrise", "Sunset", "Moonrise", "Moonset"};
    QSet<QString> seen;
    QDateTime previous;
    for (const auto &item : items) {
        // Comparing whole lists catches a missing, repeated, additional or misplaced element at
        // once.
        EXPECT_EQ(item.names, eleven);
        const QString kind = item.text["highlow"];
        seen << kind;
        EXPECT_TRUE(tideKinds.contains(kind) || skyKinds.contains(kind)) << kind.toStdString();
        EXPECT_EQ(item.text["station"].toStdString(), p.station);
        // Dates written as yyyy-MM-dd sort as text in calendar order, so string comparison is
        // enough.
        EXPECT_GE(item.text["date"], p.first);
        EXPECT_LE(item.text["date"], p.last);
        EXPECT_TRUE(time.match(item.text["time"]).hasMatch()) << item.text["time"].toStdString();
        // Holds in both directions: sun and moon events carry no value, and every other event must
        // have one.
        EXPECT_EQ(item.text["pred"].isEmpty(), skyKinds.contains(kind));
        // Heights in hundredths of a foot, speeds in tenths of a knot, as the app shows them.
        static const QRegularExpression height(R"(^-?\d+\.\d\d ft$)");
        static const QRegularExpression speed(R"(^-?\d+\.\d knots$)");
        if (!skyKinds.contains(kind)) {
            const bool current =
                kind.startsWith("Max") || kind.startsWith("Min") || kind == "Slack";
            EXPECT_TRUE((current ? speed : height).match(item.text["pred"]).hasMatch())
                << item.text["pred"].toStdString();
            EXPECT_TRUE(item.text["title"].endsWith(", " + item.text["pred"]));
        }
        // The parsed time keeps the offset written in pubDate, so formatting it below gives the
        // clock time at that offset. The comparisons with the time and date elements therefore
        // need no time zone data, and they fail if pubDate is written in another zone.
        const QDateTime at = QDateTime::fromString(item.text["pubDate"], Qt::RFC2822Date);
        EXPECT_TRUE(at.isValid());
        // Every time written is the same whole minute.
        EXPECT_EQ(at.time().second(), 0) << item.text["pubDate"].toStdString();
        EXPECT_TRUE(item.text["time"].startsWith(at.toString("h:mm AP")))
            << item.text["time"].toStdString() << " at " << item.text["pubDate"].toStdString();
        EXPECT_EQ(item.text["date"], at.toString("yyyy-MM-dd"));
        // The first item has no predecessor. The comparison is between instants, not clock
        // readings, so the repeated hour on 1 November is no problem: 1:50 AM PDT (08:50 UTC)
        // comes before 1:10 AM PST (09:10 UTC). Equal times are allowed.
        if (previous.isValid()) {
            EXPECT_LE(previous, at) << "items out of time order";
        }
        previous = at;
    }
    // These kinds are a minimum; the span may contain others.
    for (const QString &k : p.kinds)
        EXPECT_TRUE(seen.contains(k)) << k.toStdString();
}

// The names with "&" and an apostrophe also test the escaping: the parsed station element must
// equal the plain name again. Hell Gate is a current station, so its values are checked as knots
// rather than feet.
INSTANTIATE_TEST_SUITE_P(
    Http, Feed,
    ::testing::Values(
        FeedCase{test::sanFrancisco,
                 "2026-12-23",
                 "2026-12-24",
                 {"High Tide", "Low Tide", "Sunrise", "Sunset", "Moonrise", "Moonset"}},
        // A 23-hour and a 25-hour day: dates stay in the asked days, times change zone.
        FeedCase{test::sanFrancisco, "2026-03-08", "2026-03-08", {"High Tide", "Low Tide"}},
        FeedCase{test::sanFrancisco, "2026-11-01", "2026-11-01", {"High Tide", "Low Tide"}},
        FeedCase{"Reedy Point, C&D Canal, Delaware", "2026-06-01", "2026-06-02", {"High Tide"}},
        FeedCase{"Edgartown, Martha's Vineyard, Massachusetts",
                 "2026-06-01",
                 "2026-06-02",
                 {"Low Tide"}},
        FeedCase{"Hell Gate (off Mill Rock), New York Current",
                 "2026-06-01",
                 "2026-06-02",
                 {"Max Flood", "Max Ebb", "Slack"}},
        FeedCase{"Alameda Creek, San Francisco Bay, California",
                 "2026-06-01",
                 "2026-06-02",
                 {"High Tide", "Low Tide"}}));

struct FeedFacts
{
    const char *station;
    const char *rootDatum; // empty: no datum attribute
    const char *describes; // what every tide or current item's description ends with
};

class FeedSays : public ::testing::TestWithParam<FeedFacts>
{
};

TEST_P(FeedSays, WhatTheValuesAreAbove)
{
    const auto &p = GetParam();
    const Response r = service().handle(
        {"GET", "/getmarlune.php" + query(p.station, "2026-06-01", "2026-06-01"), {}});
    ASSERT_EQ(r.status, 200) << r.body;
    QXmlStreamReader x(QByteArray::fromStdString(r.body));
    ASSERT_TRUE(x.readNextStartElement());
    // A missing attribute reads as an empty string, which is what the table gives for currents.
    EXPECT_EQ(x.attributes().value("datum").toString().toStdString(), p.rootDatum);
    QString root;
    int described = 0;
    for (const auto &item : parseFeed(r.body, root)) {
        // Sun and moon events have no value, so there is nothing for their description to explain.
        if (item.text["pred"].isEmpty())
            continue;
        EXPECT_TRUE(item.text["description"].endsWith(QString::fromUtf8(p.describes)))
            << item.text["description"].toStdString();
        ++described;
    }
    // Keeps the test from passing because every item was skipped.
    EXPECT_GT(described, 2);
}

INSTANTIATE_TEST_SUITE_P(
    Http, FeedSays,
    ::testing::Values(
        FeedFacts{test::sanFrancisco, "Mean Lower Low Water", "(above Mean Lower Low Water)"},
        // A subordinate without a datum of its own is on its reference's.
        FeedFacts{"Alameda Creek, San Francisco Bay, California", "Mean Lower Low Water",
                  "(above Mean Lower Low Water)"},
        // The file gives Hell Gate's flood as 50 and its ebb as 230 degrees true.
        FeedFacts{"Hell Gate (off Mill Rock), New York Current", "",
                  "(flood 50\u00b0 true, ebb 230\u00b0 true)"},
        // NOAA: flood 101.5, ebb 281.5 degrees true, stored as whole degrees.
        FeedFacts{"Deception Pass (Narrows) (Depth 17.6ft), Rosario Strait, Washington Current", "",
                  "(flood 102\u00b0 true, ebb 282\u00b0 true)"}));

// The clocks go forward at 2 AM on this day, so the PST label depends on an event in the first two
// hours after midnight.
TEST(Feed, SummerTimeChangeShowsBothZones)
{
    const Response r = service().handle(
        {"GET", "/getmarlune.php" + query(test::sanFrancisco, "2026-03-08", "2026-03-08"), {}});
    EXPECT_NE(r.body.find(" PST</time>"), std::string::npos);
    EXPECT_NE(r.body.find(" PDT</time>"), std::string::npos);
}

TEST(Feed, HostileHostHeaderStaysOutOfLinks)
{
    const Response r =
        service().handle({"GET",
                          "/getmarlune.php" + query(test::sanFrancisco, "2026-03-08", "2026-03-08"),
                          {{"Host", "x\"><script>"}}});
    EXPECT_EQ(r.body.find("<script>"), std::string::npos);
    // The link must still be there, in relative form; dropping it would satisfy the check above as
    // well.
    EXPECT_NE(r.body.find("<link>/gettidegraph.php?st="), std::string::npos);
}

// Answers are cached publicly without Vary, so no request header may change them.
TEST(Feed, LinksComeFromThePublicUrlOrAreRelativeWhateverTheHost)
{
    const std::string target =
        "/getmarlune.php" + query(test::sanFrancisco, "2026-03-08", "2026-03-08");
    const Service published(test::harmonics(), {}, "https://tides.example.org/marlune");
    for (const char *host : {"127.0.0.1:8642", "evil.example", "x\"><script>", ""}) {
        const HeaderList headers{{"Host", host}, {"X-Forwarded-Host", "evil.example"}};
        const Response relative = service().handle({"GET", target, headers});
        const Response absolute = published.handle({"GET", target, headers});
        // The whole body is compared with that of a request without headers, so influence from a
        // header shows wherever it lands, not just in the links.
        EXPECT_EQ(relative.body, service().handle({"GET", target, {}}).body) << host;
        EXPECT_EQ(relative.body.find("evil"), std::string::npos);
        EXPECT_EQ(absolute.body.find("evil"), std::string::npos);
        EXPECT_NE(absolute.body.find(
                      "<link>https://tides.example.org/marlune/gettidegraph.php?st=San%20"),
                  std::string::npos);
        EXPECT_EQ(header(relative, "Vary"), "");
    }
}

struct GraphCase
{
    const char *station;
    const char *first;
    const char *last;
    // Searched for in the raw HTML, so special characters are given in escaped form, such as
    // "C&amp;D".
    std::vector<std::string> shows;
    bool nowLine;
};

class Graph : public ::testing::TestWithParam<GraphCase>
{
};

TEST_P(Graph, IsASelfContainedPageWithTheStationsFacts)
{
    const auto &p = GetParam();
    const Response r =
        service().handle({"GET", "/gettidegraph.php" + query(p.station, p.first, p.last), {}});
    ASSERT_EQ(r.status, 200) << r.body;
    EXPECT_EQ(r.contentType, "text/html; charset=utf-8");
    EXPECT_NE(r.body.find("<svg"), std::string::npos);
    // The page must display without fetching anything. Only url() values starting with http are
    // ruled out, so a reference to something within the page remains possible.
    for (const char *forbidden : {"<script", "src=", "href=", "url(http", "@import"})
        EXPECT_EQ(r.body.find(forbidden), std::string::npos) << forbidden;
    for (const auto &s : p.shows)
        EXPECT_NE(r.body.find(s), std::string::npos) << s;
    // Compares two truths, so a "now" line on a span that does not include the fixed clock fails
    // just like a missing one.
    EXPECT_EQ(r.body.find(">now</text>") != std::string::npos, p.nowLine);
}

TEST_P(Graph, EveryTextIsReadableAtArmsLength)
{
    const auto &p = GetParam();
    const Response r =
        service().handle({"GET", "/gettidegraph.php" + query(p.station, p.first, p.last), {}});
    ASSERT_EQ(r.status, 200);
    // Sizes are CSS pixels that no scaling shrinks: the page draws no text in a viewBox.
    std::size_t sizes = 0;
    for (std::size_t at = r.body.find("font-size:"); at != std::string::npos;
         at = r.body.find("font-size:", at + 1), ++sizes) {
        // The 10 is the length of "font-size:". The number is read up to its unit, so "15px" gives
        // 15.
        const double px = std::stod(r.body.substr(at + 10));
        EXPECT_GE(px, 15) << r.body.substr(at, 40);
        // Looks for "px" right after the whole digits: for "15px" that is two characters past the
        // number's start. Sizes must therefore be whole pixels written without a space; "15.5px"
        // would fail here.
        EXPECT_EQ(r.body.compare(at + 10 + std::to_string(int(px)).size(), 2, "px"), 0)
            << r.body.substr(at, 40);
    }
    EXPECT_GT(sizes, 5u);
    const std::size_t scaled = r.body.find("viewBox=");
    ASSERT_NE(scaled, std::string::npos);
    // Finds the next text element after the viewBox and the next one after that drawing's closing
    // tag. They are the same position only if no text lies in between; if none follows at all,
    // both searches give npos and the check still holds.
    EXPECT_EQ(r.body.find("<text", scaled), r.body.find("<text", r.body.find("</svg>", scaled)))
        << "text inside the stretched plane";
}

// The first two cases differ in their days, one span holding the fixed clock and the other
// starting after it. The last one covers 30 days and also requires the credits for the data
// sources.
INSTANTIATE_TEST_SUITE_P(
    Http, Graph,
    ::testing::Values(
        GraphCase{test::sanFrancisco,
                  "2026-12-23",
                  "2026-12-24",
                  {"San Francisco, San Francisco Bay, California", "Mean Lower Low Water",
                   "America/Los_Angeles", "feet", "noon", "Wed 23 Dec"},
                  true},
        GraphCase{test::sanFrancisco, "2026-12-25", "2026-12-26", {"Fri 25 Dec"}, false},
        GraphCase{"Alameda Creek, San Francisco Bay, California",
                  "2026-06-01",
                  "2026-06-02",
                  {"Subordinate station", "from San Francisco, San Francisco Bay, California"},
                  false},
        GraphCase{"Reedy Point, C&D Canal, Delaware",
                  "2026-06-01",
                  "2026-06-02",
                  {"Reedy Point, C&amp;D Canal"},
                  false},
        GraphCase{"Edgartown, Martha's Vineyard, Massachusetts",
                  "2026-06-01",
                  "2026-06-02",
                  {"Martha&#39;s Vineyard"},
                  false},
        GraphCase{"Hell Gate (off Mill Rock), New York Current",
                  "2026-06-01",
                  "2026-06-30",
                  {"knots", "flood 50\u00b0 true, ebb 230\u00b0 true", "NOAA",
                   "Neaps tide database", "GeoNames (CC BY 4.0)"},
                  false}));

} // namespace
} // namespace marlune::tide
