// Where a boater sees live water: the detail view's "Conditions nearby" and the home view's
// position line, against one fixture server that is the tide server, NDBC and CO-OPS at once,
// on and off.
#include "banner/TidedProcess.h"
#include "comps/TideStation.h"
#include "map/StationFixture.h"
#include "platform/WebMercator.h"
#include "predictions/ScriptedServer.h"
#include "predictions/ViewHelpers.h"
#include "services/Locator.h"
#include "services/live/Connectivity.h"
#include "services/live/LiveSource.h"
#include "services/live/LiveWater.h"
#include "support/TestMain.h"
#include "views/BuoyLayer.h"
#include "views/MarluneDetailView1Controller.h"
#include "views/MarluneGraphViewController.h"
#include "views/StationNow.h"
#include "views/TideListMapViewController.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>
#include <cmath>

namespace {

// Key shared by the served feed, the fixture's station and the levels kept for the graph. Those
// have to agree on the exact string, so change it here and inside the JSON of kNow together.
const QString kStation = QStringLiteral("San Francisco, San Francisco Bay, California");

// A file that cannot be opened yields an empty array, which the server then sends with status 200.
// A missing fixture therefore shows up as a wrong or absent label in a test, not as an error here.
QByteArray fixture(const QString &name)
{
    QFile f(QStringLiteral(MARLUNE_LIVE_FIXTURES "/") + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

/** The screen of this run (MARLUNE_SCREEN=WIDTHxHEIGHT under Xvfb), 1280x800 offscreen. */
QString screen()
{
    return qEnvironmentVariable("MARLUNE_SCREEN", QStringLiteral("1280x800"));
}

/** "live/1280x800/NAME": where this run's picture of @p name goes. */
QString shot(const QString &name)
{
    // The directory is made on the way because each screen size has its own. The name returned
    // leaves out MARLUNE_SCREENSHOT_DIR and the extension.
    QDir().mkpath(QStringLiteral(MARLUNE_SCREENSHOT_DIR "/live/") + screen());
    return QStringLiteral("live/%1/%2").arg(screen(), name);
}

ScriptedAnswer answer(QByteArray body, QByteArray type, int status = 200)
{
    ScriptedAnswer a;
    a.body = std::move(body);
    a.contentType = std::move(type);
    a.status = status;
    return a;
}

// One fixed answer, whatever the query asks. Its 5.4 ft is what the observed 5.8 ft is measured
// against, and its times agree with each other: 10:42 plus 88 minutes is 12:10.
const QByteArray kNow = R"({"station":"San Francisco, San Francisco Bay, California","kind":"tide",
"time":"10:42 AM PST","units":"ft","value":5.4,"valueText":"5.40 ft","trend":"rising",
"next":[{"event":"High Tide","localTime":"2026-12-25T12:10:00-08:00","time":"12:10 PM PST","minutes":88,"value":6.1,"valueText":"6.10 ft"}],
"facts":[{"label":"Station ID","text":"9414290"},{"label":"Type","text":"Tide, reference station"}],
"datums":["MLLW","MSL"]})";

/** The fixture server's answers; @p buoyStatus other than 200 makes NDBC fail. */
ScriptedAnswer serve(const ScriptedRequest &r, int buoyStatus)
{
    // An empty 200 is enough here: this is the address the online probe is pointed at.
    if (r.path == "/")
        return answer("", "text/plain");
    if (r.path == "/api/v1/now")
        return answer(kNow, "application/json");
    if (r.path == "/getmarlune.php")
        return answer(feedXml(kStation, {}), "application/xml");
    // Only the search obeys buoyStatus. The 46026 observations, the water levels and the place
    // name go on answering, so a failure stays confined to finding buoys.
    if (r.path == "/rss/ndbc_obs_search.php")
        return buoyStatus == 200
                   ? answer(fixture(QStringLiteral("search.rss")), "application/rss+xml")
                   : answer("busy", "text/plain", buoyStatus);
    if (r.path == "/data/realtime2/46026.txt")
        return answer(fixture(QStringLiteral("46026.txt")), "text/plain");
    if (r.path == "/datagetter")
        return answer(fixture(QStringLiteral("water_level.json")), "application/json");
    if (r.path == "/api/v1/place")
        return answer(R"({"name":"Sausalito","region":"California","country":"United States",)"
                      R"("lat":37.85909,"lon":-122.48525,"distance_km":0.65})",
                      "application/json");
    return answer("not found", "text/plain", 404);
}

// The order of the members matters. The server's handler reads buoyStatus and the app's settings
// need server.host(), so both must be built before the app; on the way out the app goes before the
// server it talks to. The handler keeps a pointer to this object, which is why a Fixture has to
// stay where it was built.
struct Fixture
{
    explicit Fixture(bool online = true)
        : server([this](const ScriptedRequest &r) { return serve(r, buoyStatus); }),
          t([this, online](Settings &s) {
              s.tideServer = server.host();
              s.windowSize = screen();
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
    // The fixture owns the station. A destructor's body runs before the members are destroyed, so
    // the station is deleted while the app still exists.
    ~Fixture() { delete station; }

    // Read afresh at each request, so a test can change it midway and the next search already gets
    // the new status.
    int buoyStatus = 200;
    ScriptedServer server;
    TestApp t;
    TideStation *station;
};

} // namespace

// Each slot builds its own servers and app, so no answers or settings pass from one test to the
// next. The clock is the exception: it is static, and init and cleanup look after it.
class tst_live_views : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Frozen at 18:58 UTC, 10:58 AM in San Francisco, so the ages in the labels are exact and
        // do not drift while a test waits: an observation of 18:00 is 58 min old, one of 18:20 is
        // 38 min old.
        StationNow::setClock(
            [] { return QDateTime(QDate(2026, 12, 25), QTime(18, 58), QTimeZone::utc()); });
    }
    // The clock would otherwise outlive the test that set it. Qt Test runs this after a failed
    // test as well.
    void cleanup() { StationNow::setClock({}); }

