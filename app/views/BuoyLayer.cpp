/*
 * Searches for buoys around the part of the map in view and turns the answers into list entries
 * and words. look() notes a rounded centre and radius even while the layer is off; a search needs
 * both that place and the clients from setLive(). Answers replace m_buoys and m_status and are
 * announced through buoysChanged(), while tap() asks on its own path and answers through
 * observationReady().
 */
#include "views/BuoyLayer.h"

#include "Util.h"
#include "services/DisplayPrefs.h"
#include "services/RetrieveNearby/RetrieveNearby.h"
#include "services/RetrieveStationObservation/RetrieveStationObservation.h"
#include "services/live/LiveWater.h"
#include "views/LiveWords.h"
#include "views/StationNow.h"

#include <QVariantMap>
#include <algorithm>
#include <cmath>

namespace {
const QString kBuoyService = QStringLiteral("buoy service");
} // namespace

void BuoyLayer::setShown(bool shown)
{
    if (std::exchange(m_shown, shown) == shown)
        return;
    emit shownChanged();
    // buoys() is empty while the layer is off, so the switch changes the list even before an
    // answer comes.
    emit buoysChanged();
    if (shown)
        search();
}

void BuoyLayer::look(double south, double west, double north, double east)
{
    if (![&] {
            for (const double v : {south, west, north, east})
                if (!std::isfinite(v))
                    return false;
            return true;
        }())
        return;
    // The centre to a quarter degree and the radius to ten miles, so that moving the map a
    // little asks nothing new (and finds the cache); the quarter degree's slack is added.
    m_lat = std::round((south + north) / 2 * 4) / 4;
    // For example, -122.4 times 4 is -489.6, rounded to -490, which gives -122.5.
    m_lon = std::round((west + east) / 2 * 4) / 4;
    // The farther of two opposite corners sets the reach, in nautical miles of 1852 m.
    const double reach = std::max(Util::distVincenty(m_lat, m_lon, north, east),
                                  Util::distVincenty(m_lat, m_lon, south, west)) /
                         1852;
    // A reach of 43.2 becomes 50; one that is not finite takes the widest radius, since converting
    // it to int would be undefined.
    const int radius = std::isfinite(reach) ? int(std::ceil(reach / 10) * 10) : maxRadiusNm;
    m_radiusNm = std::clamp(radius, 10, maxRadiusNm);
    m_looked = true;
    if (m_shown)
        search();
}

void BuoyLayer::search()
{
    // Switching on before the first look() ends here; that look() then starts the search.
    if (!m_looked || !m_live)
        return;
    m_status = QStringLiteral("Looking for buoys…");
    emit buoysChanged();
    m_live->nearby()->search(
        this, m_lat, m_lon, m_radiusNm,
        [this](const std::vector<NearbyBuoy> &found, const QDateTime &) {
            m_buoys.clear();
            for (const NearbyBuoy &b : found)
                m_buoys.append(QVariantMap{{QStringLiteral("id"), b.id},
                                           {QStringLiteral("name"), b.name},
                                           {QStringLiteral("lat"), b.lat},
                                           {QStringLiteral("lon"), b.lon}});
            m_status = m_buoys.isEmpty()
                           ? QStringLiteral("No buoy reports within %1 nm").arg(m_radiusNm)
                           : QString();
            emit buoysChanged();
        },
        // The buoys drawn stay: they are where they were; the words say why no news came.
        [this](const LiveFailure &f) {
            m_status = LiveWords::failure(f, kBuoyService);
            emit buoysChanged();
        });
}

void BuoyLayer::tap(const QString &id)
{
    if (!m_live)
        return;
    m_live->observation()->latest(
        this, id,
        [this, id](const BuoyObservation &o, const QDateTime &) {
            // Stays empty when the list no longer holds the id; the leading space belongs to the
            // name so that no gap is left then.
            QString name;
            for (const QVariant &b : std::as_const(m_buoys))
                if (b.toMap().value(QStringLiteral("id")).toString() == id)
                    name = u' ' + b.toMap().value(QStringLiteral("name")).toString();
            const bool metric = m_prefs && m_prefs->units() == u"metric";
            emit observationReady(id, QStringLiteral("Buoy %1%2 · %3\n%4")
                                          .arg(id, name, LiveWords::age(o.time, StationNow::now()),
                                               LiveWords::observation(o, metric)));
        },
        [this, id](const LiveFailure &f) {
            emit observationReady(
                id, QStringLiteral("Buoy %1\n%2").arg(id, LiveWords::failure(f, kBuoyService)));
        });
}
