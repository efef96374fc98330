#pragma once

#include <QObject>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

/**
 * Asks a running tide server's /health on a connection of its own, once a second, and
 * says when it stopped answering: a stopped or hung process keeps its port and accepts
 * connections, so only an answer shows that it still serves. Any answer counts, a busy
 * server's refusal too.
 */
class TideServerHealth final : public QObject
{
    Q_OBJECT

public:
    /** Time between two questions. */
    static constexpr int intervalMs = 1000;
    /** How long one answer may take. */
    static constexpr int answerMs = 1500;
    /** Questions in a row without an answer before the server counts as hung. */
    static constexpr int missesAllowed = 2;

    explicit TideServerHealth(QObject *parent = nullptr);

    /** Watches the server at @p base from now on. */
    void watch(const QUrl &base);
    /** Stops watching (the server ended). */
    void stop();

signals:
    /** The server has not answered /health for missesAllowed questions in a row. */
    void hung();

private:
    void ask();
    void answered(bool ok);

    QUrl m_base;
    QTimer m_interval;
    QTimer m_answer;
    QPointer<QTcpSocket> m_socket;
    QByteArray m_reply;
    int m_misses = 0;
};
