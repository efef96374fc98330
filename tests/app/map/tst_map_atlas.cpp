// The current atlas's time bar: where its instant goes by hand, by steps and when played.
#include "support/TestMain.h"
#include "views/AtlasClock.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// The 31 seconds are there to be dropped: at() counts from 9:47:00, so a clock that kept them
// would fail the comparisons.
const QDateTime kNow(QDate(2026, 3, 8), QTime(9, 47, 31), Qt::UTC);

QDateTime at(int minutesFromNow)
{
    return QDateTime(QDate(2026, 3, 8), QTime(9, 47), Qt::UTC).addSecs(60LL * minutesFromNow);
}

} // namespace

class TestMapAtlas : public QObject
{
    Q_OBJECT

private slots:
    void opensAtNowOnTheMinute()
    {
        // The clock takes its present from a function, which lets the tests fix it or move it.
        AtlasClock clock([] { return kNow; });
        QCOMPARE(clock.instant(), at(0));
        QCOMPARE(clock.offsetMinutes(), 0);
        QCOMPARE(clock.stepMinutes(), 30);
        QVERIFY(!clock.isPlaying());
    }

    void movesByWholeStepsWithinTwoDays_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("steps");
        QTest::addColumn<int>("expected");
        QTest::newRow("10 min forward") << 10 << 3 << 30;
        QTest::newRow("15 min back") << 15 << -5 << -75;
        // The range ends 48 hours either side of now: 60 steps of an hour would be 3600 minutes
        // and stop at 2880, and 49 back stop at -2880.
        QTest::newRow("an hour to the far end") << 60 << 60 << 48 * 60;
        QTest::newRow("an hour to the near end") << 60 << -49 << -48 * 60;
        // A step of 20 is not taken up, so two steps of the usual 30 make 60.
        QTest::newRow("no such step keeps 30") << 20 << 2 << 60;
    }
    void movesByWholeStepsWithinTwoDays()
    {
        QFETCH(int, step);
        QFETCH(int, steps);
        QFETCH(int, expected);
        AtlasClock clock([] { return kNow; });
        clock.setStepMinutes(step);
        clock.step(steps);
        QCOMPARE(clock.offsetMinutes(), expected);
        QCOMPARE(clock.instant(), at(expected));
    }

    void aDraggedOffsetFallsOnAStep_data()
    {
        QTest::addColumn<int>("dragged");
        QTest::addColumn<int>("expected");
        // With the usual step of 30, 44 lies 14 from 30 and 16 from 60. The negative row mirrors
        // it, where plain rounding down would give -60.
        QTest::newRow("between steps, later") << 44 << 30;
        QTest::newRow("between steps, earlier") << -44 << -30;
        QTest::newRow("past the end") << 5000 << 2880;
    }
    void aDraggedOffsetFallsOnAStep()
    {
        QFETCH(int, dragged);
        QFETCH(int, expected);
        AtlasClock clock([] { return kNow; });
        clock.setOffsetMinutes(dragged);
        QCOMPARE(clock.offsetMinutes(), expected);
    }

    void playsForwardAndStopsAtTheEnd()
    {
        AtlasClock clock([] { return kNow; });
        clock.setStepMinutes(60);
        clock.setOffsetMinutes(46 * 60);
        // Watching starts after the offset is set, so only the moves made by playing are counted:
        // from 46 hours to 47 and to 48.
        QSignalSpy moved(&clock, &AtlasClock::instantChanged);
        clock.play();
        QVERIFY(clock.isPlaying());
        QTRY_VERIFY_WITH_TIMEOUT(!clock.isPlaying(), 5 * AtlasClock::kPlayIntervalMs);
        QCOMPARE(moved.size(), 2);
        QCOMPARE(clock.instant(), at(48 * 60));
        clock.play(); // at the end: nothing to play
        QVERIFY(!clock.isPlaying());
    }

    void nowComesBackAndMovesTheMiddle()
    {
        QDateTime now = kNow;
        // Captured by reference, so the hour added below reaches the clock when it next asks.
        AtlasClock clock([&] { return now; });
        clock.step(4);
        now = now.addSecs(3600);
        clock.toNow();
        QCOMPARE(clock.offsetMinutes(), 0);
        // An offset of 0 alone could still refer to the old present; the instant shows that the
        // middle itself moved on, from 9:47 to 10:47.
        QCOMPARE(clock.instant(), at(60));
    }
};

MARLUNE_TEST_MAIN(TestMapAtlas)
#include "tst_map_atlas.moc"
