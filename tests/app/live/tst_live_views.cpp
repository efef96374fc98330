// Where a boater sees live water: the detail view's "Conditions nearby" and the home view's
// position line, against one fixture server that is the tide server, NDBC and CO-OPS at once,
// on and off.
#include "banner/TidedProcess.h"
#include "comps/TideStation.h"
#include "predictions/ScriptedServer.h"
#include "predictions/ViewHelpers.h"
#include "services/Locator.h"
#include "services/live/Connectivity.h"
#include "services/live/LiveSource.h"
#include "services/live/LiveWater.h"
#include "support/TestMain.h"
#include "views/MarluneDetailView1Controller.h"
#include "views/MarluneGraphViewController.h"
#include "views/StationNow.h"

#include <QFile>
#include <QTest>
#include <QTimeZone>
#include <cmath>

namespace {

const QString kStation = QStringLiteral("San Francisco, San Francisco Bay, California");

QByteArray fixture(const QString &name)
{
    QFile f(QStringLiteral(MARLUNE_LIVE_FIXTURES "/") + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

ScriptedAnswer answer(QByteArray body, QByteArray type, int status = 200)
{
    ScriptedAnswer a;
    a.body = std::move(body);
    a.contentType = std::move(type);
    a.status = status;
    return a;
}

const QByteArray kNow = R"({"station":"San Francisco, San Francisco Bay, California","kind":"tide",
"time":"10:42 AM PST","units":"ft","value":5.4,"valueText":"5.40 ft","trend":"rising",
"next":[{"event":"High Tide","localTime":"2026-12-25T12:10:00-08:00","time":"12:10 PM PST","minutes":88,"value":6.1,"valueText":"6.10 ft"}],
"facts":[{"label":"Station ID","text":"9414290"},{"label":"Type","text":"Tide, reference station"}],
"datums":["MLLW","MSL"]})";

/** The fixture server's answers; @p buoyStatus other than 200 makes NDBC fail. */
ScriptedAnswer serve(const ScriptedRequest &r, int buoyStatus)
{
    if (r.path == "/")
        return answer("", "text/plain");
    if (r.path == "/api/v1/now")
        return answer(kNow, "application/json");
    if (r.path == "/getmarlune.php")
        return answer(feedXml(kStation, {}), "application/xml");
    if (r.path == "/rss/ndbc_obs_search.php")
        return buoyStatus == 200
                   ? answer(fixture(QStringLiteral("search.rss")), "application/rss+xml")
                   : answer("busy", "text/plain", buoyStatus);
    if (r.path == "/datagetter")
        return answer(fixture(QStringLiteral("water_level.json")), "application/json");
    if (r.path == "/api/v1/place")
        return answer(R"({"name":"Sausalito","region":"California","country":"United States",)"
                      R"("lat":37.85909,"lon":-122.48525,"distance_km":0.65})",
                      "application/json");
    return answer("not found", "text/plain", 404);
}

struct Fixture
{
    explicit Fixture(bool online = true)
        : server([this](const ScriptedRequest &r) { return serve(r, buoyStatus); }),
          t([this, online](Settings &s) {
              s.tideServer = server.host();
              // The probe finds the fixture server (online), or nothing at all (offline).
              s.probeUrl = online ? QStringLiteral("http://%1/").arg(server.host())
                                  : QStringLiteral("http://127.0.0.1:9/");
              s.buoyService = QStringLiteral("http://") + server.host();
              s.waterLevelService = QStringLiteral("http://%1/datagetter").arg(server.host());
          }),
          station(makeStation(kStation))
    {
        station->Lat = QStringLiteral("37.86");
        station->Lon = QStringLiteral("-122.49");
    }
    ~Fixture() { delete station; }

    int buoyStatus = 200;
    ScriptedServer server;
    TestApp t;
    TideStation *station;
};

} // namespace

