#pragma once

#include "http/Http.h"
#include "places/Places.h"

#include <string_view>

namespace marlune::tide {

/**
 * GET /api/v1/place?lat=&lon=: the nearest populated place as {"name", "region", "country",
 * "lat", "lon", "distance_km"}; 400 for a missing or impossible position, 404 when no place
 * lies within Places::maxDistanceKm, 503 when the server has no place names.
 */
[[nodiscard]] Response placeResponse(std::string_view query, const Places *places);

} // namespace marlune::tide