    void detailTellsTheNearestBuoyAndTheObservedLevel()
    {
        Fixture f;
        QVERIFY(openDetail(f.t, f.station));
        // In statute miles by default, as every distance: 8.1 nm is 9.3 mi.
        QTRY_COMPARE(
            textOf(f.t, QStringLiteral("lblBuoy")),
            QStringLiteral("Buoy 46237 San Francisco Bar, CA (142), 9.3 mi WSW · 58 min ago"));
        // Fort Point, nearer, tells the water's temperature alone: the buoy telling waves wins.
        QCOMPARE(textOf(f.t, QStringLiteral("lblObservation")),
                 QStringLiteral("Waves 4.9 ft · Water 55.9 °F"));
        // The level comes from a different request than the buoy, so it needs a wait of its own.
        // The difference is 5.8 observed less 5.4 predicted.
        QTRY_COMPARE(textOf(f.t, QStringLiteral("lblWaterLevel")),
                     QStringLiteral("Observed 5.8 ft at 10:42 AM, 0.4 ft above predicted"));
        // The prediction compared is the one for the moment observed.
        bool askedAt = false;
        // 10:42 AM PST is 18:42 UTC, sixteen minutes before the frozen clock, so a request for the
        // present moment would not match. Other requests to the same path are allowed; one with
        // this time is enough.
        for (const auto &r : f.server.requests("/api/v1/now"))
            askedAt |= r.query.value(QStringLiteral("at")) == u"2026-12-25T18:42:00Z";
        QVERIFY(askedAt);
        QVERIFY(f.t.grab(shot(QStringLiteral("detail"))).endsWith(u".png"));
    }

    void offlineSaysSoAndAsksNobody()
    {
        // Only the probe's address is dead. The buoy and water level addresses still lead to the
        // running server, so the empty request lists below show that the app chose not to ask.
        Fixture f(false);
        // The page is opened only once the app knows it is offline; opened earlier, it might ask
        // before the probe had failed.
        QTRY_VERIFY(f.t.app().liveWater()->connectivity()->offline());
        QVERIFY(openDetail(f.t, f.station));
        QTRY_VERIFY(textOf(f.t, QStringLiteral("lblLiveStatus"))
                        .contains(QStringLiteral("No live observations: offline")));
        QVERIFY(f.server.requests("/rss/ndbc_obs_search.php").isEmpty());
        QVERIFY(f.server.requests("/datagetter").isEmpty());
        // The predictions do not wait on any of it.
        QTRY_VERIFY(!f.server.requests("/getmarlune.php").isEmpty());
        QTRY_VERIFY(textOf(f.t, QStringLiteral("lblNow")).startsWith(u"5.4 ft and rising"));
        QVERIFY(f.t.grab(shot(QStringLiteral("detail-offline"))).endsWith(u".png"));
    }

