#pragma once

#include "services/RetrieveStationObservation/BuoyObservation.h"
#include "services/live/LiveSource.h"

#include <QObject>
#include <QUrl>

/** One NDBC station's latest observation (its realtime2/ID.txt file). */
class RetrieveStationObservation final : public QObject
{
    Q_OBJECT

public:
    using Done = std::function<void(const BuoyObservation &, const QDateTime &fetchedAt)>;

    /** @p service: NDBC's address, "https://www.ndbc.noaa.gov". Neither is owned. */
    RetrieveStationObservation(LiveSource *source, QUrl service, QObject *parent = nullptr);

    /** @p stationId: NDBC's id, letters and digits ("46026", "FTPC1"); anything else fails. */
    void latest(QObject *context, const QString &stationId, Done done, LiveSource::Failed failed);
    [[nodiscard]] QUrl address(const QString &stationId) const;

private:
    LiveSource *m_source;
    QUrl m_service;
};
