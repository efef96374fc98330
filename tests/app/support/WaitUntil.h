#pragma once

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

/**
 * Runs the event loop until @p done holds or @p timeoutMs pass. Unlike QTest::qWaitFor
 * it never sleeps, so a web view's many round trips through this thread stay quick.
 */
template <typename Predicate> bool waitUntil(Predicate done, int timeoutMs = 30000)
{
    QEventLoop loop;
    QTimer poll;
    QElapsedTimer clock;
    clock.start();
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done() || clock.elapsed() > timeoutMs)
            loop.quit();
    });
    poll.start(1);
    if (!done())
        loop.exec();
    return done();
}
