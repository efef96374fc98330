/*
 * Turns the position setting into a Qt position source, trying the reserved word and the two
 * prefixes before treating the text as a plugin name, so those forms never reach the plugin
 * lookup.
 */
#include "platform/PositionSources.h"

#include <QFile>
#include <QGeoPositionInfoSource>
#include <QNmeaPositionInfoSource>

QGeoPositionInfoSource *createPositionSource(const QString &setting, QObject *parent)
{
    static const QString nmeaLog = QStringLiteral("nmea-log:");
    static const QString nmeaSerial = QStringLiteral("nmea-serial:");

    if (setting == QLatin1String("none"))
        return nullptr;
    if (setting.startsWith(nmeaLog)) {
        auto *source = new QNmeaPositionInfoSource(QNmeaPositionInfoSource::SimulationMode, parent);
        // The file is a child of the source, so deleting the source after a failed open frees it
        // too.
        auto *file = new QFile(setting.mid(nmeaLog.size()), source);
        if (!file->open(QIODevice::ReadOnly)) {
            delete source;
            return nullptr;
        }
        source->setDevice(file);
        return source;
    }
    if (setting.startsWith(nmeaSerial)) {
        // The setting nmea-serial:ttyUSB0 becomes the parameter value serial:ttyUSB0 for Qt's nmea
        // plugin.
        const QVariantMap parameters{{QStringLiteral("nmea.source"),
                                      QStringLiteral("serial:") + setting.mid(nmeaSerial.size())}};
        return QGeoPositionInfoSource::createSource(QStringLiteral("nmea"), parameters, parent);
    }
    if (!setting.isEmpty())
        return QGeoPositionInfoSource::createSource(setting, parent);
    return QGeoPositionInfoSource::createDefaultSource(parent);
}
