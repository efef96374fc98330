/*
 * Builds the sources for live water data and the clients that read through them. The three sources
 * share one Connectivity but have their own limits and caches. Both buoy clients use the same
 * source, so a request for the same address is shared between them.
 */
#include "services/live/LiveWater.h"

#include "services/RetrieveNearby/RetrieveNearby.h"
#include "services/RetrieveStationObservation/RetrieveStationObservation.h"
#include "services/RetrieveWaterLevel/RetrieveWaterLevel.h"
#include "services/ReverseGeoLocate/ReverseGeoLocate.h"
#include "services/TideServer.h"
#include "services/live/Connectivity.h"
#include "services/live/LiveSource.h"

namespace {

// NDBC updates its observations hourly at most, CO-OPS every six minutes; a town stays put.
constexpr LiveSource::Limits kBuoys{10000, 2 * 1024 * 1024, 10 * 60, true};
// In order: timeout in ms, size limit in bytes, cache time in seconds, needs internet. Here 10 s,
// 2 MiB and 360 s.
constexpr LiveSource::Limits kWaterLevels{10000, 2 * 1024 * 1024, 6 * 60, true};
// The last value is replaced in placeLimits().
constexpr LiveSource::Limits kPlaces{5000, 64 * 1024, 24 * 60 * 60, true};

// An empty setting gives an empty QUrl and does not reach TideServer::fromSetting().
QUrl address(const QString &setting)
{
    return setting.isEmpty() ? QUrl() : TideServer::fromSetting(setting);
}

LiveSource::Limits placeLimits(const QString &setting)
{
    LiveSource::Limits l = kPlaces;
    // The bundled server's answer needs no internet.
    l.needsInternet = !setting.isEmpty();
    return l;
}

} // namespace

// Members are initialised in their declared order, so the connectivity must stay declared before
// the sources, and the sources before the clients.
LiveWater::LiveWater(const Settings &settings, QNetworkAccessManager *network, TideServer *server,
                     QObject *parent)
    : QObject(parent), m_connectivity(new Connectivity(this)),
      m_buoySource(new LiveSource(network, m_connectivity, kBuoys, this)),
      m_waterLevelSource(new LiveSource(network, m_connectivity, kWaterLevels, this)),
      m_placeSource(
          new LiveSource(network, m_connectivity, placeLimits(settings.placeService), this)),
      m_nearby(new RetrieveNearby(m_buoySource, address(settings.buoyService), this)),
      m_observation(
          new RetrieveStationObservation(m_buoySource, address(settings.buoyService), this)),
      m_waterLevel(
          new RetrieveWaterLevel(m_waterLevelSource, address(settings.waterLevelService), this)),
      m_places(new ReverseGeoLocate(m_placeSource, server, address(settings.placeService), this))
{}
