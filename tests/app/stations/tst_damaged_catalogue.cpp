/*
 * Starts the app on station catalogues that are damaged or cannot be made, and checks what the
 * user is told and what the lists show. Each test prepares the storage through the TestApp
 * settings callback or spoils the file while the app runs, then opens views from the home menu
 * with openFromHome. The checks read the controller on top, through controllerOf, and the labels
 * on screen, through textOf, so the loading state and the visible message have to agree. Names
 * from the shipped catalogue serve as favourites that a restored list can still contain.
 */
#include "comps/DBHelper.h"
#include "comps/TideState.h"
#include "comps/TideStation.h"
#include "platform/ObservableList.h"
#include "stations/FixtureCatalogue.h"
#include "support/TestApp.h"
#include "support/TestMain.h"
#include "views/LoadState.h"
#include "views/MoorvaleHomeViewController.h"
#include "views/TideListViewController.h"
#include "views/TideStateListViewController.h"

#include <QDir>
#include <QFile>

// Needed so that a test data column can hold a list of fixture rows.
Q_DECLARE_METATYPE(FixtureStation)

namespace {

const QString kCatalogue = QLatin1String(DBHelper::catalogueFile);

/** Two stations of the shipped catalogue, by name. */
QStringList shippedNames()
{
    QTemporaryDir dir;
    // Makes a working copy in a temporary directory and reads that, so no query runs on the
    // shipped file itself. Ordering by rowid gives the same two names on each run.
    DBHelper(dir.path()).checkDatabase();
    return peekCatalogue(dir.filePath(kCatalogue),
                         "SELECT Description FROM tidestations ORDER BY rowid LIMIT 2");
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // Truncate drops the old content, so the file holds exactly the given bytes. When opening
    // fails, QVERIFY returns from this function, not from the test that called it.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Null when the view on top has a controller of another type, so the cast also tells whether the
// expected view was opened.
template <typename Controller> Controller *controllerOf(const TestApp &t)
{
    return qobject_cast<Controller *>(t.controller());
}

QString textOf(const TestApp &t, const char *name)
{
    QQuickItem *item = t.find(QLatin1String(name));
    // A missing item gives an empty string, like an item without text; use find() where the
    // difference matters.
    return item ? item->property("text").toString() : QString();
}

// The rows are cast without a check, so pass only lists that hold stations. The names are sorted,
// which makes the result independent of the order shown; expected lists have to be in sorted order
// as well.
QStringList names(const ObservableList *list)
{
    QStringList out;
    for (const QObject *r : list->shown())
        out << static_cast<const TideStation *>(r)->StationDescription;
    out.sort();
    return out;
}

/** Opens the menu entry @p index from the home view and waits for its view. */
bool openFromHome(TestApp &t, int index)
{
    // Goes back to the home view one step at a time and waits after each pop. From depth 3 it pops
    // and waits for 2, then pops and waits for 1; at depth 1 the loop does not run.
    for (int depth = t.depth() - 1; depth >= 1; --depth) {
        t.app().pop();
        if (!t.waitForDepth(depth))
            return false;
    }
    // The cast relies on the home view being on top, which the loop has just ensured. In the tests
    // below, index 0 opens the states and 1 the favourites.
    qobject_cast<MoorvaleHomeViewController *>(t.controller())->menuLst_changeHandler(index);
    return t.waitForDepth(2);
}

} // namespace

class TestDamagedCatalogue : public QObject
{
    Q_OBJECT

private slots:
    void damagedAtStartIsRestoredWithItsFavourites_data()
    {
        const QStringList shipped = shippedNames();
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<FixtureStation>>("rows");
        QTest::addColumn<QStringList>("favourites");
        QTest::addColumn<QString>("told");
        QTest::newRow("garbage") << QByteArray("\x01\x02 garbage ").repeated(500)
                                 << QList<FixtureStation>{} << QStringList{}
                                 << "The station list was damaged and has been restored; your "
                                    "favourites could not be read back.";
        // SQLite opens a file of no bytes as a valid, empty database, so this case does not fail
        // on opening; the missing table has to be noticed.
        QTest::newRow("empty file") << QByteArray() << QList<FixtureStation>{} << QStringList{}
                                    << "The station list was damaged and has been restored; your "
                                       "favourites could not be read back.";
        // A table with our columns but no station: the favourites list reads as empty.
        QTest::newRow("no stations")
            << QByteArray() << QList<FixtureStation>{} << QStringList{}
            << "The station list was damaged and has been restored (0 favourites kept).";
        // Two of the three marked names exist in the shipped catalogue and one does not, hence 2
        // kept and 1 no longer listed. The other columns hold filler, since just the name and the
        // flag are carried over.
        QTest::newRow("favourites kept, one no longer listed")
            << QByteArray()
            << QList<FixtureStation>{{shipped.at(0), "Tide", "1", "2", 1, "X"},
                                     {shipped.at(1), "Tide", "1", "2", 1, "X"},
                                     {"Vanished Creek, Nowhere", "Tide", "1", "2", 1, "X"}}
            << QStringList{shipped.at(0), shipped.at(1)}
            << "The station list was damaged and has been restored (2 favourites kept, 1 no "
               "longer listed).";
    }
    void damagedAtStartIsRestoredWithItsFavourites()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QList<FixtureStation>, rows);
        QFETCH(QStringList, favourites);
        QFETCH(QString, told);
        // The row's tag decides how the file is made: the two named here are written as raw bytes,
        // the others as a table. A new raw-bytes row needs its tag added here, or its bytes are
        // ignored.
        const bool asTable = QTest::currentDataTag() != QLatin1String("garbage") &&
                             QTest::currentDataTag() != QLatin1String("empty file");
        TestApp t([&](Settings &s) {
            QDir().mkpath(s.storageDir);
            const QString path = QDir(s.storageDir).filePath(kCatalogue);
            if (!asTable) {
                writeBytes(path, bytes);
                return;
            }
            // Renaming State spoils the table for the state list but leaves Description and
            // Favorite readable, which is what allows the favourites to be saved.
            writeFixtureCatalogue(path, rows);
            // Damaged: no State column any more, so no state list could be read from it.
            (void)peekCatalogue(path, "ALTER TABLE tidestations RENAME COLUMN State TO Region");
        });
        QVERIFY(t.waitForDepth(1));
        QCOMPARE(textOf(t, "lblRepair"), told);
        t.grab(QStringLiteral("home-catalogue-repaired"));

