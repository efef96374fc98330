// The live services' parsers over answers written from each format's description: the
// normal answer, missing values, and answers that must be refused rather than misread.
#include "Util.h"
#include "services/RetrieveNearby/NearbyFeedParser.h"
#include "services/RetrieveStationObservation/ObservationParser.h"
#include "services/RetrieveWaterLevel/WaterLevelParser.h"
#include "services/ReverseGeoLocate/Place.h"

#include <QFile>
#include <QTest>
#include <QTimeZone>

namespace {

QByteArray fixture(const QString &name)
{
    QFile f(QStringLiteral(MARLUNE_LIVE_FIXTURES "/") + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The two heading lines, names above units. Eleven columns: five for the time and six
// measurements. The rows in observationRefused_data() that build on it must fill all eleven, so
// that only the fault in question can cause the refusal.
const QByteArray kHeader = "#YY  MM DD hh mm WDIR WSPD GST  WVHT  PRES  WTMP\n"
                           "#yr  mo dy hr mn degT m/s  m/s     m   hPa  degC\n";

} // namespace

// The parsers take bytes and return a value together with an error text, which is empty on
// success. No server or clock is involved.
class tst_live_parsers : public QObject
{
    Q_OBJECT

private slots:
    void observationReadsTheNewestRowByColumnName()
    {
        const auto p =
            parseBuoyObservation(fixture(QStringLiteral("46026.txt")), QStringLiteral("46026"));
        QVERIFY2(p.error.isEmpty(), qPrintable(p.error));
        const BuoyObservation &o = p.value;
        // The columns carry no zone; they are read as UTC.
        QCOMPARE(o.time, QDateTime(QDate(2026, 12, 25), QTime(18, 20), QTimeZone::utc()));
        QCOMPARE(o.windDirection, 310.0);
        QCOMPARE(o.windSpeed, 6.0);
        QCOMPARE(o.windGust, 7.0);
        QCOMPARE(o.waveHeight, 1.6);
        QCOMPARE(o.dominantPeriod, 11.0);
        QCOMPARE(o.averagePeriod, 7.4);
        QCOMPARE(o.waveDirection, 290.0);
        QCOMPARE(o.pressure, 1020.0);
        QCOMPARE(o.pressureTendency, -1.0);
        QCOMPARE(o.airTemperature, 12.2);
        QCOMPARE(o.waterTemperature, 13.1);
        // "MM": missing stays missing, never 0.
        QVERIFY(!o.dewPoint);
        QVERIFY(!o.visibility);
        QVERIFY(!o.waterLevel);
    }

    // A buoy file has the same columns whatever the station measures. Absent wind, waves and
    // pressure are no error, and the two values that exist must still be found in their own
    // columns.
    void observationOfAStationMeasuringLittle()
    {
        const auto p =
            parseBuoyObservation(fixture(QStringLiteral("FTPC1.txt")), QStringLiteral("FTPC1"));
        QVERIFY2(p.error.isEmpty(), qPrintable(p.error));
        QVERIFY(!p.value.windSpeed);
        QVERIFY(!p.value.waveHeight);
        QVERIFY(!p.value.pressure);
        QCOMPARE(p.value.waterTemperature, 11.9);
        QCOMPARE(p.value.waterLevel, 3.52);
    }

    void observationRefused_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("empty") << QByteArray();
        // Without its second heading line the file doesn't say what its numbers mean, so a row
        // that looks sound is refused.
        QTest::newRow("no units line")
            << QByteArray("#YY  MM DD hh mm WDIR\n2026 12 25 18 20 310\n");
        QTest::newRow("no rows") << kHeader;
        // Stops after 7 of 11 fields, with no line end. The rest must not be taken for missing
        // measurements, as the row may be only half received.
        QTest::newRow("a row cut short") << kHeader + "2026 12 25 18 20 310  6.0";
        // 12 knots are about 6.2 m/s. Read as m/s the wind would come out nearly twice too strong,
        // so the unit is checked and not assumed.
        QTest::newRow("knots where m/s is written")
            << QByteArray("#YY  MM DD hh mm WSPD\n#yr  mo dy hr mn kts\n2026 12 25 18 20 12\n");
        QTest::newRow("a word for a number")
            << kHeader + "2026 12 25 18 20 310 calm 7.0 1.6 1020 13\n";
        QTest::newRow("a direction past 360")
            << kHeader + "2026 12 25 18 20 400 6.0 7.0 1.6 1020 13\n";
        // Each field is in a plausible range; only the calendar shows that 30 February does not
        // exist.
        QTest::newRow("no such day") << kHeader + "2026 02 30 18 20 310 6.0 7.0 1.6 1020 13\n";
        // The byte 0xb0 alone is not valid UTF-8.
        QTest::newRow("Latin-1 bytes")
            << kHeader + "2026 12 25 18 20 310 6.0 7.0 1.6 1020 13\xb0\n";
        // The explicit length keeps the zero bytes, at the first of which the literal would
        // otherwise end.
        QTest::newRow("UTF-16") << QByteArray("\xff\xfe#\0Y\0Y\0", 8);
        QTest::newRow("an HTML error page")
            << QByteArray("<html><body><h1>404 Not Found</h1></body></html>\n");
    }

    void observationRefused()
    {
        QFETCH(QByteArray, text);
        const auto p = parseBuoyObservation(text, QStringLiteral("46026"));
        QVERIFY(!p.error.isEmpty());
        // A refusal must also leave no half-read observation, for a caller that looks at the value
        // first.
        QVERIFY(!p.value.time.isValid());
    }

    void feedGivesStationsNearestFirst()
    {
        // The position is the point searched from, which decides the order: 46026, about 17.7
        // nautical miles away, comes last.
        const auto p = parseNearbyFeed(fixture(QStringLiteral("search.rss")), 37.86, -122.49);
        QVERIFY2(p.error.isEmpty(), qPrintable(p.error));
        QCOMPARE(p.value.size(), std::size_t(3));
        QCOMPARE(p.value[0].id, QStringLiteral("FTPC1"));
        QCOMPARE(p.value[1].id, QStringLiteral("46237"));
        QCOMPARE(p.value[2].id, QStringLiteral("46026"));
        const NearbyBuoy &b = p.value[2];
        QCOMPARE(b.name, QStringLiteral("SAN FRANCISCO - 18NM West of San Francisco, CA"));
        QCOMPARE(b.lat, 37.755);
        QCOMPARE(b.lon, -122.839);
        QCOMPARE(b.latest.time, QDateTime(QDate(2026, 12, 25), QTime(18, 20), QTimeZone::utc()));
        // The feed writes knots, feet, inches and °F; where it gives metric too, that is taken.
        QCOMPARE(b.latest.windDirection, 310.0);
        // Knots to m/s: 11.7 * 1852 / 3600 is about 6.019. The next line turns 5.2 ft into about
        // 1.585 m.
        QVERIFY(qAbs(*b.latest.windSpeed - 11.7 * 1852 / 3600) < 0.001);
        QVERIFY(qAbs(*b.latest.waveHeight - 5.2 * 0.3048) < 0.001);
        QCOMPARE(b.latest.pressure, 1020.0);
        QCOMPARE(b.latest.pressureTendency, -1.0);
        QCOMPARE(b.latest.waterTemperature, 13.1);
        QCOMPARE(b.latest.waveDirection, 290.0);
        QVERIFY(!b.latest.dewPoint);
        // A station that reports the water alone has nothing else, not zeros.
        QVERIFY(!p.value[0].latest.windSpeed);
        QCOMPARE(p.value[0].latest.waterTemperature, 11.9);
    }

    // Geodesic distance and forward azimuth from GMT 6 (gmt mapproject -fg -G-122.49/37.86+un -je
    // and -fg -Af-122.49/37.86 -je, on WGS-84): a second implementation, not ours.
    void distancesAndBearings_data()
    {
        QTest::addColumn<double>("lat");
        QTest::addColumn<double>("lon");
        QTest::addColumn<double>("nm");
        QTest::addColumn<double>("bearing");
        QTest::newRow("46026, offshore") << 37.755 << -122.839 << 17.747803 << 249.340124;
        QTest::newRow("Fort Point") << 37.806 << -122.465 << 3.447579 << 159.829793;
        QTest::newRow("the bar") << 37.788 << -122.634 << 8.092092 << 237.819201;
        QTest::newRow("Key West") << 24.55 << -81.78 << 2220.401226 << 99.016063;
        QTest::newRow("Hilo") << 19.73 << -155.09 << 2016.020868 << 246.666137;
    }

    void distancesAndBearings()
    {
        QFETCH(double, lat);
        QFETCH(double, lon);
        QFETCH(double, nm);
        QFETCH(double, bearing);
        // The distance comes in metres, and 1852 of them make a nautical mile.
        const double got = Util::distVincenty(37.86, -122.49, lat, lon) / 1852;
        // The tolerance is 0.001 nautical miles up to 100, then grows with the distance: for Key
        // West, at about 2220, it is 0.022.
        QVERIFY2(qAbs(got - nm) < 0.001 * std::max(1.0, nm / 100),
                 qPrintable(QString::number(got)));
        // The plain difference below is enough because no row's bearing lies near north, where 359
        // and 1 would seem far apart.
        const double b = Util::initialBearing(37.86, -122.49, lat, lon);
        // A bearing on the sphere: within a quarter of a degree of the ellipsoid's over these
        // distances.
        QVERIFY2(qAbs(b - bearing) < 0.25, qPrintable(QString::number(b)));
    }

    void feedRefused_data()
    {
        QTest::addColumn<QByteArray>("xml");
        const QByteArray whole = fixture(QStringLiteral("search.rss"));
        QTest::newRow("truncated") << whole.left(whole.size() / 2);
        // Expands to only about a hundred characters, so the size can't be what gets it refused;
        // using a declared entity must be enough.
        QTest::newRow("entity expansion")
            << QByteArray("<?xml version=\"1.0\"?><!DOCTYPE rss [<!ENTITY a \"aaaaaaaaaa\">"
                          "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]>"
                          "<rss><channel><item><title>&b;</title></item></channel></rss>");
        // The entity points at a local file. Leaving its text out would not satisfy feedRefused(),
        // which wants an error.
        QTest::newRow("external entity") << QByteArray(
            "<?xml version=\"1.0\"?><!DOCTYPE rss [<!ENTITY x SYSTEM "
            "\"file:///etc/passwd\">]><rss><channel><title>&x;</title></channel></rss>");
        // In UTF-8 the byte 0xe9 opens a sequence of three, and the "<" after it can't continue
        // one.
        QTest::newRow("declared UTF-8, written Latin-1")
            << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><rss><channel><item><title>"
                          "Station 1 - caf\xe9</title></item></channel></rss>");
        QTest::newRow("not RSS") << QByteArray("<html><body>Service unavailable</body></html>");
        // Differs from a channel that lists no stations, which feedWithoutStationsIsEmpty()
        // accepts.
        QTest::newRow("no channel") << QByteArray("<rss version=\"2.0\"></rss>");
        // Forty elements are opened and none closed.
        QByteArray deep = "<rss><channel>";
        for (int i = 0; i < 40; ++i)
            deep += "<x>";
        QTest::newRow("nested deep") << deep;
    }

