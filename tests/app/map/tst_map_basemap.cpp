// The station map with no network: the bundled basemap from the real tide server under
// online tiles that cannot be reached, the button that shows every station, the chooser
// for a tap on a pile of stations, and the long press that says where the user is.
#include "banner/TidedProcess.h"
#include "map/StationFixture.h"
#include "map/TileServer.h"
#include "platform/WebMercator.h"
#include "services/DisplayPrefs.h"
#include "services/Locator.h"
#include "support/TestApp.h"
#include "support/TestMain.h"
#include "support/WaitUntil.h"
#include "views/TideListMapViewController.h"

#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <optional>

namespace {

// The chart colours the page is meant to draw.
const QColor kLand(0xef, 0xe4, 0xc0);
const QColor kWater(0xb5, 0xd6, 0xe6);

/** Closed on loopback: every online tile fails at once. */
const QString kDeadTiles = QStringLiteral("http://127.0.0.1:9/{z}/{x}/{y}.png");

bool near(QRgb pixel, const QColor &colour)
{
    return std::abs(qRed(pixel) - colour.red()) <= 6 &&
           std::abs(qGreen(pixel) - colour.green()) <= 6 &&
           std::abs(qBlue(pixel) - colour.blue()) <= 6;
}

TideListMapViewController *mapController(const TestApp &t)
{
    return qobject_cast<TideListMapViewController *>(t.controller());
}

/** Lets the window show the page's last frame: a grab may otherwise be a frame behind. */
void settle()
{
    waitUntil([] { return false; }, 500);
}

/** Where a Web Mercator point shows in the window, from the extent the page reports. */
QPoint onScreen(const TestApp &t, WebMap *map, double lat, double lon)
{
    const QPointF p = WebMercator::fromGeographic(lat, lon);
    const QRectF e = map->shownExtent();
    QQuickItem *view = t.find(QStringLiteral("myMap"));
    const QPointF local((p.x() - e.left()) / e.width() * view->width(),
                        (e.bottom() - p.y()) / e.height() * view->height());
    return view->mapToScene(local).toPoint();
}

/** The map's part of a grab of the window. */
QImage mapPixels(const TestApp &t, const QString &name)
{
    const QImage shot(t.grab(name));
    QQuickItem *view = t.find(QStringLiteral("myMap"));
    const qreal ratio = t.window()->devicePixelRatio();
    const QRectF r(view->mapToScene(QPointF(0, 0)), view->size());
    return shot.copy(QRectF(r.topLeft() * ratio, r.size() * ratio).toRect());
}

/** The boxes of the map's own controls, as the page's layout reports them. */
QList<QRectF> controlBoxes(const QVariantMap &layout)
{
    QList<QRectF> boxes;
    for (const QVariant &v : layout.value("controls").toList()) {
        const QVariantList b = v.toList();
        boxes.append(QRectF(QPointF(b.at(0).toDouble(), b.at(1).toDouble()),
                            QPointF(b.at(2).toDouble(), b.at(3).toDouble())));
    }
    return boxes;
}

/** Stations of New York Harbor and the East River; two of them a few hundred metres apart. */
QList<StationRow> newYorkStations()
{
    return {
        {"Hell Gate, East River, New York", "40.7783", "-73.9383", 1085},
        {"Wards Island, East River, New York", "40.7800", "-73.9300", 1086},
        {"The Battery, New York", "40.7006", "-74.0142", 1081},
        {"Kings Point, New York", "40.8103", "-73.7649", 1090},
        {"Sandy Hook, New Jersey", "40.4669", "-74.0094", 1066},
        {"Montauk, New York", "41.0483", "-71.9600", 1112},
    };
}

} // namespace

class TestMapBasemap : public QObject
{
    Q_OBJECT

    std::unique_ptr<TidedProcess> m_tided;
    /** One map for the many views of the zoom sweep. */
    std::unique_ptr<TestApp> m_shared;
    /** One map with the atlas shown, for its zoom sweep. */
    std::unique_ptr<TestApp> m_atlasApp;

    std::unique_ptr<TestApp> offlineApp()
    {
        const QUrl server = m_tided->url(QStringLiteral("/"));
        return std::make_unique<TestApp>([server](Settings &s) {
            s.tideServer = server.authority();
            s.mapTiles = kDeadTiles;
        });
    }

    /** Opens the map over @p stations and waits for the page, its graphics and the basemap. */
    bool openMap(TestApp &t, ObservableList *stations)
    {
        t.app().push(QStringLiteral("TideListMapView"), QVariant::fromValue<QObject *>(stations));
        if (!t.waitForDepth(2))
            return false;
        TideListMapViewController *ctl = mapController(t);
        return ctl && waitUntil([&] {
                   GraphicsLayer *layer = ctl->myGraphicsLayer();
                   return ctl->myMap()->isLoaded() && layer->drawnCount() == layer->count() &&
                          !ctl->myMap()->bundledBasemap().isEmpty();
               });
    }

    /** Moves the map and waits until the basemap has drawn the new view. */
    static bool showAt(WebMap *map, double lat, double lon, int zoom)
    {
        map->centerAt(WebMercator::fromGeographic(lat, lon));
        map->setLevel(zoom);
        return waitUntil([&] { return map->shownZoom() == zoom && map->bundledShowsView(); },
                         20000);
    }

private slots:
    void initTestCase()
    {
        m_tided = std::make_unique<TidedProcess>();
        QVERIFY(!m_tided->url(QStringLiteral("/")).isEmpty());
    }
    void cleanupTestCase()
    {
        m_shared.reset();
        m_atlasApp.reset();
        m_tided.reset();
    }

