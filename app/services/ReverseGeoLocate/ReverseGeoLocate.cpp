/*
 * Finds the populated place nearest to a point, from a configured service or, without one, from
 * the tide server. Both ways run the same request, and differ only in where its base address comes
 * from and when it is sent. With the tide server the request waits until the server is ready, or
 * fails with its reason.
 */
#include "services/ReverseGeoLocate/ReverseGeoLocate.h"

#include "services/TideServer.h"

#include <QUrlQuery>
#include <cmath>

ReverseGeoLocate::ReverseGeoLocate(LiveSource *source, TideServer *server, QUrl service,
                                   QObject *parent)
    : QObject(parent), m_source(source), m_server(server), m_service(std::move(service))
{}

QUrl ReverseGeoLocate::address(const QUrl &base, double lat, double lon)
{
    QUrl url = base;
    QUrlQuery q;
    // Three fixed decimals: 37.85912 and 37.85931 both ask for "37.859".
    q.addQueryItem(QStringLiteral("lat"), QString::number(lat, 'f', 3));
    q.addQueryItem(QStringLiteral("lon"), QString::number(lon, 'f', 3));
    url.setQuery(q);
    return url;
}

void ReverseGeoLocate::nearest(QObject *context, double lat, double lon, Done done,
                               LiveSource::Failed failed)
{
    // Holds copies of the callbacks and the point, since whenReady runs it after this call has
    // returned.
    const auto ask = [this, context, lat, lon, done, failed](const QUrl &base) {
        if (!std::isfinite(lat) || !std::isfinite(lon)) {
            m_source->get(context, QUrl(), {}, failed);
            return;
        }
        // A 404 is the server saying no place lies near: nothing, not a failure.
        m_source->getParsed<Place>(context, address(base, lat, lon), parsePlace, done,
                                   [failed](const LiveFailure &f) {
                                       // Only the fault of a 404 changes; its status and the other
                                       // failures go on as they came.
                                       LiveFailure said = f;
                                       if (f.fault == LiveFault::HttpError && f.httpStatus == 404)
                                           said.fault = LiveFault::Nothing;
                                       failed(said);
                                   });
    };
    if (!m_service.isEmpty()) {
        // A configured address is used as it stands, without the path added.
        ask(m_service);
        return;
    }
    // The bundled server may be on another port after a restart: ask where it is now.
    m_server->whenReady(
        context,
        [ask](const QUrl &server) { ask(TideServer::endpoint(server, QLatin1String(path))); },
        [failed](const QString &reason) {
            failed({LiveFault::NoAnswer, 0, QStringLiteral("no tide server: ") + reason});
        });
}
