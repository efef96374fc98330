#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace marlune::tide {

/** A rectangle in a tile, as parts of its side: 0 is the west or north edge, 1 the other. */
struct TileRect
{
    double left = 0, top = 0, right = 1, bottom = 1;
};

/**
 * A vector tile that holds `detail` and, inside `open` only, the land and shoreline of
 * `coarse`: the tile `levels` zooms up that holds this one, this one being column
 * `column` and row `row` of its 2^levels by 2^levels parts. Deeper than the world's
 * bands the basemap has detail only inside its boxes; beyond them this draws the world's
 * coarse shoreline rather than open water.
 *
 * Both tiles are Mapbox vector tiles, gzipped or not; `detail` may be empty. The answer is
 * not gzipped. Throws std::runtime_error when either cannot be read.
 */
std::string withCoarseFill(std::string_view detail, std::string_view coarse, int levels, int column,
                           int row, const std::vector<TileRect> &open);

} // namespace marlune::tide
