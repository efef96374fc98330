// The long-pressed station's card: its times at the station, on the chosen clock, from a
// scripted tide server. The machine's zone is New York (ctest sets TZ); every expected time
// below was converted by hand from the UTC instants the server's answers hold.
#include "banner/PageServer.h"
#include "support/TestMain.h"
#include "views/StationCard.h"

#include <QNetworkAccessManager>
#include <QTest>

namespace {

/** A snapshot answer holding one station. */
QByteArray snapshot(const QString &name, const QString &kind, const QString &units, double value,
                    const QString &next, const QString &nextTime, double nextValue)
{
    const QString current = kind == u"current" ? QStringLiteral(R"("direction":195,)") : QString();
    return QStringLiteral(R"({"stations":[{"station":"%1","id":"X","kind":"%2","lat":0,"lon":0,)"
                          R"("units":"%3","value":%4,"trend":"rising",%5)"
                          R"("next":"%6","nextTime":"%7","nextValue":%8}]})")
        .arg(name, kind, units)
        .arg(value)
        .arg(current, next, nextTime)
        .arg(nextValue)
        .toUtf8();
}

} // namespace

class TestMapCard : public QObject
{
    Q_OBJECT

private slots:
    void timesAreTheStationsOwn_data()
    {
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QDateTime>("at");
        QTest::addColumn<bool>("clock24");
        QTest::addColumn<QString>("when");
        QTest::addColumn<QString>("now");
        QTest::addColumn<QString>("next");
        // 00:00Z is 14:00 the day before in Honolulu (UTC-10, no summer time).
        QTest::newRow("Honolulu, 12 h")
            << "Pacific/Honolulu"
            << snapshot("Honolulu", "tide", "ft", 0.13, "High Tide", "2026-12-26T03:20:00Z", 0.61)
            << QDateTime(QDate(2026, 12, 26), QTime(0, 0), Qt::UTC) << false << "Fri 2:00 PM HST"
            << "0.1 ft, rising"
            << "Next: High 0.6 ft at 5:20 PM HST";
        // Brest keeps summer time (UTC+2); the low falls after midnight there, so it is named.
        QTest::newRow("Brest, 24 h, metres, next day")
            << "Europe/Paris"
            << snapshot("Brest", "tide", "m", 5.274, "Low Tide", "2026-07-01T22:50:00Z", 1.234)
            << QDateTime(QDate(2026, 7, 1), QTime(12, 0), Qt::UTC) << true << "Wed 14:00 CEST"
            << "5.27 m, rising"
            << "Next: Low 1.23 m at Thu 00:50 CEST";
        // Anchorage in winter is UTC-9; the 12-hour clock's midnight and noon.
        QTest::newRow("Anchorage, noon")
            << "America/Anchorage"
            << snapshot("Anchorage", "tide", "ft", 20.04, "Low Tide", "2026-01-15T21:00:00Z", -1.2)
            << QDateTime(QDate(2026, 1, 15), QTime(9, 0), Qt::UTC) << false << "Thu 12:00 AM AKST"
            << "20.0 ft, rising"
            << "Next: Low -1.2 ft at 12:00 PM AKST";
        // In the device's own zone no abbreviation; summer time begins at 07:00Z between the
        // instant (1:30 EST) and the ebb (4:10 EDT), and an ebb's speed is told without sign.
        QTest::newRow("New York current across the change")
            << "America/New_York"
            << snapshot("Hell Gate", "current", "knots", -1.26, "Max Ebb", "2026-03-08T08:10:00Z",
                        -3.14)
            << QDateTime(QDate(2026, 3, 8), QTime(6, 30), Qt::UTC) << false << "Sun 1:30 AM"
            << "Ebb 1.3 knots, setting 195°"
            << "Next: Max Ebb 3.1 knots at 4:10 AM";
        // A zone the server names that keeps the device's time: Toronto reads as New York.
        QTest::newRow("another zone on the device's time")
            << "America/Toronto"
            << snapshot("Toronto", "tide", "ft", 1.0, "High Tide", "2026-12-26T03:20:00Z", 2.0)
            << QDateTime(QDate(2026, 12, 26), QTime(0, 0), Qt::UTC) << true << "Fri 19:00"
            << "1.0 ft, rising"
            << "Next: High 2.0 ft at 22:20";
    }
    void timesAreTheStationsOwn()
    {
        QFETCH(QString, zone);
        QFETCH(QByteArray, answer);
        QFETCH(QDateTime, at);
        QFETCH(bool, clock24);
        QFETCH(QString, when);
        QFETCH(QString, now);
        QFETCH(QString, next);
        const QString name = QString::fromUtf8(answer).section(u'"', 5, 5);
        const bool current = answer.contains("\"current\"");

        PageServer server;
        server.setPage(QStringLiteral("/api/v1/snapshot"), answer);
        server.setPage(
            QStringLiteral("/api/v1/now"),
            QStringLiteral(R"({"station":"%1","timeZone":"%2"})").arg(name, zone).toUtf8());
        QNetworkAccessManager network;
        StationCard card;
        const StationCard::Source source{&network, server.url(QStringLiteral("/api/v1/snapshot")),
                                         server.url(QStringLiteral("/api/v1/now")),
                                         QStringLiteral("english"), clock24};
        card.show(name, current, 0, 0, QStringLiteral("3 nm 017°"), source, at);
        QTRY_VERIFY_WITH_TIMEOUT(!card.next().isEmpty(), 5000);
        QCOMPARE(card.when(), when);
        QCOMPARE(card.now(), now);
        QCOMPARE(card.next(), next);
        // The zone is asked once; a new instant is only a new snapshot.
        card.follow(source, at.addSecs(3600));
        QTRY_COMPARE_WITH_TIMEOUT(server.hits(QStringLiteral("/api/v1/snapshot")), 2, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(card.when() != when, 5000);
        QCOMPARE(server.hits(QStringLiteral("/api/v1/now")), 1);
    }

    void withoutTheStationsZoneTheDevicesClockReads()
    {
        // The server knows the station's water but cannot say its zone (an older server).
        PageServer server;
        server.setPage(
            QStringLiteral("/api/v1/snapshot"),
            snapshot("Brest", "tide", "m", 5.0, "Low Tide", "2026-07-01T22:50:00Z", 1.2));
        QNetworkAccessManager network;
        StationCard card;
        card.show(QStringLiteral("Brest"), false, 0, 0, QString(),
                  {&network, server.url(QStringLiteral("/api/v1/snapshot")),
                   server.url(QStringLiteral("/api/v1/now")), QStringLiteral("metric"), false},
                  QDateTime(QDate(2026, 7, 1), QTime(12, 0), Qt::UTC));
        QTRY_VERIFY_WITH_TIMEOUT(!card.next().isEmpty(), 5000);
        // 12:00Z and 22:50Z in New York's summer (UTC-4).
        QCOMPARE(card.when(), QStringLiteral("Wed 8:00 AM"));
        QCOMPARE(card.next(), QStringLiteral("Next: Low 1.20 m at 6:50 PM"));
    }
};

MARLUNE_TEST_MAIN(TestMapCard)
#include "tst_map_card.moc"
