/*
 * Drives the state list and the station list as a user would, with taps and typed keys in a
 * running TestApp, and checks what the controllers, their lists and the visible items then hold.
 * Each test builds its own app, pushes a view by name, waits for the stack to reach the expected
 * depth and only then asks for the controller. Some tests run on a small fixture catalogue with
 * known names and distances, others on the shipped one. A distance of 10000 marks a station that
 * could not be measured, and such stations must sort last. A pushRequested spy shows which object
 * a view hands on to the next one.
 */
#include "comps/DBHelper.h"
#include "comps/TideState.h"
#include "comps/TideStation.h"
#include "platform/ObservableList.h"
#include "stations/FixtureCatalogue.h"
#include "support/TestApp.h"
#include "support/TestMain.h"
#include "views/TideListViewController.h"
#include "views/TideStateListViewController.h"

#include <QAbstractItemModelTester>
#include <QRegularExpression>
#include <QSignalSpy>
#include <cmath>

namespace {

// Passed as latitude and longitude to stand for a user whose position is unknown.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

/** A banner strip that counts its reloads. */
class FakeBanner : public QObject
{
    Q_OBJECT
public:
    // Compared directly by the state list test: 1 after the view first appears, then one more for
    // each return to it.
    int reloads = 0;
    // Q_INVOKABLE puts the method in the meta-object, so that code holding only a QObject pointer
    // can call it by name.
    Q_INVOKABLE void reload() { ++reloads; }
};

/** An app whose storage holds the fixture catalogue before its first use. */
std::function<void(Settings &)> withFixture()
{
    // The directory has to exist before the file is written into it. The file takes the name in
    // DBHelper::catalogueFile, the one under which the tests also look up the app's catalogue.
    return [](Settings &s) {
        QDir().mkpath(s.storageDir);
        writeFixtureCatalogue(QDir(s.storageDir).filePath(QLatin1String(DBHelper::catalogueFile)));
    };
}

// Gives null when the current controller is of another type, so callers check the result before
// using it.
template <typename Controller> Controller *controllerOf(const TestApp &t)
{
    return qobject_cast<Controller *>(t.controller());
}

/** Pushes the station list for @p state (owned by the caller) from a known position. */
TideListViewController *openStations(TestApp &t, TideState *state, double lat, double lon)
{
    // The position is set before the push, so it is already known when the view works out its
    // first distances.
    t.app().setPosition(lat, lon);
    // The state travels as a plain QObject pointer inside the variant, so the caller's object has
    // to stay alive while the view uses it.
    t.app().push(QStringLiteral("TideListView"), QVariant::fromValue<QObject *>(state));
    // Depth 2 is the start page plus the station list. If it is not reached in time the result is
    // null, which the calling test turns into a failure.
    if (!t.waitForDepth(2))
        return nullptr;
    return controllerOf<TideListViewController>(t);
}

// Reads shown(), the rows left after filtering and in sorted order, so a comparison checks order
// as well as content. The static_cast holds only for a list of TideStation records.
QStringList shownNames(const ObservableList *list)
{
    QStringList out;
    for (const QObject *r : list->shown())
        out.append(static_cast<const TideStation *>(r)->StationDescription);
    return out;
}

// The same walk as shownNames, with the same demand on the record type; unmeasured stations appear
// as 10000.
QList<int> shownDistances(const ObservableList *list)
{
    QList<int> out;
    for (const QObject *r : list->shown())
        out.append(static_cast<const TideStation *>(r)->Distance);
    return out;
}

/** The row item of @p list at @p index, scrolled into view. */
QQuickItem *rowAt(QQuickItem *list, int index)
{
    // A ListView creates items only for rows in or near its visible part. Without scrolling first,
    // itemAtIndex would give null for a row far down the list.
    QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, index),
                              Q_ARG(int, 0 /* ListView.Beginning */));
    // Stays null if no item exists at the index, which is why tests verify the row before they
    // look inside it.
    QQuickItem *row = nullptr;
    QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, row),
                              Q_ARG(int, index));
    return row;
}

/** Types @p text, key by key, into the window's focus item. */
void type(const TestApp &t, const QString &text)
{
    // Characters outside Latin-1 would turn into 0 here, so the tests type only plain text. The
    // keys go to whatever has focus, so the focus must be set beforehand.
    for (const QChar c : text)
        QTest::keyClick(t.window(), c.toLatin1());
}

