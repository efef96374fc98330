/*
 * Checks where the app's position comes from (a sensor, the stored preferences or a point set by
 * hand) and what the status text says about it. The first tests drive a Locator alone through
 * Fixture, whose sink records the pairs it is told; the later ones run the whole app through
 * AppFixture and look at list order, buttons and stored preferences. In both, a factory makes the
 * fake sensor and a QPointer follows it, so a null pointer means that no sensor is alive. Storage
 * must be seeded before a locator starts, because its first position comes from there.
 */
#include "FakePositionSource.h"
#include "Formatter.h"
#include "comps/DBHelper.h"
#include "comps/TideState.h"
#include "comps/TideStation.h"
#include "platform/ObservableList.h"
#include "platform/WebMap.h"
#include "services/Locator.h"
#include "stations/FixtureCatalogue.h"
#include "support/TestApp.h"
#include "support/TestMain.h"
#include "views/MarluneDetailView1Controller.h"
#include "views/MoorvaleHomeViewController.h"
#include "views/TideListMapViewController.h"
#include "views/TideListViewController.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

namespace {

/** A locator on fresh storage with the home view's defaults, and what it told its sink. */
struct Fixture
{
    // Without a sensor the factory is an empty std::function, which stands for a device with no
    // position source at all.
    explicit Fixture(bool withSensor)
    {
        // The preferences are written before the locator exists, so that it meets them as it would
        // at an ordinary start.
        DBHelper db(dir.path());
        for (const auto &[key, value] : {std::pair{"SearchRadius", "200"},
                                         {"AutoLocate", "true"},
                                         {"UserLat", "25.79"},
                                         {"UserLon", "-80.22"}})
            db.setUserPref(key, value);
        locator = std::make_unique<Locator>(
            dir.path(),
            withSensor ? Locator::SourceFactory([this](QObject *parent) {
                // Filled when the locator calls the factory, and cleared by QPointer itself once
                // the source is destroyed. A later call of the factory overwrites it with the new
                // source.
                source = new FakePositionSource(false, parent);
                return source.data();
            })
                       : Locator::SourceFactory(),
            [this](double lat, double lon) {
                // Appends instead of overwriting, so that a test can also show that an event
                // reported no further position.
                positions.append({lat, lon});
            },
            &Util::reduce);
    }

    // Opens the storage afresh for each read, so a value seen here has really been written and is
    // not just held by the locator. The optional is dereferenced unchecked, which relies on the
    // constructor having created the table.
    [[nodiscard]] QString stored(const QString &key) const
    {
        return DBHelper(dir.path()).getUserPref(key)->value;
    }
    [[nodiscard]] QPair<double, double> last() const
    {
        // With nothing reported the index is -1, for which QList::value() returns a default pair
        // (0, 0) instead of asserting.
        return positions.value(positions.size() - 1);
    }

    // The order of these members matters: they are destroyed in reverse, so the locator goes
    // first, while the folder, the pointer and the list that its callbacks use still exist.
    QTemporaryDir dir;
    QPointer<FakePositionSource> source;
    QList<QPair<double, double>> positions;
    std::unique_ptr<Locator> locator;
};

// Reads the names of the first n rows in shown order. A shorter list gives fewer names, so a
// comparison with n expected names also fails when rows are missing. The rows must be TideStation
// objects, as the static_cast checks nothing.
QStringList shownNames(const ObservableList *list, int n)
{
    QStringList out;
    for (const QObject *r : list->shown().mid(0, n))
        out << static_cast<const TideStation *>(r)->StationDescription;
    return out;
}

// Equal neighbours pass, and starting from -1 lets a first distance of 0 pass: 7, 25, 25 is
// ascending, 7, 25, 24 is not. An empty list passes too, so callers check first that there are
// rows.
bool ascending(const ObservableList *list)
{
    int last = -1;
    for (const QObject *r : list->shown()) {
        const int d = static_cast<const TideStation *>(r)->Distance;
        if (d < last)
            return false;
        last = d;
    }
    return true;
}

/** The whole app on the fixture catalogue, its sensor a fake that reports when told. */
struct AppFixture
{
    AppFixture()
    {
        // The first callback puts the catalogue into the storage folder named by the settings; the
        // second replaces the real sensor by the fake one.
        t = std::make_unique<TestApp>(
            [](Settings &s) {
                writeFixtureCatalogue(QDir(s.storageDir).filePath(DBHelper::catalogueFile));
            },
            [this](AppServices &services) {
                services.setPositionSourceFactory([this](QObject *parent) {
                    source = new FakePositionSource(false, parent);
                    return source.data();
                });
            });
    }

