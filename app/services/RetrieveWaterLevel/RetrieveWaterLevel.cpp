/*
 * Asks the CO-OPS data API for the last 24 hours of water levels at one station. The request fixes
 * the product, the time zone and the format to what parseWaterLevels reads; station, datum and
 * units come from the caller. Datum and units are then written onto the parsed series.
 */
#include "services/RetrieveWaterLevel/RetrieveWaterLevel.h"

#include "services/RetrieveWaterLevel/WaterLevelParser.h"

#include <QRegularExpression>
#include <QUrlQuery>

RetrieveWaterLevel::RetrieveWaterLevel(LiveSource *source, QUrl service, QObject *parent)
    : QObject(parent), m_source(source), m_service(std::move(service))
{}

bool RetrieveWaterLevel::isStationId(const QString &stationId)
{
    static const QRegularExpression id(QStringLiteral("^\\d{7}$"));
    return id.match(stationId).hasMatch();
}

QUrl RetrieveWaterLevel::address(const QString &stationId, const QString &datum, bool metric) const
{
    // The query is set as a whole, so one in the configured address is replaced.
    QUrl url = m_service;
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("product"), QStringLiteral("water_level"));
    q.addQueryItem(QStringLiteral("application"), QStringLiteral("Marlune"));
    q.addQueryItem(QStringLiteral("station"), stationId);
    q.addQueryItem(QStringLiteral("range"), QStringLiteral("24"));
    q.addQueryItem(QStringLiteral("datum"), datum);
    q.addQueryItem(QStringLiteral("units"),
                   metric ? QStringLiteral("metric") : QStringLiteral("english"));
    // Must agree with parseWaterLevels, which marks every time as UTC; another zone here would
    // shift the whole series without an error.
    q.addQueryItem(QStringLiteral("time_zone"), QStringLiteral("gmt"));
    q.addQueryItem(QStringLiteral("format"), QStringLiteral("json"));
    url.setQuery(q);
    return url;
}

void RetrieveWaterLevel::lastDay(QObject *context, const QString &stationId, const QString &datum,
                                 bool metric, Done done, LiveSource::Failed failed)
{
    static const QRegularExpression datumName(QStringLiteral("^[A-Z]{2,6}$"));
    // Both texts go into the query, so a wrong form ends here with the failure callback and no
    // address.
    if (!isStationId(stationId) || !datumName.match(datum).hasMatch()) {
        m_source->get(context, QUrl(), {}, std::move(failed));
        return;
    }
    m_source->getParsed<WaterLevelSeries>(
        context, address(stationId, datum, metric),
        [datum, metric](const QByteArray &body) {
            auto parsed = parseWaterLevels(body);
            // The parser fills in neither datum nor units, so the series is labelled with what was
            // asked: metric gives "m", otherwise "ft".
            parsed.value.datum = datum;
            parsed.value.units = metric ? QStringLiteral("m") : QStringLiteral("ft");
            return parsed;
        },
        std::move(done), std::move(failed));
}
