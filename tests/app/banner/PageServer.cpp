/*
 * Serves a map of fixed pages over HTTP from a loopback port that the system picks. Each request
 * line is cut down to its path, counted, and then either answered at once or queued while the
 * server is held. Releasing the hold answers the queue, and each answer closes its connection.
 */
#include "banner/PageServer.h"

#include <utility>

PageServer::PageServer(QObject *parent) : QObject(parent)
{
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, &PageServer::onConnection);
}

void PageServer::setPage(const QString &path, const QByteArray &html)
{
    m_pages.insert(path, html);
}

QUrl PageServer::url(const QString &path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
}

void PageServer::setHeld(bool held)
{
    m_held = held;
    if (held)
        return;
    // The queue is emptied before the loop starts, so the loop walks a list of its own. A socket
    // that disconnected while waiting has been deleted, which leaves its QPointer null.
    for (const auto &[socket, path] : std::exchange(m_waiting, {})) {
        if (socket)
            answer(socket, path);
    }
}

void PageServer::onConnection()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine())
                return;
            // "GET /path?query HTTP/1.1": the rest of the request does not matter here.
            const QList<QByteArray> words = socket->readLine().split(' ');
            socket->readAll();
            const QString path = QUrl(QString::fromUtf8(words.value(1))).path();
            // Counted before the hold is checked, so hits() includes requests still waiting for
            // their answer.
            ++m_hits[path];
            if (m_held)
                m_waiting.append({socket, path});
            else
                answer(socket, path);
        });
    }
}

void PageServer::answer(QTcpSocket *socket, const QString &path)
{
    const auto page = m_pages.constFind(path);
    const bool found = page != m_pages.cend();
    const QByteArray body = found ? *page : QByteArray("not here");
    socket->write("HTTP/1.1 " + QByteArray(found ? "200 OK" : "404 Not Found") +
                  "\r\nContent-Type: text/html; charset=utf-8\r\nCache-Control: no-store"
                  "\r\nConnection: close\r\nContent-Length: " +
                  QByteArray::number(body.size()) + "\r\n\r\n" + body);
    socket->disconnectFromHost();
}
