/*
 * Checks two decisions without a running web view: which addresses SystemBrowser agrees to open,
 * and which navigations LinkDiversion takes away from a page. The tests pass in addresses,
 * navigation types and a main-frame flag by hand, then compare the return value with what
 * BrowserRecorder collected. The recorder is created first in each test, so the addresses opened
 * later end up in its list.
 */
#include "banner/BrowserRecorder.h"
#include "platform/LinkDiversion.h"
#include "platform/SystemBrowser.h"

#include <QTest>
#include <QWebEngineNavigationRequest>

using Nav = QWebEngineNavigationRequest;

class TestLinks : public QObject
{
    Q_OBJECT

private slots:
    void onlySafeAddressesLeave_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("safe");
        QTest::newRow("https") << "https://tidesandcurrents.noaa.gov/" << true;
        QTest::newRow("http") << "http://marlune.example/tables?st=1" << true;
        QTest::newRow("mailto") << "mailto:crew@marlune.example" << true;
        // QUrl lower-cases the scheme while parsing, so this is the same case as "https".
        QTest::newRow("upper-case scheme") << "HTTPS://marlune.example/" << true;
        QTest::newRow("http without host") << "http:///etc/passwd" << false;
        QTest::newRow("mailto without address") << "mailto:" << false;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("data") << "data:text/html,<p>hi</p>" << false;
        QTest::newRow("ftp") << "ftp://marlune.example/pub" << false;
        QTest::newRow("tel") << "tel:+15551234567" << false;
        QTest::newRow("app resource") << "qrc:/assets/about.html" << false;
        QTest::newRow("relative") << "/banner" << false;
        QTest::newRow("empty") << "" << false;
    }
    void onlySafeAddressesLeave()
    {
        QFETCH(QString, address);
        QFETCH(bool, safe);
        BrowserRecorder browser;
        const QUrl url(address);
        QCOMPARE(SystemBrowser::isSafe(url), safe);
        QCOMPARE(SystemBrowser::open(url), safe);
        // The return value and the effect are checked apart: a refused address must give false and
        // also leave the list empty.
        QCOMPARE(browser.opened, safe ? QList<QUrl>{url} : QList<QUrl>{});
    }

    void pageStartedNavigationsAreDiverted_data()
    {
        // The type travels as an int, the form in which divert takes it.
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("mainFrame");
        QTest::addColumn<bool>("diverted");
        // The app's own loads, and the redirects they follow, go ahead in any frame.
        QTest::newRow("typed") << int(Nav::TypedNavigation) << true << false;
        QTest::newRow("reload") << int(Nav::ReloadNavigation) << true << false;
        QTest::newRow("redirect") << int(Nav::RedirectNavigation) << true << false;
        QTest::newRow("redirect in a frame") << int(Nav::RedirectNavigation) << false << false;
        // What the page or its user starts.
        QTest::newRow("link") << int(Nav::LinkClickedNavigation) << true << true;
        QTest::newRow("link in a frame") << int(Nav::LinkClickedNavigation) << false << true;
        QTest::newRow("form") << int(Nav::FormSubmittedNavigation) << true << true;
        QTest::newRow("form in a frame") << int(Nav::FormSubmittedNavigation) << false << true;
        QTest::newRow("history") << int(Nav::BackForwardNavigation) << true << true;
        // The same type gives different answers by frame: a script that moves the main frame is
        // diverted, a frame that loads its own document is not.
        QTest::newRow("script") << int(Nav::OtherNavigation) << true << true;
        // A frame of the page loading its own document is part of showing the page.
        QTest::newRow("frame loading") << int(Nav::OtherNavigation) << false << false;
        QTest::newRow("frame history") << int(Nav::BackForwardNavigation) << false << false;
    }
    void pageStartedNavigationsAreDiverted()
    {
        QFETCH(int, type);
        QFETCH(bool, mainFrame);
        QFETCH(bool, diverted);
        BrowserRecorder browser;
        LinkDiversion links;
        const QUrl target(QStringLiteral("https://marlune.example/next"));
        QCOMPARE(links.divert(target, type, mainFrame), diverted);
        QCOMPARE(browser.opened, diverted ? QList<QUrl>{target} : QList<QUrl>{});

        // Before it is active nothing is diverted.
        links.setActive(false);
        QVERIFY(!links.divert(target, type, mainFrame));
        // The count includes the call made while active, so a diverted row stays at 1 and does not
        // drop to 0.
        QCOMPARE(browser.opened.size(), diverted ? 1 : 0);
    }

    void unsafeTargetsAreCancelledAndDropped()
    {
        BrowserRecorder browser;
        LinkDiversion links;
        // True although nothing is opened: the page must not follow the link itself, and the
        // browser does not get it either.
        QVERIFY(links.divert(QUrl(QStringLiteral("file:///etc/passwd")), Nav::LinkClickedNavigation,
                             true));
        links.divertNewWindow(QUrl(QStringLiteral("javascript:alert(1)")));
        QVERIFY(browser.opened.isEmpty());
        links.divertNewWindow(QUrl(QStringLiteral("https://marlune.example/charts")));
        QCOMPARE(browser.opened,
                 QList<QUrl>{QUrl(QStringLiteral("https://marlune.example/charts"))});
        // Being inactive applies to new windows too: the list keeps its one address even though
        // this one is https.
        links.setActive(false);
        links.divertNewWindow(QUrl(QStringLiteral("https://marlune.example/other")));
        QCOMPARE(browser.opened.size(), 1);
    }
};

// No window or web view is created here, so an application object without a GUI is enough.
QTEST_GUILESS_MAIN(TestLinks)
#include "tst_links.moc"
