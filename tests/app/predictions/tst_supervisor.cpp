#include "comps/DBHelper.h"
#include "comps/TideStation.h"
#include "platform/ObservableList.h"
#include "predictions/ScriptedServer.h"
#include "predictions/ViewHelpers.h"
#include "services/RestartBackoff.h"
#include "services/TideServer.h"
#include "services/getmarlune/Getmarlune.h"
#include "support/TestApp.h"
#include "support/TestMain.h"
#include "valueObjects/Item.h"
#include "views/LoadState.h"
#include "views/MarluneDetailView1Controller.h"
#include "views/MarluneGraphViewController.h"

#include <QDir>
#include <QFile>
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
        // and Retry shows the rows.
        QTRY_COMPARE_WITH_TIMEOUT(server->state(), TideServer::State::Ready, 6000);
        t.tap(t.find("butRetry"));
        QTRY_VERIFY_WITH_TIMEOUT(ctl->dataItems()->count() > 0, 10000);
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
        ScriptedServer answers([&first](const ScriptedRequest &) {
            ScriptedAnswer a =
                ScriptedServer::xml(feedXml("S", {{"2024-03-01", "6:31 AM EST", "", "Sunrise"}}));
            if (std::exchange(first, false))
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
        QTRY_COMPARE(answers.requests().size(), 1);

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
        QCOMPARE(answers.requests().size(), 2);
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
