// Heights on the datum each source gives, named wherever they are shown: a station of every
// source against the shipped datums, with the levels worked out by hand from the database's
// records (metres above the gauge's zero).
#include "HarmonicsFixture.h"
#include "harmonics/Datums.h"
#include "http/Service.h"
#include "http/Text.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <filesystem>
#include <gtest/gtest.h>

namespace marlune::tide {
namespace {

using namespace std::chrono;

const Service &service()
{
    static const Harmonics h = [] {
        Harmonics copy = test::harmonics();
        loadDatums(
            (std::filesystem::path(MARLUNE_HARMONICS_FILE).parent_path() / "datums.tsv").string(),
            copy);
        return copy;
    }();
    static const Service s(h, [] { return sys_seconds{sys_days{2026y / July / 1}} + hours{9}; });
    return s;
}

const std::string bergen = "Bergen, Vestland, Norway";
const std::string brest = "Brest, Brittany, France";
const std::string papeete = "Papeete Harbor, Iles du Vent, French Polynesia";

Response get(const std::string &path, const std::string &station, const std::string &options)
{
    return service().handle({"GET",
                             path + "?st=" + percentEncode(station) +
                                 "&startdate=2026-07-01&enddate=2026-07-02" + options,
                             {}});
}

QJsonObject now(const std::string &station, const std::string &options)
{
    const Response r = get("/api/v1/now", station, options);
    EXPECT_EQ(r.status, 200) << r.body;
    return QJsonDocument::fromJson(QByteArray::fromStdString(r.body)).object();
}

QString fact(const QJsonObject &answer, const QString &label)
{
    for (const auto &f : answer["facts"].toArray())
        if (f.toObject()["label"].toString() == label)
            return f.toObject()["text"].toString();
    return {};
}

struct DatumCase
{
    std::string station;
    const char *asked;   // empty: none asked, the station's own
    const char *shown;   // the short name heights come on
    const char *heights; // the facts' "Heights above"
    double level;        // the datum shown above the station's own, in its unit, by hand
};

void PrintTo(const DatumCase &c, std::ostream *os)
{
    *os << c.station << " asked '" << c.asked << "'";
}

class ChosenDatum : public ::testing::TestWithParam<DatumCase>
{
};

TEST_P(ChosenDatum, IsNamedAndMovesTheHeightsByItsLevel)
{
    const auto &p = GetParam();
    const QJsonObject own = now(p.station, "");
    const QJsonObject asked = now(p.station, *p.asked ? std::string("&datum=") + p.asked : "");
    EXPECT_EQ(asked["datum"].toString().toStdString(), p.shown);
    EXPECT_EQ(asked["datumName"].toString(), datumFullName(p.shown).data());
    EXPECT_EQ(fact(asked, "Heights above").toStdString(), p.heights);
    // Each value is written to the centimetre (or hundredth of a foot).
    EXPECT_NEAR(own["value"].toDouble() - asked["value"].toDouble(), p.level, 0.011);
}

INSTANTIATE_TEST_SUITE_P(
    Sources, ChosenDatum,
    ::testing::Values(
        // NOAA in the US, in feet: San Francisco (9414290), MLLW 1.822, MSL 2.773, MHHW 3.602 m.
        DatumCase{test::sanFrancisco, "", "MLLW", "Mean Lower Low Water (MLLW)", 0},
        DatumCase{test::sanFrancisco, "MSL", "MSL", "Mean Sea Level (MSL)", 0.951 / 0.3048},
        DatumCase{test::sanFrancisco, "MHHW", "MHHW", "Mean Higher High Water (MHHW)",
                  1.780 / 0.3048},
        // NOAA abroad, in metres: Papeete (1732417), MLLW 12.729, MSL 12.837, MHHW 12.948 m.
        DatumCase{papeete, "", "MLLW", "Mean Lower Low Water (MLLW)", 0},
        DatumCase{papeete, "MSL", "MSL", "Mean Sea Level (MSL)", 0.108},
        DatumCase{papeete, "MHHW", "MHHW", "Mean Higher High Water (MHHW)", 0.219},
        // TICON-4: Brest, MLLW 1.937, MSL 4.205, MHHW 6.439, MLW 2.012 m.
        DatumCase{brest, "", "MLLW", "Mean Lower Low Water (MLLW)", 0},
        DatumCase{brest, "MLLW", "MLLW", "Mean Lower Low Water (MLLW)", 0},
        DatumCase{brest, "MSL", "MSL", "Mean Sea Level (MSL)", 2.268},
        DatumCase{brest, "MHHW", "MHHW", "Mean Higher High Water (MHHW)", 4.502},
        DatumCase{brest, "MLW", "MLW", "Mean Low Water (MLW)", 0.075},
        // Kartverket: Bergen on its chart datum, CD 0, MSL 0.952, MHW 1.406, MLW 0.498 m.
        DatumCase{bergen, "", "CD", "Chart Datum (CD)", 0},
        DatumCase{bergen, "MSL", "MSL", "Mean Sea Level (MSL)", 0.952},
        DatumCase{bergen, "MHW", "MHW", "Mean High Water (MHW)", 1.406},
        DatumCase{bergen, "MLW", "MLW", "Mean Low Water (MLW)", 0.498}));

// Kartverket gives no MLLW, MHHW or MTL: asked for, they are refused by name (the app then
// asks for the station's own), and the datums offered begin with its own.
TEST(ChosenDatum, MissingAtAStationIsRefusedByName)
{
    for (const char *datum : {"MLLW", "MHHW", "MTL"}) {
        const Response r = get("/api/v1/now", bergen, std::string("&datum=") + datum);
        EXPECT_EQ(r.status, 400);
        EXPECT_NE(r.body.find(std::string("datum ") + datum + " is not known at " + bergen),
                  std::string::npos)
            << r.body;
    }
    const QJsonObject answer = now(bergen, "");
    EXPECT_EQ(answer["datums"].toArray(), (QJsonArray{"CD", "MSL", "MHW", "MLW"}));
    EXPECT_EQ(fact(answer, "Chart datum"), "Chart Datum");
    EXPECT_EQ(fact(answer, "Datums available"), "CD, MSL, MHW, MLW");
}

// At Brest the heights are on the MLLW TICON-4 gives, while French charts use LAT: 1.937 -
// 0.424 = 1.51 m below. Its datums came from the database's 19-year prediction (the means
// from the observed record).
TEST(ChosenDatum, FactsNameTheChartsDatumAndHowTheDatumsWereMade)
{
    const QJsonObject answer = now(brest, "");
    EXPECT_EQ(fact(answer, "Chart datum"),
              "Lowest Astronomical Tide (LAT), 1.51 m below Mean Lower Low Water");
    EXPECT_TRUE(fact(answer, "Note").contains("from a 19-year prediction on these constants"))
        << fact(answer, "Note").toStdString();
    // US stations keep NOAA's own datum as their chart's.
    EXPECT_EQ(fact(now(test::sanFrancisco, ""), "Chart datum"), "Mean Lower Low Water");
}

// Every page and file that carries Bergen's heights names its chart datum.
TEST(ChosenDatum, EveryAnswerAtKartverketNamesItsChartDatum)
{
    const Response csv = get("/export.csv", bergen, "");
    ASSERT_EQ(csv.status, 200) << csv.body;
    EXPECT_EQ(csv.body.substr(0, csv.body.find("\r\n")), "station,time,event,value,unit,datum");
    EXPECT_NE(csv.body.find(" Tide,"), std::string::npos);
    for (std::size_t at = csv.body.find(" Tide,"); at != std::string::npos;
         at = csv.body.find(" Tide,", at + 1))
        EXPECT_EQ(csv.body.substr(csv.body.find("\r\n", at) - 5, 5), ",m,CD") << at;

    Response ics = get("/export.ics", bergen, "");
    ASSERT_EQ(ics.status, 200);
    for (auto fold = ics.body.find("\r\n "); fold != std::string::npos;
         fold = ics.body.find("\r\n ", fold))
        ics.body.erase(fold, 3); // lines unfolded, as a calendar reads them
    EXPECT_NE(ics.body.find("X-WR-CALNAME:Bergen\\, Vestland\\, Norway"), std::string::npos);
    EXPECT_NE(ics.body.find("Source: Kartverket"), std::string::npos);
    EXPECT_NE(ics.body.find(" m (heights above CD)"), std::string::npos) << ics.body;
    EXPECT_EQ(ics.body.find("MLLW"), std::string::npos);

    EXPECT_NE(get("/gettidetable.php", bergen, "").body.find("heights in meters above Chart Datum"),
              std::string::npos);
    EXPECT_NE(get("/gettidegraph.php", bergen, "").body.find("Heights above Chart Datum"),
              std::string::npos);
    EXPECT_NE(get("/getmarlune.php", bergen, "").body.find("datum=\"Chart Datum\""),
              std::string::npos);
    for (const char *path : {"/gettidetable.php", "/gettidegraph.php", "/getmarlune.php"})
        EXPECT_EQ(get(path, bergen, "").body.find("Lower Low Water"), std::string::npos) << path;
    // Asked on another datum it has, the pages name that one.
    EXPECT_NE(get("/gettidetable.php", bergen, "&datum=MSL").body.find("above Mean Sea Level"),
              std::string::npos);
}

} // namespace
} // namespace marlune::tide
