/*
 * Drives the app through its views against a tide server started locally, and compares the rows on
 * screen with rows fetched directly from that server. rowsShown and rowsFromServer turn both sides
 * into lists of strings with the same field order, so one comparison covers content and sequence.
 * Each test waits for the server to be ready, then for each view to open and its data to arrive,
 * before it reads or taps anything. One test follows a user from the home view to a graph and a
 * favourite; the other checks local times abroad when the clocks change.
 */
#include "comps/Marluneobj.h"
#include "platform/ObservableList.h"
#include "predictions/ViewHelpers.h"
#include "services/TideServer.h"
#include "services/getmarlune/FeedParser.h"
#include "services/getmarlune/Getmarlune.h"
#include "services/getmarlune/TideQuery.h"
#include "support/TestApp.h"
#include "support/TestMain.h"
#include "views/DetailRows.h"
#include "views/MarluneDetailView1Controller.h"
#include "views/StationNow.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQuickItem>

namespace {

const QString kState = QStringLiteral("South Carolina");

// Reads from the controller that is current at the time of the call, so the property must belong
// to the view now open. Call it again after moving to another view.
ObservableList *listOf(const TestApp &t, const char *property)
{
    return t.controller()->property(property).value<ObservableList *>();
}

/** The rows the detail view should show, from a GET of our own to the same server. */
QList<QStringList> rowsFromServer(Marlune &app, const QString &station, const QDate &day)
{
    // Asks for the given day and the next one, the same two days the detail view is expected to
    // list.
    const QUrl url = tideQuery(app.tideServerUrl(), QString::fromLatin1(Getmarlune::path), station,
                               day.toString(Qt::ISODate), day.addDays(1).toString(Qt::ISODate));
    QNetworkReply *reply = app.network()->get(QNetworkRequest(url));
    // No answer within 10 s gives an empty list. The callers have already seen rows in the view,
    // so their comparison then fails.
    if (!QTest::qWaitFor([reply] { return reply->isFinished(); }, 10000))
        return {};
    const FeedParseResult parsed = parseFeed(reply->readAll());
    reply->deleteLater();
    QList<QStringList> rows;
    for (const auto &item : parsed.items) {
        // makeRow hands over a new object; its fields are copied into the list before the pointer
        // frees it.
        std::unique_ptr<Marluneobj> row(makeRow(*item));
        rows.append({row->date, row->time, row->pred, row->highlow, row->MenuIcon});
    }
    return rows;
}

// The field order must stay the same as in rowsFromServer. Callers also rely on positions: 0 is
// the date, 1 the time and 3 the kind of event.
QList<QStringList> rowsShown(const ObservableList *list)
{
    QList<QStringList> rows;
    for (int i = 0; i < list->count(); ++i) {
        const QObject *r = list->get(i);
        QStringList row;
        for (const char *field : {"date", "time", "pred", "highlow", "MenuIcon"})
            row << r->property(field).toString();
        rows.append(row);
    }
    return rows;
}

} // namespace

class TestPredictionsEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void homeToStationToGraphToFavourite()
    {
        TestApp t([](Settings &s) {
            s.tideServer = QStringLiteral("local");
            s.tideServerProgram = QStringLiteral(MARLUNE_TIDED_PATH);
        });
        QVERIFY(t.waitForDepth(1));
        QTRY_COMPARE_WITH_TIMEOUT(t.app().tideServer()->state(), TideServer::State::Ready, 30000);

        QVERIFY(tapRow(t, "menuLst", 0)); // Tide Stations
        QVERIFY(t.waitForDepth(2));
        // The row of the state is looked up in this list, so the list must be filled before the
        // tap below.
        QTRY_VERIFY(listOf(t, "stateItems")->count() > 0);
        QVERIFY(tapRow(t, "statesList", rowOf(listOf(t, "stateItems"), "State", kState)));
        QVERIFY(t.waitForDepth(3));
        ObservableList *stations = listOf(t, "stationItems");
        QTRY_VERIFY(stations->count() > 0);
        // Kept now, while the station list is the current view; it is compared later with the
        // detail title and with the favourite.
        const QString name = stations->get(0)->property("StationDescription").toString();
        QVERIFY(tapRow(t, "buoysList", 0));
        QVERIFY(t.waitForDepth(4));

        auto *detail = qobject_cast<MarluneDetailView1Controller *>(t.controller());
        QVERIFY(detail);
        // Both conditions are needed: an ended load may have brought no rows, and two empty lists
        // would compare as equal below.
        QTRY_VERIFY_WITH_TIMEOUT(!detail->loading() && detail->dataItems()->count() > 0, 15000);
        QCOMPARE(detail->title(), name);
        const QDate today = QDate::currentDate();
        QCOMPARE(rowsShown(detail->dataItems()), rowsFromServer(t.app(), name, today));
        // Comparing sets asks for both days to appear and for no third one, however many rows each
        // day has.
        QSet<QString> days;
        for (const QStringList &row : rowsShown(detail->dataItems()))
            days.insert(row.first());
        const QSet<QString> twoDays{today.toString("MM/dd"), today.addDays(1).toString("MM/dd")};
        QCOMPARE(days, twoDays);
        QCOMPARE(textOf(t, "lblDate"),
                 QLocale(QLocale::English).toString(today, "ddd, MM/dd/yyyy"));
        QTest::qWait(300);
        t.grab("detail-live");

        // The graph, from the same server.
        t.tap(t.find("butGraph"));
        QVERIFY(t.waitForDepth(5));
        // Held as a plain QObject and read by property name, since this test does not include the
        // graph controller's type.
        QObject *graph = t.controller();
        QTRY_VERIFY_WITH_TIMEOUT(!graph->property("loading").toBool(), 20000);
        QTest::qWait(800);
        t.grab("graph-live");
        t.tap(t.find("backBtn"));
        QVERIFY(t.waitForDepth(4));

        // A favourite made here shows among the favourites.
        QVERIFY(!t.find("rbFavorite")->property("checked").toBool());
        // The button was just seen unchecked, so this tap sets the favourite and does not clear
        // it.
        t.tap(t.find("rbFavorite"));
        // Goes back from depth 4 to the home view. Waiting after each tap makes sure the next
        // backBtn found belongs to the view below.
        for (int depth = 3; depth >= 1; --depth) {
            t.tap(t.find("backBtn"));
            QVERIFY(t.waitForDepth(depth));
        }
        QVERIFY(tapRow(t, "menuLst", 1)); // Favorite Tide Stations
        QVERIFY(t.waitForDepth(2));
        // Exactly one is expected: the favourite made above and none from elsewhere.
        QTRY_COMPARE(listOf(t, "stationItems")->count(), 1);
        QCOMPARE(listOf(t, "stationItems")->get(0)->property("StationDescription").toString(),
                 name);
    }

    // Stations abroad show their own local time in the detail view, across the night their
    // summer time begins or ends. Sunrise is the check: from the sun's declination, the
    // equation of time and the longitude, by hand, Brest's sunrise falls near 07:06 CET on
    // 28 March and 08:02 CEST on the 29th; Sydney's near 07:08 AEDT on 4 April and 06:10 AEST
    // on the 5th; Campbell River's near 06:52 PST on 7 March and 07:49 PDT on the 8th.
    void stationAbroadAcrossSummerTime_data()
    {
        // firstSunrise belongs to the given day and secondSunrise to the day after; zones lists
        // the abbreviations in the same order.
        QTest::addColumn<QString>("station");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QTime>("firstSunrise");
        QTest::addColumn<QTime>("secondSunrise");
        QTest::addColumn<QStringList>("zones");
        QTest::newRow("Brest") << "Brest, Brittany, France" << QDate(2026, 3, 28) << QTime(7, 6)
                               << QTime(8, 2) << QStringList{"CET", "CEST"};
        QTest::newRow("Sydney") << "Sydney Fort Denison, New South Wales, Australia"
                                << QDate(2026, 4, 4) << QTime(7, 8) << QTime(6, 10)
                                << QStringList{"AEDT", "AEST"};
        QTest::newRow("Campbell River, by Seymour Narrows")
            << "Campbell River, British Columbia, Canada" << QDate(2026, 3, 7) << QTime(6, 52)
            << QTime(7, 49) << QStringList{"PST", "PDT"};
    }

    void stationAbroadAcrossSummerTime()
    {
        QFETCH(QString, station);
        QFETCH(QDate, day);
        TestApp t([](Settings &s) {
            s.tideServer = QStringLiteral("local");
            s.tideServerProgram = QStringLiteral(MARLUNE_TIDED_PATH);
        });
        QVERIFY(t.waitForDepth(1));
        QTRY_COMPARE_WITH_TIMEOUT(t.app().tideServer()->state(), TideServer::State::Ready, 30000);
        std::unique_ptr<TideStation> record(makeStation(station));
        QVERIFY(openDetail(t, record.get()));
        auto *detail = qobject_cast<MarluneDetailView1Controller *>(t.controller());
        QVERIFY(detail);
        // The load started by opening the view has to end first, or its rows could be taken for
        // those of the day chosen next.
        QTRY_VERIFY_WITH_TIMEOUT(!detail->loading(), 15000);
        // Choosing a day takes two steps, the selection and then the button. The month counts from
        // 1, as QDate gives it.
        detail->dateChoice()->dsDateSelect_changeHandler(day.year(), day.month(), day.day());
        detail->dateChoice()->btChooseDate_clickHandler();
        QTRY_VERIFY_WITH_TIMEOUT(!detail->loading() && detail->dataItems()->count() > 0, 15000);
        const QList<QStringList> rows = rowsShown(detail->dataItems());
        QCOMPARE(rows, rowsFromServer(t.app(), station, day));
        // Times read "7:05 AM CET": the clock, then the zone's abbreviation.
        QList<QTime> sunrises;
        QStringList zones;
        for (const QStringList &row : rows) {
            if (row.at(3) != u"Sunrise")
                continue;
            // "7:05 AM CET" splits into three parts: the first two are joined again and parsed as
            // a time, the third is the zone. A time without a zone yields an empty string through
            // value(2), so the zone comparison fails without an out-of-range access.
            const QStringList parts = row.at(1).split(u' ');
            sunrises << QLocale(QLocale::English)
                            .toTime(parts.mid(0, 2).join(u' '), QStringLiteral("h:mm AP"));
            zones << parts.value(2);
        }
        // Must come before the sunrises are indexed below: one for each of the two days.
        QCOMPARE(sunrises.size(), 2);
        QTEST(zones, "zones");
        QVERIFY2(sunrises[0].isValid() && sunrises[1].isValid(), qPrintable(rows.first().at(1)));
        QFETCH(QTime, firstSunrise);
        QFETCH(QTime, secondSunrise);
        // secsTo is signed, hence qAbs. Three minutes allow for the hand-worked times, yet a
        // missed clock change still shows, as it would be about an hour off.
        QVERIFY2(qAbs(sunrises[0].secsTo(firstSunrise)) <= 3 * 60,
                 qPrintable(sunrises[0].toString()));
        QVERIFY2(qAbs(sunrises[1].secsTo(secondSunrise)) <= 3 * 60,
                 qPrintable(sunrises[1].toString()));
        // The picture is named after the row's tag up to its first comma: "Campbell River, by
        // Seymour Narrows" gives "detail-abroad-Campbell River".
        const QString png =
            QStringLiteral("detail-abroad-") + QString(QTest::currentDataTag()).section(u',', 0, 0);
        QTest::qWait(300);
        t.grab(png);

        // Its facts name the source, the licence and the notice the source asks for; on a
        // short screen they scroll and the Close button stays in reach.
        t.tap(t.find(QStringLiteral("butInfo")));
        QTRY_VERIFY(t.find(QStringLiteral("grpFacts")));
        QStringList labels;
        for (const QVariant &f : detail->now()->facts())
            labels << f.toMap().value(QStringLiteral("label")).toString();
        // These labels must be among the facts; further ones are allowed.
        for (const char *label : {"Source", "Licence", "Attribution", "Note"})
            QVERIFY2(labels.contains(QLatin1String(label)), qPrintable(labels.join(u',')));
        t.grab(png + QStringLiteral("-facts"));
        t.window()->resize(1024, 600);
        QTest::qWait(300);
        QQuickItem *close = t.find(QStringLiteral("btFactsClose"));
        QVERIFY(close);
        // The button's bottom right corner in scene coordinates, so that it can be held against
        // the window size set above.
        const QPointF corner = close->mapToScene(QPointF(close->width(), close->height()));
        QVERIFY2(corner.y() <= 600 && corner.x() <= 1024,
                 qPrintable(QStringLiteral("%1,%2").arg(corner.x()).arg(corner.y())));
        t.grab(png + QStringLiteral("-facts-1024x600"));
    }
};

MARLUNE_TEST_MAIN(TestPredictionsEndToEnd)
#include "tst_predictions_e2e.moc"
