#pragma once

#include "services/RetrieveWaterLevel/WaterLevel.h"
#include "services/live/LiveSource.h"

#include <QObject>
#include <QUrl>

/** NOAA CO-OPS' data API, product water_level: a station's observed levels of the last day. */
class RetrieveWaterLevel final : public QObject
{
    Q_OBJECT

public:
    using Done = std::function<void(const WaterLevelSeries &, const QDateTime &fetchedAt)>;

    /** @p service: the API's address, ".../api/prod/datagetter". Neither is owned. */
    RetrieveWaterLevel(LiveSource *source, QUrl service, QObject *parent = nullptr);

    /**
     * The last 24 hours at CO-OPS station @p stationId (seven digits) on @p datum ("MLLW")
     * in @p metric metres or feet, in UTC.
     */
    void lastDay(QObject *context, const QString &stationId, const QString &datum, bool metric,
                 Done done, LiveSource::Failed failed);
    [[nodiscard]] QUrl address(const QString &stationId, const QString &datum, bool metric) const;
    /** Whether CO-OPS could have water levels for a station of this id. */
    [[nodiscard]] static bool isStationId(const QString &stationId);

private:
    LiveSource *m_source;
    QUrl m_service;
};
