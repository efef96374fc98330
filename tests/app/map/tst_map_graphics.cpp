// What the station map places on its graphics layer and what a tap opens, without a browser.
#include "Marlune.h"
#include "comps/DBHelper.h"
#include "map/StationFixture.h"
#include "platform/WebMercator.h"
#include "services/Locator.h"
#include "support/TestApp.h"
#include "views/TideListMapViewController.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <limits>

namespace {

// Stands for a missing coordinate in the tests that pass setPosition() a place with no latitude,
// no longitude or neither.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

/** One graphic in a line: "marker <picture> <StationID>" or "label <text> <StationID>", "+tap". */
QString describe(const Graphic &g)
{
    // The symbol is a variant. A picture marker is tried first, and whatever is not one is read as
    // text, so a graphic holding a third kind of symbol would make std::get throw instead of being
    // described wrongly.
    QString what;
    if (const auto *picture = std::get_if<PictureMarkerSymbol>(&g.symbol))
        what = QStringLiteral("marker ") + picture->source.fileName();
    else
        what = QStringLiteral("label ") + std::get<TextSymbol>(g.symbol).text;
    // Only a graphic that carries a StationID gets the bracketed part. The user's own marker and
    // label have none, which is how the expected lists tell them from a station's.
    if (g.attributes.contains(QStringLiteral("StationID")))
        what += QStringLiteral(" [") + g.attributes.value(QStringLiteral("StationID")).toString() +
                QStringLiteral("]");
    return g.takesTaps ? what + QStringLiteral(" +tap") : what;
}

// Keeps the layer's order, so comparing the whole list checks which graphics exist, their order
// and whether each takes taps, all at once.
QStringList describe(const GraphicsLayer *layer)
{
    QStringList out;
    for (const Graphic &g : layer->graphics())
        out << describe(g);
    return out;
}

/** A station's pair as describe() writes it. */
QStringList pair(const QString &description)
{
    // "Virginia Key, Florida" gives "marker tidemarker.png [Virginia Key, Florida] +tap" and
    // "label Virginia K [Virginia Key, Florida] +tap": the label text is cut at ten characters,
    // the key is not. The picture is fixed, so this fits stations drawn with the tide marker and
    // not those of type "Curr".
    const QString id = QStringLiteral(" [") + description + QStringLiteral("] +tap");
    return {QStringLiteral("marker tidemarker.png") + id,
            QStringLiteral("label ") + description.left(10) + id};
}

// Neither entry has a bracket or "+tap", so an exact match also proves that the user's graphics
// carry no StationID and take no taps.
const QStringList kUserPair{QStringLiteral("marker currentlocation.png"),
                            QStringLiteral("label Your location")};

/** Stands in for the banner strip's web view. */
class BannerProbe : public QObject
{
    Q_OBJECT
public:
    // Counts the calls to reload(). Q_INVOKABLE puts that method in the meta-object, where it can
    // be called by name through a plain QObject pointer.
    int reloads = 0;
    Q_INVOKABLE void reload() { ++reloads; }
};

} // namespace

// Each test hands a station list to a map controller, reports the page as loaded and then reads
// the graphics layer, the map's view or the pushRequested signals of the application object. With
// a known position the user's marker and label are graphics 0 and 1, and stations follow in list
// order, marker at the even index and label at the odd one; the literal indices in the tests rest
// on this. Most tests share one application object, so whatever a test changes on it must be
// undone or set again by init().
class TestMapGraphics : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Declared between the directory and the application on purpose of lifetime: members are
    // destroyed in reverse order, so the application goes first, then the services it was built
    // with, then the directory.
    std::unique_ptr<AppServices> m_services;
    std::unique_ptr<Marlune> m_app;

    /** A map controller of the test's application object. */
    std::unique_ptr<TideListMapViewController> mapController()
    {
        // Neither gives the controller a list nor loads its page; tests of the state before
        // loading start from here. The controller gets a bare pointer to the application, so it
        // must not outlive m_app.
        auto ctl = std::make_unique<TideListMapViewController>();
        ctl->setApp(m_app.get());
        return ctl;
    }

    /** A map over @p list whose page has just reported its load. */
    std::unique_ptr<TideListMapViewController> loadedMap(ObservableList *list)
    {
        // The argument has to be set before pageLoaded(), because the controller takes it up at
        // that moment. The list is wrapped as a plain QObject pointer, the type the variant then
        // holds.
        auto ctl = mapController();
        ctl->setArgument(QVariant::fromValue<QObject *>(list));
        ctl->myMap()->pageLoaded();
        return ctl;
    }

