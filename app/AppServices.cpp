/*
 * Builds the services once from the settings, each a child of this object, with the prediction and
 * live-water clients sharing one network manager and one tide server.
 */
#include "AppServices.h"

#include "platform/PositionSources.h"
#include "services/DisplayPrefs.h"
#include "services/TideServer.h"
#include "services/getmarlune/Getmarlune.h"
#include "services/live/LiveWater.h"

#include <QNetworkAccessManager>

// Members are built in the header's declaration order, so the network manager and tide server must
// stay declared before the clients that receive them.
AppServices::AppServices(const Settings &settings, QObject *parent)
    : QObject(parent), m_network(new QNetworkAccessManager(this)),
      m_tideServer(new TideServer(settings.tideServer, settings.tideServerProgram, this)),
      m_tideFeed(new Getmarlune(m_network, m_tideServer, this)),
      m_displayPrefs(new DisplayPrefs(settings.storageDir, this)),
      m_liveWater(new LiveWater(settings, m_network, m_tideServer, this)),
      m_positionSources([setting = settings.positionSource](QObject *parent) {
          // The leading :: picks the free function; the plain name would find this class's member.
          return ::createPositionSource(setting, parent);
      })
{
    m_network->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    m_network->setTransferTimeout(15000);
}

QGeoPositionInfoSource *AppServices::createPositionSource(QObject *parent) const
{
    return m_positionSources(parent);
}

void AppServices::setPositionSourceFactory(PositionSourceFactory factory)
{
    m_positionSources = std::move(factory);
}