    void drawsLandAndWaterWithoutTheNetwork_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("lat");
        QTest::addColumn<double>("lon");
        QTest::addColumn<int>("zoom");
        // A place on land and one on water inside each view, read off a chart.
        QTest::addColumn<QPointF>("land");
        QTest::addColumn<QPointF>("water");
        QTest::newRow("Puget Sound z10") << "map-basemap-puget-sound-z10" << 47.60 << -122.45 << 10
                                         << QPointF(47.62, -122.53)  // Bainbridge Island
                                         << QPointF(47.70, -122.43); // the Sound off Shilshole
        QTest::newRow("Puget Sound z14") << "map-basemap-puget-sound-z14" << 47.605 << -122.345
                                         << 14 << QPointF(47.611, -122.335) // downtown Seattle
                                         << QPointF(47.600, -122.362);      // Elliott Bay
        QTest::newRow("New York Harbor z12") << "map-basemap-new-york-z12" << 40.66 << -74.04 << 12
                                             << QPointF(40.645, -73.95)  // Brooklyn
                                             << QPointF(40.66, -74.055); // Upper Bay
        QTest::newRow("United States z4") << "map-basemap-united-states-z4" << 38.0 << -96.0 << 4
                                          << QPointF(38.5, -98.0)  // Kansas
                                          << QPointF(25.5, -90.0); // Gulf of Mexico
        QTest::newRow("Alaska z5") << "map-basemap-alaska-z5" << 60.0 << -155.0 << 5
                                   << QPointF(64.0, -150.0)  // the interior
                                   << QPointF(57.0, -175.0); // Bering Sea
        QTest::newRow("American Samoa z11") << "map-basemap-american-samoa-z11" << -14.30 << -170.70
                                            << 11 << QPointF(-14.32, -170.75) // Tutuila
                                            << QPointF(-14.40, -170.70);      // the Pacific
        QTest::newRow("Guam z11") << "map-basemap-guam-z11" << 13.45 << 144.75 << 11
                                  << QPointF(13.45, 144.78)  // inland
                                  << QPointF(13.45, 144.60); // Philippine Sea
        QTest::newRow("Suisun Bay z10") << "map-basemap-suisun-bay-z10" << 38.06 << -122.05 << 10
                                        << QPointF(38.00, -122.13)      // Martinez
                                        << QPointF(38.0651, -122.0345); // Roe Island Channel
        QTest::newRow("Columbia River z10")
            << "map-basemap-columbia-river-z10" << 46.17 << -123.30 << 10
            << QPointF(46.05, -123.70)     // Clatsop County
            << QPointF(46.1562, -123.315); // Cathlamet Channel by Puget Island
        QTest::newRow("Hawaii z7")
            << "map-basemap-hawaii-z7" << 20.6 << -157.4 << 7 << QPointF(19.6, -155.5) // Mauna Loa
            << QPointF(22.5, -158.5); // north of Oahu
        // Abroad, where the stations are.
        QTest::newRow("Brest z9") << "map-basemap-brest-z9" << 48.33 << -4.50 << 9
                                  << QPointF(48.25, -4.45)  // Crozon peninsula
                                  << QPointF(48.33, -4.50); // Brest roadstead
        QTest::newRow("Brest z12")
            << "map-basemap-brest-z12" << 48.37 << -4.52 << 12 << QPointF(48.41, -4.48) // the town
            << QPointF(48.35, -4.55); // the Goulet
        QTest::newRow("Sydney z9") << "map-basemap-sydney-z9" << -33.90 << 151.20 << 9
                                   << QPointF(-33.87, 151.21)  // the city
                                   << QPointF(-33.99, 151.19); // Botany Bay
        QTest::newRow("Sydney z12") << "map-basemap-sydney-z12" << -33.855 << 151.225 << 12
                                    << QPointF(-33.87, 151.21)    // the city
                                    << QPointF(-33.848, 151.235); // Port Jackson
        QTest::newRow("Sognefjord z9") << "map-basemap-sognefjord-z9" << 61.13 << 6.60 << 9
                                       << QPointF(61.10, 6.60)  // the south shore
                                       << QPointF(61.16, 6.60); // mid-fjord
        QTest::newRow("Sognefjord z12") << "map-basemap-sognefjord-z12" << 61.13 << 6.60 << 12
                                        << QPointF(61.10, 6.60) << QPointF(61.16, 6.60);
        // Between the boxes round two stations: the world's coarse shoreline, no false sea.
        QTest::newRow("Beyond the boxes z10")
            << "map-basemap-beyond-the-boxes-z10" << 61.25 << 6.05 << 10
            << QPointF(61.35, 6.25)  // the hills north of the Sognefjord
            << QPointF(61.15, 5.80); // the fjord's outer reach, in a box
    }
    void drawsLandAndWaterWithoutTheNetwork()
    {
        QFETCH(QString, name);
        QFETCH(double, lat);
        QFETCH(double, lon);
        QFETCH(int, zoom);
        QFETCH(QPointF, land);
        QFETCH(QPointF, water);
        auto t = offlineApp();
        QVERIFY(t->waitForDepth(1));
        t->app().setPosition(qQNaN(), qQNaN());
        QVERIFY(openMap(*t, makeStations({}, this)));
        WebMap *map = mapController(*t)->myMap();
        QVERIFY(showAt(map, lat, lon, zoom));
        settle();

        const QImage pixels = mapPixels(*t, name);
        int landPixels = 0, waterPixels = 0;
        for (int y = 0; y < pixels.height(); y += 2) {
            for (int x = 0; x < pixels.width(); x += 2) {
                landPixels += near(pixels.pixel(x, y), kLand);
                waterPixels += near(pixels.pixel(x, y), kWater);
            }
        }
        // Hawaii's islands cover a little over one percent of their view.
        const int samples = (pixels.width() / 2) * (pixels.height() / 2);
        QVERIFY2(landPixels > samples / 200, qPrintable(QString::number(landPixels)));
        QVERIFY2(waterPixels > samples / 200, qPrintable(QString::number(waterPixels)));

        const QImage window = t->window()->grabWindow();
        const qreal ratio = t->window()->devicePixelRatio();
        const QPoint onLand = onScreen(*t, map, land.x(), land.y()) * ratio;
        const QPoint onWater = onScreen(*t, map, water.x(), water.y()) * ratio;
        QVERIFY2(near(window.pixel(onLand), kLand),
                 qPrintable(QColor(window.pixel(onLand)).name()));
        QVERIFY2(near(window.pixel(onWater), kWater),
                 qPrintable(QColor(window.pixel(onWater)).name()));
    }

    void waterAndLandHoldAtEveryZoom_data()
    {
        QTest::addColumn<double>("lat");
        QTest::addColumn<double>("lon");
        QTest::addColumn<bool>("water");
        // From the zoom at which the place is some five pixels across, to 16. Mid-channel
        // points and the land between them, read off NOAA charts.
        const struct
        {
            const char *name;
            double lat, lon;
            bool water;
            int from;
        } places[] = {
            {"San Francisco Bay", 37.65, -122.28, true, 6},
            {"San Pablo Bay", 38.05, -122.38, true, 7},
            {"Puget Sound", 47.70, -122.43, true, 8},
            {"Hood Canal", 47.75, -122.85, true, 11},
            {"Chesapeake Bay", 38.00, -76.20, true, 6},
            {"Delaware Bay", 39.05, -75.15, true, 6},
            {"Long Island Sound", 41.10, -73.10, true, 6},
            {"Tampa Bay", 27.75, -82.55, true, 8},
            {"Galveston Bay", 29.50, -94.85, true, 8},
            {"Mobile Bay", 30.50, -87.95, true, 8},
            {"Cook Inlet", 60.50, -151.80, true, 5},
            {"Kaneohe Bay", 21.497, -157.785, true, 11},
            {"Bainbridge Island", 47.655, -122.55, false, 9},
            {"Kitsap Peninsula", 47.75, -122.62, false, 9},
            {"Oakland", 37.80, -122.20, false, 8},
            {"Marin", 37.95, -122.60, false, 8},
            {"Delmarva", 38.50, -75.50, false, 4},
            {"Long Island", 40.85, -73.00, false, 5},
            {"Oahu", 21.45, -157.95, false, 7},
            // Reaches with water in neither GSHHG's shoreline nor its rivers: current
            // stations of the catalogue in mid-channel, and the land beside them.
            {"Carquinez Strait", 38.0614, -122.2182, true, 8},
            {"Suisun Bay", 38.0651, -122.0345, true, 8},
            {"San Joaquin River at Antioch", 38.0270, -121.7531, true, 10},
            {"Columbia River by Puget Island", 46.1562, -123.3150, true, 8},
            {"Martinez", 38.00, -122.13, false, 8},
            {"Clatsop County", 46.05, -123.70, false, 8},
        };
        for (const auto &p : places) {
            for (int zoom = p.from; zoom <= 16; ++zoom)
                QTest::addRow("%s z%d", p.name, zoom) << p.lat << p.lon << p.water;
        }
    }
    void waterAndLandHoldAtEveryZoom()
    {
        QFETCH(double, lat);
        QFETCH(double, lon);
        QFETCH(bool, water);
        const int zoom = QString::fromLatin1(QTest::currentDataTag()).section('z', -1).toInt();
        if (!m_shared) {
            m_shared = offlineApp();
            QVERIFY(m_shared->waitForDepth(1));
            m_shared->app().setPosition(qQNaN(), qQNaN());
            QVERIFY(openMap(*m_shared, makeStations({}, this)));
        }
        WebMap *map = mapController(*m_shared)->myMap();
        QVERIFY(showAt(map, lat, lon, zoom));
        settle();
        const QImage window = m_shared->window()->grabWindow();
        const QPoint at =
            onScreen(*m_shared, map, lat, lon) * m_shared->window()->devicePixelRatio();
        const QRgb pixel = window.pixel(at);
        if (near(pixel, water ? kWater : kLand))
            return;
        m_shared->grab(QStringLiteral("map-water-failed-") +
                       QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), '-'));
        QFAIL(qPrintable(QStringLiteral("%1 at %2, %3 zoom %4 is %5")
                             .arg(water ? "water" : "land")
                             .arg(lat)
                             .arg(lon)
                             .arg(zoom)
                             .arg(QColor(pixel).name())));
    }

    void onlineTilesCoverTheBasemapAndItShowsWhereTheyFail()
    {
        TileServer online; // its water is 0xaad3df, its land 0xf2efe9
        QVERIFY(online.start());
        online.setFailRule([](int, int x, int y) { return (x + y) % 2 == 0; });
        const QUrl server = m_tided->url(QStringLiteral("/"));
        TestApp t([&](Settings &s) {
            s.tideServer = server.authority();
            s.mapTiles = online.urlTemplate();
        });
        QVERIFY(t.waitForDepth(1));
        t.app().setPosition(qQNaN(), qQNaN());
        QVERIFY(openMap(t, makeStations({}, this)));
        WebMap *map = mapController(t)->myMap();
        QVERIFY(showAt(map, 26.5, -81.0, 8)); // south Florida
        QVERIFY(waitUntil([&] { return online.served() >= 4; }, 10000));
        settle();
        const QImage pixels = mapPixels(t, QStringLiteral("map-basemap-under-failing-tiles"));
        int onlinePixels = 0, basemapPixels = 0;
        for (int y = 0; y < pixels.height(); y += 2) {
            for (int x = 0; x < pixels.width(); x += 2) {
                const QRgb p = pixels.pixel(x, y);
                onlinePixels += near(p, QColor(0xaad3df)) || near(p, QColor(0xf2efe9));
                basemapPixels += near(p, kLand) || near(p, kWater);
            }
        }
        // About half each: the served tiles cover the basemap, the failed ones leave it.
        const int samples = (pixels.width() / 2) * (pixels.height() / 2);
        QVERIFY2(onlinePixels > samples / 5, qPrintable(QString::number(onlinePixels)));
        QVERIFY2(basemapPixels > samples / 5, qPrintable(QString::number(basemapPixels)));
    }

    void allButtonShowsEveryStation()
    {
        auto t = offlineApp();
        QVERIFY(t->waitForDepth(1));
        t->app().setPosition(24.555, -81.808); // Key West: no New York station in sight
        QVERIFY(openMap(*t, makeStations(newYorkStations(), this)));
        WebMap *map = mapController(*t)->myMap();
        QVERIFY(waitUntil([&] { return map->shownZoom() == 8.0; }, 5000));
        const auto everyStationShown = [&] {
            for (const StationRow &s : newYorkStations()) {
                if (!map->shownExtent().contains(
                        WebMercator::fromGeographic(s.lat.toDouble(), s.lon.toDouble())))
                    return false;
            }
            return true;
        };
        QVERIFY(!everyStationShown());

        t->tap(t->find(QStringLiteral("btFit")));
        QVERIFY(waitUntil(everyStationShown, 5000));
        // Close in, not the whole country: Montauk to Sandy Hook is some 180 km.
        QVERIFY2(map->shownZoom() >= 7, qPrintable(QString::number(map->shownZoom())));
        QVERIFY(waitUntil([&] { return map->bundledShowsView(); }, 10000));
        settle();
        t->grab(QStringLiteral("map-basemap-fit-new-york"));
    }

    void neighboursClusterAndATapOnTheClusterSplitsIt()
    {
        auto t = offlineApp();
        QVERIFY(t->waitForDepth(1));
        t->app().locator()->setByHand(40.75, -73.95);
        QVERIFY(openMap(*t, makeStations(newYorkStations(), this)));
        auto *ctl = mapController(*t);
        WebMap *map = ctl->myMap();
        GraphicsLayer *layer = ctl->myGraphicsLayer();
        // Hell Gate and Wards Island, some 750 m apart: a few pixels at zoom 10.
        QVERIFY(showAt(map, 40.779, -73.934, 10));
        QVERIFY(waitUntil([&] { return layer->layout().value("zoom").toDouble() == 10; }, 5000));
        const auto clusters = [&] { return layer->layout().value("clusters").toList(); };
        const auto countAt = [&](double lat, double lon) {
            const QPointF p = WebMercator::fromGeographic(lat, lon);
            for (const QVariant &c : clusters()) {
                const QVariantMap m = c.toMap();
                if (QLineF(p, QPointF(m.value("x").toDouble(), m.value("y").toDouble())).length() <
                    1500)
                    return m.value("count").toInt();
            }
            return 0;
        };
        QCOMPARE(countAt(40.779, -73.934), 2);
        settle();
        t->grab(QStringLiteral("map-basemap-cluster-new-york-z10"));

        QSignalSpy pushes(&t->app(), &Marlune::pushRequested);
        QTest::mouseClick(t->window(), Qt::LeftButton, {}, onScreen(*t, map, 40.779, -73.934));
        // The map zooms in until the two stand apart, each with its own marker.
        QVERIFY(waitUntil([&] { return map->shownZoom() > 10 && countAt(40.779, -73.934) == 0; },
                          5000));
        QCOMPARE(pushes.size(), 0);
        QVERIFY(ctl->pile().isEmpty());
    }

    void markersThatWouldOverlapMakeACluster_data()
    {
        QTest::addColumn<double>("pixels");
        QTest::addColumn<bool>("clustered");
        // Markers are 34 pixels across; stations closer than 36 pixels share a cluster.
        QTest::newRow("30 px apart") << 30.0 << true;
        QTest::newRow("40 px apart") << 40.0 << false;
    }
    void markersThatWouldOverlapMakeACluster()
    {
        QFETCH(double, pixels);
        QFETCH(bool, clustered);
        // At zoom 12 a pixel is 2 pi 6378137 m / 2^20 = 38.219 m of Web Mercator; along a
        // parallel that is 38.219 / 6378137 rad = 0.00034332 degrees of longitude.
        const double apart = pixels * 0.00034332;
        auto t = offlineApp();
        QVERIFY(t->waitForDepth(1));
        t->app().locator()->setByHand(40.75, -73.95);
        QVERIFY(
            openMap(*t, makeStations({{"East", "40.0", QString::number(-73.0 + apart, 'f', 6), 1},
                                      {"West", "40.0", "-73.0", 2}},
                                     this)));
        auto *ctl = mapController(*t);
        GraphicsLayer *layer = ctl->myGraphicsLayer();
        QVERIFY(showAt(ctl->myMap(), 40.0, -73.0 + apart / 2, 12));
        QVERIFY(waitUntil([&] { return layer->layout().value("zoom").toInt() == 12; }, 5000));
        const QVariantList clusters = layer->layout().value("clusters").toList();
        QCOMPARE(clusters.size(), clustered ? 1 : 0);
        if (clustered)
            QCOMPARE(clusters.first().toMap().value("count").toInt(), 2);
        // Besides the user's own marker.
        QCOMPARE(layer->layout().value("markers").toList().size(), clustered ? 1 : 3);
    }

    void tapOnStationsThatNeverSplitOffersThemAndOpensTheChosenOne()
    {
        auto t = offlineApp();
        QVERIFY(t->waitForDepth(1));
        t->app().locator()->setByHand(40.75, -73.95);
        // A current station and a tide station at one spot: no zoom separates them.
        ObservableList *stations =
            makeStations({{"Hell Gate, East River, New York", "40.7783", "-73.9383", 1085},
                          {"Hell Gate, Hallets Point, New York", "40.7783", "-73.9383", 1086}},
                         this);
        QObject *current = stations->shown().first();
        current->setProperty("StationType", QStringLiteral("Curr"));
        QVERIFY(openMap(*t, stations));
        auto *ctl = mapController(*t);
        WebMap *map = ctl->myMap();
        QVERIFY(showAt(map, 40.7783, -73.9383, 16));

        QSignalSpy pushes(&t->app(), &Marlune::pushRequested);
        QTest::mouseClick(t->window(), Qt::LeftButton, {}, onScreen(*t, map, 40.7783, -73.9383));
        QVERIFY(waitUntil([&] { return ctl->pile().size() == 2; }, 5000));
        QCOMPARE(pushes.size(), 0);
        QVERIFY(t->find(QStringLiteral("pileRow0")));
        const QVariantMap first = ctl->pile().at(0).toMap();
        const QVariantMap second = ctl->pile().at(1).toMap();
        QCOMPARE(first.value("name").toString(), QStringLiteral("Hell Gate, East River, New York"));
        QCOMPARE(first.value("icon").toString(), QStringLiteral("currenticon.png"));
        QCOMPARE(second.value("name").toString(),
                 QStringLiteral("Hell Gate, Hallets Point, New York"));
        QCOMPARE(second.value("icon").toString(), QStringLiteral("tideicon.png"));
        settle();
        t->grab(QStringLiteral("map-basemap-pile-chooser"));

        t->tap(t->find(QStringLiteral("pileRow0")));
        QVERIFY(waitUntil([&] { return pushes.size() == 1; }, 5000));
        QCOMPARE(pushes.first().at(0).toString(), QStringLiteral("MarluneDetailView1"));
        QCOMPARE(pushes.first().at(1).value<QObject *>(), current);
        QVERIFY(ctl->pile().isEmpty());
    }

    void drawnLabelsNeverTouch_data()
    {
        QTest::addColumn<int>("zoom");
        for (int zoom : {6, 8, 10, 12, 14})
            QTest::addRow("z%d", zoom) << zoom;
    }
    void drawnLabelsNeverTouch()
    {
        QFETCH(int, zoom);
        auto t = offlineApp();
        QVERIFY(t->waitForDepth(1));
        t->app().locator()->setByHand(40.75, -73.95);
        QVERIFY(openMap(*t, makeStations(newYorkStations(), this)));
        auto *ctl = mapController(*t);
        GraphicsLayer *layer = ctl->myGraphicsLayer();
        QVERIFY(showAt(ctl->myMap(), 40.70, -73.95, zoom));
        QVERIFY(waitUntil([&] { return layer->layout().value("zoom").toInt() == zoom; }, 5000));
        QList<QRectF> boxes;
        for (const QVariant &v : layer->layout().value("labels").toList()) {
            const QVariantList b = v.toMap().value("box").toList();
            boxes.append(QRectF(QPointF(b.at(0).toDouble(), b.at(1).toDouble()),
                                QPointF(b.at(2).toDouble(), b.at(3).toDouble())));
        }
        for (int i = 0; i < boxes.size(); ++i) {
            for (int j = i + 1; j < boxes.size(); ++j)
                QVERIFY2(!boxes.at(i).intersects(boxes.at(j)), qPrintable(QString::number(i)));
        }
        // Nor the user's marker, the first marker drawn.
        const QVariantList user =
            layer->layout().value("markers").toList().first().toMap().value("box").toList();
        const QRectF userBox(QPointF(user.at(0).toDouble(), user.at(1).toDouble()),
                             QPointF(user.at(2).toDouble(), user.at(3).toDouble()));
        for (const QRectF &label : boxes)
            QVERIFY(!label.intersects(userBox));
        // Nor does any hide under the map's controls.
        const QList<QRectF> controls = controlBoxes(layer->layout());
        QVERIFY(controls.size() >= 3); // zoom, scale, attribution
        for (const QRectF &label : boxes) {
            for (const QRectF &control : controls)
                QVERIFY(!label.intersects(control));
        }
        if (zoom > 8)
            return;
        // All of them in view: every station is a marker of its own or counted in a cluster.
        int stations = layer->layout().value("markers").toList().size() - 1; // the user's
        for (const QVariant &c : layer->layout().value("clusters").toList())
            stations += c.toMap().value("count").toInt();
        QCOMPARE(stations, int(newYorkStations().size()));
    }

    void theUsersPairIsNeverCovered_data()
    {
        QTest::addColumn<int>("zoom");
        for (int zoom : {8, 12, 15})
            QTest::addRow("z%d", zoom) << zoom;
    }
    void theUsersPairIsNeverCovered()
    {
        QFETCH(int, zoom);
        // The user stands at The Battery, among New York's stations: the user's marker must
        // look as it does on a map with no station at all.
        const auto userPixels = [&](const QList<StationRow> &rows, const QString &name) {
            auto t = offlineApp();
            if (!t->waitForDepth(1))
                return QImage();
            t->app().locator()->setByHand(40.7006, -74.0142);
            if (!openMap(*t, makeStations(rows, this)))
                return QImage();
            auto *ctl = mapController(*t);
            WebMap *map = ctl->myMap();
            if (!showAt(map, 40.7006, -74.0142, zoom))
                return QImage();
            settle();
            // The opaque dot amid the user's marker, the first marker drawn.
            const QVariantList b = ctl->myGraphicsLayer()
                                       ->layout()
                                       .value("markers")
                                       .toList()
                                       .first()
                                       .toMap()
                                       .value("box")
                                       .toList();
            const QPointF centre((b.at(0).toDouble() + b.at(2).toDouble()) / 2,
                                 (b.at(1).toDouble() + b.at(3).toDouble()) / 2);
            const QImage shot = mapPixels(*t, name);
            const qreal ratio = t->window()->devicePixelRatio();
            return shot.copy(
                QRectF((centre - QPointF(5, 5)) * ratio, QSizeF(10, 10) * ratio).toRect());
        };
        const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-');
        const QImage alone = userPixels({}, QStringLiteral("map-user-alone-") + tag);
        const QImage among =
            userPixels(newYorkStations(), QStringLiteral("map-user-among-stations-") + tag);
        QVERIFY(!alone.isNull() && !among.isNull());
        QCOMPARE(among.size(), alone.size());
        int differing = 0;
        for (int y = 0; y < alone.height(); ++y) {
            for (int x = 0; x < alone.width(); ++x)
                differing += !near(among.pixel(x, y), QColor(alone.pixel(x, y)));
        }
        QVERIFY2(differing == 0, qPrintable(QString::number(differing)));
    }

    void aLabelGivesWayToTheScaleBar()
    {
        auto t = offlineApp();
        QVERIFY(t->waitForDepth(1));
        t->app().locator()->setByHand(40.75, -73.95);
        QVERIFY(openMap(*t, makeStations({{"Under the scale", "40.0", "-73.0", 1}}, this)));
        auto *ctl = mapController(*t);
        GraphicsLayer *layer = ctl->myGraphicsLayer();
        WebMap *map = ctl->myMap();
        QQuickItem *view = t->find(QStringLiteral("myMap"));
        // The station 60 pixels from the left and the foot: its label, 37 pixels below
        // the marker, would lie on the scale bar. A pixel at zoom 12 is 38.219 m.
        const double metres = 38.219;
        const QPointF station = WebMercator::fromGeographic(40.0, -73.0);
        map->centerAt(station + QPointF((view->width() / 2 - 60) * metres,
                                        (view->height() / 2 - 60) * metres));
        map->setLevel(12);
        QVERIFY(waitUntil([&] { return layer->layout().value("zoom").toInt() == 12; }, 5000));
        QVERIFY(
            waitUntil([&] { return layer->layout().value("markers").toList().size() == 2; }, 5000));
        // The user's label only; the station's marker stays.
        QCOMPARE(layer->layout().value("labels").toList().size(), 1);
        QCOMPARE(layer->layout().value("labels").toList().first().toMap().value("index").toInt(),
                 1);
    }

    void atlasSymbolsNeverTouch_data()
    {
        QTest::addColumn<int>("zoom");
        for (int zoom = 6; zoom <= 14; ++zoom)
            QTest::addRow("z%d", zoom) << zoom;
    }
    void atlasSymbolsNeverTouch()
    {
        QFETCH(int, zoom);
        // San Francisco Bay: its currents and tide stations crowd the Golden Gate, and the
        // user is among them, between the Gate and Alcatraz.
        if (!m_atlasApp) {
            m_atlasApp = offlineApp();
            QVERIFY(m_atlasApp->waitForDepth(1));
            m_atlasApp->app().locator()->setByHand(37.815, -122.445);
            QVERIFY(openMap(*m_atlasApp,
                            makeStations({{"San Francisco, California", "37.8063", "-122.4659", 1},
                                          {"Alameda, California", "37.7717", "-122.3000", 2}},
                                         this)));
            m_atlasApp->tap(m_atlasApp->find(QStringLiteral("btAtlas")));
        }
        auto *ctl = mapController(*m_atlasApp);
        WebMap *map = ctl->myMap();
        const int draws = map->atlasDraws();
        QVERIFY(showAt(map, 37.815, -122.445, zoom));
        QVERIFY(waitUntil(
            [&] {
                return map->atlasDraws() > draws &&
                       map->atlasDrawing().value("zoom").toInt() == zoom;
            },
            10000));
        const QVariantMap drawn = map->atlasDrawing();
        QCOMPARE(drawn.value("failed").toString(), QString());
        const auto rect = [](const QVariant &v) {
            const QVariantList b = v.toMap().value("box").toList();
            return QRectF(QPointF(b.at(0).toDouble(), b.at(1).toDouble()),
                          QPointF(b.at(2).toDouble(), b.at(3).toDouble()));
        };
        QList<QRectF> symbols;
        for (const QVariant &v : drawn.value("symbols").toList())
            symbols.append(rect(v));
        // A crowd keeps one of its own at least.
        QVERIFY(!symbols.isEmpty());
        for (int i = 0; i < symbols.size(); ++i) {
            for (int j = i + 1; j < symbols.size(); ++j)
                QVERIFY2(
                    !symbols.at(i).intersects(symbols.at(j)),
                    qPrintable(
                        drawn.value("symbols").toList().at(i).toMap().value("station").toString()));
        }
        // The symbols stand for the stations: only the user's marker and label are left
        // of the graphics, and no symbol covers them.
        const QVariantMap layout = ctl->myGraphicsLayer()->layout();
        QCOMPARE(layout.value("clusters").toList().size(), 0);
        const QVariantList markers = layout.value("markers").toList();
        const QVariantList labels = layout.value("labels").toList();
        QCOMPARE(markers.size(), 1);
        QCOMPARE(labels.size(), 1);
        for (const QRectF &user : {rect(markers.first()), rect(labels.first())}) {
            for (const QRectF &symbol : symbols)
                QVERIFY(!symbol.intersects(user));
        }
        // Nor under the map's controls: the legend among them.
        const QList<QRectF> controls = controlBoxes(layout);
        QVERIFY(controls.size() >= 4);
        for (const QRectF &control : controls) {
            for (const QRectF &symbol : symbols)
                QVERIFY(!symbol.intersects(control));
        }
        if (zoom == 9 || zoom == 12) {
            settle();
            m_atlasApp->grab(QStringLiteral("map-atlas-san-francisco-z%1").arg(zoom));
        }
    }

    void atlasDrawsTheWaterAtTheTimeBarsInstant()
    {
        auto t = offlineApp();
        QVERIFY(t->waitForDepth(1));
        t->app().locator()->setByHand(40.75, -73.95);
        QVERIFY(openMap(*t, makeStations(newYorkStations(), this)));
        auto *ctl = mapController(*t);
        WebMap *map = ctl->myMap();
        QVERIFY(showAt(map, 40.70, -74.00, 11));
        const auto barShown = [&] {
            QQuickItem *bar = t->find(QStringLiteral("timeBar"));
            return bar && bar->isVisible();
        };
        QVERIFY(!barShown());

        t->tap(t->find(QStringLiteral("btAtlas")));
        QVERIFY(waitUntil([&] { return map->atlasDraws() >= 1; }, 10000));
        QVERIFY(barShown());
        QVariantMap drawn = map->atlasDrawing();
        QCOMPARE(drawn.value("failed").toString(), QString());
        QCOMPARE(drawn.value("at").toString(), ctl->atlas()->instant().toString(Qt::ISODate));
        // New York Harbor and the East River: currents, and tide gauges around them.
        QVERIFY2(drawn.value("arrows").toInt() + drawn.value("slack").toInt() >= 5,
                 qPrintable(QString::number(drawn.value("arrows").toInt())));
        QVERIFY(drawn.value("gauges").toInt() >= 3);
        settle();
        t->grab(QStringLiteral("map-atlas-new-york-z11"));

        // A step of the time bar is a new snapshot, of the new instant.
        const int draws = map->atlasDraws();
        t->tap(t->find(QStringLiteral("butNow")));
        ctl->atlas()->step(3);
        QVERIFY(waitUntil(
            [&] {
                return map->atlasDraws() > draws &&
                       map->atlasDrawing().value("at").toString() ==
                           ctl->atlas()->instant().toString(Qt::ISODate);
            },
            10000));

        t->tap(t->find(QStringLiteral("btAtlas")));
        QVERIFY(waitUntil([&] { return !barShown(); }, 5000));
    }

    void touchPansPinchesAndLongPresses()
    {
        auto t = offlineApp();
        QVERIFY(t->waitForDepth(1));
        t->app().locator()->setByHand(47.60, -122.45);
        QVERIFY(openMap(*t, makeStations({}, this)));
        WebMap *map = mapController(*t)->myMap();
        QVERIFY(waitUntil([&] { return map->shownZoom() == 8.0; }, 5000));
        QPointingDevice *finger = QTest::createTouchDevice();
        QQuickWindow *window = t->window();
        const QPoint middle = onScreen(*t, map, 47.60, -122.45);

        // One finger drags the chart along: the centre moves the other way.
        const QPointF before = map->shownCenter();
        QTest::touchEvent(window, finger).press(0, middle);
        for (int k = 1; k <= 10; ++k) {
            QTest::touchEvent(window, finger).move(0, middle + QPoint(-20 * k, 0));
            QTest::qWait(16);
        }
        QTest::touchEvent(window, finger).release(0, middle + QPoint(-200, 0));
        QVERIFY(waitUntil([&] { return map->shownCenter().x() > before.x() + 10000; }, 5000));

        // Two fingers spread apart: closer in.
        const double zoom = map->shownZoom();
        QTest::touchEvent(window, finger)
            .press(0, middle - QPoint(40, 0))
            .press(1, middle + QPoint(40, 0));
        for (int k = 1; k <= 10; ++k) {
            QTest::touchEvent(window, finger)
                .move(0, middle - QPoint(40 + 16 * k, 0))
                .move(1, middle + QPoint(40 + 16 * k, 0));
            QTest::qWait(16);
        }
        QTest::touchEvent(window, finger)
            .release(0, middle - QPoint(200, 0))
            .release(1, middle + QPoint(200, 0));
        QVERIFY(waitUntil([&] { return map->shownZoom() > zoom; }, 5000));

        // A finger held still says "I am here".
        QSignalSpy picked(map, &WebMap::positionPicked);
        const QPoint spot = middle + QPoint(60, 40);
        QTest::touchEvent(window, finger).press(0, spot);
        QTest::qWait(1200);
        QTest::touchEvent(window, finger).release(0, spot);
        QVERIFY(waitUntil([&] { return picked.size() == 1; }, 5000));
    }

    void longPressOnAStationShowsItsCardAndTheCardFollowsTheTimeBar()
    {
        auto t = offlineApp();
        QVERIFY(t->waitForDepth(1));
        t->app().locator()->setByHand(40.75, -73.95);
        t->app().displayPrefs()->setDistance(QStringLiteral("km"));
        t->app().displayPrefs()->setClock(QStringLiteral("24"));
        // A current with a second bin at its place, and a tide station across the harbour.
        const QString hellGate = QStringLiteral("Hell Gate, Astoria, New York Current");
        ObservableList *stations =
            makeStations({{hellGate, "40.7783", "-73.9383", 2},
                          {"The Battery, New York Harbor, New York", "40.7005", "-74.0142", 5}},
                         this);
        QObject *current = stations->shown().first();
        current->setProperty("StationType", QStringLiteral("Curr"));
        QVERIFY(openMap(*t, stations));
        auto *ctl = mapController(*t);
        WebMap *map = ctl->myMap();
        StationCard *card = ctl->card();
        QVERIFY(showAt(map, 40.74, -73.97, 12));
        QPointingDevice *finger = QTest::createTouchDevice();
        QQuickWindow *window = t->window();
        const auto longPress = [&](QPoint at) {
            QTest::touchEvent(window, finger).press(0, at);
            QTest::qWait(1200);
            QTest::touchEvent(window, finger).release(0, at);
        };
        const auto answered = [&] { return !card->next().isEmpty(); };

        QSignalSpy picked(map, &WebMap::positionPicked);
        QSignalSpy pushes(&t->app(), &Marlune::pushRequested);
        // On its label, below the marker.
        longPress(onScreen(*t, map, 40.7783, -73.9383) + QPoint(0, 37));
        QVERIFY(waitUntil([&] { return card->isShown() && answered(); }, 10000));
        QCOMPARE(picked.size(), 0);
        QCOMPARE(pushes.size(), 0);
        QCOMPARE(card->name(), hellGate);
        QCOMPARE(card->kind(), QStringLiteral("Current"));
        // Hell Gate is in the map's upper half: the card opens at its foot.
        QVERIFY(ctl->cardBelow());
        // 3.30 km at 017° true by a flat-earth reckoning over these 3 km.
        QCOMPARE(card->distance(), QStringLiteral("3 km 017°"));
        QVERIFY2(card->now().contains(QStringLiteral("knots")) ||
                     card->now() == QStringLiteral("Slack water"),
                 qPrintable(card->now()));
        // The other depth is in the card, not on the map.
        QCOMPARE(card->bins().size(), 1);
        QCOMPARE(card->bins().first().toMap().value("name").toString(), hellGate + " (bin 6)");
        QVERIFY(t->find(QStringLiteral("lblCardBin0")));
        settle();
        t->grab(QStringLiteral("map-station-card-current"));

        // The card shows the time bar's instant: a day later the next event is another.
        t->tap(t->find(QStringLiteral("btAtlas")));
        QVERIFY(waitUntil([&] { return map->atlasDraws() >= 1; }, 10000));
        const QString before = card->next();
        const int reach = ctl->atlas()->reachMinutes() / ctl->atlas()->stepMinutes();
        ctl->atlas()->step(reach);
        QVERIFY(waitUntil([&] { return answered() && card->next() != before; }, 10000));
        // New York's station on the machine's New York clock: no zone named, 24 hours.
        const QString at =
            ctl->atlas()->instant().toLocalTime().toString(QStringLiteral("ddd HH:mm"));
        QCOMPARE(card->when(), at);
        ctl->card()->close();

        // Where a symbol of the atlas stands in the window, if it is drawn.
        const auto symbolAt = [&](const std::function<bool(const QString &)> &wanted,
                                  QString *name = nullptr) -> std::optional<QPoint> {
            for (const QVariant &v : map->atlasDrawing().value("symbols").toList()) {
                const QVariantMap m = v.toMap();
                if (!wanted(m.value("station").toString()))
                    continue;
                if (name)
                    *name = m.value("station").toString();
                const QVariantList b = m.value("box").toList();
                const QPointF centre((b.at(0).toDouble() + b.at(2).toDouble()) / 2,
                                     (b.at(1).toDouble() + b.at(3).toDouble()) / 2);
                return t->find(QStringLiteral("myMap"))->mapToScene(centre).toPoint();
            }
            return std::nullopt;
        };
        const auto atlasAt = [&](double lat, double lon, int zoom) {
            const int draws = map->atlasDraws();
            return showAt(map, lat, lon, zoom) &&
                   waitUntil(
                       [&] {
                           return map->atlasDraws() > draws &&
                                  map->atlasDrawing().value("zoom").toInt() == zoom;
                       },
                       10000);
        };

        // The tide station: its height and which way it goes, here at the atlas's instant.
        // Close in, where no stronger current nearby stands for the harbour.
        QVERIFY(atlasAt(40.7015, -74.0142, 16));
        const auto battery = symbolAt(
            [](const QString &n) { return n == u"The Battery, New York Harbor, New York"; });
        QVERIFY(battery);
        longPress(*battery);
        QVERIFY(waitUntil([&] { return card->isShown() && answered(); }, 10000));
        QCOMPARE(card->kind(), QStringLiteral("Tide"));
        QVERIFY(!ctl->cardBelow());
        QVERIFY2(card->now().endsWith(QStringLiteral("rising")) ||
                     card->now().endsWith(QStringLiteral("falling")),
                 qPrintable(card->now()));
        QVERIFY(card->bins().isEmpty());
        QCOMPARE(card->when(), at);
        QVERIFY2(card->next().startsWith(QStringLiteral("Next: High ")) ||
                     card->next().startsWith(QStringLiteral("Next: Low ")),
                 qPrintable(card->next()));
        t->tap(t->find(QStringLiteral("butCardClose")));
        QVERIFY(!card->isShown());

        // Any station the atlas draws has its card, listed or not, and the press sets no
        // position: here one of the harbour's currents that the list leaves out.
        QVERIFY(atlasAt(40.74, -73.97, 12));
        QString other;
        const auto unlisted = symbolAt(
            [&](const QString &n) {
                return n != hellGate && n.endsWith(QLatin1String("Current")) &&
                       !n.startsWith(QLatin1String("The Battery, New York Harbor"));
            },
            &other);
        QVERIFY(unlisted);
        longPress(*unlisted);
        QVERIFY(waitUntil([&] { return card->isShown() && answered(); }, 10000));
        QCOMPARE(card->name(), other);
        QCOMPARE(card->kind(), QStringLiteral("Current"));
        QCOMPARE(picked.size(), 0);
        t->tap(t->find(QStringLiteral("butCardClose")));
        // The map grows back over the time bar's place: positions are read afresh.
        const QRectF withBar = map->shownExtent();
        t->tap(t->find(QStringLiteral("btAtlas")));
        QVERIFY(waitUntil([&] { return map->shownExtent() != withBar; }, 5000));
        settle();

        // Elsewhere a long press still says where the user is, and a tap still opens.
        longPress(onScreen(*t, map, 40.74, -73.90));
        QVERIFY(waitUntil([&] { return picked.size() == 1; }, 5000));
        QVERIFY(!card->isShown());
        QTest::touchEvent(window, finger).press(0, onScreen(*t, map, 40.7005, -74.0142));
        QTest::touchEvent(window, finger).release(0, onScreen(*t, map, 40.7005, -74.0142));
        QVERIFY(waitUntil([&] { return pushes.size() == 1; }, 5000));
        QCOMPARE(pushes.first().at(0).toString(), QStringLiteral("MarluneDetailView1"));
    }

    void longPressReportsThePositionUnderTheFinger()
    {
        auto t = offlineApp();
        QVERIFY(t->waitForDepth(1));
        t->app().setPosition(47.60, -122.45);
        QVERIFY(openMap(*t, makeStations({}, this)));
        WebMap *map = mapController(*t)->myMap();
        QVERIFY(waitUntil([&] { return map->shownZoom() == 8.0; }, 5000));
        QSignalSpy picked(map, &WebMap::positionPicked);
        QTest::mouseClick(t->window(), Qt::RightButton, {}, onScreen(*t, map, 47.30, -122.80));
        QVERIFY(waitUntil([&] { return picked.size() == 1; }, 5000));
        // A pixel at zoom 8 is some 400 m here.
        QVERIFY(std::abs(picked.first().at(0).toDouble() - 47.30) < 0.01);
        QVERIFY(std::abs(picked.first().at(1).toDouble() + 122.80) < 0.01);
        // Distances are measured from there now.
        QCOMPARE(t->app().locator()->kind(), Locator::HandSet);
        QVERIFY(std::abs(t->app().lat() - 47.30) < 0.01);
        QVERIFY(std::abs(t->app().lon() + 122.80) < 0.01);
    }
};

MARLUNE_TEST_MAIN(TestMapBasemap)
#include "tst_map_basemap.moc"
