// The now line while the server is away: carried on from its last answer, never frozen.
#include "predictions/ScriptedServer.h"
#include "services/DisplayPrefs.h"
#include "services/TideServer.h"
#include "support/TestMain.h"
#include "views/NowEstimate.h"
#include "views/StationNow.h"

#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

namespace {

// At noon the water stands at 2.0 ft and rises to a high of 6.0 ft at 14:00, then falls to a
// low of 0.0 ft at 20:00.
const QByteArray tide = R"({"kind":"tide","units":"ft","value":2.0,"trend":"rising",
"next":[{"event":"Low Tide","localTime":"2026-12-23T20:00:00-05:00","time":"8:00 PM EST","value":0.0},
{"event":"High Tide","localTime":"2026-12-23T14:00:00-05:00","time":"2:00 PM EST","value":6.0}],
"facts":[],"datums":[]})";

// At noon an ebb of 1.0 knots setting 230 degrees; slack at 13:00, a flood of 2.0 knots at 16:00.
const QByteArray current = R"({"kind":"current","units":"knots","value":-1.0,"degrees":230,
"trend":"rising","next":[{"event":"Slack","localTime":"2026-12-23T13:00:00-05:00",
"time":"1:00 PM EST","value":0},{"event":"Max Flood","localTime":"2026-12-23T16:00:00-05:00",
"time":"4:00 PM EST","value":2.0}],"facts":[],"datums":[]})";

QDateTime at(const char *hhmm)
{
    return QDateTime::fromString(QStringLiteral("2026-12-23T%1:00-05:00").arg(hhmm), Qt::ISODate);
}

} // namespace

class TestNowEstimate : public QObject
{
    Q_OBJECT

private slots:
    void carriedOn_data()
    {
        // Worked by hand. Into the first event a quarter cosine from the answer's value:
        // 6 - 4 (1 - cos(pi/4)) = 4.828 at 13:00. Between events half a cosine:
        // 3 + 3 cos(pi/2) = 3 at 17:00, 3 + 3 cos(5 pi/6) = 0.402 at 19:00. A current:
        // 1 - cos(pi/2) = 1.0 of flood at 14:30, its ebb's set no longer said.
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("rising");
        QTest::addColumn<QString>("line");
        QTest::newRow("the answer's moment")
            << tide << at("12:00") << 2.0 << true << "2.0 ft and rising · High 2:00 PM in 2 h";
        QTest::newRow("on the way to the high")
            << tide << at("13:00") << 4.828 << true << "4.8 ft and rising · High 2:00 PM in 1 h";
        QTest::newRow("the high") << tide << at("14:00") << 6.0 << false
                                  << "6.0 ft and falling · High 2:00 PM now";
        QTest::newRow("half way down")
            << tide << at("17:00") << 3.0 << false << "3.0 ft and falling · Low 8:00 PM in 3 h";
        QTest::newRow("near the low")
            << tide << at("19:00") << 0.402 << false << "0.4 ft and falling · Low 8:00 PM in 1 h";
        QTest::newRow("past what the answer knew")
            << tide << at("21:00") << 0.0 << true << "0.0 ft and rising";
        QTest::newRow("a current turned")
            << current << at("14:30") << 1.0 << true << "Flood 1.0 knots";
        QTest::newRow("a current still ebbing")
            << current << at("12:30") << -0.293 << true
            << "Ebb 0.3 knots at 230° · Slack 1:00 PM in 30 min";
    }
    void carriedOn()
    {
        QFETCH(QByteArray, json);
        QFETCH(QDateTime, now);
        QFETCH(double, value);
        QFETCH(bool, rising);
        QFETCH(QString, line);
        const auto last = NowReport::parse(json);
        QVERIFY(last);
        const NowReport later = estimateAt(*last, at("12:00"), now);
        QVERIFY2(std::abs(later.value - value) < 0.001, qPrintable(QString::number(later.value)));
        if (!last->current)
            QCOMPARE(later.rising, rising);
        QCOMPARE(nowLine(later, now), line);
    }

    void countsOnWhileTheServerIsAway()
    {
        QDateTime clock = at("12:00");
        StationNow::setClock([&clock] { return clock; });
        ScriptedServer server([](const ScriptedRequest &) {
            ScriptedAnswer a = ScriptedServer::xml(tide);
            a.contentType = "application/json";
            return a;
        });
        QTemporaryDir storage;
        QNetworkAccessManager network;
        TideServer where(server.host(), {});
        DisplayPrefs prefs(storage.path());
        StationNow now(&network, &where, &prefs);
        now.start(QStringLiteral("Somewhere"));
        QTRY_COMPARE(now.text(), QStringLiteral("2.0 ft and rising · High 2:00 PM in 2 h"));

        // The server goes; five hours later the line has counted on without it.
        server.stop();
        clock = at("17:00");
        now.refresh();
        QCOMPARE(now.text(), QStringLiteral("3.0 ft and falling · Low 8:00 PM in 3 h"));
        QTest::qWait(300);
        QCOMPARE(now.text(), QStringLiteral("3.0 ft and falling · Low 8:00 PM in 3 h"));
        StationNow::setClock({});
    }
};

MARLUNE_TEST_MAIN(TestNowEstimate)
#include "tst_now_estimate.moc"
