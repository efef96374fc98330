// Units, datum and clock on every answer that carries predictions, and the datums file.
#include "HarmonicsFixture.h"
#include "files/DataFile.h"
#include "harmonics/Datums.h"
#include "http/Service.h"
#include "http/Text.h"

#include <QRegularExpression>
#include <QString>
#include <QTime>
#include <QXmlStreamReader>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace marlune::tide {
namespace {

using namespace std::chrono;

const std::string fixture = std::string(MARLUNE_FIXTURE_DIR) + "/datums.tsv";

const Harmonics &withDatums()
{
    // The datums go into a copy, so test::harmonics() itself stays without them:
    // MeanSeaLevelComesFromTheHarmonicMeanWithoutAFile needs a station that has no MHHW.
    static const Harmonics h = [] {
        Harmonics copy = test::harmonics();
        loadDatums(fixture, copy);
        return copy;
    }();
    return h;
}

const Service &service()
{
    // The clock stands still at 20:00 UTC on 23 December 2026. Tests that compare two whole
    // answers would otherwise depend on the moment each was asked for.
    static const Service s(withDatums(),
                           [] { return sys_seconds{sys_days{2026y / December / 23}} + hours{20}; });
    return s;
}

// Encoded once here, because span() puts the name into the query as it stands. Lookups with find()
// take the plain name instead.
const std::string sf = percentEncode(test::sanFrancisco);
const std::string alameda = percentEncode("Alameda Creek, San Francisco Bay, California");
const std::string hellGate = percentEncode("Hell Gate (off Mill Rock), New York Current");

Response get(const std::string &target)
{
    return service().handle({"GET", target, {}});
}

// The query already opens with "?st=", so further options are appended with a leading "&". The
// default days include the one the service's fixed clock stands on.
std::string span(const std::string &station, const char *first = "2026-12-23",
                 const char *last = "2026-12-24")
{
    return "?st=" + station + "&startdate=" + first + "&enddate=" + last;
}

const char *const everyPath[] = {"/getmarlune.php", "/gettidegraph.php", "/gettidetable.php",
                                 "/export.csv",     "/export.ics",       "/api/v1/now"};

struct OptionError
{
    std::string station;
    std::string options;
    std::string message;
};

class BadOption : public ::testing::TestWithParam<OptionError>
{
};

// A bad option must give status 400 on each path, with the refused value in the body so that the
// user can see which one it was. The names are matched by case ("Metric" and "msl" fail), and an
// option given with no value is an error, not a request for the default.
TEST_P(BadOption, IsRefusedByEveryAnswerNamingTheValue)
{
    const auto &p = GetParam();
    for (const char *path : everyPath) {
        const Response r = get(path + span(p.station) + p.options);
        EXPECT_EQ(r.status, 400) << path << p.options;
        EXPECT_NE(r.body.find(p.message), std::string::npos) << path << ": " << r.body;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Display, BadOption,
    ::testing::Values(
        OptionError{sf, "&units=furlongs", "furlongs"}, OptionError{sf, "&units=", "units ''"},
        OptionError{sf, "&units=Metric", "Metric"}, OptionError{sf, "&clock=13", "clock '13'"},
        OptionError{sf, "&datum=NGVD29", "NGVD29"}, OptionError{sf, "&datum=msl", "msl"},
        // Known names the station lacks: MHW is in no file for it.
        OptionError{sf, "&datum=MHW", "datum MHW"}, OptionError{alameda, "&datum=MSL", "datum MSL"},
        OptionError{hellGate, "&clock=25", "25"}));

// Bodies are compared whole, so an option that leaked into a link or heading only when written out
// would fail here. Hell Gate is a current, which has to accept the datum and units as well.
TEST(Display, DefaultsWrittenOutGiveTheSameAnswer)
{
    for (const auto &station : {sf, alameda, hellGate}) {
        for (const char *path : everyPath) {
            const Response plain = get(path + span(station));
            const Response defaults =
                get(path + span(station) + "&units=english&datum=MLLW&clock=12");
            ASSERT_EQ(plain.status, 200) << path << plain.body;
            EXPECT_EQ(plain.body, defaults.body) << path;
        }
    }
}

struct Item
{
    QString time, pred, highlow;
};

// Asks for the feed and turns each element below the root into an Item. The root is entered by the
// continue, after which the outer loop meets its children one by one; the inner loop ends at each
// item's closing tag. A field the feed leaves out stays an empty string, which callers use to tell
// items without a height.
std::vector<Item> feedItems(const std::string &query)
{
    const Response r = get("/getmarlune.php" + query);
    EXPECT_EQ(r.status, 200) << r.body;
    QXmlStreamReader x(QByteArray::fromStdString(r.body));
    std::vector<Item> out;
    while (x.readNextStartElement()) {
        if (x.name() == u"marlune")
            continue;
        Item it;
        while (x.readNextStartElement()) {
            // The name has to be taken first, since readElementText moves the reader on to the
            // closing tag. Reading the text of unwanted fields too keeps the inner loop at the
            // level of the item's children.
            const QString name = x.name().toString(), text = x.readElementText();
            if (name == "time")
                it.time = text;
            else if (name == "pred")
                it.pred = text;
            else if (name == "highlow")
                it.highlow = text;
        }
        out.push_back(it);
    }
    EXPECT_FALSE(x.hasError());
    return out;
}

// Takes the part before the first space, so "5.84 ft" gives 5.84.
double number(const QString &pred)
{
    return pred.section(' ', 0, 0).toDouble();
}

// The shift is in feet and comes off before the unit is changed. With a shift of 3.10 and a factor
// of 0.3048, a feed height of 6.10 ft becomes 3.00 * 0.3048 = 0.9144, shown as "0.91 m".
struct Conversion
{
    std::string station;
    std::string options;
    double factor; // shown = (feet - shift) * factor
    double shift;  // feet, from the fixture or the definition of the foot
    const char *unit;
};

class Heights : public ::testing::TestWithParam<Conversion>
{
};

// The feed without options, in feet above MLLW, is the yardstick for the same feed with them. Each
// side may be off by 0.005 from rounding, which at a factor of 1 adds up to 0.01; the tolerance is
// a hair above that.
TEST_P(Heights, AreTheFeedsFeetMovedToTheDatumAndUnit)
{
    const auto &p = GetParam();
    const auto feet = feedItems(span(p.station));
    const auto shown = feedItems(span(p.station) + p.options);
    ASSERT_EQ(feet.size(), shown.size());
    const QRegularExpression form(QString(R"(^-?\d+\.\d\d %1$)").arg(p.unit));
    int heights = 0;
    for (std::size_t i = 0; i < feet.size(); ++i) {
        EXPECT_EQ(feet[i].highlow, shown[i].highlow);
        if (feet[i].pred.isEmpty())
            continue;
        // Counted so that a feed without heights cannot pass by skipping every item.
        ++heights;
        EXPECT_TRUE(form.match(shown[i].pred).hasMatch()) << shown[i].pred.toStdString();
        // Both sides are rounded to the hundredth.
        EXPECT_NEAR(number(shown[i].pred), (number(feet[i].pred) - p.shift) * p.factor, 0.0101)
            << feet[i].pred.toStdString() << " -> " << shown[i].pred.toStdString();
    }
    EXPECT_GT(heights, 5);
}

INSTANTIATE_TEST_SUITE_P(Display, Heights,
                         ::testing::Values(Conversion{sf, "&units=metric", 0.3048, 0, "m"},
                                           Conversion{sf, "&datum=MHHW", 1, 5.84, "ft"},
                                           Conversion{sf, "&datum=MTL&units=metric", 0.3048, 3.10,
                                                      "m"},
                                           Conversion{alameda, "&datum=MLW", 1, 1.00, "ft"}));

TEST(Display, MeanSeaLevelComesFromTheHarmonicMeanWithoutAFile)
{
    const Harmonics &h = test::harmonics();
    const Station &s = *h.find(test::sanFrancisco);
    const auto msl = datumLevel(h, s, "MSL");
    ASSERT_TRUE(msl.has_value());
    // NOAA gives MSL at San Francisco about 3.1 ft above MLLW (epoch 1983-2001).
    EXPECT_NEAR(*msl, 3.1, 0.15);
    // A datum with no source gives an empty result, not 0, which would read as a level equal to
    // MLLW.
    EXPECT_FALSE(datumLevel(h, s, "MHHW").has_value());
}

// The fixture has no MHHW for Hell Gate, yet the request must succeed, since feedItems expects
// status 200. A tide station lacking the datum is refused instead.
TEST(Display, CurrentsIgnoreDatumAndUnits)
{
    const auto plain = feedItems(span(hellGate));
    const auto asked = feedItems(span(hellGate) + "&units=metric&datum=MHHW");
    ASSERT_EQ(plain.size(), asked.size());
    for (std::size_t i = 0; i < plain.size(); ++i)
        EXPECT_EQ(plain[i].pred, asked[i].pred);
}

// Clocks in the United States go forward on 8 March 2026, so the span covers a change of zone as
// well.
TEST(Display, TwentyFourHourClockWritesTheSameMinutes)
{
    for (const auto &station : {sf, hellGate}) {
        const auto twelve = feedItems(span(station, "2026-03-08", "2026-03-09"));
        const auto twentyFour = feedItems(span(station, "2026-03-08", "2026-03-09") + "&clock=24");
        ASSERT_EQ(twelve.size(), twentyFour.size());
        for (std::size_t i = 0; i < twelve.size(); ++i) {
            // A time such as "3:37 PM PST" splits into the clock part, its first two words, and
            // the zone after them; the 24-hour form must be "15:37 PST". Just after midnight,
            // "12:05 AM" becomes "00:05".
            const QString zone = twelve[i].time.section(' ', 2);
            const QTime t = QTime::fromString(twelve[i].time.section(' ', 0, 1), "h:mm AP");
            ASSERT_TRUE(t.isValid()) << twelve[i].time.toStdString();
            EXPECT_EQ(twentyFour[i].time, t.toString("HH:mm") + " " + zone);
        }
    }
}

struct PageCase
{
    std::string path;
    std::string options;
    std::vector<std::string> shows;
};

class Pages : public ::testing::TestWithParam<PageCase>
{
};

TEST_P(Pages, FollowTheOptions)
{
    const auto &p = GetParam();
    const Response r = get(p.path + span(sf) + p.options);
    ASSERT_EQ(r.status, 200) << r.body;
    for (const auto &s : p.shows)
        EXPECT_NE(r.body.find(s), std::string::npos) << s;
}

// The sunrise text stops at "07:2", leaving the last digit of the minute open. The feed's links
// must carry the chosen options on to the graph page, with "&" escaped as XML requires.
INSTANTIATE_TEST_SUITE_P(
    Display, Pages,
    ::testing::Values(
        PageCase{"/gettidegraph.php", "&units=metric", {"in meters", " m</text>"}},
        // Station facts: NOAA's number for the San Francisco gauge.
        PageCase{"/gettidegraph.php", "", {"<dt>Station ID</dt><dd>9414290</dd>"}},
        PageCase{"/gettidetable.php", "", {"<dt>Station ID</dt><dd>9414290</dd>"}},
        PageCase{"/gettidegraph.php", "&datum=MHHW", {"Heights above Mean Higher High Water"}},
        PageCase{"/gettidegraph.php", "&clock=24", {">15:00</text>", "&#9728;&#8593; 07:2"}},
        PageCase{
            "/gettidetable.php", "&units=metric&datum=MSL", {"in meters above Mean Sea Level"}},
        PageCase{"/getmarlune.php",
                 "&units=metric&clock=24",
                 {"<link>/gettidegraph.php?st=", "&amp;units=metric&amp;clock=24</link>"}}));

class DatumsFile : public ::testing::Test
{
protected:
    // The process id in the name keeps test processes running side by side apart. A second call in
    // one test overwrites the first file. The stream is a temporary, closed at the end of its
    // statement, so the text is on disk before the path is returned.
    std::string write(const std::string &text)
    {
        const auto path = std::filesystem::temp_directory_path() /
                          ("marlune-datums-" + std::to_string(::getpid()) + ".tsv");
        std::ofstream(path, std::ios::binary) << text;
        path_ = path;
        return path.string();
    }
    // A test that never calls write() leaves path_ empty; remove then finds nothing and returns
    // false without throwing.
    void TearDown() override { std::filesystem::remove(path_); }
    std::filesystem::path path_;
};

TEST_F(DatumsFile, TakesKnownDatumsOfKnownStations)
{
    Harmonics h = test::harmonics();
    EXPECT_EQ(loadDatums(fixture, h), 3); // two for San Francisco, one for Alameda Creek
    const Station &s = *h.find(test::sanFrancisco);
    EXPECT_EQ(datumLevel(h, s, "MHHW"), 5.84);
    EXPECT_EQ(datumLevel(h, s, "MTL"), 3.10); // its line ends in CRLF
    EXPECT_FALSE(datumLevel(h, s, "LAT").has_value());
    // MLLW is the level the others are measured from, so it is 0.
    EXPECT_EQ(datumLevel(h, s, "MLLW"), 0.0);
}

TEST_F(DatumsFile, BadLinesAreNamed)
{
    // Not a number, a number that is none (from_chars reads "nan" and "inf"), or no height.
    for (const std::string bad :
         {"San Francisco\tMSL\n", "San Francisco\tMSL\tthree\n", "San Francisco\tMSL\t1.0\textra\n",
          "\tMSL\t1.0\n", "San Francisco\tMSL\tnan\n", "San Francisco\tMHW\tinf\n",
          "San Francisco\tMLW\t-inf\n", "San Francisco\tMHHW\t1e308\n",
          "San Francisco\tMTL\t-4000\n"}) {
        // An empty catalogue: a bad line must be reported even though its station is not known
        // here.
        Harmonics h;
        const auto path = write("# header\n" + bad);
        try {
            (void)loadDatums(path, h);
            ADD_FAILURE() << "no error for " << bad;
        } catch (const std::runtime_error &e) {
            EXPECT_NE(std::string(e.what()).find(path + ":2:"), std::string::npos) << e.what();
        }
    }
    Harmonics h;
    EXPECT_THROW((void)loadDatums("/nonexistent/datums.tsv", h), std::runtime_error);
}

TEST_F(DatumsFile, OnlyRegularFilesAreRead)
{
    // A device that never ends, a pipe nobody writes and a folder: each refused at once by
    // name, never read (a pipe's open alone would wait for a writer).
    const std::string pipe = write("") + ".fifo";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    for (const std::string &path : {std::string("/dev/zero"), pipe, std::string("/tmp")}) {
        Harmonics h;
        try {
            (void)loadDatums(path, h);
            ADD_FAILURE() << "no error for " << path;
        } catch (const DataFileError &e) {
            EXPECT_NE(std::string(e.what()).find(path + ": not a regular file"), std::string::npos)
                << e.what();
        }
    }
    // TearDown removes only the file from write(), so the pipe has to be removed here.
    unlink(pipe.c_str());
}

} // namespace
} // namespace marlune::tide
