// The basemap tiles as the server answers them: addresses, headers, and what the built
// tile set holds where the coast is known.
#include "HarmonicsFixture.h"
#include "VectorTile.h"
#include "http/Service.h"
#include "tiles/MbTiles.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <numbers>
#include <sqlite3.h>
#include <unistd.h>

namespace marlune::tide {
namespace {

using test::TilePoint;

// The tile set is opened on the first call and then shared by every test that asks through it. If
// the constructor throws, the static stays uninitialised, so that test fails and the next call
// tries again.
const MbTiles &basemap()
{
    static const MbTiles tiles(MARLUNE_BASEMAP_FILE);
    return tiles;
}

// Taking the address of `basemap()` here finishes that static before this one, and statics are
// destroyed in reverse order, so the pointer held for the service stays good until the service is
// gone.
const Service &service()
{
    static const Service s(test::harmonics(), {}, {}, &basemap());
    return s;
}

// Calls the handler directly, with no socket or child process, so what the tests see is the
// response before anything is written to a connection.
Response get(const std::string &target)
{
    return service().handle({"GET", target, {}});
}

// The name must match exactly, case included, and the first match wins. An absent header gives an
// empty string, so tests that need a header to exist check that the result is not empty.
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
    // There are 2^z tiles along each axis. For 48.540, -123.030 at zoom 12, tx is 56.97 / 360 *
    // 4096 = 648.19 and ty is about 1414.60, so the point lies in tile 648/1414, 0.19 of the way
    // across and 0.60 of the way down.
    const double n = std::ldexp(1.0, z);
    const double phi = lat * std::numbers::pi / 180;
    const double tx = (lon + 180) / 360 * n;
    const double ty = (1 - std::asinh(std::tan(phi)) / std::numbers::pi) / 2 * n;
    // Nothing is clamped: a place outside tile x/y gives a negative coordinate or one beyond
    // `extent`, so the caller must pass the tile that holds the place.
    return {(tx - x) * extent, (ty - y) * extent};
}

// The pointer refers into `layers`, so the caller has to keep the decoded vector in a variable for
// as long as it uses the result. Null means the tile has no layer of that name.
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
    // The body is still compressed at this point, as the Content-Encoding above says, so it must
    // be unzipped before decoding.
    const auto layers = test::decodeTile(test::gunzip(r.body));

    const auto *land = findLayer(layers, "land");
    const auto *coast = findLayer(layers, "coastline");
    // These two are ASSERTs because both pointers are dereferenced below; an EXPECT would carry on
    // into a null pointer.
    ASSERT_TRUE(land);
    ASSERT_TRUE(coast);
    EXPECT_GT(land->features.size(), 0u);
    // In the vector tile format geometry type 3 is a polygon and type 2, checked for the coastline
    // below, is a line.
    for (const auto &f : land->features)
        EXPECT_EQ(f.type, 3);
    ASSERT_GT(coast->features.size(), 0u);
    for (const auto &f : coast->features)
        EXPECT_EQ(f.type, 2);

    // Inland a kilometre west of the town, and mid-channel towards Shaw Island.
    EXPECT_TRUE(test::insidePolygons(*land, inTile(48.540, -123.030, 12, 648, 1414, land->extent)));
    // This point has tx 648.76 and ty about 1414.26, so it falls in the same tile as the inland
    // one. One decoded layer has to tell the two apart.
    EXPECT_FALSE(
        test::insidePolygons(*land, inTile(48.560, -122.980, 12, 648, 1414, land->extent)));
}

// One place with the zoom to look at and the expected answer; `name` only serves the failure
// message.
struct Place
{
    const char *name;
    int z;
    double lat;
    double lon;
    bool land;
};

class LandOrWater : public ::testing::TestWithParam<Place>
{
};

