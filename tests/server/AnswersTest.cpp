// The moment answer and the printable table, held against the feed's own events.
#include "HarmonicsFixture.h"
#include "http/Service.h"
#include "http/Text.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <array>
#include <gtest/gtest.h>
#include <sstream>

namespace marlune::tide {
namespace {

using namespace std::chrono;

// One event of the feed. The texts stay as the feed prints them, to be compared word for word with
// the other answers; a field whose element is absent stays empty.
struct FeedItem
{
    QDateTime at; // to the minute the feed shows
    QString time, pred, highlow, date;
};

// Asks the service for its own XML feed, so the tests compare two answers computed from the same
// harmonics instead of relying on stored tide times. Both dates belong to the span. The status is
// checked with EXPECT because gtest's ASSERT macros cannot be used in a function that returns a
// value.
std::vector<FeedItem> feed(const Service &s, const std::string &station, const std::string &first,
                           const std::string &last)
{
    const Response r = s.handle({"GET",
                                 "/getmarlune.php?st=" + percentEncode(station) +
                                     "&startdate=" + first + "&enddate=" + last,
                                 {}});
    EXPECT_EQ(r.status, 200) << r.body;
    QXmlStreamReader x(QByteArray::fromStdString(r.body));
    std::vector<FeedItem> out;
    // Steps into the root element; the outer loop then visits its items and the inner one the
    // fields of an item.
    x.readNextStartElement();
    while (x.readNextStartElement()) {
        FeedItem it;
        while (x.readNextStartElement()) {
            // The name has to be taken first, since readElementText moves the reader to the
            // closing tag. Reading the text of unknown elements as well keeps the loop in step
            // with the next sibling.
            const QString name = x.name().toString(), text = x.readElementText();
            if (name == "pubDate") {
                it.at = QDateTime::fromString(text, Qt::RFC2822Date);
                // Drops the seconds: an event at 10:30:45 is held as 10:30:00, in line with the
                // minute shown in the text.
                it.at.setTime(QTime(it.at.time().hour(), it.at.time().minute()));
            } else if (name == "time") {
                it.time = text;
            } else if (name == "pred") {
                it.pred = text;
            } else if (name == "highlow") {
                it.highlow = text;
            } else if (name == "date") {
                it.date = text;
            }
        }
        out.push_back(it);
    }
    return out;
}

// The turning points between which the level moves one way. Slack, sun and moon events and the Min
// kinds are left out, as they do not bound the level.
bool isExtreme(const QString &k)
{
    return k == "High Tide" || k == "Low Tide" || k == "Max Flood" || k == "Max Ebb";
}

// A station and a moment in UTC. The dates must be chosen so that the feed holds at least one
// extreme at or before the moment and, after it, one event of each expected kind; otherwise the
// test stops at an assertion.
struct Moment
{
    std::string station;
    sys_seconds now;
    QStringList kinds; // the next events expected, one of each kind
    const char *first; // a feed span that holds now and the events after it
    const char *last;
};

class Now : public ::testing::TestWithParam<Moment>
{
};

// Stops the service's clock at the given moment and compares the JSON answer with the feed of the
// same service: first the next event of each kind, then the present level and its trend.
TEST_P(Now, NamesTheFeedsNextEventOfEachKind)
{
    const auto &p = GetParam();
    // A copy for the lambda to hold by value, so that the clock does not depend on the parameter.
    const auto fixedNow = p.now;
    const Service s(test::harmonics(), [fixedNow] { return fixedNow; });
    const Response r = s.handle({"GET", "/api/v1/now?st=" + percentEncode(p.station), {}});
    ASSERT_EQ(r.status, 200) << r.body;
    EXPECT_EQ(r.contentType, "application/json; charset=utf-8");
    QJsonParseError error;
    const QJsonObject o =
        QJsonDocument::fromJson(QByteArray::fromStdString(r.body), &error).object();
    // Has to come before the fields are used: text that does not parse would give an empty object,
    // and its fields would read as empty strings and zeros.
    ASSERT_EQ(error.error, QJsonParseError::NoError) << r.body;
    EXPECT_EQ(o["station"].toString().toStdString(), p.station);

    const QDateTime now = QDateTime::fromSecsSinceEpoch(p.now.time_since_epoch().count(), Qt::UTC);
    // QDateTime compares instants, so a local time with its offset equals the same moment in UTC.
    EXPECT_EQ(QDateTime::fromString(o["localTime"].toString(), Qt::ISODate), now);

    const auto items = feed(s, p.station, p.first, p.last);
    // Both point into items, which therefore must not change from here on.
    const FeedItem *previous = nullptr, *following = nullptr;
    // Relies on the feed being in order of time: previous ends as the last extreme up to now,
    // following as the first one after it. An extreme in the very minute of now counts as
    // previous.
    for (const auto &it : items) {
        if (!isExtreme(it.highlow))
            continue;
        if (it.at <= now)
            previous = &it;
        else if (!following)
            following = &it;
    }
    ASSERT_TRUE(previous && following);

    const QJsonArray next = o["next"].toArray();
    QStringList kinds;
    for (const auto &v : next) {
        const QJsonObject e = v.toObject();
        kinds << e["event"].toString();
        // The first entry of this kind later than now is the one the answer should have named;
        // finding a later one would mean that an event was skipped.
        const auto expected = std::find_if(items.begin(), items.end(), [&](const FeedItem &it) {
            return it.highlow == e["event"].toString() && it.at > now;
        });
        ASSERT_NE(expected, items.end()) << e["event"].toString().toStdString();
        EXPECT_EQ(e["time"].toString(), expected->time);
        EXPECT_EQ(QDateTime::fromString(e["localTime"].toString(), Qt::ISODate), expected->at);
        // Minutes count from the start of the current minute. At 10:30:15 an event at 10:45 is 15
        // minutes away; counting from the second would give 885 / 60 = 14.
        const QDateTime nowMinute = now.addSecs(-(now.time().second()));
        EXPECT_EQ(e["minutes"].toInt(), nowMinute.secsTo(expected->at) / 60);
        EXPECT_EQ(e["valueText"].toString(), expected->pred);
    }
    // Sorted on both sides, so the order of the answer is free, but a missing, additional or
    // repeated kind is caught.
    kinds.sort();
    QStringList want = p.kinds;
    want.sort();
    EXPECT_EQ(kinds, want);

    // The level now lies between the last extreme and the next one.
    const double v = o["value"].toDouble();
    // The number is the part of pred before the first blank. The 0.01 below leaves room for
    // rounding, since the feed's values are read from printed text.
    const double a = previous->pred.section(' ', 0, 0).toDouble();
    const double b = following->pred.section(' ', 0, 0).toDouble();
    EXPECT_GE(v, std::min(a, b) - 0.01);
    EXPECT_LE(v, std::max(a, b) + 0.01);
    // Between two extremes the level heads for the next one, so the kind of the following extreme
    // decides whether a tide must be rising or falling.
    const bool towardHigh = following->highlow == "High Tide" || following->highlow == "Max Flood";
    if (o["kind"].toString() == "tide") {
        EXPECT_EQ(o["trend"].toString(), towardHigh ? "rising" : "falling");
    } else {
        // The sign carries the direction of a current: -2 would have to read as ebb with a speed
        // of 2 and 230 degrees.
        EXPECT_EQ(o["direction"].toString(), v >= 0 ? "flood" : "ebb");
        EXPECT_DOUBLE_EQ(o["speed"].toDouble(), std::abs(v));
        // NOAA's published set at Hell Gate: flood 050 degrees, ebb 230.
        EXPECT_EQ(o["degrees"].toInt(), v >= 0 ? 50 : 230);
    }
}

// Builds a moment in UTC; a calendar date such as 2026y / March / 8 converts to sys_days by
// itself.
constexpr sys_seconds at(sys_days d, int h, int m)
{
    return sys_seconds{d} + hours{h} + minutes{m};
}

// Covers tide stations and a current station, which has three kinds of event instead of two. The
// times are UTC: 10:30 on 8 March is 03:30 in San Francisco, just past the skipped hour. Spans
// begin a day early where the extreme before the moment might fall on the previous local day.
INSTANTIATE_TEST_SUITE_P(Answers, Now,
                         ::testing::Values(Moment{test::sanFrancisco,
                                                  at(2026y / December / 23, 20, 0),
                                                  {"High Tide", "Low Tide"},
                                                  "2026-12-23",
                                                  "2026-12-25"},
                                           // The morning summer time begins: 02:00 PST is skipped.
                                           Moment{test::sanFrancisco,
                                                  at(2026y / March / 8, 10, 30),
                                                  {"High Tide", "Low Tide"},
                                                  "2026-03-07",
                                                  "2026-03-10"},
                                           Moment{"Alameda Creek, San Francisco Bay, California",
                                                  at(2026y / June / 1, 12, 7),
                                                  {"High Tide", "Low Tide"},
                                                  "2026-05-31",
                                                  "2026-06-03"},
                                           Moment{"Hell Gate (off Mill Rock), New York Current",
                                                  at(2026y / June / 1, 14, 45),
                                                  {"Slack", "Max Flood", "Max Ebb"},
                                                  "2026-06-01",
                                                  "2026-06-03"},
                                           Moment{"Hell Gate (off Mill Rock), New York Current",
                                                  at(2026y / June / 1, 17, 59),
                                                  {"Slack", "Max Flood", "Max Ebb"},
                                                  "2026-06-01",
                                                  "2026-06-03"}));

// A missing station is a malformed request, 400, while a name that is not in the catalogue is 404.
// For an unknown unit the message must repeat the offending word.
TEST(Answers, NowRefusesWhatTheFeedRefuses)
{
    const Service s(test::harmonics());
    EXPECT_EQ(s.handle({"GET", "/api/v1/now", {}}).status, 400);
    EXPECT_EQ(s.handle({"GET", "/api/v1/now?st=Atlantis", {}}).status, 404);
    const Response r = s.handle(
        {"GET", "/api/v1/now?st=" + percentEncode(test::sanFrancisco) + "&units=cubits", {}});
    EXPECT_EQ(r.status, 400);
    EXPECT_NE(r.body.find("cubits"), std::string::npos);
}

// The at parameter must replace the clock altogether: the whole bodies are compared, so one field
// still computed from the real time would make them differ.
TEST(Answers, NowAtAMomentIsTheAnswerOfAClockStoppedThere)
{
    const sys_seconds moment = at(2026y / March / 8, 10, 30) + seconds{15};
    const Service stopped(test::harmonics(), [moment] { return moment; });
    const Service running(test::harmonics());
    const std::string st = "/api/v1/now?st=" + percentEncode(test::sanFrancisco);
    EXPECT_EQ(running.handle({"GET", st + "&at=2026-03-08T10:30:15Z", {}}).body,
              stopped.handle({"GET", st, {}}).body);
    // One fault each: no Z, a blank in place of the T, a day February lacks, hour 24, minute 60,
    // and a well-formed moment in a year outside the accepted range.
    for (const char *bad :
         {"2026-03-08T10:30:15", "2026-03-08 10:30:15Z", "2026-02-30T10:30:15Z",
          "2026-03-08T24:00:00Z", "2026-03-08T10:60:00Z", "1600-01-01T00:00:00Z"}) {
        const Response r = running.handle({"GET", st + "&at=" + percentEncode(bad), {}});
        EXPECT_EQ(r.status, 400) << bad;
        EXPECT_NE(r.body.find("at must"), std::string::npos) << bad;
    }
}

// Station names hold blanks, commas and parentheses, so they are encoded; the dates go in as they
// are.
std::string tableTarget(const std::string &station, const char *first, const char *last)
{
    return "/gettidetable.php?st=" + percentEncode(station) + "&startdate=" + first +
           "&enddate=" + last;
}

TEST(Table, HasOneRowPerDayAndNothingThatRuns)
{
    const Service s(test::harmonics());
    const Response r =
        s.handle({"GET", tableTarget(test::sanFrancisco, "2026-01-01", "2026-01-31"), {}});
    ASSERT_EQ(r.status, 200) << r.body;
    EXPECT_EQ(r.contentType, "text/html; charset=utf-8");
    const QString page = QString::fromStdString(r.body);
    // Counts the opening markup of a row, so a change to that markup needs a change here. Both end
    // dates are included: 1 to 31 January makes 31 rows.
    EXPECT_EQ(page.count("<tr><td class=\"day\">"), 31);
    EXPECT_TRUE(page.contains("<td class=\"day\">Thu 01 Jan 2026</td>"));
    EXPECT_TRUE(page.contains("<td class=\"day\">Sat 31 Jan 2026</td>"));
    // Letter is the paper when none is asked for.
    EXPECT_TRUE(page.contains("@page{size:letter"));
    EXPECT_TRUE(page.contains("@media print"));
    // The page has to stand alone: no script, and nothing that would make the browser fetch
    // something further.
    for (const char *forbidden : {"<script", "src=", "javascript:", "@import", "url("})
        EXPECT_FALSE(page.contains(forbidden)) << forbidden;
    // Catches inline event handlers such as onclick=, which would run without any script element.
    EXPECT_FALSE(page.contains(QRegularExpression(R"(\son[a-z]+\s*=)")));

    // 1 January to 1 February is 32 days, one more than the longest span accepted above.
    EXPECT_EQ(
        s.handle({"GET", tableTarget(test::sanFrancisco, "2026-01-01", "2026-02-01"), {}}).status,
        400);
    const Response a4 = s.handle(
        {"GET", tableTarget(test::sanFrancisco, "2026-01-01", "2026-01-02") + "&paper=a4", {}});
    EXPECT_NE(a4.body.find("@page{size:A4"), std::string::npos);
    const Response b5 = s.handle(
        {"GET", tableTarget(test::sanFrancisco, "2026-01-01", "2026-01-02") + "&paper=b5", {}});
    EXPECT_EQ(b5.status, 400);
    EXPECT_NE(b5.body.find("b5"), std::string::npos);
}

// Takes the printed table apart again and looks up every event of the feed in the cell of its day
// and kind. The middle one of the three days is the day on which San Francisco and New York change
// to summer time.
TEST(Table, RowsHoldTheFeedsEventsOfTheirDay)
{
    const Service s(test::harmonics());
    for (const std::string &station :
         {std::string(test::sanFrancisco),
          std::string("Hell Gate (off Mill Rock), New York Current")}) {
        const std::string body =
            s.handle({"GET", tableTarget(station, "2026-03-07", "2026-03-09"), {}}).body;
        const QString page = QString::fromStdString(body);
        // Captures the day number and, lazily up to the end of the row, the cells. The month is
        // fixed, so the dates requested have to stay within March 2026.
        const QRegularExpression row(R"(<tr><td class="day">\w{3} (\d\d) Mar 2026</td>(.*?)</tr>)");
        QMap<QString, QStringList> rows; // the cells after the day
        for (auto m = row.globalMatch(page); m.hasNext();) {
            const auto match = m.next();
            QString cells = match.captured(2);
            cells.remove("</td>");
            // With the closing tags gone, splitting at the opening ones leaves one entry per cell.
            // SkipEmptyParts removes the empty piece before the first cell; it would also remove a
            // blank cell, which the comparison of sizes below then reports. The key is written
            // like the feed's date so that the two can be matched.
            rows["2026-03-" + match.captured(1)] = cells.split("<td>", Qt::SkipEmptyParts);
        }
        ASSERT_EQ(rows.size(), 3) << body;
        // The column each kind belongs in, as the table's head names them.
        const QStringList columns =
            station == test::sanFrancisco
                ? QStringList{"High Tide", "Low Tide", "Sun", "Moon"}
                : QStringList{"Slack", "Max Flood", "Max Ebb", "Sun", "Moon"};
        for (const auto &it : feed(s, station, "2026-03-07", "2026-03-09")) {
            QString kind = it.highlow;
            kind.replace("Min ", "Max "); // a weakest stream goes beside the strongest
            // Kinds that begin with Sun share one column and those that begin with Moon another;
            // any other kind has to be a column name itself. An unknown kind gives -1 and stops
            // the test.
            const auto column = columns.indexOf(kind.startsWith("Sun")    ? "Sun"
                                                : kind.startsWith("Moon") ? "Moon"
                                                                          : kind);
            ASSERT_GE(column, 0);
            ASSERT_EQ(rows[it.date].size(), columns.size());
            const QString cell = rows[it.date][column];
            // Looks for the first two words of the feed's time; whatever follows them is not
            // compared.
            EXPECT_TRUE(cell.contains(it.time.section(' ', 0, 1)))
                << it.highlow.toStdString() << " " << it.time.toStdString() << " on "
                << it.date.toStdString() << ": " << cell.toStdString();
            // Events without a value have nothing to look for, and for slack the table is not held
            // to showing one.
            if (!it.pred.isEmpty() && it.highlow != "Slack") {
                EXPECT_TRUE(cell.contains(it.pred)) << it.pred.toStdString();
            }
        }
    }
}

// A moment in UTC, as the at parameter takes it, and the name of the phase expected then.
struct MoonMoment
{
    const char *at;
    const char *phase;
};

class Moon : public ::testing::TestWithParam<MoonMoment>
{
};

// The phases of December 2026 as the US Naval Observatory gives them (UT): first quarter
// the 17th 05:43, full the 24th 01:28.
TEST_P(Moon, NamesThePhaseOfTheHalfDayAround)
{
    const Response r = Service(test::harmonics())
                           .handle({"GET", std::string("/api/v1/moon?at=") + GetParam().at, {}});
    ASSERT_EQ(r.status, 200) << r.body;
    const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(r.body)).object();
    EXPECT_EQ(o["phase"].toString(), GetParam().phase);
}

// The cases sit close to the half-day edges. First quarter is at 05:43 on the 17th: 17:00 is 11 h
// 17 min later and still has the name, 18:00 is 12 h 17 min later and has not. Full moon is at
// 01:28 on the 24th: 14:00 the day before and 13:00 the same day are within twelve hours, 14:00 is
// beyond them.
INSTANTIATE_TEST_SUITE_P(December2026, Moon,
                         ::testing::Values(MoonMoment{"2026-12-13T12:00:00Z", "Waxing crescent"},
                                           MoonMoment{"2026-12-17T17:00:00Z", "First quarter"},
                                           MoonMoment{"2026-12-17T18:00:00Z", "Waxing gibbous"},
                                           MoonMoment{"2026-12-23T14:00:00Z", "Full moon"},
                                           MoonMoment{"2026-12-24T13:00:00Z", "Full moon"},
                                           MoonMoment{"2026-12-24T14:00:00Z", "Waning gibbous"},
                                           MoonMoment{"2026-12-28T12:00:00Z", "Waning gibbous"},
                                           MoonMoment{"2026-12-31T06:00:00Z", "Last quarter"}));

TEST(Answers, MoonGivesTheLitFractionAndTheNextFourPhases)
{
    const Response r =
        Service(test::harmonics()).handle({"GET", "/api/v1/moon?at=2026-11-25T12:00:00Z", {}});
    ASSERT_EQ(r.status, 200) << r.body;
    // An answer for a stated moment does not change as time passes, so it may be cached for a day,
    // 86400 seconds.
    EXPECT_NE(r.headers.end(), std::find(r.headers.begin(), r.headers.end(),
                                         std::pair<std::string, std::string>{
                                             "Cache-Control", "public, max-age=86400"}));
    const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(r.body)).object();
    // A day after full (the 24th, 14:53 UT): waning, nearly all lit.
    EXPECT_EQ(o["phase"].toString(), "Waning gibbous");
    EXPECT_GT(o["litPercent"].toInt(), 90);
    // Strictly below 100: a day after full the disc is no longer wholly lit.
    EXPECT_LT(o["litPercent"].toInt(), 100);
    const QJsonArray next = o["next"].toArray();
    // The four principal phases after the moment, in order of time, beginning with the last
    // quarter because the moon has just been full.
    const std::pair<const char *, const char *> usno[] = {{"Last quarter", "2026-12-01T06:09:00Z"},
                                                          {"New moon", "2026-12-09T00:52:00Z"},
                                                          {"First quarter", "2026-12-17T05:43:00Z"},
                                                          {"Full moon", "2026-12-24T01:28:00Z"}};
    // Stops here on a wrong number, since the loop below indexes four entries.
    ASSERT_EQ(next.size(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(next[i]["phase"].toString(), usno[i].first);
        const QDateTime got = QDateTime::fromString(next[i]["time"].toString(), Qt::ISODate);
        // The reference times are given to the minute, so a difference of up to 60 seconds either
        // way is accepted.
        EXPECT_LE(std::abs(got.secsTo(QDateTime::fromString(usno[i].second, Qt::ISODate))), 60)
            << next[i]["time"].toString().toStdString();
    }
}

TEST(Answers, MoonRefusesAMomentItCannotRead)
{
    const Service s(test::harmonics());
    // A date without a time, a time without its Z, and a year outside the accepted range.
    for (const char *bad : {"2026-12-25", "2026-12-25T12:00:00", "1600-01-01T00:00:00Z"}) {
        const Response r = s.handle({"GET", std::string("/api/v1/moon?at=") + bad, {}});
        EXPECT_EQ(r.status, 400) << bad;
        EXPECT_NE(r.body.find("at must"), std::string::npos) << bad;
    }
    // Without a moment it answers for now, briefly cached.
    EXPECT_EQ(s.handle({"GET", "/api/v1/moon", {}}).status, 200);
}

/** The night filter's colour matrix, as the page gives it, applied to one sRGB colour. */
std::array<int, 3> throughNightMatrix(const std::string &page, std::array<double, 3> rgb)
{
    // Uses the first values attribute on the page; the 8 added below is the length of the text
    // searched for, which leaves the stream at the first number.
    const auto at = page.find("values=\"");
    EXPECT_NE(at, std::string::npos);
    std::istringstream in(page.substr(at + 8));
    // Four rows of five numbers, as an SVG colour matrix has them: the factors for red, green,
    // blue and alpha, then a constant.
    double m[20];
    for (double &v : m)
        in >> v;
    std::array<int, 3> out{};
    for (int row = 0; row < 3; ++row) {
        // Works out red, green and blue. The alpha factor at index 3 of the row is left out, and
        // the constant at index 4 is added as it stands, on the scale from 0 to 1.
        const double v = m[row * 5] * rgb[0] + m[row * 5 + 1] * rgb[1] + m[row * 5 + 2] * rgb[2] +
                         m[row * 5 + 4];
        // Clamped before scaling, as a sum may fall outside 0 to 1. For example 0.65 x 255 =
        // 165.75 gives 166, and 0.15 x 255 = 38.25 gives 38.
        out[static_cast<std::size_t>(row)] =
            static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
    }
    return out;
}

TEST(Answers, PagesTakeTheAppsPalette)
{
    // The stopped clock keeps two answers for the same path comparable byte for byte, even if a
    // page depends on the present time.
    const Service s(test::harmonics(), [] { return at(2026y / December / 25, 12, 0); });
    const std::string q =
        "?st=" + percentEncode(test::sanFrancisco) + "&startdate=2026-12-25&enddate=2026-12-26";
    for (const std::string path : {"/gettidegraph.php" + q, "/gettidetable.php" + q}) {
        const std::string day = s.handle({"GET", path, {}}).body;
        // Asking for day must give exactly the page that comes without a palette.
        EXPECT_EQ(s.handle({"GET", path + "&palette=day", {}}).body, day) << path;
        const Response night = s.handle({"GET", path + "&palette=night", {}});
        ASSERT_EQ(night.status, 200) << path;
        // On the screen only, in the head: the page never shows undimmed first.
        const auto style =
            night.body.find("@media screen{html{background:#000}body{filter:url(#marlune-night)}}");
        ASSERT_NE(style, std::string::npos) << path;
        EXPECT_LT(style, night.body.find("</head>"));
        // The white ground goes black, black ink a dim red: 0.65 and 0.15 of full, by hand.
        EXPECT_EQ(throughNightMatrix(night.body, {1, 1, 1}), (std::array<int, 3>{0, 0, 0}));
        EXPECT_EQ(throughNightMatrix(night.body, {0, 0, 0}), (std::array<int, 3>{166, 38, 0}));
        // Dusk is recognised by its own inverting filter, not by the night matrix.
        EXPECT_NE(s.handle({"GET", path + "&palette=dusk", {}}).body.find("invert(.9)"),
                  std::string::npos);
        const Response bad = s.handle({"GET", path + "&palette=pink", {}});
        EXPECT_EQ(bad.status, 400);
        EXPECT_NE(bad.body.find("pink"), std::string::npos);
    }
    // The banner is dark already: at night its white name goes the same dim red, its
    // ground stays black.
    const std::string banner = s.handle({"GET", "/banner?palette=night", {}}).body;
    // The reverse of the two pages above: their matrix inverts a light page, while this one must
    // keep dark dark and turn white into the dim red.
    EXPECT_EQ(throughNightMatrix(banner, {1, 1, 1}), (std::array<int, 3>{166, 38, 0}));
    EXPECT_EQ(throughNightMatrix(banner, {0, 0, 0}), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(s.handle({"GET", "/banner?palette=day", {}}).body,
              s.handle({"GET", "/banner", {}}).body);
    EXPECT_EQ(s.handle({"GET", "/banner?palette=pink", {}}).status, 400);
}

// A station abroad carries its source, licence and attribution wherever its facts are shown,
// and the calendar's header carries them too; its heights come in metres.
TEST(Credits, StationAbroadShowsItsSourceLicenceAndAttribution)
{
    const Service s(test::harmonics());
    const std::string brest = "Brest, Brittany, France";
    const std::string days =
        "?st=" + percentEncode(brest) + "&startdate=2026-07-01&enddate=2026-07-02";
    // The same query goes to all four paths, so the moment answer must also accept the two dates
    // and still return 200.
    for (const char *path :
         {"/gettidegraph.php", "/gettidetable.php", "/api/v1/now", "/export.ics"}) {
        const Response r = s.handle({"GET", path + days, {}});
        ASSERT_EQ(r.status, 200) << path << r.body;
        EXPECT_NE(r.body.find("TICON-4"), std::string::npos) << path;
        EXPECT_NE(r.body.find("CC BY 4.0"), std::string::npos) << path;
        EXPECT_NE(r.body.find("Hart-Davis"), std::string::npos) << path;
    }
    const Response ics = s.handle({"GET", "/export.ics" + days, {}});
    // Commas in iCalendar text are escaped with a backslash; the doubled backslash here is one in
    // the file.
    EXPECT_NE(ics.body.find("X-WR-CALDESC:Tide predictions for Brest\\, Brittany\\, France."),
              std::string::npos);
    const Response csv = s.handle({"GET", "/export.csv" + days, {}});
    // The unit and the datum are neighbouring columns, so this finds metres and MLLW in one row.
    EXPECT_NE(csv.body.find(",m,MLLW"), std::string::npos) << csv.body;
    const Response graph = s.handle({"GET", "/gettidegraph.php" + days, {}});
    EXPECT_NE(graph.body.find("from a 19-year prediction on these constants"), std::string::npos);
}

// Stations abroad give their times in their own zone, the offset turning on the day their
// summer time begins or ends (Europe: last Sunday of March and October; New South Wales: first
// Sunday of April and October; British Columbia: second Sunday of March, first of November).
TEST(Credits, StationsAbroadTurnToSummerTimeOnTheirOwnDays)
{
    const Service s(test::harmonics());
    // The days directly before and after a change, with the offset from UTC expected on each.
    struct Change
    {
        const char *station, *before, *after, *offsetBefore, *offsetAfter;
    };
    // Brest changes on 29 March and 25 October 2026, so the 28th and 30th, then the 24th and 26th,
    // enclose the day itself. In Sydney the signs run the other way round: the offset falls in
    // April and rises in October.
    const Change changes[] = {
        {"Brest, Brittany, France", "2026-03-28", "2026-03-30", "+01:00", "+02:00"},
        {"Brest, Brittany, France", "2026-10-24", "2026-10-26", "+02:00", "+01:00"},
        {"Sydney Fort Denison, New South Wales, Australia", "2026-04-04", "2026-04-06", "+11:00",
         "+10:00"},
        {"Sydney Fort Denison, New South Wales, Australia", "2026-10-03", "2026-10-05", "+10:00",
         "+11:00"},
        {"Campbell River, British Columbia, Canada", "2026-03-07", "2026-03-09", "-08:00",
         "-07:00"},
        {"Campbell River, British Columbia, Canada", "2026-10-31", "2026-11-02", "-07:00",
         "-08:00"},
    };
    for (const Change &c : changes) {
        // One export spans the change, so both offsets have to appear within the same answer.
        const Response r = s.handle({"GET",
                                     "/export.csv?st=" + percentEncode(c.station) +
                                         "&startdate=" + c.before + "&enddate=" + c.after,
                                     {}});
        ASSERT_EQ(r.status, 200) << c.station << r.body;
        EXPECT_NE(r.body.find(std::string(c.before) + "T"), std::string::npos);
        // The comma before the date picks a time that is not the first field of its row. Both
        // positions are asserted before use, because the offsets are cut out relative to them.
        const auto first = r.body.find(std::string(",") + c.before + "T");
        const auto last = r.body.find(std::string(",") + c.after + "T");
        ASSERT_NE(first, std::string::npos) << c.station;
        ASSERT_NE(last, std::string::npos) << c.station;
        // The comma and the 19 characters of a date and time to the second make 20; the six that
        // follow are the offset, such as +01:00.
        EXPECT_EQ(r.body.substr(first + 20, 6), c.offsetBefore) << c.station << " " << c.before;
        EXPECT_EQ(r.body.substr(last + 20, 6), c.offsetAfter) << c.station << " " << c.after;
    }
}

} // namespace
} // namespace marlune::tide
