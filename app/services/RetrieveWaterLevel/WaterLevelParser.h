#pragma once

#include "services/RetrieveWaterLevel/WaterLevel.h"
#include "services/live/LiveFailure.h"

#include <QByteArray>

/**
 * The CO-OPS data API's JSON for product water_level in GMT: "metadata" (id, name) and
 * "data" rows {"t": "YYYY-MM-DD HH:MM", "v": "5.812", ...}, a row with an empty "v" being
 * a gap; or {"error": {"message": ...}}, which is the service saying it has no data here.
 */
[[nodiscard]] Parsed<WaterLevelSeries> parseWaterLevels(const QByteArray &json);
