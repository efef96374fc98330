/*
 * Polls an HTTP server with one short-lived TCP connection per question and turns repeated silence
 * into hung(). The interval timer drives ask(); a status line, a socket error or the answer timer,
 * whichever comes first, ends the question in answered(), which drops the socket and keeps the
 * count of misses. watch() begins by calling stop(), so a new address starts with no old socket or
 * miss.
 */
#include "services/TideServerHealth.h"

TideServerHealth::TideServerHealth(QObject *parent) : QObject(parent)
{
    m_interval.setInterval(intervalMs);
    connect(&m_interval, &QTimer::timeout, this, &TideServerHealth::ask);
    m_answer.setSingleShot(true);
    m_answer.setInterval(answerMs);
    connect(&m_answer, &QTimer::timeout, this, [this] { answered(false); });
}

void TideServerHealth::watch(const QUrl &base)
{
    stop();
    m_base = base;
    m_interval.start();
}

void TideServerHealth::stop()
{
    m_interval.stop();
    m_answer.stop();
    m_misses = 0;
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
        m_socket->deleteLater();
        m_socket.clear();
    }
}

void TideServerHealth::ask()
{
    // One question at a time: one still unanswered counts when its own time is up.
    if (m_socket)
        return;
    m_reply.clear();
    auto *socket = new QTcpSocket(this);
    m_socket = socket;
    connect(socket, &QTcpSocket::connected, this, [this, socket] {
        socket->write("GET /health HTTP/1.1\r\nHost: " + m_base.authority().toUtf8() +
                      "\r\nConnection: close\r\n\r\n");
    });
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
        m_reply += socket->readAll();
        // Any status line is an answer: a server that refuses for now (503) still serves.
        if (m_reply.contains("\r\n"))
            answered(m_reply.startsWith("HTTP/1."));
    });
    connect(socket, &QTcpSocket::errorOccurred, this, [this] { answered(false); });
    m_answer.start();
    socket->connectToHost(m_base.host(), quint16(m_base.port()));
}

void TideServerHealth::answered(bool ok)
{
    m_answer.stop();
    if (m_socket) {
        // Disconnected first, so that nothing this socket still emits counts against the next
        // question. It may be the sender of the signal being handled, hence deleteLater().
        m_socket->disconnect(this);
        m_socket->abort();
        m_socket->deleteLater();
        m_socket.clear();
    }
    m_misses = ok ? 0 : m_misses + 1;
    // With a silent server the first question goes out at 1 s and is missed at 2.5 s; the tick at
    // 3 s asks again, and hung() follows at about 4.5 s.
    if (m_misses >= missesAllowed) {
        m_misses = 0;
        emit hung();
    }
}
