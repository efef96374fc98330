#pragma once

#include <QString>

class QGeoPositionInfoSource;
class QObject;

/**
 * The geolocation source that the position setting names: empty for the platform
 * default, "none" for none, "nmea-log:FILE" to replay an NMEA log at its own pace,
 * "nmea-serial:DEVICE" for an NMEA receiver, else a Qt Positioning plugin name.
 * Null when there is no such source.
 */
[[nodiscard]] QGeoPositionInfoSource *createPositionSource(const QString &setting, QObject *parent);
