// A finger on the real views: a sideways swipe turns the detail view's day, lists glide on
// after a flick, and a drag on the graph reads the curve. Touch events only, no mouse.
#include "comps/TideStation.h"
#include "predictions/ViewHelpers.h"
#include "services/TideServer.h"
#include "support/TestApp.h"
#include "support/TestMain.h"
#include "views/DateChoice.h"

#include <QJSValue>
#include <QPointingDevice>
#include <QQuickWindow>
#include <QRegularExpression>

namespace {

const QString kSanFrancisco = QStringLiteral("San Francisco, San Francisco Bay, California");

/** A finger from @p from to @p to in @p steps moves of a frame each, then lifted. */
void drag(QQuickWindow *window, QPointingDevice *finger, QPointF from, QPointF to, int steps = 12,
          int frameMs = 16)
{
    QTest::touchEvent(window, finger).press(0, from.toPoint(), window);
    for (int i = 1; i <= steps; ++i) {
        QTest::qWait(frameMs);
        QTest::touchEvent(window, finger)
            .move(0, (from + (to - from) * i / steps).toPoint(), window);
    }
    QTest::touchEvent(window, finger).release(0, to.toPoint(), window);
}

QPointF centreOf(const QQuickItem *item, double fx = 0.5, double fy = 0.5)
{
    return item->mapToScene(QPointF(item->width() * fx, item->height() * fy));
}

} // namespace

class TestTouch : public QObject
{
    Q_OBJECT

    QPointingDevice *m_finger = QTest::createTouchDevice();

    std::unique_ptr<TestApp> start()
    {
        auto t = std::make_unique<TestApp>([](Settings &s) {
            s.tideServer = QStringLiteral("local");
            s.tideServerProgram = QStringLiteral(MARLUNE_TIDED_PATH);
        });
        if (!t->waitForDepth(1) ||
            !QTest::qWaitFor(
                [&] { return t->app().tideServer()->state() == TideServer::State::Ready; }, 30000))
            return {};
        return t;
    }

private slots:
    void cleanup() { DateChoice::setClock({}); }

    void sidewaysSwipeTurnsTheDay()
    {
        DateChoice::setClock([] { return QDate(2026, 12, 25); });
        auto t = start();
        QVERIFY(t);
        std::unique_ptr<TideStation> station(makeStation(kSanFrancisco));
        QVERIFY(openDetail(*t, station.get()));
        QObject *rows = t->controller()->property("dataItems").value<QObject *>();
        QTRY_VERIFY_WITH_TIMEOUT(rows->property("count").toInt() > 0, 20000);
        QQuickItem *list = t->find(QStringLiteral("buoysList"));
        QVERIFY(list);
        QCOMPARE(textOf(*t, QStringLiteral("lblDate")), QStringLiteral("Fri, 12/25/2026"));

        // Leftwards: the next day, its rows and its moon.
        drag(t->window(), m_finger, centreOf(list, 0.85), centreOf(list, 0.15));
        QTRY_COMPARE(textOf(*t, QStringLiteral("lblDate")), QStringLiteral("Sat, 12/26/2026"));
        QTRY_VERIFY_WITH_TIMEOUT(rows->property("count").toInt() > 0, 20000);
        // Another day: its range above the rows, not today's countdown.
        QTRY_VERIFY(t->controller()->property("dayLine").toString().startsWith("12/26"));

        // Rightwards twice: back past today to the day before.
        drag(t->window(), m_finger, centreOf(list, 0.15), centreOf(list, 0.85));
        QTRY_COMPARE(textOf(*t, QStringLiteral("lblDate")), QStringLiteral("Fri, 12/25/2026"));
        drag(t->window(), m_finger, centreOf(list, 0.15), centreOf(list, 0.85));
        QTRY_COMPARE(textOf(*t, QStringLiteral("lblDate")), QStringLiteral("Thu, 12/24/2026"));

        // An upright drag scrolls the rows and leaves the day; a short sideways one too.
        QTRY_VERIFY_WITH_TIMEOUT(rows->property("count").toInt() > 0, 20000);
        drag(t->window(), m_finger, centreOf(list, 0.5, 0.8), centreOf(list, 0.55, 0.2));
        drag(t->window(), m_finger, centreOf(list, 0.5), centreOf(list, 0.45));
        QTest::qWait(300);
        QCOMPARE(textOf(*t, QStringLiteral("lblDate")), QStringLiteral("Thu, 12/24/2026"));

        // A tap still presses what lies under the finger: the date chooser stays.
        QQuickItem *choose = t->find(QStringLiteral("butDate"));
        QTest::touchEvent(t->window(), m_finger).press(0, centreOf(choose).toPoint(), t->window());
        QTest::touchEvent(t->window(), m_finger)
            .release(0, centreOf(choose).toPoint(), t->window());
        QTRY_VERIFY(t->find(QStringLiteral("grpDate"))->isVisible());
    }