    void aFailingBuoyServiceKeepsTheLastObservation()
    {
        Fixture f;
        QVERIFY(openDetail(f.t, f.station));
        // A good observation has to be on the page before the service fails, or there would be no
        // last one to keep.
        QTRY_VERIFY(textOf(f.t, QStringLiteral("lblBuoy")).startsWith(u"Buoy 46237"));
        f.buoyStatus = 503;
        // With the cached answer gone, the refresh has to go to the server and meet the 503.
        f.t.app().liveWater()->buoySource()->clearCache();
        // The property and its refresh are reached by name, so the compiler does not notice a
        // renaming. It would show as a failed check here or as a timeout below.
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
        // This test runs against a tide server process instead of scripted answers. It is declared
        // before the app so that it outlives it.
        TidedProcess tided;
        const QUrl server = tided.url(QStringLiteral("/"));
        QVERIFY(server.isValid() && !server.isEmpty());
        TestApp t([&server](Settings &s) {
            s.windowSize = screen();
            s.tideServer = QStringLiteral("%1:%2").arg(server.host()).arg(server.port());
        });
        // A day of six-minute levels a little above a curve like the day's: the app's, not the
        // page's.
        WaterLevelSeries series;
        series.datum = QStringLiteral("MLLW");
        series.units = QStringLiteral("ft");
        // 08:00 UTC is midnight in San Francisco, the start of the day the graph is opened on.
        const QDateTime from(QDate(2026, 12, 25), QTime(8, 0), QTimeZone::utc());
        // 111 points, 360 seconds apart, reach from 08:00 to 19:00 UTC. The curve swings between
        // 0.8 and 5.6 ft; a full turn takes about 126 points, or 12.6 hours, close to the rhythm
        // of two tides a day.
        for (int i = 0; i <= 110; ++i)
            series.points.push_back({from.addSecs(i * 360), 3.2 + 2.4 * std::sin(i / 20.0)});
        // Handed over before the page is pushed, so the levels are already there when the graph
        // opens.
        t.app().liveWater()->keepObserved(kStation, series);
        t.app().push(QStringLiteral("MarluneGraphView"),
                     MarluneDetailView1Controller::graphAddress(
                         QUrl(QStringLiteral("http://%1:%2").arg(server.host()).arg(server.port())),
                         kStation, QDate(2026, 12, 25))
                         .toString());
        QVERIFY(t.waitForDepth(2));
        // The cast gives null when the page on top is not the graph, which the next check turns
        // into a failure.
        auto *graph = qobject_cast<MarluneGraphViewController *>(t.controller());
        QVERIFY(graph);
        QTRY_VERIFY_WITH_TIMEOUT(!graph->loading(), 20000);
        // Loading can end before the last drawing is on the screen. The pause is for the picture,
        // whose contents no check looks at.
        QTest::qWait(800);
        QVERIFY(t.grab(shot(QStringLiteral("graph"))).endsWith(u".png"));
    }

    void mapBuoysOnlyWhenSwitchedOnAndATapTellsTheLatest()
    {
        Fixture f;
        // Used without a map around it. It borrows the live water and the preferences from the
        // app, so it is declared after the fixture and destroyed first.
        BuoyLayer layer;
        layer.setLive(f.t.app().liveWater(), f.t.app().displayPrefs());
        QSignalSpy changed(&layer, &BuoyLayer::buoysChanged);
        layer.look(37.5, -123.0, 38.2, -122.0);
        // A request sent by mistake needs time to arrive; checked at once, the empty list would
        // prove nothing.
        QTest::qWait(200);
        QVERIFY(f.server.requests("/rss/ndbc_obs_search.php").isEmpty());
        QVERIFY(layer.buoys().isEmpty());
        // No second look is needed: the layer uses the area it was given while switched off.
        layer.setShown(true);
        QTRY_COMPARE(layer.buoys().size(), 3);
        const auto asked = f.server.requests("/rss/ndbc_obs_search.php");
        // The area's centre is 37.85 N, 122.5 W, and the nearest quarter degree to 37.85 is 37.75.
        // That makes the northern corners the far ones: 0.45 degrees of latitude away against 0.25
        // for the southern.
        QCOMPARE(asked.size(), 1);
        // From the centre to the quarter degree, 37.75 N 122.5 W, the far corner lies 35.9 nm off
        // (GMT, geodesic): asked to the next ten, 40.
        QCOMPARE(asked[0].query.value(QStringLiteral("radius")), QStringLiteral("40"));
        QVERIFY(layer.status().isEmpty());

        QSignalSpy told(&layer, &BuoyLayer::observationReady);
        layer.tap(QStringLiteral("46026"));
        QTRY_COMPARE(told.size(), 1);
        QCOMPARE(told[0][0].toString(), QStringLiteral("46026"));
        // 6.0 and 7.0 m/s are 11.7 and 13.6 knots; 1.6 m is 5.2 ft; 1020 hPa is 30.12 inHg.
        QCOMPARE(
            told[0][1].toString(),
            QStringLiteral("Buoy 46026 SAN FRANCISCO - 18NM West of San Francisco, CA · 38 min "
                           "ago\nWind NW 12 kt, gusts 14 · Waves 5.2 ft, "
                           "11 s from WNW · 30.12 inHg, falling · Air 54.0 °F · Water 55.6 °F"));

        // Offline: the buoys drawn stay where they are, and the words say why nothing is new.
        f.t.app().liveWater()->connectivity()->setReachable(false);
        // An area apart from the first one, so the buoys already held cannot simply be the answer
        // for it.
        layer.look(38.5, -124.0, 39.2, -123.0);
        QTRY_COMPARE(layer.status(), QStringLiteral("No live observations: offline"));
        QCOMPARE(layer.buoys().size(), 3);

        layer.setShown(false);
        QVERIFY(layer.buoys().isEmpty());
    }

