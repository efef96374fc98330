/*
 * Runs the tide detail view against a loopback server whose answers each case scripts, then
 * compares the controller, the items on screen and the requests the server recorded. A case
 * usually pins DateChoice's clock, builds a Fixture, opens the view for its station and waits for
 * the answer to come in through the event loop. The clock is shared by the whole process, so it is
 * set before the view opens and replaced after every case. Row building is checked without the
 * app, and the favourite cases read the SQLite catalogue back over a connection of their own.
 */
#include "comps/DBHelper.h"
#include "comps/Marluneobj.h"
#include "comps/TideStation.h"
#include "platform/ObservableList.h"
#include "predictions/ScriptedServer.h"
#include "predictions/ViewHelpers.h"
#include "services/getmarlune/Getmarlune.h"
#include "support/FailingWrites.h"
#include "support/TestApp.h"
#include "support/TestMain.h"
#include "valueObjects/Item.h"
#include "views/DateChoice.h"
#include "views/DetailRows.h"
#include "views/LoadState.h"
#include "views/MarluneDetailView1Controller.h"

#include <QAccessible>
#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

namespace {

const QByteArray kFeedPath = "/getmarlune.php";
// The apostrophe, commas and spaces are there to travel: the decoded query of the first request is
// compared with this very text.
const QString kStation = QStringLiteral("Bennet's Dock, Pawleys Island Creek, South Carolina");

// Eight events over two days. The four tides carry a height, while the sun and moon events have an
// empty pred, and their rows show the kind in its place.
const QList<FeedEvent> kTwoDays{
    {"2024-03-01", "2:53 AM EST", "-0.60 ft", "Low Tide"},
    {"2024-03-01", "6:31 AM EST", "", "Sunrise"},
    {"2024-03-01", "9:02 AM EST", "5.12 ft", "High Tide"},
    {"2024-03-01", "6:15 PM EST", "", "Sunset"},
    {"2024-03-01", "11:48 PM EST", "", "Moonrise"},
    {"2024-03-02", "3:40 AM EST", "-0.41 ft", "Low Tide"},
    {"2024-03-02", "9:12 AM EST", "", "Moonset"},
    {"2024-03-02", "9:51 AM EST", "4.98 ft", "High Tide"},
};

// Gives null when the current controller is of another type, so a test that has not opened the
// view must not use the result.
MarluneDetailView1Controller *detail(const TestApp &t)
{
    return qobject_cast<MarluneDetailView1Controller *>(t.controller());
}

// A field name that the row does not have gives empty strings, not an error, so a misspelt name
// shows only in the comparison.
QStringList rowTexts(const ObservableList *rows, const char *field)
{
    QStringList out;
    for (int i = 0; i < rows->count(); ++i)
        out << rows->get(i)->property(field).toString();
    return out;
}

// Reads the stored flag past the app's own code. The result is -1 when the file, the table or the
// station's row is missing, which keeps "not stored" apart from a stored 0.
int favouriteInCatalogue(const QString &storage, const QString &name)
{
    int value = -1;
    {
        // The inner block ends the query and the database handle before removeDatabase, which must
        // not run while either is still in use.
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("peek"));
        db.setDatabaseName(QDir(storage).filePath(QStringLiteral("tidestations.sqlite")));
        db.open();
        QSqlQuery q(db);
        q.prepare(QStringLiteral("SELECT Favorite FROM tidestations WHERE Description = ?"));
        q.addBindValue(name);
        q.exec();
        if (q.next())
            value = q.value(0).toInt();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("peek"));
    return value;
}

/** A loopback tide server, the app talking to it, and a station to open. */
struct Fixture
{
    // Members are built in the order of their declaration, so the server already has its port when
    // the settings callback asks for host(). They are destroyed in reverse, so the app goes before
    // the server it talks to.
    explicit Fixture(ScriptedServer::Script script)
        : server(std::move(script)), t([this](Settings &s) { s.tideServer = server.host(); }),
          station(makeStation(kStation))
    {}
    // The record is marked as owned by C++, so nothing on the QML side frees it.
    ~Fixture() { delete station; }

    ScriptedServer server;
    TestApp t;
    TideStation *station;
};

// Every request gets the same bytes, whatever its path or query. The array is captured by value
// because the script lives on in the server after this function returns.
ScriptedServer::Script answering(QByteArray xml)
{
    return [xml](const ScriptedRequest &) { return ScriptedServer::xml(xml); };
}

} // namespace

// Qt Test runs each private slot as a case, and a slot ending in _data supplies the rows for the
// slot named before it. A failed check returns from the slot it stands in, so later lines of that
// case do not run.
class TestDetail : public QObject
{
    Q_OBJECT

private slots:
    // Runs after every case and every data row, also after a failed one, so a pinned day cannot
    // leak into the next.
    void cleanup() { DateChoice::setClock({}); }

