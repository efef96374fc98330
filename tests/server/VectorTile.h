#pragma once
// A reader of Mapbox Vector Tiles written for the tests from the format's published
// protobuf schema, sharing nothing with the code that writes or serves them.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace marlune::tide::test {

struct TilePoint
{
    double x;
    double y;
};

struct TileFeature
{
    int type = 0;                              // 1 point, 2 line, 3 polygon
    std::vector<std::vector<TilePoint>> parts; // rings or lines, in tile units
};

struct TileLayer
{
    std::string name;
    unsigned extent = 4096;
    std::vector<TileFeature> features;
};

/** Inflates gzip bytes; empty on a broken stream. */
[[nodiscard]] std::string gunzip(std::string_view gz);

/** Decodes an uncompressed tile; throws std::runtime_error on malformed bytes. */
[[nodiscard]] std::vector<TileLayer> decodeTile(std::string_view pbf);

/** Even-odd test against every ring of a layer's polygons. */
[[nodiscard]] bool insidePolygons(const TileLayer &layer, TilePoint p);

} // namespace marlune::tide::test
