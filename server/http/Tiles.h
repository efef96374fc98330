#pragma once

#include "http/Http.h"
#include "tiles/MbTiles.h"

#include <string_view>

namespace marlune::tide {

/**
 * GET /tiles/{z}/{x}/{y}.pbf: a basemap tile as Mapbox Vector Tile bytes, 204 where
 * the basemap has nothing, 400 for an address outside the tile set. `tiles` may be null
 * (the server runs without a basemap): then every tile is 404.
 */
[[nodiscard]] Response tileResponse(std::string_view path, const MbTiles *tiles);

} // namespace marlune::tide
