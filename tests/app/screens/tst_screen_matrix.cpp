// Every view on one screen of the matrix (MARLUNE_SCREEN=WIDTHxHEIGHT in device pixels,
// QT_SCALE_FACTOR the ratio): what can be checked without eyes, and a PNG to look at.
#include "comps/DBHelper.h"
#include "comps/TideState.h"
#include "comps/TideStation.h"
#include "map/TileServer.h"
#include "predictions/ViewHelpers.h"
#include "screens/ScreenChecks.h"
#include "services/DisplayPrefs.h"
#include "services/TideServer.h"
#include "stations/FixtureCatalogue.h"
#include "support/TestApp.h"
#include "support/TestMain.h"
#include "views/StationNow.h"

#include <QAccessible>
#include <QDir>

namespace {

const QString kTideStation = QStringLiteral("San Francisco, San Francisco Bay, California");
const QString kCurrentStation = QStringLiteral("Hell Gate (off Mill Rock), New York Current");
const QString kChartDatumStation = QStringLiteral("Bergen, Vestland, Norway");
// Names that may elide: the full name stays in the accessible name and the detail title.
const QStringList kElidingNames{"title", "subtitle", "lblDescription", "lblSetting", "lblState"};
const double kBannerHeight = 60;
const double kFingerSize = 48;

/** A thousand stations of one state with names short and long, and a few other states. */
QList<FixtureStation> thousandStations()
{
    const QStringList places{"Point",
                             "Harbor",
                             "Channel entrance, north jetty",
                             "Bay",
                             "Creek (upper reaches, above the old railway bridge)",
                             "Light"};
    QList<FixtureStation> rows;
    for (int i = 0; i < 1000; ++i) {
        rows.append({QStringLiteral("Station %1 %2, Matrix Sound").arg(i).arg(places[i % 6]),
                     i % 3 == 0 ? "Curr" : "Tide", QString::number(25 + i * 0.01, 'f', 4),
                     QString::number(-80 - i * 0.01, 'f', 4), 0, "Matrix Sound"});
    }
    for (const char *state :
         {"Delaware", "Northern Mariana Islands and the Commonwealth ports", "Florida"})
        rows.append({QStringLiteral("%1 Point").arg(QLatin1String(state)), "Tide", "25.1", "-80.4",
                     0, QString::fromLatin1(state)});
    return rows;
}

/** The palette the screens are drawn in (MARLUNE_PALETTE), day unless given. */
QString palette()
{
    return qEnvironmentVariable("MARLUNE_PALETTE", "day");
}

// Night keeps the eyes used to the dark: nothing on the screen above this luma, the dim red
// of the night ink (#a82a10, luma 67) and the chart's own colours with a margin.
const int kNightLuma = 80;

QSize screenSize()
{
    const QStringList parts = qEnvironmentVariable("MARLUNE_SCREEN", "1280x800").split('x');
    return {parts.value(0).toInt(), parts.value(1).toInt()};
}

} // namespace

class TestScreenMatrix : public QObject
{
    Q_OBJECT

    std::unique_ptr<TileServer> m_tiles;
    std::unique_ptr<TestApp> m_t;
    double m_ratio = 1;

    TestApp &t() { return *m_t; }

    /** Back to the home view. */
    void home()
    {
        while (t().depth() > 1) {
            const int depth = t().depth();
            QMetaObject::invokeMethod(t().currentView(), "hideWebView");
            t().app().pop();
            QVERIFY(t().waitForDepth(depth - 1));
        }
    }

    /** Presses a button as the accessibility action does: it may be scrolled out of view. */
    void press(const char *name)
    {
        QQuickItem *button = t().find(QString::fromLatin1(name));
        QVERIFY2(button, name);
        QMetaObject::invokeMethod(button, "clicked");
    }

    void open(const QString &view, const QVariant &argument = {})
    {
        const int depth = t().depth();
        t().app().push(view, argument);
        QVERIFY(t().waitForDepth(depth + 1));
    }

    /** What the checks of the current test found so far, by screen. */
    QStringList m_faults;