    void listsGlideOnAfterAFlick()
    {
        auto t = start();
        QVERIFY(t);
        const int depth = t->depth();
        t->app().push(QStringLiteral("TideStateListView"), {});
        QVERIFY(t->waitForDepth(depth + 1));
        QQuickItem *list = t->find(QStringLiteral("statesList"));
        QVERIFY(list);
        QTRY_VERIFY(list->property("contentHeight").toDouble() > list->height() * 2);
        // A quick upward flick over a third of the list, in a tenth of a second.
        drag(t->window(), m_finger, centreOf(list, 0.5, 0.75), centreOf(list, 0.5, 0.4), 6, 16);
        const double atRelease = list->property("contentY").toDouble();
        QVERIFY(atRelease > 0);
        QVERIFY(list->property("flicking").toBool());
        QTest::qWait(200);
        QVERIFY2(list->property("contentY").toDouble() > atRelease + 20,
                 qPrintable(QStringLiteral("%1 then %2")
                                .arg(atRelease)
                                .arg(list->property("contentY").toDouble())));
    }

    void dragOnTheGraphReadsTheCurve()
    {
        auto t = start();
        QVERIFY(t);
        std::unique_ptr<TideStation> station(makeStation(kSanFrancisco));
        QVERIFY(openDetail(*t, station.get()));
        QTRY_VERIFY_WITH_TIMEOUT(
            t->controller()->property("dataItems").value<QObject *>()->property("count").toInt() >
                0,
            20000);
        QMetaObject::invokeMethod(t->find(QStringLiteral("butGraph")), "clicked");
        QVERIFY(t->waitForDepth(3));
        QTRY_VERIFY_WITH_TIMEOUT(!t->controller()->property("loading").toBool(), 20000);
        auto *page = t->controller()->property("wv").value<QQuickItem *>();
        QVERIFY(page);
        QTest::qWait(800);
        // The page answers through its title, each answer under a number of its own.
        int asked = 0;
        const auto ask = [page, &asked](const QString &script) {
            const QString tag = QStringLiteral("js%1:").arg(++asked);
            QMetaObject::invokeMethod(
                page, "runJavaScript",
                Q_ARG(QString, QStringLiteral("document.title = '%1' + (%2)").arg(tag, script)),
                Q_ARG(QJSValue, QJSValue()));
            (void)QTest::qWaitFor(
                [&] { return page->property("title").toString().startsWith(tag); }, 5000);
            const QString title = page->property("title").toString();
            return title.startsWith(tag) ? title.mid(tag.size()) : QString();
        };
        // Where the plot lies, in the page's own pixels, which are the view's units.
        const QStringList box = ask("(r => [r.left, r.top, r.width, r.height].join(','))"
                                    "(document.querySelector('.plot').getBoundingClientRect())")
                                    .split(',');
        QCOMPARE(box.size(), 4);
        const QPointF origin = page->mapToScene(QPointF(0, 0));
        const QPointF from = origin + QPointF(box[0].toDouble() + box[2].toDouble() * 0.3,
                                              box[1].toDouble() + box[3].toDouble() * 0.5);
        const QPointF to = from + QPointF(box[2].toDouble() * 0.2, 0);
        drag(t->window(), m_finger, from, to);
        QTRY_VERIFY_WITH_TIMEOUT(!ask("document.querySelector('.readout').textContent").isEmpty(),
                                 5000);
        // Half of the two days shown: the readout stands at about midnight between them, with
        // a height in feet; nothing of the page was selected.
        const QString readout = ask("document.querySelector('.readout').textContent");
        QVERIFY2(QRegularExpression(R"(^(11|12|1):\d\d (AM|PM) · -?\d+\.\d\d ft$)")
                     .match(readout)
                     .hasMatch(),
                 qPrintable(readout));
        QCOMPARE(ask("String(window.getSelection())"), QString());
    }
};

MARLUNE_TEST_MAIN(TestTouch)
#include "tst_touch.moc"
