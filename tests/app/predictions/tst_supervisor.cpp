#include "comps/DBHelper.h"
#include "comps/TideStation.h"
#include "platform/BannerStrip.h"
#include "platform/ObservableList.h"
#include "platform/WebMap.h"
#include "predictions/ScriptedServer.h"
#include "predictions/ViewHelpers.h"
#include "services/RestartBackoff.h"
#include "services/TideServer.h"
#include "services/TideServerHealth.h"
#include "services/getmarlune/Getmarlune.h"
#include "support/TestApp.h"
#include "support/TestMain.h"
#include "valueObjects/Item.h"
#include "views/LoadState.h"
#include "views/MarluneDetailView1Controller.h"
#include "views/MarluneGraphViewController.h"
#include "views/TideListMapViewController.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <unistd.h>

namespace {

/** The pid of our child process named @p name, or 0; read from /proc, as a user's ps would. */
pid_t childProcess(const char *name)
{
    const QString parent = QString::number(::getpid());
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool isPid = false;
        const pid_t pid = entry.toInt(&isPid);
        if (!isPid)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(stat.readAll());
        // "pid (comm) state ppid ...": comm may hold spaces, so split after its ')'.
        const QStringList rest = text.mid(text.lastIndexOf(QLatin1Char(')')) + 2).split(' ');
        if (text.contains(QStringLiteral("(%1)").arg(QLatin1String(name))) &&
            rest.value(1) == parent && rest.value(0) != QLatin1String("Z"))
            return pid;
    }
    return 0;
}

pid_t childServer()
{
    return childProcess("marlune-tided");
}

/** Whether @p pid has ended and waits to be reaped. */
bool zombie(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QString text = QString::fromUtf8(stat.readAll());
    return text.mid(text.lastIndexOf(QLatin1Char(')')) + 2).startsWith(QLatin1Char('Z'));
}

/** Kills the running child server and waits until the app has seen it go. */
bool killServer(TestApp &t)
{
    const pid_t pid = childServer();
    if (pid <= 0 || ::kill(pid, SIGKILL) != 0)
        return false;
    return QTest::qWaitFor(
        [&] { return t.app().tideServer()->state() != TideServer::State::Ready; }, 5000);
}

std::function<void(Settings &)> bundledServer()
{
    return [](Settings &s) {
        s.tideServer = QStringLiteral("local");
        s.tideServerProgram = QStringLiteral(MARLUNE_TIDED_PATH);
    };
}

/** The bundled server, whose banner the strip shows. */
std::function<void(Settings &)> bundledServerAndBanner()
{
    return [](Settings &s) {
        bundledServer()(s);
        s.bannerUrl.clear();
    };
}

/** A station of the shipped catalogue, which the server knows. */
TideStation *shippedStation(const TestApp &t)
{
    auto stations = DBHelper(t.storageDir()).loadTideStations();
    return stations.empty() ? nullptr : stations.front().release();
}

MarluneDetailView1Controller *detail(const TestApp &t)
{
    return qobject_cast<MarluneDetailView1Controller *>(t.controller());
}

/**
 * Ten SIGKILLs, one each half second, at whatever server the app has then, starting or
 * listening: the kills run from the event loop while the test goes on.
 */
class KillStorm : public QObject
{
public:
    KillStorm()
    {
        m_tick.setInterval(500);
        connect(&m_tick, &QTimer::timeout, this, [this] {
            if (const pid_t pid = childServer(); pid > 0 && ::kill(pid, SIGKILL) == 0)
                ++m_hits;
            if (++m_sent == 10)
                m_tick.stop();
        });
        m_tick.start();
    }
    [[nodiscard]] bool over() const { return m_sent == 10; }
    /** Kills that met a process. */
    [[nodiscard]] int hits() const { return m_hits; }

private:
    QTimer m_tick;
    int m_sent = 0;
    int m_hits = 0;
};

/** Waits out the storm and the restart after it; the time at which the server was back. */
bool serverBackAfter(const KillStorm &storm, TideServer *server, QElapsedTimer &back)
{
    if (!QTest::qWaitFor([&] { return storm.over(); }, 10000))
        return false;
    // The longest restart delay, and a start.
    const bool ready = QTest::qWaitFor([&] { return server->state() == TideServer::State::Ready; },
                                       int(RestartBackoff::longestDelayMs) + 10000);
    back.start();
    // Three early ends make the server count as failing: the views say it is not running.
    return ready && storm.hits() >= RestartBackoff::failingAfter;
}

