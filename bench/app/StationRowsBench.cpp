// Time from a tap on a station of the station list to its prediction rows drawn on
// screen, with the bundled tide server on loopback. Prints the figures.

#include "platform/ObservableList.h"
#include "predictions/ViewHelpers.h"
#include "services/TideServer.h"
#include "support/TestApp.h"
#include "support/TestMain.h"
#include "views/MarluneDetailView1Controller.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>

namespace {

constexpr int kRuns = 40;

// Sorts its own copy, so the caller's values keep their order. With 40 values, 0.5 picks index 20
// and 0.9 index 36; the min keeps p = 1 at index 39. The vector must not be empty.
double percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

} // namespace

class StationRowsBench : public QObject
{
    Q_OBJECT

private slots:
    void tapToRows()
    {
        TestApp t([](Settings &s) {
            s.tideServer = QStringLiteral("local");
            s.tideServerProgram = QStringLiteral(MARLUNE_TIDED_PATH);
        });
        QVERIFY(t.waitForDepth(1));
        // Waiting for Ready here keeps the server's start out of the first run's time.
        QVERIFY(QTest::qWaitFor(
            [&] { return t.app().tideServer()->state() == TideServer::State::Ready; }, 30000));
        QVERIFY(tapRow(t, "menuLst", 0));
        QVERIFY(t.waitForDepth(2));
        auto *states = t.controller()->property("stateItems").value<ObservableList *>();
        QVERIFY(QTest::qWaitFor([&] { return states->count() > 0; }, 5000));
        QVERIFY(tapRow(t, "statesList", rowOf(states, "State", "Washington")));
        QVERIFY(t.waitForDepth(3));
        auto *stations = t.controller()->property("stationItems").value<ObservableList *>();
        QVERIFY(QTest::qWaitFor([&] { return stations->count() > 0; }, 5000));

        std::vector<double> ms;
        for (int run = 0; run < kRuns; ++run) {
            // Cycles through at most the first ten rows; with ten or more stations, 40 runs tap
            // each of those four times.
            const int row = run % std::min<int>(stations->count(), 10);
            bool drawn = false;
            QElapsedTimer clock;
            // Started before the tap, so handling the tap and opening the view count too.
            clock.start();
            QVERIFY(tapRow(t, "buoysList", row));
            // Shown means: rows in the list, the overlay gone, a frame with them swapped.
            const QMetaObject::Connection frames =
                QObject::connect(t.window(), &QQuickWindow::frameSwapped, t.window(), [&] {
                    // The cast gives null while another view is on top, so frames swapped before
                    // the detail view opens don't count. Once true, drawn stays true.
                    auto *ctl = qobject_cast<MarluneDetailView1Controller *>(t.controller());
                    drawn = drawn || (ctl && !ctl->loading() && ctl->dataItems()->count() > 0 &&
                                      t.find("imgIcon"));
                });
            QVERIFY(QTest::qWaitFor([&] { return drawn; }, 10000));
            // Read when the wait returns rather than in the frame callback, so the figure includes
            // the wait's own polling delay.
            ms.push_back(double(clock.nsecsElapsed()) / 1e6);
            // The callback refers to this run's drawn, so it must be gone before the next run
            // begins.
            QObject::disconnect(frames);
            t.tap(t.find("backBtn"));
            // Back at the station list, so the next tap starts from the same view.
            QVERIFY(t.waitForDepth(3));
        }
        double sum = 0;
        for (double v : ms)
            sum += v;
        std::printf("tap on a station to its rows drawn, local marlune-tided, %d runs:\n", kRuns);
        std::printf("  min %.1f ms  median %.1f ms  mean %.1f ms  p90 %.1f ms  max %.1f ms\n",
                    *std::min_element(ms.begin(), ms.end()), percentile(ms, 0.5),
                    sum / double(ms.size()), percentile(ms, 0.9),
                    *std::max_element(ms.begin(), ms.end()));
    }
};

MARLUNE_TEST_MAIN(StationRowsBench)
#include "StationRowsBench.moc"
