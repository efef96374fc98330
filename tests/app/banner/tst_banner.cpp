#include "BannerStrip.h"
#include "LinkDiversion.h"
#include "MoorvaleHomeViewController.h"
#include "PageServer.h"
#include "SystemBrowser.h"
#include "TestApp.h"
#include "TestMain.h"

#include <QSignalSpy>

class TestBanner : public QObject
{
    Q_OBJECT

private slots:
    void explore()
    {
        PageServer server;
        server.setPage("/banner", "<html><body style='margin:0;background:#1d3557;color:white'>"
                                  "<a id=l href='https://example.org/x' style='display:block;height:60px;color:white'>Link</a></body></html>");
        QList<QUrl> opened;
        SystemBrowser::setOpener([&](const QUrl &u) { opened << u; });
        TestApp t([&](Settings &s) { s.bannerUrl = server.url("/banner").toString(); });
        QVERIFY(t.waitForDepth(1));
        qDebug() << t.app().webLayer << t.app().bannerView;
        QQuickItem *wv = t.find("bannerStrip");
        QVERIFY(wv);
        QTRY_VERIFY_WITH_TIMEOUT(!wv->property("loading").toBool() && wv->width() > 0, 10000);
        qDebug() << wv->x() << wv->y() << wv->width() << wv->height() << server.hits("/banner");
        QTest::qWait(500);
        t.grab("explore");
        QTest::mouseClick(t.window(), Qt::LeftButton, {}, QPoint(100, 770));
        QTest::qWait(1500);
        qDebug() << opened << wv->property("url");
        SystemBrowser::setOpener({});
    }
};

MARLUNE_TEST_MAIN(TestBanner)
#include "tst_banner.moc"
