// A deep tile that reaches beyond the detailed boxes: the coarse tile above, scaled up,
// fills only what the boxes leave out, and the detail stays as it was.
#include "tiles/CoarseFill.h"

#include "VectorTile.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <stdexcept>

namespace marlune::tide {
namespace {

using test::TilePoint;

// A small writer of the format, for fixtures: varints, fields, geometry commands.
void varint(std::string &out, std::uint64_t v)
{
    for (; v >= 0x80; v >>= 7)
        out.push_back(char(v | 0x80));
    out.push_back(char(v));
}

void bytesField(std::string &out, unsigned number, const std::string &bytes)
{
    varint(out, (number << 3) | 2);
    varint(out, bytes.size());
    out += bytes;
}

void numberField(std::string &out, unsigned number, std::uint64_t v)
{
    varint(out, number << 3);
    varint(out, v);
}

std::uint64_t zz(int v)
{
    return (std::uint64_t(std::uint32_t(v)) << 1) ^ std::uint64_t(std::int64_t(v) >> 63);
}

/** One feature: a closed ring (type 3) or a line (type 2) through the points given. */
std::string feature(int type, const std::vector<std::pair<int, int>> &points)
{
    std::string g;
    int x = 0, y = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i == 0)
            varint(g, 9);
        if (i == 1)
            varint(g, 2 | ((points.size() - 1) << 3));
        varint(g, zz(points[i].first - x));
        varint(g, zz(points[i].second - y));
        x = points[i].first;
        y = points[i].second;
    }
    if (type == 3)
        varint(g, 15);
    std::string f;
    numberField(f, 3, type);
    bytesField(f, 4, g);
    return f;
}

std::string layer(const std::string &name, const std::vector<std::string> &features)
{
    std::string l;
    numberField(l, 15, 2);
    bytesField(l, 1, name);
    for (const auto &f : features)
        bytesField(l, 2, f);
    numberField(l, 5, 1024);
    return l;
}

std::string tile(const std::vector<std::string> &layers)
{
    std::string t;
    for (const auto &l : layers)
        bytesField(t, 3, l);
    return t;
}

const test::TileLayer *find(const std::vector<test::TileLayer> &layers, const std::string &name)
{
    for (const auto &l : layers)
        if (l.name == name)
            return &l;
    return nullptr;
}

// The coarse tile: land over all of it (clockwise in tile units, y down), and a shoreline
// across it a quarter of the way down.
const std::string coarse =
    tile({layer("land", {feature(3, {{0, 0}, {1024, 0}, {1024, 1024}, {0, 1024}})}),
          layer("coastline", {feature(2, {{0, 256}, {1024, 256}})})});

// This tile is the north-east quarter of the coarse one; a box covers its east half, where
// the detail holds one small island and water round it.
const std::string detail =
    tile({layer("land", {feature(3, {{700, 100}, {800, 100}, {800, 200}, {700, 200}})})});
const std::vector<TileRect> westHalf{{0, 0, 0.5, 1}};

TEST(CoarseFill, FillsOnlyWhatTheBoxesLeaveOutAndKeepsTheDetail)
{
    const auto layers = test::decodeTile(withCoarseFill(detail, coarse, 1, 1, 0, westHalf));
    const auto *land = find(layers, "land");
    ASSERT_TRUE(land);
    EXPECT_EQ(land->extent, 1024u);
    EXPECT_TRUE(test::insidePolygons(*land, TilePoint{200, 500}));  // beyond the box: coarse
    EXPECT_TRUE(test::insidePolygons(*land, TilePoint{500, 1000})); // up to the box's edge
    EXPECT_TRUE(test::insidePolygons(*land, TilePoint{750, 150}));  // the island
    EXPECT_FALSE(test::insidePolygons(*land, TilePoint{900, 700})); // the box's water stays
    EXPECT_FALSE(test::insidePolygons(*land, TilePoint{530, 500}));

    // The coarse shoreline at a quarter of its tile is half way down this one, to the box.
    const auto *coast = find(layers, "coastline");
    ASSERT_TRUE(coast);
    ASSERT_EQ(coast->features.size(), 1u);
    const auto &line = coast->features.front().parts.at(0);
    ASSERT_EQ(line.size(), 2u);
    EXPECT_DOUBLE_EQ(line.front().x, 0);
    EXPECT_DOUBLE_EQ(line.front().y, 512);
    EXPECT_DOUBLE_EQ(line.back().x, 512);
    EXPECT_DOUBLE_EQ(line.back().y, 512);
}

TEST(CoarseFill, WithoutDetailTheCoarseTileIsScaledUpWhole)
{
    // Two zooms deeper, the second column of the first row: a sixteenth of the coarse tile,
    // the shoreline crossing it at y = (256 - 0) * 4 = 1024, its southern edge.
    const auto layers = test::decodeTile(withCoarseFill("", coarse, 2, 1, 0, {{0, 0, 1, 1}}));
    const auto *land = find(layers, "land");
    ASSERT_TRUE(land);
    EXPECT_TRUE(test::insidePolygons(*land, TilePoint{10, 10}));
    EXPECT_TRUE(test::insidePolygons(*land, TilePoint{1014, 1014}));
    // A tile below the coarse shoreline's row of the next quarter: the line falls outside.
    const auto lower = test::decodeTile(withCoarseFill("", coarse, 2, 0, 2, {{0, 0, 1, 1}}));
    EXPECT_FALSE(find(lower, "coastline"));
}

TEST(CoarseFill, NothingToAddLeavesTheDetailAsItWas)
{
    const std::string water = tile({layer("land", {})});
    EXPECT_EQ(withCoarseFill(detail, water, 1, 1, 0, westHalf), detail);
}

TEST(CoarseFill, BrokenTilesAreRefused)
{
    EXPECT_THROW(
        (void)withCoarseFill(detail, std::string("\x1a\x05\x0a\x09", 4), 1, 0, 0, westHalf),
        std::runtime_error);
    EXPECT_THROW(
        (void)withCoarseFill(std::string("\x1f\x8b\x08\x00garbage", 12), coarse, 1, 0, 0, westHalf),
        std::runtime_error);
}

} // namespace
} // namespace marlune::tide
