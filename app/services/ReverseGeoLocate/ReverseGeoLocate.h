#pragma once

#include "services/ReverseGeoLocate/Place.h"
#include "services/live/LiveSource.h"

#include <QObject>
#include <QUrl>

class TideServer;

/**
 * The nearest populated place to a point: by default the tide server's /api/v1/place
 * (GeoNames' cities, offline), else a service at the setting's address that answers the same.
 */
class ReverseGeoLocate final : public QObject
{
    Q_OBJECT

public:
    using Done = std::function<void(const Place &, const QDateTime &fetchedAt)>;
    static constexpr const char *path = "/api/v1/place";

    /** @p service empty: the tide server's address at the time of each ask. None is owned. */
    ReverseGeoLocate(LiveSource *source, TideServer *server, QUrl service,
                     QObject *parent = nullptr);

    /** The place nearest (@p lat, @p lon); Nothing when none lies near. */
    void nearest(QObject *context, double lat, double lon, Done done, LiveSource::Failed failed);
    /** @p base with "?lat=&lon=" to three decimals (about 100 m), so nearby asks share a cache. */
    [[nodiscard]] static QUrl address(const QUrl &base, double lat, double lon);

private:
    LiveSource *m_source;
    TideServer *m_server;
    QUrl m_service;
};
