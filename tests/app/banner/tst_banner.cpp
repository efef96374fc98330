/*
 * Runs the app with its banner strip pointed at local pages and checks where the strip sits, what
 * it shows when its page fails, where taps on its links end up and when it loads again. A page
 * server is started first, its address goes into Settings::bannerUrl, and placedStrip then waits
 * for the strip that the later steps use. Taps are followed at both ends: NavigationLog records
 * what the web view asked for, BrowserRecorder what was handed on to the system browser. Two of
 * the reload tests put FakeBanner in the strip's place and count calls instead of loading pages.
 */
#include "banner/BrowserRecorder.h"
#include "banner/PageServer.h"
#include "banner/TidedProcess.h"
#include "comps/TideState.h"
#include "comps/TideStation.h"
#include "platform/BannerStrip.h"
#include "platform/ObservableList.h"
#include "platform/ScreenRects.h"
#include "support/TestApp.h"
#include "support/TestMain.h"
#include "views/MoorvaleHomeViewController.h"

#include <QDir>
#include <QWebEngineNavigationRequest>

namespace {

// Eight cells side by side across the strip, each one thing the page can do by itself.
const QByteArray kBannerPage = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Marlune banner</title><style>
html, body { margin: 0; height: 100%; overflow: hidden; }
body { display: flex; background: #1d3557; font: bold 17px "DejaVu Sans", sans-serif; }
body > * { flex: 1; display: flex; align-items: center; justify-content: center; margin: 0;
           border: 0; border-right: 1px solid #2f4d75; background: none; color: #f1e3b5;
           text-decoration: none; font: inherit; }
body > .brand { flex: 2.2; color: #fff; font-size: 22px; letter-spacing: 1px; }
form > button { flex: 1; height: 100%; border: 0; background: none; color: inherit; font: inherit; }
</style></head><body>
<a class="brand" href="https://marlune.example/">&#9790; Marlune &middot; tides</a>
<a href="http://marlune.example/tables">Tide tables</a>
<a href="mailto:crew@marlune.example">Write to us</a>
<a href="https://marlune.example/charts" target="_blank">Charts</a>
<form action="https://marlune.example/search" method="get"><button>Search</button></form>
<a href="#" onclick="location.href='https://marlune.example/script'; return false">News</a>
<a href="file:///etc/hostname">Local file</a>
<a href="ftp://marlune.example/pub">Archive</a>
</body></html>)";

// The brand cell's address. linksGoToTheSystemBrowser taps that cell last, as a sign that the tap
// before it has been dealt with.
const QString kBrand = QStringLiteral("https://marlune.example/");

// Null when the current controller is of another class, so take the pointer while the home view is
// showing and keep it if a later view is pushed on top.
MoorvaleHomeViewController *home(const TestApp &t)
{
    return qobject_cast<MoorvaleHomeViewController *>(t.controller());
}

/** The strip's rectangle in layout units, as the app places it. */
QRectF layoutRect(const QQuickItem *item)
{
    // x and y are relative to the parent item, so this is the place within the web layer.
    return {item->x(), item->y(), item->width(), item->height()};
}

/** Waits until the strip of @p t shows the page titled @p title and has its place. */
QQuickItem *placedStrip(const TestApp &t, const QString &title = QStringLiteral("Marlune banner"))
{
    QQuickItem *strip = nullptr;
    // The strip is looked up again at each poll because it may not exist at first. The title is
    // part of the condition since a finished load alone does not tell the wanted page from the
    // app's own fallback page.
    const bool placed = QTest::qWaitFor(
        [&] {
            strip = t.find(QStringLiteral("bannerStrip"));
            return strip && strip->height() > 0 && !strip->property("loading").toBool() &&
                   strip->property("loadProgress").toInt() == 100 &&
                   strip->property("title").toString() == title;
        },
        15000);
    // Null after 15 seconds, so callers verify the result before they use it.
    return placed ? strip : nullptr;
}

/** Taps the strip at @p cellCentre, a fraction of its width, halfway down. */
void tapCell(const TestApp &t, const QQuickItem *strip, double cellCentre)
{
    // The click needs window coordinates, hence the mapping from the strip's own. On a strip of
    // 1280 by 60, a cellCentre of 0.1 is the point (128, 30) within it.
    const QPointF at = strip->mapToScene({strip->width() * cellCentre, strip->height() / 2});
    QTest::mouseClick(t.window(), Qt::LeftButton, {}, at.toPoint());
}

/** The navigations that a web view was asked for, whatever became of them. */
class NavigationLog : public QObject
{
    Q_OBJECT

public:
    explicit NavigationLog(QObject *view)
    {
        // Connected by signature text because the view is known here just as a QObject. A misspelt
        // signature would still compile and leave urls empty, so both texts must match the
        // declarations exactly.
        connect(view, SIGNAL(navigationRequested(QWebEngineNavigationRequest *)), this,
                SLOT(seen(QWebEngineNavigationRequest *)));
    }
    // In the order of the requests, repeats included.
    QList<QUrl> urls;

private slots:
    // Takes a copy of the address and neither accepts nor rejects the request, so the log does not
    // influence what the strip decides.
    void seen(QWebEngineNavigationRequest *request) { urls.append(request->url()); }
};

/** Stands in for the strip's web view: counts the reloads asked of it. */
class FakeBanner : public QObject
{
    Q_OBJECT

public:
    int reloads = 0;
    // Invokable, so that reload can be called by name through the meta-object by code that does
    // not know this class.
    Q_INVOKABLE void reload() { ++reloads; }
};

// The data rows carry a kind and not the object itself: makeArgument builds the object inside the
// test, once the app is up.
enum class Argument
{
    None,
    Favourites,
    Stations,
    Station,
    GraphAddress
};

// Objects are wrapped explicitly as QObject pointers, so the variant's type is the same for each
// class and does not depend on the concrete one.
QVariant makeArgument(Argument kind)
{
    switch (kind) {
    case Argument::None:
        return {};
    case Argument::Favourites:
        return QVariant::fromValue<QObject *>(new TideState(QStringLiteral("Fav")));
    case Argument::Stations:
        return QVariant::fromValue<QObject *>(new ObservableList(&TideStation::staticMetaObject));
    case Argument::Station: {
        auto *station = new TideStation;
        station->StationDescription = QStringLiteral("Seattle, Puget Sound, Washington");
        station->Lat = QStringLiteral("47.6026");
        station->Lon = QStringLiteral("-122.3393");
        station->StationType = QStringLiteral("T");
        return QVariant::fromValue<QObject *>(station);
    }
    case Argument::GraphAddress:
        // The graph view takes an address and not an object. Nothing has to answer on it, because
        // the test counts reloads of the strip and does not look at the graph.
        return QStringLiteral("http://127.0.0.1:9/gettidegraph.php?st=Seattle");
    }
    return {};
}

} // namespace

// Lets addColumn and QFETCH carry the enum in a variant. The macro belongs at global scope, which
// is why it stands after the unnamed namespace.
Q_DECLARE_METATYPE(Argument)

class TestBanner : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after each data row, so an opener set during one row does not reach the
    // next.
    void cleanup() { SystemBrowser::setOpener({}); }