        QVERIFY(openFromHome(t, 0));
        auto *states = controllerOf<TideStateListViewController>(t);
        QVERIFY(states);
        // The fixture rows have at most one state, "X", so more than ten shows that the shipped
        // list took the place of the damaged one.
        QVERIFY(states->stateItems()->count() > 10);
        QCOMPARE(states->load()->phase(), LoadState::Data);

        QVERIFY(openFromHome(t, 1));
        auto *list = controllerOf<TideListViewController>(t);
        QCOMPARE(names(list->stationItems()), favourites);
        // The empty-list label must be there exactly when no favourite was saved.
        QCOMPARE(t.find("lblEmpty") != nullptr, favourites.isEmpty());
    }

    void damagedWhileRunningIsRestoredOnTheSpot()
    {
        TestApp t;
        QVERIFY(openFromHome(t, 0));
        // Remembered from the sound catalogue, to be compared with the count after the repair.
        const int states = controllerOf<TideStateListViewController>(t)->stateItems()->count();
        QVERIFY(states > 10);
        writeBytes(QDir(t.storageDir()).filePath(kCatalogue), QByteArray("zapped ").repeated(99));
        // Has to be set before the message appears. It also works as a check: Qt Test fails the
        // test when the announced warning does not come.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("catalogue not read"));
        // Goes back to the home view first and opens the state list anew, so the list has to be
        // read from the spoiled file.
        QVERIFY(openFromHome(t, 0));
        auto *ctl = controllerOf<TideStateListViewController>(t);
        QCOMPARE(ctl->stateItems()->count(), states);
        QCOMPARE(ctl->load()->phase(), LoadState::Data);
        // The damaged file is kept beside the new copy under a name of its own, and one repair
        // leaves exactly one such file.
        QCOMPARE(QDir(t.storageDir()).entryList({kCatalogue + ".damaged-*"}).size(), 1);
    }

    void unwritableStorageIsToldWithRetry()
    {
        // Storage below a plain file cannot be made: the catalogue cannot be copied there.
        QTemporaryDir dir;
        const QString blocker = dir.filePath("blocker");
        writeBytes(blocker, "in the way");
        // A directory cannot be created below a regular file, so this fails whatever rights the
        // test runs with, unlike a directory that is merely write-protected.
        TestApp t([&](Settings &s) { s.storageDir = blocker + "/storage"; });
        QVERIFY(t.waitForDepth(1));
        QVERIFY(openFromHome(t, 0));
        auto *states = controllerOf<TideStateListViewController>(t);
        QTRY_COMPARE(states->load()->phase(), LoadState::Failure);
        QCOMPARE(textOf(t, "lblLoadState"), QStringLiteral("The station list could not be read."));
        QVERIFY(t.find("butRetry"));
        QTest::qWait(100);
        t.grab(QStringLiteral("states-failure"));

        QVERIFY(openFromHome(t, 1));
        auto *favourites = controllerOf<TideListViewController>(t);
        QCOMPARE(favourites->load()->phase(), LoadState::Failure);
        // Not "no favourites yet": the list could not be read at all.
        QVERIFY(!t.find("lblEmpty"));
        QCOMPARE(textOf(t, "lblLoadState"), QStringLiteral("The station list could not be read."));
        t.grab(QStringLiteral("favourites-failure"));

        // The way cleared, Retry reads the list: no favourites yet, and it says so.
        QVERIFY(QFile::remove(blocker));
        // The favourites view is still on top, so this is its own Retry button. With the blocker
        // gone, the storage directory can be made and the catalogue copied into it.
        t.tap(t.find("butRetry"));
        // Waits for the change from Failure to Data, as the result of the tap may come a little
        // later.
        QTRY_COMPARE(favourites->load()->phase(), LoadState::Data);
        QVERIFY(t.find("lblEmpty"));
        QVERIFY(!t.find("lblLoadState"));
    }
};

MARLUNE_TEST_MAIN(TestDamagedCatalogue)
#include "tst_damaged_catalogue.moc"
