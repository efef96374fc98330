#pragma once

#include <QDateTime>
#include <QString>
#include <vector>

/** Observed water levels of one CO-OPS station, oldest first, on the datum and units asked. */
struct WaterLevelSeries
{
    struct Point
    {
        QDateTime time; // UTC
        double value = 0;
    };
    QString stationId;
    QString stationName;
    QString datum; // "MLLW"
    QString units; // "ft" or "m"
    std::vector<Point> points;
};