    /**
     * Runs every check over @p roots (the action bar and the view unless given) and saves
     * a PNG; what it finds is kept for the end of the test, so one screen's faults do not
     * hide the next one's.
     */
    void check(const QString &name, QList<QQuickItem *> roots = {})
    {
        if (roots.isEmpty())
            roots = {t().find("actionBar"), t().currentView()};
        QTest::qWait(300); // transitions and asynchronous pictures settle
        const QSize s = screenSize();
        const QString dir = QStringLiteral(MARLUNE_SCREENSHOT_DIR "/matrix/%1x%2@%3%4")
                                .arg(s.width())
                                .arg(s.height())
                                .arg(m_ratio)
                                .arg(palette() == u"day" ? QString() : u'-' + palette());
        QDir().mkpath(dir);
        // The grab renders a frame, which gives the pictures their textures.
        QStringList faults;
        const QImage screen = t().window()->grabWindow();
        if (!screen.save(QDir(dir).filePath(name + ".png")))
            faults << QStringLiteral("cannot save the picture");
        if (palette() == u"night")
            faults << ScreenChecks::brightPixels(screen, kNightLuma);
        const double bottom = t().window()->height() - kBannerHeight;
        faults << ScreenChecks::cutTexts(roots, kElidingNames)
               << ScreenChecks::overlappingControls(roots)
               << ScreenChecks::smallTargets(roots, kFingerSize)
               << ScreenChecks::hiddenControls(roots) << ScreenChecks::outOfReach(roots, bottom)
               << ScreenChecks::coarsePictures(roots, m_ratio) << ScreenChecks::unnamed(roots);
        for (const QString &f : std::as_const(faults))
            m_faults << name + QStringLiteral(": ") + f;
    }

private slots:
    void initTestCase()
    {
        // The accessibility bridge comes up once it reaches the session's AT-SPI bus.
        QTRY_VERIFY_WITH_TIMEOUT(QAccessible::isActive(), 15000);
        m_tiles = std::make_unique<TileServer>();
        QVERIFY(m_tiles->start());
        m_t = std::make_unique<TestApp>([this](Settings &s) {
            s.tideServer = QStringLiteral("local");
            s.tideServerProgram = QStringLiteral(MARLUNE_TIDED_PATH);
            s.bannerUrl.clear(); // the tide server's own banner
            s.mapTiles = m_tiles->urlTemplate();
            writeFixtureCatalogue(QDir(s.storageDir).filePath(DBHelper::catalogueFile),
                                  thousandStations());
        });
        QVERIFY(t().window());
        t().app().displayPrefs()->setPalette(palette());
        QCOMPARE(t().app().displayPrefs()->palette(), palette());
        m_ratio = t().window()->effectiveDevicePixelRatio();
        const QSize s = screenSize();
        t().window()->resize(qRound(s.width() / m_ratio), qRound(s.height() / m_ratio));
        QTRY_COMPARE_WITH_TIMEOUT(t().app().tideServer()->state(), TideServer::State::Ready, 30000);
    }

    void init() { m_faults.clear(); }

    void cleanup()
    {
        home();
        // One line each: a long failure message would be cut.
        for (const QString &f : std::as_const(m_faults))
            qWarning().noquote() << "FAULT" << f;
        QVERIFY2(m_faults.isEmpty(),
                 qPrintable(QStringLiteral("%1 faults, each above").arg(m_faults.size())));
    }