    // Expects only the home view on the stack, hence the wait for depth 2. Returns null if that
    // depth is not reached or the controller on top is of another type. What is pushed is a
    // pointer to the fixture's own state, so the fixture has to outlive the view.
    TideListViewController *openState(const QString &name)
    {
        state.State = name;
        t->app().push("TideListView", QVariant::fromValue<QObject *>(&state));
        if (!t->waitForDepth(2))
            return nullptr;
        return qobject_cast<TideListViewController *>(t->controller());
    }

    // The app is declared last and so destroyed first, while the state it was handed and the
    // pointer its factory writes to are still there.
    QPointer<FakePositionSource> source;
    TideState state;
    std::unique_ptr<TestApp> t;
};

/** What the home status says for @p locator at @p at. */
QString said(const Locator &locator, QPair<double, double> at)
{
    // The text depends on more than the kind: a stored default reads as kMiami when no fix is
    // awaited, and as kMiami followed by kLooking while a silent sensor is still being listened
    // to.
    return Formatter::position(locator.kind(), at.first, at.second, locator.lookingForFix());
}

// This is the wording for the pair 25.79, -80.22 that Fixture seeds, so the two have to change
// together.
const QString kMiami = QStringLiteral("Position unknown: distances from Miami, Florida (default)");
const QString kLooking = QStringLiteral(" (looking for a GPS fix)");

} // namespace

class TestPosition : public QObject
{
    Q_OBJECT

private slots:
    void noSourceUsesTheStoredPositionAndSaysSo()
    {
        Fixture f(false);
        f.locator->locate("true");
        QCOMPARE(f.last(), qMakePair(25.79, -80.22));
        // The stored pair is still the default one, so it counts as Default. Once a real fix has
        // been stored, the same start gives LastKnown, as the next test shows.
        QCOMPARE(f.locator->kind(), Locator::Default);
        QCOMPARE(said(*f.locator, f.last()), kMiami);
    }

    void standInUntilALateFixThenTheFix()
    {
        Fixture f(true);
        f.locator->locate("true");
        QVERIFY(f.source);
        // The source runs at one interval until the first fix and at another after it; both ends
        // of that switch are checked in this test.
        QCOMPARE(f.source->updateInterval(), Locator::firstInterval);
        // At once, not after a wait: the default, said to be one.
        QCOMPARE(f.last(), qMakePair(25.79, -80.22));
        QCOMPARE(said(*f.locator, f.last()), kMiami + kLooking);

        QTest::qWait(50); // the fix comes whenever it comes
        f.source->report(47.60621, -122.33207);
        // The locator passes coordinates through the reduce function it was given, here to three
        // decimals: 47.60621 becomes 47.606 and -122.33207 becomes -122.332. Sink, status text and
        // storage all show the reduced values.
        QCOMPARE(f.last(), qMakePair(47.606, -122.332));
        QCOMPARE(f.locator->kind(), Locator::Fix);
        QCOMPARE(said(*f.locator, f.last()),
                 QStringLiteral("Your position: 47.606° N, 122.332° W"));
        QCOMPARE(f.source->updateInterval(), Locator::laterInterval);
        // Stored as the last known position for the next start without a fix.
        QCOMPARE(f.stored("UserLat"), QStringLiteral("47.606"));
        QCOMPARE(f.stored("UserLon"), QStringLiteral("-122.332"));
        QCOMPARE(f.stored("AutoLocate"), QStringLiteral("true"));

        // A second locator on the same folder, without a source, plays the next start. It has a
        // sink of its own, so its report does not mix with those in the fixture.
        QPair<double, double> at;
        Locator again(
            f.dir.path(), {},
            [&at](double lat, double lon) {
                at = {lat, lon};
            },
            &Util::reduce);
        again.locate("true");
        QCOMPARE(again.kind(), Locator::LastKnown);
        QCOMPARE(said(again, at), QStringLiteral("Last known position: 47.606° N, 122.332° W"));
    }

    void failingSourceKeepsTheStandIn()
    {
        Fixture f(true);
        f.locator->locate("true");
        // Has to be set up before fail(), because it applies to messages still to come. It also
        // makes the test fail if the warning is not printed.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("position source failed"));
        f.source->fail(QGeoPositionInfoSource::ClosedError);
        QCOMPARE(f.positions.size(), 1);
        QCOMPARE(f.last(), qMakePair(25.79, -80.22));
        QCOMPARE(said(*f.locator, f.last()), kMiami);
    }

    void deniedSensorMeansNoPosition()
    {
        // Used here for its seeded storage and its list of positions; its own locator is not
        // started, so what arrives in the list comes from the denied one.
        Fixture f(false);
        Locator denied(
            f.dir.path(), [](QObject *parent) { return new FakePositionSource(true, parent); },
            [&f](double lat, double lon) {
                f.positions.append({lat, lon});
            },
            &Util::reduce);
        // The spy is connected before locate(), so that the signal is caught whether it is emitted
        // during the call or later from the event loop.
        QSignalSpy told(&denied, &Locator::denied);
        denied.locate("true");
        QTRY_COMPARE(told.size(), 1);
        // NaN does not equal itself, so the pair cannot be compared with an expected one. The
        // check also fails if nothing was reported, since last() then gives zeros.
        QVERIFY(std::isnan(f.last().first) && std::isnan(f.last().second));
        QCOMPARE(denied.kind(), Locator::Unknown);
        QVERIFY(said(denied, f.last()).startsWith("Position unknown: stations are listed by name"));
    }