/** The status of a GET of @p url, 0 when nothing answers. */
int statusOf(const QUrl &url)
{
    QNetworkAccessManager network;
    std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(url)));
    (void)QTest::qWaitFor([&] { return reply->isFinished(); }, 10000);
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

} // namespace

class TestSupervisor : public QObject
{
    Q_OBJECT

private slots:
    void backoff_data()
    {
        // Each step: the server goes up ('u') or down ('d') at a time in ms; the
        // delays wanted for the downs, worked out by hand from 0.5 s doubling to 30 s.
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QList<qint64>>("delays");
        QTest::addColumn<bool>("failing");
        QTest::newRow("first crash") << "u0 d1000" << QList<qint64>{500} << false;
        QTest::newRow("never comes up")
            << "d0 d600 d1700 d3800 d8000 d16100 d32200 d64300 d94400"
            << QList<qint64>{500, 1000, 2000, 4000, 8000, 16000, 30000, 30000, 30000} << true;
        QTest::newRow("three quick crashes")
            << "u0 d100 u700 d800 u1900 d2000" << QList<qint64>{500, 1000, 2000} << true;
        QTest::newRow("a minute of health starts over")
            << "u0 d100 u700 d800 u1900 d61900" << QList<qint64>{500, 1000, 500} << false;
        QTest::newRow("59.9 s is not a minute")
            << "u0 d100 u700 d800 u1900 d61799" << QList<qint64>{500, 1000, 2000} << true;
    }
    void backoff()
    {
        QFETCH(QString, steps);
        QFETCH(QList<qint64>, delays);
        QFETCH(bool, failing);
        RestartBackoff backoff;
        QList<qint64> got;
        for (const QString &step : steps.split(' ')) {
            const qint64 at = step.mid(1).toLongLong();
            if (step.startsWith('u'))
                backoff.up(at);
            else
                got << backoff.down(at);
        }
        QCOMPARE(got, delays);
        QCOMPARE(backoff.failing(), failing);
    }

