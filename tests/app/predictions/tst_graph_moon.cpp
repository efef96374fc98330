/*
 * Drives the running app with taps and keys to check the pages that the tide server renders and
 * the moon phases view. A Fixture joins a ScriptedServer with an app set to its address; a test
 * opens the detail view, taps a button and then examines the controller of the page on top. The
 * web view sits in a layer of the app's own rather than inside the page, so hiding, placing and
 * releasing it are checked apart from the view stack. The current day comes from a static clock in
 * DateChoice, which a test has to set before it opens a view that reads it.
 */
#include "comps/TideStation.h"
#include "predictions/ScriptedServer.h"
#include "predictions/ViewHelpers.h"
#include "support/TestApp.h"
#include "support/TestMain.h"
#include "views/DateChoice.h"
#include "views/LoadState.h"
#include "views/MarluneDetailView1Controller.h"
#include "views/MarluneGraphViewController.h"

namespace {

// The ampersand, quotes, plus sign and commas have a meaning in a URL, in HTML or in both, so an
// encoding step left out changes the name.
const QString kStation =
    QStringLiteral("Apalachicola River (A&N RR bridge), Bear's \"Range\" + 1, Florida");

QByteArray graphPage(const QString &station)
{
    return QStringLiteral(
               "<!doctype html><html><body style=\"margin:0;background:#faf5e8;"
               "font:28px sans-serif;color:#1d3557\"><h1 style=\"margin:24px\">%1</h1>"
               "<svg width=\"1200\" height=\"500\"><path d=\"M0 250 C 200 50, 400 450, 600 250 "
               "S 1000 50, 1200 250\" stroke=\"#1d6fa5\" stroke-width=\"6\" fill=\"none\"/></svg>"
               "</body></html>")
        .arg(station.toHtmlEscaped())
        .toUtf8();
}

// Gives null when the view on top has another kind of controller. The weekly table page is driven
// by this same class, so the helper serves both pages.
MarluneGraphViewController *graph(const TestApp &t)
{
    return qobject_cast<MarluneGraphViewController *>(t.controller());
}

/** A tide server for the detail view's rows and the graph page, and the app on it. */
struct Fixture
{
    explicit Fixture(int graphDelayMs = 0)
        : server([graphDelayMs](const ScriptedRequest &r) {
              // Any other request, such as the detail view's predictions, gets an empty feed at
              // once; only the graph page is delayed.
              if (r.path == "/gettidegraph.php") {
                  ScriptedAnswer a =
                      ScriptedServer::xml(graphPage(r.query.value("st")), graphDelayMs);
                  // The answer is built by the XML helper, so the type is replaced to have the web
                  // view render it as a page.
                  a.contentType = "text/html; charset=utf-8";
                  return a;
              }
              return ScriptedServer::xml("<marlune/>");
          }),
          t([this](Settings &s) { s.tideServer = server.host(); }), station(makeStation(kStation))
    {}
    ~Fixture() { delete station; }

    /** Opens the detail view and taps its graph button. */
    bool openGraph() { return openPage("butGraph"); }

    /** Opens the detail view and taps the button named @p button, which opens a page. */
    bool openPage(const QString &button)
    {
        // Depth 3 stands for the start view, the detail view and the opened page. Returning true
        // says that the page is on the stack, not that its content has loaded.
        if (!openDetail(t, station))
            return false;
        t.tap(t.find(button));
        return t.waitForDepth(3);
    }

    // Members are built in this order, and the app's settings ask the server for its address, so
    // the server has to be declared before the app. In turn the app is destroyed before the server
    // it talks to.
    ScriptedServer server;
    TestApp t;
    TideStation *station;
};

// The position is relative to the item's parent, which is the web layer for a web view.
QRectF geometry(const QQuickItem *item)
{
    return {item->x(), item->y(), item->width(), item->height()};
}

} // namespace

class TestGraphAndMoon : public QObject
{
    Q_OBJECT

private slots:
    // The clock is static, so a day set by one test would otherwise carry over into the next.
    void cleanup() { DateChoice::setClock({}); }

