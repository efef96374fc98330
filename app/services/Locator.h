#pragma once

#include <QGeoPositionInfoSource>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QString>
#include <QTimer>
#include <functional>

/**
 * Where distances are measured from, and why: the location step of the home view
 * (the sensor when "AutoLocate" is exactly "true" and there is one, else the stored
 * position), the stored position standing in until a sensor's first fix, a position
 * set by hand, and the way back to the sensor. Each fix is stored as the last known
 * position. Talks to no view: the position goes to the sink it is given.
 */
class Locator final : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The app makes the one locator")
    Q_PROPERTY(Kind kind READ kind NOTIFY statusChanged)
    /** The stored position stands in while the sensor's first fix is awaited. */
    Q_PROPERTY(bool lookingForFix READ lookingForFix NOTIFY statusChanged)
    Q_PROPERTY(bool handSet READ handSet NOTIFY statusChanged)

public:
    enum Kind
    {
        Unknown,   ///< no position at all (the sensor is denied, or nothing read yet)
        Fix,       ///< the sensor's latest report
        LastKnown, ///< the stored position: an earlier fix
        Default,   ///< the stored position is still the shipped default
        HandSet,   ///< the user set the position
    };
    Q_ENUM(Kind)

    using SourceFactory = std::function<QGeoPositionInfoSource *(QObject *parent)>;
    using Sink = std::function<void(double lat, double lon)>;
    using Reduce = double (*)(double);

    /** First and later report intervals of the sensor, in milliseconds. */
    static constexpr int firstInterval = 100;
    static constexpr int laterInterval = 600000;

    /**
     * @p sources makes the sensor (null: none); @p sink receives each position,
     * reduced by @p reduce; preferences live in @p storageDir.
     */
    Locator(QString storageDir, SourceFactory sources, Sink sink, Reduce reduce,
            QObject *parent = nullptr);

    [[nodiscard]] Kind kind() const { return m_kind; }
    [[nodiscard]] bool handSet() const { return m_kind == HandSet; }
    [[nodiscard]] bool lookingForFix() const { return m_waitingForFix; }
    /** Whether @p lat, @p lon is the shipped default that the locator last gave: no fix of
     * anyone's. */
    [[nodiscard]] bool isStandIn(double lat, double lon) const
    {
        return m_kind == Default && lat == m_lat && lon == m_lon;
    }
    [[nodiscard]] QGeoPositionInfoSource *source() const { return m_source; }

    /** The location step with the stored "AutoLocate" value (empty when missing). */
    void locate(const QString &autoLocate);
    /** Distances from here from now on, also after a restart; the sensor stops. */
    Q_INVOKABLE void setByHand(double lat, double lon);
    /** Back to the sensor, also after a restart. */
    Q_INVOKABLE void useSensor();

signals:
    void statusChanged();
    /** The user has denied the app the sensor. */
    void denied();

private:
    void useStored();
    void onPosition(const QGeoPositionInfo &info);
    void onError(QGeoPositionInfoSource::Error error);
    void stopSensor();
    void show(Kind kind, double lat, double lon);

    QString m_storageDir;
    SourceFactory m_sources;
    Sink m_sink;
    Reduce m_reduce;
    QPointer<QGeoPositionInfoSource> m_source;
    Kind m_kind = Unknown;
    bool m_waitingForFix = false;
    double m_lat = 0;
    double m_lon = 0;
};
