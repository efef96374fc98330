#pragma once

#include <QObject>
#include <QProcess>
#include <QTimer>
#include <QUrl>

/**
 * The bundled marlune-tided as a child process on a loopback port (a free one
 * unless told which). The server's first line on standard output, "listening on
 * HOST:PORT", gives its address; everything else it prints is dropped. Stopped when
 * this object ends. It has no cap per client address: every local program shares
 * 127.0.0.1 with the app, so such a cap would let any of them shut the app out; idle
 * connections cost the server a little memory each and end at its idle timeout.
 */
class TideServerProcess : public QObject
{
    Q_OBJECT

public:
    /** How long the server may take to load its harmonics and start listening. */
    static constexpr int startTimeoutMs = 30000;

    explicit TideServerProcess(QString program, QObject *parent = nullptr);
    ~TideServerProcess() override;

    /** Starts the server on @p port (0: any free one); listening() or failed() follows, once. */
    void start(quint16 port = 0);
    /** Longest that checkAlive() waits on a server that is still running. */
    static constexpr int checkAliveMs = 100;

    /** Reports an end that the event loop has not told yet, at once. */
    void checkAlive();
    /** Ends a server that stopped answering; exited() follows with @p reason. */
    void kill(const QString &reason);
    [[nodiscard]] QString program() const { return m_program; }

signals:
    void listening(const QUrl &address);
    void failed(const QString &reason);
    /** The server ended after it had been listening. */
    void exited(const QString &reason);

private:
    void readOutput();
    void fail(const QString &reason);
    void stop();

    QString m_program;
    QProcess m_process;
    QTimer m_startTimer;
    QString m_killedFor;
    bool m_settled = false;
    bool m_listening = false;
};
