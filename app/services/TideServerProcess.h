#pragma once

#include <QObject>
#include <QProcess>
#include <QTimer>
#include <QUrl>

/**
 * The bundled marlune-tided as a child process on a free loopback port. The
 * server's first line on standard output, "listening on HOST:PORT", gives its
 * address; everything else it prints is dropped. Stopped when this object ends.
 */
class TideServerProcess : public QObject
{
    Q_OBJECT

public:
    /** How long the server may take to load its harmonics and start listening. */
    static constexpr int startTimeoutMs = 30000;

    explicit TideServerProcess(QString program, QObject *parent = nullptr);
    ~TideServerProcess() override;

    /** Starts the server; listening() or failed() follows, once. */
    void start();
    [[nodiscard]] QString program() const { return m_program; }

signals:
    void listening(const QUrl &address);
    void failed(const QString &reason);

private:
    void readOutput();
    void fail(const QString &reason);
    void stop();

    QString m_program;
    QProcess m_process;
    QTimer m_startTimer;
    bool m_settled = false;
};
