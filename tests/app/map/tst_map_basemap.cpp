// The station map with no network: the bundled basemap from the real tide server under
// online tiles that cannot be reached, the button that shows every station, the chooser
// for a tap on a pile of stations, and the long press that says where the user is.
#include "banner/TidedProcess.h"
#include "map/StationFixture.h"
#include "map/TileServer.h"
#include "platform/WebMercator.h"
#include "services/Locator.h"
#include "support/TestApp.h"
#include "support/TestMain.h"
#include "support/WaitUntil.h"
#include "views/TideListMapViewController.h"

#include <QImage>
#include <QSignalSpy>
#include <QTest>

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
    void cleanupTestCase() { m_tided.reset(); }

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
        QTest::newRow("Hawaii z7")
            << "map-basemap-hawaii-z7" << 20.6 << -157.4 << 7 << QPointF(19.6, -155.5) // Mauna Loa
            << QPointF(22.5, -158.5); // north of Oahu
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
        t->app().setPosition(25.79, -80.22); // Miami: no New York station in sight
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

    void tapOnAPileOffersItsStationsAndOpensTheChosenOne()
    {
        auto t = offlineApp();
        QVERIFY(t->waitForDepth(1));
        t->app().setPosition(40.75, -73.95);
        ObservableList *stations = makeStations(newYorkStations(), this);
        QObject *hellGate = nullptr;
        for (QObject *s : stations->shown()) {
            if (s->property("StationDescription").toString().startsWith(QLatin1String("Hell Gate")))
                hellGate = s;
        }
        QVERIFY(hellGate);
        hellGate->setProperty("StationType", QStringLiteral("Curr")); // a current station
        QVERIFY(openMap(*t, stations));
        auto *ctl = mapController(*t);
        WebMap *map = ctl->myMap();
        QVERIFY(showAt(map, 40.779, -73.934, 10));

        QSignalSpy pushes(&t->app(), &Marlune::pushRequested);
        // Beside the two pins, which at this zoom are six pixels apart: a finger there
        // covers both, though the point itself misses them by a few pixels.
        const QPoint pile = onScreen(*t, map, 40.779, -73.934) + QPoint(32, -18);
        QTest::mouseClick(t->window(), Qt::LeftButton, {}, pile);
        QVERIFY(waitUntil([&] { return ctl->pile().size() == 2; }, 5000));
        QCOMPARE(pushes.size(), 0);
        QQuickItem *chooser = t->find(QStringLiteral("pileRow0"));
        QVERIFY(chooser);
        const QVariantMap first = ctl->pile().at(0).toMap();
        const QVariantMap second = ctl->pile().at(1).toMap();
        QCOMPARE(first.value("name").toString(), QStringLiteral("Hell Gate, East River, New York"));
        QCOMPARE(first.value("icon").toString(), QStringLiteral("currenticon.png"));
        QCOMPARE(second.value("name").toString(),
                 QStringLiteral("Wards Island, East River, New York"));
        QCOMPARE(second.value("icon").toString(), QStringLiteral("tideicon.png"));
        settle();
        t->grab(QStringLiteral("map-basemap-pile-chooser"));

        t->tap(t->find(QStringLiteral("pileRow0")));
        QVERIFY(waitUntil([&] { return pushes.size() == 1; }, 5000));
        QCOMPARE(pushes.first().at(0).toString(), QStringLiteral("MarluneDetailView1"));
        QCOMPARE(pushes.first().at(1).value<QObject *>(), hellGate);
        QVERIFY(ctl->pile().isEmpty());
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
