// The basemap tiles as the server answers them: addresses, headers, and what the built
// tile set holds where the coast is known.
#include "HarmonicsFixture.h"
#include "VectorTile.h"
#include "http/Service.h"
#include "tiles/MbTiles.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <numbers>

namespace marlune::tide {
namespace {

using test::TilePoint;

const MbTiles &basemap()
{
    static const MbTiles tiles(MARLUNE_BASEMAP_FILE);
    return tiles;
}

const Service &service()
{
    static const Service s(test::harmonics(), {}, &basemap());
    return s;
}

Response get(const std::string &target)
{
    return service().handle({"GET", target, "127.0.0.1:8642"});
}

std::string header(const Response &r, std::string_view name)
{
    for (const auto &[k, v] : r.headers)
        if (k == name)
            return v;
    return {};
}

/** Where a place falls inside tile z/x/y, in tile units (the slippy-map formulas). */
TilePoint inTile(double lat, double lon, int z, int x, int y, unsigned extent)
{
    const double n = std::ldexp(1.0, z);
    const double phi = lat * std::numbers::pi / 180;
    const double tx = (lon + 180) / 360 * n;
    const double ty = (1 - std::asinh(std::tan(phi)) / std::numbers::pi) / 2 * n;
    return {(tx - x) * extent, (ty - y) * extent};
}

const test::TileLayer *findLayer(const std::vector<test::TileLayer> &layers, std::string_view name)
{
    for (const auto &l : layers)
        if (l.name == name)
            return &l;
    return nullptr;
}

// Friday Harbor, San Juan Island, at zoom 12: the town's tile, 12/648/1414.
TEST(Tiles, FridayHarborHasLandPolygonsAndCoastlineWithTheIslandOnLand)
{
    const Response r = get("/tiles/12/648/1414.pbf");
    ASSERT_EQ(r.status, 200) << r.body;
    EXPECT_EQ(r.contentType, "application/vnd.mapbox-vector-tile");
    EXPECT_EQ(header(r, "Content-Encoding"), "gzip");
    const auto layers = test::decodeTile(test::gunzip(r.body));

    const auto *land = findLayer(layers, "land");
    const auto *coast = findLayer(layers, "coastline");
    ASSERT_TRUE(land);
    ASSERT_TRUE(coast);
    EXPECT_GT(land->features.size(), 0u);
    for (const auto &f : land->features)
        EXPECT_EQ(f.type, 3);
    ASSERT_GT(coast->features.size(), 0u);
    for (const auto &f : coast->features)
        EXPECT_EQ(f.type, 2);

    // Inland a kilometre west of the town, and mid-channel towards Shaw Island.
    EXPECT_TRUE(test::insidePolygons(*land, inTile(48.540, -123.030, 12, 648, 1414, land->extent)));
    EXPECT_FALSE(
        test::insidePolygons(*land, inTile(48.560, -122.980, 12, 648, 1414, land->extent)));
}

TEST(Tiles, HeadersAllowLongCachingAndAnEtagPerTile)
{
    const Response a = get("/tiles/12/648/1414.pbf");
    const Response again = get("/tiles/12/648/1414.pbf");
    const Response b = get("/tiles/12/648/1415.pbf");
    ASSERT_EQ(a.status, 200);
    ASSERT_EQ(b.status, 200);
    EXPECT_NE(header(a, "Cache-Control").find("max-age="), std::string::npos);
    EXPECT_GE(
        std::stol(header(a, "Cache-Control").substr(header(a, "Cache-Control").find('=') + 1)),
        86400);
    EXPECT_EQ(header(a, "Access-Control-Allow-Origin"), "*");
    const std::string etag = header(a, "ETag");
    ASSERT_GE(etag.size(), 3u);
    EXPECT_EQ(etag.front(), '"');
    EXPECT_EQ(etag.back(), '"');
    EXPECT_EQ(header(again, "ETag"), etag);
    EXPECT_NE(header(b, "ETag"), etag);
}

struct Ocean
{
    const char *where;
    std::string target;
};

class OpenOcean : public ::testing::TestWithParam<Ocean>
{
};

TEST_P(OpenOcean, IsNoContent)
{
    const Response r = get(GetParam().target);
    EXPECT_EQ(r.status, 204) << GetParam().where;
    EXPECT_TRUE(r.body.empty());
    EXPECT_FALSE(header(r, "Cache-Control").empty());
}

INSTANTIATE_TEST_SUITE_P(Tiles, OpenOcean,
                         ::testing::Values(Ocean{"Gulf of Mexico, 25.5N 90W",
                                                 "/tiles/10/256/436.pbf"},
                                           Ocean{"off Oahu, 19N 158W", "/tiles/12/250/1827.pbf"},
                                           Ocean{"North Pacific, 35N 150W", "/tiles/5/2/12.pbf"}));

class BadAddress : public ::testing::TestWithParam<std::string>
{
};

TEST_P(BadAddress, IsBadRequestInPlainText)
{
    const Response r = get(GetParam());
    EXPECT_EQ(r.status, 400) << GetParam();
    EXPECT_EQ(r.contentType, "text/plain; charset=utf-8");
    EXPECT_FALSE(r.body.empty());
}

INSTANTIATE_TEST_SUITE_P(Tiles, BadAddress,
                         ::testing::Values("/tiles/13/0/0.pbf",    // beyond the deepest zoom
                                           "/tiles/12/4096/0.pbf", // x past the last column
                                           "/tiles/12/0/4096.pbf", // y past the last row
                                           "/tiles/1/2/0.pbf",     // ditto at a shallow zoom
                                           "/tiles/-1/0/0.pbf",    // negative
                                           "/tiles/1/+1/0.pbf",    // signed
                                           "/tiles/01/0/0.pbf",    // padded
                                           "/tiles/99999999999/0/0.pbf", "/tiles/1/a/0.pbf",
                                           "/tiles/1/0/0.png", "/tiles/1/0.pbf",
                                           "/tiles/1/0/0/0.pbf", "/tiles/.pbf", "/tiles/"));

TEST(Tiles, WithoutABasemapTilesAreNotFoundAndPredictionsStillServed)
{
    const Service bare(test::harmonics());
    const Response tile = bare.handle({"GET", "/tiles/12/648/1414.pbf", "127.0.0.1"});
    EXPECT_EQ(tile.status, 404);
    EXPECT_NE(tile.body.find("basemap"), std::string::npos) << tile.body;
    EXPECT_EQ(bare.handle({"GET", "/health", "127.0.0.1"}).status, 200);
}

TEST(Tiles, AFileThatIsNoTileSetIsRefusedByName)
{
    const auto dir = std::filesystem::temp_directory_path();
    const auto text = dir / "marlune-not-tiles.mbtiles";
    std::ofstream(text) << "not a database\n";
    for (const auto &path : {(dir / "marlune-missing.mbtiles").string(), text.string()}) {
        try {
            const MbTiles tiles(path);
            ADD_FAILURE() << path << " opened";
        } catch (const std::runtime_error &e) {
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        }
    }
    std::filesystem::remove(text);
}

} // namespace
} // namespace marlune::tide
