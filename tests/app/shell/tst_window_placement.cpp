// Where the window goes: the placement rule on its own, then the real window on the
// screen this test runs on (offscreen, or a bare X server without a window manager).
#include "platform/WindowPlacement.h"
#include "support/TestApp.h"
#include "support/TestMain.h"

#include <QScreen>

// QFETCH and addColumn pass values through QVariant, so the meta-type system has to know the
// optional size before the class uses it.
Q_DECLARE_METATYPE(std::optional<QSize>)

class TestWindowPlacement : public QObject
{
    Q_OBJECT

private slots:
    void placement_data()
    {
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QString>("request");
        QTest::addColumn<bool>("tablet");
        QTest::addColumn<std::optional<QSize>>("remembered");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<bool>("fullScreen");
        // The panel takes the top 28 rows (28 + 1172 = 1200), so the expected rectangle shows
        // whether the whole screen or the free part was used.
        const QRect desk(0, 0, 1920, 1200), belowPanel(0, 28, 1920, 1172);
        const QRect tab(0, 0, 1280, 800);
        const std::optional<QSize> none;
        QTest::newRow("desktop, first start")
            << desk << belowPanel << "" << false << none << belowPanel << false;
        QTest::newRow("tablet") << desk << belowPanel << "auto" << true << none << desk << true;
        // Centred in the free part, not on the screen: x = (1920 - 1000) / 2 = 460, y = 28 + (1172
        // - 700) / 2 = 264.
        QTest::newRow("desktop, size left last time")
            << desk << belowPanel << "auto" << false << std::optional(QSize(1000, 700))
            << QRect(460, 264, 1000, 700) << false;
        QTest::newRow("size left on a bigger screen")
            << tab << tab << "" << false << std::optional(QSize(3000, 2000)) << tab << false;
        QTest::newRow("desktop asks for full screen")
            << desk << belowPanel << "full-screen" << false << none << desk << true;
        QTest::newRow("tablet asks for a window")
            << tab << tab << "window" << true << none << tab << false;
        // A fixed size outranks both the tablet flag and the remembered 900x500: x = (1280 - 1024)
        // / 2 = 128, y = (800 - 600) / 2 = 100.
        QTest::newRow("fixed size")
            << tab << tab << "1024x600" << true << std::optional(QSize(900, 500))
            << QRect(128, 100, 1024, 600) << false;
        // A fixed size is not cut to the screen, unlike a remembered one. Plain centring would
        // give x = -240 and y = -100; the corner stays at the screen's origin instead.
        QTest::newRow("fixed size larger than the screen")
            << QRect(0, 0, 800, 600) << QRect(0, 0, 800, 600) << "1280x800" << false << none
            << QRect(0, 0, 1280, 800) << false;
        // The screen's own origin counts: x = 1920 + (1280 - 800) / 2 = 2160.
        QTest::newRow("second screen")
            << QRect(1920, 0, 1280, 800) << QRect(1920, 0, 1280, 800) << "" << false
            << std::optional(QSize(800, 600)) << QRect(2160, 100, 800, 600) << false;
        QTest::newRow("unknown setting is automatic")
            << tab << tab << "huge" << true << none << tab << true;
    }
    void placement()
    {
        QFETCH(QRect, screen);
        QFETCH(QRect, available);
        QFETCH(QString, request);
        QFETCH(bool, tablet);
        QFETCH(std::optional<QSize>, remembered);
        QFETCH(QRect, geometry);
        QFETCH(bool, fullScreen);
        const Placement p =
            placeWindow(screen, available, WindowRequest::parse(request), tablet, remembered);
        QCOMPARE(p.geometry, geometry);
        QCOMPARE(p.fullScreen, fullScreen);
    }

    void turningTheScreen_data()
    {
        QTest::addColumn<QRect>("window");
        QTest::addColumn<bool>("fullScreen");
        QTest::addColumn<QRect>("geometry");
        const QRect landscape(0, 0, 1280, 800);
        QTest::newRow("full screen") << landscape << true << QRect(0, 0, 800, 1280);
        // Not full screen, but as large as the old screen, so it has to fill the new one too.
        QTest::newRow("filling the screen") << landscape << false << QRect(0, 0, 800, 1280);
        // The width is cut from 1000 to 800, which puts x at 0; the height stays 600 and is
        // centred again: (1280 - 600) / 2 = 340.
        QTest::newRow("a smaller window")
            << QRect(140, 100, 1000, 600) << false << QRect(0, 340, 800, 600);
    }
    void turningTheScreen()
    {
        QFETCH(QRect, window);
        QFETCH(bool, fullScreen);
        QFETCH(QRect, geometry);
        const QRect portrait(0, 0, 800, 1280);
        const Placement p =
            followScreen({window, fullScreen}, QRect(0, 0, 1280, 800), portrait, portrait);
        QCOMPARE(p.geometry, geometry);
        QCOMPARE(p.fullScreen, fullScreen);
    }

    void firstStartFillsTheScreenAndTheSizeIsKept()
    {
        QTemporaryDir storage;
        // Both starts share this directory, which is how the second one can find the size the
        // first one left.
        const auto onStorage = [&storage](Settings &s) {
            s.storageDir = storage.path();
            s.windowSize = QStringLiteral("auto");
        };
        {
            // The block ends the first app before the second starts on the same storage.
            TestApp t(onStorage);
            QScreen *screen = t.window()->screen();
            QTRY_COMPARE(t.window()->frameGeometry(), screen->availableGeometry());
            QCOMPARE(t.currentView()->width(), t.window()->width());
            // The user makes it smaller.
            t.window()->resize(700, 500);
            // Keeps the event loop running, so that the resize and what follows from it are
            // handled before the app is destroyed.
            QTest::qWait(800);
        }
        TestApp again(onStorage);
        QTRY_COMPARE(again.window()->size(), QSize(700, 500));
    }
};

MARLUNE_TEST_MAIN(TestWindowPlacement)
#include "tst_window_placement.moc"
