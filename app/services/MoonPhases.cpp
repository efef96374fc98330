/*
 * Asks the tide server for the Moon's phase at a given time and turns the JSON answer into a
 * MoonReport. ask() waits for the server through whenReady(), then sends the request; done()
 * checks the reply and emits answered() or failed(). m_reply marks the current request.
 */
#include "services/MoonPhases.h"

#include "services/TideServer.h"
#include "services/getmarlune/TideQuery.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>

Q_LOGGING_CATEGORY(lcMoon, "marlune.moon", QtWarningMsg)

std::optional<MoonReport> MoonReport::parse(const QByteArray &json)
{
    const QJsonObject o = QJsonDocument::fromJson(json).object();
    // Text that is not JSON gives an empty object and is refused here as well.
    if (!o.value(QStringLiteral("phase")).isString() ||
        !o.value(QStringLiteral("litPercent")).isDouble())
        return std::nullopt;
    MoonReport r;
    r.phase = o.value(QStringLiteral("phase")).toString();
    r.litPercent = o.value(QStringLiteral("litPercent")).toInt();
    for (const QJsonValue v : o.value(QStringLiteral("next")).toArray()) {
        const QJsonObject n = v.toObject();
        const QDateTime when =
            QDateTime::fromString(n.value(QStringLiteral("time")).toString(), Qt::ISODate);
        // One unreadable time rejects the whole report, while a missing list just leaves next
        // empty.
        if (!when.isValid())
            return std::nullopt;
        r.next.append({n.value(QStringLiteral("phase")).toString(), when.toUTC()});
    }
    return r;
}

MoonPhases::MoonPhases(QNetworkAccessManager *network, TideServer *server, QObject *parent)
    : QObject(parent), m_network(network), m_server(server)
{}

void MoonPhases::ask(const QDateTime &at)
{
    // Converted to UTC first, since the Z is literal text in the format: 14:30 at +02:00 is sent
    // as 12:30:00Z.
    const QString when = at.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"));
    m_server->whenReady(
        this,
        [this, when](const QUrl &server) {
            // Done inside the callback, not in ask(), so an earlier request keeps running until
            // the new one can be sent.
            if (m_reply)
                m_reply->abort();
            QNetworkReply *reply = m_network->get(QNetworkRequest(
                tideQuery(server, QStringLiteral("/api/v1/moon"), {{QStringLiteral("at"), when}})));
            m_reply = reply;
            // The lambda carries its own reply, which lets done() compare it with the current one.
            connect(reply, &QNetworkReply::finished, this, [this, reply] { done(reply); });
        },
        [this](const QString &reason) {
            qCInfo(lcMoon) << "no moon phase without a server:" << reason;
            emit failed();
        });
}

void MoonPhases::done(QNetworkReply *reply)
{
    reply->deleteLater();
    if (reply != m_reply)
        return;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const auto report = status == 200 ? MoonReport::parse(reply->readAll()) : std::nullopt;
    if (!report) {
        qCWarning(lcMoon) << "no moon answer:" << status << reply->errorString();
        emit failed();
        return;
    }
    emit answered(*report);
}