    void healthTakesAnyAnswerAndNoSilence_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("hung");
        QTest::newRow("ok") << int(ScriptedAnswer::Answer) << 200 << false;
        QTest::newRow("busy: 503") << int(ScriptedAnswer::Answer) << 503 << false;
        QTest::newRow("stopped: no answer") << int(ScriptedAnswer::Hang) << 0 << true;
    }
    void healthTakesAnyAnswerAndNoSilence()
    {
        QFETCH(int, mode);
        QFETCH(int, status);
        QFETCH(bool, hung);
        ScriptedServer server([&](const ScriptedRequest &) {
            ScriptedAnswer a = ScriptedServer::xml("ok\n");
            a.mode = ScriptedAnswer::Mode(mode);
            a.status = status;
            return a;
        });
        TideServerHealth health;
        QSignalSpy said(&health, &TideServerHealth::hung);
        health.watch(QUrl(QStringLiteral("http://") + server.host()));
        // Two questions unanswered, after the first second.
        const int within = TideServerHealth::intervalMs +
                           TideServerHealth::missesAllowed * TideServerHealth::answerMs + 500;
        QCOMPARE(said.wait(within), hung);
        QVERIFY(server.requests(QByteArrayLiteral("/health")).size() >= 1);
    }

    void killedServerComesBackOnItsPort()
    {
        auto t = std::make_unique<TestApp>(bundledServer());
        TideServer *server = t->app().tideServer();
        QTRY_COMPARE_WITH_TIMEOUT(server->state(), TideServer::State::Ready, 30000);
        const QUrl before = server->url();
        const pid_t first = childServer();
        QVERIFY(first > 0);

        QVERIFY(killServer(*t));
        QCOMPARE(server->state(), TideServer::State::Starting);
        // A request made meanwhile waits for the server instead of failing.
        std::unique_ptr<TideStation> waiting(shippedStation(*t));
        QVERIFY(waiting);
        QVERIFY(openDetail(*t, waiting.get()));
        QTRY_VERIFY_WITH_TIMEOUT(detail(*t)->dataItems()->count() > 0, 10000);
        QCOMPARE(server->url(), before);
        QVERIFY(childServer() != first);

        // And a station opened three seconds after another kill shows its rows.
        t->app().pop();
        QVERIFY(t->waitForDepth(1));
        QVERIFY(killServer(*t));
        QTest::qWait(3000);
        std::unique_ptr<TideStation> later(shippedStation(*t));
        QVERIFY(openDetail(*t, later.get()));
        QTRY_VERIFY_WITH_TIMEOUT(detail(*t)->dataItems()->count() > 0, 10000);

        // Quitting the app still stops the server.
        const pid_t last = childServer();
        QVERIFY(last > 0);
        t.reset();
        QTRY_VERIFY(::kill(last, 0) != 0 || childServer() != last);
    }

    void fourQuickKillsFailThenRecover()
    {
        TestApp t(bundledServer());
        TideServer *server = t.app().tideServer();
        QTRY_COMPARE_WITH_TIMEOUT(server->state(), TideServer::State::Ready, 30000);
        for (int kill = 1; kill <= 4; ++kill) {
            if (kill > 1)
                QTRY_COMPARE_WITH_TIMEOUT(server->state(), TideServer::State::Ready, 10000);
            QVERIFY(killServer(t));
            QCOMPARE(server->state(),
                     kill < 3 ? TideServer::State::Starting : TideServer::State::Failed);
        }
        // Failing: a request is answered at once, and the view says why.
        std::unique_ptr<TideStation> station(shippedStation(t));
        QVERIFY(openDetail(t, station.get()));
        MarluneDetailView1Controller *ctl = detail(t);
        QTRY_COMPARE_WITH_TIMEOUT(ctl->load()->phase(), LoadState::Failure, 2000);
        QCOMPARE(ctl->dataItems()->count(), 0);
        QCOMPARE(server->state(), TideServer::State::Failed);
        QCOMPARE(
            textOf(t, "lblLoadState"),
            QStringLiteral("The tide server is not running. Marlune keeps trying to start it."));
        QTest::qWait(100);
        t.grab(QStringLiteral("detail-server-failing"));

        // The restarts go on: the server is back by itself within its next delay (4 s),
        // and the rows show without a tap.
        QTRY_COMPARE_WITH_TIMEOUT(server->state(), TideServer::State::Ready, 6000);
        QTRY_VERIFY_WITH_TIMEOUT(ctl->dataItems()->count() > 0, 2000);
        QCOMPARE(ctl->load()->phase(), LoadState::Data);
    }

    void retryStartsAFailingServerAtOnce()
    {
        TestApp t(bundledServer());
        TideServer *server = t.app().tideServer();
        QTRY_COMPARE_WITH_TIMEOUT(server->state(), TideServer::State::Ready, 30000);
        for (int kill = 1; kill <= 3; ++kill) {
            QTRY_COMPARE_WITH_TIMEOUT(server->state(), TideServer::State::Ready, 10000);
            QVERIFY(killServer(t));
        }
        QCOMPARE(server->state(), TideServer::State::Failed);
        std::unique_ptr<TideStation> station(shippedStation(t));
        QVERIFY(openDetail(t, station.get()));
        MarluneDetailView1Controller *ctl = detail(t);
        QTRY_COMPARE_WITH_TIMEOUT(ctl->load()->phase(), LoadState::Failure, 2000);
        // Retry does not wait for the next restart's turn: the server starts at once.
        t.tap(t.find("butRetry"));
        QCOMPARE(server->state(), TideServer::State::Starting);
        QCOMPARE(ctl->load()->phase(), LoadState::Loading);
        QTRY_VERIFY_WITH_TIMEOUT(ctl->dataItems()->count() > 0, 10000);
    }

    void anEndNotYetToldIsSeenWhenAsked()
    {
        TestApp t(bundledServer());
        TideServer *server = t.app().tideServer();
        QTRY_COMPARE_WITH_TIMEOUT(server->state(), TideServer::State::Ready, 30000);
        const pid_t pid = childServer();
        QVERIFY(pid > 0);
        QCOMPARE(::kill(pid, SIGKILL), 0);
        for (int i = 0; i < 200 && !zombie(pid); ++i)
            QThread::msleep(5);
        // No event has told the app yet; a caller whose connection broke asks.
        QCOMPARE(server->state(), TideServer::State::Ready);
        server->checkAlive();
        QCOMPARE(server->state(), TideServer::State::Starting);
        QTRY_COMPARE_WITH_TIMEOUT(server->state(), TideServer::State::Ready, 10000);
    }

    void requestUnderWhichTheServerDiesIsSentAgain()
    {
        // A stand-in for the bundled server: it names a scripted server as its address.
        bool first = true;
        // The supervisor's /health and the place names ask it too: only the feed counts here.
        const QByteArray feed(Getmarlune::path);
        ScriptedServer answers([&first, feed](const ScriptedRequest &r) {
            ScriptedAnswer a =
                ScriptedServer::xml(feedXml("S", {{"2024-03-01", "6:31 AM EST", "", "Sunrise"}}));
            if (r.path == feed && std::exchange(first, false))
                a.mode = ScriptedAnswer::Hang; // the server dies before it answers
            return a;
        });
        QTemporaryDir dir;
        const QString program = dir.filePath("fake-tided");
        QFile script(program);
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\necho \"listening on %1\"\nexec sleep 30\n")
                         .arg(answers.host())
                         .toUtf8());
        script.close();
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
        TestApp t([&](Settings &s) {
            s.tideServer = QStringLiteral("local");
            s.tideServerProgram = program;
        });
        TideServer *server = t.app().tideServer();
        QTRY_COMPARE_WITH_TIMEOUT(server->state(), TideServer::State::Ready, 10000);

        QStringList rows;
        bool failed = false;
        GetmarluneCall *call = t.app().tideFeed()->getData("S", "2024-03-01", "2024-03-02");
        connect(call, &GetmarluneCall::result, this, [&rows](const QList<Item *> &items) {
            for (const Item *item : items)
                rows << item->value(Item::highlow).value_or(QString());
        });
        connect(call, &GetmarluneCall::fault, this, [&failed] { failed = true; });
        QTRY_COMPARE(answers.requests(feed).size(), 1);

        // The server dies: its port closes and its connections break, before the app has
        // seen it end.
        const pid_t pid = [] {
            for (int i = 0; i < 100; ++i) {
                if (const pid_t p = childProcess("sleep"))
                    return p;
                QTest::qWait(10);
            }
            return pid_t(0);
        }();
        QVERIFY(pid > 0);
        QCOMPARE(::kill(pid, SIGKILL), 0);
        for (int i = 0; i < 200 && !zombie(pid); ++i)
            QThread::msleep(5);
        answers.stop();
        QTRY_VERIFY(server->state() != TideServer::State::Ready);
        QVERIFY(answers.resume()); // for the server started again

        QTRY_VERIFY_WITH_TIMEOUT(!rows.isEmpty() || failed, 10000);
        QVERIFY(!failed);
        QCOMPARE(rows, QStringList{"Sunrise"});
        QCOMPARE(answers.requests(feed).size(), 2);
    }

    void afterTenKillsEveryViewLoadsByItself()
    {
        TestApp t(bundledServerAndBanner());
        TideServer *server = t.app().tideServer();
        QTRY_COMPARE_WITH_TIMEOUT(server->state(), TideServer::State::Ready, 30000);
        const QUrl first = server->url();
        const QUrl banner = TideServer::endpoint(first, QStringLiteral("/banner"));
        QTRY_COMPARE_WITH_TIMEOUT(t.app().bannerStrip()->address(), banner, 10000);

        KillStorm storm;
        // Opened while the server is down: the rows and the graph fail or wait, and the
        // banner shows our own page.
        QTest::qWait(1700);
        std::unique_ptr<TideStation> station(shippedStation(t));
        QVERIFY(openDetail(t, station.get()));
        MarluneDetailView1Controller *ctl = detail(t);
        QTRY_VERIFY_WITH_TIMEOUT(!ctl->loading(), 10000);
        t.tap(t.find("butGraph"));
        QElapsedTimer back;
        QVERIFY(serverBackAfter(storm, server, back));
        QVERIFY(t.waitForDepth(3, 5000));
        auto *graph = qobject_cast<MarluneGraphViewController *>(t.controller());
        QVERIFY(graph);

        // Touching nothing, within 2 s of the server's return on the port it had, the rows
        // are there and no view says any longer that the server is away; the web pages then
        // finish loading as fast as the web engine goes.
        QCOMPARE(server->url(), first);
        const auto cleared = [&] {
            return ctl->load()->phase() == LoadState::Data && ctl->dataItems()->count() > 0 &&
                   graph->load()->phase() != LoadState::Failure &&
                   t.app().bannerStrip()->address() == banner;
        };
        const bool clearedInTime = QTest::qWaitFor(cleared, 2000 - int(back.elapsed()));
        qInfo("%d of 10 kills met a server; every view clear %lld ms after its return",
              storm.hits(), back.elapsed());
        QVERIFY2(clearedInTime, qPrintable(QStringLiteral("graph %1, rows %2, banner %3")
                                               .arg(graph->load()->phase())
                                               .arg(ctl->dataItems()->count())
                                               .arg(t.app().bannerStrip()->address().toString())));
        QTRY_COMPARE_WITH_TIMEOUT(graph->load()->phase(), LoadState::Data, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!t.find("bannerStrip")->property("loading").toBool() &&
                                     t.find("bannerStrip")->property("url").toUrl() == banner,
                                 10000);
        qInfo("graph page and banner loaded %lld ms after the server's return", back.elapsed());
        QVERIFY(graph->wv()->isVisible());
        QTest::qWait(300);
        t.grab(QStringLiteral("graph-after-ten-kills"));
    }

    void afterTenKillsTheMapDrawsItsTilesAgain()
    {
        TestApp t(bundledServer());
        TideServer *server = t.app().tideServer();
        QTRY_COMPARE_WITH_TIMEOUT(server->state(), TideServer::State::Ready, 30000);
        auto *stations = new ObservableList(&TideStation::staticMetaObject, &t.app());
        stations->addItem(shippedStation(t));
        t.app().push(QStringLiteral("TideListMapView"), QVariant::fromValue<QObject *>(stations));
        QVERIFY(t.waitForDepth(2));
        auto *map = qobject_cast<TideListMapViewController *>(t.controller());
        QVERIFY(map);
        QTRY_VERIFY_WITH_TIMEOUT(map->myMap()->bundledDraws() > 0, 20000);

        KillStorm storm;
        QElapsedTimer back;
        QVERIFY(serverBackAfter(storm, server, back));
        const int drawsAtReturn = map->myMap()->bundledDraws();
        // The page asks for its tiles again, from the server as it is now.
        QTRY_VERIFY_WITH_TIMEOUT(map->myMap()->bundledDraws() > drawsAtReturn, 2000);
        QString tile = map->myMap()->bundledBasemap();
        tile.replace("{z}", "1").replace("{x}", "0").replace("{y}", "0");
        QVERIFY2(tile.startsWith(server->url().toString()), qPrintable(tile));
        QVERIFY(QList<int>({200, 204}).contains(statusOf(QUrl(tile))));
    }

    void aTakenPortMovesTheServerAndTheGraphFollows()
    {
        TestApp t(bundledServerAndBanner());
        TideServer *server = t.app().tideServer();
        QTRY_COMPARE_WITH_TIMEOUT(server->state(), TideServer::State::Ready, 30000);
        const QUrl first = server->url();
        std::unique_ptr<TideStation> station(shippedStation(t));
        QVERIFY(openDetail(t, station.get()));
        QTRY_VERIFY_WITH_TIMEOUT(detail(t)->dataItems()->count() > 0, 10000);

        // Another program takes the port while the server is down.
        QVERIFY(killServer(t));
        QTcpServer squatter;
        QVERIFY(squatter.listen(QHostAddress::LocalHost, quint16(first.port())));
        QTRY_COMPARE_WITH_TIMEOUT(server->state(), TideServer::State::Ready, 10000);
        QVERIFY(server->url().port() != first.port());
        const QUrl page = QUrl(QStringLiteral("%1/gettidegraph.php?st=x").arg(first.toString()));
        QCOMPARE(server->follow(page).port(), server->url().port());
        QCOMPARE(server->follow(page).query(), page.query());
        const QUrl elsewhere(QStringLiteral("http://127.0.0.1:9/banner"));
        QCOMPARE(server->follow(elsewhere), elsewhere);

        // Every client reaches it there: the rows, the banner and a graph page.
        QTRY_COMPARE_WITH_TIMEOUT(t.app().bannerStrip()->address(),
                                  TideServer::endpoint(server->url(), QStringLiteral("/banner")),
                                  2000);
        t.tap(t.find("butGraph"));
        QVERIFY(t.waitForDepth(3));
        auto *graph = qobject_cast<MarluneGraphViewController *>(t.controller());
        QTRY_COMPARE_WITH_TIMEOUT(graph->load()->phase(), LoadState::Data, 10000);
        QCOMPARE(graph->address().port(), server->url().port());
    }

    void aStoppedServerIsReplaced()
    {
        TestApp t(bundledServer());
        TideServer *server = t.app().tideServer();
        QTRY_COMPARE_WITH_TIMEOUT(server->state(), TideServer::State::Ready, 30000);
        const QUrl first = server->url();
        const pid_t stopped = childServer();
        QVERIFY(stopped > 0);
        QCOMPARE(::kill(stopped, SIGSTOP), 0);
        QElapsedTimer since;
        since.start();
        // Two unanswered questions, the restart's delay and a start: a few seconds.
        const int within = TideServerHealth::intervalMs +
                           TideServerHealth::missesAllowed * TideServerHealth::answerMs +
                           int(RestartBackoff::firstDelayMs) + 3000;
        QTRY_VERIFY_WITH_TIMEOUT(childServer() != stopped && childServer() > 0 &&
                                     server->state() == TideServer::State::Ready,
                                 within);
        qInfo("a stopped server replaced and answering %lld ms after it stopped", since.elapsed());
        QCOMPARE(server->url(), first);
        std::unique_ptr<TideStation> station(shippedStation(t));
        QVERIFY(openDetail(t, station.get()));
        QTRY_VERIFY_WITH_TIMEOUT(detail(t)->dataItems()->count() > 0, 10000);
    }

    void idleConnectionsOfOtherProgramsLeaveTheAppServed()
    {
        TestApp t(bundledServer());
        TideServer *server = t.app().tideServer();
        QTRY_COMPARE_WITH_TIMEOUT(server->state(), TideServer::State::Ready, 30000);
        // Another program on the machine holds 40 connections open and says nothing.
        std::vector<std::unique_ptr<QTcpSocket>> idle;
        for (int i = 0; i < 40; ++i) {
            idle.push_back(std::make_unique<QTcpSocket>());
            idle.back()->connectToHost(QHostAddress::LocalHost, quint16(server->url().port()));
            QVERIFY(idle.back()->waitForConnected(2000));
        }
        QTest::qWait(300);
        std::unique_ptr<TideStation> station(shippedStation(t));
        QVERIFY(openDetail(t, station.get()));
        QTRY_VERIFY_WITH_TIMEOUT(!detail(t)->loading(), 10000);
        QCOMPARE(detail(t)->load()->phase(), LoadState::Data);
        QVERIFY(detail(t)->dataItems()->count() > 0);
        for (const auto &socket : idle)
            QCOMPARE(socket->state(), QAbstractSocket::ConnectedState);
    }

    void graphWhileTheServerIsFailingSaysSoThenShows()
    {
        TestApp t(bundledServer());
        TideServer *server = t.app().tideServer();
        std::unique_ptr<TideStation> station;
        QTRY_COMPARE_WITH_TIMEOUT(server->state(), TideServer::State::Ready, 30000);
        station.reset(shippedStation(t));
        QVERIFY(openDetail(t, station.get()));
        QTRY_VERIFY_WITH_TIMEOUT(detail(t)->dataItems()->count() > 0, 10000);
        for (int kill = 1; kill <= 3; ++kill) {
            QTRY_COMPARE_WITH_TIMEOUT(server->state(), TideServer::State::Ready, 10000);
            QVERIFY(killServer(t));
        }
        t.tap(t.find("butGraph"));
        QVERIFY(t.waitForDepth(3));
        auto *graph = qobject_cast<MarluneGraphViewController *>(t.controller());
        QVERIFY(graph);
        QTRY_COMPARE_WITH_TIMEOUT(graph->load()->phase(), LoadState::Failure, 10000);
        QCOMPARE(
            textOf(t, "lblLoadState"),
            QStringLiteral("The tide server is not running. Marlune keeps trying to start it."));
        QVERIFY(!graph->wv()->isVisible());
        QTest::qWait(100);
        t.grab(QStringLiteral("graph-server-failing"));

        t.tap(t.find("butRetry"));
        QTRY_COMPARE_WITH_TIMEOUT(graph->load()->phase(), LoadState::Data, 20000);
        QVERIFY(graph->wv()->isVisible());
    }
};

MARLUNE_TEST_MAIN(TestSupervisor)
#include "tst_supervisor.moc"