// Every zoom band and every region box: the tile holding a place knows whether it is land.
TEST_P(LandOrWater, AsTheChartSays)
{
    const Place &p = GetParam();
    const double n = std::ldexp(1.0, p.z);
    // The cast drops the fraction, which equals rounding down because the values are not negative
    // for longitudes from -180 up. Kansas at zoom 2 gives x = 82 / 360 * 4 = 0.91 and y of about
    // 1.54, hence tile 2/0/1.
    const int x = int((p.lon + 180) / 360 * n);
    const int y =
        int((1 - std::asinh(std::tan(p.lat * std::numbers::pi / 180)) / std::numbers::pi) / 2 * n);
    const Response r = get("/tiles/" + std::to_string(p.z) + "/" + std::to_string(x) + "/" +
                           std::to_string(y) + ".pbf");
    // 204 is accepted because a tile with nothing in it is a valid answer for open water. For a
    // place on land it still fails at the final comparison.
    ASSERT_TRUE(r.status == 200 || r.status == 204) << r.status;
    // Stays false for a 204 and for a tile without a land layer, so both count as water.
    bool inside = false;
    if (r.status == 200) {
        const auto layers = test::decodeTile(test::gunzip(r.body));
        if (const auto *land = findLayer(layers, "land"))
            inside = test::insidePolygons(*land, inTile(p.lat, p.lon, p.z, x, y, land->extent));
    }
    EXPECT_EQ(inside, p.land) << p.name << " at zoom " << p.z;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Tiles, LandOrWater, ::testing::Values(
    Place{"Kansas", 2, 38.5, -98.0, true},
    Place{"North Atlantic", 2, 35.0, -45.0, false},
    Place{"central Florida", 4, 28.0, -81.5, true},
    Place{"Gulf of Mexico", 4, 25.0, -90.0, false},
    Place{"Long Island", 6, 40.8, -73.1, true},
    Place{"Long Island Sound", 6, 41.1, -72.9, false},
    Place{"Brooklyn", 8, 40.65, -73.95, true},
    Place{"Lower New York Bay", 8, 40.52, -74.05, false},
    Place{"Bainbridge Island", 9, 47.63, -122.53, true},
    Place{"Puget Sound", 9, 47.70, -122.43, false},
    Place{"Hawaii, the Big Island", 9, 19.6, -155.5, true},
    Place{"Alenuihaha Channel", 9, 20.4, -156.1, false},
    Place{"Attu Island, west of the antimeridian", 9, 52.85, 173.0, true},
    Place{"Bering Sea", 9, 55.0, 175.0, false},
    Place{"Manhattan", 11, 40.78, -73.97, true},
    Place{"Upper New York Bay", 11, 40.66, -74.055, false},
    Place{"Adak Island, the Aleutians", 12, 51.75, -176.60, true},
    Place{"off Adak", 12, 51.95, -176.55, false},
    Place{"Anchorage", 11, 61.217, -149.89, true},
    Place{"Knik Arm", 11, 61.25, -149.95, false},
    Place{"Oklahoma, far inland", 12, 34.42, -97.90, true},
    Place{"Kansas, far inland", 10, 38.5, -98.0, true},
    Place{"Gulf of Mexico, far offshore", 12, 25.5, -90.0, false},
    Place{"Caguas, Puerto Rico", 12, 18.23, -66.04, true},
    Place{"Caribbean south of Puerto Rico", 12, 17.7, -66.3, false},
    Place{"St. Thomas", 12, 18.34, -64.93, true},
    Place{"off St. Thomas", 12, 18.30, -64.95, false},
    Place{"Guam", 12, 13.45, 144.78, true},
    Place{"Philippine Sea off Guam", 12, 13.45, 144.55, false}));
// clang-format on

/** Twice the surveyor's area of a closed ring, in tile units with y down. */
double doubledArea(const std::vector<TilePoint> &ring)
{
    // The shoelace sum. It relies on the last point repeating the first, so no edge is added to
    // close the ring. The square (0,0), (10,0), (10,10), (0,10), (0,0) gives 100 + 100 = 200,
    // twice its area; the same square walked the other way gives -200. Positive therefore means
    // clockwise on screen, as y points down.
    double sum = 0;
    for (std::size_t i = 0; i + 1 < ring.size(); ++i)
        sum += ring[i].x * ring[i + 1].y - ring[i + 1].x * ring[i].y;
    return sum;
}

