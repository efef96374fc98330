/*
 * Fetches the realtime file of one NDBC station through the LiveSource and has its latest row
 * parsed into a BuoyObservation.
 */
#include "services/RetrieveStationObservation/RetrieveStationObservation.h"

#include "services/RetrieveStationObservation/ObservationParser.h"
#include "services/TideServer.h"

#include <QRegularExpression>

RetrieveStationObservation::RetrieveStationObservation(LiveSource *source, QUrl service,
                                                       QObject *parent)
    : QObject(parent), m_source(source), m_service(std::move(service))
{}

QUrl RetrieveStationObservation::address(const QString &stationId) const
{
    // NDBC's file names are in capitals: "ftpc1" asks for "/data/realtime2/FTPC1.txt".
    return TideServer::endpoint(m_service,
                                QStringLiteral("/data/realtime2/%1.txt").arg(stationId.toUpper()));
}

void RetrieveStationObservation::latest(QObject *context, const QString &stationId, Done done,
                                        LiveSource::Failed failed)
{
    static const QRegularExpression id(QStringLiteral("^[A-Za-z0-9]{1,12}$"));
    // The id becomes part of a path, where a slash or a dot could name another file.
    if (!id.match(stationId).hasMatch()) {
        m_source->get(context, QUrl(), {}, std::move(failed));
        return;
    }
    m_source->getParsed<BuoyObservation>(
        context, address(stationId),
        [stationId](const QByteArray &body) {
            // The parser takes the id from here, not from the text, so it gets the same capitals
            // as the address.
            return parseBuoyObservation(body, stationId.toUpper());
        },
        std::move(done), std::move(failed));
}