class tst_live_views : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        StationNow::setClock(
            [] { return QDateTime(QDate(2026, 12, 25), QTime(18, 58), QTimeZone::utc()); });
    }
    void cleanup() { StationNow::setClock({}); }

    void detailTellsTheNearestBuoyAndTheObservedLevel()
    {
        Fixture f;
        QVERIFY(openDetail(f.t, f.station));
        QTRY_COMPARE(
            textOf(f.t, QStringLiteral("lblBuoy")),
            QStringLiteral("Buoy 46237 San Francisco Bar, CA (142), 8.1 nm WSW · 58 min ago"));
        // Fort Point, nearer, tells the water's temperature alone: the buoy telling waves wins.
        QCOMPARE(textOf(f.t, QStringLiteral("lblObservation")),
                 QStringLiteral("Waves 4.9 ft · Water 55.9 °F"));
        QTRY_COMPARE(textOf(f.t, QStringLiteral("lblWaterLevel")),
                     QStringLiteral("Observed 5.8 ft at 10:42 AM, 0.4 ft above predicted"));
        // The prediction compared is the one for the moment observed.
        bool askedAt = false;
        for (const auto &r : f.server.requests("/api/v1/now"))
            askedAt |= r.query.value(QStringLiteral("at")) == u"2026-12-25T18:42:00Z";
        QVERIFY(askedAt);
        QVERIFY(f.t.grab(QStringLiteral("live-detail")).endsWith(u".png"));
    }

    void offlineSaysSoAndAsksNobody()
    {
        Fixture f(false);
        QTRY_VERIFY(f.t.app().liveWater()->connectivity()->offline());
        QVERIFY(openDetail(f.t, f.station));
        QTRY_VERIFY(textOf(f.t, QStringLiteral("lblLiveStatus"))
                        .contains(QStringLiteral("No live observations: offline")));
        QVERIFY(f.server.requests("/rss/ndbc_obs_search.php").isEmpty());
        QVERIFY(f.server.requests("/datagetter").isEmpty());
        // The predictions do not wait on any of it.
        QTRY_VERIFY(!f.server.requests("/getmarlune.php").isEmpty());
        QVERIFY(f.t.grab(QStringLiteral("live-detail-offline")).endsWith(u".png"));
    }

    void aFailingBuoyServiceKeepsTheLastObservation()
    {
        Fixture f;
        QVERIFY(openDetail(f.t, f.station));
        QTRY_VERIFY(textOf(f.t, QStringLiteral("lblBuoy")).startsWith(u"Buoy 46237"));
        f.buoyStatus = 503;
        f.t.app().liveWater()->buoySource()->clearCache();
        auto *conditions = f.t.controller()->property("conditions").value<QObject *>();
        QVERIFY(conditions);
        QMetaObject::invokeMethod(conditions, "refresh");
        QTRY_COMPARE(textOf(f.t, QStringLiteral("lblLiveStatus")),
                     QStringLiteral("The buoy service answered with an error (HTTP 503) · last "
                                    "observation 58 min ago"));
        QVERIFY(textOf(f.t, QStringLiteral("lblBuoy")).startsWith(u"Buoy 46237"));
    }

    void graphDrawsTheObservedLevelsBesideThePrediction()
    {
        TidedProcess tided;
        const QUrl server = tided.url(QStringLiteral("/"));
        QVERIFY(server.isValid() && !server.isEmpty());
        TestApp t([&server](Settings &s) {
            s.tideServer = QStringLiteral("%1:%2").arg(server.host()).arg(server.port());
        });
        // A day of six-minute levels a little above a curve like the day's: the app's, not the
        // page's.
        WaterLevelSeries series;
        series.datum = QStringLiteral("MLLW");
        series.units = QStringLiteral("ft");
        const QDateTime from(QDate(2026, 12, 25), QTime(8, 0), QTimeZone::utc());
        for (int i = 0; i <= 110; ++i)
            series.points.push_back({from.addSecs(i * 360), 3.2 + 2.4 * std::sin(i / 20.0)});
        t.app().liveWater()->keepObserved(kStation, series);
        t.app().push(QStringLiteral("MarluneGraphView"),
                     MarluneDetailView1Controller::graphAddress(
                         QUrl(QStringLiteral("http://%1:%2").arg(server.host()).arg(server.port())),
                         kStation, QDate(2026, 12, 25))
                         .toString());
        QVERIFY(t.waitForDepth(2));
        auto *graph = qobject_cast<MarluneGraphViewController *>(t.controller());
        QVERIFY(graph);
        QTRY_VERIFY_WITH_TIMEOUT(!graph->loading(), 20000);
        QTest::qWait(800);
        QVERIFY(t.grab(QStringLiteral("live-graph")).endsWith(u".png"));
    }

    void homeNamesTheNearestPlace()
    {
        Fixture f;
        f.t.app().locator()->setByHand(37.8583, -122.4783);
        QTRY_COMPARE(textOf(f.t, QStringLiteral("lblPosition")),
                     QStringLiteral("Position set by hand: near Sausalito, California "
                                    "(37.86° N, 122.48° W)"));
        QVERIFY(f.t.grab(QStringLiteral("live-home")).endsWith(u".png"));
    }
};

MARLUNE_TEST_MAIN(tst_live_views)
#include "tst_live_views.moc"
