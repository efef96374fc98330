/*
 * Carries one prediction query from the wait for a server address to a list of items or a fault.
 * getData() starts the deadline and asks TideServer for the address; the callback builds the
 * request and hands its reply to send(), receive() gathers the body, and finish() parses it. A
 * lost connection can put the call back to waiting for the server, once. Every path that ends a
 * call sets m_done, which turns later events into no-ops.
 */
#include "services/getmarlune/Getmarlune.h"

#include "services/TideServer.h"
#include "services/getmarlune/FeedParser.h"
#include "services/getmarlune/TideQuery.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

FeedFault faultOfStatus(int httpStatus)
{
    // 404 has to be tested before the 4xx range that contains it. So 404 is UnknownStation, 400 is
    // Refused and 503 is ServerError.
    if (httpStatus == 404)
        return FeedFault::UnknownStation;
    if (httpStatus >= 400 && httpStatus < 500)
        return FeedFault::Refused;
    if (httpStatus > 0)
        return FeedFault::ServerError;
    return FeedFault::NoAnswer;
}

void GetmarluneCall::send(QNetworkReply *reply, qint64 maxBytes)
{
    // The deadline can pass while the server is still awaited. The call then lives until its
    // queued fault is delivered, and a reply made in that gap is dropped here.
    if (m_done) {
        reply->abort();
        reply->deleteLater();
        return;
    }
    m_reply = reply;
    m_maxBytes = maxBytes;
    reply->setParent(this);
    connect(reply, &QNetworkReply::readyRead, this, &GetmarluneCall::receive);
    connect(reply, &QNetworkReply::finished, this, &GetmarluneCall::finish);
}

void GetmarluneCall::receive()
{
    if (m_done || !m_reply)
        return;
    m_body += m_reply->readAll();
    // An answer of exactly m_maxBytes still passes; the first byte beyond it ends the call without
    // waiting for the rest.
    if (m_body.size() > m_maxBytes)
        fail(FeedFault::Unreadable, QStringLiteral("answer larger than %1 bytes").arg(m_maxBytes));
}

void GetmarluneCall::finish()
{
    if (m_done || !m_reply)
        return;
    if (m_reply->error() != QNetworkReply::NoError) {
        const QNetworkReply::NetworkError error = m_reply->error();
        const bool connectionLost = error == QNetworkReply::ConnectionRefusedError ||
                                    error == QNetworkReply::RemoteHostClosedError;
        // The exchange empties m_sendAgain before it runs, so a second lost connection ends in a
        // fault. Other errors are ruled out first and do not use up the one attempt.
        if (connectionLost && m_sendAgain && std::exchange(m_sendAgain, {})()) {
            m_reply->disconnect(this);
            m_reply->deleteLater();
            m_reply.clear();
            // Part of the first answer may have arrived; left in place, it would be glued to the
            // front of the second.
            m_body.clear();
            return;
        }
        QString description = m_reply->errorString();
        if (const QByteArray said = m_reply->readAll().trimmed().left(200); !said.isEmpty())
            description += QStringLiteral(": ") + QString::fromUtf8(said);
        fail(faultOfStatus(m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt()),
             description);
        return;
    }
    // Takes in bytes that are still unread at the end. This can push the body over the limit and
    // fail the call, hence the check that follows.
    receive();
    if (m_done)
        return;
    FeedParseResult parsed = parseFeed(m_body);
    if (!parsed.error.isEmpty()) {
        fail(FeedFault::Unreadable, QStringLiteral("not a prediction document: ") + parsed.error);
        return;
    }
    m_done = true;
    m_deadline.stop();
    QList<Item *> items;
    for (std::unique_ptr<Item> &item : parsed.items) {
        // As children of the call, the items are deleted with it unless a handler gives them
        // another parent.
        item->setParent(this);
        items.append(item.release());
    }
    emit result(items);
    // Deferred because this runs inside a signal of the reply, which is a child of this call.
    deleteLater();
}

void GetmarluneCall::fail(FeedFault kind, const QString &description)
{
    if (m_done)
        return;
    m_done = true;
    m_faultKind = kind;
    m_deadline.stop();
    if (m_reply) {
        // abort() emits finished() at once, so the reply is disconnected first to keep it from
        // running finish() in the middle of this.
        m_reply->disconnect(this);
        m_reply->abort();
    }
    // Handlers are attached after getData() returns: never report before that.
    QMetaObject::invokeMethod(
        this,
        [this, description] {
            emit fault(description);
            deleteLater();
        },
        Qt::QueuedConnection);
}

Getmarlune::Getmarlune(QNetworkAccessManager *network, TideServer *server, QObject *parent)
    : QObject(parent), m_network(network), m_server(server)
{}

GetmarluneCall *Getmarlune::getData(const QString &st, const QString &startdate,
                                    const QString &enddate, const QueryItems &display)
{
    auto *call = new GetmarluneCall(this);
    call->m_deadline.setSingleShot(true);
    connect(&call->m_deadline, &QTimer::timeout, call,
            [call] { call->fail(FeedFault::NoAnswer, QStringLiteral("no answer in time")); });
    // Started before the server is awaited and not restarted for a second sending: the default
    // 15000 ms covers both waits and both requests.
    call->m_deadline.start(m_timeoutMs);

    const qint64 maxBytes = m_maxBytes;
    // Capturing this is sound because whenReady() drops the callback once call is gone, and call
    // is a child of this object.
    const auto send = [this, call, st, startdate, enddate, display, maxBytes](const QUrl &server) {
        QNetworkRequest request(
            tideQuery(server, QLatin1String(path), st, startdate, enddate, display));
        request.setRawHeader("Accept", "application/xml, text/xml");
        call->send(m_network->get(request), maxBytes);
    };
    const auto noServer = [call](const QString &reason) {
        call->fail(FeedFault::NoServer, QStringLiteral("no tide server: ") + reason);
    };
    // A bundled server that died under the request is started again: the request waits.
    call->m_sendAgain = [this, call, send, noServer] {
        // The broken connection can be noticed before the event loop learns that the process
        // ended, and state() would then still say Ready. A server that really is up gives false,
        // and the loss is reported as a fault.
        m_server->checkAlive();
        if (m_server->state() == TideServer::State::Ready)
            return false;
        m_server->whenReady(call, send, noServer);
        return true;
    };
    m_server->whenReady(call, send, noServer);
    return call;
}