/** Whether most of a ring's points lie inside another (a shared edge point may fall either way). */
bool ringWithin(const std::vector<TilePoint> &ring, const std::vector<TilePoint> &outer)
{
    // `insidePolygons` takes a layer, so the outer ring is wrapped as the only part of a single
    // polygon feature.
    const test::TileLayer one{"", 4096, {{3, {outer}}}};
    int in = 0, tried = 0;
    // Samples a handful of points, since testing every point of a long coastline ring would be
    // slow. A ring of 70 points has step 10 and tests 7 of them. The minimum step of 1 matters for
    // rings under 7 points, where the division gives 0 and the loop would never advance. The
    // repeated closing point is skipped.
    for (std::size_t i = 0; i + 1 < ring.size(); i += std::max<std::size_t>(1, ring.size() / 7)) {
        in += test::insidePolygons(one, ring[i]);
        ++tried;
    }
    // A strict majority: 4 of 7 passes (8 > 7), 3 of 7 does not, and neither does a tie such as 2
    // of 4.
    return 2 * in > tried;
}

/** Why a polygon breaks the format's rule (an exterior ring of positive area, then its holes,
 *  of negative area, and no ring of about no area), or empty. */
std::string breaksWindingRule(const test::TileFeature &f)
{
    // The latest ring of positive area. Holes belong to the exterior before them, so each negative
    // ring is tested against this one; it is null until the first exterior is met.
    const std::vector<TilePoint> *exterior = nullptr;
    for (const auto &ring : f.parts) {
        const double a = doubledArea(ring);
        // A closed triangle already takes 4 points. `a` is twice the area, so the limit of 2 means
        // one square tile unit. Testing this first also guarantees that `a` is not zero when its
        // sign decides the ring's role below.
        if (ring.size() < 4 || std::abs(a) <= 2)
            return "a ring of " + std::to_string(ring.size()) + " points and area " +
                   std::to_string(a / 2);
        // A further positive ring starts a new polygon of the same feature, and later holes are
        // measured against it.
        if (a > 0)
            exterior = &ring;
        else if (!exterior)
            return "a first ring of area " + std::to_string(a / 2);
        else if (!ringWithin(ring, *exterior))
            return "a hole outside its exterior";
    }
    return {};
}

// Every tile of every zoom: renderers that keep the winding rule read land as land.
TEST(Tiles, EveryPolygonKeepsTheWindingRule)
{
    // Reads the file through SQLite rather than the service, because this walks the rows that
    // exist instead of asking for addresses. Read-only, so the test cannot alter or create the
    // file.
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(MARLUNE_BASEMAP_FILE, &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt *rows = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db,
                                 "SELECT zoom_level, tile_column, tile_row, tile_data FROM tiles",
                                 -1, &rows, nullptr),
              SQLITE_OK);
    std::map<int, int> tilesAtZoom;
    int polygons = 0, broken = 0;
    std::string examples;
    while (sqlite3_step(rows) == SQLITE_ROW) {
        const int z = sqlite3_column_int(rows, 0);
        // The view points at SQLite's own memory, valid only until the next step or finalize, so
        // the tile is unzipped within this pass. The length is passed because compressed data may
        // contain zero bytes.
        const std::string_view gz(static_cast<const char *>(sqlite3_column_blob(rows, 3)),
                                  std::size_t(sqlite3_column_bytes(rows, 3)));
        ++tilesAtZoom[z];
        for (const auto &layer : test::decodeTile(test::gunzip(gz))) {
            for (const auto &f : layer.features) {
                if (f.type != 3)
                    continue;
                ++polygons;
                const std::string why = breaksWindingRule(f);
                if (why.empty())
                    continue;
                // Every broken polygon is counted, but only the first five are described, to keep
                // the failure message readable. The third number is the stored row, which counts
                // from the south: row 2681 at zoom 12 is y = 4095 - 2681 = 1414.
                if (++broken <= 5)
                    examples += " " + std::to_string(z) + "/" +
                                std::to_string(sqlite3_column_int(rows, 1)) + "/" +
                                std::to_string(sqlite3_column_int(rows, 2)) + " " + layer.name +
                                ": " + why + ";";
            }
        }
    }
    sqlite3_finalize(rows);
    sqlite3_close(db);
    // This and the polygon count keep the last check from passing on nothing: with no rows read,
    // `broken` would be 0 as well.
    EXPECT_EQ(tilesAtZoom.size(), 13u); // zooms 0 to 12
    EXPECT_GT(polygons, 100000);
    EXPECT_EQ(broken, 0) << "of " << polygons << " polygons, e.g. (z/column/row)" << examples;
}

