/*
 * Asks NDBC for the stations around a point and hands on those within the radius asked for. The
 * search builds the address, and the LiveSource fetches it and runs the parse and trim given to
 * it.
 */
#include "services/RetrieveNearby/RetrieveNearby.h"

#include "services/RetrieveNearby/NearbyFeedParser.h"
#include "services/TideServer.h"

#include <QUrlQuery>
#include <cmath>

namespace {

/** "37.86N", "122.49W": the feed's way, to the hundredth, so that nearby asks share a cache. */
QString hemisphere(double degrees, char positive, char negative)
{
    // The sign goes into the letter, so the number is always unsigned: -122.49 becomes "122.49W",
    // and 0 takes the positive letter.
    return QString::number(std::abs(degrees), 'f', 2) +
           QLatin1Char(degrees < 0 ? negative : positive);
}

} // namespace

RetrieveNearby::RetrieveNearby(LiveSource *source, QUrl service, QObject *parent)
    : QObject(parent), m_source(source), m_service(std::move(service))
{}

QUrl RetrieveNearby::address(double lat, double lon, int radiusNm) const
{
    QUrl url = TideServer::endpoint(m_service, QStringLiteral("/rss/ndbc_obs_search.php"));
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("lat"), hemisphere(lat, 'N', 'S'));
    q.addQueryItem(QStringLiteral("lon"), hemisphere(lon, 'E', 'W'));
    q.addQueryItem(QStringLiteral("radius"), QString::number(radiusNm));
    url.setQuery(q);
    return url;
}

void RetrieveNearby::search(QObject *context, double lat, double lon, int radiusNm, Done done,
                            LiveSource::Failed failed)
{
    // NaN or infinity would end up as text in the query, so such a point goes on with an empty
    // address and only the failure callback.
    if (!std::isfinite(lat) || !std::isfinite(lon)) {
        m_source->get(context, QUrl(), {}, std::move(failed));
        return;
    }
    m_source->getParsed<std::vector<NearbyBuoy>>(
        context, address(lat, lon, radiusNm),
        [lat, lon, radiusNm](const QByteArray &body) {
            // Distances are measured from the caller's exact point, although the address carries
            // it rounded.
            auto parsed = parseNearbyFeed(body, lat, lon);
            // The feed's radius is its own; ours is the one asked for.
            std::erase_if(parsed.value, [radiusNm](const NearbyBuoy &b) {
                // Half a mile of slack: for 50, a station at 50.4 stays and one at 50.6 goes.
                return b.distanceNm > radiusNm + 0.5;
            });
            return parsed;
        },
        std::move(done), std::move(failed));
}