    void graphShowsTheServersPageBelowTheActionBar()
    {
        // On the last day of a year the following day falls in another month and year, so the
        // request below must end on 2025-01-01.
        DateChoice::setClock([] { return QDate(2024, 12, 31); });
        // The delay keeps the page loading long enough for the loading state to be seen below.
        Fixture f(300);
        QVERIFY(f.openGraph());
        MarluneGraphViewController *ctl = graph(f.t);
        QVERIFY(ctl);
        QCOMPARE(f.t.currentView()->property("title").toString(), QStringLiteral("Tide Graph"));
        QVERIFY(ctl->loading());
        QVERIFY(ctl->wv());
        QCOMPARE(ctl->wv()->parentItem(), f.t.app().webLayer());
        // The action bar takes the top 64 of the window's 800, which leaves 736 for the page.
        QCOMPARE(geometry(ctl->wv()), QRectF(0, 64, 1280, 736));

        QTRY_VERIFY_WITH_TIMEOUT(!ctl->loading(), 20000);
        QVERIFY(ctl->wv()->isVisible());
        // The server read the very name that the prediction request sends as "st".
        // The web view may ask for more (a favicon); the page request is the one that counts.
        const QList<ScriptedRequest> requests = f.server.requests();
        const auto pageRequest =
            std::find_if(requests.cbegin(), requests.cend(), [](const ScriptedRequest &r) {
                return r.path == QByteArray("/gettidegraph.php");
            });
        QVERIFY(pageRequest != requests.cend());
        const ScriptedRequest &page = *pageRequest;
        const QMap<QString, QString> query{
            {"st", kStation}, {"startdate", "2024-12-31"}, {"enddate", "2025-01-01"}};
        QCOMPARE(page.query, query);
        QCOMPARE(f.server.requests("/gettidegraph.php").first().query.value("st"), kStation);

        // The end of loading does not mean that the page has been painted, so the picture waits a
        // little.
        QTest::qWait(500);
        f.t.grab("graph");

        // Turning the device places the page again, still just below the action bar.
        f.t.window()->resize(800, 1280);
        // Turned, the height is 1280 - 64 = 1216. The new size arrives through the event loop,
        // hence the retry.
        QTRY_COMPARE(geometry(ctl->wv()), QRectF(0, 64, 800, 1216));
        f.t.window()->resize(1280, 800);
        QTRY_COMPARE(geometry(ctl->wv()), QRectF(0, 64, 1280, 736));
    }

    void backButtonReleasesThePage()
    {
        Fixture f;
        QVERIFY(f.openGraph());
        // A QPointer turns null when the item is deleted, so the test can tell a hidden page from
        // a released one.
        QPointer<QQuickItem> wv = graph(f.t)->wv();
        QVERIFY(wv);
        f.t.tap(f.t.find("backBtn"));
        // Checked right after the tap, before the pop has finished: the page lies above the views
        // and would otherwise cover the transition.
        QVERIFY(!wv || !wv->isVisible());
        QVERIFY(f.t.waitForDepth(2));
        QTRY_VERIFY(!wv);
        // Only the banner strip, which lives as long as the app, stays above the views.
        for (QQuickItem *item : f.t.app().webLayer()->childItems())
            QCOMPARE(item, qobject_cast<QQuickItem *>(f.t.app().bannerView()));
        // Back on the detail view: activation hid its overlay.
        auto *detail = qobject_cast<MarluneDetailView1Controller *>(f.t.controller());
        QVERIFY(detail);
        QVERIFY(!detail->loading());
        QCOMPARE(detail->title(), kStation);
    }

    void backKeyHidesThePageBeforeThePop()
    {
        Fixture f;
        QVERIFY(f.openGraph());
        QPointer<QQuickItem> wv = graph(f.t)->wv();
        // Escape takes the place of the back key here, and the page must be hidden by the time the
        // key event has been handled.
        QTest::keyClick(f.t.window(), Qt::Key_Escape);
        QVERIFY(!wv || !wv->isVisible());
        QVERIFY(f.t.waitForDepth(2));
        QTRY_VERIFY(!wv);
    }

    void loadEndingAfterLeavingDoesNotShowThePage()
    {
        // The page is held back for a second, so the view can be left while the load is still
        // going on.
        Fixture f(1000);
        QVERIFY(f.openGraph());
        MarluneGraphViewController *ctl = graph(f.t);
        QVERIFY(ctl->loading());
        ctl->hideWebView();
        QVERIFY(!ctl->wv()->isVisible());
        // Makes sure that the request really went out before the wait for its answer begins.
        QTRY_COMPARE_WITH_TIMEOUT(f.server.requests().last().path, QByteArray("/gettidegraph.php"),
                                  10000);
        // Longer than the server's delay of 1000 ms, so the answer comes in while the page is
        // hidden.
        QTest::qWait(1800);
        // Reports the end of the load once more by hand, so the check does not depend on the web
        // view's own timing.
        ctl->wv_LoadComplete();
        QVERIFY(!ctl->wv()->isVisible());
    }

