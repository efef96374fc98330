// The live clients against a fixture server on loopback that answers in each service's
// published format, and misbehaves on purpose: every answer ends in a record or a clear
// fault within the timeout, and the cache keeps the services from being asked again.
#include "predictions/ScriptedServer.h"
#include "services/RetrieveNearby/RetrieveNearby.h"
#include "services/RetrieveStationObservation/RetrieveStationObservation.h"
#include "services/RetrieveWaterLevel/RetrieveWaterLevel.h"
#include "services/ReverseGeoLocate/ReverseGeoLocate.h"
#include "services/TideServer.h"
#include "services/live/Connectivity.h"
#include "services/live/LiveSource.h"

#include <QElapsedTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QTest>
#include <QTimeZone>
#include <optional>

namespace {

// A file that can't be opened gives an empty array and no message, so a wrong fixture path shows
// up later, as a failed parse in the test that asked for it.
QByteArray fixture(const QString &name)
{
    QFile f(QStringLiteral(MARLUNE_LIVE_FIXTURES "/") + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The status stays at ScriptedAnswer's default, both for good documents and for a service's own
// error document.
ScriptedAnswer file(const QString &name, QByteArray type)
{
    ScriptedAnswer a;
    a.body = fixture(name);
    a.contentType = std::move(type);
    return a;
}

/** What one call ended in. */
template <typename T> struct Outcome
{
    // At most one of the two is expected to be set. Neither is set when the wait in outcome() ran
    // out, which is why tests check done() or the member they need.
    std::optional<T> value;
    std::optional<LiveFailure> failure;
    [[nodiscard]] bool done() const { return value || failure; }
};

/** What @p call (a client's operation given its two handlers) ends in, waited for. */
template <typename T, typename Call> Outcome<T> outcome(Call call)
{
    // The handlers write into this local by reference while qWaitFor() runs the event loop. The
    // 8000 ms limit lies well above kTimeoutMs, so a client that keeps its own timeout has
    // reported before the wait gives up. The wait's result is dropped because an empty Outcome
    // already says the same.
    Outcome<T> o;
    call([&o](const T &v, const QDateTime &) { o.value = v; },
         [&o](const LiveFailure &f) { o.failure = f; });
    (void)QTest::qWaitFor([&o] { return o.done(); }, 8000);
    return o;
}

// Passed to LiveSource as its time limit, and also the yardstick for the elapsed-time checks. A
// request that is never answered costs a test about this long.
constexpr int kTimeoutMs = 1500;

} // namespace

// Qt Test calls init() and cleanup() around each test function and each data row, so the server,
// the connectivity state and the source with its cache start anew every time. Only the network
// manager is shared by all tests.
class tst_live_clients : public QObject
{
    Q_OBJECT

    QNetworkAccessManager m_network;
    std::unique_ptr<ScriptedServer> m_server;
    std::unique_ptr<Connectivity> m_connectivity;
    // Holds plain pointers to m_network and m_connectivity. Both are declared earlier and so are
    // destroyed later; keep that order.
    std::unique_ptr<LiveSource> m_source;
    QUrl m_base;

    /** The standard answers of the fixture server: the files, by path. */
    static ScriptedAnswer fixtures(const ScriptedRequest &r)
    {
        if (r.path == "/rss/ndbc_obs_search.php")
            return file(QStringLiteral("search.rss"), "application/rss+xml");
        if (r.path == "/data/realtime2/46026.txt")
            return file(QStringLiteral("46026.txt"), "text/plain");
        // Must come before the plain path test below, which catches the other stations and gives
        // them the service's error document.
        if (r.path == "/datagetter" && r.query.value(QStringLiteral("station")) == u"9414290")
            return file(QStringLiteral("water_level.json"), "application/json");
        if (r.path == "/datagetter")
            return file(QStringLiteral("water_level_error.json"), "application/json");
        ScriptedAnswer a;
        a.status = 404;
        a.body = "<html>Not Found</html>";
        return a;
    }

    // The client lives only for this call while m_source lives for the whole test, so two searches
    // in a row show what the source remembers. The point and radius are fixed, which makes
    // repeated calls the same request.
    Outcome<std::vector<NearbyBuoy>> search()
    {
        RetrieveNearby client(m_source.get(), m_base);
        return outcome<std::vector<NearbyBuoy>>(
            [&](auto done, auto failed) { client.search(this, 37.86, -122.49, 50, done, failed); });
    }

private slots:
    void init()
    {
        m_server = std::make_unique<ScriptedServer>(&tst_live_clients::fixtures);
        m_base = QUrl(QStringLiteral("http://") + m_server->host());
        m_connectivity = std::make_unique<Connectivity>();
        // The limits are given by position. 600 is how many seconds an answer is kept, and the
        // last one makes a request fail while the connection is known to be down;
        // placeFromTheTideServersCurrentAddress() turns that off.
        m_source =
            std::make_unique<LiveSource>(&m_network, m_connectivity.get(),
                                         LiveSource::Limits{kTimeoutMs, 1024 * 1024, 600, true});
    }

    void cleanup()
    {
        // The source goes first, while the server and the connectivity it may still use exist.
        // init() can then replace m_connectivity with no source pointing at the old one.
        m_source.reset();
        m_server.reset();
    }

    void nearbyStationsAndTheirAddress()
    {
        const auto o = search();
        QVERIFY(o.value);
        QCOMPARE(o.value->size(), std::size_t(3));
        QCOMPARE(o.value->front().id, QStringLiteral("FTPC1"));
        const auto asked = m_server->requests("/rss/ndbc_obs_search.php");
        QCOMPARE(asked.size(), 1);
        // The sign becomes a letter: 37.86 is sent as 37.86N and -122.49 as 122.49W.
        QCOMPARE(asked[0].query.value(QStringLiteral("lat")), QStringLiteral("37.86N"));
        QCOMPARE(asked[0].query.value(QStringLiteral("lon")), QStringLiteral("122.49W"));
        QCOMPARE(asked[0].query.value(QStringLiteral("radius")), QStringLiteral("50"));
        QVERIFY2(asked[0].userAgent.startsWith("Marlune/"), asked[0].userAgent.constData());
        QVERIFY(m_connectivity->state() == Connectivity::State::Online);
    }

    void answersAreCachedUntilTheSourceUpdates()
    {
        QDateTime now(QDate(2026, 12, 25), QTime(18, 50), QTimeZone::utc());
        // The lambda holds a reference, so assigning to now moves the source's clock without
        // waiting.
        m_source->setClock([&now] { return now; });
        QVERIFY(search().value);
        now = now.addSecs(9 * 60);
        QVERIFY(search().value);
        QCOMPARE(m_server->requests("/rss/ndbc_obs_search.php").size(), 1);
        // Now 11 minutes, or 660 s, after the first answer and past the 600 s limit. The search at
        // 9 minutes must not have renewed the answer's age; if it had, the age here would be 2
        // minutes and no second request would be made.
        now = now.addSecs(2 * 60);
        QVERIFY(search().value);
        QCOMPARE(m_server->requests("/rss/ndbc_obs_search.php").size(), 2);
    }

    void callersAtOnceShareOneRequest()
    {
        RetrieveStationObservation client(m_source.get(), m_base);
        int answered = 0;
        // The three calls are made before the event loop runs again, so the first is still under
        // way when the others ask. Each caller gets its own answer from the one request.
        for (int i = 0; i < 3; ++i)
            client.latest(
                this, QStringLiteral("46026"),
                [&answered](const BuoyObservation &o, const QDateTime &) {
                    // Adds 1 only for the right wind speed. A wrong or missing value, or a fault,
                    // leaves the count under 3 and the wait below fails after 5 s.
                    answered += o.windSpeed == 6.0;
                },
                [](const LiveFailure &) {});
        QVERIFY(QTest::qWaitFor([&answered] { return answered == 3; }, 5000));
        QCOMPARE(m_server->requests("/data/realtime2/46026.txt").size(), 1);
    }

    // The fixture server has no file for this id and answers 404. The fault keeps the status, so a
    // caller can tell an unknown station from a server in trouble.
    void observationOfAnUnknownStation()
    {
        RetrieveStationObservation client(m_source.get(), m_base);
        const auto o = outcome<BuoyObservation>([&](auto done, auto failed) {
            client.latest(this, QStringLiteral("99999"), done, failed);
        });
        QVERIFY(o.done());
        QVERIFY(o.failure);
        QCOMPARE(o.failure->fault, LiveFault::HttpError);
        QCOMPARE(o.failure->httpStatus, 404);
    }

    void stationIdsAreNeverPasted()
    {
        RetrieveStationObservation client(m_source.get(), m_base);
        const auto o = outcome<BuoyObservation>([&](auto done, auto failed) {
            // An id that would climb out of the data directory if put into the path as it is. It
            // has to end in a failure before a request leaves, hence the empty request list.
            client.latest(this, QStringLiteral("../../etc/passwd"), done, failed);
        });
        QVERIFY(o.done());
        QVERIFY(o.failure);
        QVERIFY(m_server->requests().isEmpty());
    }

    void waterLevelsOfTheLastDay()
    {
        RetrieveWaterLevel client(m_source.get(),
                                  QUrl(m_base.toString() + QStringLiteral("/datagetter")));
        const auto o = outcome<WaterLevelSeries>([&](auto done, auto failed) {
            // The false asks for feet: the request must say units=english and the series comes
            // back in ft.
            client.lastDay(this, QStringLiteral("9414290"), QStringLiteral("MLLW"), false, done,
                           failed);
        });
        QVERIFY(o.done());
        QVERIFY(o.value);
        QCOMPARE(o.value->points.size(), std::size_t(2));
        QCOMPARE(o.value->units, QStringLiteral("ft"));
        // value(0) gives an empty request if none arrived, so the comparisons fail in the normal
        // way instead of indexing past the end.
        const auto q = m_server->requests("/datagetter").value(0).query;
        QCOMPARE(q.value(QStringLiteral("product")), QStringLiteral("water_level"));
        QCOMPARE(q.value(QStringLiteral("datum")), QStringLiteral("MLLW"));
        QCOMPARE(q.value(QStringLiteral("units")), QStringLiteral("english"));
        QCOMPARE(q.value(QStringLiteral("time_zone")), QStringLiteral("gmt"));
        QCOMPARE(q.value(QStringLiteral("range")), QStringLiteral("24"));
        QCOMPARE(q.value(QStringLiteral("format")), QStringLiteral("json"));
    }

    // The error document comes as an ordinary HTTP answer, so it is the content that makes the
    // fault Nothing rather than HttpError.
    void waterLevelsWhereThereAreNone()
    {
        RetrieveWaterLevel client(m_source.get(),
                                  QUrl(m_base.toString() + QStringLiteral("/datagetter")));
        const auto o = outcome<WaterLevelSeries>([&](auto done, auto failed) {
            client.lastDay(this, QStringLiteral("9414750"), QStringLiteral("MLLW"), true, done,
                           failed);
        });
        QVERIFY(o.done());
        QVERIFY(o.failure);
        QCOMPARE(o.failure->fault, LiveFault::Nothing);
    }

    void placeFromTheTideServersCurrentAddress()
    {
        m_server->setScript([](const ScriptedRequest &r) {
            ScriptedAnswer a;
            a.contentType = "application/json";
            // Compared as text, so this also fixes how the client writes a coordinate: 30 must be
            // sent as 30.000.
            if (r.query.value(QStringLiteral("lat")) == u"30.000") {
                a.status = 404;
                a.body = "no populated place within 100 km\n";
            } else {
                a.body = R"({"name":"Sausalito","region":"California","country":"United States",)"
                         R"("lat":37.85909,"lon":-122.48525,"distance_km":0.65})";
            }
            return a;
        });
        TideServer tideServer(m_server->host(), QString());
        // The final false lets requests go out while the connection counts as down. Without it the
        // setReachable(false) below would end both lookups as Offline.
        m_source->setLimits({kTimeoutMs, 64 * 1024, 86400, false});
        // Offline does not matter to the bundled server's place names.
        m_connectivity->setReachable(false);
        ReverseGeoLocate client(m_source.get(), &tideServer, QUrl());
        const auto o = outcome<Place>(
            [&](auto done, auto failed) { client.nearest(this, 37.858, -122.478, done, failed); });
        QVERIFY(o.done());
        QVERIFY(o.value);
        QCOMPARE(o.value->name, QStringLiteral("Sausalito"));
        QCOMPARE(m_server->requests("/api/v1/place").size(), 1);

        // For a place a 404 means that nobody lives near, so it becomes Nothing, whereas the same
        // status for a buoy file is an HttpError.
        const auto sea = outcome<Place>(
            [&](auto done, auto failed) { client.nearest(this, 30, -140, done, failed); });
        QVERIFY(sea.done());
        QVERIFY(sea.failure);
        QCOMPARE(sea.failure->fault, LiveFault::Nothing);
    }

    void offlineFailsAtOnceWithoutAsking()
    {
        m_connectivity->setReachable(false);
        QElapsedTimer clock;
        clock.start();
        const auto o = search();
        QVERIFY(o.failure);
        QCOMPARE(o.failure->fault, LiveFault::Offline);
        // Less than the timeout shows that the failure came from the known state and not from
        // waiting for an answer.
        QVERIFY(clock.elapsed() < kTimeoutMs);
        QVERIFY(m_server->requests().isEmpty());
    }

    void offlineIsBelievedForAWhileOnly()
    {
        // Being offline is believed for 100 ms here. After the 150 ms wait the source tries again,
        // and the answer itself sets the state back to Online although nobody called
        // setReachable(true).
        m_connectivity->setOfflineHolds(100);
        m_connectivity->setReachable(false);
        QVERIFY(search().failure);
        QVERIFY(m_server->requests().isEmpty());
        QTest::qWait(150);
        QVERIFY(search().value);
        QCOMPARE(m_server->requests().size(), 1);
        QVERIFY(m_connectivity->state() == Connectivity::State::Online);
    }

    void hostileAnswers_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("location");
        QTest::addColumn<int>("fault");
        const auto row = [](const char *name, ScriptedAnswer::Mode mode, int status,
                            QByteArray body, QByteArray location, LiveFault fault) {
            // Both enums are stored as int; hostileAnswers() casts the mode back and compares the
            // fault as a number.
            QTest::newRow(name) << int(mode) << status << body << location << int(fault);
        };
        const QByteArray rss = fixture(QStringLiteral("search.rss"));
        row("50 MB", ScriptedAnswer::Answer, 200, QByteArray(50 * 1024 * 1024, 'x'), {},
            LiveFault::Unreadable);
        row("truncated XML", ScriptedAnswer::Answer, 200, rss.left(rss.size() / 3), {},
            LiveFault::Unreadable);
        // Each level repeats the one before eight times, so &c; stands for 64 copies of the first
        // entity. The document must be refused, not expanded.
        row("entity expansion", ScriptedAnswer::Answer, 200,
            "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY a \"aaaaaaaaaaaaaaaa\">"
            "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;\">]>"
            "<rss><channel><title>&c;</title></channel></rss>",
            {}, LiveFault::Unreadable);
        // The length is given because the literal holds zero bytes and would otherwise end at the
        // first. Only the five characters of "<?xml" are two bytes wide; mid(5) adds the rest of
        // the feed in single bytes.
        row("UTF-16 declared UTF-8", ScriptedAnswer::Answer, 200,
            QByteArray("<\0?\0x\0m\0l\0", 10) + rss.mid(5), {}, LiveFault::Unreadable);
        // Names under .invalid never resolve. Unreadable instead of NoAnswer therefore shows that
        // the redirect was refused, not tried and lost.
        row("redirect to another host", ScriptedAnswer::Answer, 302, {},
            "http://localhost.example.invalid/rss", LiveFault::Unreadable);
        row("server error", ScriptedAnswer::Answer, 503, "busy", {}, LiveFault::HttpError);
        row("stalled", ScriptedAnswer::Hang, 200, {}, {}, LiveFault::NoAnswer);
        // Ends under the same time bound as a silent server, so a limit that started again with
        // each byte received would not do.
        row("dripping forever", ScriptedAnswer::Drip, 200, {}, {}, LiveFault::NoAnswer);
        row("hung up", ScriptedAnswer::Hangup, 200, {}, {}, LiveFault::NoAnswer);
    }

    void hostileAnswers()
    {
        QFETCH(int, mode);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, location);
        QFETCH(int, fault);
        // Captured by value because the server keeps the script and uses it for both searches
        // below.
        m_server->setScript([=](const ScriptedRequest &) {
            ScriptedAnswer a;
            a.mode = ScriptedAnswer::Mode(mode);
            a.status = status;
            a.body = body;
            a.location = location;
            a.contentType = "application/rss+xml";
            return a;
        });
        QElapsedTimer clock;
        clock.start();
        const auto o = search();
        QVERIFY(o.failure);
        QCOMPARE(int(o.failure->fault), fault);
        // Bounded: the timeout and a little.
        QVERIFY2(clock.elapsed() < kTimeoutMs + 1500, qPrintable(QString::number(clock.elapsed())));
        // A failure is not cached: the next ask goes to the service again.
        const qsizetype asked = m_server->requests().size();
        (void)search();
        QCOMPARE(m_server->requests().size(), asked + 1);
    }

    void redirectOnTheSameHostIsFollowed()
    {
        m_server->setScript([](const ScriptedRequest &r) {
            if (r.path == "/rss/ndbc_obs_search.php") {
                ScriptedAnswer a;
                a.status = 301;
                // A path without a host is resolved against the address that was asked, so the
                // request stays on the fixture server and gets the feed there.
                a.location = "/rss/moved.php";
                return a;
            }
            return file(QStringLiteral("search.rss"), "application/rss+xml");
        });
        const auto o = search();
        QVERIFY(o.value);
        QCOMPARE(o.value->size(), std::size_t(3));
    }

    void nothingListensAtTheAddress()
    {
        // m_base still names the old address. The fault is NoAnswer and not Offline: one dead
        // service does not mean the device has no network.
        m_server->stop();
        const auto o = search();
        QVERIFY(o.failure);
        QCOMPARE(o.failure->fault, LiveFault::NoAnswer);
    }
};

// Runs the tests under a QCoreApplication, whose event loop is enough for the network; no display
// is needed.
QTEST_GUILESS_MAIN(tst_live_clients)
#include "tst_live_clients.moc"
