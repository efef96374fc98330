// The map's snapshot of every station in a box, held against the CSV export and the feed at
// the same instants: values, sets and next events at tide, current and subordinate stations;
// and a time bar that reuses the tides of the days it passes held against fresh answers.
#include "HarmonicsFixture.h"
#include "engine/Predictor.h"
#include "http/Service.h"
#include "http/Text.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <gtest/gtest.h>

namespace marlune::tide {
namespace {

using namespace std::chrono;

struct CsvRow
{
    QDateTime at;
    QString event;
    double value = 0;
};

/** The export's tide rows (not the sky's) for the days around an instant. */
std::vector<CsvRow> exported(const Service &s, const std::string &station, const char *first,
                             const char *last)
{
    const Response r = s.handle(
        {"GET",
         "/export.csv?st=" + percentEncode(station) + "&startdate=" + first + "&enddate=" + last,
         {}});
    EXPECT_EQ(r.status, 200) << r.body;
    std::vector<CsvRow> rows;
    const QStringList lines = QString::fromStdString(r.body).split("\r\n", Qt::SkipEmptyParts);
    for (const QString &line : lines.mid(1)) {
        // The station's name is quoted and holds commas: read from the end.
        const QStringList f = line.split(',');
        if (f.size() < 6)
            continue;
        const QString event = f.at(f.size() - 4);
        if (event.contains("rise") || event.contains("set"))
            continue;
        rows.push_back({QDateTime::fromString(f.at(f.size() - 5), Qt::ISODate), event,
                        f.at(f.size() - 3).toDouble()});
    }
    return rows;
}

QJsonArray snapshot(const Service &s, const std::string &query, int *status = nullptr)
{
    const Response r = s.handle({"GET", "/api/v1/snapshot?" + query, {}});
    if (status)
        *status = r.status;
    if (r.status != 200)
        return {};
    EXPECT_EQ(r.contentType, "application/json; charset=utf-8");
    // The map page reads it from another origin.
    EXPECT_NE(std::find(r.headers.begin(), r.headers.end(),
                        std::pair<std::string, std::string>("Access-Control-Allow-Origin", "*")),
              r.headers.end());
    QJsonParseError error;
    const QJsonObject o =
        QJsonDocument::fromJson(QByteArray::fromStdString(r.body), &error).object();
    EXPECT_EQ(error.error, QJsonParseError::NoError) << r.body;
    return o["stations"].toArray();
}

QJsonObject entryOf(const QJsonArray &stations, const std::string &name)
{
    for (const auto &v : stations) {
        if (v.toObject()["station"].toString().toStdString() == name)
            return v.toObject();
    }
    return {};
}

struct Instant
{
    std::string station;
    sys_seconds at;
    const char *first; // export days that hold the instant and the events around it
    const char *last;
};

class Snapshot : public ::testing::TestWithParam<Instant>
{
};

TEST_P(Snapshot, AgreesWithTheExportAtTheSameInstant)
{
    const auto &p = GetParam();
    const Service s(test::harmonics());
    const Station *station = test::harmonics().find(p.station);
    ASSERT_TRUE(station);
    char box[160];
    std::snprintf(box, sizeof box, "bbox=%.4f,%.4f,%.4f,%.4f", station->longitude - 0.2,
                  station->latitude - 0.2, station->longitude + 0.2, station->latitude + 0.2);
    const QDateTime at = QDateTime::fromSecsSinceEpoch(p.at.time_since_epoch().count(), Qt::UTC);
    const std::string when = "&at=" + at.toString(Qt::ISODate).toStdString();
    const QJsonObject o = entryOf(snapshot(s, box + when), p.station);
    ASSERT_FALSE(o.isEmpty()) << p.station;
    EXPECT_DOUBLE_EQ(o["lat"].toDouble(), std::round(station->latitude * 1e5) / 1e5);
    EXPECT_DOUBLE_EQ(o["lon"].toDouble(), std::round(station->longitude * 1e5) / 1e5);

    const auto rows = exported(s, p.station, p.first, p.last);
    const CsvRow *previous = nullptr, *following = nullptr;
    for (const auto &row : rows) {
        if (row.at <= at && row.event != "Slack")
            previous = &row;
        if (row.at > at && !following)
            following = &row;
    }
    ASSERT_TRUE(previous && following);
    // The next event is the export's, at the same minute, with the same value.
    EXPECT_EQ(o["next"].toString(), following->event);
    EXPECT_EQ(QDateTime::fromString(o["nextTime"].toString(), Qt::ISODate), following->at);
    EXPECT_DOUBLE_EQ(o["nextValue"].toDouble(), following->value);

    // The value lies between the extremes around it and heads for the next one.
    const double v = o["value"].toDouble();
    const CsvRow *nextExtreme = following;
    for (const auto &row : rows) {
        if (row.at > at && row.event != "Slack") {
            nextExtreme = &row;
            break;
        }
    }
    EXPECT_GE(v, std::min(previous->value, nextExtreme->value) - 0.01);
    EXPECT_LE(v, std::max(previous->value, nextExtreme->value) + 0.01);
    const bool towardHigh = nextExtreme->event == "High Tide" || nextExtreme->event == "Max Flood";
    if (o["kind"].toString() == "tide") {
        EXPECT_EQ(o["trend"].toString(), towardHigh ? "rising" : "falling");
        EXPECT_FALSE(o.contains("direction"));
    } else {
        EXPECT_EQ(o["set"].toString(), v >= 0 ? "flood" : "ebb");
        // NOAA's published set at Hell Gate: flood 050 degrees, ebb 230.
        EXPECT_EQ(o["direction"].toInt(), v >= 0 ? 50 : 230);
    }
}

constexpr sys_seconds at(sys_days d, int h, int m)
{
    return sys_seconds{d} + hours{h} + minutes{m};
}

INSTANTIATE_TEST_SUITE_P(
    Snapshots, Snapshot,
    ::testing::Values(
        Instant{test::sanFrancisco, at(2026y / December / 23, 20, 0), "2026-12-23", "2026-12-25"},
        // The morning summer time begins: 02:00 PST is skipped.
        Instant{test::sanFrancisco, at(2026y / March / 8, 10, 30), "2026-03-07", "2026-03-10"},
        Instant{"Alameda Creek, San Francisco Bay, California", at(2026y / June / 1, 12, 7),
                "2026-05-31", "2026-06-03"},
        Instant{"Hell Gate (off Mill Rock), New York Current", at(2026y / June / 1, 14, 45),
                "2026-06-01", "2026-06-03"},
        Instant{"Hell Gate (off Mill Rock), New York Current", at(2026y / June / 1, 17, 59),
                "2026-06-01", "2026-06-03"}));

TEST(Snapshots, ABoxMayHoldEveryStationAndOnlyWhatLiesInIt)
{
    const Service s(test::harmonics());
    const std::string at = "&at=2026-06-01T12:00:00Z";
    const QJsonArray all = snapshot(s, "bbox=-180,-90,180,90" + at);
    EXPECT_EQ(all.size(), static_cast<qsizetype>(test::harmonics().stations.size()));

    // Across the antimeridian: the Aleutians' west and Guam, but nothing of the Americas.
    const QJsonArray pacific = snapshot(s, "bbox=140,-20,-170,60" + at);
    ASSERT_FALSE(pacific.isEmpty());
    for (const auto &v : pacific) {
        const double lon = v.toObject()["lon"].toDouble();
        EXPECT_TRUE(lon >= 140 || lon <= -170) << lon;
    }
    const QJsonArray bay = snapshot(s, "bbox=-122.6,37.4,-122.0,38.2" + at);
    EXPECT_FALSE(entryOf(bay, test::sanFrancisco).isEmpty());
    EXPECT_TRUE(entryOf(bay, "Hell Gate (off Mill Rock), New York Current").isEmpty());

    // Metric heights are the same water in metres.
    const QJsonObject feet = entryOf(bay, test::sanFrancisco);
    const QJsonObject metres =
        entryOf(snapshot(s, "bbox=-122.6,37.4,-122.0,38.2&units=metric" + at), test::sanFrancisco);
    EXPECT_EQ(feet["units"].toString(), "ft");
    EXPECT_EQ(metres["units"].toString(), "m");
    EXPECT_NEAR(metres["value"].toDouble(), feet["value"].toDouble() * 0.3048, 0.01);
}

TEST(Snapshots, OnlyTheShallowestBinOfAStationIsUnmarked)
{
    Harmonics h = test::harmonics();
    const auto current = std::find_if(h.stations.begin(), h.stations.end(), [](const Station &s) {
        return s.name == "Hell Gate (off Mill Rock), New York Current";
    });
    ASSERT_NE(current, h.stations.end());
    // Depths of four stations in open ocean, where none stands, and a lone current beside them.
    const std::pair<const char *, bool> bins[] = {
        {"Sound, Maine Current (depth 30 ft)", true},
        {"Sound, Maine Current (depth 8 ft)", false},
        {"Sound, Maine Current (depth 15 ft)", true},
        {"Bay, Maine Current (bin 2)", true},
        {"Bay, Maine Current", false},
        {"Cove, Maine Current (bin 4)", false},
        {"Narrows, Maine Current (bin 9)", false},
        {"Narrows, Maine Current (bin 12)", true},
    };
    Station model = *current;
    model.latitude = -40.5;
    model.longitude = -30.5;
    for (const auto &[name, deeper] : bins) {
        model.name = name;
        h.stations.push_back(model);
    }
    const Service s(h);
    const QJsonArray there = snapshot(s, "bbox=-30.6,-40.6,-30.4,-40.4&at=2026-06-01T12:00:00Z");
    ASSERT_EQ(there.size(), static_cast<qsizetype>(std::size(bins)));
    for (const auto &[name, deeper] : bins) {
        const QJsonObject o = entryOf(there, name);
        ASSERT_FALSE(o.isEmpty()) << name;
        EXPECT_EQ(o["deeperBin"].toBool(), deeper) << name;
        // Every bin is still told in full.
        EXPECT_TRUE(o.contains("direction")) << name;
    }
}

// A time bar moved through the hours that hold three UTC midnights and the start of summer time
// in San Francisco (10:00 UTC on 8 March) answers each instant as a service asked nothing
// before does, and each station's next event is the first the predictor finds after it.
TEST(Snapshots, ATimeBarReusingItsDaysAnswersAsAFreshService)
{
    const Service timeBar(test::harmonics());
    const std::string bay = "bbox=-122.6,37.4,-122.0,38.2";
    const std::string hellGate = "bbox=-74.0,40.7,-73.9,40.8";
    const sys_seconds first = sys_days{2026y / March / 7} + hours{18};
    int answered = 0;
    for (sys_seconds at = first; at <= first + hours{66}; at += minutes{50}) {
        const QDateTime when =
            QDateTime::fromSecsSinceEpoch(at.time_since_epoch().count(), Qt::UTC);
        const std::string instant = "&at=" + when.toString(Qt::ISODate).toStdString();
        for (const std::string &box : {bay, hellGate}) {
            const std::string target = "/api/v1/snapshot?" + box + instant;
            const Response reused = timeBar.handle({"GET", target, {}});
            const Response fresh = Service(test::harmonics()).handle({"GET", target, {}});
            ASSERT_EQ(reused.status, 200) << reused.body;
            EXPECT_EQ(reused.body, fresh.body) << target;
        }
        for (const auto &v : snapshot(timeBar, bay + instant)) {
            const QJsonObject o = v.toObject();
            const Station *station = test::harmonics().find(o["station"].toString().toStdString());
            ASSERT_TRUE(station);
            const auto events =
                predictEvents(test::harmonics(), *station, at + seconds{1}, at + hours{50});
            ASSERT_FALSE(events.empty()) << station->name;
            const auto nextTime = shownInstant(events.front().time).time_since_epoch().count();
            EXPECT_EQ(QDateTime::fromString(o["nextTime"].toString(), Qt::ISODate),
                      QDateTime::fromSecsSinceEpoch(nextTime, Qt::UTC))
                << station->name << " at " << instant;
            ++answered;
        }
    }
    EXPECT_GT(answered, 1000);
}

TEST(Snapshots, ABadParameterIsNamed)
{
    const Service s(test::harmonics());
    const struct
    {
        const char *query;
        const char *named;
    } bad[] = {
        {"", "bbox"},
        {"bbox=1,2,3", "bbox"},
        {"bbox=1,2,3,4,5", "bbox"},
        {"bbox=-122,38,-121,37", "bbox"},
        {"bbox=-190,30,-120,40", "bbox"},
        {"bbox=-122,x,-121,38", "bbox"},
        {"bbox=-122,37,-121,38&at=2026-06-01", "at must"},
        {"bbox=-122,37,-121,38&at=1600-01-01T00:00:00Z", "at must"},
        {"bbox=-122,37,-121,38&units=cubits", "units"},
        {"bbox=-122,37,-121,38&datum=MSL", "datum"},
    };
    for (const auto &b : bad) {
        const Response r = s.handle({"GET", std::string("/api/v1/snapshot?") + b.query, {}});
        EXPECT_EQ(r.status, 400) << b.query;
        EXPECT_NE(r.body.find(b.named), std::string::npos) << b.query << ": " << r.body;
    }
}

} // namespace
} // namespace marlune::tide