    void feedRefused()
    {
        QFETCH(QByteArray, xml);
        const auto p = parseNearbyFeed(xml, 37.86, -122.49);
        QVERIFY(!p.error.isEmpty());
        QVERIFY(p.value.empty());
    }

    // Finding nothing is a valid result: no error and an empty list. The item without a station is
    // passed over instead of spoiling the feed.
    void feedWithoutStationsIsEmpty()
    {
        const auto p = parseNearbyFeed("<rss version=\"2.0\"><channel><title>NDBC</title>"
                                       "<item><title>No stations found</title></item>"
                                       "</channel></rss>",
                                       0, -140);
        QVERIFY2(p.error.isEmpty(), qPrintable(p.error));
        QVERIFY(p.value.empty());
    }

    void waterLevelsSkipGaps()
    {
        const auto p = parseWaterLevels(fixture(QStringLiteral("water_level.json")));
        QVERIFY2(p.error.isEmpty(), qPrintable(p.error));
        QCOMPARE(p.value.stationId, QStringLiteral("9414290"));
        // A reading without a height is dropped; as a 0 it would look like a real level.
        QCOMPARE(p.value.points.size(), std::size_t(2));
        QCOMPARE(p.value.points.back().time,
                 QDateTime(QDate(2026, 12, 25), QTime(18, 42), QTimeZone::utc()));
        QCOMPARE(p.value.points.back().value, 5.812);
    }