    // Each row gives a kind and what makeRow must derive from it. The two tides keep the height,
    // the sun and moon kinds put their own name into pred, and any other kind gets the blank icon
    // and carries its text in MenuString.
    void rows_data()
    {
        QTest::addColumn<QString>("highlow");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("pred");
        QTest::addColumn<QString>("menuString");
        QTest::newRow("high") << "High Tide"
                              << "up.png"
                              << "5.12 ft"
                              << "";
        QTest::newRow("low") << "Low Tide"
                             << "Down.png"
                             << "5.12 ft"
                             << "";
        QTest::newRow("sunrise") << "Sunrise"
                                 << "sr.png"
                                 << "Sunrise"
                                 << "";
        QTest::newRow("sunset") << "Sunset"
                                << "ss.png"
                                << "Sunset"
                                << "";
        QTest::newRow("moonrise") << "Moonrise"
                                  << "mr.png"
                                  << "Moonrise"
                                  << "";
        QTest::newRow("moonset") << "Moonset"
                                 << "ms.png"
                                 << "Moonset"
                                 << "";
        QTest::newRow("other kind") << "Max Flood"
                                    << "blank.png"
                                    << "5.12 ft"
                                    << "Max Flood";
        // The kind is matched by exact case: "high tide" is treated as an unknown kind and does
        // not get up.png.
        QTest::newRow("case counts") << "high tide"
                                     << "blank.png"
                                     << "5.12 ft"
                                     << "high tide";
        QTest::newRow("no kind") << ""
                                 << "blank.png"
                                 << "5.12 ft"
                                 << "";
    }
    void rows()
    {
        QFETCH(QString, highlow);
        QFETCH(QString, icon);
        QFETCH(QString, pred);
        QFETCH(QString, menuString);
        Item item;
        item.setValue(Item::station, QStringLiteral("S"));
        item.setValue(Item::date, QStringLiteral("2024-12-31"));
        item.setValue(Item::time, QStringLiteral("11:58 PM EST"));
        item.setValue(Item::pred, QStringLiteral("5.12 ft"));
        item.setValue(Item::highlow, highlow);
        // The test owns the row that makeRow returns; the unique_ptr frees it even when a
        // comparison below fails and returns early.
        std::unique_ptr<Marluneobj> row(makeRow(item));
        QCOMPARE(row->MenuIcon, icon);
        QCOMPARE(row->pred, pred);
        QCOMPARE(row->MenuString, menuString);
        QCOMPARE(row->highlow, highlow);
        // Only month and day are kept, so "2024-12-31" becomes "12/31", while the time passes
        // through with its zone.
        QCOMPARE(row->date, QStringLiteral("12/31"));
        QCOMPARE(row->time, QStringLiteral("11:58 PM EST"));
        QCOMPARE(row->station, QStringLiteral("S"));
    }

