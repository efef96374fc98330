#pragma once

#include "Settings.h"
#include "services/RetrieveWaterLevel/WaterLevel.h"

#include <QHash>
#include <QObject>

class Connectivity;
class LiveSource;
class QNetworkAccessManager;
class RetrieveNearby;
class RetrieveStationObservation;
class RetrieveWaterLevel;
class ReverseGeoLocate;
class TideServer;

/**
 * The clients of the public services that tell what the water is doing, on the settings'
 * addresses: NDBC's buoys, CO-OPS' water levels, and place names. None of the predictions
 * waits on them.
 */
class LiveWater final : public QObject
{
    Q_OBJECT

public:
    LiveWater(const Settings &settings, QNetworkAccessManager *network, TideServer *server,
              QObject *parent = nullptr);

    [[nodiscard]] Connectivity *connectivity() const { return m_connectivity; }
    [[nodiscard]] RetrieveNearby *nearby() const { return m_nearby; }
    [[nodiscard]] RetrieveStationObservation *observation() const { return m_observation; }
    [[nodiscard]] RetrieveWaterLevel *waterLevel() const { return m_waterLevel; }
    [[nodiscard]] ReverseGeoLocate *places() const { return m_places; }
    /** NDBC's source, CO-OPS' and the places' (tests shorten their limits). */
    [[nodiscard]] LiveSource *buoySource() const { return m_buoySource; }
    [[nodiscard]] LiveSource *waterLevelSource() const { return m_waterLevelSource; }
    [[nodiscard]] LiveSource *placeSource() const { return m_placeSource; }

    /** Keeps the levels last observed at @p station, for the graph of that station. */
    void keepObserved(const QString &station, const WaterLevelSeries &series)
    {
        m_observed.insert(station, series);
    }
    /** The levels last observed at @p station; null when none came. */
    [[nodiscard]] const WaterLevelSeries *observed(const QString &station) const
    {
        const auto found = m_observed.constFind(station);
        return found == m_observed.cend() ? nullptr : &*found;
    }

private:
    Connectivity *m_connectivity;
    LiveSource *m_buoySource;
    LiveSource *m_waterLevelSource;
    LiveSource *m_placeSource;
    RetrieveNearby *m_nearby;
    RetrieveStationObservation *m_observation;
    RetrieveWaterLevel *m_waterLevel;
    ReverseGeoLocate *m_places;
    QHash<QString, WaterLevelSeries> m_observed;
};
