/*
 * Runs a loopback HTTP server whose replies are chosen by a callback. Each connection gathers
 * bytes until the request head is complete; the head is then parsed, logged for requests() and
 * passed to the script. The answer's mode decides between a delayed reply, silence, an abrupt
 * close or an endless trickle. The port picked at construction is kept, so resume() can listen at
 * the same address after stop().
 */
#include "predictions/ScriptedServer.h"

#include <QTcpSocket>
#include <QTimer>

namespace {

ScriptedRequest parse(const QByteArray &head)
{
    ScriptedRequest r;
    const QList<QByteArray> line = head.left(head.indexOf("\r\n")).split(' ');
    const QByteArray target = line.value(1);
    const qsizetype q = target.indexOf('?');
    r.path = q < 0 ? target : target.left(q);
    for (const QByteArray &field : head.split('\n')) {
        // Header names ignore case, so only the comparison is lowercased. The prefix is 11
        // characters long, and trimming also drops the carriage return that splitting on the
        // newline leaves.
        if (field.toLower().startsWith("user-agent:"))
            r.userAgent = field.mid(11).trimmed();
    }
    if (q < 0)
        return r;
    for (const QByteArray &pair : target.mid(q + 1).split('&')) {
        const qsizetype eq = pair.indexOf('=');
        const auto decode = [](QByteArray text) {
            // Plus signs become spaces before percent-decoding, so an encoded plus survives:
            // "a%2Bb+c" gives "a+b c".
            return QString::fromUtf8(QByteArray::fromPercentEncoding(text.replace('+', ' ')));
        };
        r.query.insert(decode(pair.left(eq)), eq < 0 ? QString() : decode(pair.mid(eq + 1)));
    }
    return r;
}

QByteArray header(int status, const QByteArray &type, qint64 length,
                  const QByteArray &location = {})
{
    QByteArray h = "HTTP/1.1 " + QByteArray::number(status) + " Scripted\r\nContent-Type: " + type +
                   "\r\nConnection: close\r\n";
    if (!location.isEmpty())
        h += "Location: " + location + "\r\n";
    // A negative length omits the field, so the client has to read until the connection closes.
    if (length >= 0)
        h += "Content-Length: " + QByteArray::number(length) + "\r\n";
    return h + "\r\n";
}

} // namespace

ScriptedServer::ScriptedServer(Script script, QObject *parent)
    : QObject(parent), m_script(std::move(script))
{
    m_server.listen(QHostAddress::LocalHost, 0);
    m_port = m_server.serverPort();
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection())
            serve(socket);
    });
}

QString ScriptedServer::host() const
{
    return QStringLiteral("127.0.0.1:%1").arg(m_port);
}

void ScriptedServer::stop()
{
    // Closing only ends listening; accepted connections stay open until aborted below.
    m_server.close();
    for (QTcpSocket *socket : findChildren<QTcpSocket *>())
        socket->abort();
}

bool ScriptedServer::resume()
{
    return m_server.listen(QHostAddress::LocalHost, m_port);
}

ScriptedAnswer ScriptedServer::xml(QByteArray body, int delayMs)
{
    ScriptedAnswer a;
    a.body = std::move(body);
    a.delayMs = delayMs;
    return a;
}

void ScriptedServer::serve(QTcpSocket *socket)
{
    socket->setParent(this);
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
        if (socket->property("answered").toBool())
            return;
        // A head may arrive in several reads, so the part so far is kept on the socket.
        QByteArray head = socket->property("head").toByteArray() + socket->readAll();
        socket->setProperty("head", head);
        if (!head.contains("\r\n\r\n"))
            return;
        // Set before the script runs, so later bytes on this connection never trigger a second
        // answer.
        socket->setProperty("answered", true);
        const ScriptedRequest request = parse(head);
        m_requests.append(request);
        const ScriptedAnswer a = m_script ? m_script(request) : ScriptedAnswer{};
        emit requested();
        switch (a.mode) {
        case ScriptedAnswer::Hang:
            return;
        case ScriptedAnswer::Hangup:
            socket->abort();
            return;
        case ScriptedAnswer::Drip: {
            socket->write(header(200, a.contentType, -1) + "<marlune>");
            // The socket owns the timer, so the dripping ends with the connection.
            auto *timer = new QTimer(socket);
            connect(timer, &QTimer::timeout, socket, [socket] { socket->write("<"); });
            timer->start(a.dripMs);
            return;
        }
        case ScriptedAnswer::Answer:
            // With the socket as context, a reply still pending is dropped if the client leaves
            // first.
            QTimer::singleShot(a.delayMs, socket, [socket, a] {
                socket->write(header(a.status, a.contentType, a.body.size(), a.location) + a.body);
                socket->disconnectFromHost();
            });
        }
    });
}

QList<ScriptedRequest> ScriptedServer::requests(const QByteArray &path) const
{
    QList<ScriptedRequest> out;
    for (const ScriptedRequest &r : m_requests)
        if (r.path == path)
            out.append(r);
    return out;
}