TEST(Tiles, HeadersAllowLongCachingAndAnEtagPerTile)
{
    const Response a = get("/tiles/12/648/1414.pbf");
    const Response again = get("/tiles/12/648/1414.pbf");
    const Response b = get("/tiles/12/648/1415.pbf");
    ASSERT_EQ(a.status, 200);
    ASSERT_EQ(b.status, 200);
    EXPECT_NE(header(a, "Cache-Control").find("max-age="), std::string::npos);
    // Takes the number after the first '=', and `stol` stops at the first character that is not a
    // digit. The value is in seconds, so the least accepted is one day.
    EXPECT_GE(
        std::stol(header(a, "Cache-Control").substr(header(a, "Cache-Control").find('=') + 1)),
        86400);
    EXPECT_EQ(header(a, "Access-Control-Allow-Origin"), "*");
    const std::string etag = header(a, "ETag");
    // Two quotes and at least one character between them. It is an ASSERT because `front` and
    // `back` must not be called on an empty string.
    ASSERT_GE(etag.size(), 3u);
    EXPECT_EQ(etag.front(), '"');
    EXPECT_EQ(etag.back(), '"');
    EXPECT_EQ(header(again, "ETag"), etag);
    EXPECT_NE(header(b, "ETag"), etag);
}

// The addresses follow from the places by the slippy-map formulas: 90W at zoom 10 is column 90 /
// 360 * 1024 = 256, and 25.5N is row 436.
struct Ocean
{
    const char *where;
    std::string target;
};

class OpenOcean : public ::testing::TestWithParam<Ocean>
{
};

// The address is valid but has no tile, which is neither an error nor a 404. The answer still
// carries Cache-Control, so that clients can remember the emptiness too.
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

// Malformed and out-of-range addresses get the same answer. At zoom 12 the columns and rows run
// from 0 to 4095, so 4096 is the first one refused.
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
                                           "/tiles/1/-1/0.pbf",    // negative column
                                           "/tiles/1/0/-1.pbf",    // negative row
                                           "/tiles/1/+1/0.pbf",    // signed
                                           "/tiles/01/0/0.pbf",    // padded
                                           "/tiles/99999999999/0/0.pbf", "/tiles/1/a/0.pbf",
                                           "/tiles/1/0/0.png", "/tiles/1/0.pbf",
                                           "/tiles/1/0/0/0.pbf", "/tiles/.pbf", "/tiles/"));

/** A small tile set on disk: z8 tiles "solid" at 10/20 and "coast" at 11/20 (XYZ). */
class LeftOutTiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The name is fixed, so a file left by an interrupted run has to go first; otherwise
        // CREATE TABLE would fail on the existing tables.
        path_ = (std::filesystem::temp_directory_path() / "marlune-left-out.mbtiles").string();
        std::filesystem::remove(path_);
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
        // Rows are TMS: row = 2^z - 1 - y, so y 20 at zoom 8 is row 235.
        const char *sql =
            "CREATE TABLE metadata (name TEXT, value TEXT);"
            "CREATE TABLE tiles (zoom_level INTEGER, tile_column INTEGER, tile_row INTEGER,"
            " tile_data BLOB);"
            "INSERT INTO tiles VALUES (8, 10, 235, 'solid'), (8, 11, 235, 'coast');"
            "CREATE TABLE filled_tile (tile_data BLOB);"
            "INSERT INTO filled_tile VALUES (CAST('solid' AS BLOB));"
            "UPDATE tiles SET tile_data = CAST(tile_data AS BLOB);"
            "INSERT INTO metadata VALUES ('marlune:filled_from', '8');";
        // One call runs all the statements in order. The tile texts are cast to blobs before the
        // file is closed, so they are stored with the same type as the sample in `filled_tile`.
        ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db);
        sqlite3_close(db);
    }
    // Runs even when an assertion in the test or in SetUp has failed, so the file does not stay
    // behind.
    void TearDown() override { std::filesystem::remove(path_); }

    std::string path_;
};