    void handSetPositionThenBackToTheSensor()
    {
        Fixture f(true);
        f.locator->locate("true");
        // Kept apart because the factory overwrites f.source when the sensor is turned on again;
        // this copy goes on following the first object.
        QPointer<FakePositionSource> first = f.source;
        f.locator->setByHand(48.51234, -123.01675);
        QCOMPARE(f.last(), qMakePair(48.512, -123.017));
        QCOMPARE(f.locator->kind(), Locator::HandSet);
        QCOMPARE(said(*f.locator, f.last()),
                 QStringLiteral("Position set by hand: 48.512° N, 123.017° W"));
        // Setting by hand stores both the reduced point and the switch away from the sensor. The
        // next start needs the two together: the coordinates alone would not tell a hand-set point
        // from a last known one.
        QCOMPARE(f.stored("AutoLocate"), QStringLiteral("false"));
        QCOMPARE(f.stored("UserLat"), QStringLiteral("48.512"));
        QCOMPARE(f.stored("UserLon"), QStringLiteral("-123.017"));
        QVERIFY(first.isNull()); // the sensor no longer moves the position

        // Kept over a restart, through the stored preferences alone.
        Locator again(
            f.dir.path(), {}, [](double, double) {}, &Util::reduce);
        again.locate(f.stored("AutoLocate"));
        QCOMPARE(again.kind(), Locator::HandSet);

        // Back to the sensor: its next fix counts again.
        f.locator->useSensor();
        QCOMPARE(f.stored("AutoLocate"), QStringLiteral("true"));
        QVERIFY(f.source && f.source != first);
        f.source->report(21.3069, -157.8583);
        QCOMPARE(f.last(), qMakePair(21.307, -157.858));
        QCOMPARE(f.locator->kind(), Locator::Fix);
    }

    void impossibleHandSetPositionIsIgnored_data()
    {
        QTest::addColumn<double>("lat");
        QTest::addColumn<double>("lon");
        // In the first two rows just one coordinate is out of range, by half a degree, so each
        // limit is tested by itself.
        QTest::newRow("latitude beyond a pole") << 90.5 << 0.0;
        QTest::newRow("longitude beyond 180") << 0.0 << -180.5;
        // NaN compares false with any limit, so a check that only asks whether a value is too
        // large or too small would let it through.
        QTest::newRow("no number") << std::nan("") << 10.0;
    }
    void impossibleHandSetPositionIsIgnored()
    {
        QFETCH(double, lat);
        QFETCH(double, lon);
        Fixture f(false);
        f.locator->locate("true");
        f.locator->setByHand(lat, lon);
        // The single entry comes from locate(). A refused point must neither reach the sink nor
        // switch the sensor preference off.
        QCOMPARE(f.positions.size(), 1);
        QCOMPARE(f.stored("AutoLocate"), QStringLiteral("true"));
    }

    void listOpenedBeforeTheFirstFixSortsAgainWhenItComes()
    {
        AppFixture a;
        QVERIFY(a.t->waitForDepth(1));
        TideListViewController *list = a.openState("Washington");
        QVERIFY(list);
        // Orders by great-circle distance (haversine, worked out apart from the app):
        // from Miami Tacoma is nearest; from 47.70 N 122.40 W Seattle (7 mi), then
        // Admiralty Inlet (25 mi), Dana's Cove (28 mi), Tacoma (30 mi).
        ObservableList *rows = list->stationItems();
        // The rows may arrive after the view has opened, so this polls until there are some; the
        // order is meaningful only then.
        QTRY_VERIFY(rows->count() > 0);
        QCOMPARE(shownNames(rows, 1), QStringList{"Tacoma, Commencement Bay"});

        // The fix comes while the list is shown, later than the ten seconds that a silent
        // sensor once had before the stored position stood in.
        QTest::qWait(10500);
        QCOMPARE(shownNames(rows, 1), QStringList{"Tacoma, Commencement Bay"});
        a.source->report(47.70, -122.40);
        // There is no wait after report(), so the list has to be sorted again by the time that
        // call returns.
        QCOMPARE(shownNames(rows, 4),
                 (QStringList{"Seattle, Puget Sound", "Admiralty Inlet (off Bush Point)",
                              "Dana's Cove, Puget Sound", "Tacoma, Commencement Bay"}));
        QCOMPARE(static_cast<const TideStation *>(rows->get(0))->Distance, 7);
        QVERIFY(ascending(rows));
    }

