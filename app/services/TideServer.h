#pragma once

#include "services/RestartBackoff.h"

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
 * address once it listens, and starts it again whenever it ends (RestartBackoff),
 * on the same port when it can; callers waiting meanwhile are answered once it is
 * back. After three early ends in a row it is Failed: callers are answered with
 * the reason at once, while the restarts go on. Any other setting is a host[:port]
 * or http URL that is used as it is, at once.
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
    void onListening(const QUrl &url);
    void onDown(const QString &reason);
    void setState(State state);

    State m_state = State::Starting;
    QUrl m_url;
    QUrl m_lastUrl;
    QString m_failure;
    QString m_program;
    TideServerProcess *m_process = nullptr;
    /** Port of the next start: the last one, unless a start on it failed. */
    quint16 m_port = 0;
    RestartBackoff m_backoff;
    QElapsedTimer m_clock;
    QTimer m_restart;
    QList<Waiter> m_waiters;
};