private slots:
    // Qt Test runs this once before the first test. The settings are made from the temporary
    // directory's path.
    void initTestCase()
    {
        const Settings settings = testSettings(m_dir.path());
        m_services = std::make_unique<AppServices>(settings);
        m_app = std::make_unique<Marlune>(settings, *m_services);
    }
    // Runs before every test and every data row. It puts the shared application back in Miami,
    // which matters after the rows that set a NaN position.
    void init() { m_app->setPosition(25.79, -80.22); }

    void webMercator_data()
    {
        // Degrees go in, Web Mercator metres come out. Longitude scales evenly: 180° is π ×
        // 6378137 = 20037508.343, and 90° W is half of that, negative. Latitude is stretched: 45°
        // N is 6378137 × ln(tan 67.5°) = 5621521.486, not a quarter of the world's width.
        QTest::addColumn<double>("lat");
        QTest::addColumn<double>("lon");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::newRow("origin") << 0.0 << 0.0 << 0.0 << 0.0;
        QTest::newRow("antimeridian") << 0.0 << 180.0 << 20037508.343 << 0.0;
        QTest::newRow("45N 90W") << 45.0 << -90.0 << -10018754.171 << 5621521.486;
        QTest::newRow("Miami") << 25.79 << -80.22 << -8930049.551 << 2973094.706;
        QTest::newRow("south") << -33.9 << 151.2 << 16831507.008 << -4015382.360;
    }
    void webMercator()
    {
        QFETCH(double, lat);
        QFETCH(double, lon);
        QFETCH(double, x);
        QFETCH(double, y);
        const QPointF p = WebMercator::fromGeographic(lat, lon);
        // The expected values are rounded to a millimetre, so a centimetre of slack is allowed. On
        // failure the computed value is printed with three decimals to set beside the table.
        QVERIFY2(std::abs(p.x() - x) < 0.01, qPrintable(QString::number(p.x(), 'f', 3)));
        QVERIFY2(std::abs(p.y() - y) < 0.01, qPrintable(QString::number(p.y(), 'f', 3)));
    }

    void placesUserThenShownStationsInOrder()
    {
        // The last number of each row decides its place in the list, not the order of adding: 4,
        // 128, 490 gives Virginia Key, Key West, Pensacola.
        ObservableList *list = makeStations({{"Pensacola, Florida", "30.4044", "-87.2112", 490},
                                             {"Virginia Key, Florida", "25.7317", "-80.1617", 4},
                                             {"Key West, Florida", "24.5550", "-81.8083", 128},
                                             {"Naples, Florida", "26.1317", "-81.8075", 102}},
                                            this);
        // The station list's search: only what passes is on the map.
        list->setFilter([](const QObject *r) {
            // Returning true keeps a station. Naples, whose 102 would put it second, is turned
            // away and must get no graphics.
            return !r->property("StationDescription")
                        .toString()
                        .startsWith(QLatin1String("Naples"));
        });
        list->refresh();
        auto ctl = loadedMap(list);
        QCOMPARE(ctl->stationItems(), list);

        // Two graphics for the user and two for each of the three stations that pass the filter,
        // eight in all.
        const QStringList expected = kUserPair + pair("Virginia Key, Florida") +
                                     pair("Key West, Florida") + pair("Pensacola, Florida");
        QCOMPARE(describe(ctl->myGraphicsLayer()), expected);

        // Each pair shares its point; the user's is the shared position.
        const QList<Graphic> &g = ctl->myGraphicsLayer()->graphics();
        const QPointF miami = WebMercator::fromGeographic(25.79, -80.22);
        QCOMPARE(g.at(0).point, miami);
        QCOMPARE(g.at(1).point, miami);
        QCOMPARE(g.at(2).point, WebMercator::fromGeographic(25.7317, -80.1617));
        QCOMPARE(g.at(3).point, g.at(2).point);

        // Centred on the user at level 8, and shown.
        WebMap *map = ctl->myMap();
        QVERIFY(map->isCentred());
        QCOMPARE(map->center(), miami);
        QCOMPARE(map->level(), 8);
        QVERIFY(map->isVisible());

        // The page reports its load once; a second report places nothing more.
        map->pageLoaded();
        QCOMPARE(ctl->myGraphicsLayer()->count(), expected.size());
    }

    // Both rows use the same coordinates and differ only in whether the position was set by hand.
    // This shows that the map goes by where the position came from, not by comparing it with the
    // shipped numbers.
    void shippedStandInIsNoPositionAndTheMapOpensOnTheStations_data()
    {
        QTest::addColumn<bool>("byHand");
        QTest::newRow("shipped stand-in") << false;
        QTest::newRow("the same place set by hand") << true;
    }
    void shippedStandInIsNoPositionAndTheMapOpensOnTheStations()
    {
        QFETCH(bool, byHand);
        // A fresh install: the stored position is the shipped one, no fix has replaced it.
        QTemporaryDir dir;
        // Uses its own directory, services and application, so no position or preference left in
        // the shared ones can reach this test, and setting a position by hand here does not reach
        // the others.
        const Settings settings = testSettings(dir.path());
        AppServices services(settings);
        Marlune app(settings, services);
        {
            // The preference defaults of a first start (the home view writes them).
            DBHelper db(settings.storageDir);
            // The preferences are written, and the DBHelper is gone at the end of the block,
            // before locate() is called.
            db.setUserPref(QStringLiteral("UserLat"), QStringLiteral("25.79"));
            db.setUserPref(QStringLiteral("UserLon"), QStringLiteral("-80.22"));
        }
        app.locator()->locate(QStringLiteral("false"));
        QCOMPARE(app.locator()->kind(), Locator::Default);
        // Sets the very coordinates the application already has, so the place stays put and only
        // its standing changes.
        if (byHand)
            app.locator()->setByHand(app.lat(), app.lon());
        const QPointF standIn = WebMercator::fromGeographic(app.lat(), app.lon());

        // Declared after the application, so it is destroyed before it.
        TideListMapViewController ctl;
        ctl.setApp(&app);
        ctl.setArgument(QVariant::fromValue<QObject *>(
            makeStations({{"San Francisco, California", "37.8063", "-122.4659", 1},
                          {"Alameda, California", "37.7717", "-122.3000", 2}},
                         this)));
        ctl.myMap()->pageLoaded();
        const QStringList stations =
            pair("San Francisco, California") + pair("Alameda, California");
        WebMap *map = ctl.myMap();
        if (byHand) {
            QCOMPARE(describe(ctl.myGraphicsLayer()), kUserPair + stations);
            QCOMPARE(map->center(), standIn);
            QCOMPARE(map->level(), 8);
            return;
        }
        QCOMPARE(describe(ctl.myGraphicsLayer()), stations);
        QVERIFY(!map->isCentred());
        const QVariantList fit = map->pageView().value("fit").toList();
        QCOMPARE(fit.size(), 4);
        // The four values are west, south, east and north. Since y grows northwards in Web
        // Mercator, the rectangle's first corner is the south-west one.
        const QRectF shown(QPointF(fit.at(0).toDouble(), fit.at(1).toDouble()),
                           QPointF(fit.at(2).toDouble(), fit.at(3).toDouble()));
        // This point lies between the two stations in both latitude and longitude, so a fit around
        // them must hold it, while Miami must fall outside.
        QVERIFY(shown.contains(WebMercator::fromGeographic(37.79, -122.40)));
        QVERIFY(!shown.contains(standIn));
    }

    void markerPictureByKind_data()
    {
        // Only "Curr" selects the current marker; any other type, here "T", falls back to the tide
        // marker.
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("picture");
        QTest::newRow("tide") << "Tide"
                              << "qrc:/assets/tidemarker.png";
        QTest::newRow("current") << "Curr"
                                 << "qrc:/assets/currentmarker.png";
        QTest::newRow("anything else") << "T"
                                       << "qrc:/assets/tidemarker.png";
    }
    void markerPictureByKind()
    {
        QFETCH(QString, type);
        QFETCH(QString, picture);
        ObservableList *list =
            makeStations({{"The Narrows, Puget Sound", "47.27", "-122.55", 1}}, this);
        // The type is changed before the map loads, because the picture is settled when the
        // graphics are placed. Graphic 2 is the station's marker, after the user's pair.
        list->shown().first()->setProperty("StationType", type);
        auto ctl = loadedMap(list);
        const QList<Graphic> &g = ctl->myGraphicsLayer()->graphics();
        QCOMPARE(std::get<PictureMarkerSymbol>(g.at(2).symbol).source.toString(), picture);
    }

    void everyLabelHasTheLabelStyle()
    {
        auto ctl = loadedMap(makeStations({{"Key West, Florida", "24.555", "-81.808", 1}}, this));
        // Compared as a whole with each label's style, so one differing field fails the test.
        TextStyle expected;
        expected.fontFamily = QStringLiteral("Arial");
        expected.fontSize = 18;
        expected.color = QColor(0x1d3557);
        expected.border = false;
        expected.background = QColor(15, 255, 255);
        expected.opacity = 0.75;
        expected.placement = QStringLiteral("middle");
        expected.yoffset = 37;
        int labels = 0;
        for (const Graphic &g : ctl->myGraphicsLayer()->graphics()) {
            if (const auto *text = std::get_if<TextSymbol>(&g.symbol)) {
                QCOMPARE(text->style, expected);
                ++labels;
            }
        }
        // The user's label and the station's. Without this count the loop would also pass on a
        // layer that had no labels.
        QCOMPARE(labels, 2);

        // The page gets the style once, and every label refers to it.
        const QVariantMap snapshot = ctl->myGraphicsLayer()->snapshot();
        const QVariantList styles = snapshot.value("styles").toList();
        QCOMPARE(styles.size(), 1);
        const QVariantMap style = styles.first().toMap();
        QCOMPARE(style.value("font").toString(), QStringLiteral("18px \"Arial\""));
        QCOMPARE(style.value("background").toString(), QStringLiteral("#0fffff"));
        QCOMPARE(style.value("opacity").toDouble(), 0.75);
        QCOMPARE(style.value("yoffset").toInt(), 37);
        // The snapshot keeps the layer's order: 2 is the station's marker, 3 its label. The
        // label's style is 0, its place in the one-entry style table. "Key West, " ends in a space
        // because the cut at ten characters does not trim.
        const QVariantList graphics = snapshot.value("graphics").toList();
        QCOMPARE(graphics.size(), 4);
        QCOMPARE(graphics.at(3).toMap().value("text").toString(), QStringLiteral("Key West, "));
        QCOMPARE(graphics.at(3).toMap().value("style").toInt(), 0);
        QCOMPARE(graphics.at(2).toMap().value("picture").toString(),
                 QStringLiteral("qrc:/assets/tidemarker.png"));
    }

    void labelIsCutAfterTenCharacters_data()
    {
        // The cut counts characters, spaces included, and neither trims nor looks for word ends.
        // In the accented row "ñ" takes two bytes in UTF-8, so a cut by bytes would leave "Añasco
        // Ba".
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("label");
        QTest::newRow("short") << "Mayport"
                               << "Mayport";
        QTest::newRow("exactly ten") << "Cedar Keys"
                                     << "Cedar Keys";
        QTest::newRow("eleven") << "Cedar Key, "
                                << "Cedar Key,";
        QTest::newRow("space at the cut") << "Fort Myers Beach"
                                          << "Fort Myers";
        QTest::newRow("leading spaces count") << "   St. Marks"
                                              << "   St. Mar";
        QTest::newRow("accented") << "Añasco Bay, Puerto Rico"
                                  << "Añasco Bay";
        QTest::newRow("empty") << ""
                               << "";
    }
    void labelIsCutAfterTenCharacters()
    {
        QFETCH(QString, description);
        QFETCH(QString, label);
        auto ctl = loadedMap(makeStations({{description, "26.0", "-80.0", 1}}, this));
        const QList<Graphic> &g = ctl->myGraphicsLayer()->graphics();
        // Holds for the empty description too: such a station still gets its marker and its label.
        QCOMPARE(g.size(), 4);
        QCOMPARE(std::get<TextSymbol>(g.at(3).symbol).text, label);
        // The key is always the whole description.
        QCOMPARE(g.at(2).attributes.value("StationID").toString(), description);
        QCOMPARE(g.at(3).attributes.value("StationID").toString(), description);
    }

    void sharedDescriptionOpensTheFirstShown()
    {
        // Added first but shown second: the list's order is what counts.
        ObservableList *list = makeStations({{"Bay Harbor, Florida", "27.0", "-82.0", 50},
                                             {"Bay Harbor, Florida", "30.0", "-85.0", 10}},
                                            this);
        // The station with 10 comes first although it was added second; the check of its latitude
        // makes sure of that before the taps rely on it.
        QObject *first = list->get(0);
        QCOMPARE(first->property("Lat").toString(), QStringLiteral("30.0"));
        auto ctl = loadedMap(list);
        QCOMPARE(ctl->myGraphicsLayer()->count(), 6);

        QSignalSpy pushes(m_app.get(), &Marlune::pushRequested);
        // Graphics 2 to 5 are both stations' pairs. A tap finds its station by the description
        // kept in StationID, so tapping the second station's own marker or label also opens the
        // first one.
        for (int index = 2; index < 6; ++index)
            ctl->myGraphicsLayer()->tap(index);
        QCOMPARE(pushes.size(), 4);
        // The signal carries the name of the view to open and then the station object itself, so
        // the comparison is by identity and not by equal fields.
        for (const QList<QVariant> &push : pushes) {
            QCOMPARE(push.at(0).toString(), QStringLiteral("MarluneDetailView1"));
            QCOMPARE(push.at(1).value<QObject *>(), first);
        }
    }

    void tapsThatOpenNothing_data()
    {
        // With one station the layer holds graphics 0 to 3, so -1 and 4 are the nearest indices
        // outside it. The user's graphics exist but have no StationID to look up.
        QTest::addColumn<int>("index");
        QTest::newRow("your location marker") << 0;
        QTest::newRow("your location label") << 1;
        QTest::newRow("before the first") << -1;
        QTest::newRow("past the last") << 4;
    }
    void tapsThatOpenNothing()
    {
        QFETCH(int, index);
        auto ctl = loadedMap(makeStations({{"Key West, Florida", "24.555", "-81.808", 1}}, this));
        QSignalSpy pushes(m_app.get(), &Marlune::pushRequested);
        ctl->myGraphicsLayer()->tap(index);
        ctl->textSymbolClickHandler(index); // even when handed straight to the handler
        QCOMPARE(pushes.size(), 0);
    }

    void tapOnStationNoLongerInTheListOpensNothing()
    {
        ObservableList *list = makeStations({{"Key West, Florida", "24.555", "-81.808", 1}}, this);
        auto ctl = loadedMap(list);
        // The graphics were placed under the old name and keep it as their StationID, so the
        // lookup in the list finds no match.
        qobject_cast<TideStation *>(list->get(0))->StationDescription = QStringLiteral("Renamed");
        QSignalSpy pushes(m_app.get(), &Marlune::pushRequested);
        ctl->myGraphicsLayer()->tap(2);
        QCOMPARE(pushes.size(), 0);
    }

    void tapReachingSeveralGraphics_data()
    {
        // Graphics: the user's pair 0-1, then A 2-3, B 4-5, C 6-7 (the list's order).
        QTest::addColumn<QVariantList>("indices");
        QTest::addColumn<QString>("opens");
        QTest::addColumn<QStringList>("offered");
        // Hits are gathered by station: 3 and 2 are both A's, which leaves one station, and it
        // opens at once. Two or more stations open nothing yet and are offered in the pile, in
        // list order whatever the order of the hits.
        QTest::newRow("one station's marker and label")
            << QVariantList{3, 2} << "A" << QStringList{};
        QTest::newRow("two stations, in the list's order")
            << QVariantList{4, 2} << "" << QStringList{"A", "B"};
        QTest::newRow("three, labels and markers mixed")
            << QVariantList{7, 5, 3, 6} << "" << QStringList{"A", "B", "C"};
        QTest::newRow("the user's pair does not count")
            << QVariantList{0, 1, 6} << "C" << QStringList{};
        QTest::newRow("only the user's pair") << QVariantList{0, 1} << "" << QStringList{};
        // The layer holds graphics 0 to 7, so 8 is just past the end.
        QTest::newRow("nothing there") << QVariantList{-1, 8, 99} << "" << QStringList{};
    }
    void tapReachingSeveralGraphics()
    {
        QFETCH(QVariantList, indices);
        QFETCH(QString, opens);
        QFETCH(QStringList, offered);
        ObservableList *list = makeStations(
            {{"A", "25.0", "-80.0", 1}, {"B", "25.001", "-80.0", 2}, {"C", "25.002", "-80.0", 3}},
            this);
        auto ctl = loadedMap(list);
        QCOMPARE(ctl->myGraphicsLayer()->count(), 8);
        QSignalSpy pushes(m_app.get(), &Marlune::pushRequested);
        ctl->myGraphicsLayer()->tapAll(indices);

        QStringList names;
        // The pile must be empty when a single station was opened, as well as when nothing was
        // hit. The icon is the tide one in each row because no station here is of type "Curr".
        for (const QVariant &row : ctl->pile()) {
            names << row.toMap().value("name").toString();
            QCOMPARE(row.toMap().value("icon").toString(), QStringLiteral("tideicon.png"));
        }
        QCOMPARE(names, offered);
        QCOMPARE(pushes.size(), opens.isEmpty() ? 0 : 1);
        if (!opens.isEmpty())
            QCOMPARE(pushes.first().at(1).value<QObject *>()->property("StationDescription"),
                     QVariant(opens));
    }

    void chooserOpensTheChosenStationOrNothing()
    {
        ObservableList *list = makeStations(
            {{"Hell Gate", "40.7783", "-73.9383", 1}, {"Wards Island", "40.78", "-73.93", 2}},
            this);
        // Set before loading, like the list itself; the chooser's icon for this station follows
        // from it.
        qobject_cast<TideStation *>(list->get(0))->StationType = QStringLiteral("Curr");
        auto ctl = loadedMap(list);
        QSignalSpy pushes(m_app.get(), &Marlune::pushRequested);
        // The markers of the two stations: 2 is Hell Gate's, 4 is Wards Island's.
        const QVariantList both{2, 4};

        ctl->myGraphicsLayer()->tapAll(both);
        QCOMPARE(ctl->pile().at(0).toMap().value("icon").toString(),
                 QStringLiteral("currenticon.png"));
        ctl->choose(5); // no such row: the chooser closes, nothing opens
        QVERIFY(ctl->pile().isEmpty());
        // The pile has to be filled again before each way of closing it, since choosing and
        // dismissing both empty it.
        ctl->myGraphicsLayer()->tapAll(both);
        ctl->dismissPile();
        QVERIFY(ctl->pile().isEmpty());
        QCOMPARE(pushes.size(), 0);

        ctl->myGraphicsLayer()->tapAll(both);
        // The argument is a row of the pile, not an index into the graphics: row 1 is the second
        // station, whose marker is graphic 4.
        ctl->choose(1);
        QCOMPARE(pushes.size(), 1);
        QCOMPARE(pushes.first().at(1).value<QObject *>(), list->get(1));
        QVERIFY(ctl->pile().isEmpty());
    }

    void fitCoversTheStationsOnly()
    {
        // The user is in Miami; the stations span Sandy Hook to Montauk and The Battery.
        ObservableList *list = makeStations({{"The Battery", "40.7006", "-74.0142", 1},
                                             {"Montauk", "41.0483", "-71.96", 2},
                                             {"Sandy Hook", "40.4669", "-74.0094", 3},
                                             {"Nowhere", "NaN", "NaN", 4}},
                                            this);
        // "Nowhere" has NaN for both coordinates and must not spoil the bounds.
        auto ctl = loadedMap(list);
        WebMap *map = ctl->myMap();
        QVERIFY(!map->pageView().contains("fit"));
        ctl->fitToStations();
        const QVariantList fit = map->pageView().value("fit").toList();
        QCOMPARE(fit.size(), 4);
        // The corner need not be a station: the southernmost latitude is Sandy Hook's 40.4669, the
        // westernmost longitude The Battery's -74.0142. Montauk gives both values of the opposite
        // corner.
        const QPointF sw = WebMercator::fromGeographic(40.4669, -74.0142);
        const QPointF ne = WebMercator::fromGeographic(41.0483, -71.96);
        QCOMPARE(fit.at(0).toDouble(), sw.x());
        QCOMPARE(fit.at(1).toDouble(), sw.y());
        QCOMPARE(fit.at(2).toDouble(), ne.x());
        QCOMPARE(fit.at(3).toDouble(), ne.y());
        // Centring again forgets the fit.
        map->centerAt(sw);
        QVERIFY(!map->pageView().contains("fit"));
    }

    void fitWithNoStationLeavesTheView()
    {
        auto ctl = loadedMap(makeStations({}, this));
        // The spy is made after loading, so the centring on the user that loading brings is not
        // counted.
        QSignalSpy moves(ctl->myMap(), &WebMap::viewChanged);
        ctl->fitToStations();
        QCOMPARE(moves.size(), 0);
    }

    void basemapComesFromTheTideServer_data()
    {
        QTest::addColumn<QUrl>("server");
        QTest::addColumn<QString>("tiles");
        // With or without a trailing slash the address must have exactly one slash before "tiles",
        // and a path on the server is kept. The braces stay as they are, unescaped, as
        // placeholders for the tile's numbers.
        QTest::newRow("bare") << QUrl("http://127.0.0.1:8642")
                              << "http://127.0.0.1:8642/tiles/{z}/{x}/{y}.pbf";
        QTest::newRow("trailing slash")
            << QUrl("http://127.0.0.1:8642/") << "http://127.0.0.1:8642/tiles/{z}/{x}/{y}.pbf";
        QTest::newRow("under a path") << QUrl("https://tides.example/marlune/")
                                      << "https://tides.example/marlune/tiles/{z}/{x}/{y}.pbf";
    }
    void basemapComesFromTheTideServer()
    {
        QFETCH(QUrl, server);
        QFETCH(QString, tiles);
        QCOMPARE(TideListMapViewController::basemapTemplate(server), tiles);
    }

    void noPositionNoUserGraphicsNoCentring_data()
    {
        QTest::addColumn<double>("lat");
        QTest::addColumn<double>("lon");
        // One missing coordinate is enough to make the position unusable; the other is not used
        // alone.
        QTest::newRow("neither") << kNaN << kNaN;
        QTest::newRow("no latitude") << kNaN << -80.22;
        QTest::newRow("no longitude") << 25.79 << kNaN;
    }
    void noPositionNoUserGraphicsNoCentring()
    {
        QFETCH(double, lat);
        QFETCH(double, lon);
        // Replaces the Miami position from init(), and must come before the map loads, when the
        // position is read for the user's graphics.
        m_app->setPosition(lat, lon);
        auto ctl = loadedMap(makeStations({{"Key West, Florida", "24.555", "-81.808", 1}}, this));
        QCOMPARE(describe(ctl->myGraphicsLayer()), pair("Key West, Florida"));
        QVERIFY(!ctl->myMap()->isCentred());
        // A level of -1 means that none was set; centring on the user would have made it 8.
        QCOMPARE(ctl->myMap()->level(), -1);
        QVERIFY(ctl->myMap()->isVisible());
        // What shows instead: the contiguous United States.
        const QRectF us = ctl->myMap()->initialExtent();
        // One point near each corner of the country: north-west, south-east, north-east and
        // south-west. Only the first names its type; the others take it from there.
        for (const auto &[la, lo] :
             {std::pair{47.6, -122.3}, {25.8, -80.2}, {44.8, -68.8}, {32.7, -117.2}})
            QVERIFY(us.contains(WebMercator::fromGeographic(la, lo)));
        QVERIFY(!us.contains(WebMercator::fromGeographic(61.2, -149.9))); // Anchorage
    }

    void stationWithoutUsableCoordinatesIsLeftOut_data()
    {
        QTest::addColumn<QString>("lat");
        QTest::addColumn<QString>("lon");
        // A coordinate may be empty, NaN or text that is no number, and one bad coordinate drops
        // the station.
        QTest::newRow("no latitude") << ""
                                     << "-81.0";
        QTest::newRow("no longitude") << "26.0"
                                      << "";
        QTest::newRow("latitude NaN") << "NaN"
                                      << "-81.0";
        QTest::newRow("longitude NaN") << "26.0"
                                       << "NaN";
        QTest::newRow("not a number") << "26 N"
                                      << "-81.0";
    }
    void stationWithoutUsableCoordinatesIsLeftOut()
    {
        QFETCH(QString, lat);
        QFETCH(QString, lon);
        // The broken station stands between two good ones, so the result shows that it is skipped,
        // marker and label both, without ending the placement of those after it.
        auto ctl = loadedMap(makeStations({{"Before, Florida", "25.0", "-80.0", 1},
                                           {"Broken, Florida", lat, lon, 2},
                                           {"After, Florida", "27.0", "-82.0", 3}},
                                          this));
        QCOMPARE(describe(ctl->myGraphicsLayer()),
                 kUserPair + pair("Before, Florida") + pair("After, Florida"));
    }

    void emptyOrMissingListPlacesOnlyTheUser()
    {
        auto empty = loadedMap(makeStations({}, this));
        QCOMPARE(describe(empty->myGraphicsLayer()), kUserPair);
        // This controller never gets an argument, unlike the one above, whose list exists but is
        // empty.
        auto none = mapController();
        none->myMap()->pageLoaded();
        QCOMPARE(describe(none->myGraphicsLayer()), kUserPair);
    }

    void argumentIsTakenOnlyWhenTheMapHasLoaded()
    {
        ObservableList *list = makeStations({{"Key West, Florida", "24.555", "-81.808", 1}}, this);
        auto ctl = mapController();
        ctl->setArgument(QVariant::fromValue<QObject *>(list));
        // Until the page reports its load, the controller has no list, the layer is empty and the
        // map stays hidden, even though the argument is already set.
        QVERIFY(!ctl->stationItems());
        QCOMPARE(ctl->myGraphicsLayer()->count(), 0);
        QVERIFY(!ctl->myMap()->isVisible());
        ctl->myMap()->pageLoaded();
        QCOMPARE(ctl->stationItems(), list);
    }

    void activationReloadsTheBannerOnly()
    {
        auto ctl = loadedMap(makeStations({{"Key West, Florida", "24.555", "-81.808", 1}}, this));
        ctl->activate(); // no banner yet: nothing to reload
        BannerProbe banner;
        // The probe is a local object while the application lives on through the remaining tests,
        // so the pointer is cleared below before the probe goes. The checks come after that,
        // because a failing QCOMPARE returns at once and would skip the clearing.
        m_app->setBannerView(&banner);
        ctl->activate();
        ctl->activate();
        m_app->setBannerView(nullptr);
        // Two activations had a banner to reload; the first, made before it was set, does not
        // count. Still four graphics means that activating placed nothing again.
        QCOMPARE(banner.reloads, 2);
        QCOMPARE(ctl->myGraphicsLayer()->count(), 4);
    }

    // Ends the shared application after the last test, while the services and the directory still
    // exist.
    void cleanupTestCase() { m_app.reset(); }
};

// Runs the tests with a QCoreApplication, without a GUI application. The .moc file is included
// because classes with Q_OBJECT are defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestMapGraphics)
#include "tst_map_graphics.moc"