    void measureFromAStationThenBackToTheSensor()
    {
        AppFixture a;
        QVERIFY(a.t->waitForDepth(1));
        // Measured before any view is pushed, as the reference for the title's place after coming
        // back home.
        const double titleAtHome = a.t->find("title")->mapToScene({0, 0}).x();
        TideListViewController *list = a.openState("Washington");
        QTRY_VERIFY(list->stationItems()->count() > 0);
        ObservableList *rows = list->stationItems();
        // The row is looked up by name because its index depends on the position that the list is
        // sorted from; -1 means that the station is not listed.
        const int tacoma = [&] {
            for (int i = 0; i < rows->count(); ++i)
                if (rows->get(i)->property("StationDescription") == "Tacoma, Commencement Bay")
                    return i;
            return -1;
        }();
        QVERIFY(tacoma >= 0);
        list->buoysList_changeHandler(tacoma);
        QVERIFY(a.t->waitForDepth(3));
        auto *detail = qobject_cast<MarluneDetailView1Controller *>(a.t->controller());
        QQuickItem *button = a.t->find("butMeasureFromHere");
        QVERIFY(button && button->isEnabled());
        a.t->tap(button);
        QCOMPARE(a.t->app().lat(), 47.269);
        QCOMPARE(a.t->app().lon(), -122.413);
        QVERIFY(detail->measuringFromHere());
        QVERIFY(!button->isEnabled());
        QCOMPARE(button->property("text").toString(), QStringLiteral("✓ Distances from here"));
        QCOMPARE(DBHelper(a.t->storageDir()).getUserPref("AutoLocate")->value,
                 QStringLiteral("false"));
        a.t->grab("detail-measured-from-here");

        // The list below sorts from here now (Dana's Cove 4.6 mi, Seattle 23 mi; Tacoma
        // itself is under a mile away, which counts as no distance); the sensor is off.
        a.t->app().pop();
        QVERIFY(a.t->waitForDepth(2));
        QCOMPARE(shownNames(rows, 2),
                 (QStringList{"Dana's Cove, Puget Sound", "Seattle, Puget Sound"}));
        // QPointer is null only if the source object was destroyed, so this tells a removed sensor
        // from one that has merely stopped.
        QVERIFY(!a.source);
        a.t->app().pop();
        QVERIFY(a.t->waitForDepth(1));
        QCOMPARE(a.t->find("lblPosition")->property("text").toString(),
                 QStringLiteral("Position set by hand: 47.269° N, 122.413° W"));
        // Coming home ran the location step again: still by hand, still no sensor.
        QVERIFY(!a.source);
        // Back home, the bar has no back button, and no room kept for one.
        QTRY_COMPARE(a.t->find("title")->mapToScene({0, 0}).x(), titleAtHome);
        a.t->grab("home-hand-set");

        // From here the way back is tested: the tap must create a new source and store the
        // preference at once, and the next fix must replace the hand-set text.
        a.t->tap(a.t->find("butUseSensor"));
        QVERIFY(a.source);
        QCOMPARE(DBHelper(a.t->storageDir()).getUserPref("AutoLocate")->value,
                 QStringLiteral("true"));
        a.source->report(48.0, -122.6);
        QCOMPARE(a.t->find("lblPosition")->property("text").toString(),
                 QStringLiteral("Your position: 48.000° N, 122.600° W"));
        // The button is offered only while the position is set by hand, so finding nothing is the
        // expected result.
        QVERIFY(!a.t->find("butUseSensor"));
    }

    void longPressOnTheMapSetsThePosition()
    {
        AppFixture a;
        QVERIFY(a.t->waitForDepth(1));
        // Shows that a sensor was running beforehand; without this, the null check at the end
        // would prove nothing.
        QVERIFY(a.source);
        // The controller is used without its view. It needs the app before the signal is emitted,
        // since the picked point is passed on to it.
        TideListMapViewController map;
        map.setApp(&a.t->app());
        // Emitting the map's signal takes the place of the gesture. The raw coordinates go in, and
        // the app then holds them reduced to three decimals.
        emit map.myMap()->positionPicked(48.51234, -123.01675);
        QCOMPARE(a.t->app().lat(), 48.512);
        QCOMPARE(a.t->app().lon(), -123.017);
        QCOMPARE(a.t->app().locator()->kind(), Locator::HandSet);
        QCOMPARE(DBHelper(a.t->storageDir()).getUserPref("AutoLocate")->value,
                 QStringLiteral("false"));
        QVERIFY(!a.source); // the sensor no longer moves it
    }
};

// The moc output is included below because the Q_OBJECT class is defined in a .cpp file; without
// it the class would have no meta-object code.
MARLUNE_TEST_MAIN(TestPosition)
#include "tst_position.moc"
