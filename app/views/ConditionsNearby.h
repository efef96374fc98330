#pragma once

#include "services/getmarlune/TideQuery.h"
#include "services/live/LiveFailure.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QTimer>
#include <optional>

class LiveWater;
class QNetworkAccessManager;
class QNetworkReply;
class StationNow;
class TideServer;
struct NearbyBuoy;
struct WaterLevelSeries;

/**
 * The detail view's "Conditions nearby": the nearest buoy within 50 nm and its latest
 * observation, and at a CO-OPS water-level station the level observed last against the
 * prediction for that moment. Asked when the view opens and each minute while shown (the
 * sources' caches keep that from reaching them more often than they update); a failure
 * keeps what was shown before and says why beside it.
 */
class ConditionsNearby final : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the detail view's C++ side")
    /** "Buoy 46026 SAN FRANCISCO, 17.7 nm WSW · 38 min ago"; empty before the first. */
    Q_PROPERTY(QString buoy READ buoy NOTIFY changed)
    Q_PROPERTY(QString observation READ observation NOTIFY changed)
    /** "Observed 5.8 ft at 10:42 AM, 0.4 ft above predicted"; empty where there is none. */
    Q_PROPERTY(QString waterLevel READ waterLevel NOTIFY changed)
    /** Why something is missing, or that it is being looked for; empty when all is there. */
    Q_PROPERTY(QString status READ status NOTIFY changed)

public:
    static constexpr int radiusNm = 50;

    ConditionsNearby(LiveWater *live, QNetworkAccessManager *network, TideServer *server,
                     StationNow *now, QObject *parent = nullptr);

    /** Starts for @p station at (@p lat, @p lon), now and each minute after. */
    void start(const QString &station, double lat, double lon);
    void stop();
    /** Asks again (each minute, and Retry). */
    Q_INVOKABLE void refresh();

    [[nodiscard]] QString buoy() const { return m_buoyText; }
    [[nodiscard]] QString observation() const { return m_observationText; }
    [[nodiscard]] QString waterLevel() const { return m_waterLevelText; }
    [[nodiscard]] QString status() const;

signals:
    void changed();

private:
    void showBuoys(const std::vector<NearbyBuoy> &buoys);
    void askWaterLevels();
    void compare(const WaterLevelSeries &series);
    void describeBuoy();

    LiveWater *m_live;
    QNetworkAccessManager *m_network;
    TideServer *m_server;
    StationNow *m_now;
    QString m_station;
    double m_lat = 0;
    double m_lon = 0;
    QTimer m_minute;
    /** The nearest buoy last found, kept through later failures. */
    QString m_buoyId;
    QString m_buoyName;
    double m_buoyNm = 0;
    double m_buoyBearing = 0;
    QDateTime m_observedAt;
    QString m_buoyText;
    QString m_observationText;
    QString m_buoyStatus;
    QString m_waterLevelText;
    QString m_waterLevelStatus;
    QString m_askedLevelsFor;
    QPointer<QNetworkReply> m_predicted;
};