    // Expected values are the layout rectangle times density / 160. At 240 the factor is 1.5: the
    // top is (800 - 60) * 1.5 = 1110, the width 1280 * 1.5 = 1920 and the height 60 * 1.5 = 90.
    void placementInDevicePixels_data()
    {
        QTest::addColumn<QSizeF>("app");
        QTest::addColumn<double>("density");
        QTest::addColumn<QRectF>("device");
        QTest::newRow("160, landscape") << QSizeF(1280, 800) << 160.0 << QRectF(0, 740, 1280, 60);
        QTest::newRow("240, landscape") << QSizeF(1280, 800) << 240.0 << QRectF(0, 1110, 1920, 90);
        QTest::newRow("320, landscape") << QSizeF(1280, 800) << 320.0 << QRectF(0, 1480, 2560, 120);
        QTest::newRow("160, turned") << QSizeF(800, 1280) << 160.0 << QRectF(0, 1220, 800, 60);
        QTest::newRow("240, turned") << QSizeF(800, 1280) << 240.0 << QRectF(0, 1830, 1200, 90);
        QTest::newRow("320, turned") << QSizeF(800, 1280) << 320.0 << QRectF(0, 2440, 1600, 120);
        // A half unit of width must survive the scaling: 1023.5 * 2 = 2047, with the top at (767 -
        // 60) * 2 = 1414.
        QTest::newRow("320, odd size")
            << QSizeF(1023.5, 767) << 320.0 << QRectF(0, 1414, 2047, 120);
    }
    void placementInDevicePixels()
    {
        QFETCH(QSizeF, app);
        QFETCH(double, density);
        QFETCH(QRectF, device);
        const QRectF rect = BannerStrip::placement(app, density);
        QCOMPARE(rect, device);
        // Whatever the density, in layout units it is the bottom 60 across the whole app.
        const double ratio = density / 160;
        QCOMPARE(ScreenRects::toLayout(rect, ratio), QRectF(0, app.height() - 60, app.width(), 60));
    }

