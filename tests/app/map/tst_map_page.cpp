// The station map in the running app: the page draws the graphics layer over tiles
// from a loopback tile server, and a tap on the page opens the station.
#include "comps/TideState.h"
#include "map/StationFixture.h"
#include "map/TileServer.h"
#include "platform/WebMercator.h"
#include "services/DisplayPrefs.h"
#include "services/Locator.h"
#include "support/TestApp.h"
#include "support/TestMain.h"
#include "support/WaitUntil.h"
#include "views/TideListMapViewController.h"
#include "views/TideListViewController.h"

#include <QElapsedTimer>
#include <QJSValue>
#include <QPointer>
#include <QSignalSpy>
#include <QTimer>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

/** Stands in for the banner strip's web view. */
class BannerProbe : public QObject
{
    Q_OBJECT
public:
    int reloads = 0;
    Q_INVOKABLE void reload() { ++reloads; }
};

TideListMapViewController *mapController(const TestApp &t)
{
    return qobject_cast<TideListMapViewController *>(t.controller());
}

/** Opens the map over @p stations and waits until the page has drawn every graphic. */
bool openMap(TestApp &t, ObservableList *stations)
{
    t.app().push(QStringLiteral("TideListMapView"), QVariant::fromValue<QObject *>(stations));
    if (!t.waitForDepth(2))
        return false;
    TideListMapViewController *ctl = mapController(t);
    if (!ctl)
        return false;
    GraphicsLayer *layer = ctl->myGraphicsLayer();
    return waitUntil([&] {
        return ctl->myMap()->isLoaded() && layer->count() > 0 &&
               layer->drawnCount() == layer->count();
    });
}

/** Runs the event loop for @p ms, so that the page can paint what it has. */
void settle(int ms)
{
    waitUntil([] { return false; }, ms);
}

/** Waits until @p tiles has answered @p count tiles and the page has had time to show them. */
void waitForTiles(const TileServer &tiles, int count)
{
    waitUntil([&] { return tiles.served() >= count; }, 10000);
    settle(400);
}

/** Where a position shows in the window while the map is centred on @p centre at @p zoom. */
QPoint screenPoint(const TestApp &t, QPointF centre, double zoom, double lat, double lon)
{
    const double metresPerPixel =
        2 * std::numbers::pi * WebMercator::kRadius / (256 * std::exp2(zoom));
    const QPointF p = WebMercator::fromGeographic(lat, lon);
    QQuickItem *map = t.find(QStringLiteral("myMap"));
    const QPointF middle = map->mapToScene(QPointF(map->width() / 2, map->height() / 2));
    return (middle +
            QPointF((p.x() - centre.x()) / metresPerPixel, (centre.y() - p.y()) / metresPerPixel))
        .toPoint();
}

void click(const TestApp &t, QPoint at)
{
    QTest::mouseClick(t.window(), Qt::LeftButton, {}, at);
}

/** From a station's point to a spot inside its marker, which is centred on the point. */
const QPoint kPinBody(0, -8);

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

} // namespace

class TestMapPage : public QObject
{
    Q_OBJECT

    TileServer m_tiles;

    /** The app with its map tiles from the loopback server. */
    std::function<void(Settings &)> loopbackTiles()
    {
        return [this](Settings &s) {
            s.mapTiles = m_tiles.urlTemplate();
            s.mapAttribution = QStringLiteral("Test tiles © Marlune");
        };
    }

private slots:
    void initTestCase() { QVERIFY(m_tiles.start()); }
    void init() { m_tiles.setFailRule({}); }

