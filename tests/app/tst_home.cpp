/*
 * Runs the whole app and checks what the home view does each time it is activated: it fills in
 * missing preferences, settles a position, starts a reachability probe and reports repairs.
 * Callbacks given to TestApp prepare the storage or swap the position source before the app
 * exists, because the first activation happens while it is being built. Results are then read from
 * the app object, the view's controller and the items on screen, with waits where a sensor, a
 * probe or a transition takes time.
 */
#include "FakePositionSource.h"
#include "comps/DBHelper.h"
#include "platform/ObservableList.h"
#include "platform/ReachabilityMonitor.h"
#include "support/TestApp.h"
#include "support/TestMain.h"
#include "views/MoorvaleHomeViewController.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <cmath>

namespace {

const QString kSeattleLog = QStringLiteral(MARLUNE_TEST_DATA_DIR "/seattle.nmea");

/** An app whose storage already holds the given preferences before the home view opens. */
std::function<void(Settings &)> withPrefs(QList<UserPrefs> prefs, QString source)
{
    // Captured by value, because the parameters are gone by the time TestApp calls the function.
    return [prefs, source](Settings &s) {
        // The storage directory is already set at this point, so the values land in the database
        // that the app will open.
        for (const UserPrefs &p : prefs)
            DBHelper(s.storageDir).setUserPref(p.key, p.value);
        s.positionSource = source;
    };
}

MoorvaleHomeViewController *home(const TestApp &t)
{
    // Null as soon as another view with a different controller is on top. Tests that leave the
    // home view therefore fetch the pointer beforehand.
    return qobject_cast<MoorvaleHomeViewController *>(t.controller());
}

} // namespace