    void mapShowsTheBuoyLayer()
    {
        TidedProcess tided;
        // This server stands in for NDBC and the probe only; the tides come from the process
        // above.
        ScriptedServer ndbc([](const ScriptedRequest &r) { return serve(r, 200); });
        TestApp t([&](Settings &s) {
            s.windowSize = screen();
            s.tideServer = tided.url(QStringLiteral("/")).authority();
            // Nothing is expected to answer at this address, so the map has to load and show its
            // buoys without background tiles.
            s.mapTiles = QStringLiteral("http://127.0.0.1:9/{z}/{x}/{y}.png");
            s.buoyService = QStringLiteral("http://") + ndbc.host();
            // The probe must succeed here, since the layer asks for no buoys while offline.
            s.probeUrl = QStringLiteral("http://%1/").arg(ndbc.host());
        });
        ObservableList *stations =
            makeStations({{kStation, "37.8063", "-122.4659", 3},
                          {"Sausalito, California", "37.8467", "-122.4767", 1}},
                         &t.app());
        t.app().push(QStringLiteral("TideListMapView"), QVariant::fromValue<QObject *>(stations));
        QVERIFY(t.waitForDepth(2));
        auto *map = qobject_cast<TideListMapViewController *>(t.controller());
        QVERIFY(map);
        // Centre and level are set only after the map reports itself loaded.
        QTRY_VERIFY_WITH_TIMEOUT(map->myMap()->isLoaded(), 20000);
        map->myMap()->centerAt(WebMercator::fromGeographic(37.8, -122.6));
        map->myMap()->setLevel(9);
        map->buoys()->setShown(true);
        QTRY_COMPARE_WITH_TIMEOUT(map->buoys()->buoys().size(), 3, 10000);
        // Holding three buoys does not mean that the page has drawn them. Both the picture and the
        // click below need the markers in place.
        QTest::qWait(1500);
        QVERIFY(t.grab(shot(QStringLiteral("map-buoys"))).endsWith(u".png"));
        // A tap on a buoy's picture in the page asks the app for its latest observation.
        QQuickItem *page = t.find(QStringLiteral("myMap"));
        QVERIFY(page);
        // The marker is found by the start of its title. If none matches, the script fails inside
        // the page and the test notices only through the wait for the request.
        QMetaObject::invokeMethod(
            page, "runJavaScript",
            Q_ARG(QString, QStringLiteral("document.querySelector('.leaflet-marker-icon"
                                          "[title^=\"Buoy 46026\"]').click()")));
        QTRY_COMPARE(ndbc.requests("/data/realtime2/46026.txt").size(), 1);
        QTest::qWait(800);
        QVERIFY(t.grab(shot(QStringLiteral("map-buoy-tapped"))).endsWith(u".png"));
    }

    void homeNamesTheNearestPlace()
    {
        Fixture f;
        // The label joins both sources: name and region from the place service, coordinates from
        // the position set, rounded to two decimals with the sign turned into a letter (-122.4783
        // becomes 122.48° W).
        f.t.app().locator()->setByHand(37.8583, -122.4783);
        QTRY_COMPARE(textOf(f.t, QStringLiteral("lblPosition")),
                     QStringLiteral("Position set by hand: near Sausalito, California "
                                    "(37.86° N, 122.48° W)"));
        QVERIFY(f.t.grab(shot(QStringLiteral("home"))).endsWith(u".png"));
    }
};

MARLUNE_TEST_MAIN(tst_live_views)
#include "tst_live_views.moc"