    void rowDates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("server form") << "2024-03-01"
                                     << "03/01";
        QTest::newRow("with a time") << "2024-03-01T05:30:00"
                                     << "03/01";
        QTest::newRow("US form") << "3/1/2024"
                                 << "03/01";
        QTest::newRow("RFC 2822") << "Fri, 01 Mar 2024 02:36:57 -0500"
                                  << "03/01";
        QTest::newRow("no date") << "tomorrow"
                                 << "";
        // The text has the right shape but names no real day. It must give an empty string and not
        // roll over to 1 March.
        QTest::newRow("impossible day") << "2024-02-30"
                                        << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void rowDates()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(rowDate(text), shown);
    }

    void opensOnTodayWithTheServersRows()
    {
        // The view asks for today's predictions as soon as it opens, so the clock has to be pinned
        // before openDetail.
        DateChoice::setClock([] { return QDate(2024, 3, 1); });
        Fixture f(answering(feedXml(kStation, kTwoDays)));
        QVERIFY(openDetail(f.t, f.station));
        MarluneDetailView1Controller *ctl = detail(f.t);
        QVERIFY(ctl);
        // The answer arrives through the event loop, so the count is polled; the checks below rely
        // on the rows being there.
        QTRY_COMPARE(ctl->dataItems()->count(), kTwoDays.size());

        // Opening must ask for the feed exactly once; a second load on activation would show here.
        QCOMPARE(f.server.requests(kFeedPath).size(), 1);
        const QMap<QString, QString> query{
            {"st", kStation}, {"startdate", "2024-03-01"}, {"enddate", "2024-03-02"}};
        // The whole map is compared, so a parameter too many fails as well as a wrong one. The
        // span runs from the chosen day to the day after it.
        QCOMPARE(f.server.requests(kFeedPath).first().query, query);

        QCOMPARE(ctl->title(), kStation);
        QCOMPARE(textOf(f.t, "title"), kStation);
        const QStringList dates{"03/01", "03/01", "03/01", "03/01",
                                "03/01", "03/02", "03/02", "03/02"};
        QCOMPARE(rowTexts(ctl->dataItems(), "date"), dates);
        // Heights stand for the tides and names for the sun and moon events, in the order in which
        // the server sent them.
        const QStringList preds{"-0.60 ft", "Sunrise",  "5.12 ft", "Sunset",
                                "Moonrise", "-0.41 ft", "Moonset", "4.98 ft"};
        QCOMPARE(rowTexts(ctl->dataItems(), "pred"), preds);
        QCOMPARE(rowTexts(ctl->dataItems(), "MenuIcon").first(), QStringLiteral("Down.png"));
        QCOMPARE(textOf(f.t, "lblDate"), QStringLiteral("Fri, 03/01/2024"));
        QCOMPARE(textOf(f.t, "lblAge"), QStringLiteral("Moon age: 21 day(s)"));
        QCOMPARE(f.t.find("imgMoon")->property("source").toUrl(), QUrl("qrc:/assets/mp/18.jpg"));
        QVERIFY(!ctl->loading());
        // find() giving null is how these tests tell that an item is not shown: here the loading
        // overlay and the date panel.
        QVERIFY(!f.t.find("loadingGrp"));
        QVERIFY(!f.t.find("grpDate"));
        QVERIFY(!f.t.find("rbFavorite")->property("checked").toBool());
        QTRY_VERIFY(f.t.find("imgIcon"));
        // The pause serves the screenshot alone; no check depends on it.
        QTest::qWait(200);
        f.t.grab("detail");
    }

    // The day after 31 December 2024 must carry into the next year in both the feed request and
    // the graph address.
    void yearEndAsksForNewYearsDay()
    {
        DateChoice::setClock([] { return QDate(2024, 12, 31); });
        Fixture f(
            answering(feedXml(kStation, {{"2025-01-01", "0:12 AM EST", "4.1 ft", "High Tide"}})));
        QVERIFY(openDetail(f.t, f.station));
        QTRY_COMPARE(detail(f.t)->dataItems()->count(), 1);
        QCOMPARE(f.server.requests(kFeedPath).first().query.value("startdate"),
                 QStringLiteral("2024-12-31"));
        QCOMPARE(f.server.requests(kFeedPath).first().query.value("enddate"),
                 QStringLiteral("2025-01-01"));
        QCOMPARE(rowTexts(detail(f.t)->dataItems(), "date"), QStringList{"01/01"});
        // graphAddress is static, so the address is checked without opening the graph view.
        const QUrl graph = MarluneDetailView1Controller::graphAddress(QUrl("http://h:1"), kStation,
                                                                      QDate(2024, 12, 31));
        QCOMPARE(graph.path(), QStringLiteral("/gettidegraph.php"));
        QVERIFY(graph.query().endsWith("&startdate=2024-12-31&enddate=2025-01-01"));
    }

    void unknownKindAndUnreadableDateStillMakeRows()
    {
        // The clock is left alone here, since the script sends the same two events whatever day is
        // asked for.
        Fixture f(
            answering(feedXml(kStation, {{"soon", "1:00 AM EST", "1.2 knots", "Max Flood"},
                                         {"2024-03-01", "5:31 AM EST", "0.0 knots", "Slack"}})));
        QVERIFY(openDetail(f.t, f.station));
        ObservableList *rows = detail(f.t)->dataItems();
        QTRY_COMPARE(rows->count(), 2);
        // "soon" cannot be read as a date, yet the event keeps its row and its place, only with an
        // empty date.
        QCOMPARE(rowTexts(rows, "date"), (QStringList{"", "03/01"}));
        QCOMPARE(rowTexts(rows, "MenuIcon"), (QStringList{"blank.png", "blank.png"}));
        QCOMPARE(rowTexts(rows, "MenuString"), (QStringList{"Max Flood", "Slack"}));
        QTRY_VERIFY(f.t.find("lblPrediction"));
        // The label joins MenuString and pred, here "Max Flood", three spaces and "1.2 knots".
        QCOMPARE(textOf(f.t, "lblPrediction"), QStringLiteral("Max Flood   1.2 knots"));
    }

    void emptyResultStillRenewsDateAndMoon()
    {
        DateChoice::setClock([] { return QDate(2024, 3, 1); });
        // 1 March gets eight events and any other day a valid answer without items, so the second
        // load succeeds but brings no rows.
        Fixture f([](const ScriptedRequest &r) {
            return ScriptedServer::xml(r.query.value("startdate") == "2024-03-01"
                                           ? feedXml(kStation, kTwoDays)
                                           : QByteArray("<marlune/>"));
        });
        QVERIFY(openDetail(f.t, f.station));
        MarluneDetailView1Controller *ctl = detail(f.t);
        QTRY_COMPARE(ctl->dataItems()->count(), kTwoDays.size());
        f.t.tap(f.t.find("butDate"));
        QTRY_VERIFY(f.t.find("grpDate"));
        turnSpinner(f.t, QDate(2000, 1, 21));
        f.t.tap(f.t.find("btChooseDate"));
        // The second request is awaited first. Checking loading() alone could pass on the state
        // left by the first load.
        QTRY_COMPARE(f.server.requests(kFeedPath).size(), 2);
        QTRY_VERIFY(!ctl->loading());
        // The eight rows of the earlier day must go, or they would stand under the new date.
        QCOMPARE(ctl->dataItems()->count(), 0);
        QCOMPARE(textOf(f.t, "lblDate"), QStringLiteral("Fri, 01/21/2000"));
        QCOMPARE(textOf(f.t, "lblAge"), QStringLiteral("Moon age: 15 day(s)"));
        QCOMPARE(f.t.find("imgMoon")->property("source").toUrl(), QUrl("qrc:/assets/mp/13.jpg"));
        // Choosing a day closes the date panel without a further tap.
        QVERIFY(!f.t.find("grpDate"));
    }

    void spinnerAndCloseReloadNothing()
    {
        DateChoice::setClock([] { return QDate(2024, 3, 1); });
        Fixture f(answering(feedXml(kStation, kTwoDays)));
        QVERIFY(openDetail(f.t, f.station));
        MarluneDetailView1Controller *ctl = detail(f.t);
        QTRY_COMPARE(ctl->dataItems()->count(), kTwoDays.size());

        f.t.tap(f.t.find("butDate"));
        QTRY_VERIFY(f.t.find("grpDate"));
        QCOMPARE(spinnerDay(f.t), QDate(2024, 3, 1));
        // A real turn: the day's up button.
        auto *day = f.t.find("dsDay");
        // A spin box keeps its buttons in the grouped properties up and down, so the item to tap
        // is reached in two steps.
        auto *up =
            day->property("up").value<QObject *>()->property("indicator").value<QQuickItem *>();
        QVERIFY(up);
        f.t.tap(up);
        // The selected date follows the turn at once, from 1 to 2 March, before anything is
        // confirmed.
        QCOMPARE(ctl->dateChoice()->selectedDate(), std::optional(QDate(2024, 3, 2)));
        f.t.grab("detail-date");
        f.t.tap(f.t.find("btCloseDate"));
        QTRY_VERIFY(!f.t.find("grpDate"));

        // Gives a request sent by mistake time to reach the server before the count is compared.
        QTest::qWait(100);
        QCOMPARE(f.server.requests(kFeedPath).size(), 1);
        // The label tells the day that was loaded, not the day selected: it stays on 1 March while
        // the spinner stands on 2 March.
        QCOMPARE(textOf(f.t, "lblDate"), QStringLiteral("Fri, 03/01/2024"));
        QCOMPARE(ctl->dataItems()->count(), kTwoDays.size());

        f.t.tap(f.t.find("butDate"));
        QTRY_VERIFY(f.t.find("grpDate"));
        // Closing the panel keeps the turned day; opening it again does not go back to the loaded
        // one.
        QCOMPARE(spinnerDay(f.t), QDate(2024, 3, 2));
        f.t.tap(f.t.find("btCloseDate"));
        QTRY_VERIFY(!f.t.find("grpDate"));

        // The graph opens on the spinner's day.
        f.t.tap(f.t.find("butGraph"));
        QVERIFY(f.t.waitForDepth(3));
        const QString address = f.t.currentView()->property("argument").toString();
        // The graph spans the selected day and the next, 2 to 3 March, although the rows on screen
        // were loaded for 1 March.
        QVERIFY2(address.endsWith("&startdate=2024-03-02&enddate=2024-03-03"), qPrintable(address));
    }

    void turnsOfTheSpinner_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("turns");
        QTest::addColumn<QDate>("to");
        // A month or year turn keeps the day where it can and otherwise cuts it to the month's
        // length: 31 January 2024 gives 29 February, as 2024 is a leap year.
        QTest::newRow("31 Jan, next month") << QDate(2024, 1, 31) << "dsMonth"
                                            << "up" << 1 << QDate(2024, 2, 29);
        QTest::newRow("29 Feb, next year") << QDate(2024, 2, 29) << "dsYear"
                                           << "up" << 1 << QDate(2025, 2, 28);
        // A day turn wraps within its month and leaves month and year alone, so 31 December goes
        // to 1 December of the same year.
        QTest::newRow("31 Dec, next day wraps") << QDate(2024, 12, 31) << "dsDay"
                                                << "up" << 1 << QDate(2024, 12, 1);
        // Month turns do carry into the year: two up from December 2026 pass January and end in
        // February 2027.
        QTest::newRow("Dec 2026, two months on") << QDate(2026, 12, 15) << "dsMonth"
                                                 << "up" << 2 << QDate(2027, 2, 15);
        QTest::newRow("Jan 2025, a month back") << QDate(2025, 1, 10) << "dsMonth"
                                                << "down" << 1 << QDate(2024, 12, 10);
        QTest::newRow("31 Dec 2023, a month on") << QDate(2023, 12, 31) << "dsMonth"
                                                 << "up" << 1 << QDate(2024, 1, 31);
        // The day is held to each month that the turns pass: February's 28 stays.
        QTest::newRow("Nov 2026, fourteen months on") << QDate(2026, 11, 30) << "dsMonth"
                                                      << "up" << 14 << QDate(2028, 1, 28);
        // The first turn back reaches February 2025 and cuts 31 to 28. Twelve more end in February
        // 2024, where 28 stays although that month has 29 days.
        QTest::newRow("Mar 2025, thirteen months back") << QDate(2025, 3, 31) << "dsMonth"
                                                        << "down" << 13 << QDate(2024, 2, 28);
        // December 2100 and January 1900 are the ends of the range; a turn past either one leaves
        // the date as it was.
        QTest::newRow("Dec 2100, the last month stays") << QDate(2100, 12, 5) << "dsMonth"
                                                        << "up" << 1 << QDate(2100, 12, 5);
        QTest::newRow("Jan 1900, the first month stays") << QDate(1900, 1, 5) << "dsMonth"
                                                         << "down" << 1 << QDate(1900, 1, 5);
    }
    void turnsOfTheSpinner()
    {
        QFETCH(QDate, from);
        QFETCH(QString, box);
        QFETCH(QString, button);
        QFETCH(int, turns);
        QFETCH(QDate, to);
        // The day is captured by value because the clock stays installed until cleanup(), which
        // runs after this function's locals are gone.
        DateChoice::setClock([from] { return from; });
        Fixture f(answering("<marlune/>"));
        QVERIFY(openDetail(f.t, f.station));
        f.t.tap(f.t.find("butDate"));
        QTRY_VERIFY(f.t.find("grpDate"));
        // The row names both the box and the button, so the same path as for a direct tap is
        // followed through properties looked up by name.
        auto *indicator = f.t.find(box)
                              ->property(button.toLatin1())
                              .value<QObject *>()
                              ->property("indicator")
                              .value<QQuickItem *>();
        // Every turn is a tap of its own, because the day is cut at each month passed and not once
        // at the end.
        for (int i = 0; i < turns; ++i)
            f.t.tap(indicator);
        // The controller's date and the visible boxes are compared separately, as one could move
        // without the other.
        QCOMPARE(detail(f.t)->dateChoice()->selectedDate(), std::optional(to));
        QCOMPARE(spinnerDay(f.t), to);
    }

    void staleAnswerIsDropped()
    {
        DateChoice::setClock([] { return QDate(2024, 3, 1); });
        // The answer for 1 March is held back 700 ms and marked "old"; the one for any later
        // choice goes out at once, marked "new". The answers therefore arrive in the opposite
        // order to the requests.
        Fixture f([](const ScriptedRequest &r) {
            const bool first = r.query.value("startdate") == "2024-03-01";
            return ScriptedServer::xml(
                feedXml(first ? "old" : "new",
                        {{r.query.value("startdate"), "1:00 AM", "1 ft", "High Tide"}}),
                first ? 700 : 0);
        });
        QVERIFY(openDetail(f.t, f.station));
        MarluneDetailView1Controller *ctl = detail(f.t);
        // The first request must have reached the server before another day is chosen, or there
        // would be no late answer to drop.
        QTRY_COMPARE(f.server.requests(kFeedPath).size(), 1);
        f.t.tap(f.t.find("butDate"));
        QTRY_VERIFY(f.t.find("grpDate"));
        turnSpinner(f.t, QDate(2024, 3, 5));
        f.t.tap(f.t.find("btChooseDate"));
        // Both answers hold one row, so the count alone cannot tell them apart; the station text
        // does.
        QTRY_COMPARE(ctl->dataItems()->count(), 1);
        QCOMPARE(rowTexts(ctl->dataItems(), "station"), QStringList{"new"});
        // The first answer comes in late and changes nothing.
        QTest::qWait(1000);
        QCOMPARE(rowTexts(ctl->dataItems(), "station"), QStringList{"new"});
        QCOMPARE(textOf(f.t, "lblDate"), QStringLiteral("Tue, 03/05/2024"));
        QVERIFY(!ctl->loading());
    }

    void faultsAreToldWithRetry_data()
    {
        QTest::addColumn<ScriptedAnswer>("answer");
        QTest::addColumn<QString>("words");
        const QString noAnswer = QStringLiteral("The tide server did not answer.");
        const QString unreadable = QStringLiteral("The tide server's answer could not be read.");
        // The 503 answer carries a complete, readable feed, so the status alone must decide that
        // the load failed. Each << copies the answer into its row, which is why the same object
        // can be changed for the next one.
        ScriptedAnswer error;
        error.status = 503;
        error.body = feedXml(kStation, kTwoDays);
        QTest::newRow("HTTP error")
            << error << "The tide server failed while working out this station.";
        error.status = 404;
        error.body = "unknown station";
        QTest::newRow("unknown station")
            << error << "This station is not known to the tide server.";
        error.status = 400;
        error.body = "dates must lie in the years 1970-2037";
        QTest::newRow("day out of range")
            << error << "The tide server has no predictions for this day.";
        QTest::newRow("not XML") << ScriptedServer::xml("Station not found") << unreadable;
        // The entities would expand to just 32 letters, four times eight, so it is not the size
        // that makes this answer count as unreadable.
        QTest::newRow("entity tricks")
            << ScriptedServer::xml(
                   "<!DOCTYPE m [<!ENTITY a \"aaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]>"
                   "<m><item><station>&b;</station></item></m>")
            << unreadable;
        // The 50000 opening tags are never closed; the parser has to give up with a message and
        // not exhaust the stack.
        QTest::newRow("deep nesting")
            << ScriptedServer::xml("<m>" + QByteArray("<a>").repeated(50000) + "</m>")
            << unreadable;
        // The text is well formed but holds 6,291,456 letters, and the view is expected to report
        // it like any other unreadable answer.
        QTest::newRow("huge") << ScriptedServer::xml("<m>" + QByteArray(6 * 1024 * 1024, 'x') +
                                                     "</m>")
                              << unreadable;
        // A silent server and one that hangs up look the same to the user, so both rows expect the
        // same words.
        ScriptedAnswer hang;
        hang.mode = ScriptedAnswer::Hang;
        QTest::newRow("silent") << hang << noAnswer;
        hang.mode = ScriptedAnswer::Hangup;
        QTest::newRow("hangs up") << hang << noAnswer;
    }
    void faultsAreToldWithRetry()
    {
        QFETCH(ScriptedAnswer, answer);
        QFETCH(QString, words);
        DateChoice::setClock([] { return QDate(2024, 3, 1); });
        // Declared before the Fixture, as the script holds a reference to it and must not outlive
        // it. Setting it to true later makes the same server answer properly.
        bool mended = false;
        Fixture f([answer, &mended](const ScriptedRequest &) {
            return mended ? ScriptedServer::xml(feedXml(kStation, kTwoDays)) : answer;
        });
        QVERIFY(openDetail(f.t, f.station));
        MarluneDetailView1Controller *ctl = detail(f.t);
        // The load begun on opening may already run under the former timeout, so the load is
        // started again after the change. The silent row then ends after about 800 ms, well within
        // the 5 seconds allowed below.
        ctl->service()->setTimeout(800);
        ctl->loadPredictions();
        // Loading is reported at once, before control returns to the event loop; otherwise the
        // wait below could pass before the load had begun.
        QVERIFY(ctl->loading());
        QTRY_VERIFY_WITH_TIMEOUT(!ctl->loading(), 5000);
        QTRY_COMPARE(ctl->load()->phase(), LoadState::Failure);
        QVERIFY(!f.t.find("loadingGrp"));
        QCOMPARE(ctl->dataItems()->count(), 0);
        QCOMPARE(textOf(f.t, "lblLoadState"), words);
        // The day that failed, with its moon: never an empty moon box.
        QCOMPARE(textOf(f.t, "lblDate"), QStringLiteral("Fri, 03/01/2024"));
        QCOMPARE(f.t.find("imgMoon")->property("source").toUrl(), QUrl("qrc:/assets/mp/18.jpg"));
        QTest::qWait(100);
        // The row's tag goes into the name, so each kind of failure keeps its own picture.
        f.t.grab(QStringLiteral("detail-failure-") + QTest::currentDataTag());
        // Still answering the user.
        f.t.tap(f.t.find("butDate"));
        QTRY_VERIFY(f.t.find("grpDate"));
        f.t.tap(f.t.find("btCloseDate"));
        QTRY_VERIFY(!f.t.find("grpDate"));

        mended = true;
        // Retry asks for the same day again, and the mended script now sends the full feed.
        f.t.tap(f.t.find("butRetry"));
        QTRY_COMPARE(ctl->dataItems()->count(), kTwoDays.size());
        QCOMPARE(ctl->load()->phase(), LoadState::Data);
        // The state label stands in for missing rows, so it must disappear once there is data.
        QVERIFY(!f.t.find("lblLoadState"));
    }

    void pendingIsLoadingNeverNoPredictions()
    {
        DateChoice::setClock([] { return QDate(2024, 3, 1); });
        // The answer has no items and comes after 1500 ms, long enough to see the waiting state
        // before the empty one.
        Fixture f([](const ScriptedRequest &) { return ScriptedServer::xml("<marlune/>", 1500); });
        QVERIFY(openDetail(f.t, f.station));
        MarluneDetailView1Controller *ctl = detail(f.t);
        // Activated (the overlay is gone) while the answer is still out.
        QVERIFY(!ctl->loading());
        // loading() and the phase are separate: the first is already false while the second still
        // says Loading. The label follows the phase, so it cannot claim too early that there are
        // no predictions.
        QCOMPARE(ctl->load()->phase(), LoadState::Loading);
        QCOMPARE(textOf(f.t, "lblLoadState"), QStringLiteral("Loading predictions…"));
        f.t.grab(QStringLiteral("detail-pending"));
        QTRY_COMPARE_WITH_TIMEOUT(ctl->load()->phase(), LoadState::Empty, 5000);
        QCOMPARE(textOf(f.t, "lblLoadState"), QStringLiteral("No predictions for this day"));
        // An empty day is a valid answer, not a failure, so no retry is offered.
        QVERIFY(!f.t.find("butRetry"));
        QTest::qWait(100);
        f.t.grab(QStringLiteral("detail-empty"));
    }

    void faultTellsTheDayAskedFor()
    {
        DateChoice::setClock([] { return QDate(2024, 3, 1); });
        // The feed is complete in both cases and only the status differs, so rows shown for
        // another day would mean that the status was ignored.
        Fixture f([](const ScriptedRequest &r) {
            ScriptedAnswer a = ScriptedServer::xml(feedXml(kStation, kTwoDays));
            if (r.query.value("startdate") != "2024-03-01")
                a.status = 500;
            return a;
        });
        QVERIFY(openDetail(f.t, f.station));
        MarluneDetailView1Controller *ctl = detail(f.t);
        QTRY_COMPARE(ctl->dataItems()->count(), kTwoDays.size());
        f.t.tap(f.t.find("butDate"));
        QTRY_VERIFY(f.t.find("grpDate"));
        turnSpinner(f.t, QDate(2000, 1, 6));
        f.t.tap(f.t.find("btChooseDate"));
        QTRY_COMPARE(f.server.requests(kFeedPath).size(), 2);
        QTRY_VERIFY(!ctl->loading());
        // The rows of 1 March must not stay on screen under a day whose load failed.
        QCOMPARE(ctl->dataItems()->count(), 0);
        QCOMPARE(ctl->load()->phase(), LoadState::Failure);
        QCOMPARE(textOf(f.t, "lblDate"), QStringLiteral("Thu, 01/06/2000"));
        // 6 January 2000 was a day of new moon, hence the age of 0; the moon belongs to the day
        // asked for even though the server failed.
        QCOMPARE(textOf(f.t, "lblAge"), QStringLiteral("Moon age: 0 day(s)"));
    }

    void favouriteSwitchWritesEachFlip()
    {
        Fixture f(answering(feedXml(kStation, kTwoDays)));
        // The catalogue's working copy exists once a catalogue operation ran.
        (void)DBHelper(f.t.storageDir()).updateTideStation(*f.station);
        // The fixture's station starts as no favourite, so the catalogue begins at a known 0.
        QCOMPARE(favouriteInCatalogue(f.t.storageDir(), kStation), 0);
        f.station->Favorite = true; // the record says so, the catalogue does not
        QVERIFY(openDetail(f.t, f.station));
        QQuickItem *rb = f.t.find("rbFavorite");
        // On opening, the switch takes its state from the record, not from the catalogue.
        QTRY_VERIFY(rb->property("checked").toBool());
        // Setting the switch from code wrote nothing.
        QCOMPARE(favouriteInCatalogue(f.t.storageDir(), kStation), 0);

        // This tap turns the switch off, and the catalogue already holds 0. The next tap, which
        // must leave 1, shows that a flip is really written.
        f.t.tap(rb);
        QVERIFY(!rb->property("checked").toBool());
        QVERIFY(!f.station->Favorite);
        QCOMPARE(favouriteInCatalogue(f.t.storageDir(), kStation), 0);
        f.t.tap(rb);
        QVERIFY(f.station->Favorite);
        // The value is read right after the tap without waiting, so the save has to be finished by
        // the time the tap returns.
        QCOMPARE(favouriteInCatalogue(f.t.storageDir(), kStation), 1);
        QTRY_COMPARE(detail(f.t)->dataItems()->count(), kTwoDays.size());
        QTest::qWait(200);
        f.t.grab("detail-favourite");
        f.t.tap(rb);
        QCOMPARE(favouriteInCatalogue(f.t.storageDir(), kStation), 0);

        // A later load sets the switch from the record again.
        f.station->Favorite = true;
        detail(f.t)->loadPredictions();
        // The last tap left the switch off, and the reload turns it on from the record. The
        // catalogue staying at 0 shows that this did not go through the save.
        QVERIFY(rb->property("checked").toBool());
        QCOMPARE(favouriteInCatalogue(f.t.storageDir(), kStation), 0);
    }

    void unknownStationFavouriteIsToldAndGoesBack()
    {
        // Nothing can store it: shown on, it would be gone at the next start.
        Fixture f(answering("<marlune/>"));
        // The name must be changed before the view opens, so that the view works with a station
        // the catalogue does not have.
        f.station->StationDescription = QStringLiteral("Nowhere, Atlantis");
        QVERIFY(openDetail(f.t, f.station));
        f.t.tap(f.t.find("rbFavorite"));
        // The record and the switch must both go back, or a later load would show a favourite that
        // was not stored.
        QVERIFY(!f.station->Favorite);
        QVERIFY(!f.t.find("rbFavorite")->property("checked").toBool());
        QCOMPARE(f.t.app().saveNotice(),
                 QStringLiteral("Could not save: the station is not in the station list"));
    }

    void favouriteThatCannotBeStoredIsToldAndGoesBack()
    {
        Fixture f(answering(feedXml(kStation, kTwoDays)));
        (void)DBHelper(f.t.storageDir()).updateTideStation(*f.station); // the working copy
        QVERIFY(openDetail(f.t, f.station));
        QQuickItem *rb = f.t.find("rbFavorite");
        QVERIFY(!rb->property("checked").toBool());
        {
            // Writes fail only while this object lives, so the tap has to happen inside the block;
            // the tap after it meets working storage again.
            const FailingWrites full;
            f.t.tap(rb);
        }
        QVERIFY(!rb->property("checked").toBool());
        QVERIFY(!f.station->Favorite);
        QCOMPARE(favouriteInCatalogue(f.t.storageDir(), kStation), 0);
        // Only the start of the notice is compared; the reason that follows is left open and is
        // printed if the check fails.
        QVERIFY2(f.t.app().saveNotice().startsWith(QStringLiteral("Could not save: ")),
                 qPrintable(f.t.app().saveNotice()));
        QQuickItem *notice = f.t.find("saveNotice");
        QVERIFY(notice && notice->isVisible());
        QTest::qWait(200);
        f.t.grab("detail-save-failed");

        // With room again the same flip is stored, and the notice goes when read.
        f.t.tap(rb);
        QVERIFY(rb->property("checked").toBool());
        QCOMPARE(favouriteInCatalogue(f.t.storageDir(), kStation), 1);
        // Tapping the notice dismisses it, and the app's text is cleared along with the item.
        f.t.tap(notice);
        QVERIFY(f.t.app().saveNotice().isEmpty());
    }

    // Keys and a screen reader's actions go through the same save as a tap.
    void everyWayOfFlippingTheSwitchIsStored()
    {
        Fixture f(answering(feedXml(kStation, kTwoDays)));
        (void)DBHelper(f.t.storageDir()).updateTideStation(*f.station);
        QVERIFY(openDetail(f.t, f.station));
        QQuickItem *rb = f.t.find("rbFavorite");
        // Key events go to the window, which hands them to the item with the focus, so the switch
        // must have it before the first key.
        rb->forceActiveFocus();
        QTRY_VERIFY(rb->hasActiveFocus());
        // Opens the file anew on each call, so every check sees what is stored at that moment.
        const auto stored = [&] { return favouriteInCatalogue(f.t.storageDir(), kStation); };

        // The four ways alternate between on and off, giving 1, 0, 1, 0, so a flip that is missed
        // or done twice shows in the stored value.
        QTest::keyClick(f.t.window(), Qt::Key_Return);
        QCOMPARE(stored(), 1);
        QVERIFY(rb->property("checked").toBool());
        QTest::keyClick(f.t.window(), Qt::Key_Space);
        QCOMPARE(stored(), 0);
        QVERIFY(!rb->property("checked").toBool());

        QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(rb);
        // Without an action interface a screen reader could not work the switch at all, and the
        // calls below would go through a null pointer.
        QVERIFY(reader && reader->actionInterface());
        reader->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QCOMPARE(stored(), 1);
        QVERIFY(rb->property("checked").toBool());
        QVERIFY(f.station->Favorite);
        // Press must flip the switch just as toggle does, since a screen reader may use either.
        reader->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(stored(), 0);
        QVERIFY(!rb->property("checked").toBool());
        QVERIFY(!f.station->Favorite);
    }
};

// Supplies the program's entry point for this class. The moc file is included after it because a
// class with Q_OBJECT defined in a source file needs its generated code in the same place.
MARLUNE_TEST_MAIN(TestDetail)
#include "tst_detail.moc"
