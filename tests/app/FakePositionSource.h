#pragma once

#include <QGeoPositionInfoSource>
#include <QTimer>

/**
 * A geolocation source that reports only when told; when @p denied, the user has
 * refused it and it says so with an access error on start.
 */
class FakePositionSource final : public QGeoPositionInfoSource
{
public:
    FakePositionSource(bool denied, QObject *parent)
        : QGeoPositionInfoSource(parent), m_denied(denied)
    {}

    void setUpdateInterval(int msec) override
    {
        QGeoPositionInfoSource::setUpdateInterval(msec);
        intervals.append(msec);
    }
    QGeoPositionInfo lastKnownPosition(bool = false) const override { return {}; }
    PositioningMethods supportedPositioningMethods() const override
    {
        return AllPositioningMethods;
    }
    int minimumUpdateInterval() const override { return 0; }
    Error error() const override { return m_error; }
    void startUpdates() override
    {
        if (!m_denied)
            return;
        QTimer::singleShot(0, this, [this] {
            m_error = AccessError;
            emit errorOccurred(AccessError);
        });
    }
    void stopUpdates() override {}
    void requestUpdate(int = 0) override {}

    /** A fix from the sensor. */
    void report(double lat, double lon)
    {
        emit positionUpdated(
            QGeoPositionInfo(QGeoCoordinate(lat, lon), QDateTime::currentDateTimeUtc()));
    }
    /** The sensor gives up. */
    void fail(Error error)
    {
        m_error = error;
        emit errorOccurred(error);
    }

    QList<int> intervals;

private:
    bool m_denied;
    Error m_error = NoError;
};
