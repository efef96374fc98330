#pragma once

#include "services/RetrieveNearby/NearbyBuoy.h"
#include "services/live/LiveSource.h"

#include <QObject>
#include <QUrl>
#include <vector>

/** NDBC's station search near a point (its observation-search RSS feed). */
class RetrieveNearby final : public QObject
{
    Q_OBJECT

public:
    using Done = std::function<void(const std::vector<NearbyBuoy> &, const QDateTime &fetchedAt)>;

    /** @p service: NDBC's address, "https://www.ndbc.noaa.gov". Neither is owned. */
    RetrieveNearby(LiveSource *source, QUrl service, QObject *parent = nullptr);

    /** The stations within @p radiusNm of the point with their latest observations, nearest first.
     */
    void search(QObject *context, double lat, double lon, int radiusNm, Done done,
                LiveSource::Failed failed);
    /** ".../rss/ndbc_obs_search.php?lat=37.86N&lon=122.49W&radius=50". */
    [[nodiscard]] QUrl address(double lat, double lon, int radiusNm) const;

private:
    LiveSource *m_source;
    QUrl m_service;
};
