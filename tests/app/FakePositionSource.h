#pragma once

#include <QGeoPositionInfoSource>
#include <QTimer>

/** A geolocation source that the user has refused: it reports an access error on start. */
class DeniedPositionSource final : public QGeoPositionInfoSource
{
public:
    using QGeoPositionInfoSource::QGeoPositionInfoSource;

    void setUpdateInterval(int msec) override
    {
        QGeoPositionInfoSource::setUpdateInterval(msec);
        intervals.append(msec);
    }
    QGeoPositionInfo lastKnownPosition(bool = false) const override { return {}; }
    PositioningMethods supportedPositioningMethods() const override { return AllPositioningMethods; }
    int minimumUpdateInterval() const override { return 0; }
    Error error() const override { return m_error; }
    void startUpdates() override
    {
        QTimer::singleShot(0, this, [this] {
            m_error = AccessError;
            emit errorOccurred(AccessError);
        });
    }
    void stopUpdates() override {}
    void requestUpdate(int = 0) override {}

    QList<int> intervals;

private:
    Error m_error = NoError;
};
