// A year of events at twenty-two stations of every kind, event for event, against a brute-force sum
// of NOAA's constants as the station database gives them (read here from the export, not from
// the harmonics file), or of the old file's constants where the database lacks the station.
#include "BruteForceTide.h"
#include "HarmonicsFixture.h"
#include "engine/Predictor.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace marlune::tide::test {
namespace {

using namespace std::chrono;

constexpr double metresPerFoot = 0.3048;

const Tables &tables()
{
    static const Tables t = readTables(MARLUNE_HARMONICS_FILE);
    return t;
}

const QHash<QString, QJsonObject> &database()
{
    static const QHash<QString, QJsonObject> stations = [] {
        QHash<QString, QJsonObject> out;
        QFile f(QStringLiteral(MARLUNE_STATIONS_EXPORT));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        while (!f.atEnd()) {
            const QJsonObject o = QJsonDocument::fromJson(f.readLine()).object();
            out.insert(o[u"id"].toString(), o);
        }
        return out;
    }();
    return stations;
}

// NOAA's names for the constituents the tables spell otherwise.
std::string tableName(const QString &name)
{
    static const QHash<QString, QString> names{
        {"LAM2", "LDA2"},     {"RHO", "RHO1"},        {"SIGMA1", "SIG1"},     {"THETA1", "THE1"},
        {"M2KS2", "M2(KS)2"}, {"2SNMK2", "2SN(MK)2"}, {"2KMSN2", "2KM(SN)2"}, {"2MS8", "2(MS)8"},
        {"2MN8", "2(MN)8"},   {"2MLNS6", "2MNLS6"}};
    return names.value(name, name).toStdString();
}

Sum sumOf(const QJsonObject &o)
{
    Sum sum;
    sum.current = o[u"kind"].toString() == u"current";
    const double scale = sum.current ? 1 : 1 / metresPerFoot;
    for (const QJsonValue &c : o[u"constituents"].toArray()) {
        const QJsonArray a = c.toArray();
        const int k = tables().indexOf(tableName(a[0].toString()));
        if (k >= 0 && a[1].toDouble() != 0)
            sum.waves.push_back({k, a[1].toDouble() * scale, a[2].toDouble()});
    }
    const QJsonObject d = o[u"datums"].toObject();
    sum.mean = sum.current ? o[u"meanFlow"].toDouble()
                           : (d[u"MSL"].toDouble() - d[u"MLLW"].toDouble()) / metresPerFoot;
    return sum;
}

/** A subordinate's events: its reference's, moved and scaled by NOAA's offsets. */
std::vector<Event> shifted(const std::vector<Event> &ref, const QJsonObject &offsets, bool current)
{
    const auto o = [&](const char *key) { return offsets[QLatin1String(key)].toDouble(); };
    std::vector<Event> out;
    for (std::size_t i = 0; i < ref.size(); ++i) {
        Event e = ref[i];
        double minutes = 0;
        switch (e.turn) {
        case Turn::High:
        case Turn::MaxFlood:
            minutes = current ? o("floodTime") : o("highTime");
            break;
        case Turn::Low:
        case Turn::MaxEbb:
            minutes = current ? o("ebbTime") : o("lowTime");
            break;
        case Turn::MinEbb: // stands where the flood would have begun
            minutes = o("slackBeforeFlood");
            break;
        case Turn::MinFlood:
            minutes = o("slackBeforeEbb");
            break;
        case Turn::Slack:
            // The stream that follows tells which slack this is.
            minutes = i + 1 < ref.size() && ref[i + 1].value > 0 ? o("slackBeforeFlood")
                                                                 : o("slackBeforeEbb");
            break;
        }
        if (current)
            e.value *= e.value > 0 ? o("floodRatio") : o("ebbRatio");
        // A ratio of zero: that stream does not run, and has no strongest moment.
        if (current && e.turn != Turn::Slack && e.value == 0)
            continue;
        else if (offsets[u"heightType"].toString() == u"ratio")
            e.value *= e.turn == Turn::High ? o("highHeight") : o("lowHeight");
        else
            e.value += (e.turn == Turn::High ? o("highHeight") : o("lowHeight")) / metresPerFoot;
        e.t += minutes * 60;
        out.push_back(e);
    }
    if (!current)
        out = withoutStands(out, standFeet);
    std::sort(out.begin(), out.end(), [](const Event &a, const Event &b) { return a.t < b.t; });
    return out;
}

Turn turnOf(TideEventKind k)
{
    switch (k) {
    case TideEventKind::HighTide:
        return Turn::High;
    case TideEventKind::LowTide:
        return Turn::Low;
    case TideEventKind::MaxFlood:
        return Turn::MaxFlood;
    case TideEventKind::MaxEbb:
        return Turn::MaxEbb;
    case TideEventKind::MinFlood:
        return Turn::MinFlood;
    case TideEventKind::MinEbb:
        return Turn::MinEbb;
    case TideEventKind::Slack:
        break;
    }
    return Turn::Slack;
}

struct YearCase
{
    const char *name;
    const char *databaseId; // nullptr: the station is on the old file's constants
};

void PrintTo(const YearCase &c, std::ostream *os)
{
    *os << c.name;
}

class YearAgreement : public ::testing::TestWithParam<YearCase>
{
};

TEST_P(YearAgreement, EveryEventWithinAMinute)
{
    const auto &p = GetParam();
    const Station *station = harmonics().find(p.name);
    ASSERT_NE(station, nullptr) << p.name;
    // A year, away from the engine's hand-over between the years' arguments at 1 January.
    const auto from = sys_seconds{sys_days{2026y / January / 1}} + 12h;
    const auto to = sys_seconds{sys_days{2026y / December / 31}} + 12h;
    const double t0 = static_cast<double>(from.time_since_epoch().count());
    const double t1 = static_cast<double>(to.time_since_epoch().count());

    std::vector<Event> expected;
    if (!p.databaseId) {
        expected = bruteForceEvents(tables(), readStation(MARLUNE_HARMONICS_FILE, p.name, tables()),
                                    t0 - 86400, t1 + 86400);
    } else {
        const QJsonObject o = database().value(QString::fromLatin1(p.databaseId));
        ASSERT_FALSE(o.isEmpty()) << p.databaseId;
        if (o[u"type"].toString() == u"reference") {
            expected = bruteForceEvents(tables(), sumOf(o), t0 - 86400, t1 + 86400);
        } else {
            const QJsonObject offsets = o[u"offsets"].toObject();
            const QJsonObject ref = database().value(offsets[u"reference"].toString());
            const bool current = o[u"kind"].toString() == u"current";
            expected = shifted(bruteForceEvents(tables(), sumOf(ref), t0 - 86400, t1 + 86400),
                               offsets, current);
        }
    }
    const auto actual = predictEvents(harmonics(), *station, from, to);

    // Events right at the ends may fall either side of them.
    const auto inside = [&](double t) { return t > t0 + 120 && t < t1 - 120; };
    std::vector<bool> used(actual.size());
    int compared = 0;
    double worst = 0;
    for (const Event &e : expected) {
        if (!inside(e.t))
            continue;
        ++compared;
        std::size_t best = actual.size();
        for (std::size_t i = 0; i < actual.size(); ++i) {
            const double dt =
                std::abs(static_cast<double>(actual[i].time.time_since_epoch().count()) - e.t);
            if (!used[i] && turnOf(actual[i].kind) == e.turn && dt <= 60 &&
                (best == actual.size() ||
                 dt < std::abs(static_cast<double>(actual[best].time.time_since_epoch().count()) -
                               e.t)))
                best = i;
        }
        if (best == actual.size()) {
            ADD_FAILURE() << "no event within a minute of the " << static_cast<int>(e.turn)
                          << " at " << static_cast<long long>(e.t);
            continue;
        }
        used[best] = true;
        worst = std::max(
            worst,
            std::abs(static_cast<double>(actual[best].time.time_since_epoch().count()) - e.t));
        EXPECT_NEAR(actual[best].value, e.value, 0.01) << "at " << static_cast<long long>(e.t);
    }
    for (std::size_t i = 0; i < actual.size(); ++i) {
        const double t = static_cast<double>(actual[i].time.time_since_epoch().count());
        EXPECT_TRUE(used[i] || !inside(t)) << "event " << static_cast<int>(actual[i].kind) << " at "
                                           << static_cast<long long>(t) << " has no counterpart";
    }
    EXPECT_GT(compared, 600);
    std::printf("%-70s %5d events, worst %4.0f s\n", p.name, compared, worst);
}

INSTANTIATE_TEST_SUITE_P(
    Stations, YearAgreement,
    ::testing::Values(
        // Mixed tides
        YearCase{"San Francisco, San Francisco Bay, California", "noaa/9414290"},
        YearCase{"Seattle, Puget Sound, Washington", "noaa/9447130"},
        YearCase{"Honolulu, Honolulu Harbor, Oahu Island, Hawaii", "noaa/1612340"},
        YearCase{"Apra Harbor, Guam", "noaa/1630000"},
        // Semidiurnal
        YearCase{"Boston, Boston Harbor, Massachusetts", "noaa/8443970"},
        YearCase{"The Battery, New York Harbor, New York", "noaa/8518750"},
        YearCase{"Anchorage, Knik Arm, Cook Inlet, Alaska", "noaa/9455920"},
        // Diurnal
        YearCase{"Pensacola, Florida", "noaa/8729840"},
        YearCase{"Dauphin Island, Mobile Bay, Alabama", "noaa/8735180"},
        // Subordinate tides: heights added, heights scaled
        YearCase{"Point San Bruno, San Francisco Bay, California", "noaa/9414402"},
        YearCase{"Hanalei Bay, Kauai Island, Hawaii", "noaa/1611683"},
        YearCase{"Daytona Beach Shores, Sunglow Pier, Florida", "noaa/8721120"},
        // ...with its low offset 63 minutes before its high's, which carried lows past highs
        YearCase{"Atka Pass, east end, Atka Island, Alaska", "noaa/9461555"},
        // Currents; the last two weaken without turning, to a Min Flood or a Min Ebb
        YearCase{"Golden Gate Bridge, 0.88 Nm NE of, California Current", "noaa/SFB1202"},
        YearCase{"Deception Pass (Narrows) (Depth 17.6ft), Rosario Strait, Washington Current",
                 "noaa/PUG1701"},
        YearCase{"Ward Point Bend, Lower New York Bay, New Jersey Current", "noaa/NYH1906"},
        YearCase{"Dauphin Island Causeway, Mobile Bay, Alabama Current", "noaa/MOB1106"},
        // ...and two whose stream barely turns, for minutes only
        YearCase{"Newbold Island North of, Main Channel, New Jersey Current", "noaa/DEB2134"},
        YearCase{"Glacier Bay Entrance, Off Point Carolus, Alaska Current", "noaa/SEA1004"},
        // Subordinate currents, one with Min Floods
        YearCase{"Golden Gate Bridge, 0.8 Mile East of, California Current", "noaa/PCT0281"},
        YearCase{"Rattlesnake Key, 3.1 miles west of, Tampa Bay, Florida Current", "noaa/ACT8431"},
        // ...and two with a speed ratio of zero: no ebb, then no flood
        YearCase{"Carson Creek entrance, 1.4 nmi. ESE of (Depth 15ft), Icy Bay, Alaska Current",
                 "noaa/PCT4416"},
        YearCase{"Hartford Jetty, Connecticut Current", "noaa/ACT2771"},
        // Knots squared, on the old file's constants
        YearCase{"Hell Gate (off Mill Rock), New York Current", nullptr},
        YearCase{"Isanotski Strait (False Pass Cannery), Alaska Current", nullptr}));

} // namespace
} // namespace marlune::tide::test