    // Also run by ctest at device pixel ratios 1.5 and 2 (densities 240 and 320).
    void stripPlacedAlongTheBottomAndAfterATurn()
    {
        PageServer server;
        server.setPage(QStringLiteral("/banner"), kBannerPage);
        TestApp t(
            [&](Settings &s) { s.bannerUrl = server.url(QStringLiteral("/banner")).toString(); });
        // Without QT_SCALE_FACTOR the factor is 1 and the density 160; a factor of 1.5 gives 240.
        // The next line makes sure the app came to the same figure before the rest relies on it.
        const double density = 160 * qEnvironmentVariable("QT_SCALE_FACTOR", "1").toDouble();
        QCOMPARE(t.app().densityClass(), density);
        QQuickItem *strip = placedStrip(t);
        QVERIFY(strip);
        QCOMPARE(t.app().bannerView(), strip);
        QCOMPARE(home(t)->wv(), strip);
        QCOMPARE(strip->parentItem(), t.app().webLayer());
        // 60, 90 or 120 device pixels high, its height above the bottom edge.
        const QRectF device = BannerStrip::placement({1280, 800}, density);
        QCOMPARE(device.height(), 60 * density / 160);
        QCOMPARE(layoutRect(strip), ScreenRects::toLayout(device, density / 160));
        // Plain numbers on purpose: the comparison above takes its expected value from placement
        // and toLayout themselves, so it would not notice an error the app shares with them.
        QCOMPARE(layoutRect(strip), QRectF(0, 740, 1280, 60));

        // The strip follows the resize some time later, so its place is polled. Turned, its top is
        // 1280 - 60 = 1220.
        t.window()->resize(800, 1280);
        QTRY_COMPARE(layoutRect(strip), QRectF(0, 1220, 800, 60));
        t.window()->resize(1280, 800);
        QTRY_COMPARE(layoutRect(strip), QRectF(0, 740, 1280, 60));
    }

    void failedLoadShowsOurOwnPageInPlace_data()
    {
        // Two ways to fail: no connection at all, and a server that answers but has no such page.
        QTest::addColumn<bool>("refused");
        QTest::newRow("nothing answers") << true;
        QTest::newRow("not found") << false;
    }
    void failedLoadShowsOurOwnPageInPlace()
    {
        QFETCH(bool, refused);
        // Nothing answers on port 9; the page server has no banner page yet.
        PageServer server;
        const QUrl banner =
            refused ? QUrl(QStringLiteral("http://127.0.0.1:9/banner")) : server.url("/banner");
        // Has to be announced before the app starts, since the load begins with it. Qt Test also
        // fails the row if the warning does not come.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("banner page .* did not load"));
        TestApp t([&](Settings &s) { s.bannerUrl = banner.toString(); });
        // Never a blank strip: our own page, titled like the app, in the strip's place.
        QQuickItem *strip = placedStrip(t, QStringLiteral("Marlune"));
        QVERIFY(strip);
        QCOMPARE(strip->property("url").toUrl(), QUrl(QStringLiteral("qrc:/assets/banner.html")));
        QCOMPARE(layoutRect(strip), QRectF(0, 740, 1280, 60));
        QVERIFY(strip->isVisible());
        QCOMPARE(t.app().bannerView(), strip);
        // A finished load does not mean a painted strip, so the screenshot waits a little.
        QTest::qWait(300);
        t.grab(QStringLiteral("banner-own-page"));
        // With nothing listening on that port there is no page that could come back, so this row
        // ends here.
        if (refused)
            return;

        // The page is back: the next reload (the state list opening) shows it.
        server.setPage(QStringLiteral("/banner"), kBannerPage);
        home(t)->menuLst_changeHandler(0);
        QVERIFY(t.waitForDepth(2));
        // Waits for the default title, "Marlune banner", which the fallback page does not have.
        // The next line reads the url from the earlier pointer: the same strip recovered, not a
        // new one.
        QVERIFY(placedStrip(t));
        QCOMPARE(strip->property("url").toUrl(), banner);
    }