    void drawsFloridaAndReturnsFromTheDetailUnchanged()
    {
        TestApp t(loopbackTiles());
        QVERIFY(t.waitForDepth(1));
        t.app().locator()->setByHand(25.79, -80.22); // the user is in Miami
        BannerProbe banner;
        t.app().setBannerView(&banner);
        ObservableList *florida = makeStations(floridaStations(), this);
        QVERIFY(openMap(t, florida));
        TideListMapViewController *ctl = mapController(t);
        WebMap *map = ctl->myMap();
        QCOMPARE(ctl->myGraphicsLayer()->drawnCount(), 2 + 2 * int(floridaStations().size()));
        QCOMPARE(banner.reloads, 1);

        // Centred on the user at level 8, as the page shows it.
        QVERIFY(waitUntil([&] { return map->shownZoom() == 8.0; }, 5000));
        QVERIFY(QLineF(map->shownCenter(), WebMercator::fromGeographic(25.79, -80.22)).length() <
                700);
        QCOMPARE(t.find(QStringLiteral("title"))->property("text").toString(),
                 QStringLiteral("Tide Map"));
        QVERIFY(t.find(QStringLiteral("backBtn")));
        waitForTiles(m_tiles, 12);
        t.grab(QStringLiteral("map-florida"));

        // A tap on Naples' marker opens Naples, the very record of the list.
        QSignalSpy pushes(&t.app(), &Marlune::pushRequested);
        QPointer<QQuickItem> view = t.currentView();
        const QPointF centre = map->shownCenter();
        click(t, screenPoint(t, centre, 8, 26.1317, -81.8075) + kPinBody);
        QVERIFY(t.waitForDepth(3));
        QCOMPARE(pushes.size(), 1);
        QCOMPARE(pushes.first().at(0).toString(), QStringLiteral("MarluneDetailView1"));
        QObject *naples = pushes.first().at(1).value<QObject *>();
        QVERIFY(naples);
        QCOMPARE(naples->property("StationDescription").toString(),
                 QStringLiteral("Naples, Gulf of Mexico, Florida"));
        QVERIFY(florida->shown().contains(naples));

        // Back from the detail: the same view, graphics and extent; the banner reloads.
        const int graphics = ctl->myGraphicsLayer()->count();
        const int reloads = banner.reloads;
        t.app().pop();
        QVERIFY(t.waitForDepth(2));
        QCOMPARE(t.currentView(), view.data());
        QCOMPARE(mapController(t), ctl);
        QCOMPARE(banner.reloads, reloads + 1);
        QCOMPARE(ctl->myGraphicsLayer()->count(), graphics);
        QCOMPARE(map->shownCenter(), centre);
        QCOMPARE(map->shownZoom(), 8.0);
        settle(300);
        t.grab(QStringLiteral("map-florida-return"));

        // The back button takes the map and its web view away.
        QPointer<QQuickItem> web = t.find(QStringLiteral("myMap"));
        t.tap(t.find(QStringLiteral("backBtn")));
        QVERIFY(t.waitForDepth(1));
        QTRY_VERIFY(web.isNull());
        t.app().setBannerView(nullptr);
    }

    // The scale speaks the Distance setting's unit; its length agrees with the Web Mercator
    // ground resolution at the centre, by hand: 156543.03 m * cos(25.79°) / 2^8 a pixel.
    void scaleFollowsTheDistanceSetting()
    {
        TestApp t(loopbackTiles());
        QVERIFY(t.waitForDepth(1));
        t.app().locator()->setByHand(25.79, -80.22); // the user is in Miami
        ObservableList *florida = makeStations(floridaStations(), this);
        QVERIFY(openMap(t, florida));
        WebMap *map = mapController(t)->myMap();
        QVERIFY(waitUntil([&] { return map->shownZoom() == 8.0; }, 5000));
        QQuickItem *page = t.find(QStringLiteral("myMap"));
        QVERIFY(page);
        const double metresPerPixel = 156543.03 * std::cos(25.79 * std::numbers::pi / 180) / 256;
        const std::pair<const char *, double> units[] = {
            {"nm", 1852}, {"km", 1000}, {"mi", 1609.344}};
        for (const auto &[unit, metres] : units) {
            t.app().displayPrefs()->setDistance(QString::fromLatin1(unit));
            // The page's title carries the answer, marked with the unit asked for.
            const QString mark = QStringLiteral("scale-%1:").arg(QLatin1String(unit));
            QMetaObject::invokeMethod(
                page, "runJavaScript",
                Q_ARG(QString, QStringLiteral("setTimeout(() => { const s = document.querySelector("
                                              "'.leaflet-control-scale-line'); document.title = "
                                              "'%1' + s.textContent + '|' + s.style.width }, 200)")
                                   .arg(mark)),
                Q_ARG(QJSValue, QJSValue()));
            QVERIFY(waitUntil([&] { return page->property("title").toString().startsWith(mark); },
                              5000));
            const QStringList shown =
                page->property("title").toString().mid(mark.size()).split(u'|');
            QVERIFY2(shown[0].endsWith(u' ' + QLatin1String(unit)), qPrintable(shown[0]));
            const double length = shown[0].section(u' ', 0, 0).toDouble() * metres;
            const double pixels = shown[1].chopped(2).toDouble();
            QVERIFY2(std::abs(length / pixels / metresPerPixel - 1) < 0.01,
                     qPrintable(shown.join(u' ')));
        }
    }

