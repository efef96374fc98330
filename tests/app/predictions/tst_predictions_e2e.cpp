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

#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace {

const QString kState = QStringLiteral("South Carolina");

ObservableList *listOf(const TestApp &t, const char *property)
{
    return t.controller()->property(property).value<ObservableList *>();
}

/** The rows the detail view should show, from a GET of our own to the same server. */
QList<QStringList> rowsFromServer(Marlune &app, const QString &station, const QDate &day)
{
    const QUrl url = tideQuery(app.tideServerUrl(), QString::fromLatin1(Getmarlune::path), station,
                               day.toString(Qt::ISODate), day.addDays(1).toString(Qt::ISODate));
    QNetworkReply *reply = app.network()->get(QNetworkRequest(url));
    if (!QTest::qWaitFor([reply] { return reply->isFinished(); }, 10000))
        return {};
    const FeedParseResult parsed = parseFeed(reply->readAll());
    reply->deleteLater();
    QList<QStringList> rows;
    for (const auto &item : parsed.items) {
        std::unique_ptr<Marluneobj> row(makeRow(*item));
        rows.append({row->date, row->time, row->pred, row->highlow, row->MenuIcon});
    }
    return rows;
}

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
        QTRY_VERIFY(listOf(t, "stateItems")->count() > 0);
        QVERIFY(tapRow(t, "statesList", rowOf(listOf(t, "stateItems"), "State", kState)));
        QVERIFY(t.waitForDepth(3));
        ObservableList *stations = listOf(t, "stationItems");
        QTRY_VERIFY(stations->count() > 0);
        const QString name = stations->get(0)->property("StationDescription").toString();
        QVERIFY(tapRow(t, "buoysList", 0));
        QVERIFY(t.waitForDepth(4));

        auto *detail = qobject_cast<MarluneDetailView1Controller *>(t.controller());
        QVERIFY(detail);
        QTRY_VERIFY_WITH_TIMEOUT(!detail->loading() && detail->dataItems()->count() > 0, 15000);
        QCOMPARE(detail->title(), name);
        const QDate today = QDate::currentDate();
        QCOMPARE(rowsShown(detail->dataItems()), rowsFromServer(t.app(), name, today));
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
        QObject *graph = t.controller();
        QTRY_VERIFY_WITH_TIMEOUT(!graph->property("loading").toBool(), 20000);
        QTest::qWait(800);
        t.grab("graph-live");
        t.tap(t.find("backBtn"));
        QVERIFY(t.waitForDepth(4));

        // A favourite made here shows among the favourites.
        QVERIFY(!t.find("rbFavorite")->property("checked").toBool());
        t.tap(t.find("rbFavorite"));
        for (int depth = 3; depth >= 1; --depth) {
            t.tap(t.find("backBtn"));
            QVERIFY(t.waitForDepth(depth));
        }
        QVERIFY(tapRow(t, "menuLst", 1)); // Favorite Tide Stations
        QVERIFY(t.waitForDepth(2));
        QTRY_COMPARE(listOf(t, "stationItems")->count(), 1);
        QCOMPARE(listOf(t, "stationItems")->get(0)->property("StationDescription").toString(),
                 name);
    }
};

MARLUNE_TEST_MAIN(TestPredictionsEndToEnd)
#include "tst_predictions_e2e.moc"