    void homeView()
    {
        check("home");
        // A search across states: the list fills the screen down to the position line.
        t().find("txtSearch")->setProperty("text", QStringLiteral("creek"));
        QObject *found = t().controller()->property("searchResults").value<QObject *>();
        QTRY_VERIFY(found->property("count").toInt() > 20);
        check("home-search");
        QQuickItem *list = t().find("resultsList");
        QQuickItem *first = nullptr;
        QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, first),
                                  Q_ARG(int, 0));
        QVERIFY(first);
        // Five rows at least, or, on a screen too short for that, down to the view's end.
        const double listEnd = list->mapToScene(QPointF(0, list->height())).y();
        const double viewEnd =
            t().currentView()->mapToScene(QPointF(0, t().currentView()->height())).y();
        QVERIFY2(list->height() >= 5 * first->height() || listEnd >= viewEnd - first->height(),
                 qPrintable(QStringLiteral("%1 rows of results")
                                .arg(list->height() / first->height(), 0, 'f', 1)));
        press("butCloseResults");
        QTRY_VERIFY(!t().find("resultsList") || !t().find("resultsList")->isVisible());
        t().find("txtSearch")->setProperty("text", QString());
    }

    void settings()
    {
        open("SettingsView");
        check("settings");
    }

    void stateList()
    {
        open("TideStateListView");
        QTRY_VERIFY(
            t().controller()->property("stateItems").value<QObject *>()->property("count").toInt() >
            0);
        check("states");
    }

    void thousandStationsWithAFilter()
    {
        TideState state(QStringLiteral("Matrix Sound"));
        open("TideListView", QVariant::fromValue<QObject *>(&state));
        QObject *ctl = t().controller();
        QTRY_COMPARE(ctl->property("stationItems").value<QObject *>()->property("count").toInt(),
                     1000);
        t().find("SearchTxt")->setProperty("text", QStringLiteral("creek"));
        QTRY_COMPARE(ctl->property("stationItems").value<QObject *>()->property("count").toInt(),
                     166);
        check("stations");

        press("butMap");
        QVERIFY(t().waitForDepth(3));
        QTRY_VERIFY_WITH_TIMEOUT(t().find("myMap") && t().find("myMap")->opacity() > 0.5, 20000);
        QTest::qWait(1500); // tiles
        check("map");
        home();
    }

    void tideDetail()
    {
        std::unique_ptr<TideStation> station(makeStation(kTideStation));
        open("MarluneDetailView1", QVariant::fromValue<QObject *>(station.get()));
        QTRY_VERIFY_WITH_TIMEOUT(
            t().controller()->property("dataItems").value<QObject *>()->property("count").toInt() >
                0,
            20000);
        check("tide-detail");

        press("butDate");
        QTRY_VERIFY(t().find("grpDate"));
        check("date-chooser", {t().find("grpDate")});
        press("btCloseDate");

        press("butGraph");
        QVERIFY(t().waitForDepth(3));
        QTRY_VERIFY_WITH_TIMEOUT(!t().controller()->property("loading").toBool(), 20000);
        QTest::qWait(800);
        check("graph");
        auto *graphPage = t().controller()->property("wv").value<QQuickItem *>();
        QVERIFY(graphPage);
        m_faults << ScreenChecks::graphPageFaults(graphPage);
        home();
    }

    /** The week and month tables, the export panel and the save-location chooser. */
    void tablesAndExport()
    {
        std::unique_ptr<TideStation> station(makeStation(kTideStation));
        open("MarluneDetailView1", QVariant::fromValue<QObject *>(station.get()));
        QTRY_VERIFY_WITH_TIMEOUT(
            t().controller()->property("dataItems").value<QObject *>()->property("count").toInt() >
                0,
            20000);
        for (const auto &[button, name] :
             {std::pair{"butWeek", "week-table"}, std::pair{"butMonth", "month-table"}}) {
            press(button);
            QVERIFY(t().waitForDepth(3));
            QTRY_VERIFY_WITH_TIMEOUT(!t().controller()->property("loading").toBool(), 20000);
            QTest::qWait(800);
            check(QString::fromLatin1(name));
            QMetaObject::invokeMethod(t().currentView(), "hideWebView");
            t().app().pop();
            QVERIFY(t().waitForDepth(2));
        }

        press("butInfo");
        QTRY_VERIFY(t().find("grpFacts") && t().find("grpFacts")->isVisible());
        check("station-facts", {t().find("grpFacts")});
        press("btFactsClose");
        QTRY_VERIFY(!t().find("grpFacts") || !t().find("grpFacts")->isVisible());

        press("butExport");
        QTRY_VERIFY(t().find("grpExport") && t().find("grpExport")->isVisible());
        check("export", {t().find("grpExport")});
        press("btExportChoose");
        QTRY_VERIFY(t().find("grpSaveLocation") && t().find("grpSaveLocation")->isVisible());
        check("save-location", {t().find("grpSaveLocation")});
        press("btSaveLocationCancel");
        QTRY_VERIFY(!t().find("grpSaveLocation") || !t().find("grpSaveLocation")->isVisible());
        press("btExportClose");
    }

    /** A station abroad on its source's chart datum, which the default MLLW is not: the note
     *  under the now line, the facts and the week's table say so. */
    void chartDatumDetail()
    {
        std::unique_ptr<TideStation> station(makeStation(kChartDatumStation));
        open("MarluneDetailView1", QVariant::fromValue<QObject *>(station.get()));
        QTRY_VERIFY_WITH_TIMEOUT(
            t().controller()->property("dataItems").value<QObject *>()->property("count").toInt() >
                0,
            20000);
        QTRY_COMPARE_WITH_TIMEOUT(
            t().controller()->property("now").value<StationNow *>()->datumNote(),
            QStringLiteral("Heights in metres above Chart Datum (MLLW is not known here)"), 20000);
        check("chart-datum-detail");
        press("butInfo");
        QTRY_VERIFY(t().find("grpFacts") && t().find("grpFacts")->isVisible());
        check("chart-datum-facts", {t().find("grpFacts")});
        press("btFactsClose");
        QTRY_VERIFY(!t().find("grpFacts") || !t().find("grpFacts")->isVisible());
        press("butWeek");
        QVERIFY(t().waitForDepth(3));
        QTRY_VERIFY_WITH_TIMEOUT(!t().controller()->property("loading").toBool(), 20000);
        QTest::qWait(800);
        check("chart-datum-week-table");
        QMetaObject::invokeMethod(t().currentView(), "hideWebView");
        home();
    }

    void currentDetail()
    {
        std::unique_ptr<TideStation> station(makeStation(kCurrentStation));
        station->StationType = QStringLiteral("Curr");
        open("MarluneDetailView1", QVariant::fromValue<QObject *>(station.get()));
        QTRY_VERIFY_WITH_TIMEOUT(
            t().controller()->property("dataItems").value<QObject *>()->property("count").toInt() >
                0,
            20000);
        check("current-detail");
        home();
    }

    void moonPhases()
    {
        open("MoonPhasesView");
        check("moon");
    }

    void about()
    {
        open("AboutView");
        QTest::qWait(1500); // the page
        check("about");
    }
};

MARLUNE_TEST_MAIN(TestScreenMatrix)
#include "tst_screen_matrix.moc"
