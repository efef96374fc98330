#pragma once

#include "Settings.h"

#include <QObject>
#include <functional>

class DisplayPrefs;
class Getmarlune;
class LiveWater;
class QGeoPositionInfoSource;
class QNetworkAccessManager;
class TideServer;

/**
 * The services that main builds once and hands to the application object: the one
 * configured network access, where the tide server is, the prediction client and the
 * making of geolocation sources.
 */
class AppServices final : public QObject
{
    Q_OBJECT

public:
    using PositionSourceFactory = std::function<QGeoPositionInfoSource *(QObject *parent)>;

    explicit AppServices(const Settings &settings, QObject *parent = nullptr);

    [[nodiscard]] QNetworkAccessManager *network() const { return m_network; }
    /** The bundled tide server (setting "local") or the setting's host. */
    [[nodiscard]] TideServer *tideServer() const { return m_tideServer; }
    /** The client of the tide server's prediction query. */
    [[nodiscard]] Getmarlune *tideFeed() const { return m_tideFeed; }
    /** The clients of the public services that tell what the water is doing. */
    [[nodiscard]] LiveWater *liveWater() const { return m_liveWater; }
    /** Units, datum and clock, as stored in the preferences. */
    [[nodiscard]] DisplayPrefs *displayPrefs() const { return m_displayPrefs; }
    /** A new geolocation source owned by @p parent, as the setting names it; null for none. */
    [[nodiscard]] QGeoPositionInfoSource *createPositionSource(QObject *parent) const;
    /** Replaces how geolocation sources are made (tests). */
    void setPositionSourceFactory(PositionSourceFactory factory);

private:
    QNetworkAccessManager *m_network;
    TideServer *m_tideServer;
    Getmarlune *m_tideFeed;
    DisplayPrefs *m_displayPrefs;
    LiveWater *m_liveWater;
    PositionSourceFactory m_positionSources;
};
