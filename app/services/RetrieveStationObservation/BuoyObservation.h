#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

/**
 * A buoy's or coastal station's observation, in NDBC's own units. Every value is optional:
 * a station that does not measure it, or missed it ("MM"), leaves it empty, never 0.
 */
struct BuoyObservation
{
    QString stationId;
    QDateTime time;                         // UTC
    std::optional<double> windDirection;    // degrees true, where the wind comes from
    std::optional<double> windSpeed;        // m/s
    std::optional<double> windGust;         // m/s
    std::optional<double> waveHeight;       // significant, m
    std::optional<double> dominantPeriod;   // s
    std::optional<double> averagePeriod;    // s
    std::optional<double> waveDirection;    // degrees true, where the waves come from
    std::optional<double> pressure;         // sea level, hPa
    std::optional<double> pressureTendency; // over three hours, hPa
    std::optional<double> airTemperature;   // °C
    std::optional<double> waterTemperature; // °C
    std::optional<double> dewPoint;         // °C
    std::optional<double> visibility;       // nautical miles
    std::optional<double> waterLevel;       // ft above MLLW

    /** True when nothing but the time was measured. */
    [[nodiscard]] bool empty() const
    {
        return !windDirection && !windSpeed && !windGust && !waveHeight && !dominantPeriod &&
               !averagePeriod && !waveDirection && !pressure && !pressureTendency &&
               !airTemperature && !waterTemperature && !dewPoint && !visibility && !waterLevel;
    }
};
