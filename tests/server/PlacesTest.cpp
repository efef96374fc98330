// /api/v1/place over the shipped place names: hand-checked towns, a point far at sea, and
// the queries it refuses.
#include "places/Places.h"

#include "HarmonicsFixture.h"
#include "http/Service.h"

#include <gtest/gtest.h>

namespace marlune::tide {
namespace {

const Places &shipped()
{
    static const Places places(MARLUNE_PLACES_FILE);
    return places;
}

Response get(const std::string &target, const Places *places = &shipped())
{
    const Service s(test::harmonics(), {}, {}, nullptr, places);
    return s.handle({"GET", target, {}});
}

struct Town
{
    double lat, lon;
    const char *name, *region;
};

// Positions on the water beside each town, read off a chart; the names from the town's own
// signs. The GeoNames coordinates of each town lie within a few kilometres.
class NearestTown : public ::testing::TestWithParam<Town>
{
};

TEST_P(NearestTown, IsNamedWithItsState)
{
    const Town t = GetParam();
    const auto near = shipped().nearest(t.lat, t.lon);
    ASSERT_TRUE(near);
    EXPECT_EQ(near->place->name, t.name);
    EXPECT_EQ(near->place->region, t.region);
    EXPECT_EQ(near->place->country, "United States");
    EXPECT_LT(near->distanceKm, 5);
}

INSTANTIATE_TEST_SUITE_P(Harbours, NearestTown,
                         ::testing::Values(Town{37.858, -122.478, "Sausalito", "California"},
                                           Town{48.538, -123.011, "Friday Harbor", "Washington"},
                                           Town{24.561, -81.808, "Key West", "Florida"},
                                           Town{19.734, -155.070, "Hilo", "Hawaii"}));

TEST(Places, FarAtSeaIsNearNothing)
{
    EXPECT_FALSE(shipped().nearest(30.0, -140.0));
    const Response r = get("/api/v1/place?lat=30&lon=-140");
    EXPECT_EQ(r.status, 404);
}

TEST(Places, AnswerNamesThePlaceAndItsDistance)
{
    const Response r = get("/api/v1/place?lat=37.858&lon=-122.478");
    ASSERT_EQ(r.status, 200);
    EXPECT_EQ(r.contentType, "application/json; charset=utf-8");
    EXPECT_NE(r.body.find(R"("name":"Sausalito","region":"California","country":"United States")"),
              std::string::npos)
        << r.body;
    // Sausalito (GeoNames 37.85909, -122.48525) is 0.65 km from the point: haversine by hand.
    EXPECT_NE(r.body.find(R"("distance_km":0.6)"), std::string::npos) << r.body;
}

TEST(Places, AcrossTheDateLine)
{
    const Places places({{-16.5, 179.9, "East", "", "Fiji"}, {-16.5, -178.0, "West", "", "Fiji"}});
    const auto near = places.nearest(-16.5, -179.95);
    ASSERT_TRUE(near);
    EXPECT_EQ(near->place->name, "East");
}

class Refused : public ::testing::TestWithParam<const char *>
{
};

TEST_P(Refused, With400)
{
    const Response r = get(std::string("/api/v1/place") + GetParam());
    EXPECT_EQ(r.status, 400) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Queries, Refused,
                         ::testing::Values("", "?lat=37.8", "?lon=-122.4", "?lat=91&lon=0",
                                           "?lat=0&lon=180.5", "?lat=north&lon=0",
                                           "?lat=1e999&lon=0", "?lat=nan&lon=0",
                                           "?lat=37.8x&lon=-122", "?lat=%zz&lon=1"));

TEST(Places, WithoutPlaceNamesTheServerSaysSo)
{
    EXPECT_EQ(get("/api/v1/place?lat=1&lon=1", nullptr).status, 503);
}

} // namespace
} // namespace marlune::tide