// Each test builds its own TestApp and so starts with its own storage directory; no preference
// carries over from one test to the next.
class TestHome : public QObject
{
    Q_OBJECT

private slots:
    void freshStartWithoutSensor()
    {
        TestApp t;
        QVERIFY(t.window());
        QVERIFY(t.waitForDepth(1));
        QCOMPARE(t.currentView()->property("title").toString(), QStringLiteral("Marlune"));

        // The order counts too: storedPrefs sorts by rowid, so this is the order in which the
        // defaults were written.
        const QList<QStringList> expected{{"SearchRadius", "200"},
                                          {"AutoLocate", "true"},
                                          {"UserLat", "25.79"},
                                          {"UserLon", "-80.22"}};
        QCOMPARE(storedPrefs(t.storageDir()), expected);
        QCOMPARE(t.app().lat(), 25.79);
        QCOMPARE(t.app().lon(), -80.22);
        QCOMPARE(home(t)->Prefs.size(), 4);

        ObservableList *menu = home(t)->menuItems();
        QCOMPARE(menu->count(), 4);
        const QStringList texts{"Tide Stations", "Favorite Tide Stations", "Moon Phases",
                                "Information"};
        const QStringList icons{"btTides.png", "btFavTides.png", "btMoon.png", "btInformation.png"};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(menu->get(i)->property("MenuText").toString(), texts.at(i));
            QCOMPARE(menu->get(i)->property("MenuIcon").toString(), icons.at(i));
        }
        QVERIFY(!home(t)->loading());
        QVERIFY(t.find(QStringLiteral("lblStatus")));
        // find() returns visible items only, so null here means hidden or absent.
        QVERIFY(!t.find(QStringLiteral("loadingGrp")));
        t.grab(QStringLiteral("home"));
    }

    void storedPositionUnlessExactlyTrue_data()
    {
        QTest::addColumn<QString>("autoLocate");
        QTest::addColumn<double>("lat");
        QTest::addColumn<double>("lon");
        // The NMEA log puts the sensor at 47.606, -122.342; the stored place is 37.775, -122.419.
        QTest::newRow("true: the sensor") << "true" << 47.606 << -122.342;
        // The comparison is exact, so another case of the same word already means that the stored
        // position is used.
        QTest::newRow("True") << "True" << 37.775 << -122.419;
        QTest::newRow("TRUE") << "TRUE" << 37.775 << -122.419;
        QTest::newRow("false") << "false" << 37.775 << -122.419;
        QTest::newRow("yes") << "yes" << 37.775 << -122.419;
        QTest::newRow("empty") << "" << 37.775 << -122.419;
    }
    void storedPositionUnlessExactlyTrue()
    {
        QFETCH(QString, autoLocate);
        QFETCH(double, lat);
        QFETCH(double, lon);
        TestApp t(withPrefs(
            {{"AutoLocate", autoLocate}, {"UserLat", "37.7749"}, {"UserLon", "-122.4194"}},
            QStringLiteral("nmea-log:") + kSeattleLog));
        // The stored 37.7749 and -122.4194 come back rounded to three decimals, as 37.775 and
        // -122.419. The wait is for the sensor row, whose log gives its first fix only after two
        // seconds.
        QVERIFY(QTest::qWaitFor([&] { return t.app().lat() == lat; }, 8000));
        QCOMPARE(t.app().lon(), lon);
        // Only missing keys got their defaults.
        QCOMPARE(storedPrefs(t.storageDir()).size(), 4);
    }

    void emptyStoredLatitudeIsZero()
    {
        // The key exists, so its default of 25.79 is not put in; the empty text then reads as 0.
        TestApp t(withPrefs({{"AutoLocate", "false"}, {"UserLat", ""}, {"UserLon", "-80.22"}},
                            QStringLiteral("none")));
        QCOMPARE(t.app().lat(), 0.0);
        QCOMPARE(t.app().lon(), -80.22);
    }

    void missingSourceOrFailingSourceUsesStoredPosition()
    {
        // A log that cannot be opened is no sensor at all.
        TestApp t(withPrefs({}, QStringLiteral("nmea-log:/nonexistent/marlune.nmea")));
        QCOMPARE(t.app().lat(), 25.79);
        QCOMPARE(t.app().lon(), -80.22);
    }

    void sensorDenied()
    {
        // Declared before the app, because the factory keeps a reference to it and must not
        // outlive it.
        QPointer<FakePositionSource> source;
        TestApp t({}, [&source](AppServices &services) {
            services.setPositionSourceFactory([&source](QObject *parent) {
                source = new FakePositionSource(true, parent);
                return source.data();
            });
        });
        QVERIFY(t.find(QStringLiteral("lblStatus")));
        QTRY_COMPARE(home(t)->statusText(), QStringLiteral("GPS location denied."));
        QCOMPARE(t.find(QStringLiteral("lblStatus"))->property("text").toString(),
                 QStringLiteral("GPS location denied."));
        // A denial does not fall back to the default place: the position becomes not-a-number, and
        // so no distances can be given.
        QVERIFY(std::isnan(t.app().lat()));
        QVERIFY(std::isnan(t.app().lon()));
        QVERIFY(!home(t)->loading());
        QVERIFY(source);
        QCOMPARE(source->intervals.value(0), 100);
        t.grab(QStringLiteral("home-denied"));
    }

    void silentLocationServiceIsNoSensor()
    {
        TestApp t({}, [](AppServices &services) {
            services.setPositionSourceFactory(
                [](QObject *parent) { return new FakePositionSource(false, parent); });
        });
        // The stored position stands in at once, and the status says what it is.
        QCOMPARE(t.app().lat(), 25.79);
        QCOMPARE(t.app().lon(), -80.22);
        QCOMPARE(t.find(QStringLiteral("lblPosition"))->property("text").toString(),
                 QStringLiteral("Position unknown: distances from Miami, Florida (default) "
                                "(looking for a GPS fix)"));
        QVERIFY(home(t)->statusText().isEmpty());
    }

    void sensorReportWhileAnotherViewIsOnTop()
    {
        TestApp t(
            [](Settings &s) { s.positionSource = QStringLiteral("nmea-log:") + kSeattleLog; });
        MoorvaleHomeViewController *ctl = home(t);
        QVERIFY(ctl);
        auto *source = ctl->positionSource();
        QVERIFY(source);
        // Updates are asked for every 100 ms until the first fix; afterwards the interval is
        // 600000 ms, ten minutes, as checked below.
        QCOMPARE(source->updateInterval(), 100);
        // The log has no fix for its first two seconds: the stored place stands in.
        QTRY_COMPARE(t.app().lat(), 25.79);

        // Leaves the home view while the stored place still stands in, so that the fix arrives
        // with another view on top.
        ctl->menuLst_changeHandler(0);
        QVERIFY(t.waitForDepth(2));
        QVERIFY(QTest::qWaitFor([&] { return t.app().lat() != 25.79; }, 8000));
        QCOMPARE(t.app().lat(), 47.606);
        QCOMPARE(t.app().lon(), -122.342);
        QCOMPARE(source->updateInterval(), 600000);
        // The report changes the position but leaves the stack of views alone.
        QCOMPARE(t.depth(), 2);
    }

    void menuSelectionPushesAndClearsSelection_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("title");
        QTest::newRow("Tide Stations") << 0 << "States";
        QTest::newRow("Favorite Tide Stations") << 1 << "Favorite Stations";
        QTest::newRow("Moon Phases") << 2 << "Moon Phases";
        QTest::newRow("Information") << 3 << "Info";
    }
    void menuSelectionPushesAndClearsSelection()
    {
        QFETCH(int, index);
        QFETCH(QString, title);
        TestApp t;
        MoorvaleHomeViewController *ctl = home(t);
        QVERIFY(ctl);
        QSignalSpy pushes(&t.app(), &Marlune::pushRequested);
        QQuickItem *menu = t.find(QStringLiteral("menuLst"));
        QVERIFY(menu);
        // The rows must be there first, since itemAtIndex returns null for a row that has not been
        // created.
        QTRY_COMPARE(menu->property("count").toInt(), 4);
        QQuickItem *row = nullptr;
        QVERIFY(QMetaObject::invokeMethod(menu, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, row),
                                          Q_ARG(int, index)));
        QVERIFY(row);
        t.tap(row);
        QVERIFY(t.waitForDepth(2));
        // One tap must ask for one view only; clearing the selection afterwards must not count as
        // another choice.
        QCOMPARE(pushes.size(), 1);
        if (index == 1) {
            // The second argument of the signal carries the state for the new view, which is how
            // the favourites entry differs.
            auto *state = pushes.first().at(1).value<QObject *>();
            QVERIFY(state);
            QCOMPARE(state->property("State").toString(), QStringLiteral("Fav"));
        }
        QVERIFY(t.currentView()->property("title").toString().startsWith(title));
        QCOMPARE(menu->property("currentIndex").toInt(), -1);

        // Coming back: nothing selected, still four entries, the whole sequence again.
        QPointer<ReachabilityMonitor> firstProbe = ctl->probe();
        QVERIFY(firstProbe);
        t.app().pop();
        QVERIFY(t.waitForDepth(1));
        QCOMPARE(menu->property("currentIndex").toInt(), -1);
        QCOMPARE(ctl->menuItems()->count(), 4);
        QVERIFY(firstProbe.isNull()); // a new probe replaced it
        QVERIFY(ctl->probe());
        QTRY_VERIFY(!ctl->loading());
    }

    void probeStopsAtItsFirstReport()
    {
        TestApp t;
        ReachabilityMonitor *probe = home(t)->probe();
        QVERIFY(probe);
        QCOMPARE(probe->pollInterval(), 1000);
        // With a poll each second a probe that did not stop would still be running at the end of
        // the wait.
        QTRY_VERIFY_WITH_TIMEOUT(!probe->isRunning(), 8000);
    }

    void damagedPrefsAreRepairedAndTold_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("sql");
        QTest::addColumn<double>("lat");
        QTest::addColumn<QString>("told");
        const QString none = QStringLiteral(
            "Your settings file was damaged and has been made again (0 settings kept).");
        // 24 bytes repeated 400 times make 9600, well beyond the 100 bytes of an SQLite header, so
        // the file cannot pass as a database.
        QTest::newRow("garbage") << QByteArray("garbage, not a database\n").repeated(400)
                                 << QStringList{} << 25.79 << none;
        // SQLite accepts a file of zero bytes as an empty database. The rows below rely on this to
        // build their own tables in it.
        QTest::newRow("empty") << QByteArray() << QStringList{} << 25.79 << none;
        QTest::newRow("missing its table")
            << QByteArray() << QStringList{"CREATE TABLE Other (x)"} << 25.79 << none;
        // The extra column must not be null and has no default, so inserting just a key and a
        // value would fail. The three stored values can still be read and are kept: 47.6062 shows
        // as 47.606.
        QTest::newRow("wrong schema, values kept")
            << QByteArray()
            << QStringList{"CREATE TABLE UserPrefs (key, value, since NOT NULL)",
                           "INSERT INTO UserPrefs VALUES ('AutoLocate', 'false', 1)",
                           "INSERT INTO UserPrefs VALUES ('UserLat', '47.6062', 1)",
                           "INSERT INTO UserPrefs VALUES ('UserLon', '-122.3321', 1)"}
            << 47.606
            << "Your settings file was damaged and has been made again (3 settings kept).";
    }
    void damagedPrefsAreRepairedAndTold()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, sql);
        QFETCH(double, lat);
        QFETCH(QString, told);
        TestApp t([&](Settings &s) {
            const QString path = QDir(s.storageDir).filePath(QStringLiteral("prefs.db"));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
            file.close();
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "damage");
            db.setDatabaseName(path);
            QVERIFY(db.open());
            for (const QString &statement : sql)
                QVERIFY(QSqlQuery(db).exec(statement));
            db.close();
            // Drops the last handle to the connection, which must be gone before its name is
            // removed.
            db = {};
            QSqlDatabase::removeDatabase("damage");
        });
        QVERIFY(t.window());
        // The whole activation ran: preferences, position and probe.
        QCOMPARE(t.app().lat(), lat);
        QVERIFY(home(t)->probe());
        // Four rows in each case: whatever could not be kept, such as the search radius in the
        // last row, is filled in with its default.
        QCOMPARE(storedPrefs(t.storageDir()).size(), 4);
        // The damaged file is set aside under a new name and not deleted.
        QCOMPARE(QDir(t.storageDir()).entryList({"prefs.db.damaged-*"}).size(), 1);
        QCOMPARE(t.find(QStringLiteral("lblRepair"))->property("text").toString(), told);
        t.grab(QStringLiteral("home-repaired"));

        // Told once: coming back, the news is gone.
        home(t)->menuLst_changeHandler(2);
        QVERIFY(t.waitForDepth(2));
        t.app().pop();
        QVERIFY(t.waitForDepth(1));
        QVERIFY(!t.find(QStringLiteral("lblRepair")));
    }

    void prefsDamagedWhileRunningAreRepairedAtTheNextActivation()
    {
        TestApp t;
        QVERIFY(t.waitForDepth(1));
        home(t)->menuLst_changeHandler(2);
        QVERIFY(t.waitForDepth(2));
        // The file is overwritten while the app runs with another view on top. Going back
        // activates the home view again, and that is when the damage must be noticed and mended.
        QFile file(QDir(t.storageDir()).filePath(QStringLiteral("prefs.db")));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray("overwritten by accident\n").repeated(100));
        file.close();
        t.app().pop();
        QVERIFY(t.waitForDepth(1));
        QCOMPARE(storedPrefs(t.storageDir()).size(), 4);
        QVERIFY(home(t)->probe());
        QVERIFY(home(t)->repairText().startsWith("Your settings file was damaged"));
    }
};

// The tests show a real QML window, so they need the GUI application and the web engine set up by
// this macro.
MARLUNE_TEST_MAIN(TestHome)
#include "tst_home.moc"
