#pragma once

#include <QPointF>
#include <cmath>
#include <numbers>

/** Spherical Web Mercator (EPSG:3857), the projection of the map's tiles. */
namespace WebMercator {

/** The sphere's radius in metres. */
inline constexpr double kRadius = 6378137.0;

/** x east and y north in metres for a position in decimal degrees. */
[[nodiscard]] inline QPointF fromGeographic(double lat, double lon)
{
    constexpr double toRad = std::numbers::pi / 180.0;
    return {kRadius * lon * toRad,
            kRadius * std::log(std::tan(std::numbers::pi / 4 + lat * toRad / 2))};
}

} // namespace WebMercator