    void linksGoToTheSystemBrowser_data()
    {
        QTest::addColumn<double>("cell");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("opened");
        // Cell centres as fractions of the strip's width: the brand cell is 2.2 cells wide.
        const auto centre = [](int i) { return (2.7 + i) / 9.2; };
        // Index 0 is the first cell after the brand. The whole strip is 2.2 + 7 = 9.2 cells wide,
        // so its centre is at (2.2 + 0.5) / 9.2, about 0.29 of the width.
        QTest::newRow("http link") << centre(0) << "http://marlune.example/tables" << true;
        QTest::newRow("mailto link") << centre(1) << "mailto:crew@marlune.example" << true;
        QTest::newRow("new window") << centre(2) << "https://marlune.example/charts" << true;
        // A GET form without fields still adds the question mark, so it belongs to the expected
        // address.
        QTest::newRow("form") << centre(3) << "https://marlune.example/search?" << true;
        QTest::newRow("script") << centre(4) << "https://marlune.example/script" << true;
        // The engine itself refuses a local file to a web page: no request at all.
        QTest::newRow("file: dropped") << centre(5) << QString() << false;
        // Here a request is made, so the test can wait for it in the log, but the address must not
        // reach the browser.
        QTest::newRow("ftp: dropped") << centre(6) << "ftp://marlune.example/pub" << false;
    }
    void linksGoToTheSystemBrowser()
    {
        QFETCH(double, cell);
        QFETCH(QString, target);
        QFETCH(bool, opened);
        BrowserRecorder browser;
        PageServer server;
        server.setPage(QStringLiteral("/banner"), kBannerPage);
        const QUrl banner = server.url(QStringLiteral("/banner"));
        TestApp t([&](Settings &s) { s.bannerUrl = banner.toString(); });
        QQuickItem *strip = placedStrip(t);
        QVERIFY(strip);
        // Attached after the page has loaded, so the strip's own first load is not in the log.
        NavigationLog log(strip);

        tapCell(t, strip, cell);
        // A dropped address shows up in the log alone, so either place ends the wait. With an
        // empty target there is nothing to wait for, and the brand tap below closes the row.
        if (!target.isEmpty()) {
            QTRY_VERIFY_WITH_TIMEOUT(
                log.urls.contains(QUrl(target)) || browser.opened.contains(QUrl(target)), 8000);
        }
        // Then the brand link: once it is out, the strip still works and nothing else went.
        tapCell(t, strip, 0.1);
        // The brand cell reaches to 2.2 / 9.2, about 0.24 of the width, so a tap at 0.1 lies well
        // inside it.
        QTRY_VERIFY_WITH_TIMEOUT(browser.opened.contains(QUrl(kBrand)), 8000);
        QSet<QUrl> expected{QUrl(kBrand)};
        if (opened)
            expected.insert(QUrl(target));
        QCOMPARE(QSet<QUrl>(browser.opened.cbegin(), browser.opened.cend()), expected);
        // The set hides repeats; comparing the sizes catches an address that was opened twice.
        QCOMPARE(browser.opened.size(), expected.size());
        QCOMPARE(strip->property("url").toUrl(), banner);
        QCOMPARE(strip->property("title").toString(), QStringLiteral("Marlune banner"));
        // Still the one request of the first load: no tap made the strip fetch its page again.
        QCOMPARE(server.hits(QStringLiteral("/banner")), 1);
    }

    void theTideServersBannerOnTheHomeView()
    {
        TidedProcess server;
        const QUrl banner = server.url(QStringLiteral("/banner"));
        QVERIFY(banner.isValid());
        BrowserRecorder browser;
        TestApp t([&](Settings &s) { s.bannerUrl = banner.toString(); });
        QQuickItem *strip = placedStrip(t, QStringLiteral("Marlune"));
        QVERIFY(strip);
        QCOMPARE(layoutRect(strip), QRectF(0, 740, 1280, 60));
        t.grab(QStringLiteral("home-banner"));

        // Its one link sits at the right-hand end.
        tapCell(t, strip, 1 - 100 / strip->width());
        // The tap lies 100 layout units in from the right edge: 1 - 100 / 1280 is about 0.92.
        // Comparing the whole list also shows that the link was opened once.
        QTRY_COMPARE_WITH_TIMEOUT(
            browser.opened, QList<QUrl>{QUrl(QStringLiteral("https://tidesandcurrents.noaa.gov/"))},
            8000);
        QCOMPARE(strip->property("url").toUrl(), banner);
    }