    void mapButtonPlacesOnlyTheFilteredStations()
    {
        TestApp t(loopbackTiles());
        QVERIFY(t.waitForDepth(1));
        TideState florida(QStringLiteral("Florida"));
        t.app().push(QStringLiteral("TideListView"), QVariant::fromValue<QObject *>(&florida));
        QVERIFY(t.waitForDepth(2));
        auto *list = qobject_cast<TideListViewController *>(t.controller());
        QVERIFY(list);
        QVERIFY(waitUntil([&] { return list->stationItems()->count() > 0; }));
        list->setSearchText(QStringLiteral("Key"));
        list->filter();
        ObservableList *items = list->stationItems();
        QVERIFY(items->count() > 0);
        QVERIFY(items->count() < items->source().size());

        t.tap(t.find(QStringLiteral("butMap")));
        QVERIFY(t.waitForDepth(3));
        TideListMapViewController *ctl = mapController(t);
        QVERIFY(ctl);
        GraphicsLayer *layer = ctl->myGraphicsLayer();
        QVERIFY(
            waitUntil([&] { return layer->count() > 0 && layer->drawnCount() == layer->count(); }));
        QCOMPARE(ctl->stationItems(), items);

        // One pair per shown station, in the list's order (the shipped stand-in position
        // places no user's pair).
        QStringList placed;
        for (int i = 0; i < layer->count(); i += 2)
            placed << layer->graphics().at(i).attributes.value("StationID").toString();
        QStringList shown;
        for (const QObject *station : items->shown())
            shown << station->property("StationDescription").toString();
        QCOMPARE(placed, shown);
        for (const QString &name : placed)
            QVERIFY2(name.contains(QLatin1String("Key"), Qt::CaseInsensitive), qPrintable(name));
        settle(800);
        t.grab(QStringLiteral("map-florida-keys"));
    }

    void tapsOnYourLocationOpenNothing()
    {
        TestApp t(loopbackTiles());
        QVERIFY(t.waitForDepth(1));
        t.app().setPosition(28.0, -81.5); // inland: no station near
        QVERIFY(openMap(t, makeStations(floridaStations(), this)));
        WebMap *map = mapController(t)->myMap();
        QVERIFY(waitUntil([&] { return map->shownZoom() == 8.0; }, 5000));
        QSignalSpy pushes(&t.app(), &Marlune::pushRequested);
        const QPoint marker = screenPoint(t, map->shownCenter(), 8, 28.0, -81.5);
        click(t, marker);                     // the marker
        click(t, marker + QPoint(0, 37));     // its label
        click(t, marker + QPoint(-150, -90)); // the basemap
        settle(500);
        QCOMPARE(pushes.size(), 0);
        QCOMPARE(t.depth(), 2);
    }

    void noPositionShowsTheContiguousUnitedStates()
    {
        TestApp t(loopbackTiles());
        QVERIFY(t.waitForDepth(1));
        t.app().setPosition(kNaN, kNaN);
        QVERIFY(openMap(t, makeStations(floridaStations(), this)));
        TideListMapViewController *ctl = mapController(t);
        QCOMPARE(ctl->myGraphicsLayer()->count(), 2 * int(floridaStations().size()));
        QVERIFY(!ctl->myMap()->isCentred());
        // Whatever zoom fits the country into the window; its middle is Kansas.
        QVERIFY(waitUntil([&] { return ctl->myMap()->shownZoom() >= 0; }, 5000));
        QVERIFY(ctl->myMap()->shownZoom() < 6);
        const QPointF kansas = WebMercator::fromGeographic(38.5, -96.0);
        QVERIFY(QLineF(ctl->myMap()->shownCenter(), kansas).length() < 600000);
        waitForTiles(m_tiles, 6);
        t.grab(QStringLiteral("map-no-position"));
    }

    void failingTilesLeaveTheMarkersUsable_data()
    {
        QTest::addColumn<bool>("tileServer");
        QTest::newRow("every other tile 404") << true;
        QTest::newRow("no tile server") << false;
    }
    void failingTilesLeaveTheMarkersUsable()
    {
        QFETCH(bool, tileServer);
        m_tiles.setFailRule([](int, int x, int y) { return (x + y) % 2 == 0; });
        TestApp t([&](Settings &s) {
            s.mapTiles = tileServer ? m_tiles.urlTemplate()
                                    : QStringLiteral("http://127.0.0.1:9/{z}/{x}/{y}.png");
        });
        QVERIFY(t.waitForDepth(1));
        t.app().locator()->setByHand(25.79, -80.22);
        QVERIFY(openMap(t, makeStations(floridaStations(), this)));
        WebMap *map = mapController(t)->myMap();
        QVERIFY(waitUntil([&] { return map->shownZoom() == 8.0; }, 5000));
        settle(500);
        if (tileServer)
            t.grab(QStringLiteral("map-failing-tiles"));
        QSignalSpy pushes(&t.app(), &Marlune::pushRequested);
        click(t, screenPoint(t, map->shownCenter(), 8, 26.1317, -81.8075) + kPinBody);
        QVERIFY(t.waitForDepth(3));
        QCOMPARE(pushes.first().at(1).value<QObject *>()->property("StationDescription").toString(),
                 QStringLiteral("Naples, Gulf of Mexico, Florida"));
    }
};

MARLUNE_TEST_MAIN(TestMapPage)
#include "tst_map_page.moc"
