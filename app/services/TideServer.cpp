/*
 * Keeps the address of the tide server, and for a local one also the process behind it. A local
 * server goes from startProcess to onListening, or to onDown, which schedules the next start by
 * the backoff. Callers of whenReady queue up while the state is Starting, and settle answers them
 * once it is Ready or Failed. The port and the earlier addresses are remembered, so that a restart
 * can keep its address and old ones can be mapped to the new.
 */
#include "services/TideServer.h"

#include "services/TideServerProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QLoggingCategory>
#include <QTcpServer>
#include <algorithm>

Q_LOGGING_CATEGORY(lcTideServer, "marlune.tideserver", QtWarningMsg)

TideServer::TideServer(const QString &setting, const QString &program, QObject *parent)
    : QObject(parent)
{
    // Any setting but "local" is a fixed address: Ready at once, with no process, and m_program
    // stays empty, which retry relies on.
    if (setting.trimmed() != QLatin1String("local")) {
        m_url = fromSetting(setting.trimmed());
        m_lastUrl = m_url;
        m_state = State::Ready;
        return;
    }
    m_program =
        program.isEmpty()
            ? QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("marlune-tided"))
            : program;
    m_clock.start();
    m_restart.setSingleShot(true);
    connect(&m_restart, &QTimer::timeout, this, &TideServer::startProcess);
    connect(&m_health, &TideServerHealth::hung, this, [this] {
        if (m_process)
            m_process->kill(
                QStringLiteral("%1 did not answer /health for %2 s")
                    .arg(m_program)
                    .arg(TideServerHealth::missesAllowed * TideServerHealth::answerMs / 1000.0));
    });
    startProcess();
}

TideServer::~TideServer()
{
    // Quitting stops the server; its end is no reason to start it again.
    if (m_process)
        m_process->disconnect(this);
}

void TideServer::startProcess()
{
    // The restart timer and retry can both lead here; one process at a time.
    if (m_process)
        return;
    m_process = new TideServerProcess(m_program, this);
    connect(m_process, &TideServerProcess::listening, this, &TideServer::onListening);
    // A start that failed keeps the port: the next start finds out whether it is free.
    connect(m_process, &TideServerProcess::failed, this, &TideServer::onDown);
    connect(m_process, &TideServerProcess::exited, this, &TideServer::onDown);
    m_process->start(nextPort());
}

quint16 TideServer::nextPort() const
{
    // No server has listened yet, so there is no port to keep.
    if (m_port == 0)
        return 0;
    // Bound the way the server binds (address reuse on): free here means free there,
    // unless another program takes it in between, and then that start fails and the
    // next one moves.
    QTcpServer probe;
    if (probe.listen(QHostAddress::LocalHost, m_port))
        return m_port;
    qCWarning(lcTideServer) << "port" << m_port << "is taken: the tide server moves";
    return 0;
}

void TideServer::onListening(const QUrl &url)
{
    if (!m_lastUrl.isEmpty() && url != m_lastUrl)
        qCWarning(lcTideServer) << "local tide server moved from" << m_lastUrl.toString() << "to"
                                << url.toString();
    m_url = url;
    m_lastUrl = url;
    // Every address the server has had, for follow to recognise.
    if (!m_bases.contains(url))
        m_bases.append(url);
    m_port = quint16(url.port(0));
    m_failure.clear();
    m_backoff.up(m_clock.elapsed());
    m_health.watch(url);
    qCInfo(lcTideServer) << "local tide server at" << url.toString();
    // The address is set before the state, so whoever hears of Ready can already use it.
    setState(State::Ready);
    emit ready(url);
    settle();
}

void TideServer::onDown(const QString &reason)
{
    // Called from the process's own signal, so it must not be deleted right here. The null pointer
    // lets startProcess make a new one.
    m_process->deleteLater();
    m_process = nullptr;
    m_health.stop();
    m_url.clear();
    m_failure = reason;
    const qint64 delay = m_backoff.down(m_clock.elapsed());
    m_restart.start(int(delay));
    // While the backoff does not count this as failing, waiters stay queued for the next start.
    // After that they are told the reason, and the restarts go on in the background.
    if (!m_backoff.failing()) {
        qCWarning(lcTideServer).noquote()
            << "local tide server stopped:" << reason << "- starting it again in" << delay << "ms";
        setState(State::Starting);
        return;
    }
    qCWarning(lcTideServer).noquote()
        << "local tide server unavailable:" << reason << "- trying again in" << delay << "ms";
    // Read before setState changes it: failed is emitted once for a run of failures, not for every
    // attempt.
    const bool news = m_state != State::Failed;
    setState(State::Failed);
    if (news)
        emit failed(reason);
    settle();
}

void TideServer::retry()
{
    if (m_program.isEmpty() || m_state == State::Ready)
        return;
    // The start happens now, so the pending one is dropped.
    m_restart.stop();
    setState(State::Starting);
    startProcess();
}

void TideServer::checkAlive()
{
    if (m_process && m_state == State::Ready)
        m_process->checkAlive();
}

void TideServer::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged();
}

void TideServer::whenReady(QObject *context, Ready ready, Failed failed)
{
    m_waiters.append({context, std::move(ready), std::move(failed)});
    // Answered from the event loop, so neither callback runs inside this call. While Starting,
    // onListening or onDown settles it later.
    if (m_state != State::Starting)
        QTimer::singleShot(0, this, &TideServer::settle);
}

void TideServer::settle()
{
    if (m_state == State::Starting)
        return;
    // The list is emptied first: a callback may call whenReady again, which would otherwise change
    // the list during the loop.
    const QList<Waiter> waiters = std::exchange(m_waiters, {});
    for (const Waiter &w : waiters) {
        if (!w.context)
            continue;
        if (m_state == State::Ready)
            w.ready(m_url);
        else
            w.failed(m_failure);
    }
}

QUrl TideServer::follow(const QUrl &address) const
{
    const auto sameBase = [&address](const QUrl &base) {
        return base.scheme() == address.scheme() && base.host() == address.host() &&
               base.port() == address.port();
    };
    if (m_lastUrl.isEmpty() || sameBase(m_lastUrl) ||
        std::none_of(m_bases.begin(), m_bases.end(), sameBase))
        return address;
    QUrl moved = address;
    moved.setHost(m_lastUrl.host());
    moved.setPort(m_lastUrl.port());
    return moved;
}

QUrl TideServer::fromSetting(const QString &setting)
{
    // Without the slashes, "localhost:8080" would be parsed with "localhost" as its scheme.
    if (setting.contains(QLatin1String("://")))
        return QUrl(setting);
    return QUrl(QStringLiteral("http://") + setting);
}

QUrl TideServer::endpoint(const QUrl &base, const QString &path)
{
    QUrl url = base;
    QString prefix = base.path();
    // Keeps a path prefix without doubling the slash: "/noaa/" and "/rss" give "/noaa/rss". The
    // path passed in must bring its own leading slash.
    while (prefix.endsWith(QLatin1Char('/')))
        prefix.chop(1);
    url.setPath(prefix + path);
    url.setQuery(QString());
    return url;
}
