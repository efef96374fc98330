/*
 * Turns a tide server's JSON answer into the single line of text the app shows, and compares that
 * line with expected wording. NowReport::parse() takes the bytes and gives back a report or
 * nothing; nowLine() then words the report for a moment that is passed in, so no test here depends
 * on the real time. lineAtFixedClocks() runs once for each row of its data table, while the other
 * two tests check the parser by itself.
 */
#include "support/TestMain.h"
#include "views/NowReport.h"

#include <QTest>

namespace {

// An answer as the tide server writes it, with a low, then a high, after 06:00 PST.
const QByteArray tide = R"({"station":"San Francisco, San Francisco Bay, California","kind":"tide",
"timeZone":"America/Los_Angeles","localTime":"2026-12-23T06:52:00-08:00","time":"6:52 AM PST",
"units":"ft","datum":"MLLW","value":5.21,"valueText":"5.21 ft","trend":"rising",
"next":[{"event":"High Tide","localTime":"2026-12-23T14:53:00-08:00","time":"2:53 PM PST",
"minutes":481,"value":6.1,"valueText":"6.10 ft"},
{"event":"Low Tide","localTime":"2026-12-23T10:43:00-08:00","time":"10:43 AM PST","minutes":231,
"value":1.2,"valueText":"1.20 ft"}],"facts":[{"label":"Station ID","text":"9414290"}],
"datums":["MLLW","MSL"]})";

// A negative value is an ebb, a positive one a flood. The Max Flood between the two slacks is
// there to be passed over.
const QByteArray current = R"({"station":"Hell Gate","kind":"current","units":"knots",
"value":-2.14,"trend":"rising","direction":"ebb","speed":2.14,"degrees":230,
"next":[{"event":"Slack","localTime":"2026-12-23T13:05:00-05:00","time":"1:05 PM EST"},
{"event":"Max Flood","localTime":"2026-12-23T16:10:00-05:00","time":"4:10 PM EST"},
{"event":"Slack","localTime":"2026-12-23T19:20:00-05:00","time":"7:20 PM EST"}],"facts":[],"datums":[]})";

// The offset written in the text is kept, so rows in different zones compare as instants.
QDateTime at(const char *iso)
{
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

} // namespace

class TestNowLine : public QObject
{
    Q_OBJECT

private slots:
    void lineAtFixedClocks_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("line");
        QTest::newRow("tide, next low") << tide << at("2026-12-23T06:52:00-08:00")
                                        << "5.2 ft and rising · Low 10:43 AM in 3 h 51 min";
        // From 6:52:59 to 10:43:00 is 3 h 50 min 1 s, yet 3 h 51 min is expected: started seconds
        // must not take a minute off.
        QTest::newRow("seconds into the minute count as the minute")
            << tide << at("2026-12-23T06:52:59-08:00")
            << "5.2 ft and rising · Low 10:43 AM in 3 h 51 min";
        QTest::newRow("the same instant in UTC")
            << tide << at("2026-12-23T14:52:00Z")
            << "5.2 ft and rising · Low 10:43 AM in 3 h 51 min";
        QTest::newRow("under an hour") << tide << at("2026-12-23T09:56:00-08:00")
                                       << "5.2 ft and rising · Low 10:43 AM in 47 min";
        QTest::newRow("whole hours")
            << tide << at("2026-12-23T08:43:00-08:00") << "5.2 ft and rising · Low 10:43 AM in 2 h";
        // Thirty seconds after the low is still "now"; at 10:44, in the next row, the high takes
        // over, 4 h 9 min before 14:53.
        QTest::newRow("the minute of the low")
            << tide << at("2026-12-23T10:43:30-08:00") << "5.2 ft and rising · Low 10:43 AM now";
        QTest::newRow("low past: the high") << tide << at("2026-12-23T10:44:00-08:00")
                                            << "5.2 ft and rising · High 2:53 PM in 4 h 9 min";
        QTest::newRow("everything past")
            << tide << at("2026-12-23T15:00:00-08:00") << "5.2 ft and rising";
        QTest::newRow("current, next slack") << current << at("2026-12-23T12:18:00-05:00")
                                             << "Ebb 2.1 knots at 230° · Slack 1:05 PM in 47 min";
        // One minute after the first slack. Max Flood at 16:10 comes sooner but is skipped; 19:20
        // less 13:06 gives 6 h 14 min.
        QTest::newRow("current skips maxima for the slack after")
            << current << at("2026-12-23T13:06:00-05:00")
            << "Ebb 2.1 knots at 230° · Slack 7:20 PM in 6 h 14 min";
        QByteArray metric = tide;
        // A replace() that finds no match changes nothing and reports nothing, so these patterns
        // must follow the spelling of the answer above. Metres show two decimals, -0.183 as -0.18,
        // where feet show one.
        metric.replace(R"("units":"ft")", R"("units":"m")")
            .replace(R"("value":5.21,)", R"("value":-0.183,)")
            .replace(R"("trend":"rising")", R"("trend":"falling")")
            .replace("10:43 AM PST", "10:43 PST");
        QTest::newRow("metres, 24-hour clock") << metric << at("2026-12-23T06:52:00-08:00")
                                               << "-0.18 m and falling · Low 10:43 in 3 h 51 min";
        QByteArray flood = current;
        // 1.96 is rounded to 2.0, and without degrees the "at 230°" part is left out.
        flood.replace(R"("value":-2.14)", R"("value":1.96)").replace(R"("degrees":230,)", "");
        QTest::newRow("flood without a set") << flood << at("2026-12-23T12:18:00-05:00")
                                             << "Flood 2.0 knots · Slack 1:05 PM in 47 min";
    }

    void lineAtFixedClocks()
    {
        QFETCH(QByteArray, json);
        QFETCH(QDateTime, now);
        QFETCH(QString, line);
        const auto report = NowReport::parse(json);
        QVERIFY(report);
        QCOMPARE(nowLine(*report, now), line);
    }

    void readsFactsAndDatums()
    {
        const auto report = NowReport::parse(tide);
        QVERIFY(report);
        QCOMPARE(report->facts.size(), 1);
        QCOMPARE(report->facts.front().text, QStringLiteral("9414290"));
        QCOMPARE(report->datums, (QStringList{"MLLW", "MSL"}));
    }

    void otherTextIsNoReport()
    {
        // The last two are valid JSON objects: one has a word for its number, the other a number
        // and nothing to go with it.
        for (const char *bad : {"", "not json", "[]", R"({"value":"high"})", R"({"value":1})"})
            QVERIFY2(!NowReport::parse(bad), bad);
    }
};

MARLUNE_TEST_MAIN(TestNowLine)
#include "tst_nowline.moc"
