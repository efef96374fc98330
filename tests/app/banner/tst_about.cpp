/*
 * Tests the about screen, from the two static helpers that read and fill its page to the view in a
 * running app. The app tests open the view through openAbout(), which returns once the page's
 * title has arrived, and then compare the web view's geometry, address and title with the
 * about.html written to the app's storage directory. Changes to window size, units and datum, link
 * clicks and leaving the view are driven through TestApp. Scripts run in the page asynchronously,
 * so their effects are polled for.
 */
#include "Util.h"
#include "banner/BrowserRecorder.h"
#include "banner/TidedProcess.h"
#include "services/DisplayPrefs.h"
#include "support/TestApp.h"
#include "support/TestMain.h"
#include "views/AboutViewController.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

// A file that cannot be opened gives the same empty array as an empty file.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failed QVERIFY returns from this helper alone: the test is marked as failed, but its caller
// carries on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// The position is relative to the parent item, not to the window.
QRectF layoutRect(const QQuickItem *item)
{
    return {item->x(), item->y(), item->width(), item->height()};
}

/** Opens the about view and waits until its page is shown in its place. */
QQuickItem *openAbout(TestApp &t)
{
    t.app().push(QStringLiteral("AboutView"));
    if (!t.waitForDepth(2))
        return nullptr;
    QQuickItem *wv = nullptr;
    const bool shown = QTest::qWaitFor(
        [&] {
            // Looked up anew on each poll, since the item may not exist yet. The height shows that
            // it has been laid out, the title that the page has reached the engine.
            wv = t.find(QStringLiteral("aboutWebView"));
            return wv && wv->height() > 0 &&
                   wv->property("title").toString() == QLatin1String("About Marlune");
        },
        15000);
    return shown ? wv : nullptr;
}

/** Waits until @p view has loaded its page whole and drawn it, for a picture of the screen. */
bool settled(const QQuickItem *view, const QString &title)
{
    const bool loaded = QTest::qWaitFor(
        [&] {
            // The title can be set while the page is still loading, so progress and the loading
            // flag are checked as well.
            return view->property("title").toString() == title &&
                   view->property("loadProgress").toInt() == 100 &&
                   !view->property("loading").toBool();
        },
        15000);
    QTest::qWait(300); // the engine draws its last frame after it reports the load
    return loaded;
}

// Null when the current controller is of another class.
AboutViewController *about(const TestApp &t)
{
    return qobject_cast<AboutViewController *>(t.controller());
}

QString storedPage(const TestApp &t)
{
    return QString::fromUtf8(readFile(QDir(t.storageDir()).filePath(QStringLiteral("about.html"))));
}

} // namespace

