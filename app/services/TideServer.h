#pragma once

#include "services/RestartBackoff.h"
#include "services/TideServerHealth.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <functional>

class TideServerProcess;

/**
 * Where the tide server is. The setting "local" starts the bundled server, knows its
 * address once it listens, and starts it again whenever it ends (RestartBackoff) or
 * stops answering /health (TideServerHealth), on the same port while that port is
 * free; callers waiting meanwhile are answered once it is back. After three early ends
 * in a row it is Failed: callers are answered with the reason at once, while the
 * restarts go on. Any other setting is a host[:port] or http URL that is used as it is,
 * at once.
 *
 * Every client reaches the server the same way: whenReady() for each request, and,
 * for an address it keeps (a page, a tile template), follow() once ready() says the
 * server is back, which may be on another port.
 */
class TideServer : public QObject
{
    Q_OBJECT

public:
    enum class State
    {
        Starting,
        Ready,
        Failed
    };
    Q_ENUM(State)
    using Ready = std::function<void(const QUrl &)>;
    using Failed = std::function<void(const QString &)>;

    /** @p program: the bundled server; empty means marlune-tided beside the app. */
    TideServer(const QString &setting, const QString &program, QObject *parent = nullptr);
    ~TideServer() override;

    [[nodiscard]] State state() const { return m_state; }
    /** The server's base address; empty until it is known. */
    [[nodiscard]] QUrl url() const { return m_url; }
    /** Why the local server is not there. */
    [[nodiscard]] QString failure() const { return m_failure; }
    /** The address the server had when it last listened; empty if it never did. */
    [[nodiscard]] QUrl lastUrl() const { return m_lastUrl; }
    /**
     * @p address, made on any address this server had, moved onto the one it has now
     * (or had last, while it is down); any other address as it is.
     */
    [[nodiscard]] QUrl follow(const QUrl &address) const;
    /** Starts a local server that is down now, without waiting for its next turn. */
    void retry();
    /**
     * A caller found the server gone: a local server that has ended is seen to have
     * ended now (state() leaves Ready), not when the event loop gets to it.
     */
    void checkAlive();

    /**
     * Calls @p ready with the address, or @p failed with the reason, from the event
     * loop once either is known; neither is called once @p context is gone.
     */
    void whenReady(QObject *context, Ready ready, Failed failed);

    /** A host[:port] or URL setting as a base address; http when no scheme is given. */
    [[nodiscard]] static QUrl fromSetting(const QString &setting);
    /** @p base with @p path appended to its own path. */
    [[nodiscard]] static QUrl endpoint(const QUrl &base, const QString &path);

signals:
    /** The server listens at @p url: at the start and after each restart, maybe elsewhere. */
    void ready(const QUrl &url);
    void failed(const QString &reason);
    void stateChanged();

private:
    struct Waiter
    {
        QPointer<QObject> context;
        Ready ready;
        Failed failed;
    };

    void settle();
    void startProcess();
    /** The port for the next start: the last one while it is free, else any. */
    [[nodiscard]] quint16 nextPort() const;
    void onListening(const QUrl &url);
    void onDown(const QString &reason);
    void setState(State state);

    State m_state = State::Starting;
    QUrl m_url;
    QUrl m_lastUrl;
    /** Every address the server has had, which follow() moves on. */
    QList<QUrl> m_bases;
    QString m_failure;
    QString m_program;
    TideServerProcess *m_process = nullptr;
    /** The port the server last listened on; 0 before it ever did. */
    quint16 m_port = 0;
    TideServerHealth m_health;
    RestartBackoff m_backoff;
    QElapsedTimer m_clock;
    QTimer m_restart;
    QList<Waiter> m_waiters;
};