    void homeLoadsAgainOnReturnAndEachLoadHidesItsOverlay()
    {
        PageServer server;
        server.setPage(QStringLiteral("/banner"), kBannerPage);
        TestApp t(
            [&](Settings &s) { s.bannerUrl = server.url(QStringLiteral("/banner")).toString(); });
        QQuickItem *strip = placedStrip(t);
        QVERIFY(strip);
        QCOMPARE(server.hits(QStringLiteral("/banner")), 1);
        MoorvaleHomeViewController *ctl = home(t);
        // The home view's probe is left to finish first, so that it is not still running when the
        // overlay is checked below.
        QTRY_VERIFY_WITH_TIMEOUT(!ctl->probe()->isRunning(), 8000);

        // A reload asked for by another view, held back by the server for now.
        server.setHeld(true);
        t.app().reloadBanner();
        // The server counts the request although it holds back the answer. The reload is therefore
        // under way, and cannot finish before the overlay has been seen.
        QTRY_COMPARE_WITH_TIMEOUT(server.hits(QStringLiteral("/banner")), 2, 10000);

        // The menu shows the overlay, and the about page leaves the strip alone.
        ctl->menuLst_changeHandler(3);
        QVERIFY(t.waitForDepth(2));
        QVERIFY(ctl->loading());
        // The reload finishes: its completion hides the home view's overlay.
        server.setHeld(false);
        QTRY_VERIFY_WITH_TIMEOUT(!ctl->loading(), 10000);
        // Still 2: opening the about page added no request. The third comes with the return to the
        // home view.
        QCOMPARE(server.hits(QStringLiteral("/banner")), 2);

        t.app().pop();
        QVERIFY(t.waitForDepth(1));
        QTRY_COMPARE_WITH_TIMEOUT(server.hits(QStringLiteral("/banner")), 3, 10000);
        QCOMPARE(t.app().bannerView(), strip); // the same strip, loaded again
        QCOMPARE(layoutRect(strip), QRectF(0, 740, 1280, 60));
    }

    void reloadBeforeTheStripExistsDoesNothing()
    {
        // Builds the app object directly, without TestApp, so that no strip has been set yet.
        const Settings settings = testSettings(QDir::tempPath());
        AppServices services(settings);
        Marlune app(settings, services);
        QVERIFY(!app.bannerView());
        app.reloadBanner();
        {
            // Dies at the end of this block while the app still has it as its banner view. After
            // that bannerView has to be null, and a reload has to do nothing.
            FakeBanner gone;
            app.setBannerView(&gone);
        }
        QVERIFY(!app.bannerView());
        app.reloadBanner();
        FakeBanner fake;
        app.setBannerView(&fake);
        app.reloadBanner();
        // One, not three: the two earlier calls were not saved up for the view that came later.
        QCOMPARE(fake.reloads, 1);
    }

    void whichViewsReloadTheStrip_data()
    {
        QTest::addColumn<QString>("view");
        QTest::addColumn<Argument>("argument");
        QTest::addColumn<int>("onOpening");
        // Counted from the start and not from the return, so 1 and 2 mean one reload on opening
        // and one more on coming back, while 1 and 1 mean none on coming back.
        QTest::addColumn<int>("onReturn");
        QTest::newRow("state list") << "TideStateListView" << Argument::None << 1 << 2;
        QTest::newRow("station list") << "TideListView" << Argument::Favourites << 0 << 0;
        QTest::newRow("station map") << "TideListMapView" << Argument::Stations << 1 << 2;
        QTest::newRow("tide detail") << "MarluneDetailView1" << Argument::Station << 1 << 2;
        QTest::newRow("tide graph") << "MarluneGraphView" << Argument::GraphAddress << 1 << 1;
        QTest::newRow("moon phases") << "MoonPhasesView" << Argument::None << 1 << 2;
        QTest::newRow("about") << "AboutView" << Argument::None << 0 << 0;
    }
    void whichViewsReloadTheStrip()
    {
        QFETCH(QString, view);
        QFETCH(Argument, argument);
        QFETCH(int, onOpening);
        QFETCH(int, onReturn);
        TestApp t;
        // The real strip has to be there before the fake takes its place.
        QVERIFY(t.app().bannerView());
        FakeBanner fake;
        t.app().setBannerView(&fake);

        t.app().push(view, makeArgument(argument));
        QVERIFY(t.waitForDepth(2));
        if (!t.controller())
            QSKIP("this view is not built on this branch yet");
        QCOMPARE(fake.reloads, onOpening);

        // Coming back to the same view from one that never reloads.
        t.app().push(QStringLiteral("AboutView"));
        // The "about" row shows that this view adds no reload, so any increase after the pop
        // belongs to the view under test.
        QVERIFY(t.waitForDepth(3));
        t.app().pop();
        QVERIFY(t.waitForDepth(2));
        QCOMPARE(fake.reloads, onReturn);
    }
};

// The .moc file is included below because classes with Q_OBJECT are declared in this .cpp and not
// in a header.
MARLUNE_TEST_MAIN(TestBanner)
#include "tst_banner.moc"
