#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <functional>

class TideServerProcess;

/**
 * Where the tide server is. The setting "local" starts the bundled server and knows
 * its address once it listens; any other setting is a host[:port] or http URL that
 * is used as it is, at once.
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

private:
    struct Waiter
    {
        QPointer<QObject> context;
        Ready ready;
        Failed failed;
    };

    void settle();

    State m_state = State::Starting;
    QUrl m_url;
    QString m_failure;
    TideServerProcess *m_process = nullptr;
    QList<Waiter> m_waiters;
};