    void waterLevelErrorObjectIsNothingHere()
    {
        const auto p = parseWaterLevels(fixture(QStringLiteral("water_level_error.json")));
        // The flag is set along with the error text. It tells "no data for this station" from an
        // answer that can't be read, and the live client reports it as LiveFault::Nothing.
        QVERIFY(p.nothing);
        QVERIFY(p.error.startsWith(QStringLiteral("No data was found")));
    }

    void waterLevelsRefused_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("truncated") << fixture(QStringLiteral("water_level.json")).left(120);
        // Heights are written as JSON strings, so "high" has the right type and only the
        // conversion to a number can reject it.
        QTest::newRow("a height in words")
            << QByteArray(R"({"data":[{"t":"2026-12-25 18:30","v":"high"}]})");
        QTest::newRow("no time") << QByteArray(R"({"data":[{"t":"yesterday","v":"1.0"}]})");
        // Neither data nor an error object: this counts as unreadable, not as a station without
        // data, so the nothing flag must stay off.
        QTest::newRow("no data") << QByteArray(R"({"metadata":{}})");
        QTest::newRow("an array") << QByteArray("[1,2,3]");
    }

    void waterLevelsRefused()
    {
        QFETCH(QByteArray, json);
        const auto p = parseWaterLevels(json);
        QVERIFY(!p.error.isEmpty());
        QVERIFY(!p.nothing);
        QVERIFY(p.value.points.empty());
    }

    void placeAnswer()
    {
        const auto p =
            parsePlace(R"({"name":"Sausalito","region":"California","country":"United States",)"
                       R"("lat":37.85909,"lon":-122.48525,"distance_km":0.42})");
        QVERIFY2(p.error.isEmpty(), qPrintable(p.error));
        QCOMPARE(p.value.name, QStringLiteral("Sausalito"));
        QCOMPARE(p.value.region, QStringLiteral("California"));
        QCOMPARE(p.value.distanceKm, 0.42);
        // Well-formed JSON can still be no place: here the name is empty, and in the next line the
        // latitude of 91 lies beyond the pole.
        QVERIFY(!parsePlace(R"({"name":"","lat":1,"lon":1,"distance_km":1})").error.isEmpty());
        QVERIFY(!parsePlace(R"({"name":"X","lat":91,"lon":1,"distance_km":1})").error.isEmpty());
        QVERIFY(!parsePlace("<html/>").error.isEmpty());
    }
};

QTEST_GUILESS_MAIN(tst_live_parsers)
#include "tst_live_parsers.moc"