/** Types @p text into the search field, replacing what it holds. */
void search(TestApp &t, const QString &text)
{
    // A failed QVERIFY in a helper leaves only the helper; the calling test carries on, although
    // it is already marked as failed.
    QQuickItem *field = t.find(QStringLiteral("SearchTxt"));
    QVERIFY(field);
    // Focus comes first because type() aims at the focus item. Selecting all and pressing
    // Backspace then empties the field, so an empty text simply clears the search.
    field->forceActiveFocus();
    QMetaObject::invokeMethod(field, "selectAll");
    QTest::keyClick(t.window(), Qt::Key_Backspace);
    type(t, text);
    // Confirms that every key arrived before the caller judges the filtered list.
    QCOMPARE(field->property("text").toString(), text);
}

} // namespace

// Qt Test runs each private slot as a test; a slot ending in _data supplies the rows for the slot
// it is named after. No fields are kept between tests, so they can run alone or in a different
// order.
class TestStationViews : public QObject
{
    Q_OBJECT

private slots:
    // Follows the state list through two trips to the stations and back. The rows, the cleared
    // selection, the loading flag and the banner count are checked after each return.
    void stateListOpensAStateAndKeepsItsRows()
    {
        TestApp t;
        FakeBanner banner;
        t.app().setBannerView(&banner);
        QSignalSpy pushes(&t.app(), &Marlune::pushRequested);
        t.app().push(QStringLiteral("TideStateListView"));
        QVERIFY(t.waitForDepth(2));
        auto *ctl = controllerOf<TideStateListViewController>(t);
        QVERIFY(ctl);
        QCOMPARE(t.currentView()->property("title").toString(), QStringLiteral("States"));
        // Watches the model for the rest of the test and reports inconsistent rows or signals as
        // test failures.
        QAbstractItemModelTester tester(ctl->stateItems(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        const QString copy = QDir(t.storageDir()).filePath(QLatin1String(DBHelper::catalogueFile));
        // The expected states are read straight from the app's copy of the catalogue, so the count
        // follows the data instead of a fixed number.
        const QStringList states = peekCatalogue(
            copy, QStringLiteral("select distinct State from tidestations order by State"));
        QCOMPARE(ctl->stateItems()->count(), states.size());
        // States and countries: the US states first, Alabama leading them.
        QCOMPARE(ctl->stateItems()->get(0)->property("State").toString(),
                 QStringLiteral("Alabama"));
        QVERIFY(!ctl->loading());
        QVERIFY(!t.find(QStringLiteral("loadingGrp")));
        QVERIFY(t.find(QStringLiteral("backBtn")));
        QCOMPARE(banner.reloads, 1);
        t.grab(QStringLiteral("states"));

        // A catalogue that changes under the view is not read again on return.
        (void)peekCatalogue(copy,
                            QStringLiteral("delete from tidestations where State = 'Alaska'"));
        QQuickItem *list = t.find(QStringLiteral("statesList"));
        // Stays -1 if the state is not in the list, which the check after the loop catches.
        int washington = -1;
        for (int i = 0; i < ctl->stateItems()->count(); ++i)
            if (ctl->stateItems()->get(i)->property("State").toString() == u"Washington")
                washington = i;
        QVERIFY(washington >= 0);
        // The second round taps the same row again. It would push nothing if the row had stayed
        // selected and the view reacted only to a change of selection.
        for (int round = 1; round <= 2; ++round) {
            // Emptied in each round, so that a size of 1 means one push for this tap.
            pushes.clear();
            QQuickItem *row = rowAt(list, washington);
            QVERIFY(row);
            t.tap(row);
            QCOMPARE(pushes.size(), 1);
            QCOMPARE(pushes.first().at(0).toString(), QStringLiteral("TideListView"));
            // Compares pointers: the view must pass on the record from the list itself, not an
            // equal copy.
            QCOMPARE(pushes.first().at(1).value<QObject *>(), ctl->stateItems()->get(washington));
            QCOMPARE(list->property("currentIndex").toInt(), -1);
            // The flag goes on with the tap and must be off again after the return, as checked
            // below.
            QVERIFY(ctl->loading());
            QVERIFY(t.waitForDepth(3));
            QCOMPARE(controllerOf<TideListViewController>(t)->stationItems()->count(), 1157);

            t.tap(t.find(QStringLiteral("backBtn")));
            QVERIFY(t.waitForDepth(2));
            QVERIFY(!ctl->loading());
            QCOMPARE(list->property("currentIndex").toInt(), -1);
            // Alaska was deleted from the catalogue above, so an unchanged count shows that the
            // rows were kept and not read again.
            QCOMPARE(ctl->stateItems()->count(), states.size());
            // The first showing counted 1, so the count is 2 after the first return and 3 after
            // the second.
            QCOMPARE(banner.reloads, 1 + round);
        }
    }

    // No banner view is set here, so appearing must work without one and still switch the loading
    // flag off.
    void stateListWithoutBannerOnlyHidesTheIndicator()
    {
        TestApp t;
        t.app().push(QStringLiteral("TideStateListView"));
        QVERIFY(t.waitForDepth(2));
        QVERIFY(!controllerOf<TideStateListViewController>(t)->loading());
    }

    // Uses the shipped catalogue to check order, icons and row texts on a long list, where the
    // fixture has only seven stations.
    void washingtonNearestFirst()
    {
        TestApp t;
        TideState state(QStringLiteral("Washington"));
        TideListViewController *ctl = openStations(t, &state, 47.606, -122.342); // Seattle
        QVERIFY(ctl);
        QCOMPARE(t.currentView()->property("title").toString(), QStringLiteral("Tide Stations"));
        ObservableList *items = ctl->stationItems();
        QAbstractItemModelTester tester(items,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(items->count(), 1157); // 1152 of the Debian file, 5 more from NOAA
        const QList<int> distances = shownDistances(items);
        QVERIFY(std::is_sorted(distances.begin(), distances.end()));
        QVERIFY(distances.first() < 5);
        // Stations under a mile away count as unmeasured, so the tail is all 10000.
        const auto unmeasured = std::find(distances.begin(), distances.end(), 10000);
        QVERIFY(std::all_of(unmeasured, distances.end(), [](int d) { return d == 10000; }));
        QVERIFY(distances.end() - unmeasured < 20);
        for (const QObject *r : items->shown()) {
            const auto *s = static_cast<const TideStation *>(r);
            // The icon is stored in the record when the list is filled, so it is compared with
            // what the static function gives for the same type.
            QCOMPARE(s->MenuIcon, TideListViewController::menuIcon(s->StationType));
        }
        for (const char *name : {"SearchTxt", "searchBtn", "butReload", "butMap", "backBtn"})
            QVERIFY2(t.find(QLatin1String(name)), name);
        QCOMPARE(t.find(QStringLiteral("searchBtn"))->property("iconName").toString(),
                 QStringLiteral("search160.png"));
        QVERIFY(!ctl->loading());

        QQuickItem *first = rowAt(t.find(QStringLiteral("buoysList")), 0);
        QVERIFY(first);
        // The distance in statute miles by default, with the true bearing from the user.
        const QString distance =
            findItem(first, QStringLiteral("lblDistance"))->property("text").toString();
        // The distance from the model is put into the pattern, so the row must show the same
        // number. The bearing has three digits starting with 0 to 3: for 2 miles, "2 mi 045°"
        // matches and "2 mi 45°" does not.
        QVERIFY2(QRegularExpression(QStringLiteral("^%1 mi [0-3]\\d\\d°$").arg(distances.first()))
                     .match(distance)
                     .hasMatch(),
                 qPrintable(distance));
        QCOMPARE(findItem(first, QStringLiteral("imgIcon"))->property("status").toInt(),
                 1 /* Ready */);
        t.grab(QStringLiteral("stations-washington"));

        search(t, QStringLiteral("port"));
        QVERIFY(items->count() > 0);
        t.grab(QStringLiteral("stations-washington-search"));
    }

    // The fixture has four placed stations and three without a usable position. The first four
    // must come by distance, the other three after them.
    void stationsWithoutAPositionComeLast()
    {
        TestApp t(withFixture());
        TideState state(QStringLiteral("Washington"));
        // South of Seattle, 10 to 41 miles from the placed stations.
        TideListViewController *ctl = openStations(t, &state, 47.45, -122.40);
        QVERIFY(ctl);
        const ObservableList *items = ctl->stationItems();
        QCOMPARE(shownNames(items).mid(0, 4),
                 (QStringList{"Seattle, Puget Sound", "Dana's Cove, Puget Sound",
                              "Tacoma, Commencement Bay", "Admiralty Inlet (off Bush Point)"}));
        // mid(4) takes everything from the fifth row on, so this also proves that there are
        // exactly seven rows.
        QCOMPARE(shownDistances(items).mid(4), (QList<int>{10000, 10000, 10000}));
        const QStringList unplaced = shownNames(items).mid(4);
        // Compared as sets, because all three share the distance 10000 and their order among
        // themselves is not part of the test.
        QCOMPARE(QSet(unplaced.begin(), unplaced.end()),
                 (QSet<QString>{"Unplaced Buoy", "Empty Place", "Bogus Place"}));
        QQuickItem *last = rowAt(t.find(QStringLiteral("buoysList")), 6);
        QVERIFY(last);
        // A dash takes the place of the distance, so the marker value 10000 never reaches the user
        // as a number of miles.
        QCOMPARE(findItem(last, QStringLiteral("lblDistance"))->property("text").toString(),
                 QStringLiteral("—"));
        const auto icon = [&](int row) {
            return static_cast<const TideStation *>(items->get(row))->MenuIcon;
        };
        // The type is matched with case: "curr" gets the tide icon and only "Curr" the current
        // icon.
        QCOMPARE(icon(1), QStringLiteral("tideicon.png"));    // "curr"
        QCOMPARE(icon(3), QStringLiteral("currenticon.png")); // "Curr"
    }

    // With no user position nothing can be measured, yet all seven stations stay in the list, each
    // at 10000.
    void noUserPositionListsEveryStation()
    {
        TestApp t(withFixture());
        TideState state(QStringLiteral("Washington"));
        TideListViewController *ctl = openStations(t, &state, kNaN, kNaN);
        QVERIFY(ctl);
        QCOMPARE(shownDistances(ctl->stationItems()), QList<int>(7, 10000));
    }

    void filter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("shown");
        // Listed in distance order, the order in which the filtered rows must appear.
        const QStringList puget{"Seattle, Puget Sound", "Dana's Cove, Puget Sound"};
        QTest::newRow("upper case finds lower") << "PUGET SOUND" << puget;
        QTest::newRow("lower case finds upper") << "seattle" << QStringList{"Seattle, Puget Sound"};
        QTest::newRow("middle of the name")
            << "mmenceme" << QStringList{"Tacoma, Commencement Bay"};
        // An apostrophe would end a quoted string in a query, so it has to be treated as an
        // ordinary character of the name.
        QTest::newRow("apostrophe") << "dana's" << QStringList{"Dana's Cove, Puget Sound"};
        QTest::newRow("no match") << "zzz" << QStringList{};
    }
    void filter()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, shown);
        TestApp t(withFixture());
        TideState state(QStringLiteral("Washington"));
        TideListViewController *ctl = openStations(t, &state, 47.45, -122.40);
        QVERIFY(ctl);
        ObservableList *items = ctl->stationItems();
        QAbstractItemModelTester tester(items,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);

        search(t, text);
        QCOMPARE(shownNames(items), shown);
        // The visible list must follow the model, so its own row count is checked too.
        QCOMPARE(t.find(QStringLiteral("buoysList"))->property("count").toInt(), shown.size());

        // The reloaded rows meet the text still in the field, in distance order.
        t.tap(t.find(QStringLiteral("butReload")));
        QCOMPARE(shownNames(items), shown);
        QVERIFY(!ctl->loading());

        // Clearing the field must bring back all seven stations without a reload.
        search(t, QString());
        QCOMPARE(items->count(), 7);
    }

