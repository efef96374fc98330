#include "PageServer.h"

#include <QTcpSocket>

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
            ++m_hits[path];
            const auto page = m_pages.constFind(path);
            const QByteArray body = page != m_pages.cend() ? *page : QByteArray("not here");
            const QByteArray status = page != m_pages.cend() ? "200 OK" : "404 Not Found";
            socket->write("HTTP/1.1 " + status +
                          "\r\nContent-Type: text/html; charset=utf-8\r\nCache-Control: no-store"
                          "\r\nConnection: close\r\nContent-Length: " +
                          QByteArray::number(body.size()) + "\r\n\r\n" + body);
            socket->disconnectFromHost();
        });
    }
}