    void failedPageIsToldWithRetry_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<ScriptedAnswer>("answer");
        QTest::addColumn<QString>("words");
        ScriptedAnswer hangup;
        hangup.mode = ScriptedAnswer::Hangup;
        ScriptedAnswer error = ScriptedServer::xml("internal error");
        error.status = 500;
        error.contentType = "text/plain";
        // A copy of the 500 answer, so body and type stay the same and only the status can change
        // the words shown.
        ScriptedAnswer unknown = error;
        unknown.status = 404;
        const QList<std::pair<const char *, ScriptedAnswer>> answers{
            {"hangs up", hangup}, {"500", error}, {"404", unknown}};
        // Matched to the answers by index, so both lists have to keep the same order.
        const QStringList words{"The tide server did not answer.",
                                "The tide server failed while working out this station.",
                                "This station is not known to the tide server."};
        for (const auto &[button, path, page] :
             {std::tuple{"butGraph", "/gettidegraph.php", "graph"},
              std::tuple{"butWeek", "/gettidetable.php", "table"}}) {
            // Two pages with three answers each give six rows, named like "graph, hangs up"; the
            // name also goes into the file name of the picture.
            for (int i = 0; i < answers.size(); ++i)
                QTest::addRow("%s, %s", page, answers.at(i).first)
                    << QString::fromLatin1(button) << QByteArray(path) << answers.at(i).second
                    << words.at(i);
        }
    }
    void failedPageIsToldWithRetry()
    {
        QFETCH(QString, button);
        QFETCH(QByteArray, path);
        QFETCH(ScriptedAnswer, answer);
        QFETCH(QString, words);
        Fixture f;
        const QByteArray good = graphPage(kStation);
        bool mended = false;
        // Replaces the Fixture's script before a page is opened, so the first page request already
        // fails. The captures are references, which lets the flag set further down change later
        // answers.
        f.server.setScript([&](const ScriptedRequest &r) {
            // Only the page under test fails; the detail view needs its feed to get that far.
            if (r.path != path)
                return ScriptedServer::xml("<marlune/>");
            if (!mended)
                return answer;
            ScriptedAnswer page = ScriptedServer::xml(good);
            page.contentType = "text/html; charset=utf-8";
            return page;
        });
        QVERIFY(f.openPage(button));
        MarluneGraphViewController *ctl = graph(f.t);
        QVERIFY(ctl);
        QTRY_VERIFY_WITH_TIMEOUT(!ctl->loading(), 20000);
        QCOMPARE(ctl->load()->phase(), LoadState::Failure);
        // What the web view shows for a failure is never shown.
        QVERIFY(!ctl->wv()->isVisible());
        QCOMPARE(textOf(f.t, "lblLoadState"), words);
        QTest::qWait(100);
        f.t.grab(QStringLiteral("page-failure-") + QTest::currentDataTag());

        mended = true;
        f.t.tap(f.t.find("butRetry"));
        // The retry loads into the same controller, so ctl remains the one to ask.
        QTRY_COMPARE_WITH_TIMEOUT(ctl->load()->phase(), LoadState::Data, 20000);
        QVERIFY(ctl->wv()->isVisible());
        QVERIFY(!f.t.find("lblLoadState"));
    }

    void onlyTheLatestGraphTapOpensAGraph()
    {
        // The server is not there yet: both taps wait for it.
        QTemporaryDir dir;
        const QString program = dir.filePath("slow-tided");
        // Writes the start date into the page in place of a station name, so a saved picture would
        // tell which day was asked for.
        ScriptedServer pages([](const ScriptedRequest &r) {
            ScriptedAnswer a = ScriptedServer::xml(graphPage(r.query.value("startdate")));
            a.contentType = "text/html; charset=utf-8";
            return a;
        });
        QFile script(program);
        QVERIFY(script.open(QIODevice::WriteOnly));
        // The second of sleep leaves time for both taps before an address is known.
        script.write(QStringLiteral("#!/bin/sh\nsleep 1\necho \"listening on %1\"\nexec sleep 30\n")
                         .arg(pages.host())
                         .toUtf8());
        script.close();
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
        DateChoice::setClock([] { return QDate(2024, 3, 1); });
        TestApp t([&](Settings &s) {
            s.tideServer = QStringLiteral("local");
            s.tideServerProgram = program;
        });
        std::unique_ptr<TideStation> station(makeStation(kStation));
        QVERIFY(openDetail(t, station.get()));
        auto *detail = qobject_cast<MarluneDetailView1Controller *>(t.controller());
        detail->showGraph();
        // Months count from 1 here: the 3 is March, as the start date in the last check shows.
        detail->dateChoice()->dsDateSelect_changeHandler(2024, 3, 9);
        detail->showGraph();
        QVERIFY(t.waitForDepth(3, 10000));
        // Gives a page from the first tap time to appear, so that the depth check could notice it.
        QTest::qWait(500);
        QCOMPARE(t.depth(), 3);
        QVERIFY(t.currentView()->property("argument").toString().contains("startdate=2024-03-09"));
    }

    void moonPhasesOpensOnToday()
    {
        // The expected ages count from the new moon of 6 January 2000: the 21st gives 15, the 14th
        // gives 8 and the 6th itself 0.
        DateChoice::setClock([] { return QDate(2000, 1, 21); });
        TestApp t;
        QVERIFY(t.waitForDepth(1));
        t.app().push("MoonPhasesView");
        QVERIFY(t.waitForDepth(2));
        QCOMPARE(t.currentView()->property("title").toString(), QStringLiteral("Moon Phases"));
        QCOMPARE(t.currentView()->property("backgroundColor").value<QColor>(), QColor(Qt::black));
        QCOMPARE(textOf(t, "lblDate"), QStringLiteral("Fri, 01/21/2000"));
        QCOMPARE(textOf(t, "lblAge"), QStringLiteral("Moon age: 15 day(s)"));
        QCOMPARE(t.find("imgMoon")->property("source").toUrl(), QUrl("qrc:/assets/mp/13.jpg"));
        QVERIFY(t.find("bottomNav"));
        // The date picker does not exist until its button is tapped, so finding nothing means that
        // it is closed.
        QVERIFY(!t.find("grpDate"));
        QTest::qWait(200);
        t.grab("moon");

        // Go shows the picked day.
        t.tap(t.find("butDate"));
        QTRY_VERIFY(t.find("grpDate"));
        QCOMPARE(spinnerDay(t), QDate(2000, 1, 21));
        // Turning the spinner alone must not change the day shown; that takes the choose button.
        turnSpinner(t, QDate(2000, 1, 6));
        QCOMPARE(textOf(t, "lblDate"), QStringLiteral("Fri, 01/21/2000"));
        t.grab("moon-date");
        t.tap(t.find("btChooseDate"));
        QTRY_VERIFY(!t.find("grpDate"));
        QCOMPARE(textOf(t, "lblDate"), QStringLiteral("Thu, 01/06/2000"));
        QCOMPARE(textOf(t, "lblAge"), QStringLiteral("Moon age: 0 day(s)"));
        QCOMPARE(t.find("imgMoon")->property("source").toUrl(), QUrl("qrc:/assets/mp/24.jpg"));

        // Close keeps what is shown, but the picked day stays picked.
        t.tap(t.find("butDate"));
        QTRY_VERIFY(t.find("grpDate"));
        turnSpinner(t, QDate(2000, 1, 14));
        t.tap(t.find("btCloseDate"));
        QTRY_VERIFY(!t.find("grpDate"));
        QCOMPARE(textOf(t, "lblDate"), QStringLiteral("Thu, 01/06/2000"));
        t.tap(t.find("butDate"));
        QTRY_VERIFY(t.find("grpDate"));
        // The spinner opens on the 14th, picked before closing, while the label still shows the
        // 6th. Choosing without turning it again then applies the 14th.
        QCOMPARE(spinnerDay(t), QDate(2000, 1, 14));
        t.tap(t.find("btChooseDate"));
        QTRY_COMPARE(textOf(t, "lblAge"), QStringLiteral("Moon age: 8 day(s)"));

        // Leaving and coming back starts on today again.
        t.tap(t.find("backBtn"));
        QVERIFY(t.waitForDepth(1));
        t.app().push("MoonPhasesView");
        QVERIFY(t.waitForDepth(2));
        // The view pushed anew reads the clock and ignores the day chosen before.
        QCOMPARE(textOf(t, "lblDate"), QStringLiteral("Fri, 01/21/2000"));
    }
};

MARLUNE_TEST_MAIN(TestGraphAndMoon)
#include "tst_graph_moon.moc"