// Qt Test runs each private slot as a test; one ending in _data fills the table for its namesake,
// which then runs once per row.
class TestAbout : public QObject
{
    Q_OBJECT

private slots:
    void readHTMLByteOffsets_data()
    {
        QTest::addColumn<qint64>("start");
        QTest::addColumn<qint64>("end");
        QTest::addColumn<QString>("text");
        // "Été à Brest": É, é and à take two bytes each, 14 bytes in all.
        QTest::newRow("whole file") << qint64(0) << qint64(2147483647) << "Été à Brest";
        // Offsets count bytes and the end is exclusive: "Été" takes 2 + 1 + 2 = 5 bytes, so 0 to 5
        // gives that word and 5 onwards starts at the space. "Brest" begins at byte 9.
        QTest::newRow("from a start") << qint64(5) << qint64(2147483647) << " à Brest";
        QTest::newRow("start and end") << qint64(0) << qint64(5) << "Été";
        QTest::newRow("end past the file") << qint64(9) << qint64(100) << "Brest";
        QTest::newRow("empty range") << qint64(4) << qint64(4) << "";
        QTest::newRow("end before start") << qint64(6) << qint64(2) << "";
        QTest::newRow("start past the file") << qint64(40) << qint64(50) << "";
    }
    void readHTMLByteOffsets()
    {
        QFETCH(qint64, start);
        QFETCH(qint64, end);
        QFETCH(QString, text);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("page.html"));
        writeFile(path, QStringLiteral("Été à Brest").toUtf8());
        QCOMPARE(AboutViewController::readHTML(path, start, end), text);
        // A file address reads the same file.
        QCOMPARE(AboutViewController::readHTML(QUrl::fromLocalFile(path).toString(), start, end),
                 text);
    }

    void readHTMLDefaultsAndMissingFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("page.html"));
        writeFile(path, "<p>tide</p>");
        QCOMPARE(AboutViewController::readHTML(path), QStringLiteral("<p>tide</p>"));
        // With the end left out, reading runs to the end of the file; start 3 skips the three
        // bytes of "<p>".
        QCOMPARE(AboutViewController::readHTML(path, 3), QStringLiteral("tide</p>"));
        QCOMPARE(AboutViewController::readHTML(dir.filePath(QStringLiteral("none.html"))),
                 QString());
    }

    // The width written is the given one less 30, so 1280 gives 1250. Only the first occurrence of
    // each placeholder is filled, whichever of the two comes first.
    void placeholdersReplacedOnce_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<double>("width");
        QTest::addColumn<QString>("filled");
        QTest::newRow("each twice")
            << "w=!width! w=!width! v=%@ v=%@" << 1280.0 << "w=1250 w=!width! v=2.4.1 v=%@";
        // A lone percent sign is not a placeholder and must come through unchanged.
        QTest::newRow("none") << "<p>Plain page, 100% tide</p>" << 1280.0
                              << "<p>Plain page, 100% tide</p>";
        QTest::newRow("version before width") << "%@ !width!" << 800.0 << "2.4.1 770";
        QTest::newRow("only the width") << "max-width: !width!px" << 1024.5 << "max-width: 994.5px";
        QTest::newRow("only the version") << "Version %@ (%@)" << 1280.0 << "Version 2.4.1 (%@)";
        // The result is not clamped: 20 - 30 gives -10.
        QTest::newRow("narrower than the margin") << "!width!" << 20.0 << "-10";
    }
    void placeholdersReplacedOnce()
    {
        QFETCH(QString, page);
        QFETCH(double, width);
        QFETCH(QString, filled);
        QCOMPARE(AboutViewController::fillPlaceholders(page, width, QStringLiteral("2.4.1")),
                 filled);
    }

    // Also run by ctest at device pixel ratios 1.5 and 2 (densities 240 and 320).
    void pageBuiltInStorageAndPlacedUnderTheBar()
    {
        TestApp t;
        QQuickItem *wv = openAbout(t);
        QVERIFY(wv);
        QCOMPARE(t.currentView()->property("title").toString(), QStringLiteral("Info"));
        QCOMPARE(about(t)->webView(), wv);
        QCOMPARE(wv->parentItem(), t.app().webLayer());

        const QString path = QDir(t.storageDir()).filePath(QStringLiteral("about.html"));
        // The page reads the heights' unit and datum from its address, to name them.
        QCOMPARE(wv->property("url").toUrl(), QUrl(QStringLiteral("file://") + path +
                                                   QStringLiteral("?units=english&datum=MLLW")));
        const QString page = storedPage(t);
        QVERIFY(page.contains(QStringLiteral("max-width: 1250px")));
        // The "<" right after the version shows that nothing else follows it in that piece of
        // text.
        QVERIFY(page.contains(QStringLiteral("Version ") + Util().getAppVersion() + "<"));
        QVERIFY(!page.contains(QStringLiteral("!width!")));
        QVERIFY(!page.contains(QStringLiteral("%@")));
        QVERIFY(readFile(path).contains("Marlune \xe2\x80\x94 fair winds")); // UTF-8 em dash
        // The picture is compared only when the build has it among its resources.
        if (QFile::exists(QStringLiteral(":/assets/background.png"))) {
            QCOMPARE(readFile(QDir(t.storageDir()).filePath(QStringLiteral("background.png"))),
                     readFile(QStringLiteral(":/assets/background.png")));
        }

        // Under the action bar, leaving 60 device pixels, not layout units, at the bottom.
        const double s = qEnvironmentVariable("QT_SCALE_FACTOR", "1").toDouble();
        // At a scale of 1.5 the density is 240 and the 60 device pixels are 40 layout units, which
        // leaves the page 800 - 64 - 40 = 696 high.
        QCOMPARE(t.app().densityClass(), 160 * s);
        QCOMPARE(layoutRect(wv), QRectF(0, 64, 1280, 800 - 64 - 60 / s));
    }

    void screenWithTheTideServersBanner()
    {
        // Declared before the app, so it is destroyed after it and the banner's server outlives
        // the page that uses it.
        TidedProcess server;
        QVERIFY(server.url(QStringLiteral("/banner")).isValid());
        TestApp t(
            [&](Settings &s) { s.bannerUrl = server.url(QStringLiteral("/banner")).toString(); });
        QQuickItem *wv = openAbout(t);
        QVERIFY(wv);
        auto *strip = qobject_cast<QQuickItem *>(t.app().bannerView());
        QVERIFY(strip);
        QVERIFY(settled(strip, QStringLiteral("Marlune")));
        QVERIFY(settled(wv, QStringLiteral("About Marlune")));
        // The page ends where the strip begins.
        QCOMPARE(layoutRect(strip), QRectF(0, 740, 1280, 60));
        QCOMPARE(wv->y() + wv->height(), 740.0);
        t.grab(QStringLiteral("about"));
        // Called by name through the meta-object, as the test holds the web view as a plain
        // QQuickItem. The call does not wait for the script, hence the polling for a scroll
        // position.
        QVERIFY(QMetaObject::invokeMethod(
            wv, "runJavaScript",
            Q_ARG(QString, QStringLiteral("window.scrollTo(0, document.body.scrollHeight)"))));
        QTRY_VERIFY(wv->property("scrollPosition").toPointF().y() > 0);
        QTest::qWait(300);
        t.grab(QStringLiteral("about-end"));

        t.window()->resize(800, 1280);
        QTRY_COMPARE(layoutRect(strip), QRectF(0, 1220, 800, 60));
        // The old page still satisfies settled() just after the turn, so the new content width is
        // awaited first.
        QTRY_COMPARE_WITH_TIMEOUT(wv->property("contentsSize").toSizeF().width(), 800.0, 10000);
        QVERIFY(settled(wv, QStringLiteral("About Marlune")));
        t.grab(QStringLiteral("about-turned"));
    }

    // Each row pairs a unit and a datum with the full sentence the page should show for them.
    void heightsNamedAsTheSettingsChose_data()
    {
        QTest::addColumn<QString>("units");
        QTest::addColumn<QString>("datum");
        QTest::addColumn<QString>("text");
        QTest::newRow("defaults") << "english"
                                  << "MLLW"
                                  << "In feet above mean lower low water (MLLW)";
        QTest::newRow("metres, MSL") << "metric"
                                     << "MSL"
                                     << "In metres above mean sea level (MSL)";
        QTest::newRow("feet, MHHW") << "english"
                                    << "MHHW"
                                    << "In feet above mean higher high water (MHHW)";
    }
    void heightsNamedAsTheSettingsChose()
    {
        QFETCH(QString, units);
        QFETCH(QString, datum);
        QFETCH(QString, text);
        TestApp t;
        QVERIFY(t.waitForDepth(1));
        // Set before the view opens, because the page takes both from the address it is loaded
        // with.
        t.app().displayPrefs()->setUnits(units);
        t.app().displayPrefs()->setDatum(datum);
        QQuickItem *wv = openAbout(t);
        QVERIFY(wv);
        // The title serves as the way back for the script's result: the page's text is put there
        // and read as an item property. The prefix tells it from the page's own title.
        QVERIFY(QMetaObject::invokeMethod(
            wv, "runJavaScript",
            Q_ARG(QString, QStringLiteral("document.title = 'heights:' + "
                                          "document.getElementById('heights').textContent"))));
        QTRY_VERIFY(wv->property("title").toString().startsWith("heights:"));
        // Drops the eight characters of "heights:".
        QCOMPARE(wv->property("title").toString().mid(8), text);
    }

    void storageCopyRebuiltFromTheShippedPage()
    {
        // Puts an old copy in the storage directory while the app is being set up, so the first
        // opening has something to replace.
        TestApp t([](Settings &s) {
            writeFile(QDir(s.storageDir).filePath(QStringLiteral("about.html")), "stale");
        });
        QVERIFY(openAbout(t));
        const QString built = storedPage(t);
        QVERIFY(built.contains(QStringLiteral("max-width: 1250px")));

        // An edit to the storage copy does not survive the next opening.
        writeFile(QDir(t.storageDir()).filePath(QStringLiteral("about.html")), "edited");
        t.tap(t.find(QStringLiteral("backBtn")));
        QVERIFY(t.waitForDepth(1));
        QVERIFY(openAbout(t));
        // Comparing the whole text shows that the second opening gave the same page as the first,
        // with no trace of the edit.
        QCOMPARE(storedPage(t), built);
    }

    void turnRebuildsAndReloads()
    {
        TestApp t;
        QQuickItem *wv = openAbout(t);
        QVERIFY(wv);
        // Connected by signature string, since the web view's class is not known here.
        QSignalSpy loads(wv, SIGNAL(loadSucceeded()));

        t.window()->resize(800, 1280);
        QTRY_COMPARE(layoutRect(wv), QRectF(0, 64, 800, 1280 - 64 - 60));
        QTRY_COMPARE_WITH_TIMEOUT(loads.size(), 1, 10000);
        // The new width of 800 less the margin of 30.
        QVERIFY(storedPage(t).contains(QStringLiteral("max-width: 770px")));
        // The same item is still in place, so the turn reloaded the view and did not create
        // another.
        QCOMPARE(t.find(QStringLiteral("aboutWebView")), wv);
    }

    void linkOpensTheSystemBrowser()
    {
        // Declared before the app, so the recorder is still in place while the app is torn down.
        BrowserRecorder browser;
        TestApp t;
        QQuickItem *wv = openAbout(t);
        QVERIFY(wv);
        const QUrl page = wv->property("url").toUrl();
        QVERIFY(QMetaObject::invokeMethod(
            wv, "runJavaScript",
            Q_ARG(QString, QStringLiteral("document.querySelector('a[href*=flaterco]').click()"))));
        // Comparing the whole list also checks that the link was handed over just once.
        QTRY_COMPARE_WITH_TIMEOUT(
            browser.opened, QList<QUrl>{QUrl(QStringLiteral("https://flaterco.com/xtide/"))}, 8000);
        // The link must not navigate the view itself, so address and title stay as they were.
        QCOMPARE(wv->property("url").toUrl(), page);
        QCOMPARE(wv->property("title").toString(), QStringLiteral("About Marlune"));
    }

    void leavingTakesTheWebViewOffTheScreen_data()
    {
        QTest::addColumn<bool>("backKey");
        QTest::newRow("back button") << false;
        QTest::newRow("back key") << true;
    }
    void leavingTakesTheWebViewOffTheScreen()
    {
        QFETCH(bool, backKey);
        TestApp t;
        // A QPointer turns null when the item is deleted, which lets the test watch for the
        // release without touching a dead object.
        QPointer<QQuickItem> wv = openAbout(t);
        QVERIFY(wv);
        if (backKey)
            QTest::keyClick(t.window(), Qt::Key_Escape);
        else
            t.tap(t.find(QStringLiteral("backBtn")));
        QVERIFY(t.waitForDepth(1));
        QVERIFY(!t.find(QStringLiteral("aboutWebView")));
        // At this point the item may be deleted already or merely detached from its parent; both
        // take it off the screen.
        QVERIFY(!wv || !wv->parentItem());
        // Released either way: by the button at once, by the key with its view.
        QTRY_VERIFY(wv.isNull());
        // Only the banner strip is left in the web layer.
        const QList<QQuickItem *> left = t.app().webLayer()->childItems();
        QCOMPARE(left.size(), 1);
        QCOMPARE(left.first()->objectName(), QStringLiteral("bannerStrip"));
        t.grab(backKey ? QStringLiteral("about-left-by-key") : QStringLiteral("about-left"));
    }
};

// The class with Q_OBJECT is defined in this source file, so its moc output is included below,
// after the definition it needs.
MARLUNE_TEST_MAIN(TestAbout)
#include "tst_about.moc"