TEST_F(LeftOutTiles, AreFoundThroughTheNearestStoredAncestor)
{
    // Each zoom step up halves x and y. 9/21/41 leads to 8/10/20; 12/175/335 is divided by 16 and
    // leads there too; 9/22/40 leads to the coast tile 8/11/20; and 9/0/0 leads to 8/0/0, which is
    // not stored.
    const MbTiles tiles(path_);
    const auto at = [&](int z, int x, int y) { return tiles.tile({z, x, y}); };
    EXPECT_EQ(at(8, 10, 20), "solid");
    EXPECT_EQ(at(9, 21, 41), "solid");    // a child of the solid tile
    EXPECT_EQ(at(12, 175, 335), "solid"); // a great-great-grandchild
    EXPECT_EQ(at(9, 22, 40), "");         // under the coast tile: nothing there
    EXPECT_EQ(at(9, 0, 0), std::nullopt); // under no stored tile
    // A gap at zoom 8 itself: only columns 10 and 11 are stored, and there is no shallower tile to
    // answer for it.
    EXPECT_EQ(at(8, 12, 20), std::nullopt);
}

TEST_F(LeftOutTiles, AreNotGuessedWithoutTheFilledTile)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
    // The table is dropped before `MbTiles` opens the file, so the set is seen without it from the
    // start. The address under the solid tile then has no answer, while the stored tile itself is
    // still returned.
    ASSERT_EQ(sqlite3_exec(db, "DROP TABLE filled_tile", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    const MbTiles tiles(path_);
    EXPECT_EQ(tiles.tile({9, 21, 41}), std::nullopt);
    EXPECT_EQ(tiles.tile({8, 10, 20}), "solid");
}

// The address is the one that gives 200 with a basemap, so the 404 comes from the absent tile set
// and not from the address.
TEST(Tiles, WithoutABasemapTilesAreNotFoundAndPredictionsStillServed)
{
    const Service bare(test::harmonics());
    const Response tile = bare.handle({"GET", "/tiles/12/648/1414.pbf", {}});
    EXPECT_EQ(tile.status, 404);
    EXPECT_NE(tile.body.find("basemap"), std::string::npos) << tile.body;
    EXPECT_EQ(bare.handle({"GET", "/health", {}}).status, 200);
}

TEST(Tiles, AFileThatIsNoTileSetIsRefusedByName)
{
    const auto dir = std::filesystem::temp_directory_path();
    const auto text = dir / "marlune-not-tiles.mbtiles";
    // The temporary stream is destroyed at the end of this statement, so the text is flushed and
    // the file closed before it is opened as a tile set.
    std::ofstream(text) << "not a database\n";
    for (const auto &path : {(dir / "marlune-missing.mbtiles").string(), text.string()}) {
        try {
            const MbTiles tiles(path);
            // Records a failure without leaving the test, so the other path is still tried and the
            // file still removed.
            ADD_FAILURE() << path << " opened";
        } catch (const std::runtime_error &e) {
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        }
    }
    std::filesystem::remove(text);
}

// A `tiles` that is a view without end (what a hostile or broken file may hold) stops the
// opening within a few seconds with the file's name, rather than holding the start for ever.
TEST(Tiles, ATileSetThatNeverEndsIsRefusedInBoundedTime)
{
    // The process id keeps test runs going on at the same time from sharing one file.
    const auto path = (std::filesystem::temp_directory_path() /
                       ("marlune-endless-" + std::to_string(::getpid()) + ".mbtiles"))
                          .string();
    std::filesystem::remove(path);
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // The recursion has no limit, but creating a view does not run its query, so this returns at
    // once. Only a reader of `tiles` meets the endless rows.
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE VIEW tiles AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
                           "SELECT i + 1 FROM n) SELECT i AS zoom_level, 0 AS tile_column, 0 AS "
                           "tile_row, x'00' AS tile_data FROM n",
                           nullptr, nullptr, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_close(db);
    try {
        const MbTiles tiles(path);
        ADD_FAILURE() << "an endless tile set opened";
    } catch (const std::runtime_error &e) {
        // Matching the reason as well as the path shows that the time limit stopped it, not some
        // other objection to the file.
        EXPECT_NE(std::string(e.what()).find(path + ": reading it takes too long"),
                  std::string::npos)
            << e.what();
    }
    std::filesystem::remove(path);
}

} // namespace
} // namespace marlune::tide