    void searchFieldSelectsItsTextOnFocus()
    {
        TestApp t(withFixture());
        TideState state(QStringLiteral("Washington"));
        QVERIFY(openStations(t, &state, 47.45, -122.40));
        search(t, QStringLiteral("puget"));
        QQuickItem *field = t.find(QStringLiteral("SearchTxt"));
        // Moves the focus away first, so that it is the tap that gives it back to the field.
        t.currentView()->forceActiveFocus();
        QVERIFY(!field->hasActiveFocus());
        t.tap(field);
        // Retries for a while, since the selection may be made only after the tap itself has been
        // handled.
        QTRY_COMPARE(field->property("selectedText").toString(), QStringLiteral("puget"));
        // Typing replaces the selection; without it the field would end up holding both words.
        type(t, QStringLiteral("tac"));
        QCOMPARE(field->property("text").toString(), QStringLiteral("tac"));
    }

    void favouriteUnmarkedStaysUntilReload()
    {
        TestApp t(withFixture());
        // The special state name asks for the marked stations instead of those of one region.
        TideState fav(QString::fromLatin1(TideState::favourites));
        TideListViewController *ctl = openStations(t, &fav, 25.79, -80.22); // Miami
        QVERIFY(ctl);
        QCOMPARE(t.currentView()->property("title").toString(),
                 QStringLiteral("Favorite Stations"));
        ObservableList *items = ctl->stationItems();
        QAbstractItemModelTester tester(items,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(shownNames(items), (QStringList{"Key West", "Nome"}));
        QVERIFY(!ctl->loading());

        // A tap hands the very record to the detail view, which clears its mark.
        QSignalSpy pushes(&t.app(), &Marlune::pushRequested);
        QQuickItem *list = t.find(QStringLiteral("buoysList"));
        t.tap(rowAt(list, 0));
        QCOMPARE(pushes.size(), 1);
        QCOMPARE(pushes.first().at(0).toString(), QStringLiteral("MarluneDetailView1"));
        auto *keyWest = qobject_cast<TideStation *>(pushes.first().at(1).value<QObject *>());
        QCOMPARE(keyWest, items->get(0));
        QCOMPARE(list->property("currentIndex").toInt(), -1);
        QVERIFY(ctl->loading());
        QVERIFY(t.waitForDepth(3));
        // Plays the part of the detail view: the mark is cleared in the shared record and then
        // saved to the catalogue through a second DBHelper on the same directory.
        keyWest->Favorite = false;
        QVERIFY(DBHelper(t.storageDir()).updateTideStation(*keyWest));

        t.app().pop();
        QVERIFY(t.waitForDepth(2));
        QVERIFY(!ctl->loading());
        // Going back does not query again, so the unmarked station keeps its row; the reload below
        // reads the catalogue and drops it.
        QCOMPARE(shownNames(items), (QStringList{"Key West", "Nome"}));

        t.tap(t.find(QStringLiteral("butReload")));
        QCOMPARE(shownNames(items), QStringList{"Nome"});
    }

    // The map must receive the same list object, so the search filter set here also limits it to
    // the two matching stations.
    void mapGetsTheListItself()
    {
        TestApp t(withFixture());
        TideState state(QStringLiteral("Washington"));
        TideListViewController *ctl = openStations(t, &state, 47.45, -122.40);
        QVERIFY(ctl);
        search(t, QStringLiteral("puget"));
        QSignalSpy pushes(&t.app(), &Marlune::pushRequested);
        t.tap(t.find(QStringLiteral("butMap")));
        QCOMPARE(pushes.size(), 1);
        QCOMPARE(pushes.first().at(0).toString(), QStringLiteral("TideListMapView"));
        auto *list = qobject_cast<ObservableList *>(pushes.first().at(1).value<QObject *>());
        QCOMPARE(list, ctl->stationItems());
        QCOMPARE(list->count(), 2);
        QVERIFY(t.waitForDepth(3));
    }

    void emptyFavouritesShowAnEmptyList()
    {
        TestApp t;
        TideState fav(QString::fromLatin1(TideState::favourites));
        TideListViewController *ctl = openStations(t, &fav, 25.79, -80.22);
        QVERIFY(ctl);
        QCOMPARE(ctl->stationItems()->count(), 0);
        QVERIFY(!ctl->loading());
        QVERIFY(t.find(QStringLiteral("lblEmpty")));
        t.grab(QStringLiteral("stations-no-favourites"));
    }

    // Covers each reason for an empty list. When a search text is present its message wins, even
    // for favourites that were empty to begin with.
    void emptyListSaysWhy_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("searchText");
        QTest::addColumn<QString>("text");
        const QString fav = QString::fromLatin1(TideState::favourites);
        QTest::newRow("no favourites")
            << fav << QString() << "No favorite stations yet: mark one on its tide page.";
        QTest::newRow("favourites, no match") << fav << "zz"
                                              << "No station matches “zz”.";
        QTest::newRow("state, no match") << "Washington"
                                         << "zz"
                                         << "No station matches “zz”.";
        QTest::newRow("state without stations") << "Atlantis" << QString() << "No stations here.";
    }
    void emptyListSaysWhy()
    {
        QFETCH(QString, state);
        QFETCH(QString, searchText);
        QFETCH(QString, text);
        TestApp t; // the shipped catalogue: no favourites yet
        TideState selected(state);
        QVERIFY(openStations(t, &selected, 47.45, -122.40));
        // Without a search text the field is left alone, so the message comes from the state
        // alone.
        if (!searchText.isEmpty())
            search(t, searchText);
        QQuickItem *label = t.find(QStringLiteral("lblEmpty"));
        QVERIFY(label);
        QCOMPARE(label->property("text").toString(), text);
    }
};

// The .moc include after it brings in the meta-object code for the Q_OBJECT classes declared in
// this source file, which would not link without it.
MARLUNE_TEST_MAIN(TestStationViews)
#include "tst_stationviews.moc"
